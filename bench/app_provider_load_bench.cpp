#include "core/database/db_helper.h"
#include "platform/huge_page_heap.h"
#include "providers/app_provider.h"
#include "providers/database_books_store.h"
#include "support/bare_scan.h"
#include "support/books_generator.h"
#include "support/process_memory.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// One database file per size, filled once, so the full load and the bare reads run over the
// very same rows in the same run.
void openBooksOf(int documents) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
  static int open = -1;
  if (open == documents) return;
  DBHelper& helper = DBHelper::instance();
  helper.closeDatabase();
  auto& folder = folders[documents];
  const bool fresh = !folder;
  if (fresh) folder = std::make_unique<QTemporaryDir>();
  const QString path = folder->path();
  helper.setDocumentsLookup([path] { return path; });
  sql::Connection& db = helper.database();
  if (fresh) {
    bench_books::Shape shape;
    shape.documents = documents;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  open = documents;
}

double megabytes(long long bytes) { return static_cast<double>(bytes) / 1048576.0; }

// The full load as a screen sees it: the 17 reads, the company clean-up, the per-kind views,
// low stock, the inventory analysis and the notices. `state_mb` is what the process holds
// more once the state is loaded (read from /proc/self/status); `peak_mb` the most it held more
// at any moment of the loads, the reads' transient copies and SQLite's page cache included.
// `cpu_per_bare_scan` is the CPU of one load over that of one bare scan of the same rows
// (BM_BareScanOfTheBooks), the scan run once after the loads.
void BM_LoadAllData(benchmark::State& state) {
  openBooksOf(static_cast<int>(state.range(0)));
  const long long before = bench_memory::statusBytes("VmRSS:");
  bench_memory::resetPeak();
  AppProvider::Services services;
  services.autoStart = false;
  AppProvider provider(services);
  const double loadStart = bench_books::processCpuSeconds();
  for (auto _ : state) {
    provider.loadAllData(true);
    benchmark::DoNotOptimize(provider.sales().size());
  }
  const double loadCpu = (bench_books::processCpuSeconds() - loadStart) / static_cast<double>(state.iterations());
  state.counters["documents"] = static_cast<double>(provider.invoices().size());
  state.counters["state_mb"] = megabytes(bench_memory::statusBytes("VmRSS:") - before);
  state.counters["peak_mb"] = megabytes(bench_memory::statusBytes("VmHWM:") - before);
  DBHelper& helper = DBHelper::instance();
  const double scanStart = bench_books::processCpuSeconds();
  benchmark::DoNotOptimize(bench_books::bareScan(helper.database().handle(), helper.getActiveBusinessId()));
  state.counters["cpu_per_bare_scan"] = loadCpu / (bench_books::processCpuSeconds() - scanStart);
}

// A 5-line cash sale to a party, the kind of bill a counter makes all day.
Invoice counterSale(int n) {
  sql::Connection& db = DBHelper::instance().database();
  static const RowList items = db.query("SELECT id, name FROM items ORDER BY id LIMIT 5");
  static const RowMap party = db.queryOne("SELECT id, name FROM parties ORDER BY id LIMIT 1");
  Invoice sale;
  sale.invoiceNumber = QStringLiteral("BENCH-%1").arg(n);
  sale.partyId = party["id"].get<qint64>();
  sale.partyName = QString::fromStdString(party["name"].get<std::string>());
  sale.date = QStringLiteral("2026-03-15");
  for (const RowMap& item : items) {
    InvoiceItem line;
    line.itemId = item["id"].get<qint64>();
    line.itemName = QString::fromStdString(item["name"].get<std::string>());
    line.quantity = 2;
    line.unitPrice = 50;
    line.taxAmount = 18;
    line.totalAmount = 118;
    sale.items.push_back(line);
  }
  sale.subtotal = sale.grandTotal = sale.paidAmount = 590;
  return sale;
}

// The sale saved through the state: posted, the state brought up to date, changed()
// delivered. Compare with BM_SaveSaleInTheStoreAlone of the same run.
void BM_SaveSaleThroughTheState(benchmark::State& state) {
  openBooksOf(static_cast<int>(state.range(0)));
  AppProvider::Services services;
  services.autoStart = false;
  AppProvider provider(services);
  provider.loadAllData(true);
  int delivered = 0;
  QObject::connect(&provider, &AppProvider::changed, [&] { ++delivered; });
  // Numbers are used once, across both registrations of this case.
  static int n = 0;
  // The first write builds the state's bookkeeping for following writes; it is not timed.
  provider.createInvoice(counterSale(n++));
  for (auto _ : state) {
    state.PauseTiming();
    const Invoice sale = counterSale(n++);
    state.ResumeTiming();
    benchmark::DoNotOptimize(provider.createInvoice(sale));
  }
  state.counters["delivered"] = delivered;
  state.counters["documents"] = static_cast<double>(provider.invoices().size());
}

// The same sale posted by the store alone.
void BM_SaveSaleInTheStoreAlone(benchmark::State& state) {
  openBooksOf(static_cast<int>(state.range(0)));
  static int n = 1000000;
  for (auto _ : state) {
    state.PauseTiming();
    const Invoice sale = counterSale(n++);
    state.ResumeTiming();
    benchmark::DoNotOptimize(DBHelper::instance().createInvoice(sale));
  }
}

// The same 17 reads into records, nothing assigned or derived.
void BM_ReadBooksOnly(benchmark::State& state) {
  openBooksOf(static_cast<int>(state.range(0)));
  DatabaseBooksStore store(DBHelper::instance());
  for (auto _ : state) {
    BooksSnapshot books = store.readBooks();
    benchmark::DoNotOptimize(books.invoices.data());
  }
}

// The floor: the document, line, party and item rows stepped through with the C interface.
void BM_BareScanOfTheBooks(benchmark::State& state) {
  openBooksOf(static_cast<int>(state.range(0)));
  DBHelper& helper = DBHelper::instance();
  sqlite3* db = helper.database().handle();
  const qint64 company = helper.getActiveBusinessId();
  for (auto _ : state) benchmark::DoNotOptimize(bench_books::bareScan(db, company));
}

}  // namespace

BENCHMARK(BM_LoadAllData)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBooksOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareScanOfTheBooks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Alternating, so that neither runs on a file the other has warmed more.
BENCHMARK(BM_SaveSaleInTheStoreAlone)->Arg(100000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSaleThroughTheState)->Arg(100000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSaleInTheStoreAlone)->Arg(100000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSaleThroughTheState)->Arg(100000)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Started as the program starts (see restartWithHugePageHeap), so the load pays for fresh
// memory what it pays there.
int main(int argc, char** argv) {
  zelk::restartWithHugePageHeap(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
