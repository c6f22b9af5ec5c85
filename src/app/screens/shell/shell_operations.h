#pragma once

#include <QString>

#include <functional>

namespace zelk {

struct CloudSyncResult {
  bool success = false;
  QString message{};
};

// The application state's operations that the shell starts and whose bodies live with the
// state's cloud and sign-out work. The shell calls them through this interface; where none
// is given, the shell says plainly that the action is not available in this build.
class ShellOperations {
 public:
  virtual ~ShellOperations() = default;
  // Rebuilds the in-app notices (stock, expiry, dues, announcements).
  virtual void refreshZelkNotifications() = 0;
  // One cloud poll step; `done` runs when it has finished.
  virtual void checkForCloudUpdates(std::function<void()> done) = 0;
  virtual void syncWithCloud(std::function<void(CloudSyncResult)> done) = 0;
  // Both throw on failure.
  virtual void logoutCurrentUser() = 0;
  virtual void logoutAccount() = 0;
  // Forgets the registration (settings and owner identity files) without touching the books.
  virtual void forgetRegistration() = 0;
};

}  // namespace zelk
