#pragma once

#include "core/database/sqlite.h"
#include "models/row_map.h"

#include <optional>
#include <string>
#include <vector>

// What the tables of a JSON backup must be for a restore to leave the books whole: every
// table a list of records, and the rows that point at documents (lines, payment links, cash
// and bank rows, points, files kept with documents) from the same backup as the documents.
namespace restore_rows {

struct Refusal {
  std::string table;
  std::string reason;
};

// Why the backup's tables cannot be restored, naming the table; none when they can.
std::optional<Refusal> refusal(const RowMap& tables);

// A backup that replaces the documents takes along the local rows that point at documents in
// the tables it does not name: their ids would now name other documents. Rows that point at
// no document stay, as do the tables that nothing of a document lives in.
void dropRowsOfReplacedDocuments(sql::Connection& db, const RowMap& tables, const std::vector<std::string>& known);

}  // namespace restore_rows
