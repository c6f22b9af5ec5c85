/*
 * Forwards the shell's actions to AppProvider and turns the loose RowMap answers of its callbacks
 * into typed results. Calls without a result pass straight through, so whatever the provider
 * throws reaches the shell.
 */
#include "providers/app_provider_shell_operations.h"

#include "models/map_reader.h"
#include "providers/app_provider.h"

namespace zelk {
namespace {

// Strict on type: a missing key, the number 1 or the string "true" all read as false.
bool flag(const RowMap& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

QString text(const RowMap& map, const char* key) { return map_read::textForm(map, key).value_or(QString()); }

}  // namespace

void AppProviderShellOperations::refreshZelkNotifications() { state_.refreshZelkNotifications(); }

void AppProviderShellOperations::checkForCloudUpdates(std::function<void()> done) {
  state_.checkForCloudUpdates(std::move(done));
}

void AppProviderShellOperations::syncWithCloud(std::function<void(CloudSyncResult)> done) {
  state_.syncWithCloud([done = std::move(done)](const RowMap& result) {
    // An empty callback is allowed. A map holding only success = true arrives as {true, ""}.
    if (done) done({flag(result, "success"), text(result, "message")});
  });
}

void AppProviderShellOperations::logoutCurrentUser() { state_.logoutCurrentUser(); }

void AppProviderShellOperations::logoutAccount(UnsentChanges mode, std::function<void(AccountLogoutResult)> done) {
  // Any mode but discard pushes first, so unsent changes are dropped only on an explicit request.
  const auto logoutMode =
      mode == UnsentChanges::discard ? AppProvider::LogoutMode::discardUnsent : AppProvider::LogoutMode::pushFirst;
  state_.logoutAccount(
      [done = std::move(done)](const RowMap& result) {
        if (done) done({flag(result, "success"), flag(result, "unsentChanges"), text(result, "message")});
      },
      logoutMode);
}

void AppProviderShellOperations::saveBackupFile(const QString& path) { state_.saveBackupFile(path); }

void AppProviderShellOperations::forgetRegistration() { state_.forgetRegistration(); }

}  // namespace zelk
