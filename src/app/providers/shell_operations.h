#pragma once

#include <QString>

#include <functional>

namespace zelk {

struct CloudSyncResult {
  bool success = false;
  QString message{};
};

// How an account sign-out ended. With unsent changes the books are still there and the
// person chooses what happens to them.
struct AccountLogoutResult {
  bool success = false;
  bool unsentChanges = false;
  QString message{};
};

// What an account sign-out does with changes the cloud has not accepted yet.
enum class UnsentChanges { pushFirst, discard };

// The application state's operations that the shell starts. Where none is given, the shell
// says plainly that the action is not available.
class ShellOperations {
 public:
  virtual ~ShellOperations() = default;
  // Rebuilds the in-app notices (stock, expiry, dues, announcements).
  virtual void refreshZelkNotifications() = 0;
  // One cloud poll step; `done` runs when it has finished.
  virtual void checkForCloudUpdates(std::function<void()> done) = 0;
  virtual void syncWithCloud(std::function<void(CloudSyncResult)> done) = 0;
  // Throws on failure.
  virtual void logoutCurrentUser() = 0;
  virtual void logoutAccount(UnsentChanges mode, std::function<void(AccountLogoutResult)> done) = 0;
  // Writes a full backup of the books to `path`; throws on failure.
  virtual void saveBackupFile(const QString& path) = 0;
  // Forgets the registration (settings and owner identity files) without touching the books.
  // Throws on failure.
  virtual void forgetRegistration() = 0;
};

}  // namespace zelk
