#include "screens/sync_backup/sync_backup_store.h"

#include "core/database/db_helper.h"
#include "core/database/json_backup.h"
#include "core/utils/debug_log.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <stdexcept>

namespace zelk {

namespace {

struct Deadline {
  QElapsedTimer started;
  int limitMs = 0;
};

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
    sqlite3_progress_handler(db_, 200, &interruptWhenLate, &deadline_);
  }
  ~ReadLimit() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
  ReadLimit(const ReadLimit&) = delete;
  ReadLimit& operator=(const ReadLimit&) = delete;

 private:
  sqlite3* db_;
  Deadline deadline_;
};

}  // namespace

template <class T, class Read>
std::vector<T> DatabaseSyncBackupStore::limited(const char* what, Read read) {
  try {
    DBHelper& helper = DBHelper::instance();
    ReadLimit limit(helper.database().handle(), readLimitMs_);
    return read(helper);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Sync page read of ") + QString::fromLatin1(what) + QStringLiteral(" gave up: "), error);
    return {};
  }
}

std::vector<SyncUser> DatabaseSyncBackupStore::teamUsers() {
  return limited<SyncUser>("team users", [](DBHelper& h) { return h.getAllSyncUsers(); });
}

std::vector<UserActivity> DatabaseSyncBackupStore::activities() {
  return limited<UserActivity>("activities", [](DBHelper& h) { return h.getAllUserActivities(); });
}

std::vector<BackupLog> DatabaseSyncBackupStore::backupLogs() {
  return limited<BackupLog>("backup logs", [](DBHelper& h) { return h.getAllBackupLogs(); });
}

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
  if (DBHelper::instance().updateSyncUser(user) != 1) throw std::runtime_error("the team user is no longer stored");
}

void DatabaseSyncBackupStore::deleteTeamUser(qint64 id) { DBHelper::instance().deleteSyncUser(id); }

void DatabaseSyncBackupStore::addActivity(const UserActivity& activity) {
  DBHelper::instance().insertUserActivity(activity);
}

void DatabaseSyncBackupStore::addBackupLog(const BackupLog& log) { DBHelper::instance().insertBackupLog(log); }

QString DatabaseSyncBackupStore::exportFullJson() { return DBHelper::instance().exportFullDatabaseJson(); }

std::function<QByteArray()> SyncBackupStore::exportJob() {
  const QByteArray text = exportFullJson().toUtf8();
  return [text] { return text; };
}

std::function<QByteArray()> DatabaseSyncBackupStore::exportJob() {
  const std::string path = DBHelper::instance().database().path();
  return [path] {
    sql::Connection db(path);
    // WAL lets this read go on beside the window's writes; the transaction keeps it to one
    // moment of the books.
    db.exec("BEGIN");
    QByteArray text;
    JsonBackup(db).appendFullDatabaseJson(JsonBackup::timestampNow(), text);
    db.exec("COMMIT");
    return text;
  };
}

RowMap DatabaseSyncBackupStore::restoreFromJson(const QString& text) {
  return DBHelper::instance().restoreDatabaseFromJson(text);
}

RowMap DatabaseSyncBackupStore::restoreFromJson(const QByteArray& utf8) {
  return DBHelper::instance().restoreDatabaseFromJson(utf8);
}

DatabaseSyncBackupStore& DatabaseSyncBackupStore::shared() {
  static DatabaseSyncBackupStore store;
  return store;
}

}  // namespace zelk
