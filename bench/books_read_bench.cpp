#include "core/database/db_helper.h"
#include "support/books_generator.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One database file per size, filled once and shared by both benchmarks of that size, so
// the record read and the bare scan run over the very same rows in the same run.
sql::Connection& booksOf(int documents) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
  static int open = -1;
  DBHelper& helper = DBHelper::instance();
  if (open == documents) return helper.database();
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
    // Read from the file, as a user's books are, not from a log of fresh writes.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  open = documents;
  return db;
}

// The floor: the same rows stepped through with the C interface and copied into plain cells.
struct Cell {
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0;
  std::string text;
};
using Rows = std::vector<std::vector<Cell>>;

void scan(sqlite3* db, const char* query, sqlite3_int64 company, Rows& rows) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
  sqlite3_bind_int64(stmt, 1, company);
  const int columns = sqlite3_column_count(stmt);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<Cell> row(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      Cell& cell = row[static_cast<size_t>(c)];
      cell.type = sqlite3_column_type(stmt, c);
      switch (cell.type) {
        case SQLITE_INTEGER: cell.integer = sqlite3_column_int64(stmt, c); break;
        case SQLITE_FLOAT: cell.real = sqlite3_column_double(stmt, c); break;
        case SQLITE_NULL: break;
        default:
          cell.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                           static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
}

void BM_ReadAllInvoicesWithLines(benchmark::State& state) {
  booksOf(static_cast<int>(state.range(0)));
  size_t lines = 0;
  for (auto _ : state) {
    const std::vector<Invoice> invoices = DBHelper::instance().getAllInvoices();
    lines = 0;
    for (const auto& inv : invoices) lines += inv.items.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_BareScanOfTheSameRows(benchmark::State& state) {
  sql::Connection& db = booksOf(static_cast<int>(state.range(0)));
  const sqlite3_int64 company = DBHelper::instance().getActiveBusinessId();
  size_t lines = 0;
  for (auto _ : state) {
    Rows documents, lineRows;
    scan(db.handle(), "SELECT * FROM invoices WHERE business_id = ?", company, documents);
    scan(db.handle(), "SELECT * FROM invoice_items WHERE business_id = ? OR business_id IS NULL OR business_id = 0",
         company, lineRows);
    lines = lineRows.size();
    benchmark::DoNotOptimize(documents.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace

BENCHMARK(BM_ReadAllInvoicesWithLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareScanOfTheSameRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
