#include "providers/app_provider.h"

#include "core/utils/debug_log.h"
#include "core/utils/device_only_settings.h"
#include "services/backup_restore_service.h"
#include "services/device_identity_service.h"
#include "services/file_download_service.h"
#include "services/sync_service.h"

#include <QPointer>

#include <stdexcept>

void AppProvider::logoutCurrentUser() {
  noteSessionChange();
  currentUser_.reset();
  // Whoever sits at the PC next is not the owner by default: the sign-in screen (or the
  // passcode lock) stands until someone signs in.
  requiresSignIn_ = true;
  isPasscodeUnlocked_ = false;
  try {
    store_.clearCurrentUserSession();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error clearing current user session: "), error);
  }
  // A restart is no way past the sign-in: the hold stays on this PC until someone signs in.
  if (!writeSettingWithAliases(QString::fromLatin1(device_only_settings::kSignedOutHold), QStringLiteral("true")))
    debugLog(QStringLiteral("The sign-in hold could not be kept"));
  notifyListeners(StateChange::whole(StateChange::session | StateChange::settings));
}

void AppProvider::ownerSignedIn() {
  requiresSignIn_ = false;
  if (!writeSettingWithAliases(QString::fromLatin1(device_only_settings::kSignedOutHold), QString()))
    debugLog(QStringLiteral("The sign-in hold could not be lifted"));
  notifyListeners(StateChange::whole(StateChange::session | StateChange::settings));
}

void AppProvider::logoutAccount(std::function<void(const RowMap&)> done, LogoutMode mode) {
  if (isTeamSession()) {
    logoutCurrentUser();
    RowMap result = RowMap::object();
    result["success"] = true;
    if (done) done(result);
    return;
  }
  if (mode == LogoutMode::discardUnsent || !hasPendingCloudChanges_) {
    finishAccountLogout(std::move(done));
    return;
  }
  // The wipe would lose writes the server never saw: send them first, and keep the books
  // when that fails so the person can decide.
  if (cloudPushTimer_) cloudPushTimer_->cancel();
  auto settled = std::make_shared<bool>(false);
  QPointer<AppProvider> self(this);
  auto refuse = [self, done, settled] {
    if (!self || *settled) return;
    *settled = true;
    self->logoutPushDeadline_.reset();
    RowMap result = RowMap::object();
    result["success"] = false;
    result["unsentChanges"] = true;
    result["message"] =
        "Some changes have not reached the cloud yet. Keep the books, save a backup file first, or log out anyway.";
    if (done) done(result);
  };
  logoutPushDeadline_ = timers_.singleShot(kLogoutPushTimeoutMs, refuse);
  runCloudCycle(true, true, [self, done, settled, refuse](bool accepted) {
    if (!self || *settled) return;
    // Changes made while the push ran are still unsent.
    if (!accepted || self->hasPendingCloudChanges_) {
      refuse();
      return;
    }
    *settled = true;
    self->logoutPushDeadline_.reset();
    self->finishAccountLogout(done);
  });
}

