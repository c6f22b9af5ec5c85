#pragma once

#include "screens/shared/audit_trail.h"
#include "models/row_map.h"
#include "models/backup_log.h"
#include "models/sync_user.h"
#include "models/user_activity.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class DBHelper;

namespace zelk {

class TextSink;

// Told, on the worker, how many steps of how many a job has done; answering false stops the
// job (an export then throws, a restore rolls back and answers a cancelled failure).
using JobProgress = std::function<bool(qint64 done, qint64 total)>;
// Writes the full JSON backup, as UTF-8 text, to the sink it is given as the books are read.
// Throws what the export and the sink throw.
using ExportJob = std::function<void(TextSink& out)>;

// Everything the page shows of the store, read in one go.
struct SyncBackupPageData {
  std::vector<SyncUser> teamUsers;
  std::vector<UserActivity> activities;  // newest first
  std::vector<BackupLog> backupLogs;     // newest first
  // The auto-backup keys as stored; none when absent or unreadable.
  std::optional<QString> enabled, frequency, destination, keep;
};

// What the sync and backup page reads and writes beside the state: team users, the activity
// log, the backup history, the auto-backup keys and the full JSON backup. Writes throw when the
// store refuses; the list reads never do.
//
// The jobs are made on the window's thread and run on a worker, so that nothing large is read
// or written while the window waits; a job never throws.
class SyncBackupStore {
 public:
  virtual ~SyncBackupStore() = default;

  // What the page shows. By default the reads run here and the job hands them over.
  virtual std::function<SyncBackupPageData()> pageDataJob();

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
  // The same export as a job that runs on another thread, so a large backup does not hold up the
  // window. By default the export runs here and the job hands its text over.
  virtual ExportJob exportJob();
  // The same, telling `progress` how many rows it has written; throws JsonBackup::Cancelled
  // when the progress stopped it.
  virtual ExportJob exportJobWithProgress(JobProgress progress);
  // The restore's own answer: `success`, `message`, `recordsRestored`, `summary`.
  virtual RowMap restoreFromJson(const QString& text) = 0;
  // A backup file's own UTF-8 bytes.
  virtual RowMap restoreFromJson(const QByteArray& utf8) = 0;
  // The restore of `utf8` as a job, all of it or nothing, telling `progress` how many rows it
  // has written; answers as restoreFromJson does, with `cancelled` when the progress stopped
  // it. By default the restore runs here and the job hands its answer over.
  virtual std::function<RowMap()> restoreJob(const QByteArray& utf8, JobProgress progress);
};

// The store over the books' database. Its reads are cut off by SQLite's progress handler once
// they run past `readLimitMs`, so a slow list never holds the page up. Its jobs open
// connections of their own over the same file, which WAL lets read and write beside the
// window's.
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
  std::function<SyncBackupPageData()> pageDataJob() override;
  // Reads the books through a connection of its own inside one read transaction: the copy is
  // of one moment while the window goes on writing.
  ExportJob exportJob() override;
  ExportJob exportJobWithProgress(JobProgress progress) override;
  RowMap restoreFromJson(const QString& text) override;
  RowMap restoreFromJson(const QByteArray& utf8) override;
  // Writes through a store of its own over the same file in one transaction; the window's
  // writes meanwhile wait for its commit (up to the busy time-out).
  std::function<RowMap()> restoreJob(const QByteArray& utf8, JobProgress progress) override;

  // The shared store of the running program.
  static DatabaseSyncBackupStore& shared();

 private:
  template <class T, class Read>
  static std::vector<T> limited(DBHelper& helper, int limitMs, const char* what, Read read);
  int readLimitMs_;
};

}  // namespace zelk
