/*
 * Checks what the shared services answer when nothing is configured, and that a SyncService can be
 * installed and removed. No event loop runs here, so the counts are right only if each callback is
 * called before its request returns.
 */
#include "services/backup_restore_service.h"
#include "services/device_identity_service.h"
#include "services/google_drive_service.h"
#include "services/sync_service.h"

#include <gtest/gtest.h>

// Without a service address (a fresh install), callers must still get an answer (and never
// wait forever for a callback), and the answer must be "nothing happened".
TEST(UnavailableServicesTest, EveryRequestIsAnsweredAtOnceWithNothing) {
  SyncService& sync = SyncService::instance();
  int answers = 0;
  // Each callback adds 1 only for a negative or empty answer, so a claimed success leaves the
  // total short.
  sync.backupToCloud(true, [&](bool ok) { answers += !ok; });
  sync.restoreFromCloud(QStringLiteral("9876543210"), std::nullopt, [&](bool ok) { answers += !ok; });
  sync.fetchCloudEtag(QStringLiteral("9876543210"), [&](std::optional<QString> tag) { answers += !tag; });
  sync.fetchBroadcastNotice([&](std::optional<RowMap> notice) { answers += !notice; });
  GoogleDriveService::instance().backupDatabase(true, [&](bool ok) { answers += !ok; });
  EXPECT_EQ(answers, 5);
  // The count carries on from 5, so 7 means that both store order requests were answered too.
  sync.fetchStoreOrders(QStringLiteral("9876543210"), [&](RowList orders) { answers += orders.empty(); });
  sync.updateStoreOrderStatus(QStringLiteral("A1"), QStringLiteral("CONFIRMED"), QStringLiteral("9876543210"),
                              QStringLiteral("PAID"), [&](bool ok) { answers += !ok; });
  EXPECT_EQ(answers, 7);
  EXPECT_EQ(sync.lastPullOutcome(), SyncService::PullOutcome::failed);
  EXPECT_FALSE(sync.lastEtag());
  EXPECT_FALSE(sync.importSnapshotData(RowMap::object()));

  DeviceIdentityService& identity = DeviceIdentityService::instance();
  EXPECT_FALSE(identity.getPersistentOwnerIdentity());
  // The save is dropped without an error, so the read after it finds as little as the one before.
  identity.savePersistentOwnerIdentity(QStringLiteral("98765"));
  EXPECT_FALSE(identity.getPersistentOwnerIdentity());
  EXPECT_FALSE(BackupRestoreService::instance().parseBackupBytes(QByteArray("SQLite format 3")));
}

TEST(UnavailableServicesTest, AnInstalledServiceReplacesTheStandInUntilRemoved) {
  struct Accepting : SyncService {
    void backupToCloud(bool, BoolCallback done) override { done(true); }
    void fetchCloudEtag(const QString&, TagCallback done) override { done(std::nullopt); }
    void restoreFromCloud(const std::optional<QString>&, const std::optional<QString>&, BoolCallback done) override {
      done(false);
    }
    std::optional<QString> lastEtag() const override { return std::nullopt; }
    bool importSnapshotData(const RowMap&) override { return false; }
    void fetchBroadcastNotice(NoticeCallback done) override { done(std::nullopt); }
  } accepting;
  SyncService::setInstance(&accepting);
  bool accepted = false;
  SyncService::instance().backupToCloud(true, [&](bool ok) { accepted = ok; });
  // The installed object is a local of this test. Left in place, the pointer would dangle and
  // later callers of instance() would reach a destroyed object.
  SyncService::setInstance(nullptr);
  EXPECT_TRUE(accepted);
  // accepted is still true from the first call, so it turns false only if the callback really runs
  // again.
  SyncService::instance().backupToCloud(true, [&](bool ok) { accepted = ok; });
  EXPECT_FALSE(accepted);
}
