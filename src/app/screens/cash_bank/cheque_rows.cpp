/*
 * Turns stored cheques into the rows and texts the register shows, and turns what was typed into a
 * new cheque. Rows flow one way: chequeRows flattens the optional fields of each cheque to plain
 * values, and the two date texts then work from those values alone. Nothing here keeps state, and
 * the current time is passed in.
 */
#include "screens/cash_bank/cheque_rows.h"

#include "models/date_format.h"
#include "models/shown_date.h"
#include "screens/cash_bank/cash_bank_format.h"

namespace zelk {

QString chequeStatusLabel(ChequeStatus status) {
  switch (status) {
    case ChequeStatus::pending: return QStringLiteral("Pending");
    case ChequeStatus::deposited: return QStringLiteral("Deposited");
    case ChequeStatus::cleared: return QStringLiteral("Cleared");
    case ChequeStatus::bounced: return QStringLiteral("Bounced");
    case ChequeStatus::cancelled: return QStringLiteral("Cancelled");
  }
  // Reached just for a value outside the enumerators. With no default case, a compiler's switch
  // warnings can point out a state added later.
  return QStringLiteral("Pending");
}

bool chequeTabAccepts(ChequeTab tab, ChequeStatus status) {
  switch (tab) {
    case ChequeTab::all: return true;
    case ChequeTab::pending: return status == ChequeStatus::pending;
    case ChequeTab::cleared: return status == ChequeStatus::cleared;
    case ChequeTab::bouncedOrCancelled: return status == ChequeStatus::bounced || status == ChequeStatus::cancelled;
  }
  // A tab value outside the enum, such as -1 cast from a tab bar with no current tab, accepts no
  // cheque.
  return false;
}

std::vector<ChequeRow> chequeRows(const std::vector<Cheque>& cheques) {
  std::vector<ChequeRow> rows;
  rows.reserve(cheques.size());
  for (const Cheque& c : cheques) {
    // A cheque without an id gets -1, and a missing due date becomes an empty string, which the
    // date texts test with isEmpty().
    rows.push_back({c.id.value_or(-1), c.chequeNumber, c.type, c.partyName, c.bankName, c.amount, c.issueDate,
                    c.dueDate.value_or(QString()), c.status});
  }
  return rows;
}

QString chequeDatesText(const ChequeRow& row) {
  return shownDate(row.issueDate) + QStringLiteral(" / ") + (row.dueDate.isEmpty() ? QStringLiteral("-") : shownDate(row.dueDate));
}

QString chequeCardDateText(const ChequeRow& row) {
  QString text = QStringLiteral("Date: ") + shownDate(row.issueDate);
  if (!row.dueDate.isEmpty()) text += QStringLiteral(" | Due: ") + shownDate(row.dueDate);
  return text;
}

std::optional<Cheque> chequeFromEntry(const ChequeEntry& entry, const QDateTime& now) {
  const double amount = cash_bank::amountOrZero(entry.amount);
  // Blanks count as empty, so a number of three spaces is refused. Writing !(amount > 0) also
  // refuses NaN, which amount <= 0 would let through.
  if (entry.number.trimmed().isEmpty() || entry.partyName.trimmed().isEmpty() || !(amount > 0)) return std::nullopt;
  Cheque cheque;
  cheque.chequeNumber = entry.number.trimmed();
  cheque.type = entry.issued ? ChequeType::issued : ChequeType::received;
  cheque.partyName = entry.partyName.trimmed();
  const QString bank = entry.bankName.trimmed();
  cheque.bankName = bank.isEmpty() ? QStringLiteral("Bank") : bank;
  cheque.amount = amount;
  // The issue date and createdAt come from the same now, so they cannot fall on different days
  // around midnight.
  cheque.issueDate = formatIsoDate(now.date());
  cheque.status = ChequeStatus::pending;
  cheque.createdAt = formatIsoDateTime(now);
  return cheque;
}

}  // namespace zelk
