// libFuzzer target for a pull from the cloud: the answer's body decoded, and the snapshot it
// holds merged into filled books as a pull does. Every input meets the same books: the merge
// runs inside a transaction that is rolled back.
// Build and run: scripts/fuzz.sh cloud_snapshot [seconds]
#include "core/database/db_helper.h"
#include "services/cloud_sync_service.h"

#include "app/core/database/books_fixture.h"
#include "fuzz/fuzz_quiet.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

DBHelper& books() {
  static DBHelper* helper = [] {
    zelk::fuzz::silenceLog();
    static QTemporaryDir folder;
    DBHelper* made = DBHelper::separate([path = folder.path()] { return path; }).release();
    // The opened books hold a company and settings of their own; the filled ones take their place.
    sql::Connection& db = made->database();
    for (const RowMap& table : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
      db.execute("DELETE FROM " + sql::quoteIdentifier(table["name"].get<std::string>()));
    zelk::test::fillEveryTable(db);
    return made;
  }();
  return *helper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DBHelper& db = books();
  const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
  std::optional<RowMap> snapshot;
  // The pull refuses an answer that does not decode (it logs the error).
  try {
    snapshot = CloudSyncService::decodeSnapshot(body);
  } catch (const std::exception&) {
    return 0;
  }
  if (!snapshot) return 0;
  {
    sql::Transaction scratch(db.database());
    (void)CloudSyncService::importInto(db, *snapshot);
  }
  if (db.database().inTransaction()) __builtin_trap();
  return 0;
}
