#pragma once

#include "core/database/sqlite.h"

#include <cstdint>

namespace bench_books {

struct Shape {
  int documents = 1000;     // sale and purchase documents, 4 lines each
  int linesPerDocument = 4;
  int parties = 0;          // 0: one per 20 documents
  int items = 200;
  int paymentsPerTen = 1;   // payment documents (no lines) per 10 documents
  int purchasesPerFive = 1; // purchase bills per 5 documents, the rest sale invoices
  // The documents fall on the 1st to the 28th of the twelve months from this one on.
  int firstYear = 2024;
  int firstMonth = 1;
};

// Fills one company of an open, complete database with documents, their lines, parties,
// items and payments, in one transaction. Deterministic for a given shape.
void fillCompany(sql::Connection& db, std::int64_t businessId, const Shape& shape);

}  // namespace bench_books
