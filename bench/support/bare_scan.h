#pragma once

#include <cstdint>

struct sqlite3;

namespace bench_books {

// The floor of every load of the books: each row of the company's documents, lines, parties
// and items stepped through with the C interface, every column's bytes touched. Answers the
// number of bytes seen.
long long bareScan(sqlite3* db, std::int64_t company);

// CPU time of the whole process (every thread) so far, in seconds.
double processCpuSeconds();

}  // namespace bench_books
