#pragma once

#include "core/database/row_map.h"
#include "core/database/sqlite.h"
#include "core/utils/settings_access.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The one database store of the process: owns the single connection to the books of every
// company on this PC and runs every read, write and transaction on it. Synchronous: callers
// on the UI thread call it directly.
//
// Operations that the opening itself needs take an optional connection; the opening passes
// its own, everything else leaves it out and runs on database().
class DBHelper : public zelk::SettingsAccess {
 public:
  static DBHelper& instance();

  DBHelper(const DBHelper&) = delete;
  DBHelper& operator=(const DBHelper&) = delete;

  // ---- Database file and connection ---------------------------------------------------

  static constexpr int kSchemaVersion = 2;
  static constexpr const char* kFileName = "zelkbooks.db";
  static constexpr const char* kEarlierFileName = "zelk.db";

  // The open connection; opens the file on first use. A failed opening throws and leaves the
  // store closed, so the next call tries again.
  sql::Connection& database();
  bool isOpen() const;
  // Where the database file is (or would be): zelkbooks.db in the Documents folder, or in the
  // current directory when that folder cannot be found in time. Creates nothing.
  QString getDbFile();

  // A consistent copy of the open database (pending write-ahead pages included) written
  // whole to `path`, replacing a file there. Throws when the copy cannot be made.
  void backupDatabaseTo(const QString& path);
  // For replacing the file underneath: close, put the new file in place, reopen. Normal
  // operation never closes the connection.
  void closeDatabase();
  sql::Connection& reopenDatabase();

  // How the Documents folder is found; replaceable so the slow and failing cases can be
  // exercised. An empty answer or an exception counts as "not found".
  using DocumentsLookup = std::function<QString()>;
  void setDocumentsLookup(DocumentsLookup lookup);
  static constexpr int kDocumentsLookupTimeoutMs = 2000;

  // ---- Settings store and active company ----------------------------------------------

  // Absent when the key has no row. Never throws.
  std::optional<QString> getSetting(const QString& key, sql::Connection* db);
  std::optional<QString> getSetting(const QString& key) override { return getSetting(key, nullptr); }
  // Inserts or replaces the row of the key. Never throws.
  void setSetting(const QString& key, const QString& value, sql::Connection* db);
  void setSetting(const QString& key, const QString& value) override { setSetting(key, value, nullptr); }
  // Every row with both key and value present. Never throws.
  QMap<QString, QString> getAllSettings(sql::Connection* db = nullptr);

  // The company whose books every scoped read and write uses.
  long long getActiveBusinessId(sql::Connection* db = nullptr);
  void setActiveBusinessId(long long id, sql::Connection* db = nullptr);

 private:
  DBHelper();
  ~DBHelper() override;

  // Opening, schema and start-up repairs (db_helper.cpp).
  QString documentsFolder();
  void adoptEarlierFile(const QString& folder);
  std::unique_ptr<sql::Connection> openDatabase();
  void createDB(sql::Connection& db);
  void ensureAllTables(sql::Connection& db);
  void cleanupMockData(sql::Connection& db);

  sql::Connection& executor(sql::Connection* db) { return db ? *db : database(); }

  std::unique_ptr<sql::Connection> connection_;
  DocumentsLookup documentsLookup_;
};
