#include "core/database/json_backup.h"

#include "core/database/commit_outcome.h"
#include "core/database/document_attachments.h"
#include "core/database/imported_gstin.h"
#include "core/database/restore_rows.h"
#include "core/database/schema_info.h"
#include "core/utils/debug_log.h"
#include "core/utils/device_only_settings.h"

#include "app_version.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <stdexcept>

const char* const JsonBackup::kAppName = "ZelkBooks ERP";
// The version of the program that wrote the backup, from the build's one version.
const char* const JsonBackup::kProgramVersion = zelk::build::kVersion;

namespace {

const char* const kExportOrder[] = {
    "businesses",       "app_settings",      "categories",     "godowns",         "parties",
    "items",            "bank_accounts",     "invoices",       "invoice_items",   "payment_links",
    "stock_transfers",  "bank_transactions", "cash_transactions", "cheques",      "loan_accounts",
    "loyalty_transactions", "financial_years", "sync_users",   "user_activities", "backup_logs",
};

std::string localTimestampNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(micros));
  return std::string(buffer) + fraction;
}

std::vector<std::string> exportOrder(const std::vector<std::string>& present) {
  std::vector<std::string> order;
  auto has = [&](const std::string& name) {
    for (const auto& p : present)
      if (p == name) return true;
    return false;
  };
  for (const char* name : kExportOrder) {
    if (has(name)) order.emplace_back(name);
  }
  for (const auto& name : present) {
    // Files kept with documents stay in the books file: a backup of text would carry them
    // several times their size.
    if (name == document_attachments::kTable) continue;
    bool listed = false;
    for (const char* fixed : kExportOrder) listed = listed || name == fixed;
    if (!listed) order.push_back(name);
  }
  return order;
}

RowMap failure(const std::string& message) {
  RowMap result = RowMap::object();
  result["success"] = false;
  result["message"] = message;
  return result;
}

RowMap tableFailure(const std::string& table, const std::string& reason) {
  RowMap result = failure("Restore failed: the table " + table + " could not be restored (" + reason +
                          "). Nothing was changed.");
  result["failedTable"] = table;
  result["failedReason"] = reason;
  return result;
}

// Written with the restore's last write and removed once it is committed: after a commit that
// failed, whether the books on the disk hold it tells whether they are the restored ones.
// A setting of this PC alone, so no backup carries it.
constexpr const char* kCommitMarkKey = "restore_commit_mark";

bool holdsMark(sql::Connection& db, const std::string& mark) {
  const RowMap row = db.queryOne("SELECT value FROM app_settings WHERE key = ?", {kCommitMarkKey});
  return !row.is_null() && row["value"] == mark;
}

// What the restore answers when its commit failed: the outcome the disk holds.
RowMap afterFailedCommit(sql::Connection& db, const std::string& mark, const std::exception& error) {
  using commit_outcome::OnDisk;
  const OnDisk outcome =
      commit_outcome::afterFailedCommit(db, [&mark](sql::Connection& books) { return holdsMark(books, mark); });
  const std::string failed = std::string("Restore failed: ") + error.what() + ". ";
  if (outcome == OnDisk::notThere) return failure(failed + "Nothing was changed: the books on the disk are as they were.");
  // This run reads the books as they were, the disk may give the restored ones to the next.
  RowMap result = failure(failed +
                          (outcome == OnDisk::there ? std::string("The disk holds the restored books all the same, but "
                                                                  "this run cannot read them")
                                                    : std::string("Whether the books on the disk were restored could "
                                                                  "not be checked")) +
                          ": close ZelkBooks, start it again and check the books it shows before you enter anything.");
  result["restartNeeded"] = true;
  return result;
}

}  // namespace

bool JsonBackup::isCredentialSetting(const std::string& key) { return device_only_settings::contains(key); }

void JsonBackup::tell(long long done, long long total, bool now) {
  // Often enough for a bar that moves, rarely enough to cost nothing beside the rows.
  constexpr long long kEveryRows = 2048;
  if (progress_ && (now || done % kEveryRows == 0) && !progress_(done, total)) throw Cancelled();
}

std::string JsonBackup::timestampNow() { return localTimestampNow(); }

std::string JsonBackup::exportFullDatabaseJson() { return exportFullDatabaseJson(localTimestampNow()); }

std::string JsonBackup::exportFullDatabaseJson(const std::string& exportTimestamp) {
  std::string text;
  zelk::AppendingSink<std::string> sink(text);
  writeFullDatabaseJson(exportTimestamp, sink);
  return text;
}

