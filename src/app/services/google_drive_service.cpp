#include "services/google_drive_service.h"

namespace {
GoogleDriveService* installedGoogleDriveService = nullptr;
}

GoogleDriveService& GoogleDriveService::instance() {
  static UnavailableGoogleDriveService unavailable;
  return installedGoogleDriveService ? *installedGoogleDriveService : unavailable;
}

void GoogleDriveService::setInstance(GoogleDriveService* service) { installedGoogleDriveService = service; }

void UnavailableGoogleDriveService::backupDatabase(bool, BoolCallback done) {
  if (done) done(false);
}

void GoogleDriveService::restoreDatabase(BoolCallback done) {
  if (done) done(false);
}
