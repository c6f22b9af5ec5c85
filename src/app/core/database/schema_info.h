#pragma once

#include "models/row_map.h"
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

// A single value larger than this cannot come from the books and is not written.
inline constexpr size_t kMaxValueBytes = 64u * 1024u * 1024u;

// "an object", "a list", "a text", ... for messages about a value from outside.
std::string describe(const RowMap& value);
// Refuses (throws, naming the column and the table) a value from outside that SQLite would
// store but the books cannot read back: structured values, numbers beyond 64 bits, words in
// numeric columns and oversized texts.
void checkValue(const std::string& table, const Column& column, const RowMap& value);

}  // namespace schema
