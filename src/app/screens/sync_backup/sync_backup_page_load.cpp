#include "screens/sync_backup/sync_backup_screen.h"

#include "core/utils/debug_log.h"
#include "core/utils/run_on_worker.h"
#include "screens/sync_backup/sync_backup_models.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/google_drive_service.h"

#include <QPointer>

// The data load that every view of the page shares: the team users, the activity log, the
// backup history and the auto-backup keys, read on a worker, then the Drive account.
namespace zelk {

void SyncBackupScreen::loadData() {
  const int generation = ++loadGeneration_;
  isLoading_ = true;
  emitRefreshed();
  std::function<SyncBackupPageData()> read;
  try {
    read = store().pageDataJob();
  } catch (const std::exception& error) {
    // The books could not be opened: the page shows empty lists, as a read that gave up does.
    debugLog(QStringLiteral("Sync page read gave up: "), error);
    read = [] { return SyncBackupPageData{}; };
  }
  QPointer<SyncBackupScreen> self(this);
  // The page is the answer's context: once it has gone, the answer goes with it.
  runOnWorker<SyncBackupPageData>(this, std::move(read), [self, generation](SyncBackupPageData data) {
    // A newer load was started meanwhile; its answer is the one that counts.
    if (!self || generation != self->loadGeneration_) return;
    auto apply = [self, generation, data = std::move(data)](std::optional<QString> email) mutable {
      if (!self || generation != self->loadGeneration_) return;
      self->applyPageData(std::move(data), std::move(email));
    };
    try {
      self->drive().getConnectedEmail(std::move(apply));
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error getting connected gdrive email: "), error);
      if (self && generation == self->loadGeneration_) {
        self->isLoading_ = false;
        self->emitRefreshed();
      }
    }
  });
}

void SyncBackupScreen::applyPageData(SyncBackupPageData data, std::optional<QString> email) {
  teamUsers_ = std::move(data.teamUsers);
  userActivities_ = std::move(data.activities);
  backupLogs_ = std::move(data.backupLogs);
  teamUsersModel_->setRows(teamUsers_);
  activityModel_->setRows(userActivities_);
  backupLogsModel_->setRows(backupLogs_);
  autoBackupEnabled_ = sync_backup::autoBackupEnabledFrom(data.enabled, autoBackupEnabled_);
  if (data.frequency && !data.frequency->isEmpty()) autoBackupFrequency_ = *data.frequency;
  if (data.destination && !data.destination->isEmpty()) autoBackupDestination_ = *data.destination;
  if (data.keep && sync_backup::keepChoices().contains(*data.keep)) autoBackupKeep_ = *data.keep;
  driveEmail_ = std::move(email);
  isLoading_ = false;
  QPointer<SyncBackupScreen> self(this);
  emitRefreshed();
  refreshDetectedBackups();
  if (!self || !isDriveConnected()) return;
  drive().getStorageQuota([self](std::optional<DriveQuota> quota) {
    if (!self || !quota) return;
    self->driveUsageBytes_ = quota->usageBytes;
    self->driveLimitBytes_ = quota->limitBytes;
    if (quota->email && !quota->email->isEmpty()) self->driveEmail_ = quota->email;
    self->emitRefreshed();
  });
}

}  // namespace zelk
