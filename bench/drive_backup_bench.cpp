// A Drive backup of books with 100,000 documents of 5 lines, to the Drive stand-in on
// 127.0.0.1 (which only counts the bytes it receives), against the consistent copy it starts
// from plus a plain read of that copy. Peak memory is measured above the resident size before
// each run, so a backup that held the file whole would show it.
#include "core/database/db_helper.h"
#include "support/drive_stand_in.h"
#include "support/loaded_books.h"
#include "support/process_memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kDocuments = 100000;

void makeBooks() {
  bench_books::Shape shape;
  shape.documents = kDocuments;
  shape.linesPerDocument = 5;
  shape.paymentsPerTen = 0;
  bench_books::fillSharedBooksOnce(shape);
}

using bench_memory::resetPeak;
using bench_memory::statusBytes;

void BM_CopyAndPlainRead(benchmark::State& state) {
  makeBooks();
  QTemporaryDir out;
  const QString copy = out.filePath("copy.db");
  long long bytes = 0;
  for (auto _ : state) {
    DBHelper::instance().backupDatabaseTo(copy);
    QFile file(copy);
    file.open(QIODevice::ReadOnly);
    bytes = 0;
    char buffer[1 << 16];
    while (const qint64 n = file.read(buffer, sizeof buffer)) {
      if (n < 0) break;
      bytes += n;
    }
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_CopyAndPlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DriveBackup(benchmark::State& state) {
  makeBooks();
  bench_books::DriveStandIn standIn;
  if (!standIn.ok()) {
    state.SkipWithError("the Drive stand-in did not start");
    return;
  }
  GoogleDriveService& drive = *standIn.drive;
  long long peak = 0;
  bool ok = true;
  for (auto _ : state) {
    const long long before = statusBytes("VmRSS:");
    resetPeak();
    std::optional<bool> done;
    drive.backupDatabase(false, [&](bool uploaded) { done = uploaded; });
    [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return done.has_value(); }, 600000);
    ok = ok && done.value_or(false);
    peak = std::max(peak, statusBytes("VmHWM:") - before);
  }
  if (!ok) state.SkipWithError("a backup failed");
  state.counters["uploaded_MB"] = static_cast<double>(standIn.google.lastUploadBytes()) / 1e6;
  state.counters["peak_above_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_DriveBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
