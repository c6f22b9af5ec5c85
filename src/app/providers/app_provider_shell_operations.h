/*
 * Declares the adapter through which the shell acts on AppProvider while knowing only the
 * ShellOperations interface. QObject comes first among the bases because moc requires it.
 */
#pragma once

#include "providers/shell_operations.h"

#include <QObject>

class AppProvider;

namespace zelk {

// The shell's account, cloud and notice actions carried out by the application state.
class AppProviderShellOperations final : public QObject, public ShellOperations {
 public:
  explicit AppProviderShellOperations(AppProvider& state, QObject* parent = nullptr) : QObject(parent), state_(state) {}

  void refreshZelkNotifications() override;
  void checkForCloudUpdates(std::function<void()> done) override;
  void syncWithCloud(std::function<void(CloudSyncResult)> done) override;
  void logoutCurrentUser() override;
  void logoutAccount(UnsentChanges mode, std::function<void(AccountLogoutResult)> done) override;
  void saveBackupFile(const QString& path) override;
  void forgetRegistration() override;

 private:
  // Held by reference and not owned: the provider must outlive this object.
  AppProvider& state_;
};

}  // namespace zelk
