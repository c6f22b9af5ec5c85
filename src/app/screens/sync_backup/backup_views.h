#pragma once

#include "screens/sync_backup/sync_backup_view.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QTableView;

namespace zelk {

class BackupLogsTable;

// "Auto Backup": the preferences, a run now, and the auto-backup history.
class AutoBackupView : public SyncBackupView {
 public:
  explicit AutoBackupView(SyncBackupScreen& screen);
  void refresh() override;

 private:
  QPushButton* backupNow_;
  QLabel* switchText_;
  QCheckBox* switch_;
  QBoxLayout* choices_;
  QComboBox* frequency_;
  QComboBox* destination_;
  QComboBox* keep_;
  BackupLogsTable* logs_;
};

// "Backup To Computer" ("Backup to Phone" when narrow): one full backup file now, and the
// history of those files.
class ComputerBackupView : public SyncBackupView {
 public:
  explicit ComputerBackupView(SyncBackupScreen& screen);
  void refresh() override;

 private:
  QLabel* heading_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* text_;
  QPushButton* create_;
  BackupLogsTable* logs_;
};

// "Backup To Drive": the connected Google account, its storage, an upload now, the Drive rows.
class DriveBackupView : public SyncBackupView {
 public:
  explicit DriveBackupView(SyncBackupScreen& screen);
  void refresh() override;

 private:
  QBoxLayout* accountRow_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* email_;
  QWidget* busy_;
  QPushButton* change_;
  QPushButton* disconnect_;
  QPushButton* connect_;
  QProgressBar* quota_;
  QLabel* quotaText_;
  QLabel* status_;
  QPushButton* backupNow_;
  BackupLogsTable* logs_;
};

// "Restore Backup": detected files, a picked file, pasted JSON, the cloud and the Drive copy.
class RestoreBackupView : public SyncBackupView {
 public:
  explicit RestoreBackupView(SyncBackupScreen& screen);
  void refresh() override;

 private:
  QLabel* detectedTitle_;
  QPushButton* scan_;
  QLabel* scanning_;
  QTableView* detected_;
  QLabel* noDetected_;
  QPushButton* browseAny_;
  QPushButton* browse_;
  QPushButton* cloud_;
  QPushButton* drive_;
  QPlainTextEdit* json_;
  // The page's text that the field holds, by its generation; set while the field hands the
  // page what was typed.
  int shownJson_ = 0;
  bool typed_ = false;
  QFrame* preview_;
  QLabel* previewApp_;
  QLabel* previewTotal_;
  QLabel* previewCounts_;
  QLabel* previewItems_;
  QPushButton* restoreNow_;
};

}  // namespace zelk
