// The parties page over a company of 10,000 parties and 100,000 documents, one party holding
// 20,000 of them: a search keystroke, choosing the heavy party, the page's rebuild after one
// posting, and that party's statement.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/parties/parties_screen.h"
#include "screens/parties/party_ledger_view.h"
#include "services/party_statement_service.h"
#include "support/books_generator.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

// The id that the UPDATE in page() gives the invoices it moves. BM_SelectTheHeavyParty needs it to
// differ from 2, the party it switches away to.
constexpr qint64 kHeavyParty = 1;

struct Page {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<zelk::PartiesScreen> screen;
};

Page& page() {
  static Page* page = [] {
    auto* p = new Page;
    DBHelper& helper = DBHelper::instance();
    const QString path = p->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = 100000;
    shape.parties = 10000;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    // Every fifth document moves to one party.
    db.execute("UPDATE invoices SET partyId = ?, partyName = 'Party 0' WHERE id % 5 = 0", {kHeavyParty});
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    AppProvider::Services services;
    services.autoStart = false;
    p->state = std::make_unique<AppProvider>(services);
    p->state->loadAllData(true);
    p->screen = std::make_unique<zelk::PartiesScreen>(*p->state, zelk::PartiesScreen::Services{});
    p->screen->resize(1280, 760);
    p->screen->show();
    QApplication::processEvents();
    return p;
  }();
  return *page;
}

// The first call to page() pays for the whole set-up, but it lies before the loop, where the
// library's clock is not yet running.
void BM_SearchKeystroke(benchmark::State& state) {
  Page& p = page();
  const QString texts[] = {"party 12", "party 1"};
  int i = 0;
  for (auto _ : state) {
    p.screen->setSearchText(texts[i++ % 2]);
    benchmark::DoNotOptimize(p.screen->listedParties().rowCount());
  }
  // The page is shared, so the search is cleared again; otherwise the next benchmark would start
  // with this search still set.
  p.screen->setSearchText(QString());
}

void BM_SelectTheHeavyParty(benchmark::State& state) {
  Page& p = page();
  for (auto _ : state) {
    // Moving to party 2 first makes the second call a real change of party. Both openings are
    // timed, so the figure includes party 2's as well.
    p.screen->openParty(2);
    p.screen->openParty(kHeavyParty);
    benchmark::DoNotOptimize(p.screen->ledgerView()->model().rowCount());
  }
  state.counters["rows"] = p.screen->ledgerView()->model().rowCount();
}

// What the page does when the state's notice after a posting arrives (the load itself is the
// state's and not counted).
void BM_RebuildAfterOnePost(benchmark::State& state) {
  Page& p = page();
  p.screen->openParty(kHeavyParty);
  Invoice sale;
  sale.type = InvoiceType::sale;
  sale.invoiceNumber = "BENCH-1";
  sale.partyId = kHeavyParty;
  sale.partyName = "Party 0";
  sale.date = "2025-03-05";
  // Nothing is paid, so the whole 100 stays due.
  sale.grandTotal = sale.subtotal = sale.balanceDue = 100;
  // Posted before the loop, so the passes time refreshNow() alone, over books that no longer
  // change.
  p.state->createInvoice(sale);
  for (auto _ : state) p.screen->refreshNow();
}

void BM_HeavyPartyStatementCsv(benchmark::State& state) {
  Page& p = page();
  // The party has to be opened first, as selectedParty() is dereferenced below and the view
  // supplies that party's rows.
  p.screen->openParty(kHeavyParty);
  auto& view = *p.screen->ledgerView();
  for (auto _ : state) {
    QString csv = party_statement::ledgerCsv(*p.screen->selectedParty(), view.model().rows(), view.ledger().closingBalance);
    benchmark::DoNotOptimize(csv);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in kilobytes, so 524288 becomes 512. It is the peak of the whole
  // process so far, set-up and earlier benchmarks included, not of the CSV alone.
  state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
}

}  // namespace

// Benchmarks run in the order registered and share one page, so in a full run the sale posted by
// the third comes before the statement of the fourth.
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectTheHeavyParty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAfterOnePost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyPartyStatementCsv)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
