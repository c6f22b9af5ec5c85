// From the application's entry to a working home dashboard over a company of 100,000
// documents, offscreen at 1366 × 768, as a registered owner starts it: the opening of the
// books, the root and its splash, the full load, the shell and the home dashboard's first
// complete paint, until the event loop has nothing left to do. The figure is the CPU time of
// the whole process: the splash and its cross-fade wait on timers by design, and that wait is
// no work (`wall_ms` has it). The bare scan of the same rows, in the same run, is the floor.
// Target: within 3× the bare scan.
#include "app_entry.h"
#include "core/database/db_helper.h"
#include "platform/huge_page_heap.h"
#include "screens/dashboard/dashboard_screen.h"
#include "support/bare_scan.h"
#include "support/books_generator.h"
#include "support/process_memory.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QTemporaryDir& booksFolder() {
  static QTemporaryDir* folder = [] {
    auto* dir = new QTemporaryDir;
    DBHelper& helper = DBHelper::instance();
    const QString path = dir->path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = 100000;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return dir;
  }();
  return *folder;
}

// Sees the first paint of the home dashboard or of anything on it.
class DashboardPaint : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!painted && event->type() == QEvent::Paint) {
      for (QObject* at = watched; at; at = at->parent()) {
        if (qobject_cast<zelk::DashboardScreen*>(at)) {
          painted = true;
          break;
        }
      }
    }
    return false;
  }
};

void BM_BareScanOfTheBooks(benchmark::State& state) {
  booksFolder();
  DBHelper& helper = DBHelper::instance();
  sqlite3* db = helper.database().handle();
  const qint64 company = helper.getActiveBusinessId();
  for (auto _ : state) benchmark::DoNotOptimize(bench_books::bareScan(db, company));
}

// The opening alone (schema checks and the mending of older books), which every start pays
// before anything is read.
void BM_OpenTheBooks(benchmark::State& state) {
  booksFolder();
  DBHelper& helper = DBHelper::instance();
  for (auto _ : state) {
    helper.closeDatabase();
    benchmark::DoNotOptimize(helper.database().handle());
  }
}

void BM_StartToWorkingDashboard(benchmark::State& state) {
  booksFolder();
  for (auto _ : state) {
    // The start opens the books itself.
    DBHelper::instance().closeDatabase();
    bench_memory::resetPeak();
    const long long before = bench_memory::statusBytes("VmRSS:");
    auto window = std::make_unique<QMainWindow>();
    window->resize(1366, 768);
    window->show();
    DashboardPaint paint;
    qApp->installEventFilter(&paint);
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
      if (paint.painted) loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);  // a start that never ends fails the figure
    QElapsedTimer wall;
    wall.start();
    const double cpu = bench_books::processCpuSeconds();
    const int started = zelkbooks_app_main(0, nullptr, window.get(), nullptr);
    if (started == 0) loop.exec();
    const double used = bench_books::processCpuSeconds() - cpu;
    state.SetIterationTime(used);
    state.counters["wall_ms"] = static_cast<double>(wall.elapsed());
    state.counters["painted"] = paint.painted ? 1 : 0;
    state.counters["rss_added_mb"] = static_cast<double>(bench_memory::statusBytes("VmRSS:") - before) / 1048576.0;
    state.counters["peak_mb"] = static_cast<double>(bench_memory::statusBytes("VmHWM:")) / 1048576.0;
    qApp->removeEventFilter(&paint);
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_BareScanOfTheBooks)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenTheBooks)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToWorkingDashboard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
  // Started as the program starts, so the state's fresh memory costs what it costs there.
  zelk::restartWithHugePageHeap(argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
