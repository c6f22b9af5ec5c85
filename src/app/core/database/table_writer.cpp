/*
 * Turns record maps into INSERT and UPDATE statements for one table. The column list read at
 * construction filters each map, so both writers work on what onlyColumns lets through. The SQL
 * text is built from the remaining keys and doubles as the lookup key for the prepared statement,
 * which is reset before it is handed out.
 */
#include "core/database/table_writer.h"

#include "core/database/imported_gstin.h"

#include <stdexcept>

TableWriter::TableWriter(sql::Connection& db, std::string table)
    : db_(db), table_(std::move(table)), columns_(schema::tableColumns(db, table_)) {
  if (columns_.empty()) throw std::runtime_error("no such table: " + table_);
}

bool TableWriter::hasColumn(const std::string& name) const { return schema::findColumn(columns_, name) != nullptr; }

// Anything but an object gives an empty map, which insert turns into a row of defaults and update
// ignores.
RowMap TableWriter::onlyColumns(const RowMap& map) const {
  RowMap kept = RowMap::object();
  if (!map.is_object()) return kept;
  for (const auto& [key, value] : map.items()) {
    if (hasColumn(key)) kept[key] = imported_gstin::isGstinColumn(key) ? imported_gstin::kept(value) : value;
  }
  return kept;
}

sql::Statement& TableWriter::statement(const std::string& text) {
  auto found = statements_.find(text);
  if (found == statements_.end()) found = statements_.emplace(text, db_.prepare(text)).first;
  // The reset must come before the new bindings, since the last run left the statement stepped to
  // its end.
  found->second.reset();
  return found->second;
}

long long TableWriter::insert(const RowMap& map, const std::string& conflict) {
  const RowMap row = onlyColumns(map);
  std::string names;
  std::string marks;
  std::vector<RowMap> values;
  for (const auto& [key, value] : row.items()) {
    names += (names.empty() ? "" : ", ") + sql::quoteIdentifier(key);
    marks += marks.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  const std::string verb = conflict.empty() ? "INSERT" : "INSERT OR " + conflict;
  const std::string target = verb + " INTO " + sql::quoteIdentifier(table_);
  sql::Statement& insert =
      statement(names.empty() ? target + " DEFAULT VALUES" : target + " (" + names + ") VALUES (" + marks + ")");
  insert.bindAll(values);
  while (insert.step()) {
  }
  // The engine keeps the id of an earlier insert when a row is dropped, so the change count
  // decides first.
  return db_.changes() > 0 ? db_.lastInsertRowId() : 0;
}

void TableWriter::update(const RowMap& map, long long id) {
  const RowMap row = onlyColumns(map);
  if (row.empty()) return;
  std::string sets;
  std::vector<RowMap> values;
  for (const auto& [key, value] : row.items()) {
    sets += (sets.empty() ? "" : ", ") + sql::quoteIdentifier(key) + " = ?";
    values.push_back(value);
  }
  // The id is bound last because its mark stands after those of the SET list.
  values.emplace_back(id);
  sql::Statement& update = statement("UPDATE " + sql::quoteIdentifier(table_) + " SET " + sets + " WHERE id = ?");
  update.bindAll(values);
  while (update.step()) {
  }
}
