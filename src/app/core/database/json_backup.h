#pragma once

#include "models/row_map.h"
#include "core/database/schema_info.h"
#include "core/database/sqlite.h"
#include "core/utils/text_sink.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// The full JSON backup: every table of every company and the settings as one text (the files
// kept with documents stay out), and the restore of such a text over the database, which drops
// the files of the documents it replaces. The caller completes the schema first.
class JsonBackup {
 public:
  // Told, on the thread the export or restore runs on, how many rows of how many it has
  // handled so far; answering false stops it: the export throws Cancelled, the restore rolls
  // back and answers a cancelled failure.
  using Progress = std::function<bool(long long done, long long total)>;
  struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("cancelled") {}
  };

  explicit JsonBackup(sql::Connection& db, Progress progress = {}) : db_(db), progress_(std::move(progress)) {}

  // The local time now as a backup stamps it.
  static std::string timestampNow();
  // The backup text, stamped with the local time now.
  std::string exportFullDatabaseJson();
  // The same with a given export time (ISO-8601 text), so the text can be compared.
  std::string exportFullDatabaseJson(const std::string& exportTimestamp);
  // The same text written to `out` as the tables are read, so that no more of it is held than
  // the sink holds. Throws what the sink throws, and Cancelled; the caller then drops what the
  // sink took, which is no backup.
  void writeFullDatabaseJson(const std::string& exportTimestamp, zelk::TextSink& out);

  // Writes the tables of a backup text over the database, all of them or, when any fails,
  // none; answers the result map (`success`, `message`, on success `recordsRestored` and
  // `summary`, for a table that failed or was refused `failedTable` and `failedReason`, and
  // `cancelled` when the progress stopped it). A table whose rows are not all records is
  // refused, as are rows that point at documents when the backup holds none; the local rows
  // that point at the documents a backup replaces go with them. When the commit fails, the
  // message says what the disk holds, and `restartNeeded` is set when that is not the books
  // as they were.
  RowMap restoreDatabaseFromJson(std::string_view text);

  static const char* const kAppName;
  // "version": the program's own version (the readers need only "tables").
  static const char* const kProgramVersion;
  // A single value larger than this cannot come from the books and is not written.
  static constexpr size_t kMaxValueBytes = schema::kMaxValueBytes;

  // Settings that belong to this PC (credentials, service addresses, lock-out counters, the
  // signed-in team user): never written to a backup, kept as they are by a restore.
  static bool isCredentialSetting(const std::string& key);

 private:
  // Tells the progress how far the job has come (only every so many rows unless `now`);
  // throws Cancelled when it answers false.
  void tell(long long done, long long total, bool now = false);

  sql::Connection& db_;
  Progress progress_;
};