namespace {

// Bytes that are not UTF-8 (a blob read as text) must not make the whole backup fail.
std::string jsonText(const RowMap& value) { return value.dump(2, ' ', false, RowMap::error_handler_t::replace); }

void appendText(zelk::TextSink& out, std::string_view text) { out.write(text); }

// A row's own text laid out at the depth rows stand at in the backup. Its values are single
// values, whose line breaks are escaped, so every line break in it is one of the layout's.
void appendRow(zelk::TextSink& out, const std::string& row) {
  constexpr std::string_view kRowBreak = "\n      ";
  size_t from = 0;
  for (size_t at = row.find('\n'); at != std::string::npos; at = row.find('\n', from)) {
    appendText(out, std::string_view(row).substr(from, at - from));
    appendText(out, kRowBreak);
    from = at + 1;
  }
  appendText(out, std::string_view(row).substr(from));
}

}  // namespace

// The text is the one dump(2) of the whole backup object would make, written a row at a time:
// the books of a large shop make hundreds of megabytes of text, and a tree of every row before
// it would hold several times that.
void JsonBackup::writeFullDatabaseJson(const std::string& exportTimestamp, zelk::TextSink& out) {
  const std::vector<std::string> order = exportOrder(schema::listTables(db_));

  std::vector<std::string> companies;
  try {
    auto statement = db_.prepare("SELECT name FROM businesses");
    while (statement.step()) {
      const RowMap name = statement.columnValue(0);
      companies.push_back(name.is_null() ? std::string("Business")
                                         : name.is_string() ? name.get<std::string>() : name.dump());
    }
  } catch (const std::exception& error) {
    debugLog("Error backing up table businesses: ", error);
  }

  appendText(out, "{\n  \"app\": ");
  appendText(out, jsonText(kAppName));
  appendText(out, ",\n  \"version\": ");
  appendText(out, jsonText(kProgramVersion));
  appendText(out, ",\n  \"exportTimestamp\": ");
  appendText(out, jsonText(exportTimestamp));
  appendText(out, ",\n  \"companies\": ");
  if (companies.empty()) {
    appendText(out, "[]");
  } else {
    appendText(out, "[");
    for (size_t i = 0; i < companies.size(); ++i) {
      appendText(out, i == 0 ? "\n    " : ",\n    ");
      appendText(out, jsonText(companies[i]));
    }
    appendText(out, "\n  ]");
  }

  // The rows to come, for the progress only: inside the caller's read transaction they are
  // the rows the export then reads.
  long long toWrite = 0, written = 0;
  if (progress_) {
    for (const auto& table : order) {
      try {
        toWrite += db_.queryOne("SELECT COUNT(*) AS n FROM " + sql::quoteIdentifier(table))["n"].get<long long>();
      } catch (const std::exception&) {
      }
    }
    tell(0, toWrite, true);
  }

  appendText(out, ",\n  \"tables\": ");
  appendText(out, order.empty() ? "{" : "{\n");
  std::vector<long long> counts;
  long long total = 0;
  for (size_t t = 0; t < order.size(); ++t) {
    const std::string& table = order[t];
    if (t > 0) appendText(out, ",\n");
    appendText(out, "    ");
    appendText(out, jsonText(table));
    appendText(out, ": ");
    const auto rowsFrom = out.size();
    long long count = 0;
    try {
      auto statement = db_.prepare("SELECT * FROM " + sql::quoteIdentifier(table));
      const bool settings = table == "app_settings";
      while (statement.step()) {
        RowMap row = statement.row();
        if (settings && row.contains("key") && row["key"].is_string() &&
            isCredentialSetting(row["key"].get<std::string>()))
          continue;
        appendText(out, count == 0 ? "[\n      " : ",\n      ");
        appendRow(out, jsonText(row));
        ++count;
        tell(++written, toWrite);
      }
      appendText(out, count == 0 ? "[]" : "\n    ]");
    } catch (const Cancelled&) {
      throw;
    } catch (const std::exception& error) {
      debugLog(QString::fromStdString("Error backing up table " + table + ": "), error);
      // A table that could not be read whole is written empty, never in part; a sink that has
      // sent its rows on beyond recall makes no backup at all.
      if (!out.cutBackTo(rowsFrom))
        throw std::runtime_error("the table " + table + " could not be read whole (" + error.what() + ")");
      appendText(out, "[]");
      count = 0;
    }
    counts.push_back(count);
    total += count;
  }
  tell(written, toWrite, true);
  appendText(out, order.empty() ? "}" : "\n  }");

  appendText(out, ",\n  \"tableCounts\": ");
  appendText(out, order.empty() ? "{" : "{\n");
  for (size_t t = 0; t < order.size(); ++t) {
    if (t > 0) appendText(out, ",\n");
    appendText(out, "    ");
    appendText(out, jsonText(order[t]));
    appendText(out, ": ");
    appendText(out, std::to_string(counts[t]));
  }
  appendText(out, order.empty() ? "}" : "\n  }");
  appendText(out, ",\n  \"totalRecords\": ");
  appendText(out, std::to_string(total));
  appendText(out, "\n}");
  out.flush();
}

