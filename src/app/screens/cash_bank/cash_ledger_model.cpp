#include "screens/cash_bank/cash_ledger_model.h"

#include "screens/cash_bank/cash_bank_format.h"
#include "widgets/theme.h"

#include <QFont>

namespace zelk {

CashLedgerModel::CashLedgerModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : StateRowsModel(
          state, timers, [](const AppProvider& s) { return cashLedgerRows(s.cashTransactions()); }, parent) {}

QVariant CashLedgerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue<int>((section == Amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  static const char* const titles[] = {"Date", "Type", "Party / Note", "Amount"};
  return QString::fromUtf8(titles[section]);
}

QVariant CashLedgerModel::cell(const CashLedgerRow& row, int column, int role) const {
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case Date: return row.date;
        case Type: return row.inflow ? QStringLiteral("Cash Inflow") : QStringLiteral("Cash Outflow");
        case Note: return row.note;
        case Amount: return cash_bank::rupeeText(row.amount);
      }
      return {};
    case Qt::ForegroundRole:
      if (column == Type || column == Amount) return row.inflow ? theme::kSuccess : theme::kDanger;
      return {};
    case Qt::FontRole:
      if (column == Type || column == Amount) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue<int>((column == Amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
  }
}

}  // namespace zelk