void AppProvider::finishAccountLogout(std::function<void(const RowMap&)> done) {
  for (auto* timer : {&cloudPushTimer_, &cloudPollTimer_}) {
    if (*timer) (*timer)->cancel();
    timer->reset();
  }
  currentUser_.reset();
  try {
    store_.setSetting(QStringLiteral("user_logged_out"), QStringLiteral("true"));
  } catch (const std::exception&) {
    // The reset below removes the sign-in anyway.
  }
  try {
    store_.resetEntireDatabaseForNewUser();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Logout database reset error: "), error);
    // The books are still on this PC: the person stays signed in rather than leaving books
    // behind for the next number.
    try {
      store_.setSetting(QStringLiteral("user_logged_out"), QStringLiteral("false"));
    } catch (const std::exception&) {
      // The reload below still shows the books.
    }
    loadAllData(true);
    RowMap result = RowMap::object();
    result["success"] = false;
    result["message"] = std::string("The books on this PC could not be cleared, so you stay signed in: ") + error.what();
    if (done) done(result);
    return;
  }
  try {
    deviceIdentity_.clearPersistentOwnerIdentity();
  } catch (const std::exception&) {
    // Only a reinstall would read the identity files.
  }
  settings_.clear();
  settings_.insert(QStringLiteral("is_registered"), QStringLiteral("false"));
  settings_.insert(QStringLiteral("user_logged_out"), QStringLiteral("true"));
  for (const char* key : {"user_phone", "app_login_phone", "verified_phone", "owner_verified"}) {
    settings_.insert(QString::fromLatin1(key), QString());
  }
  currentBusiness_.reset();
  businesses_.clear();
  parties_.clear();
  items_.clear();
  categories_.clear();
  setDocuments({});
  godowns_.clear();
  stockTransfers_.clear();
  bankAccounts_.clear();
  ++bankGeneration_;
  paymentAllocations_.clear();
  documentAllocations_.clear();
  linksOfPayment_.clear();
  // The derived lists go with the records they came from.
  rebuildInvoiceCaches();
  clearCloudChangesPending();
  // A load still reading would bring back the books just cleared.
  ++loadGeneration_;
  setReadingBooks(false);
  isLoading_ = false;
  notifyEverythingChanged();
  runLoadWaiters();
  RowMap result = RowMap::object();
  result["success"] = true;
  if (done) done(result);
}

// ---- Restore from another product's backup ----------------------------------------------

void AppProvider::restoreFromBackupBytes(const QByteArray& bytes, std::function<void(const RowMap&)> done) {
  restoreFromBackup([this, &bytes] { return backupRestore_.parseBackupBytes(bytes); }, "bytes", std::move(done));
}

void AppProvider::restoreFromBackupFile(const QString& path, std::function<void(const RowMap&)> done) {
  restoreFromBackup([this, &path] { return backupRestore_.parseBackupFile(path); }, "file", std::move(done));
}

void AppProvider::restoreFromBackup(const std::function<std::optional<BackupMigratedData>()>& read,
                                    const char* kindName, std::function<void(const RowMap&)> done) {
  const QString kind = QString::fromLatin1(kindName);
  // The page that started it shows its own progress: the root's loading flag would take the
  // user back to the dashboard.
  RowMap result = RowMap::object();
  try {
    const std::optional<BackupMigratedData> data = read();
    if (!data) {
      result["success"] = false;
      result["message"] = "Failed to read accounting backup file. Please check file format.";
    } else {
      result = store_.importBackupMigratedData(*data);
      scheduleAutoCloudSync();
      // Answered once the restored books are in the state, so the caller sees them.
      QPointer<AppProvider> self(this);
      loadAllData(true, [self, result, done] {
        if (self && done) done(result);
      });
      return;
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error restoring ZelkBooks ") + kind + QStringLiteral(": "), error);
    result = RowMap::object();
    result["success"] = false;
    result["message"] = std::string("Error restoring file: ") + error.what();
  }
  notifyEverythingChanged();
  if (done) done(result);
}

void AppProvider::forgetRegistration() {
  if (isTeamSession()) {
    logoutCurrentUser();
    return;
  }
  store_.setSetting(QStringLiteral("is_registered"), QStringLiteral("false"));
  settings_.insert(QStringLiteral("is_registered"), QStringLiteral("false"));
  store_.setSetting(QStringLiteral("user_phone"), QString());
  settings_.insert(QStringLiteral("user_phone"), QString());
  if (readingBooks_) {
    for (const char* key : {"is_registered", "user_phone"}) settingsWrittenWhileReading_.insert(QString::fromLatin1(key), loadGeneration_);
  }
  try {
    deviceIdentity_.clearPersistentOwnerIdentity();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Owner identity clear error: "), error);
  }
  notifyListeners(StateChange::whole(StateChange::session | StateChange::settings));
}

void AppProvider::saveBackupFile(const QString& path) {
  // A half-written file at the chosen name would pass for a backup later; the books may be
  // cleared next, so the backup's name is on the disk before this returns. The backup holds the
  // whole books: the owner's alone, like the books file.
  zelk::FileDownloadService::writeWhole(
      path, [this](zelk::TextSink& out) { store_.writeFullDatabaseJson(out); }, true);
}
