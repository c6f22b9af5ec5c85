/*
 * Turns a map into a parameterised INSERT or UPDATE, and reduces text to its digits. Column names
 * cannot be bound, so they go into the SQL quoted. Values wait in a vector whose order has to
 * match that of the question marks.
 */
#include "core/database/db_rows.h"

namespace db_rows {

qint64 insert(sql::Connection& db, const std::string& table, const RowMap& row, const char* conflict) {
  std::string columns, marks;
  std::vector<RowMap> values;
  for (const auto& [key, value] : row.items()) {
    if (!values.empty()) {
      columns += ", ";
      marks += ", ";
    }
    columns += sql::quoteIdentifier(key);
    marks += "?";
    values.push_back(value);
  }
  const std::string verb = conflict ? std::string("INSERT OR ") + conflict + " INTO " : "INSERT INTO ";
  if (values.empty()) {
    db.execute(verb + sql::quoteIdentifier(table) + " DEFAULT VALUES");
  } else {
    db.execute(verb + sql::quoteIdentifier(table) + " (" + columns + ") VALUES (" + marks + ")", values);
  }
  // An INSERT OR IGNORE that skips its row changes nothing, and the last row id would still be
  // that of an earlier insert, so 0 is answered instead.
  return db.changes() > 0 ? db.lastInsertRowId() : 0;
}

int updateById(sql::Connection& db, const std::string& table, const RowMap& row, const RowMap& id) {
  std::string assignments;
  std::vector<RowMap> values;
  for (const auto& [key, value] : row.items()) {
    if (!values.empty()) assignments += ", ";
    assignments += sql::quoteIdentifier(key) + " = ?";
    values.push_back(value);
  }
  if (values.empty()) return 0;
  // The id goes in last because its mark stands after those of the assignments.
  values.push_back(id);
  return db.execute("UPDATE " + sql::quoteIdentifier(table) + " SET " + assignments + " WHERE id = ?", values);
}

QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  }
  return digits;
}

QString lastTenDigits(const QString& text) {
  const QString digits = digitsOf(text);
  return digits.size() > 10 ? digits.right(10) : digits;
}

}  // namespace db_rows
