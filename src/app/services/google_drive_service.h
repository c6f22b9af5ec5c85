#pragma once

#include <functional>

// Backs the database file up to the user's Google Drive.
class GoogleDriveService {
 public:
  using BoolCallback = std::function<void(bool)>;

  virtual ~GoogleDriveService() = default;

  // The shared service: the one installed with setInstance, else one without a Drive.
  static GoogleDriveService& instance();
  // Not owned; nullptr puts the Drive-less service back.
  static void setInstance(GoogleDriveService* service);

  // True when the file was uploaded. In the background only a silent sign-in is tried.
  virtual void backupDatabase(bool background, BoolCallback done) = 0;
  // True when the Drive copy replaced the database file; the caller reloads the books. Without
  // a Drive there is nothing to restore.
  virtual void restoreDatabase(BoolCallback done);
};

// Stands in until the real service exists: there is no Drive, every backup fails at once.
class UnavailableGoogleDriveService : public GoogleDriveService {
 public:
  void backupDatabase(bool background, BoolCallback done) override;
};