RowMap JsonBackup::restoreDatabaseFromJson(std::string_view text) {
  const RowMap invalid = failure("Invalid backup file format. Missing \"tables\" data.");
  RowMap root;
  try {
    root = RowMap::parse(text.begin(), text.end());
  } catch (const std::exception& error) {
    return failure(std::string("Restore failed: ") + error.what());
  }
  if (!root.is_object() || !root.contains("tables")) return invalid;
  const RowMap& tables = root["tables"];
  if (!tables.is_object()) return failure("Restore failed: \"tables\" is " + schema::describe(tables) + ", not an object");
  // Every member is checked before anything is written, so a malformed file changes nothing.
  for (const auto& [name, rows] : tables.items()) {
    if (!rows.is_array()) return failure("Restore failed: table " + name + " holds " + schema::describe(rows) + ", not a list");
  }
  if (const auto refused = restore_rows::refusal(tables)) return tableFailure(refused->table, refused->reason);

  long long toRestore = 0, handled = 0;
  for (const auto& [name, rows] : tables.items()) {
    (void)name;
    toRestore += static_cast<long long>(rows.size());
  }

  try {
    tell(0, toRestore, true);
    const std::vector<std::string> known = schema::listTables(db_);
    RowMap summary = RowMap::object();
    long long restored = 0;

    // Books of 100,000 documents rewrite most of the file's pages, the indexes in no order: a
    // page cache that holds them keeps each page from being spilled to the log again and again.
    // The setting before is put back however the restore ends.
    const long long cacheBefore = db_.queryOne("PRAGMA cache_size")["cache_size"].get<long long>();
    struct CacheSize {
      sql::Connection& db;
      long long before;
      ~CacheSize() {
        try {
          db.exec("PRAGMA cache_size = " + std::to_string(before));
        } catch (...) {
        }
      }
    } restoreCache{db_, cacheBefore};
    db_.exec("PRAGMA cache_size = -262144");

    // One transaction for the whole file: a table that fails rolls every table back, so no
    // restored line, link or cash row can end up attached by id to a document the books kept.
    const bool outermost = !db_.inTransaction();
    std::optional<sql::Transaction> transaction(std::in_place, db_);
    for (const auto& [table, rows] : tables.items()) {
      try {
        bool exists = false;
        for (const auto& name : known) exists = exists || name == table;
        if (!exists) throw std::runtime_error("no such table: " + table);
        const std::vector<schema::Column> columns = schema::tableColumns(db_, table);
        const std::string quotedTable = sql::quoteIdentifier(table);

        // The table's own indexes are built again in one sorted pass after its rows are in,
        // far quicker than upkeep row by row; the rollback brings them back if the restore fails.
        // Only plain indexes: a unique one must still turn a repeated key into a replacement.
        std::vector<std::string> rebuild;
        for (const auto& index : db_.query(
                 "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL",
                 {table})) {
          const std::string text = index["sql"].get<std::string>();
          if (text.find("UNIQUE") != std::string::npos || text.find("unique") != std::string::npos) continue;
          db_.exec("DROP INDEX " + sql::quoteIdentifier(index["name"].get<std::string>()));
          rebuild.push_back(text);
        }
        if (table == "app_settings") {
          std::vector<RowMap> drop;
          for (auto keys = db_.prepare("SELECT key FROM app_settings"); keys.step();) {
            const RowMap key = keys.row()["key"];
            if (!key.is_string() || !isCredentialSetting(key.get<std::string>())) drop.push_back(key);
          }
          for (const RowMap& key : drop) db_.execute("DELETE FROM app_settings WHERE key IS ?", {key});
        } else {
          db_.execute("DELETE FROM " + quotedTable);
        }

        // Rows of one table mostly share one set of columns: the checked columns and the prepared
        // insert are kept per set, so a row only compares its keys and binds its values.
        struct Insert {
          std::vector<std::string> keys;
          std::vector<const schema::Column*> targets;
          std::vector<bool> gstins;
          sql::Statement statement;
        };
        std::vector<Insert> inserts;
        Insert* last = nullptr;
        auto sameKeys = [](const Insert& insert, const RowMap& row) {
          if (insert.keys.size() != row.size()) return false;
          std::size_t i = 0;
          for (const auto& [column, value] : row.items()) {
            (void)value;
            if (insert.keys[i++] != column) return false;
          }
          return true;
        };
        long long count = 0;
        for (const auto& row : rows) {
          tell(++handled, toRestore);
          if (!row.is_object()) continue;
          // This PC's credentials and addresses stay as they are.
          if (table == "app_settings" && row.contains("key") && row["key"].is_string() &&
              isCredentialSetting(row["key"].get<std::string>()))
            continue;
          if (!last || !sameKeys(*last, row)) {
            last = nullptr;
            for (auto& insert : inserts)
              if (sameKeys(insert, row)) last = &insert;
          }
          if (!last) {
            std::vector<std::string> keys;
            std::vector<const schema::Column*> targets;
            std::vector<bool> gstins;
            std::string names;
            std::string marks;
            for (const auto& [column, value] : row.items()) {
              const schema::Column* target = schema::findColumn(columns, column);
              if (!target) throw std::runtime_error("table " + table + " has no column named " + column);
              // Checked here too, so a row's first fault is the one reported, as cell by cell.
              schema::checkValue(table, *target, value);
              keys.push_back(column);
              targets.push_back(target);
              gstins.push_back(imported_gstin::isGstinColumn(column));
              names += (names.empty() ? "" : ", ") + sql::quoteIdentifier(column);
              marks += marks.empty() ? "?" : ", ?";
            }
            const std::string statementText =
                names.empty() ? "INSERT OR REPLACE INTO " + quotedTable + " DEFAULT VALUES"
                              : "INSERT OR REPLACE INTO " + quotedTable + " (" + names + ") VALUES (" + marks + ")";
            inserts.push_back(
                Insert{std::move(keys), std::move(targets), std::move(gstins), db_.prepare(statementText)});
            last = &inserts.back();
          }
          std::size_t i = 0;
          for (const auto& [column, value] : row.items()) {
            (void)column;
            schema::checkValue(table, *last->targets[i++], value);
          }
          sql::Statement& insert = last->statement;
          insert.reset();
          int index = 1;
          for (const auto& [column, value] : row.items()) {
            (void)column;
            const bool gstin = last->gstins[static_cast<size_t>(index - 1)];
            insert.bind(index++, gstin ? imported_gstin::kept(value) : value);
          }
          while (insert.step()) {
          }
          ++count;
        }
        for (const auto& text : rebuild) db_.exec(text);
        summary[table] = count;
        restored += count;
      } catch (const Cancelled&) {
        throw;
      } catch (const std::exception& error) {
        debugLog(QString::fromStdString("Error restoring table " + table + ": "), error);
        return tableFailure(table, error.what());
      }
    }
    restore_rows::dropRowsOfReplacedDocuments(db_, tables, known);
    // The last moment to stop: after the commit the books are the backup's.
    tell(handled, toRestore, true);
    if (outermost) {
      const std::string mark = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
      db_.execute("INSERT OR REPLACE INTO app_settings (key, value) VALUES (?, ?)", {kCommitMarkKey, mark});
      try {
        transaction->commit();
      } catch (const std::exception& error) {
        debugLog("Restore failed at its commit: ", error);
        transaction.reset();
        return afterFailedCommit(db_, mark, error);
      }
      try {
        db_.execute("DELETE FROM app_settings WHERE key = ?", {kCommitMarkKey});
      } catch (const std::exception& error) {
        debugLog("The restore's mark stays in the settings: ", error);
      }
    } else {
      transaction->commit();
    }

    RowMap result = RowMap::object();
    result["success"] = true;
    result["recordsRestored"] = restored;
    result["summary"] = summary;
    result["message"] = "All " + std::to_string(restored) + " records restored successfully across " +
                        std::to_string(summary.size()) + " tables.";
    return result;
  } catch (const Cancelled&) {
    // The transaction has rolled back on the way out: the books are as they were.
    RowMap result = failure("The restore was cancelled. Nothing was changed.");
    result["cancelled"] = true;
    return result;
  } catch (const std::exception& error) {
    debugLog("Restore failed: ", error);
    return failure(std::string("Restore failed: ") + error.what());
  }
}
