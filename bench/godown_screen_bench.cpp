// The godowns page and the items page's category tab over a company of 10,000 items in 200
// categories, 20 godowns and 100,000 stock transfers: a search keystroke on the godowns page,
// the page following one recorded transfer, opening the transfer dialog, and the category
// tab following a changed item.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/items/categories_view.h"
#include "screens/items/godown_screen.h"
#include "screens/items/stock_transfer_dialog.h"
#include "support/books_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Page {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<zelk::GodownScreen> screen;
  std::unique_ptr<zelk::CategoriesView> categories;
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
    shape.documents = 0;
    shape.items = 10000;
    shape.paymentsPerTen = 0;
    bench_books::fillCompany(db, company, shape);
    db.exec("BEGIN");
    db.execute("UPDATE items SET category = 'Category ' || (id % 200)");
    for (int c = 0; c < 200; ++c)
      db.execute("INSERT OR IGNORE INTO categories (name, createdAt, business_id) VALUES (?, '', ?)",
                 {"Category " + std::to_string(c), company});
    for (int g = 1; g < 20; ++g)
      db.execute("INSERT INTO godowns (name, address, isDefault, createdAt, business_id) VALUES (?, ?, 0, '', ?)",
                 {"Branch " + std::to_string(g), "Sector " + std::to_string(g), company});
    auto transfer = db.prepare(
        "INSERT INTO stock_transfers (itemId, itemName, fromGodownId, fromGodownName, toGodownId, toGodownName, "
        "quantity, date, notes, business_id) VALUES (?, ?, ?, 'From', ?, 'To', 2.5, '05/03/2025', NULL, ?)");
    for (int i = 0; i < 100000; ++i) {
      const int item = i % 10000;
      transfer.bind(1, item + 1).bind(2, "Item " + std::to_string(item)).bind(3, i % 20 + 1).bind(4, (i + 7) % 20 + 1);
      transfer.bind(5, company);
      transfer.step();
      transfer.reset();
    }
    db.exec("COMMIT");
    AppProvider::Services services;
    services.autoStart = false;
    p->state = std::make_unique<AppProvider>(services);
    p->state->loadAllData(true);
    p->screen = std::make_unique<zelk::GodownScreen>(*p->state, zelk::GodownScreen::Services{});
    p->screen->resize(1366, 768);
    p->screen->show();
    p->categories = std::make_unique<zelk::CategoriesView>(*p->state, zelk::systemTimers());
    p->categories->resize(1366, 700);
    p->categories->show();
    QApplication::processEvents();
    return p;
  }();
  return *page;
}

// "branch 1" typed a letter at a time: each keystroke filters the cards and updates the page.
void BM_GodownSearchKeystroke(benchmark::State& state) {
  Page& p = page();
  const QString word = QStringLiteral("branch 1");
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
  state.counters["transfers"] = double(p.state->stockTransfers().size());
}
BENCHMARK(BM_GodownSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);

// One transfer recorded through the state (the write and the reload of the log), then the page
// following it (cards, log and figures) and painting.
void BM_RecordATransferUntilThePageShowsIt(benchmark::State& state) {
  Page& p = page();
  StockTransfer t;
  t.itemId = 1;
  t.itemName = QStringLiteral("Item 0");
  t.fromGodownId = 1;
  t.toGodownId = 2;
  t.quantity = 1;
  t.date = QStringLiteral("05/03/2025");
  for (auto _ : state) {
    p.state->recordStockTransfer(t);
    p.screen->refreshNow();
    benchmark::DoNotOptimize(p.screen->grab());
  }
  state.counters["transfers"] = double(p.state->stockTransfers().size());
}
BENCHMARK(BM_RecordATransferUntilThePageShowsIt)->Unit(benchmark::kMillisecond)->Iterations(10);

// The transfer dialog over 10,000 items, built until it has been painted once.
void BM_OpenTheTransferDialog(benchmark::State& state) {
  Page& p = page();
  for (auto _ : state) {
    zelk::StockTransferDialog dialog(*p.state, std::nullopt, QDate(2025, 3, 5), {}, p.screen.get());
    benchmark::DoNotOptimize(dialog.grab());
  }
}
BENCHMARK(BM_OpenTheTransferDialog)->Unit(benchmark::kMillisecond)->Iterations(10);

// The category tab rebuilding its 200 tiles over 10,000 items, and painting.
void BM_CategoryTabRefresh(benchmark::State& state) {
  Page& p = page();
  for (auto _ : state) {
    p.categories->refreshNow();
    benchmark::DoNotOptimize(p.categories->grab());
  }
  state.counters["categories"] = double(p.state->categories().size());
}
BENCHMARK(BM_CategoryTabRefresh)->Unit(benchmark::kMillisecond)->Iterations(10);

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
