#pragma once

#include "services/google_sign_in.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DBHelper;

namespace zelk {
class HttpClient;
struct HttpResponse;
class SettingsAccess;
}  // namespace zelk

namespace settings_keys {
inline constexpr const char* kGdriveConnectedEmail = "gdrive_connected_email";
inline constexpr const char* kGdriveConnectedName = "gdrive_connected_name";
inline constexpr const char* kLastDriveBackup = "last_drive_backup";
}  // namespace settings_keys

// The Drive storage figures; limitBytes is 0 for an account without a limit.
struct DriveQuota {
  qint64 usageBytes = 0;
  qint64 limitBytes = 0;
  std::optional<QString> email;
};

// Keeps one copy of the database file, "zelkbooks_backup.db", in the user's own Google Drive
// (scope drive.file: only what this program created) and brings it back. Every operation
// answers through its callback, on the UI thread, and never throws. One backup or restore runs at
// a time; another one asked for meanwhile answers false at once.
class GoogleDriveService {
 public:
  static constexpr const char* kFileName = "zelkbooks_backup.db";
  static constexpr const char* kDefaultUploadBaseUrl = "https://www.googleapis.com/upload/drive/v3";

  // Left empty, a source is the process's shared one.
  struct Sources {
    zelk::SettingsAccess* settings = nullptr;
    DBHelper* db = nullptr;
    zelk::HttpClient* http = nullptr;
    zelk::GoogleSignIn::Hooks signIn;
    int requestTimeoutMs = 30000;
    // Whole uploads and downloads of the database file.
    int transferTimeoutMs = 30 * 60 * 1000;
  };
  GoogleDriveService();
  explicit GoogleDriveService(Sources sources);
  virtual ~GoogleDriveService();

  // The shared service: the one installed with setInstance, else the process's own.
  static GoogleDriveService& instance();
  // Not owned; nullptr puts the process's own back.
  static void setInstance(GoogleDriveService* service);

  using BoolCallback = std::function<void(bool)>;
  using AccountCallback = std::function<void(std::optional<zelk::GoogleAccount>)>;
  using TextCallback = std::function<void(std::optional<QString>)>;
  using QuotaCallback = std::function<void(std::optional<DriveQuota>)>;

  // True when the file was uploaded. In the background only a silent sign-in is tried, and
  // nothing at all once the Drive interface refused this program.
  virtual void backupDatabase(bool background, BoolCallback done);
  // Why the last backup answered false, in words for the user ("the Google sign-in did not
  // complete", "Google Drive could not be reached (…)"); empty after one that went up.
  virtual QString lastBackupFailure() const { return lastBackupFailure_; }
  // True when the books were replaced by the Drive copy and opened again; the caller reloads
  // the state. A copy that is not whole, or not books of this program, changes nothing.
  virtual void restoreDatabase(BoolCallback done);
  virtual void signIn(AccountCallback done);
  virtual void signOut();
  virtual void getConnectedEmail(TextCallback done);
  virtual void getStorageQuota(QuotaCallback done);

  bool isApiDisabled() const { return isApiDisabled_; }
  bool isSigningIn() const { return isSigningIn_; }

 private:
  struct DriveClient;
  using ClientCallback = std::function<void(std::optional<DriveClient>)>;
  void driveClient(bool background, ClientCallback done);
  void findBackupFile(const DriveClient& client, std::function<void(bool ok, std::optional<QString> id)> done);
  void upload(const DriveClient& client, const QString& copyPath, const std::optional<QString>& fileId, BoolCallback done);
  void download(const DriveClient& client, const QString& fileId, BoolCallback done);
  // Checks the downloaded file and puts it in place of the books; false leaves them as they were.
  bool swapInDownload(const QString& downloaded);
  // How long the swap waits for another connection to let go of the books.
  static constexpr int kCheckpointWaitMs = 1000;
  void noteFailure(const QString& prefix, const QString& error);
  // What a failed Drive answer means for the user; the details go to the log.
  static QString driveProblem(const zelk::HttpResponse& response);
  void storeAccount(const zelk::GoogleAccount& account);
  QString setting(const char* key, const char* fallback = "") const;

  zelk::SettingsAccess& settings() const;
  DBHelper& db() const;
  zelk::HttpClient& http() const;
  zelk::GoogleSignIn& facility();

  Sources sources_;
  std::unique_ptr<QObject> context_;
  std::unique_ptr<zelk::GoogleSignIn> signIn_;
  bool isSigningIn_ = false;
  bool isApiDisabled_ = false;
  bool flowRunning_ = false;
  QString lastBackupFailure_;
  // Why driveClient answered none.
  QString clientFailure_;
};
