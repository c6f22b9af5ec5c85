#include "providers/app_provider.h"

#include "core/utils/debug_log.h"
#include "providers/verified_owner.h"
#include "services/sync_service.h"

#include <QPointer>

// ---- Cloud scheduling ----------------------------------------------------------------------
//
// Every push and pull of the books runs as one cycle, one at a time: ask the cloud's tag;
// when it differs from the tag this PC last merged, pull and merge first; then push on the
// condition that the cloud still holds the snapshot just merged. A refused push (another PC
// stored one meanwhile) starts the cycle over. The tag kept as merged is only ever one whose
// snapshot this PC imported, or the one its own push's answer gave.

void AppProvider::scheduleAutoCloudSync() {
  if (disposed_) return;
  markCloudChangesPending();
  cloudStatusMayHaveMoved();
  if (cloudPushTimer_) cloudPushTimer_->cancel();
  QPointer<AppProvider> self(this);
  cloudPushTimer_ = timers_.singleShot(kCloudPushDebounceMs, [self] {
    if (self) self->performAutoCloudPush();
  });
}

void AppProvider::markCloudChangesPending() {
  ++pendingGeneration_;
  if (hasPendingCloudChanges_) return;
  hasPendingCloudChanges_ = true;
  // Kept in the books, so that a restart still pushes them and a logout still asks.
  storeSetting(QString::fromLatin1(kCloudChangesPendingKey), QStringLiteral("true"));
}

void AppProvider::clearCloudChangesPending() {
  if (!hasPendingCloudChanges_) return;
  hasPendingCloudChanges_ = false;
  storeSetting(QString::fromLatin1(kCloudChangesPendingKey), QStringLiteral("false"));
}

void AppProvider::keepMergedCloudTag(const std::optional<QString>& tag) {
  lastSyncedCloudEtag_ = tag.value_or(QString());
  storeSetting(QStringLiteral("last_synced_cloud_etag"), lastSyncedCloudEtag_->trimmed());
}

void AppProvider::performAutoCloudPush() {
  // The changes wait: once a code confirms the number, they go up.
  if (disposed_ || !zelk::isOwnerVerified(*this)) return;
  // Unforced: an empty device must not replace the account's cloud copy.
  runCloudCycle(true, false, {});
}

void AppProvider::runCloudCycle(bool push, bool force, std::function<void(bool)> done) {
  if (disposed_ || !zelk::isOwnerVerified(*this) || zelk::verifiedCloudAccount(*this).isEmpty()) {
    if (done) done(false);
    return;
  }
  if (isCloudPushing_) {
    // One cycle at a time; a push asked for meanwhile runs once the current one ends, and only
    // that one says whether what was asked went up.
    if (push) {
      cloudPushQueued_ = true;
      cloudPushQueuedForced_ = cloudPushQueuedForced_ || force;
      if (done) queuedPushWaiters_.push_back(std::move(done));
    } else if (done) {
      cycleWaiters_.push_back(std::move(done));
    }
    return;
  }
  isCloudPushing_ = true;
  if (done) cycleWaiters_.push_back(std::move(done));
  cloudStatusMayHaveMoved();
  cloudCycleStep(push, force, 0);
}

