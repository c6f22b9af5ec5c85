#pragma once

#include "core/database/sqlite.h"

#include <string>
#include <vector>

namespace schema {

// How SQLite will treat a value bound into a column, from its declared type.
enum class Affinity { Integer, Real, Numeric, Text, Blob };

struct Column {
  std::string name;
  Affinity affinity = Affinity::Blob;
  bool notNull = false;
};

// The tables of the file that backups carry: the engine's own (sqlite_) and the
// platform's (android_) are never part of the books.
std::vector<std::string> listTables(sql::Connection& db);
bool isBooksTable(const std::string& name);

// A table's columns in their stored order; empty when the table does not exist.
std::vector<Column> tableColumns(sql::Connection& db, const std::string& table);
const Column* findColumn(const std::vector<Column>& columns, const std::string& name);

Affinity affinityOf(const std::string& declaredType);

// True when the text is a number literal that SQLite turns into a number for a numeric
// column (so it is stored as a number, not as text).
bool isNumericText(const std::string& text);

}  // namespace schema
