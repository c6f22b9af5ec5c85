#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/sales/create_sale_screen_state.h"
#include "services/sync_service.h"
#include "services/whatsapp_service.h"
#include "support/books_generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kLines = 100;
constexpr int kSaves = 200;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Books of a large company (100,000 documents), in a file of their own.
struct Books {
  std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
  std::vector<Item> items;

  Books() {
    application();
    DBHelper& helper = DBHelper::instance();
    helper.closeDatabase();
    const QString path = folder->path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = 100000;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  ~Books() { DBHelper::instance().closeDatabase(); }
};

class SilentTransport : public zelk::WhatsAppTransport {
 public:
  void sendBusinessMessage(const zelk::WhatsAppDocumentMessage&, std::function<void(bool)> done) override { done(true); }
  bool openChatLink(const QString&, const QString&) override { return true; }
};

AppProvider::Services quietServices() {
  AppProvider::Services services;
  services.autoStart = false;
  return services;
}

// The editor's state with a 100-line cash sale over the catalogue, loaded and recalculated.
std::unique_ptr<zelk::CreateSaleScreenState> editorWith(AppProvider& app, SilentTransport& transport) {
  zelk::SaleEditorServices services;
  services.whatsapp = &transport;
  services.pdf = [](const Business&, const Invoice&, const QString&) { return QByteArray("%PDF-bench"); };
  services.rating = [] {};
  auto editor = std::make_unique<zelk::CreateSaleScreenState>(app, zelk::SaleEditorInputs{}, services);
  editor->load();
  auto& rows = editor->draft().rows;
  rows.assign(kLines, billing::BillRowData{});
  const auto& items = app.items();
  for (int i = 0; i < kLines; ++i) {
    const Item& item = items[i % items.size()];
    rows[i].item = item;
    rows[i].name = item.name;
    rows[i].qty = QStringLiteral("1");
    rows[i].rate = QStringLiteral("100");
  }
  editor->setCashSale(true);
  return editor;
}

// The save as the bar runs it: rights and checks, the record, AppProvider::createInvoice with
// its silent reload, and the follow-ups started (run afterwards, untimed).
void BM_SaveFromEditorState(benchmark::State& state) {
  Books books;
  AppProvider app(quietServices());
  app.loadAllData(true);
  SilentTransport transport;
  for (auto _ : state) {
    state.PauseTiming();
    auto editor = editorWith(app, transport);
    state.ResumeTiming();
    benchmark::DoNotOptimize(editor->save());
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveFromEditorState)->Iterations(kSaves)->Unit(benchmark::kMillisecond);

// The state's own write of the same record, without the editor around it.
void BM_AppProviderCreateInvoice(benchmark::State& state) {
  Books books;
  AppProvider app(quietServices());
  app.loadAllData(true);
  SilentTransport transport;
  Invoice record = billing::buildSaleInvoice(editorWith(app, transport)->draft(), app.items());
  long n = 0;
  // A number is used once: each save takes its own.
  for (auto _ : state) {
    record.invoiceNumber = QStringLiteral("BENCH-%1").arg(n++);
    benchmark::DoNotOptimize(app.createInvoice(record));
  }
}
BENCHMARK(BM_AppProviderCreateInvoice)->Iterations(kSaves)->Unit(benchmark::kMillisecond);

// The baseline: the posting engine's own write of the same prepared record.
void BM_DBHelperCreateInvoice(benchmark::State& state) {
  Books books;
  AppProvider app(quietServices());
  app.loadAllData(true);
  SilentTransport transport;
  Invoice record = billing::buildSaleInvoice(editorWith(app, transport)->draft(), app.items());
  DBHelper& helper = DBHelper::instance();
  long n = 0;
  for (auto _ : state) {
    record.invoiceNumber = QStringLiteral("BENCH-%1").arg(n++);
    benchmark::DoNotOptimize(helper.createInvoice(record));
  }
}
BENCHMARK(BM_DBHelperCreateInvoice)->Iterations(kSaves)->Unit(benchmark::kMillisecond);

// The two writes above taken in turns, so that both meet the same machine: a save through the
// state, then the posting's own write of the same record, each timed on the wall clock and in
// the thread's CPU. The posting's documents are not the state's, so the state's next follow
// also reads their cash rows: if anything, against the state.
void BM_StateAgainstPostingInTurns(benchmark::State& state) {
  Books books;
  AppProvider app(quietServices());
  app.loadAllData(true);
  SilentTransport transport;
  Invoice record = billing::buildSaleInvoice(editorWith(app, transport)->draft(), app.items());
  DBHelper& helper = DBHelper::instance();
  auto cpuNs = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
  };
  double stateWall = 0, stateCpu = 0, postingWall = 0, postingCpu = 0;
  long n = 0;
  for (auto _ : state) {
    record.invoiceNumber = QStringLiteral("STATE-%1").arg(n);
    QElapsedTimer wall;
    wall.start();
    double cpu = cpuNs();
    benchmark::DoNotOptimize(app.createInvoice(record));
    stateCpu += cpuNs() - cpu;
    stateWall += static_cast<double>(wall.nsecsElapsed());
    record.invoiceNumber = QStringLiteral("POSTING-%1").arg(n++);
    wall.restart();
    cpu = cpuNs();
    benchmark::DoNotOptimize(helper.createInvoice(record));
    postingCpu += cpuNs() - cpu;
    postingWall += static_cast<double>(wall.nsecsElapsed());
  }
  const double saves = static_cast<double>(n);
  state.counters["state_ms"] = stateWall / saves / 1e6;
  state.counters["posting_ms"] = postingWall / saves / 1e6;
  state.counters["state_per_posting"] = stateWall / postingWall;
  state.counters["state_per_posting_cpu"] = stateCpu / postingCpu;
}
BENCHMARK(BM_StateAgainstPostingInTurns)->Iterations(kSaves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
