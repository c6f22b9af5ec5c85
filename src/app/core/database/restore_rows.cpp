/*
 * Checks the tables of a JSON backup before a restore and clears local rows that would end up
 * pointing at the wrong documents. Both public functions work from one list of tables and their
 * document columns: the check reads it against the backup's rows without touching the database,
 * the clearing turns it into DELETE statements. Neither opens a transaction, so grouping the
 * deletions with the rest of a restore is up to the caller.
 */
#include "core/database/restore_rows.h"

#include "core/database/document_attachments.h"
#include "core/database/schema_info.h"

#include <algorithm>

namespace restore_rows {
namespace {

constexpr const char* kDocuments = "invoices";

// The tables whose rows point at documents, with the columns that name the document.
struct PointsAtDocuments {
  const char* table;
  std::vector<const char*> columns;
};

const std::vector<PointsAtDocuments>& pointersAtDocuments() {
  static const std::vector<PointsAtDocuments> tables = {
      {"invoice_items", {"invoiceId"}},
      {"payment_links", {"paymentInvoiceId", "salesInvoiceId"}},
      {"cash_transactions", {"linkedInvoiceId"}},
      {"bank_transactions", {"linkedInvoiceId"}},
      {"loyalty_transactions", {"invoiceId"}},
      {document_attachments::kTable, {"invoiceId"}},
  };
  return tables;
}

// A link of 0 or nothing names no document.
bool names(const RowMap& link) {
  if (link.is_null()) return false;
  if (link.is_number()) return link.get<double>() != 0.0;
  // Only the exact text "0" counts as none; the DELETE condition below spares the same values.
  if (link.is_string()) return !link.get<std::string>().empty() && link.get<std::string>() != "0";
  return true;
}

}  // namespace

std::optional<Refusal> refusal(const RowMap& tables) {
  for (const auto& [table, rows] : tables.items()) {
    long long number = 0;
    for (const auto& row : rows) {
      ++number;
      if (!row.is_object()) {
        return Refusal{table, "its rows are not records: row " + std::to_string(number) + " is " +
                                  schema::describe(row)};
      }
    }
  }
  // Pointers matter only when the documents are absent: a cash row with linkedInvoiceId 7 is then
  // refused, one with 0 or null passes.
  if (tables.contains(kDocuments)) return std::nullopt;
  for (const auto& pointer : pointersAtDocuments()) {
    if (!tables.contains(pointer.table)) continue;
    for (const auto& row : tables[pointer.table]) {
      for (const char* column : pointer.columns) {
        if (row.contains(column) && names(row[column])) {
          return Refusal{pointer.table, std::string("its rows point at documents, and the backup holds no table ") +
                                            kDocuments + " with them"};
        }
      }
    }
  }
  return std::nullopt;
}

void dropRowsOfReplacedDocuments(sql::Connection& db, const RowMap& tables, const std::vector<std::string>& known) {
  if (!tables.contains(kDocuments)) return;
  for (const auto& pointer : pointersAtDocuments()) {
    if (tables.contains(pointer.table) || std::find(known.begin(), known.end(), pointer.table) == known.end()) continue;
    std::string condition;
    for (const char* column : pointer.columns) {
      const std::string quoted = sql::quoteIdentifier(column);
      // The columns are joined by OR, so a payment link goes when either of its two columns names
      // a document.
      condition += (condition.empty() ? "(" : " OR (") + quoted + " IS NOT NULL AND " + quoted + " NOT IN (0, '', '0'))";
    }
    db.execute("DELETE FROM " + sql::quoteIdentifier(pointer.table) + " WHERE " + condition);
  }
}

}  // namespace restore_rows
