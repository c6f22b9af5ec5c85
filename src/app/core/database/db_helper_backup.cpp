#include "core/database/db_helper.h"

#include "core/database/json_backup.h"
#include "core/database/migrated_backup_import.h"
#include "core/database/posting_rules.h"
#include "core/database/snapshot_import.h"

// Each restoring operation may meet a file from an earlier version, so the schema is completed
// before the backup classes write it. The export only reads: the opening completed the schema,
// and a write there would wait for any other program holding the books.

QString DBHelper::exportFullDatabaseJson() {
  sql::Connection& db = database();
  return QString::fromStdString(JsonBackup(db).exportFullDatabaseJson());
}

void DBHelper::writeFullDatabaseJson(zelk::TextSink& out) {
  JsonBackup(database()).writeFullDatabaseJson(JsonBackup::timestampNow(), out);
}

RowMap DBHelper::restoreDatabaseFromJson(const QString& text) {
  sql::Connection& db = database();
  ensureAllTables(db);
  return JsonBackup(db).restoreDatabaseFromJson(text.toStdString());
}

RowMap DBHelper::restoreDatabaseFromJson(const QByteArray& utf8) {
  sql::Connection& db = database();
  ensureAllTables(db);
  return JsonBackup(db).restoreDatabaseFromJson(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

RowMap DBHelper::importMultiCompanySnapshot(const RowMap& companies, const std::optional<QString>& ownerPhone,
                                            SnapshotImport::Writes* writes) {
  sql::Connection& db = database();
  ensureAllTables(db);
  SnapshotImport import(db);
  RowMap result = import.importMultiCompanySnapshot(
      companies, ownerPhone ? std::optional<std::string>(ownerPhone->toStdString()) : std::nullopt);
  if (writes) *writes = import.writes();
  return result;
}

RowMap DBHelper::importBackupMigratedData(const BackupMigratedData& data) {
  sql::Connection& db = database();
  ensureAllTables(db);
  return MigratedBackupImport(db, getActiveBusinessId(&db), posting::removeLinkedBankRows)
      .importBackupMigratedData(data);
}
