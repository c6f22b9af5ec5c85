// The party detail page of a party holding 20,000 of a company's 100,000 documents: opening
// the page, a keystroke in its search, and opening the party's live passbook.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/parties/live_passbook_dialog.h"
#include "screens/parties/party_detail_screen.h"
#include "support/books_generator.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

constexpr qint64 kHeavyParty = 1;

// Keeps its own copy of the party, so the pages opened on it do not hang on an element of the
// state's list. Members are destroyed in reverse order, which would put the state before the
// folder.
struct Books {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  Party party;
};

Books& books() {
  static Books* b = [] {
    auto* p = new Books;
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
    // The state has to be loaded before this search. If no party had the heavy id, party would
    // stay default-constructed and the pages would open on that.
    for (const Party& party : p->state->parties())
      if (party.id == kHeavyParty) p->party = party;
    return p;
  }();
  return *b;
}

// The page lives inside the loop body, so each pass times its construction, first show and
// destruction. The row count is copied out because the page is gone when the counter is set.
void BM_OpenTheDetailPage(benchmark::State& state) {
  Books& b = books();
  int rows = 0;
  for (auto _ : state) {
    zelk::PartyDetailScreen page(*b.state, b.party, {});
    page.resize(1280, 800);
    page.show();
    QApplication::processEvents();
    rows = page.model().rowCount();
  }
  state.counters["rows"] = rows;
}

void BM_SearchKeystroke(benchmark::State& state) {
  Books& b = books();
  // One page serves all passes, so its opening stays out of the timing and a pass covers only the
  // new text and the events that follow.
  zelk::PartyDetailScreen page(*b.state, b.party, {});
  page.resize(1280, 800);
  page.show();
  QApplication::processEvents();
  const QString texts[] = {"inv-1", "inv-12"};
  int i = 0;
  for (auto _ : state) {
    page.setSearchText(texts[i++ % 2]);
    QApplication::processEvents();
    benchmark::DoNotOptimize(page.model().rowCount());
  }
  rusage usage{};
  // ru_maxrss is the process's peak so far, in kilobytes on Linux. This benchmark is registered
  // last, so in a full run the figure also covers the passbook and page openings before it.
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
}

void BM_OpenThePassbook(benchmark::State& state) {
  Books& b = books();
  // Without a cloud address the upload every opening starts sends nothing.
  zelk::LivePassbookHooks hooks;
  int documents = 0;
  for (auto _ : state) {
    // Built and destroyed on every pass, so the document count has to be read while the dialog
    // still exists.
    zelk::LivePassbookDialog dialog(*b.state, b.party, zelk::PassbookVariant::detailPage, hooks, nullptr);
    dialog.show();
    QApplication::processEvents();
    documents = int(dialog.summary().documents.size());
  }
  state.counters["documents"] = documents;
}

}  // namespace

BENCHMARK(BM_OpenThePassbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTheDetailPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
