#include "core/database/sqlite.h"

#include <benchmark/benchmark.h>

// Baseline cost of a bound insert inside one transaction, the floor every posting compares to.
static void BM_BoundInsert(benchmark::State& state) {
  sql::Connection db(":memory:");
  db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b REAL)");
  auto statement = db.prepare("INSERT INTO t (a, b) VALUES (?, ?)");
  for (auto _ : state) {
    statement.bind(1, "name").bind(2, 12.5);
    statement.step();
    statement.reset();
  }
}
BENCHMARK(BM_BoundInsert);

BENCHMARK_MAIN();
