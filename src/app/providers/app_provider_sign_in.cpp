/*
 * Sign-in steps of the application state: entering as a team user, clearing the books for a new
 * owner, and fetching and importing a cloud snapshot. Store, session and in-memory fields are
 * changed together here, and the paths that replace the books end in loadAllData.
 */
#include "providers/app_provider.h"

#include "core/utils/debug_log.h"
#include "services/device_identity_service.h"
#include "services/sync_service.h"

#include <stdexcept>

// A phone that normalizes to nothing never reaches the store, so blank input matches nobody.
std::optional<SyncUser> AppProvider::teamUserByPhone(const QString& phone) {
  if (normalizePhone(phone).isEmpty()) return std::nullopt;
  return store_.getSyncUserByPhone(phone);
}

// The store is written before the state: if either write throws, currentUser_ and the sign-in
// requirement stay as they were.
SyncUser AppProvider::enterAsTeamUser(const SyncUser& user) {
  SyncUser::Changes changes;
  changes.status = QStringLiteral("Joined");
  const SyncUser joined = user.copyWith(changes);
  store_.updateSyncUser(joined);
  store_.setCurrentUserSession(joined);
  noteSessionChange();
  currentUser_ = joined;
  requiresSignIn_ = false;
  notifyListeners(StateChange::whole(StateChange::session));
  return joined;
}

void AppProvider::clearBooksForNewUser() {
  if (isTeamSession()) throw std::runtime_error("the books on this PC are its owner's; only the owner's logout clears them");
  // Changes of the books that go are not pushed under the next owner's number.
  if (cloudPushTimer_) cloudPushTimer_->cancel();
  // Not caught: when the reset fails, the pending mark, session and owner identity are still
  // untouched.
  store_.resetEntireDatabaseForNewUser();
  clearCloudChangesPending();
  try {
    store_.clearCurrentUserSession();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error clearing current user session: "), error);
  }
  // Left in place, the identity would sign the previous owner in again at the next load.
  try {
    deviceIdentity_.clearPersistentOwnerIdentity();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Owner identity clear error: "), error);
  }
  currentUser_.reset();
  // The etag belongs to the books just cleared, so it must not be compared with the next owner's.
  lastSyncedCloudEtag_.reset();
  loadAllData(true);
}

void AppProvider::saveOwnerIdentity(const QString& phone) {
  try {
    deviceIdentity_.savePersistentOwnerIdentity(normalizePhone(phone));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Owner identity save error: "), error);
  }
}

void AppProvider::fetchCloudSnapshot(const QString& phone, const std::optional<QString>& email,
                                     SyncService::SnapshotCallback done) {
  try {
    // Passed as a copy, because the catch below still needs it to report a failure.
    sync_.fetchSnapshot(phone, email, done);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Cloud snapshot fetch error: "), error);
    if (done) done(SyncService::PullOutcome::failed, RowMap());
  }
}

// False means the import was refused or threw, and then neither the etag nor the loaded lists are
// touched.
bool AppProvider::restoreCloudSnapshot(const RowMap& snapshot) {
  try {
    if (!sync_.importSnapshotData(snapshot)) return false;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Cloud snapshot import error: "), error);
    return false;
  }
  // The member takes the new etag even when it is empty, but only a non-empty one is stored.
  lastSyncedCloudEtag_ = sync_.lastEtag();
  if (lastSyncedCloudEtag_ && !lastSyncedCloudEtag_->isEmpty()) {
    storeSetting(QStringLiteral("last_synced_cloud_etag"), *lastSyncedCloudEtag_);
  }
  loadAllData(true);
  return true;
}
