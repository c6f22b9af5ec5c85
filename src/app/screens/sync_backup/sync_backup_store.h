#pragma once

#include "models/row_map.h"
#include "models/backup_log.h"
#include "models/sync_user.h"
#include "models/user_activity.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zelk {

// What the sync and backup page reads and writes beside the state: team users, the activity
// log, the backup history, the auto-backup keys and the full JSON backup. Writes throw when the
// store refuses; the list reads never do.
class SyncBackupStore {
 public:
  virtual ~SyncBackupStore() = default;

  // Each list read gives up after the read limit: a slow or failing read answers an empty list.
  virtual std::vector<SyncUser> teamUsers() = 0;
  virtual std::vector<UserActivity> activities() = 0;  // newest first
  virtual std::vector<BackupLog> backupLogs() = 0;     // newest first

  virtual std::optional<QString> setting(const QString& key) = 0;
  virtual void setSetting(const QString& key, const QString& value) = 0;

  virtual qint64 insertTeamUser(const SyncUser& user) = 0;
  virtual void updateTeamUser(const SyncUser& user) = 0;
  virtual void deleteTeamUser(qint64 id) = 0;
  virtual void addActivity(const UserActivity& activity) = 0;
  virtual void addBackupLog(const BackupLog& log) = 0;

  virtual QString exportFullJson() = 0;
  // The same export, as UTF-8 text, from a job that runs on another thread, so a large backup
  // does not hold up the window. By default the export runs here and the job hands it over.
  virtual std::function<QByteArray()> exportJob();
  // The restore's own answer: `success`, `message`, `recordsRestored`, `summary`.
  virtual RowMap restoreFromJson(const QString& text) = 0;
  // A backup file's own UTF-8 bytes.
  virtual RowMap restoreFromJson(const QByteArray& utf8) = 0;
};

// The store over the books' database. Its reads are cut off by SQLite's progress handler once
// they run past `readLimitMs`, since the store is synchronous on the UI thread.
class DatabaseSyncBackupStore : public SyncBackupStore {
 public:
  static constexpr int kReadLimitMs = 2000;
  explicit DatabaseSyncBackupStore(int readLimitMs = kReadLimitMs) : readLimitMs_(readLimitMs) {}

  std::vector<SyncUser> teamUsers() override;
  std::vector<UserActivity> activities() override;
  std::vector<BackupLog> backupLogs() override;
  std::optional<QString> setting(const QString& key) override;
  void setSetting(const QString& key, const QString& value) override;
  qint64 insertTeamUser(const SyncUser& user) override;
  void updateTeamUser(const SyncUser& user) override;
  void deleteTeamUser(qint64 id) override;
  void addActivity(const UserActivity& activity) override;
  void addBackupLog(const BackupLog& log) override;
  QString exportFullJson() override;
  // Reads the books through a connection of its own inside one read transaction: the copy is
  // of one moment while the window goes on writing.
  std::function<QByteArray()> exportJob() override;
  RowMap restoreFromJson(const QString& text) override;
  RowMap restoreFromJson(const QByteArray& utf8) override;

  // The shared store of the running program.
  static DatabaseSyncBackupStore& shared();

 private:
  template <class T, class Read>
  std::vector<T> limited(const char* what, Read read);
  int readLimitMs_;
};

}  // namespace zelk
