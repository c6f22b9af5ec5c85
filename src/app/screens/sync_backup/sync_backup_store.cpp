/*
 * Serves the sync and backup page from the books' database, either straight away through the
 * shared DBHelper or as jobs, function objects made on one thread and run on another. The jobs of
 * DatabaseSyncBackupStore copy what they need (folder or path, limit, bytes) when made and open
 * their own connection only when run, so they touch neither the store object nor the shared
 * helper. The SyncBackupStore defaults do the work while the job is being made and only hand over
 * the result. List reads pass through one timed wrapper that turns a failure into an empty list.
 */
#include "screens/sync_backup/sync_backup_store.h"

#include "core/database/db_helper.h"
#include "core/database/json_backup.h"
#include "core/utils/debug_log.h"
#include "core/utils/text_sink.h"
#include "screens/sync_backup/auto_backup_scheduler.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace zelk {

namespace {

// The clock and budget of one read, in milliseconds. SQLite gets its address as the handler's
// context, so it must stay in place while the handler is installed.
struct Deadline {
  QElapsedTimer started;
  int limitMs = 0;
};

// SQLite calls this during a running statement, and a non-zero answer makes it abandon that
// statement. The comparison is strict: with a limit of 2000, a read at 2000 ms goes on and one at
// 2001 ms is stopped.
int interruptWhenLate(void* context) {
  const auto* deadline = static_cast<const Deadline*>(context);
  return deadline->started.elapsed() > deadline->limitMs ? 1 : 0;
}

// Installs the cut-off for one read and takes it away again, whatever the read does.
class ReadLimit {
 public:
  ReadLimit(sqlite3* db, int limitMs) : db_(db) {
    deadline_.limitMs = limitMs;
    deadline_.started.start();
    // The handler runs about every 200 virtual machine steps. A connection holds only one progress
    // handler, so a second ReadLimit on the same connection would replace this one.
    sqlite3_progress_handler(db_, 200, &interruptWhenLate, &deadline_);
  }
  // A period of 0 with a null callback removes the handler. Left installed, it would go on being
  // called with a pointer to a destroyed deadline_.
  ~ReadLimit() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
  // SQLite holds the address of this object's own deadline_, and a copy's destructor would remove
  // the handler while the original still relied on it.
  ReadLimit(const ReadLimit&) = delete;
  ReadLimit& operator=(const ReadLimit&) = delete;

 private:
  sqlite3* db_;
  Deadline deadline_;
};

// The folder of the books the program has open, for the stores of the jobs.
QString booksFolder() {
  // The path without its file name: for a database at /data/books.db this gives /data.
  return QFileInfo(QString::fromStdString(DBHelper::instance().database().path())).absolutePath();
}

// The folder is captured by value, so the callback stays valid however long the helper keeps it.
std::unique_ptr<DBHelper> storeOver(const QString& folder) {
  return DBHelper::separate([folder] { return folder; });
}

// Gives a thrown error the same shape as a restore's answer, so callers need only look at
// `success` and `message`. `what` goes to the log alone.
RowMap failedJob(const char* what, const std::exception& error) {
  debugLog(QString::fromLatin1(what), error);
  RowMap result = RowMap::object();
  result["success"] = false;
  result["message"] = std::string("Restore failed: ") + error.what();
  return result;
}

}  // namespace

// T appears only in the return type, so callers must name it, while Read is deduced. The limit
// lives inside the try block, so the handler is already gone when the catch runs. A caller cannot
// tell a read that gave up from an empty table; only the log shows the difference.
template <class T, class Read>
std::vector<T> DatabaseSyncBackupStore::limited(DBHelper& helper, int limitMs, const char* what, Read read) {
  try {
    ReadLimit limit(helper.database().handle(), limitMs);
    return read(helper);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Sync page read of ") + QString::fromLatin1(what) + QStringLiteral(" gave up: "), error);
    return {};
  }
}

