// The full JSON backup of books with 100,000 documents as "Create Backup Now" makes it (the page's
// export job written through the durable file), against the same text made in memory. Peak
// memory is measured above the resident size before each run.
#include "core/database/db_helper.h"
#include "core/utils/text_sink.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/file_download_service.h"
#include "support/books_generator.h"
#include "support/process_memory.h"

#include <benchmark/benchmark.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr int kDocuments = 100000;

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

void makeBooks() {
  static const bool made = [] {
    const QString path = folder().path();
    DBHelper& helper = DBHelper::instance();
    helper.closeDatabase();
    helper.setDocumentsLookup([path] { return path; });
    bench_books::Shape shape;
    shape.documents = kDocuments;
    bench_books::fillCompany(helper.database(), helper.getActiveBusinessId(), shape);
    helper.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
  }();
  (void)made;
}

using bench_memory::resetPeak;
using bench_memory::statusBytes;

void BM_BackupWrittenAsRead(benchmark::State& state) {
  makeBooks();
  const QString path = folder().filePath("ZelkBooks_Backup_bench.bkp");
  long long bytes = 0, peak = 0;
  for (auto _ : state) {
    const long long before = statusBytes("VmRSS:");
    resetPeak();
    const zelk::ExportJob job = zelk::DatabaseSyncBackupStore::shared().exportJob();
    zelk::FileDownloadService::writeWhole(path, job);
    peak = std::max(peak, statusBytes("VmHWM:") - before);
    bytes = QFileInfo(path).size();
  }
  state.counters["backup_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_above_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_BackupWrittenAsRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text whole in memory, as every backup was made before it went to its file as it was read.
void BM_BackupHeldWhole(benchmark::State& state) {
  makeBooks();
  long long bytes = 0, peak = 0;
  for (auto _ : state) {
    const long long before = statusBytes("VmRSS:");
    resetPeak();
    QByteArray text;
    zelk::AppendingSink<QByteArray> sink(text);
    zelk::DatabaseSyncBackupStore::shared().exportJob()(sink);
    bytes = text.size();
    peak = std::max(peak, statusBytes("VmHWM:") - before);
  }
  state.counters["backup_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_above_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_BackupHeldWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
