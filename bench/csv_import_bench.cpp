#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "providers/csv_import.h"
#include "services/csv_transfer_service.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QByteArray partiesFile(int count) {
  QByteArray file = "Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n";
  for (int i = 0; i < count; ++i) {
    file += "\"Sharma Traders, Unit " + QByteArray::number(i) + "\",98" + QByteArray::number(10000000 + i) +
            (i % 3 ? ",Customer," : ",Supplier,") + QByteArray::number(i % 997) + ".50,07AABCA1234F1Z5,\"Gali " +
            QByteArray::number(i) + ", Delhi\"\n";
  }
  return file;
}

// Parse, store in one transaction and the one reload of the state, over a fresh file each run.
void BM_ImportParties(benchmark::State& state) {
  const QByteArray file = partiesFile(static_cast<int>(state.range(0)));
  DBHelper& helper = DBHelper::instance();
  for (auto _ : state) {
    state.PauseTiming();
    helper.closeDatabase();
    auto folder = std::make_unique<QTemporaryDir>();
    const QString path = folder->path();
    helper.setDocumentsLookup([path] { return path; });
    helper.database();
    AppProvider::Services services;
    services.autoStart = false;
    AppProvider provider(services);
    state.ResumeTiming();
    const auto outcome = csv_transfer::importParties(file, provider);
    benchmark::DoNotOptimize(outcome.added);
    state.PauseTiming();
    provider.dispose();
    helper.closeDatabase();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportParties)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
