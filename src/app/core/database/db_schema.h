#pragma once

#include "core/database/sqlite.h"

#include <optional>
#include <string>
#include <vector>

// What the opening of the books and its repairs share of the tables' definitions
// (db_helper_schema.cpp).
namespace db_schema {

struct Column {
  const char* name;
  const char* declaration;
};

extern const char* const kSettingsTable;
extern const char* const kFinancialYearsTable;
// The tables whose rows belong to one company (column business_id).
extern const std::vector<const char*> kScopedTables;

std::vector<std::string> columnsOf(sql::Connection& db, const std::string& table);
bool hasColumn(const std::vector<std::string>& columns, const std::string& name);
// Adds each listed column the table lacks. A column that cannot be added is left out and the
// others are still tried.
void addMissingColumns(sql::Connection& db, const std::string& table, const std::vector<Column>& columns);

void insertDefaultBusiness(sql::Connection& db);
bool tableIsEmpty(sql::Connection& db, const std::string& table);
// The lowest company id, or nothing when there is no company.
std::optional<long long> lowestBusinessId(sql::Connection& db);

}  // namespace db_schema
