// The items page over a company of 10,000 items and 10,000 documents with 50,000 lines and
// 2,000 stock transfers: one catalogue keystroke over a typed word (beside a bare copy of the
// item list), and choosing the item that a tenth of the lines name until its ledger shows.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/items/items_screen.h"
#include "support/books_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr qint64 kHeavyItem = 1;

struct Page {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<zelk::ItemsScreen> screen;
};

Page& page() {
  static Page* page = [] {
    auto* p = new Page;
    DBHelper& helper = DBHelper::instance();
    const QString path = p->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    const qint64 company = helper.getActiveBusinessId();
    bench_books::Shape shape;
    shape.documents = 10000;
    shape.linesPerDocument = 5;
    shape.items = 10000;
    shape.paymentsPerTen = 0;
    bench_books::fillCompany(db, company, shape);
    // One line in ten names the heavy item.
    db.execute("UPDATE invoice_items SET itemId = ?, itemName = 'Item 0' WHERE id % 10 = 0", {kHeavyItem});
    db.exec("BEGIN");
    auto transfer = db.prepare(
        "INSERT INTO stock_transfers (itemId, itemName, fromGodownId, fromGodownName, toGodownId, toGodownName, "
        "quantity, date, notes, business_id) VALUES (?, ?, 1, 'Main', 2, 'Shop', 2, ?, NULL, ?)");
    for (int i = 0; i < 2000; ++i) {
      const int item = i % 4 == 0 ? 0 : i % 10000;
      const std::string day = std::to_string(i % 28 + 1);
      transfer.bind(1, item + 1).bind(2, "Item " + std::to_string(item));
      transfer.bind(3, (day.size() < 2 ? "0" : "") + day + "/06/2024").bind(4, company);
      transfer.step();
      transfer.reset();
    }
    db.exec("COMMIT");
    AppProvider::Services services;
    services.autoStart = false;
    p->state = std::make_unique<AppProvider>(services);
    p->state->loadAllData(true);
    p->screen = std::make_unique<zelk::ItemsScreen>(*p->state, zelk::ItemsScreen::Services{});
    p->screen->resize(1366, 768);
    p->screen->show();
    QApplication::processEvents();
    return p;
  }();
  return *page;
}

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// "item 12" typed a letter at a time, then cleared: each keystroke filters, sorts and updates
// the list model. The counters give the median and the worst keystroke of all iterations.
void BM_CatalogueKeystroke(benchmark::State& state) {
  Page& p = page();
  const QString word = QStringLiteral("item 12");
  std::vector<double> times;
  for (auto _ : state) {
    for (int n = 1; n <= word.size(); ++n) {
      QElapsedTimer timer;
      timer.start();
      p.screen->setSearchText(word.left(n));
      times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.PauseTiming();
    p.screen->setSearchText(QString());
    state.ResumeTiming();
  }
  std::sort(times.begin(), times.end());
  state.counters["keystroke_median_ms"] = times[times.size() / 2];
  state.counters["keystroke_worst_ms"] = times.back();
  state.counters["items"] = double(p.state->items().size());
}
BENCHMARK(BM_CatalogueKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor to compare a keystroke with: one copy of the state's item list.
void BM_BareCopyOfTheItemList(benchmark::State& state) {
  Page& p = page();
  for (auto _ : state) {
    std::vector<Item> copy = p.state->items();
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_BareCopyOfTheItemList)->Unit(benchmark::kMillisecond)->Iterations(20);

// From choosing the heavy item until its ledger (5,000 lines, 500 transfers) is built, sorted
// and painted.
void BM_SelectTheHeavyItemUntilItsLedgerShows(benchmark::State& state) {
  Page& p = page();
  for (auto _ : state) {
    state.PauseTiming();
    p.screen->select(2);
    state.ResumeTiming();
    p.screen->select(kHeavyItem);
    benchmark::DoNotOptimize(p.screen->grab());
  }
  state.counters["rows"] = double(p.screen->ledgerRows().size());
  state.counters["documents"] = double(p.state->invoices().size());
  state.counters["transfers"] = double(p.state->stockTransfers().size());
  reportPeakMemory(state);
}
BENCHMARK(BM_SelectTheHeavyItemUntilItsLedgerShows)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
