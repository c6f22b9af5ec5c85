#include "services/backup_restore_service.h"

namespace {
BackupRestoreService* installedBackupRestoreService = nullptr;
}

BackupRestoreService& BackupRestoreService::instance() {
  static UnavailableBackupRestoreService unavailable;
  return installedBackupRestoreService ? *installedBackupRestoreService : unavailable;
}

void BackupRestoreService::setInstance(BackupRestoreService* service) { installedBackupRestoreService = service; }
