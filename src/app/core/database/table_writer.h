#pragma once

#include "models/row_map.h"
#include "core/database/schema_info.h"
#include "core/database/sqlite.h"

#include <map>
#include <string>
#include <vector>

// Writes record maps into one table of the known schema. Only members that are columns of
// the table reach the statement, always as quoted identifiers with bound values, so a map
// from outside cannot change the SQL. Statements are prepared once per column set. GSTINs are
// written in the form every GSTIN is kept in.
class TableWriter {
 public:
  TableWriter(sql::Connection& db, std::string table);

  // The map with only the members that are columns of the table, in the map's order, its
  // GSTINs in the kept form.
  RowMap onlyColumns(const RowMap& map) const;
  bool hasColumn(const std::string& name) const;

  // Inserts the map's columns ("INSERT OR <conflict>" when a rule is given); answers the
  // new row id, or 0 when the conflict rule dropped the row.
  long long insert(const RowMap& map, const std::string& conflict = {});
  // Sets the map's columns on the row with the id; a map without columns changes nothing.
  void update(const RowMap& map, long long id);

 private:
  sql::Statement& statement(const std::string& text);

  sql::Connection& db_;
  std::string table_;
  std::vector<schema::Column> columns_;
  std::map<std::string, sql::Statement> statements_;
};