std::vector<SyncUser> DatabaseSyncBackupStore::teamUsers() {
  return limited<SyncUser>(DBHelper::instance(), readLimitMs_, "team users",
                           [](DBHelper& h) { return h.getAllSyncUsers(); });
}

std::vector<UserActivity> DatabaseSyncBackupStore::activities() {
  return limited<UserActivity>(DBHelper::instance(), readLimitMs_, "activities",
                               [](DBHelper& h) { return h.getAllUserActivities(); });
}

std::vector<BackupLog> DatabaseSyncBackupStore::backupLogs() {
  return limited<BackupLog>(DBHelper::instance(), readLimitMs_, "backup logs",
                            [](DBHelper& h) { return h.getAllBackupLogs(); });
}

// Unlike the lists, this has no time limit, and an exception reaches the caller.
std::optional<QString> DatabaseSyncBackupStore::setting(const QString& key) {
  return DBHelper::instance().getSetting(key);
}

void DatabaseSyncBackupStore::setSetting(const QString& key, const QString& value) {
  DBHelper::instance().setSetting(key, value);
}

qint64 DatabaseSyncBackupStore::insertTeamUser(const SyncUser& user) {
  return DBHelper::instance().insertSyncUser(user);
}

void DatabaseSyncBackupStore::updateTeamUser(const SyncUser& user) {
  // Any count other than 1 is an error, so editing a user who was deleted meanwhile (0 rows) fails
  // instead of passing unnoticed.
  if (DBHelper::instance().updateSyncUser(user) != 1) throw std::runtime_error("the team user is no longer stored");
}

void DatabaseSyncBackupStore::deleteTeamUser(qint64 id) { DBHelper::instance().deleteSyncUser(id); }

void DatabaseSyncBackupStore::addActivity(const UserActivity& activity) {
  // Only the exact stored text "false" turns the trail off. An absent key becomes an empty string,
  // so the activity is still recorded.
  if (setting(QString::fromLatin1(kAuditTrailKey)).value_or(QString()) == QLatin1String("false")) return;
  DBHelper::instance().insertUserActivity(activity);
}

void DatabaseSyncBackupStore::addBackupLog(const BackupLog& log) { DBHelper::instance().insertBackupLog(log); }

QString DatabaseSyncBackupStore::exportFullJson() { return DBHelper::instance().exportFullDatabaseJson(); }

std::function<SyncBackupPageData()> SyncBackupStore::pageDataJob() {
  SyncBackupPageData data;
  data.teamUsers = teamUsers();
  data.activities = activities();
  data.backupLogs = backupLogs();
  // The four keys share one try: if the second read throws, `enabled` is kept and the other three
  // stay empty.
  try {
    data.enabled = setting(QStringLiteral("auto_backup_enabled"));
    data.frequency = setting(QStringLiteral("auto_backup_frequency"));
    data.destination = setting(QStringLiteral("auto_backup_destination"));
    data.keep = setting(QString::fromLatin1(AutoBackupScheduler::kKeepKey));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Auto backup settings read error: "), error);
  }
  return [data] { return data; };
}

ExportJob SyncBackupStore::exportJob() {
  // The whole text is built here, on the calling thread. The job owns the bytes, so the view
  // passed to the sink stays valid during the write.
  const QByteArray text = exportFullJson().toUtf8();
  return [text](TextSink& out) { out.write(std::string_view(text.constData(), static_cast<size_t>(text.size()))); };
}

ExportJob SyncBackupStore::exportJobWithProgress(JobProgress progress) {
  ExportJob job = exportJob();
  return [job, progress](TextSink& out) {
    job(out);
    // Progress is told once, as 1 of 1, after the sink has received the whole text; a false answer
    // then ends the job with Cancelled.
    if (progress && !progress(1, 1)) throw JsonBackup::Cancelled();
  };
}

