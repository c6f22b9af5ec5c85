#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "providers/csv_import.h"
#include "services/csv_transfer_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>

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

// Empty books in a folder of their own, open; they go with the folder.
std::unique_ptr<QTemporaryDir> openFreshBooks(DBHelper& helper) {
  helper.closeDatabase();
  auto folder = std::make_unique<QTemporaryDir>();
  const QString path = folder->path();
  helper.setDocumentsLookup([path] { return path; });
  helper.database();
  return folder;
}

// Parse, store in one transaction and the one reload of the state, over a fresh file each run.
void BM_ImportParties(benchmark::State& state) {
  const QByteArray file = partiesFile(static_cast<int>(state.range(0)));
  DBHelper& helper = DBHelper::instance();
  for (auto _ : state) {
    state.PauseTiming();
    const auto folder = openFreshBooks(helper);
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

long peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

// A file of the size people hand over (rows of about 85 bytes: 1,000,000 make some 85 MB),
// read a piece at a time and stored through a connection of its own, as the import's worker
// does. The counter says how much the peak memory grew beside the file's size.
void BM_ImportPartiesFileInPieces(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath("parties.csv");
  {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    constexpr int kPiece = 10000;
    for (int from = 0; from < state.range(0); from += kPiece) {
      QByteArray piece = partiesFile(kPiece);
      if (from > 0) piece.remove(0, piece.indexOf('\n') + 1);
      file.write(piece);
    }
  }
  DBHelper& helper = DBHelper::instance();
  for (auto _ : state) {
    state.PauseTiming();
    const auto books = openFreshBooks(helper);
    std::unique_ptr<DBHelper> beside = helper.beside();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const long before = peakResidentBytes();
    state.ResumeTiming();
    const auto outcome = csv_transfer::importRows(csv_transfer::ImportKind::parties, file, *beside);
    benchmark::DoNotOptimize(outcome.added);
    state.PauseTiming();
    state.counters["file_MB"] = static_cast<double>(file.size()) / (1 << 20);
    state.counters["peak_growth_MB"] = static_cast<double>(peakResidentBytes() - before) / (1 << 20);
    beside.reset();
    helper.closeDatabase();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportPartiesFileInPieces)->Arg(1000000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
