/*
 * Turns bank transactions into passbook rows and derives the texts made from a row: the signed
 * amount, the detail lines and the search match. The rows keep the stored values, and formatting
 * waits until a text is asked for.
 */
#include "screens/cash_bank/passbook_rows.h"

#include "models/shown_date.h"
#include "screens/cash_bank/cash_bank_format.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zelk {

namespace {

// Lower-cases the labels once and keeps them, so a search does not redo it for each row. The
// enum's value is the index, so its values must stay within 0 to 9.
const QString& lowerLabel(BankTxType type) {
  static const std::array<QString, 10> labels = [] {
    std::array<QString, 10> all;
    for (int i = 0; i < 10; ++i) all[i] = bankTxTypeLabel(static_cast<BankTxType>(i)).toLower();
    return all;
  }();
  return labels[static_cast<int>(type)];
}

}  // namespace

std::vector<PassbookRow> passbookRows(const std::vector<BankTransaction>& transactions) {
  std::vector<PassbookRow> rows;
  rows.reserve(transactions.size());
  for (const BankTransaction& t : transactions) {
    PassbookRow row;
    row.id = t.id.value_or(-1);
    row.type = t.type;
    row.moneyIn = bankTxTypeAddsMoney(t.type);
    const QString party = t.partyName.value_or(QString());
    const QString notes = t.notes.value_or(QString());
    // An empty party is treated like a missing one, and so are empty notes.
    row.name = !party.isEmpty() ? party : !notes.isEmpty() ? notes : QStringLiteral("-");
    row.date = t.date;
    row.amount = t.amount;
    row.partyName = t.partyName;
    row.referenceNumber = t.referenceNumber;
    row.notes = t.notes;
    rows.push_back(std::move(row));
  }
  return rows;
}

QString passbookAmountText(const PassbookRow& row) {
  return (row.moneyIn ? QStringLiteral("+ ₹ ") : QStringLiteral("- ₹ ")) + cash_bank::amountText(row.amount);
}

bool PassbookSearch::accepts(const PassbookRow& row) const {
  if (query.isEmpty()) return true;
  const QString q = query.toLower();
  if (row.partyName && row.partyName->contains(q, Qt::CaseInsensitive)) return true;
  if (lowerLabel(row.type).contains(q)) return true;
  // The amount's shortest decimal, written on the stack: a keystroke over a long passbook
  // allocates nothing per row.
  char buffer[64];
  // Two bytes are held back for the ".0" that may be appended below.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer - 2, row.amount);
  char* end = written.ptr;
  // A whole number is written without a point, so 2000 becomes "2000.0" and a query of "0.0" finds
  // it. Text with a point or an exponent, as well as inf and nan, stays as written.
  if (std::find_if(buffer, end, [](char c) { return c == '.' || c == 'e' || c == 'n' || c == 'i'; }) == end) {
    *end++ = '.';
    *end++ = '0';
  }
  return QLatin1String(buffer, end - buffer).contains(q);
}

QStringList passbookDetailLines(const PassbookRow& row) {
  const QString party = row.partyName.value_or(QString());
  QStringList lines{QStringLiteral("Party / Description: ") + (party.isEmpty() ? QStringLiteral("-") : party),
                    QStringLiteral("Date: ") + shownDate(row.date),
                    QStringLiteral("Amount: ₹ ") + cash_bank::amountText(row.amount)};
  // Presence is what counts: a reference that is set but empty still gets its line, whereas an
  // empty party shows "-".
  if (row.referenceNumber) lines << QStringLiteral("Reference: ") + *row.referenceNumber;
  if (row.notes) lines << QStringLiteral("Notes: ") + *row.notes;
  return lines;
}

}  // namespace zelk
