#pragma once

#include "core/database/sqlite.h"

#include <string>
#include <vector>

namespace zelk::test {

// The twenty tables of a complete database file, as a freshly created file lays them out.
void createBooksSchema(sql::Connection& db);

// Two companies with every kind of row: each document kind, lines, payment links, bank,
// cash, cheques, loans, loyalty, team users, logs, and the two credential settings.
void fillEveryTable(sql::Connection& db);

// Every row of a table in id (or key) order, for comparing two files.
RowList allRows(sql::Connection& db, const std::string& table);
long long rowCount(sql::Connection& db, const std::string& table);
// The first column of the first row a query answers.
long long scalar(sql::Connection& db, const std::string& query, const std::vector<RowMap>& params = {});

extern const std::vector<std::string> kInvoiceTypes;

}  // namespace zelk::test
