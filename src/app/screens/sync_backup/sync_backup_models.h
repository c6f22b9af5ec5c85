#pragma once

#include "models/backup_log.h"
#include "models/sync_user.h"
#include "models/user_activity.h"
#include "widgets/record_table_model.h"

#include <QFileInfo>
#include <QSortFilterProxyModel>

namespace zelk {

// The "User Roles" table: name, contact, status (green when "Joined"), role, actions.
class TeamUsersModel : public RecordTableModel<SyncUser> {
 public:
  enum Column { kName, kContact, kStatus, kRole, kActions };
  explicit TeamUsersModel(QObject* parent = nullptr);
};

// The activity log, newest first: initial, "user - action" over the details, time.
class UserActivityModel : public RecordTableModel<UserActivity> {
 public:
  enum Column { kInitial, kEntry, kTime };
  explicit UserActivityModel(QObject* parent = nullptr);
  // "A"; "U" for a blank name.
  static QString initialOf(const QString& userName);

 protected:
  // By the stored texts: the shown ones (a time read and written out per row) would cost the
  // window a quarter of a second for a log of 20,000 entries read again.
  bool sameRow(const UserActivity& a, const UserActivity& b) const override;
};

// The backup history, every kind; BackupLogsOfKind picks the rows of one view. The status
// shows in its own colour, and "Restore" is greyed while a restore runs.
class BackupLogsModel : public RecordTableModel<BackupLog> {
 public:
  enum Column { kTime, kFile, kSize, kDestination, kStatus, kAction };
  explicit BackupLogsModel(QObject* parent = nullptr);
  void setActionsEnabled(bool enabled);
  bool actionsEnabled() const { return actionsEnabled_; }
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 protected:
  // By the stored texts, the kind among them: a row that changes its kind alone moves to
  // another kind's view.
  bool sameRow(const BackupLog& a, const BackupLog& b) const override;

 private:
  bool actionsEnabled_ = true;
};

// The rows of one kind: "Computer Backup", "Auto Backup", or "Google Drive" (which also takes
// every row whose destination names the cloud).
class BackupLogsOfKind : public QSortFilterProxyModel {
 public:
  BackupLogsOfKind(BackupLogsModel& source, QString kind, QObject* parent = nullptr);
  static bool accepts(const BackupLog& log, const QString& kind);

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  BackupLogsModel& logs_;
  QString kind_;
};

// Backup files found on this PC, newest first: name, kind, size and time, restore.
class DetectedBackupsModel : public RecordTableModel<QFileInfo> {
 public:
  enum Column { kName, kKind, kDetails, kAction };
  explicit DetectedBackupsModel(QObject* parent = nullptr);
  void setActionsEnabled(bool enabled);
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // "12.0 KB • 05 Mar 2024, 02:07 PM"; a part that cannot be read is left out.
  static QString detailsOf(const QFileInfo& file);

 private:
  bool actionsEnabled_ = true;
};

}  // namespace zelk
