// libFuzzer target for the reader of full JSON backups. Every input runs against a filled
// database inside a transaction that is rolled back, so each one meets the same file.
// Build and run: scripts/fuzz_restore.sh [seconds]
#include "core/database/json_backup.h"

#include "app/core/database/books_fixture.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

sql::Connection& database() {
  static sql::Connection* db = [] {
    qInstallMessageHandler(quiet);
    auto* connection = new sql::Connection(":memory:");
    zelk::test::createBooksSchema(*connection);
    zelk::test::fillEveryTable(*connection);
    return connection;
  }();
  return *db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sql::Connection& db = database();
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    sql::Transaction scratch(db);
    const RowMap result = JsonBackup(db).restoreDatabaseFromJson(text);
    // Any answer must carry the two members every caller reads.
    if (!result.contains("success") || !result["success"].is_boolean() || !result.contains("message")) __builtin_trap();
  }
  if (db.inTransaction()) __builtin_trap();
  return 0;
}
