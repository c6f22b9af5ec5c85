#pragma once

#include "models/row_map.h"
#include "core/database/schema_info.h"
#include "core/database/sqlite.h"

#include <string>
#include <string_view>

// The full JSON backup: every table of every company and the settings as one text (the files
// kept with documents stay out), and the restore of such a text over the database, which drops
// the files of the documents it replaces. The caller completes the schema first.
class JsonBackup {
 public:
  explicit JsonBackup(sql::Connection& db) : db_(db) {}

  // The local time now as a backup stamps it.
  static std::string timestampNow();
  // The backup text, stamped with the local time now.
  std::string exportFullDatabaseJson();
  // The same with a given export time (ISO-8601 text), so the text can be compared.
  std::string exportFullDatabaseJson(const std::string& exportTimestamp);
  // The same text appended to `out` (a std::string or a QByteArray) as the tables are read, so
  // that nothing but the text itself is held.
  template <class Text>
  void appendFullDatabaseJson(const std::string& exportTimestamp, Text& out);

  // Writes the tables of a backup text over the database, all of them or, when any fails,
  // none; answers the result map (`success`, `message`, on success `recordsRestored` and
  // `summary`, and for a table that failed `failedTable` and `failedReason`).
  RowMap restoreDatabaseFromJson(std::string_view text);

  static const char* const kAppName;
  static const char* const kFormatVersion;
  // A single value larger than this cannot come from the books and is not written.
  static constexpr size_t kMaxValueBytes = schema::kMaxValueBytes;

  // Settings that belong to this PC (credentials, service addresses, lock-out counters, the
  // signed-in team user): never written to a backup, kept as they are by a restore.
  static bool isCredentialSetting(const std::string& key);

 private:
  sql::Connection& db_;
};
