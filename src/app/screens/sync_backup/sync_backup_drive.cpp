/*
 * Connects, switches and disconnects the Google account, and runs the Drive backup. A backup signs
 * in first when no account is connected, measures the export on a worker, uploads, and then writes
 * the history rows. isDriveBusy_ covers the account steps and isBackingUp_ the whole run from
 * measuring to the upload's answer. Answers arrive through callbacks that may outlive the page, so
 * they hold it by QPointer and check it before use.
 */
#include "screens/sync_backup/sync_backup_screen.h"

#include "models/date_format.h"
#include "core/utils/run_on_worker.h"
#include "core/utils/text_sink.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/sync_backup/sync_backup_results.h"
#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/google_drive_service.h"
#include "services/google_sign_in.h"
#include "widgets/message_bar.h"

#include <QPointer>

// The Google account behind the Drive view: connecting, switching and disconnecting it, and
// the upload of the books to Drive.
namespace zelk {

using namespace sync_backup_page;

bool SyncBackupScreen::driveIsSetUp() {
  if (hasGoogleClient(state_)) return true;
  message(QString::fromLatin1(kDriveNotSetUpText), static_cast<int>(MessageKind::Error), 6000);
  return false;
}

// `then` runs after a cancelled sign-in as well as a successful one, so it must check the
// connection itself. It does not run when Drive is not set up or the page has gone.
void SyncBackupScreen::connectGoogleDrive(std::function<void()> then) {
  if (!driveIsSetUp()) return;
  isDriveBusy_ = true;
  emitRefreshed();
  QPointer<SyncBackupScreen> self(this);
  drive().signIn([self, then = std::move(then)](std::optional<GoogleAccount> account) {
    if (!self) return;
    if (!account) {
      self->message(QStringLiteral("Google Sign-In was cancelled or not supported on this platform."),
                    static_cast<int>(MessageKind::Info), 4000);
    } else {
      self->driveEmail_ = account->email;
      self->message(QStringLiteral("Connected to Google Account: ") + account->email,
                    static_cast<int>(MessageKind::Success));
      self->drive().getStorageQuota([self](std::optional<DriveQuota> quota) {
        // Without a quota the earlier figures stay as they are; the sign-in still counts as done.
        if (!self || !quota) return;
        self->driveUsageBytes_ = quota->usageBytes;
        self->driveLimitBytes_ = quota->limitBytes;
        self->emitRefreshed();
      });
    }
    if (!self) return;
    // The busy flag is cleared before `then` runs, so a backup started from there does not begin
    // with the account still marked busy.
    self->isDriveBusy_ = false;
    self->emitRefreshed();
    if (then) then();
  });
}

void SyncBackupScreen::disconnectGoogleDrive() {
  if (!ask(QStringLiteral("Disconnect Google Drive?"),
           QStringLiteral(
               "Are you sure you want to disconnect this Google Account? Cloud backups to this account will be "
               "paused."),
           QStringLiteral("Disconnect")))
    return;
  isDriveBusy_ = true;
  emitRefreshed();
  drive().signOut();
  // The address and both quota figures go together, so no usage is left behind for an account that
  // is no longer connected.
  driveEmail_.reset();
  driveUsageBytes_.reset();
  driveLimitBytes_.reset();
  isDriveBusy_ = false;
  emitRefreshed();
  message(QStringLiteral("Google Account disconnected."), static_cast<int>(MessageKind::Info), 4000);
}

void SyncBackupScreen::switchGoogleDriveAccount() {
  if (!driveIsSetUp()) return;
  isDriveBusy_ = true;
  emitRefreshed();
  // The old account is signed out before the new sign-in is asked for. Cancelling therefore does
  // not bring it back, which is why that branch below clears the address and the quota.
  drive().signOut();
  QPointer<SyncBackupScreen> self(this);
  drive().signIn([self](std::optional<GoogleAccount> account) {
    if (!self) return;
    if (account) {
      self->driveEmail_ = account->email;
      self->message(QStringLiteral("Switched to: ") + account->email, static_cast<int>(MessageKind::Success));
      self->drive().getStorageQuota([self](std::optional<DriveQuota> quota) {
        if (!self || !quota) return;
        self->driveUsageBytes_ = quota->usageBytes;
        self->driveLimitBytes_ = quota->limitBytes;
        self->emitRefreshed();
      });
    } else {
      self->driveEmail_.reset();
      self->driveUsageBytes_.reset();
      self->driveLimitBytes_.reset();
      self->message(QStringLiteral("Google Sign-In was cancelled or not supported on this platform."),
                    static_cast<int>(MessageKind::Info), 4000);
    }
    if (!self) return;
    self->isDriveBusy_ = false;
    self->emitRefreshed();
  });
}

void SyncBackupScreen::backupToDriveNow() {
  if (isBackingUp() || !allowed(kSyncModule, QStringLiteral("share"), QStringLiteral("Backup to Drive"))) return;
  if (isDriveConnected()) {
    backupToGoogleDrive();
    return;
  }
  QPointer<SyncBackupScreen> self(this);
  connectGoogleDrive([self] {
    // The connection is checked again because this also runs after a cancelled sign-in.
    if (self && self->isDriveConnected()) self->backupToGoogleDrive();
  });
}

void SyncBackupScreen::backupToGoogleDrive() {
  ExportJob exportText;
  try {
    // The export job is made here and only run on the worker. A failure at this point comes before
    // isBackingUp_ is set, so there is no flag to take back.
    exportText = store().exportJob();
  } catch (const std::exception& error) {
    message(QStringLiteral("Google Drive backup failed: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  // One reading of the clock serves both the file name and the history row. For 5 March 2024,
  // 14:07:09 the name is ZelkBooks_GDrive_20240305_140709.bkp.
  const QDateTime time = now();
  const QString fileName =
      QStringLiteral("ZelkBooks_GDrive_") + time.toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".bkp";
  const QString timestamp = formatIsoDateTime(time);
  // Stays set through measuring and upload. Each way out from here on with the page still open has
  // to clear it, or later backups would be turned away.
  isBackingUp_ = true;
  emitRefreshed();
  // The history row gives the size of the books' JSON backup: it is made on the worker and
  // only counted, never held.
  struct Measured {
    qint64 bytes = 0;
    QString failure;
  };
  auto measure = [exportText] {
    Measured measured;
    try {
      CountingSink counted;
      exportText(counted);
      measured.bytes = static_cast<qint64>(counted.size());
    } catch (const std::exception& error) {
      measured.failure = what(error);
    }
    return measured;
  };
  QPointer<SyncBackupScreen> page(this);
  runOnWorker<Measured>(this, measure, [page, fileName, timestamp](Measured measured) {
    // When the page goes away during measuring, the run ends here: nothing is uploaded and no
    // history row is written.
    if (!page) return;
    if (!measured.failure.isEmpty()) {
      page->isBackingUp_ = false;
      page->emitRefreshed();
      page->message(QStringLiteral("Google Drive backup failed: ") + measured.failure,
                    static_cast<int>(MessageKind::Error));
      return;
    }
    page->uploadToGoogleDrive(fileName, sync_backup::backupSizeText(measured.bytes), timestamp);
  });
}

void SyncBackupScreen::uploadToGoogleDrive(const QString& fileName, const QString& size, const QString& timestamp) {
  QPointer<SyncBackupScreen> self(this);
  // Taken now so that the callback can write the history rows even when the page has gone by then;
  // the store has to outlive the upload.
  SyncBackupStore* rows = &store();
  // An address that is missing and one that is empty both give the general name; the optional is
  // read directly only when it holds text.
  const QString user = driveEmail_.value_or(QString()).isEmpty() ? QStringLiteral("Google Account User") : *driveEmail_;
  drive().backupDatabase(false, [self, rows, size, fileName, timestamp, user](bool ok) {
    // The row says what the upload did, so it is written after it.
    BackupLog log;
    log.type = QStringLiteral("Google Drive");
    log.fileName = fileName;
    log.fileSize = size;
    log.destination = QStringLiteral("Cloud Storage (Google Drive)");
    log.status = ok ? QStringLiteral("Success") : QStringLiteral("Failed");
    log.timestamp = timestamp;
    QString failure;
    try {
      rows->addBackupLog(log);
      rows->addActivity(
          activity(user, QStringLiteral("Google Drive Backup"),
                   ok ? QStringLiteral("Uploaded ") + fileName + QStringLiteral(" to Google Drive")
                      : QStringLiteral("Upload of ") + fileName + QStringLiteral(" to Google Drive failed"),
                   timestamp));
    } catch (const std::exception& error) {
      failure = what(error);
    }
    // The rows are already written at this point; what follows concerns only the open page.
    if (!self) return;
    self->isBackingUp_ = false;
    self->loadData();
    // Reloading may lead to the page being deleted, so it is checked again before the messages.
    if (!self) return;
    if (!failure.isEmpty()) {
      self->message(QStringLiteral("Google Drive backup failed: ") + failure, static_cast<int>(MessageKind::Error));
      return;
    }
    if (!ok) {
      // The service's own reason is preferred, with a general phrase when it gives none.
      const QString why = self->drive().lastBackupFailure();
      self->message(QStringLiteral("Google Drive backup failed (") + size + QStringLiteral("): ") +
                        (why.isEmpty() ? QStringLiteral("the upload did not go through") : why) + QLatin1Char('.'),
                    static_cast<int>(MessageKind::Error));
      return;
    }
    // The upload can change how much space is used, so the quota is asked for again; the success
    // message does not wait for the answer.
    self->drive().getStorageQuota([self](std::optional<DriveQuota> quota) {
      if (!self || !quota) return;
      self->driveUsageBytes_ = quota->usageBytes;
      self->driveLimitBytes_ = quota->limitBytes;
      self->emitRefreshed();
    });
    if (self)
      self->message(QStringLiteral("Backup uploaded to Google Drive successfully (") + size + QStringLiteral(")!"),
                    static_cast<int>(MessageKind::Success));
  });
}

}  // namespace zelk
