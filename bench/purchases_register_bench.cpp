// The purchases register over 100,000 purchase bills of 4 lines (all of 2024, a third paid in
// cash, the rest on credit): opening "Purchase Bills" up to its first painted rows, one search
// keystroke, a change of status and a change of period, each with the filter, the key figures
// and the repaint, and what the page adds to the process's memory.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/purchases/purchases_screen.h"
#include "support/books_generator.h"
#include "widgets/register_table_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <malloc.h>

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
    bench_books::Shape shape;
    shape.documents = 100000;
    shape.purchasesPerFive = 5;
    shape.paymentsPerTen = 0;
    bench_books::fillCompany(helper.database(), helper.getActiveBusinessId(), shape);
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

std::unique_ptr<zelk::PurchasesScreen> openPage(Books& b) {
  zelk::PurchasesScreen::Hooks hooks;
  hooks.clock = &b.clock;
  auto page = std::make_unique<zelk::PurchasesScreen>(*b.state, QStringLiteral("Purchase Bills"), hooks);
  page->resize(1366, 768);
  page->show();
  page->repaint();
  return page;
}

double heapInUseMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PurchasesRegisterOpen(benchmark::State& state) {
  Books& b = books();
  for (auto _ : state) {
    auto page = openPage(b);
    benchmark::DoNotOptimize(page->model()->rowCount());
    state.PauseTiming();
    page.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["purchase_bills"] = static_cast<double>(b.state->purchases().size());
  state.counters["peak_rss_MB"] = peakMb();
}
BENCHMARK(BM_PurchasesRegisterOpen)->Unit(benchmark::kMillisecond);

// One letter typed into an empty search and taken away again: most rows, then every row.
void BM_PurchasesRegisterSearchOneLetter(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("purchases:search"));
  int i = 0;
  for (auto _ : state) {
    search->setText(i++ % 2 ? QString() : QStringLiteral("7"));
    page->repaint();
    benchmark::DoNotOptimize(page->figures().total);
  }
}
BENCHMARK(BM_PurchasesRegisterSearchOneLetter)->Unit(benchmark::kMillisecond);

// The last keystroke of "pur-9999", which narrows the list to a handful of bills.
void BM_PurchasesRegisterSearchNarrowing(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("purchases:search"));
  int i = 0;
  for (auto _ : state) {
    search->setText(i++ % 2 ? QStringLiteral("pur-999") : QStringLiteral("pur-9999"));
    page->repaint();
    benchmark::DoNotOptimize(page->figures().count);
  }
}
BENCHMARK(BM_PurchasesRegisterSearchNarrowing)->Unit(benchmark::kMillisecond);

void BM_PurchasesRegisterStatusChange(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  int i = 0;
  for (auto _ : state) {
    page->setStatus(i++ % 2 ? QStringLiteral("All") : QStringLiteral("Unpaid"));
    page->repaint();
    benchmark::DoNotOptimize(page->figures().pending);
  }
}
BENCHMARK(BM_PurchasesRegisterStatusChange)->Unit(benchmark::kMillisecond);

void BM_PurchasesRegisterPeriodChange(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  int i = 0;
  for (auto _ : state) {
    page->setPeriod(i++ % 2 ? QStringLiteral("This Year") : QStringLiteral("This Month"));
    page->repaint();
    benchmark::DoNotOptimize(page->figures().count);
  }
}
BENCHMARK(BM_PurchasesRegisterPeriodChange)->Unit(benchmark::kMillisecond);

// What one open page holds beyond the state, and the most the process held with it open.
void BM_PurchasesRegisterAddedMemory(benchmark::State& state) {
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
  state.counters["peak_rss_MB"] = peakMb();
}
BENCHMARK(BM_PurchasesRegisterAddedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
