#pragma once

#include "core/database/sqlite.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zelk::test {

// Every row of every table of the books file, table by table in row order, each as the SQL
// literals of its values: two readings are equal when the file holds the same records. Rows
// `skip` names (table and the row's literals) are left out.
inline std::map<std::string, std::vector<std::string>> everyRow(
    sql::Connection& db, const std::function<bool(const std::string&, const std::string&)>& skip = {}) {
  std::map<std::string, std::vector<std::string>> tables;
  for (const RowMap& table : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
    const std::string name = table["name"].get<std::string>();
    std::string values;
    for (const RowMap& column : db.query("PRAGMA table_info(" + sql::quoteIdentifier(name) + ")")) {
      values += (values.empty() ? "" : " || ',' || ") + std::string("quote(") +
                sql::quoteIdentifier(column["name"].get<std::string>()) + ")";
    }
    std::vector<std::string>& rows = tables[name];
    for (const RowMap& row : db.query("SELECT " + values + " AS v FROM " + sql::quoteIdentifier(name) + " ORDER BY rowid")) {
      const std::string text = row["v"].get<std::string>();
      if (!skip || !skip(name, text)) rows.push_back(text);
    }
  }
  return tables;
}

}  // namespace zelk::test
