/*
 * Gives rows of the cash and bank tables a lasting uid in two ways: inserted rows get a fresh one
 * from a database trigger, older rows a reproducible one computed from their contents.
 * ensureSchema must run before the other two functions, since both read the uid column it adds.
 * anyWithout tells whether backfill has work left, and both count NULL and empty text as no
 * identity.
 */
#include "core/database/money_identity.h"

#include "core/database/document_identity.h"

#include <QString>

#include <map>

namespace money_identity {
namespace {

using document_identity::folded;

std::string textOf(const RowMap& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

// The text a row carries beside its kind: a cash row's description, a bank row's notes.
const char* textColumn(const std::string& table) {
  return table == "cash_transactions" ? "description" : "notes";
}

}  // namespace

void ensureSchema(sql::Connection& db) {
  for (const std::string table : kTables) {
    bool hasUid = false;
    // SQLite's ADD COLUMN has no IF NOT EXISTS form, so the column is looked up first. It must
    // exist before the index below can name it.
    for (const auto& column : db.query("PRAGMA table_info(" + table + ")")) hasUid = hasUid || textOf(column["name"]) == "uid";
    if (!hasUid) db.exec("ALTER TABLE " + table + " ADD COLUMN uid TEXT");
    db.exec("CREATE INDEX IF NOT EXISTS idx_" + table + "_uid ON " + table + "(business_id, uid)");
    db.exec("CREATE TRIGGER IF NOT EXISTS " + table + "_identity AFTER INSERT ON " + table +
            " WHEN NEW.uid IS NULL OR NEW.uid = '' BEGIN UPDATE " + table + " SET uid = " +
            document_identity::kFreshSql + " WHERE id = NEW.id; END");
  }
}

bool anyWithout(sql::Connection& db) {
  for (const std::string table : kTables)
    if (!db.queryOne("SELECT 1 AS x FROM " + table + " WHERE uid IS NULL OR uid = '' LIMIT 1").is_null()) return true;
  return false;
}

int backfill(sql::Connection& db) {
  std::map<long long, std::string> companies;
  for (const auto& row : db.query("SELECT id, name FROM businesses"))
    companies[row["id"].get<long long>()] = folded(textOf(row["name"]));
  int given = 0;
  for (const std::string table : kTables) {
    sql::Statement update(db, "UPDATE " + table + " SET uid = ? WHERE id = ?");
    std::map<std::string, int> seen;
    // Every row takes its ordinal among the alike ones in the order they were stored.
    for (const auto& row : db.query("SELECT id, business_id, type, date, amount, partyName, " +
                                    std::string(textColumn(table)) + " AS text, uid FROM " + table + " ORDER BY id")) {
      const long long company = row["business_id"].is_number_integer() ? row["business_id"].get<long long>() : 0;
      const double amount = row["amount"].is_number() ? row["amount"].get<double>() : 0.0;
      // The amount is fixed at two decimals, so 1500 and 1500.0 both give "1500.00". Changing any
      // part of this key, its order or its separators changes the identities computed on another
      // PC.
      const std::string key = companies[company] + '\n' + table + '\n' + textOf(row["type"]) + '\n' +
                              QString::fromStdString(textOf(row["date"])).trimmed().toStdString() + '\n' +
                              QString::number(amount, 'f', 2).toStdString() + '\n' + folded(textOf(row["partyName"])) +
                              '\n' + folded(textOf(row["text"]));
      // Counted before the skip below, so a row that already has a uid still takes its place. Of
      // three alike rows whose first has one, the others get ordinals 1 and 2, not 0 and 1.
      const int ordinal = seen[key]++;
      if (!textOf(row["uid"]).empty()) continue;
      update.reset();
      update.bind(1, document_identity::fromKey(key + '\n' + std::to_string(ordinal)));
      update.bind(2, row["id"].get<long long>());
      update.step();
      ++given;
    }
  }
  return given;
}

}  // namespace money_identity
