#include "core/database/db_helper.h"

#include "core/database/schema_info.h"
#include "core/utils/pc_settings.h"

#include <string>
#include <vector>

// Clearing the file for another account: whatever the account kept goes, whatever the PC
// keeps stays.

void DBHelper::resetEntireDatabaseForNewUser() {
  sql::Connection& db = database();
  // One transaction: the account's records go whole or stay whole, and a failure reaches the
  // caller, who then keeps the person signed in instead of leaving half of someone's books.
  sql::Transaction tx(db);
  // Every table of the file holds the account's records (documents, their files, financial
  // years, team users and logs alike), so a table added later goes with them too.
  for (const std::string& table : schema::listTables(db)) {
    if (table == "app_settings") continue;
    db.execute("DELETE FROM " + sql::quoteIdentifier(table));
  }
  // The account's settings are all but the PC's own: its passcode, logos and signatures,
  // sign-in and cloud keys, and the preferences of its pages.
  std::vector<std::string> accountKeys;
  for (const RowMap& row : db.query("SELECT key FROM app_settings")) {
    const std::string key = row["key"].is_string() ? row["key"].get<std::string>() : std::string();
    if (!pc_settings::contains(key)) accountKeys.push_back(key);
  }
  for (const std::string& key : accountKeys) db.execute("DELETE FROM app_settings WHERE key = ?", {key});
  for (const auto& [key, value] : {std::pair<const char*, const char*>{"is_registered", "false"},
                                   {"user_phone", ""},
                                   {"app_login_phone", ""},
                                   {"verified_phone", ""},
                                   {"owner_verified", ""}}) {
    db.execute("INSERT OR REPLACE INTO app_settings (key, value) VALUES (?, ?)", {key, value});
  }
  db.execute(
      "INSERT INTO businesses (name, tagline, phone, owner_phone, email, address, gstin, state, upiId, bankName, "
      "bankAccountNo, bankIfsc, invoicePrefix, terms) VALUES (?, '', '', '', '', '', '', ?, '', '', '', '', ?, ?)",
      {"My Business", "Delhi", "INV-", "1. Goods once sold will not be returned.\n2. Payment terms: Due on receipt."});
  tx.commit();
}
