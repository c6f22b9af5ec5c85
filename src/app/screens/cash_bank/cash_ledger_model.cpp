/*
 * Feeds the cash ledger table: the function given to the base class turns the state's cash
 * transactions into rows, and rowCell() answers for one cell of a row.
 */
#include "screens/cash_bank/cash_ledger_model.h"

#include "screens/cash_bank/cash_bank_format.h"
#include "widgets/theme.h"

namespace zelk {

namespace {

// The entries must stay in the order of CashLedgerModel::Column, because rowCell() picks its text
// by that number.
const LedgerColumns& cashLedgerColumns() {
  static const LedgerColumns columns = {
      {"Date"}, {"Type", true}, {"Party / Note"}, {"Amount", true, kAmountAlignment, kAmountAlignment}};
  return columns;
}

}  // namespace

CashLedgerModel::CashLedgerModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : LedgerTableModel(
          state, timers, [](const AppProvider& s) { return cashLedgerRows(s.cashTransactions()); },
          cashLedgerColumns(), parent) {}

// The amount is shown as stored, with no sign added for outflow; the direction is told by the type
// text and by the colour of both cells. Other roles get an empty value.
QVariant CashLedgerModel::rowCell(const CashLedgerRow& row, int column, int role) const {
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
    default: return {};
  }
}

}  // namespace zelk
