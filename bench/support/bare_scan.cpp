/*
 * Runs four plain queries straight through the SQLite C interface and adds up the column sizes, as
 * a lower bound to compare book loads with, beside a reader of the process's CPU clock.
 */
#include "support/bare_scan.h"

#include <sqlite3.h>

#include <ctime>
#include <initializer_list>

namespace bench_books {

long long bareScan(sqlite3* db, std::int64_t company) {
  long long bytes = 0;
  for (const char* query :
       {"SELECT * FROM invoices WHERE business_id = ?",
        "SELECT * FROM invoice_items WHERE business_id = ? OR business_id IS NULL OR business_id = 0",
        "SELECT * FROM parties WHERE business_id = ?", "SELECT * FROM items WHERE business_id = ?"}) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, company);
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Asking for the size makes SQLite turn numbers into text first, so they count by their text
      // length; NULL adds nothing.
      for (int c = 0; c < columns; ++c) bytes += sqlite3_column_bytes(stmt, c);
    }
    sqlite3_finalize(stmt);
  }
  return bytes;
}

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace bench_books
