// The sales register over a company of about 100,000 documents of 4 lines (61,600 of them sale
// invoices, the rest purchases and payments, all of 2024): opening "Sale Invoices" up to its
// first painted rows, a search keystroke and a period change with the filter, the sums and the
// repaint, the CSV export of the whole list beside writing the same bytes bare, and what the
// page adds to the process's memory.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/sales/sales_register_export.h"
#include "screens/sales/sales_screen.h"
#include "support/books_generator.h"
#include "widgets/register_table_model.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <malloc.h>

#include <fstream>
#include <memory>

namespace {

class FixedClock : public zelk::Clock {
 public:
  std::int64_t nowMs() const override { return QDateTime(QDate(2024, 12, 31), QTime(10, 0)).toMSecsSinceEpoch(); }
  std::int64_t steadyMs() const override { return 0; }
};

struct Books {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  FixedClock clock;
};

Books& books() {
  static Books* books = [] {
    auto* b = new Books;
    DBHelper& helper = DBHelper::instance();
    const QString path = b->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = 77000;
    shape.paymentsPerTen = 3;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    AppProvider::Services services;
    services.autoStart = false;
    b->state = std::make_unique<AppProvider>(services);
    b->state->loadAllData(true);
    return b;
  }();
  return *books;
}

std::unique_ptr<zelk::SalesScreen> openPage(Books& b) {
  zelk::SalesScreen::Hooks hooks;
  hooks.clock = &b.clock;
  auto page = std::make_unique<zelk::SalesScreen>(*b.state, QStringLiteral("Sale Invoices"), hooks);
  page->resize(1366, 768);
  page->show();
  page->repaint();
  return page;
}

// The heap in use, which a page's own allocations grow whatever the allocator keeps cached.
double heapInUseMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SalesRegisterOpen(benchmark::State& state) {
  Books& b = books();
  for (auto _ : state) {
    auto page = openPage(b);
    benchmark::DoNotOptimize(page->model()->rowCount());
    state.PauseTiming();
    page.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["sale_invoices"] = static_cast<double>(b.state->sales().size());
  state.counters["documents"] = static_cast<double>(b.state->invoices().size());
}
BENCHMARK(BM_SalesRegisterOpen)->Unit(benchmark::kMillisecond);

// One letter typed into an empty search and taken away again: every row, then most of them.
void BM_SalesRegisterSearchOneLetter(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("sales:search"));
  int i = 0;
  for (auto _ : state) {
    search->setText(i++ % 2 ? QString() : QStringLiteral("p"));
    page->repaint();
    benchmark::DoNotOptimize(page->figures().total);
  }
}
BENCHMARK(BM_SalesRegisterSearchOneLetter)->Unit(benchmark::kMillisecond);

// The six keystrokes of "item 7", one per iteration; the clearing between words is not timed.
void BM_SalesRegisterSearchSixLetterWord(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("sales:search"));
  const QString word = QStringLiteral("item 7");
  int i = 0;
  for (auto _ : state) {
    const int typed = i++ % 6 + 1;
    search->setText(word.left(typed));
    page->repaint();
    benchmark::DoNotOptimize(page->figures().count);
    if (typed == 6) {
      state.PauseTiming();
      search->setText(QString());
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_SalesRegisterSearchSixLetterWord)->Unit(benchmark::kMillisecond);

void BM_SalesRegisterPeriodChange(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  int i = 0;
  for (auto _ : state) {
    page->setPeriod(i++ % 2 ? QStringLiteral("This Year") : QStringLiteral("This Month"));
    page->repaint();
    benchmark::DoNotOptimize(page->figures().count);
  }
}
BENCHMARK(BM_SalesRegisterPeriodChange)->Unit(benchmark::kMillisecond);

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
}

// The export of every listed sale invoice (all of 2024): the text and the file.
void BM_SalesRegisterCsvExport(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  const QString path = b.folder.filePath(QStringLiteral("export.csv"));
  qint64 size = 0;
  for (auto _ : state) {
    const QByteArray bytes =
        zelk::salesRegisterCsv(page->listedDocuments(), page->feature(), QDateTime::currentDateTime()).toUtf8();
    writeFile(path, bytes);
    size = bytes.size();
  }
  state.counters["rows"] = static_cast<double>(page->model()->rowCount());
  state.counters["MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SalesRegisterCsvExport)->Unit(benchmark::kMillisecond);

// The same bytes written without making them.
void BM_WriteSameBytesBare(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  const QByteArray bytes =
      zelk::salesRegisterCsv(page->listedDocuments(), page->feature(), QDateTime::currentDateTime()).toUtf8();
  const QString path = b.folder.filePath(QStringLiteral("bare.csv"));
  for (auto _ : state) writeFile(path, bytes);
}
BENCHMARK(BM_WriteSameBytesBare)->Unit(benchmark::kMillisecond);

// What one open page holds beyond the state: its search texts, dates and listed positions, and
// the most the heap held while it opened and listed every sale invoice.
void BM_SalesRegisterAddedMemory(benchmark::State& state) {
  Books& b = books();
  double added = 0, peakAdded = 0;
  for (auto _ : state) {
    QApplication::processEvents();
    malloc_trim(0);
    const double before = heapInUseMb();
    const double peakBefore = peakMb();
    auto page = openPage(b);
    page->setPeriod(QStringLiteral("All Time"));
    page->repaint();
    added = heapInUseMb() - before;
    peakAdded = peakMb() - peakBefore;
    state.PauseTiming();
    page.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["added_heap_MB"] = added;
  state.counters["added_peak_rss_MB"] = peakAdded;
}
BENCHMARK(BM_SalesRegisterAddedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
