#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "providers/database_books_store.h"
#include "support/books_generator.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

// The full load as a screen sees it: the 17 reads, the company clean-up, the per-kind lists,
// low stock and the inventory analysis.
void BM_LoadAllData(benchmark::State& state) {
  openBooksOf(static_cast<int>(state.range(0)));
  AppProvider::Services services;
  services.autoStart = false;
  AppProvider provider(services);
  for (auto _ : state) {
    provider.loadAllData(true);
    benchmark::DoNotOptimize(provider.sales().size());
  }
  state.counters["documents"] = static_cast<double>(provider.invoices().size());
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

// The floor: the document and line rows stepped through with the C interface.
void BM_BareScanOfTheDocumentRows(benchmark::State& state) {
  openBooksOf(static_cast<int>(state.range(0)));
  sqlite3* db = DBHelper::instance().database().handle();
  const sqlite3_int64 company = DBHelper::instance().getActiveBusinessId();
  for (auto _ : state) {
    sqlite3_int64 cells = 0;
    for (const char* query : {"SELECT * FROM invoices WHERE business_id = ?",
                              "SELECT * FROM invoice_items WHERE business_id = ? OR business_id IS NULL OR "
                              "business_id = 0"}) {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
      sqlite3_bind_int64(stmt, 1, company);
      const int columns = sqlite3_column_count(stmt);
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) cells += sqlite3_column_bytes(stmt, c);
      }
      sqlite3_finalize(stmt);
    }
    benchmark::DoNotOptimize(cells);
  }
}

}  // namespace

BENCHMARK(BM_LoadAllData)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBooksOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareScanOfTheDocumentRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