void AppProvider::cloudCycleStep(bool push, bool force, int attempt) {
  const QString owner = zelk::verifiedCloudAccount(*this);
  QPointer<AppProvider> self(this);
  try {
    sync_.probeCloudTag(owner, [self, push, force, attempt](SyncService::TagOutcome outcome, std::optional<QString> tag) {
      if (!self) return;
      if (self->disposed_) return self->finishCloudCycle(false);
      if (outcome == SyncService::TagOutcome::failed) {
        debugLog(QStringLiteral("ZelkBooks Real-Time Sync: the cloud's tag could not be read; trying again later."));
        return self->finishCloudCycle(false);
      }
      const bool wantsPush = push || self->hasPendingCloudChanges_;
      if (outcome == SyncService::TagOutcome::none) {
        // The cloud holds nothing of the account: there is nothing to merge, and books that
        // hold anything are not in the cloud until they are pushed, asked or not. A write
        // since the last push goes up even when the books hold no document yet (a company's
        // profile, a setting).
        if (!force && !wantsPush && !self->booksHoldRecords()) {
          self->clearCloudChangesPending();
          return self->finishCloudCycle(true);
        }
        return self->pushInCycle(std::nullopt, force, attempt);
      }
      const QString local = self->lastSyncedCloudEtag_.value_or(QString());
      if (!local.isEmpty() && local == *tag) {
        if (!wantsPush) return self->finishCloudCycle(true);
        return self->pushInCycle(tag, force, attempt);
      }
      debugLog(QStringLiteral("ZelkBooks Real-Time Sync: Cloud state update detected (%1 vs local %2). Syncing...")
                   .arg(*tag, local));
      self->pullInCycle(*tag, wantsPush, force, attempt);
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks Real-Time Sync check error: "), error);
    finishCloudCycle(false);
  }
}

void AppProvider::pullInCycle(const QString& seenTag, bool push, bool force, int attempt) {
  const QString owner = zelk::verifiedCloudAccount(*this);
  QPointer<AppProvider> self(this);
  try {
    sync_.restoreFromCloud(owner, std::nullopt, [self, seenTag, push, force, attempt](bool restored) {
      if (!self) return;
      if (self->disposed_) return self->finishCloudCycle(false);
      const SyncService::PullOutcome outcome = self->sync_.lastPullOutcome();
      bool wantsPush = push;
      std::optional<QString> condition;
      // Pushes what was asked, or what waits, on the condition given.
      auto pushIfWanted = [self, force, attempt](bool asked, const std::optional<QString>& ifMatch) {
        if (!self) return;
        if (!asked && !self->hasPendingCloudChanges_) return self->finishCloudCycle(true);
        self->pushInCycle(ifMatch, force, attempt);
      };
      if (restored) {
        try {
          self->keepMergedCloudTag(self->sync_.lastEtag());
          // What only this PC holds goes up at once, not at the next save.
          if (self->sync_.lastImportKeptLocalRecords()) {
            self->markCloudChangesPending();
            wantsPush = true;
          }
          condition = self->lastSyncedCloudEtag_;
          // The cycle goes on once the state holds what was merged.
          self->followCloudImport([self, pushIfWanted, wantsPush, condition] {
            if (!self) return;
            debugLog(QStringLiteral("ZelkBooks Real-Time Sync: Device state synchronized and UI refreshed in real-time!"));
            if (self->disposed_) return self->finishCloudCycle(false);
            pushIfWanted(wantsPush, condition);
          });
        } catch (const std::exception& error) {
          debugLog(QStringLiteral("ZelkBooks Real-Time Sync check error: "), error);
          return self->finishCloudCycle(false);
        }
        return;
      }
      if (outcome == SyncService::PullOutcome::noSnapshot) {
        // The snapshot went between the question and the pull: there is nothing to merge.
      } else if (outcome == SyncService::PullOutcome::refused) {
        // The cloud's copy was refused as emptier than these books: the books are the ones to
        // store, over the very snapshot that was seen.
        condition = seenTag;
        wantsPush = true;
      } else {
        // Nothing of the snapshot was kept, its tag neither: the next poll pulls it again.
        debugLog(QStringLiteral("ZelkBooks Real-Time Sync: the cloud's snapshot could not be pulled; trying again later."));
        return self->finishCloudCycle(false);
      }
      pushIfWanted(wantsPush, condition);
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks Real-Time Sync check error: "), error);
    finishCloudCycle(false);
  }
}

void AppProvider::pushInCycle(const std::optional<QString>& ifMatch, bool force, int attempt) {
  const int generation = pendingGeneration_;
  QPointer<AppProvider> self(this);
  try {
    sync_.pushSnapshot(force, ifMatch, [self, force, attempt, generation](SyncService::PushOutcome outcome,
                                                                           std::optional<QString> tag) {
      if (!self) return;
      switch (outcome) {
        case SyncService::PushOutcome::accepted:
          try {
            self->keepMergedCloudTag(tag);
            // Changes made while the snapshot was read wait for the next push.
            if (self->pendingGeneration_ == generation) self->clearCloudChangesPending();
          } catch (const std::exception& error) {
            debugLog(QStringLiteral("ZelkBooks Real-Time Sync push error: "), error);
          }
          debugLog(QStringLiteral("ZelkBooks Real-Time Sync: Pushed local changes to VPS (ETag: ") + tag.value_or(QString()) +
                   QStringLiteral(")"));
          return self->finishCloudCycle(true);
        case SyncService::PushOutcome::stale:
          if (attempt + 1 < kCloudPushAttempts && !self->disposed_) return self->cloudCycleStep(true, force, attempt + 1);
          return self->finishCloudCycle(false);
        case SyncService::PushOutcome::failed: return self->finishCloudCycle(false);
      }
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks Real-Time Sync push error: "), error);
    finishCloudCycle(false);
  }
}

void AppProvider::finishCloudCycle(bool succeeded) {
  isCloudPushing_ = false;
  cloudOutcome_ = succeeded ? CloudOutcome::succeeded : CloudOutcome::failed;
  auto waiters = std::move(cycleWaiters_);
  cycleWaiters_.clear();
  auto queued = std::move(queuedPushWaiters_);
  queuedPushWaiters_.clear();
  if (cloudPushQueued_ && !disposed_) {
    cloudPushQueued_ = false;
    const bool forced = cloudPushQueuedForced_;
    cloudPushQueuedForced_ = false;
    for (auto& waiter : waiters) waiter(succeeded);
    runCloudCycle(true, forced, [queued = std::move(queued)](bool taken) {
      for (const auto& waiter : queued) waiter(taken);
    });
    return;
  }
  cloudStatusMayHaveMoved();
  for (auto& waiter : waiters) waiter(succeeded);
  // Only a state being closed leaves a queued push behind.
  for (auto& waiter : queued) waiter(false);
}

bool AppProvider::booksHoldRecords() {
  if (!invoices_.empty() || !parties_.empty() || !items_.empty()) return true;
  for (const Business& company : businesses_)
    if (company.id && store_.companyHoldsRecords(*company.id)) return true;
  return false;
}

void AppProvider::startRealtimeSyncPoller() {
  if (cloudPollTimer_) cloudPollTimer_->cancel();
  QPointer<AppProvider> self(this);
  cloudPollTimer_ = timers_.repeating(kCloudPollIntervalMs, [self] {
    if (self) self->checkForCloudUpdates();
  });
}

void AppProvider::checkForCloudUpdates(std::function<void()> done) {
  auto settle = [done = std::move(done)](bool) {
    if (done) done();
  };
  if (disposed_ || isCloudPushing_) return settle(false);
  if (zelk::verifiedCloudAccount(*this).isEmpty()) return settle(false);
  // Local changes go up, after whatever the cloud got meanwhile is merged.
  runCloudCycle(hasPendingCloudChanges_, false, settle);
}

void AppProvider::syncWithCloud(std::function<void(const RowMap&)> done) {
  if (!zelk::isOwnerVerified(*this)) {
    RowMap result = RowMap::object();
    result["success"] = false;
    result["message"] = (QString::fromLatin1(zelk::kVerifyToSyncText) +
                         (zelk::hasCloudAddress(*this) ? QStringLiteral(": click the cloud status at the top and confirm the "
                                                             "code sent to your WhatsApp.")
                                            : QStringLiteral(". Cloud sync stays off until a cloud address is set on "
                                                             "this PC.")))
                            .toStdString();
    if (done) done(result);
    return;
  }
  // The sync runs beside the window: the root's loading flag would take the user back to the
  // dashboard, so only the cloud status says it is busy.
  manualSyncRunning_ = true;
  cloudStatusMayHaveMoved();
  notifyListeners(StateChange::whole(StateChange::session));
  QPointer<AppProvider> self(this);
  runCloudCycle(true, true, [self, done](bool synced) {
    if (self) self->completeManualSync(synced, done);
  });
}

void AppProvider::completeManualSync(bool synced, std::function<void(const RowMap&)> done) {
  reportManualSync(synced, done);
}

void AppProvider::reportManualSync(bool synced, const std::function<void(const RowMap&)>& done) {
  RowMap result = RowMap::object();
  try {
    // A pull in the cycle brought the state up to what it merged: nothing is read again.
    result["success"] = synced;
    result["message"] = synced ? QStringLiteral("Cloud Sync Success: %1 companies & %2 invoices synced.")
                                     .arg(businesses_.size())
                                     .arg(invoices_.size())
                                     .toStdString()
                               : std::string("Cloud sync failed: the cloud could not be reached. Please try again.");
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Cloud sync error: "), error);
    result["success"] = false;
    result["message"] = std::string("Cloud sync error: ") + error.what();
  }
  manualSyncRunning_ = false;
  cloudOutcome_ = result["success"].get<bool>() ? CloudOutcome::succeeded : CloudOutcome::failed;
  notifyListeners(StateChange::whole(StateChange::session));
  cloudStatusMayHaveMoved();
  if (done) done(result);
}

AppProvider::CloudStatus AppProvider::cloudStatus() const {
  if (zelk::cloudWaitsForVerification(*this)) return CloudStatus::unverified;
  if (!sync_.canPush()) return CloudStatus::offline;
  if (isCloudPushing_ || manualSyncRunning_) return CloudStatus::syncing;
  if (cloudOutcome_ == CloudOutcome::failed) return CloudStatus::failed;
  if (hasPendingCloudChanges_) return CloudStatus::syncing;
  if (cloudOutcome_ == CloudOutcome::succeeded) return CloudStatus::synced;
  // Never in touch with the cloud since the start: nothing says the copy there is current.
  return CloudStatus::offline;
}

void AppProvider::setCloudOutcome(CloudOutcome outcome) {
  cloudOutcome_ = outcome;
  cloudStatusMayHaveMoved();
}

void AppProvider::cloudStatusMayHaveMoved() {
  const CloudStatus now = cloudStatus();
  if (shownCloudStatus_ == now) return;
  shownCloudStatus_ = now;
  emit cloudStatusChanged();
}
