// Restoring a .bkp of books with 100,000 documents the way the restore view does it (sniff the
// first bytes, read the text, the JSON restore, a full reload of the state) against the export
// of the same books in the same run, held whole and written to its file as it is read. Peak memory is measured above the resident size before
// each run.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/sync_backup/backup_file_sniffer.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/file_download_service.h"
#include "support/books_generator.h"
#include "support/process_memory.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

namespace {

constexpr int kDocuments = 100000;

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

QString backupPath() { return folder().filePath("ZelkBooks_Backup_bench.bkp"); }

void makeBooks() {
  static const bool made = [] {
    const QString path = folder().path();
    DBHelper& helper = DBHelper::instance();
    helper.closeDatabase();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = kDocuments;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    QFile file(backupPath());
    file.open(QIODevice::WriteOnly);
    file.write(helper.exportFullDatabaseJson().toUtf8());
    return true;
  }();
  (void)made;
}

using bench_memory::resetPeak;
using bench_memory::statusBytes;

void BM_ExportFullJson(benchmark::State& state) {
  makeBooks();
  long long bytes = 0, peak = 0;
  for (auto _ : state) {
    const long long before = statusBytes("VmRSS:");
    resetPeak();
    bytes = zelk::DatabaseSyncBackupStore::shared().exportFullJson().toUtf8().size();
    peak = std::max(peak, statusBytes("VmHWM:") - before);
  }
  state.counters["backup_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_above_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_ExportFullJson)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Create Backup Now" as the page makes it: the export job written through the durable file as
// the books are read, against the text held whole above.
void BM_BackupWrittenAsRead(benchmark::State& state) {
  makeBooks();
  const QString path = folder().filePath("ZelkBooks_Backup_written.bkp");
  long long bytes = 0, peak = 0;
  for (auto _ : state) {
    const long long before = statusBytes("VmRSS:");
    resetPeak();
    zelk::FileDownloadService::writeWhole(path, zelk::DatabaseSyncBackupStore::shared().exportJob());
    peak = std::max(peak, statusBytes("VmHWM:") - before);
    bytes = QFileInfo(path).size();
  }
  state.counters["backup_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_above_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_BackupWrittenAsRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreAlongTheViewsPath(benchmark::State& state) {
  makeBooks();
  AppProvider::Services services;
  services.autoStart = false;
  AppProvider provider(services);
  provider.loadAllData(true);
  long long peak = 0;
  bool ok = true;
  double sniffMs = 0, restoreMs = 0, reloadMs = 0;
  for (auto _ : state) {
    const long long before = statusBytes("VmRSS:");
    resetPeak();
    QElapsedTimer step;
    step.start();
    const zelk::SniffedBackup sniffed = zelk::sniffBackupFile(backupPath());
    sniffMs += static_cast<double>(step.restart());
    const RowMap result = zelk::DatabaseSyncBackupStore::shared().restoreFromJson(sniffed.text);
    restoreMs += static_cast<double>(step.restart());
    provider.loadAllData(true);
    reloadMs += static_cast<double>(step.restart());
    ok = ok && sniffed.json && result.value("success", false);
    peak = std::max(peak, statusBytes("VmHWM:") - before);
  }
  if (!ok || provider.invoices().size() < static_cast<std::size_t>(kDocuments))
    state.SkipWithError("the restore did not bring the books back");
  state.counters["documents"] = static_cast<double>(provider.invoices().size());
  state.counters["peak_above_MB"] = static_cast<double>(peak) / 1e6;
  const double runs = static_cast<double>(state.iterations());
  state.counters["sniff_ms"] = sniffMs / runs;
  state.counters["json_restore_ms"] = restoreMs / runs;
  state.counters["reload_ms"] = reloadMs / runs;
}
BENCHMARK(BM_RestoreAlongTheViewsPath)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The full load keeps the owner identity under the home folder: a throwaway one here.
  static QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
  qputenv("XDG_DATA_HOME", home.filePath(".local/share").toUtf8());
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
