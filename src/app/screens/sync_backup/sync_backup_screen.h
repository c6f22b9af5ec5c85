#pragma once

#include "models/row_map.h"
#include "models/backup_log.h"
#include "models/sync_user.h"
#include "models/user_activity.h"
#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/file_download_service.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppProvider;
class GoogleDriveService;
class QDialog;
class QLabel;
class QProgressBar;
class QStackedWidget;
class SyncService;

namespace zelk {

class AutoBackupScheduler;
struct AutoBackupOutcome;
struct BackgroundJob;
class Clock;
class JobProgressLine;
class TeamUsersModel;
class UserActivityModel;
class BackupLogsModel;
class DetectedBackupsModel;

// What the restore view shows of pasted backup JSON that holds "tables".
struct PastedBackupPreview {
  QString app;
  QString exported;
  qint64 totalRecords = 0;
  qint64 companies = 0;
  qint64 invoices = 0;
  qint64 parties = 0;
  qint64 items = 0;
  qint64 bankTransactions = 0;
  // None for text that is no JSON object with "tables".
  static std::optional<PastedBackupPreview> of(const QString& text);
};

// Page 9 of the shell: team users and cloud sync ("Sync & Share"), and the backup and restore
// views. The page holds one state that its five views read and change; each view redraws on
// refreshed(). The lists live in item models owned here.
//
// Nothing large is read or written on the window's thread: the data load, the computer
// backup's export and the JSON restore run on a worker (each through a job of the store) while
// the page shows a loading line or the job's progress, and their answers come back here. An
// answer for a page that has gone, or for a load that a newer one replaced, is dropped.
//
// The class is spread over files named for what they hold: sync_backup_screen.cpp (frame,
// Sync & Share), sync_backup_page_load.cpp, sync_backup_team_users.cpp,
// sync_backup_computer_backup.cpp, sync_backup_auto_backup.cpp, sync_backup_drive.cpp and
// sync_backup_restores.cpp.
class SyncBackupScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    SyncBackupStore* store = nullptr;     // the books' database when null
    GoogleDriveService* drive = nullptr;  // the shared service when null
    SyncService* sync = nullptr;          // the shared client when null
    // The program's automatic backup when null (or, without one, the page's own for "Backup
    // Now").
    AutoBackupScheduler* autoBackup = nullptr;
    Clock* clock = nullptr;               // the system clock when null
    // Set when the page was pushed as a page of its own: it then shows an app bar whose back
    // arrow runs this.
    std::function<void()> close;
    // The shell's back step; inside the shell its own navigation applies.
    std::function<void()> onBack;
    // The shell's refusal message; a message bar when empty.
    std::function<void(const QString& action)> deny;
    // A question with "Cancel" and `yesLabel`; true only for yes. A dialog when empty.
    std::function<bool(QWidget* parent, const QString& title, const QString& text, const QString& yesLabel)> confirm;
    // Picks one file; none when cancelled. The desktop's file dialog (path only) when empty.
    std::function<std::optional<PickedFile>()> pickFile;
    // The shell's switch-account step (forget this PC's registration, back to the sign-in);
    // the account menu leaves "Switch Mobile Number" out when empty.
    std::function<void()> switchAccount;
  };

  SyncBackupScreen(AppProvider& state, const QString& initialFeature, bool isSyncTab, Services services,
                   QWidget* parent = nullptr);
  ~SyncBackupScreen() override;

  // ---- What the views read --------------------------------------------------------------
  AppProvider& state() const { return state_; }
  const QString& currentFeature() const { return currentFeature_; }
  bool isSyncTab() const { return isSyncTab_; }
  bool isNarrow() const;
  bool isLoading() const { return isLoading_; }
  bool isSyncing() const { return isSyncing_; }
  const std::vector<SyncUser>& teamUsers() const { return teamUsers_; }
  const std::vector<UserActivity>& userActivities() const { return userActivities_; }
  const std::vector<BackupLog>& backupLogs() const { return backupLogs_; }
  bool autoBackupEnabled() const { return autoBackupEnabled_; }
  const QString& autoBackupFrequency() const { return autoBackupFrequency_; }
  const QString& autoBackupDestination() const { return autoBackupDestination_; }
  const QString& autoBackupKeep() const { return autoBackupKeep_; }
  const std::optional<QString>& driveEmail() const { return driveEmail_; }
  bool isDriveConnected() const { return driveEmail_ && !driveEmail_->isEmpty(); }
  std::optional<qint64> driveUsageBytes() const { return driveUsageBytes_; }
  std::optional<qint64> driveLimitBytes() const { return driveLimitBytes_; }
  bool isDriveBusy() const { return isDriveBusy_; }
  const QString& backupJson() const { return backupJson_; }
  // Moves with every text given to setBackupJson.
  int backupJsonGeneration() const { return backupJsonGeneration_; }
  // The preview of the pasted text, once it has been read (beside the window); none before,
  // and for text that is no backup.
  const std::optional<PastedBackupPreview>& backupPreview() const { return backupPreview_; }
  bool isRestoring() const { return isRestoring_; }
  // A backup of the page's or an automatic one is running.
  bool isBackingUp() const;
  // The computer backup's export or the JSON restore running on the worker, when one is.
  const std::shared_ptr<BackgroundJob>& exportJob() const { return exportJob_; }
  const std::shared_ptr<BackgroundJob>& restoreJob() const { return restoreJob_; }
  const std::vector<QFileInfo>& detectedBackups() const { return detectedBackups_; }
  bool isScanningBackups() const { return isScanningBackups_; }
  bool isEditingUser() const { return isEditingUser_; }
  const std::optional<SyncUser>& editingUser() const { return editingUser_; }
  QString editName, editPhone, editEmail;  // the editor's texts, as typed
  const QString& editRole() const { return editRole_; }
  const PermissionMap& editPermissions() const { return editPermissions_; }
  const QSet<QString>& acknowledgedWarningCells() const { return acknowledgedWarningCells_; }

  TeamUsersModel& teamUsersModel() const { return *teamUsersModel_; }
  UserActivityModel& activityModel() const { return *activityModel_; }
  BackupLogsModel& backupLogsModel() const { return *backupLogsModel_; }
  DetectedBackupsModel& detectedBackupsModel() const { return *detectedModel_; }

  // ---- Page and Sync & Share ----------------------------------------------------------
  void setCurrentFeature(const QString& feature);
  void loadData();
  void performSyncRefresh();
  void showKnowMoreDialog();
  // "Manage Profile" or "Switch Mobile Number".
  void chooseAccountMenuEntry(const QString& entry);
  bool canSwitchAccount() const { return static_cast<bool>(services_.switchAccount); }
  void showUserActivityDialog();

  // ---- Team users -----------------------------------------------------------------------
  void openUserEditor(const std::optional<SyncUser>& user = std::nullopt);
  void closeUserEditor();
  void chooseEditorRole(const QString& role);
  void resetEditorDefaults();
  // A click on a grid cell: the first click on a warning cell shows the opposite of its value.
  void toggleCell(const QString& module, const QString& action);
  // What a cell shows: "na", "warning", "allowed" or "refused".
  QString cellState(const QString& module, const QString& action) const;
  void saveUserFromEditor();
  void changeRole(const SyncUser& user, const QString& role);
  void confirmDeleteUser(const SyncUser& user);

  // ---- Backups --------------------------------------------------------------------------
  void createComputerBackup();
  void setAutoBackupEnabled(bool on);
  void setAutoBackupFrequency(const QString& frequency);
  void setAutoBackupDestination(const QString& destination);
  // How many auto-backup files stay in the folder ("10 Backups").
  void setAutoBackupKeep(const QString& choice);
  void saveAutoBackupSettings(bool silent);
  void triggerManualAutoBackup();
  AutoBackupScheduler& autoBackup() const;
  void connectGoogleDrive(std::function<void()> then = {});
  void disconnectGoogleDrive();
  void switchGoogleDriveAccount();
  void backupToDriveNow();

  // ---- Restores -------------------------------------------------------------------------
  void refreshDetectedBackups();
  std::vector<QFileInfo> scanLocalBackupFiles() const;
  std::optional<QString> findLocalBackupFile(const QString& fileName) const;
  void pickAnyBackupAndRestore();
  void smartRestoreBackupFile(const QString& filePath, const QByteArray& bytes = {}, const QString& fileName = {});
  void setBackupJson(const QString& text);
  void confirmAndRestoreBackup();
  void restoreFromCloud();
  void restoreFromDrive();
  void restoreFromLog(const BackupLog& log);

 signals:
  // Any field above changed; the views redraw what depends on it.
  void refreshed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildFrame();
  void refreshFrame();
  void emitRefreshed();
  bool allowed(const QString& module, const QString& action, const QString& label);
  bool ask(const QString& title, const QString& text, const QString& yesLabel);
  void message(const QString& text, int kind, int durationMs = 4000);
  void showDialog(QDialog* dialog);
  void startRestore();
  void finishRestore();
  void afterBooksRestored(QPointer<SyncBackupScreen> self, const RowMap& result, bool json);
  // Restores the books from a backup's JSON text on the worker, with its progress on the page,
  // and tells how it went. `display` names the backup on the progress line.
  void restoreJson(const QByteArray& utf8, const QString& display);
  // The JSON restore's answer, on the window's thread, while the page lives.
  void jsonRestoreAnswered(const RowMap& result);
  // Another product's backup (or an earlier one of this), which the state imports.
  void restoreForeignBackup(const QString& filePath, const QByteArray& bytes);
  // The export's answer: the file written (or why not) and what it holds.
  struct ComputerBackup;
  void computerBackupAnswered(const ComputerBackup& backup);
  // The end of a restore that a service runs: the books are read again on success and the
  // page, while it lives, reloads and says `restored` or `failed`.
  std::function<void(bool)> restoreDone(const QString& restored, const QString& failed);
  // The question before a restore, then the PIN; false when either was declined or the page
  // has gone meanwhile.
  bool confirmRestore(const QString& title, const QString& text, const QString& yesLabel);
  void backupToGoogleDrive();
  void uploadToGoogleDrive(const QString& fileName, const QString& size, const QString& timestamp);
  // Says so and answers false when this PC has no Google client for Drive.
  bool driveIsSetUp();
  void autoBackupFinished(const AutoBackupOutcome& outcome);
  void applyPageData(SyncBackupPageData data, std::optional<QString> email);
  void addActivitySafely(const UserActivity& activity);
  QDateTime now() const;
  SyncBackupStore& store() const;
  GoogleDriveService& drive() const;
  SyncService& sync() const;

  AppProvider& state_;
  Services services_;
  QString currentFeature_;
  bool isSyncTab_ = false;
  bool isLoading_ = true;
  bool isSyncing_ = false;
  std::vector<SyncUser> teamUsers_;
  std::vector<UserActivity> userActivities_;
  std::vector<BackupLog> backupLogs_;
  bool autoBackupEnabled_ = true;
  QString autoBackupFrequency_ = QStringLiteral("Daily at 08:00 PM");
  QString autoBackupDestination_ = QStringLiteral("Downloads Folder / Local Storage");
  QString autoBackupKeep_ = QStringLiteral("10 Backups");
  std::optional<QString> driveEmail_;
  std::optional<qint64> driveUsageBytes_;
  std::optional<qint64> driveLimitBytes_;
  bool isDriveBusy_ = false;
  QString backupJson_;
  int backupJsonGeneration_ = 0;
  std::optional<PastedBackupPreview> backupPreview_;
  bool isRestoring_ = false;
  bool isBackingUp_ = false;
  std::vector<QFileInfo> detectedBackups_;
  bool isScanningBackups_ = false;
  bool isEditingUser_ = false;
  std::optional<SyncUser> editingUser_;
  QString editRole_ = QStringLiteral("CA / Accountant");
  PermissionMap editPermissions_;
  QSet<QString> acknowledgedWarningCells_;
  int loadGeneration_ = 0;
  std::shared_ptr<BackgroundJob> exportJob_;
  std::shared_ptr<BackgroundJob> restoreJob_;

  std::unique_ptr<TeamUsersModel> teamUsersModel_;
  std::unique_ptr<UserActivityModel> activityModel_;
  std::unique_ptr<BackupLogsModel> backupLogsModel_;
  std::unique_ptr<DetectedBackupsModel> detectedModel_;
  mutable std::unique_ptr<AutoBackupScheduler> ownAutoBackup_;

  QWidget* appBar_ = nullptr;
  QLabel* appBarTitle_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* loadingLine_ = nullptr;
  JobProgressLine* exportLine_ = nullptr;
  JobProgressLine* restoreLine_ = nullptr;
  QWidget* subNav_ = nullptr;
  QStackedWidget* views_ = nullptr;
  std::vector<QWidget*> viewWidgets_;
  bool lastNarrow_ = false;
};

}  // namespace zelk
