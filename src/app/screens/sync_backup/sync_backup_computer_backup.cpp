#include "screens/sync_backup/sync_backup_screen.h"

#include "core/database/json_backup.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "core/utils/text_sink.h"
#include "core/utils/run_on_worker.h"
#include "providers/app_provider.h"
#include "screens/sync_backup/background_job.h"
#include "screens/sync_backup/backup_file_sniffer.h"
#include "screens/sync_backup/job_progress_line.h"
#include "screens/sync_backup/sync_backup_dialogs.h"
#include "screens/sync_backup/sync_backup_results.h"
#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/file_download_service.h"
#include "widgets/message_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

// "Create Backup Now": the whole books exported and written as one .bkp file on a worker, then
// the history rows and the summary here.
namespace zelk {

using namespace sync_backup_page;

// What the worker answers.
struct SyncBackupScreen::ComputerBackup {
  QString path;  // empty unless the file was written
  QString name;
  QString size;
  BackupSummary summary;
  bool cancelled = false;
  QString failure;
};

void SyncBackupScreen::createComputerBackup() {
  if (isBackingUp() || !allowed(kSyncModule, QStringLiteral("share"), QStringLiteral("Create Backup"))) return;
  auto job = std::make_shared<BackgroundJob>(QStringLiteral("Creating the backup"));
  ExportJob exportText;
  QString folder;
  try {
    exportText = store().exportJobWithProgress(progressInto(job));
    folder = FileDownloadService::exportFolder();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Computer backup error: "), error);
    message(QStringLiteral("Error creating backup: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  const QDateTime time = now();
  const QString fileName = sync_backup::backupFileName(QStringLiteral("ZelkBooks_Backup_"), time);
  const QString timestamp = formatIsoDateTime(time);
  isBackingUp_ = true;
  exportJob_ = job;
  exportLine_->showJob(job);
  emitRefreshed();

  auto work = [exportText, folder, fileName, job] {
    ComputerBackup backup;
    try {
      // As every export: into the product's folder, or beside it when it cannot be made.
      const QString target = QDir().mkpath(folder) ? folder : QFileInfo(folder).path();
      const QDir dir(target);
      // Two runs in one second would share a stamp; the earlier backup stays whole.
      const QString name =
          sync_backup::freeFileName(fileName, [&dir](const QString& taken) { return dir.exists(taken); });
      const QString path = target + QLatin1Char('/') + name;
      // The text goes to the file as the books are read; the file takes the name only once it
      // is whole.
      qint64 bytes = 0;
      FileDownloadService::writeWhole(path, [&](TextSink& out) {
        exportText(out);
        // The last moment to stop: the file is not in its place yet.
        if (job->cancelled) throw JsonBackup::Cancelled();
        bytes = static_cast<qint64>(out.size());
      });
      backup.name = name;
      backup.path = path;
      backup.size = sync_backup::backupSizeText(bytes);
      backup.summary = backupSummaryOfFile(path);
    } catch (const JsonBackup::Cancelled&) {
      backup.cancelled = true;
    } catch (const std::exception& error) {
      backup.failure = what(error);
    }
    return backup;
  };
  QPointer<SyncBackupScreen> self(this);
  SyncBackupStore* rows = &store();
  // The state is the answer's context: a file that was written gets its history rows even when
  // the page has gone meanwhile.
  runOnWorker<ComputerBackup>(&state_, std::move(work), [self, rows, timestamp](ComputerBackup backup) {
    if (!backup.path.isEmpty()) {
      FileDownloadService::announce(backup.path);
      BackupLog log;
      log.type = QStringLiteral("Computer Backup");
      log.fileName = backup.name;
      log.fileSize = backup.size;
      // Where the file really is: Downloads, or Documents on a PC without that folder.
      log.destination = QStringLiteral("Local PC (") + FileDownloadService::folderBaseText(QFileInfo(backup.path).path()) + ')';
      log.status = QStringLiteral("Success");
      log.timestamp = timestamp;
      try {
        rows->addBackupLog(log);
        rows->addActivity(activity(QStringLiteral("Current User"), QStringLiteral("Computer Backup Created"),
                                   QStringLiteral("Downloaded ") + backup.name + " (" + backup.size + ")", timestamp));
      } catch (const std::exception& error) {
        debugLog(QStringLiteral("Computer backup error: "), error);
        backup.failure = what(error);
      }
    }
    if (self) self->computerBackupAnswered(backup);
  });
}

void SyncBackupScreen::computerBackupAnswered(const ComputerBackup& backup) {
  isBackingUp_ = false;
  exportJob_.reset();
  exportLine_->clearJob();
  QPointer<SyncBackupScreen> self(this);
  if (backup.cancelled) {
    emitRefreshed();
    message(QStringLiteral("Backup cancelled. No file was written."), static_cast<int>(MessageKind::Info));
    return;
  }
  if (!backup.failure.isEmpty()) {
    if (backup.path.isEmpty()) {
      debugLog(QStringLiteral("Computer backup error: ") + backup.failure);
      emitRefreshed();
    } else {
      // A row may have been written before the failure: the history shows what is stored.
      loadData();
      if (!self) return;
    }
    message(QStringLiteral("Error creating backup: ") + backup.failure, static_cast<int>(MessageKind::Error));
    return;
  }
  loadData();
  if (!self) return;
  showDialog(computerBackupSummaryDialog(window(), backup.name, backup.size, backup.summary,
                                         FileDownloadService::folderPlaceText(QFileInfo(backup.path).path())));
}

}  // namespace zelk
