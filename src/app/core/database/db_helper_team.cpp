/*
 * Stores and reads team users, the signed-in session, backup and activity logs, and financial
 * years. Records travel through toMap and fromMap to their tables, but the session is a separate
 * copy under five current_user_ keys in the settings. A change to a sync_users row therefore
 * reaches the session only when setCurrentUserSession is called again.
 */
#include "core/database/db_helper.h"

#include "core/database/db_rows.h"
#include "models/date_format.h"

namespace {

// Record needs a static fromMap that takes a row. The order of the query is kept, and no rows give
// an empty vector.
template <typename Record>
std::vector<Record> readAll(sql::Connection& db, const std::string& query) {
  std::vector<Record> records;
  for (const auto& row : db.query(query)) records.push_back(Record::fromMap(row));
  return records;
}

}  // namespace

std::vector<SyncUser> DBHelper::getAllSyncUsers() {
  return readAll<SyncUser>(database(), "SELECT * FROM sync_users ORDER BY id ASC");
}

qint64 DBHelper::insertSyncUser(const SyncUser& user) { return db_rows::insert(database(), "sync_users", user.toMap()); }

int DBHelper::updateSyncUser(const SyncUser& user) {
  // A user without an id has no row to address, so nothing is written and 0 is returned.
  if (!user.id) return 0;
  return db_rows::updateById(database(), "sync_users", user.toMap(), *user.id);
}

int DBHelper::deleteSyncUser(qint64 id) { return database().execute("DELETE FROM sync_users WHERE id = ?", {id}); }

std::optional<SyncUser> DBHelper::getSyncUserByPhone(const QString& phone) {
  const QString key = db_rows::lastTenDigits(phone.trimmed());
  // Without this check an empty key would match any stored phone that also reduces to nothing. If
  // several users share a number, the loop returns the one with the lowest id.
  if (key.isEmpty()) return std::nullopt;
  // Whole numbers are compared, not runs of digits inside them: "98765" must not find the
  // user whose number merely contains it.
  for (const auto& row : database().query("SELECT * FROM sync_users ORDER BY id ASC")) {
    if (!row["phone"].is_string()) continue;
    if (db_rows::lastTenDigits(QString::fromStdString(row["phone"].get<std::string>())) == key) {
      return SyncUser::fromMap(row);
    }
  }
  return std::nullopt;
}

// Name and phone must both be filled for a session to exist. Status and createdAt are not stored;
// createdAt is the time of this read.
std::optional<SyncUser> DBHelper::getCurrentUserSession() {
  sql::Connection& db = database();
  const std::optional<QString> name = getSetting("current_user_name", &db);
  const std::optional<QString> phone = getSetting("current_user_phone", &db);
  const std::optional<QString> role = getSetting("current_user_role", &db);
  if (!name || name->isEmpty() || !phone || phone->isEmpty()) return std::nullopt;
  const std::optional<QString> id = getSetting("current_user_id", &db);
  const std::optional<QString> permissions = getSetting("current_user_permissions", &db);

  SyncUser user;
  bool ok = false;
  const qint64 parsedId = id ? id->toLongLong(&ok) : 0;
  // An id stored as 12 is parsed and set, while empty text fails to parse and leaves the user
  // without an id.
  if (ok) user.id = parsedId;
  user.name = *name;
  user.phone = *phone;
  user.status = QStringLiteral("Joined");
  user.createdAt = nowIsoText();
  if (!role) {
    // A session without a role grants nothing rather than everything.
    user.role = QString();
    user.permissions = PermissionMap{};
    return user;
  }
  user.role = *role;
  // Empty text is what setCurrentUserSession writes for a user without permissions set, so the
  // field is then left untouched, not made an empty map.
  if (permissions && !permissions->isEmpty()) {
    user.permissions = SyncUser::permissionsFromJson(RowMap(permissions->toStdString()), true);
  }
  return user;
}

void DBHelper::setCurrentUserSession(const SyncUser& user) {
  sql::Connection& db = database();
  setSetting("current_user_id", user.id ? QString::number(*user.id) : QString(), &db);
  setSetting("current_user_name", user.name, &db);
  setSetting("current_user_phone", user.phone, &db);
  setSetting("current_user_role", user.role, &db);
  setSetting("current_user_permissions",
             user.permissions ? QString::fromStdString(SyncUser::permissionsToJson(*user.permissions).dump()) : QString(),
             &db);
}

// The keys are overwritten with empty text, not deleted; getCurrentUserSession takes an empty name
// or phone as no session.
void DBHelper::clearCurrentUserSession() {
  sql::Connection& db = database();
  for (const char* key : {"current_user_id", "current_user_name", "current_user_phone", "current_user_role",
                          "current_user_permissions"}) {
    setSetting(key, QString(), &db);
  }
}

qint64 DBHelper::insertBackupLog(const BackupLog& log) { return db_rows::insert(database(), "backup_logs", log.toMap()); }

std::vector<BackupLog> DBHelper::getAllBackupLogs() {
  return readAll<BackupLog>(database(), "SELECT * FROM backup_logs ORDER BY id DESC");
}

qint64 DBHelper::insertUserActivity(const UserActivity& activity) {
  return db_rows::insert(database(), "user_activities", activity.toMap());
}

std::vector<UserActivity> DBHelper::getAllUserActivities() {
  return readAll<UserActivity>(database(), "SELECT * FROM user_activities ORDER BY id DESC");
}

qint64 DBHelper::insertFinancialYear(const FinancialYear& year) {
  return db_rows::insert(database(), "financial_years", year.toMap());
}

void DBHelper::markFinancialYearClosed(qint64 id) {
  database().execute("UPDATE financial_years SET is_closed = 1 WHERE id = ?", {id});
}

// Picks the open year with the highest id, not the latest date. With years 2 and 3 open it returns
// 3, and after markFinancialYearClosed(3) it returns 2.
std::optional<FinancialYear> DBHelper::getCurrentFinancialYear() {
  const RowMap row = database().queryOne("SELECT * FROM financial_years WHERE is_closed = 0 ORDER BY id DESC LIMIT 1");
  if (row.is_null()) return std::nullopt;
  return FinancialYear::fromMap(row);
}
