#include "services/sync_service.h"

namespace {
SyncService* installedSyncService = nullptr;
}

SyncService& SyncService::instance() {
  static UnavailableSyncService unavailable;
  return installedSyncService ? *installedSyncService : unavailable;
}

void SyncService::setInstance(SyncService* service) { installedSyncService = service; }

void UnavailableSyncService::backupToCloud(bool, BoolCallback done) {
  if (done) done(false);
}

void UnavailableSyncService::fetchCloudEtag(const QString&, TagCallback done) {
  if (done) done(std::nullopt);
}

void UnavailableSyncService::restoreFromCloud(const std::optional<QString>&, const std::optional<QString>&,
                                              BoolCallback done) {
  if (done) done(false);
}

bool UnavailableSyncService::importSnapshotData(const RowMap&) { return false; }

void UnavailableSyncService::fetchBroadcastNotice(NoticeCallback done) {
  if (done) done(std::nullopt);
}

// The PATCH to the store's order comes with the sync client; until then no order is updated.
void SyncService::updateStoreOrderStatus(const QString&, const QString&, const QString&, const std::optional<QString>&,
                                         BoolCallback done) {
  if (done) done(false);
}
