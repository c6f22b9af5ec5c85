#pragma once

#include "models/row_map.h"
#include "core/database/sqlite.h"

#include <QString>

#include <string>

// Writing a record's map as a row: the keys name the columns, every value is bound.
namespace db_rows {

// Inserts the map's members as columns; answers the new row id.
qint64 insert(sql::Connection& db, const std::string& table, const RowMap& row, const char* conflict = nullptr);
// Writes every member of the map to the row with that id; answers the rows changed.
int updateById(sql::Connection& db, const std::string& table, const RowMap& row, const RowMap& id);

// Digits only, the last 10 when there are more ("+91 98765-43210" -> "9876543210").
QString digitsOf(const QString& text);
QString lastTenDigits(const QString& text);

}  // namespace db_rows
