/*
 * Turns stored cash rows into display lines, one for each input row and in the same order. A
 * missing or wrongly typed value never drops a row: the field keeps its default or gets "-".
 */
#include "screens/cash_bank/cash_ledger_rows.h"

#include "models/date_format.h"

namespace zelk {
namespace {

// Empty for a missing key and for a value that is not a string, so a row with a numeric type
// counts as having none and becomes an inflow.
QString textOf(const RowMap& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

bool cashTypeAddsMoney(const QString& type) {
  return type.isEmpty() || type == u"cash_in" || type == u"sale" || type == u"payment_in" || type == u"bank_withdrawal";
}

std::vector<CashLedgerRow> cashLedgerRows(const RowList& rows) {
  std::vector<CashLedgerRow> out;
  out.reserve(rows.size());
  for (const RowMap& row : rows) {
    CashLedgerRow line;
    const auto id = row.find("id");
    if (id != row.end() && id->is_number_integer()) line.id = id->get<qint64>();
    // Entries are stored in more than one form ("2026-12-16", "16/12/2026"); the ledger shows
    // one. What cannot be read is shown as stored.
    const QString date = textOf(row, "date");
    // The stored length decides whether a time is shown: "2026-12-16" has 10 characters and gives
    // a date only, while "2026-12-16 09:30" has 16 and, once read, gives date and time.
    const std::optional<QDateTime> read = readFlexibleDate(date);
    if (date.isEmpty()) line.date = QStringLiteral("-");
    else if (!read) line.date = date;
    else line.date = date.size() > 10 ? formatDayMonthYearTime(*read) : formatDayMonthYear(read->date());
    line.inflow = cashTypeAddsMoney(textOf(row, "type"));
    const QString description = textOf(row, "description");
    const QString party = textOf(row, "partyName");
    line.note = !description.isEmpty() ? description : !party.isEmpty() ? party : QStringLiteral("-");
    const auto amount = row.find("amount");
    if (amount != row.end() && amount->is_number()) line.amount = amount->get<double>();
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace zelk
