/*
 * Resolves the shared sync client: an installed override wins, otherwise one cloud client built on
 * first use.
 */
#include "services/sync_service.h"

#include "services/cloud_sync_service.h"

namespace {
SyncService* installedSyncService = nullptr;
}

SyncService& SyncService::instance() {
  static CloudSyncService cloud;
  return installedSyncService ? *installedSyncService : cloud;
}

void SyncService::setInstance(SyncService* service) { installedSyncService = service; }
