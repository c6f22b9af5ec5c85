/*
 * Supplies the contents of the passbook table. A builder turns the state's bank transactions into
 * rows, and rowCell() answers a cell's text, colour or tooltip from the row it is given, without
 * going back to the state.
 */
#include "screens/cash_bank/passbook_model.h"

#include "widgets/theme.h"

namespace zelk {

namespace {

// Built once, on the first call. The entries follow the order of PassbookModel::Column, so a
// column added, moved or removed there must change here too.
const LedgerColumns& passbookColumns() {
  static const LedgerColumns columns = {{"Type ⏚", true},
                                        {"Name"},
                                        {"Date"},
                                        {"Amount", true, kAmountAlignment, kAmountAlignment},
                                        {"", false, Qt::AlignCenter}};
  return columns;
}

}  // namespace

PassbookModel::PassbookModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : LedgerTableModel(
          state, timers, [](const AppProvider& s) { return passbookRows(s.bankTransactions()); }, passbookColumns(),
          parent) {}

QVariant PassbookModel::rowCell(const PassbookRow& row, int column, int role) const {
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case Type: return bankTxTypeLabel(row.type);
        case Name: return row.name;
        case Date: return row.date;
        case Amount: return passbookAmountText(row);
        case Menu: return QStringLiteral("⋮");
      }
      return {};
    case Qt::ForegroundRole:
      // The colour follows the same moneyIn flag that picks the amount's sign.
      if (column == Type || column == Amount) return row.moneyIn ? theme::kSuccess : theme::kDanger;
      return {};
    case Qt::ToolTipRole:
      if (column == Menu) return QStringLiteral("View Details");
      return {};
    default: return {};
  }
}

}  // namespace zelk