std::function<RowMap()> SyncBackupStore::restoreJob(const QByteArray& utf8, JobProgress progress) {
  const RowMap result = restoreFromJson(utf8);
  // The restore has already finished here, so the answer from `progress` is not looked at.
  if (progress) progress(1, 1);
  return [result] { return result; };
}

std::function<SyncBackupPageData()> DatabaseSyncBackupStore::pageDataJob() {
  const QString folder = booksFolder();
  const int limitMs = readLimitMs_;
  // Captures values rather than `this`, which works because limited() is static. Each list gets
  // the full limit to itself, so at 2000 ms three slow lists can take about 6 seconds together. If
  // opening the store throws, the data stays empty; if a setting throws, the lists already read
  // are kept.
  return [folder, limitMs] {
    SyncBackupPageData data;
    try {
      const std::unique_ptr<DBHelper> books = storeOver(folder);
      data.teamUsers =
          limited<SyncUser>(*books, limitMs, "team users", [](DBHelper& h) { return h.getAllSyncUsers(); });
      data.activities =
          limited<UserActivity>(*books, limitMs, "activities", [](DBHelper& h) { return h.getAllUserActivities(); });
      data.backupLogs =
          limited<BackupLog>(*books, limitMs, "backup logs", [](DBHelper& h) { return h.getAllBackupLogs(); });
      data.enabled = books->getSetting(QStringLiteral("auto_backup_enabled"));
      data.frequency = books->getSetting(QStringLiteral("auto_backup_frequency"));
      data.destination = books->getSetting(QStringLiteral("auto_backup_destination"));
      data.keep = books->getSetting(QString::fromLatin1(AutoBackupScheduler::kKeepKey));
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Sync page read gave up: "), error);
    }
    return data;
  };
}

ExportJob DatabaseSyncBackupStore::exportJob() { return exportJobWithProgress({}); }

ExportJob DatabaseSyncBackupStore::exportJobWithProgress(JobProgress progress) {
  const std::string path = DBHelper::instance().database().path();
  return [path, progress](TextSink& out) {
    sql::Connection db(path);
    // WAL lets this read go on beside the window's writes; the transaction keeps it to one
    // moment of the books.
    db.exec("BEGIN");
    JsonBackup::Progress told;
    // Left empty when there is no progress: a lambda around an empty function would look callable
    // and throw std::bad_function_call when used.
    if (progress) told = [progress](long long done, long long total) { return progress(done, total); };
    JsonBackup(db, told).writeFullDatabaseJson(JsonBackup::timestampNow(), out);
    db.exec("COMMIT");
  };
}

// Errors derived from std::exception, from opening the store or from the restore, come back as a
// failed answer, whereas the export job lets them through. The job keeps its own copy of the
// bytes, which the string view below points into.
std::function<RowMap()> DatabaseSyncBackupStore::restoreJob(const QByteArray& utf8, JobProgress progress) {
  const QString folder = booksFolder();
  return [folder, utf8, progress] {
    try {
      // The store's opening completes the schema, as the restore needs.
      const std::unique_ptr<DBHelper> books = storeOver(folder);
      JsonBackup::Progress told;
      if (progress) told = [progress](long long done, long long total) { return progress(done, total); };
      return JsonBackup(books->database(), told)
          .restoreDatabaseFromJson(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    } catch (const std::exception& error) {
      return failedJob("Restore job error: ", error);
    }
  };
}

RowMap DatabaseSyncBackupStore::restoreFromJson(const QString& text) {
  return DBHelper::instance().restoreDatabaseFromJson(text);
}

RowMap DatabaseSyncBackupStore::restoreFromJson(const QByteArray& utf8) {
  return DBHelper::instance().restoreDatabaseFromJson(utf8);
}

DatabaseSyncBackupStore& DatabaseSyncBackupStore::shared() {
  // Built on the first call with the default limit; C++ makes this initialisation thread-safe.
  static DatabaseSyncBackupStore store;
  return store;
}

}  // namespace zelk
