#pragma once

#include "services/device_identity_service.h"
#include "services/google_drive_service.h"
#include "services/sync_service.h"

#include <QStringList>

#include <deque>
#include <vector>
#include <optional>

namespace zelk::test {

// A sync client whose answers the test gives: either at once (the scripted result) or later,
// when the test calls one of the answer functions for a held request.
class ScriptedSyncService : public SyncService {
 public:
  bool holdRequests = false;
  bool backupResult = false;
  bool restoreResult = false;
  std::optional<QString> etagAnswer;
  std::optional<QString> etagAfterSuccess;
  bool pushReady = true;
  // What a pull that did not restore reports.
  PullOutcome pullOutcome = PullOutcome::none;

  int backupCalls = 0;
  QStringList restorePhones;
  QStringList restoreEmails;
  RowMap snapshot = RowMap::object({{"business", RowMap::object({{"name", "Cloud Books"}})}});
  std::vector<RowMap> imported;
  QStringList etagPhones;

  // Whether each push was forced, in order.
  std::vector<bool> pushForces;

  void backupToCloud(bool force, BoolCallback done) override {
    ++backupCalls;
    pushForces.push_back(force);
    if (holdRequests) {
      pendingBackups.push_back(std::move(done));
      return;
    }
    if (backupResult) lastEtag_ = etagAfterSuccess;
    done(backupResult);
  }
  void fetchCloudEtag(const QString& phone, TagCallback done) override {
    etagPhones << phone;
    if (holdRequests) {
      pendingEtags.push_back(std::move(done));
      return;
    }
    done(etagAnswer);
  }
  // The look at the cloud's tag before a pull or push answers at once (`etagAnswer`, none
  // meaning no snapshot), also while requests are held, unless the test holds it too.
  bool holdProbes = false;
  void probeCloudTag(const QString& phone, ProbeCallback done) override {
    etagPhones << phone;
    auto answer = [this, done] {
      const bool found = etagAnswer && !etagAnswer->isEmpty();
      done(found ? TagOutcome::found : TagOutcome::none, found ? etagAnswer : std::nullopt);
    };
    if (holdProbes) {
      pendingProbes.push_back(answer);
      return;
    }
    answer();
  }
  std::deque<std::function<void()>> pendingProbes;

  void restoreFromCloud(const std::optional<QString>& businessPhone, const std::optional<QString>&,
                        BoolCallback done) override {
    restorePhones << businessPhone.value_or(QString());
    if (holdRequests) {
      pendingRestores.push_back(std::move(done));
      return;
    }
    if (restoreResult) lastEtag_ = etagAfterSuccess;
    if (onRestore) onRestore();
    done(restoreResult);
  }
  // A fetch finds `snapshot` when restoreResult is set, else answers pullOutcome; importing it
  // then answers restoreResult and runs onRestore like a restore.
  void fetchSnapshot(const std::optional<QString>& businessPhone, const std::optional<QString>& businessEmail,
                     SnapshotCallback done) override {
    restorePhones << businessPhone.value_or(QString());
    restoreEmails << businessEmail.value_or(QString());
    if (holdRequests) {
      pendingFetches.push_back(std::move(done));
      return;
    }
    if (restoreResult) lastEtag_ = etagAfterSuccess;
    done(restoreResult ? PullOutcome::found : pullOutcome, restoreResult ? snapshot : RowMap());
  }
  std::optional<QString> lastEtag() const override { return lastEtag_; }
  bool canPush() override { return pushReady; }
  PullOutcome lastPullOutcome() const override { return pullOutcome; }
  bool importSnapshotData(const RowMap& data) override {
    imported.push_back(data);
    if (restoreResult && onRestore) onRestore();
    return restoreResult;
  }
  void fetchBroadcastNotice(NoticeCallback done) override { done(std::nullopt); }

  void answerBackup(bool accepted) {
    auto done = std::move(pendingBackups.front());
    pendingBackups.pop_front();
    if (accepted) lastEtag_ = etagAfterSuccess;
    done(accepted);
  }
  void answerRestore(bool restored) {
    auto done = std::move(pendingRestores.front());
    pendingRestores.pop_front();
    if (restored) lastEtag_ = etagAfterSuccess;
    if (restored && onRestore) onRestore();
    done(restored);
  }

  // Runs when a restore succeeds, before its answer: the test writes the "pulled" books.
  std::function<void()> onRestore;
  std::deque<BoolCallback> pendingBackups;
  std::deque<BoolCallback> pendingRestores;
  std::deque<TagCallback> pendingEtags;
  std::deque<SnapshotCallback> pendingFetches;

 private:
  std::optional<QString> lastEtag_;
};

class ScriptedDeviceIdentity : public DeviceIdentityService {
 public:
  std::optional<OwnerIdentity> identity;
  QStringList saved;
  std::optional<OwnerIdentity> getPersistentOwnerIdentity() override { return identity; }
  void savePersistentOwnerIdentity(const QString& phone) override { saved << phone; }
  void clearPersistentOwnerIdentity() override { identity.reset(); }
};

class CountingDrive : public GoogleDriveService {
 public:
  int backgroundBackups = 0;
  void backupDatabase(bool background, BoolCallback done) override {
    if (background) ++backgroundBackups;
    if (done) done(false);
  }
};

}  // namespace zelk::test
