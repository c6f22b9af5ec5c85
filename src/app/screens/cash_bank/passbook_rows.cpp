#include "screens/cash_bank/passbook_rows.h"

#include "screens/cash_bank/cash_bank_format.h"

#include <array>

namespace zelk {

QString bankTxLabel(BankTxType type) {
  switch (type) {
    case BankTxType::deposit: return QStringLiteral("Deposit");
    case BankTxType::withdraw: return QStringLiteral("Withdraw");
    case BankTxType::transferIn: return QStringLiteral("Transfer In");
    case BankTxType::transferOut: return QStringLiteral("Transfer Out");
    case BankTxType::paymentIn: return QStringLiteral("Payment-In");
    case BankTxType::paymentOut: return QStringLiteral("Payment-Out");
    case BankTxType::sale: return QStringLiteral("Sale");
    case BankTxType::purchase: return QStringLiteral("Purchase");
    case BankTxType::expense: return QStringLiteral("Expense");
    case BankTxType::adjustment: return QStringLiteral("Adjustment");
  }
  return QStringLiteral("Deposit");
}

namespace {

const QString& lowerLabel(BankTxType type) {
  static const std::array<QString, 10> labels = [] {
    std::array<QString, 10> all;
    for (int i = 0; i < 10; ++i) all[i] = bankTxLabel(static_cast<BankTxType>(i)).toLower();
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
    row.name = !party.isEmpty() ? party : !notes.isEmpty() ? notes : QStringLiteral("-");
    row.date = t.date;
    row.amount = t.amount;
    row.partyName = t.partyName;
    row.referenceNumber = t.referenceNumber;
    row.notes = t.notes;
    row.nameKey = party.toLower();
    row.amountKey = cash_bank::searchNumber(t.amount);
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
  return row.nameKey.contains(q) || lowerLabel(row.type).contains(q) || row.amountKey.contains(q);
}

QStringList passbookDetailLines(const PassbookRow& row) {
  const QString party = row.partyName.value_or(QString());
  QStringList lines{QStringLiteral("Party / Description: ") + (party.isEmpty() ? QStringLiteral("-") : party),
                    QStringLiteral("Date: ") + row.date,
                    QStringLiteral("Amount: ₹ ") + cash_bank::amountText(row.amount)};
  if (row.referenceNumber) lines << QStringLiteral("Reference: ") + *row.referenceNumber;
  if (row.notes) lines << QStringLiteral("Notes: ") + *row.notes;
  return lines;
}

}  // namespace zelk
