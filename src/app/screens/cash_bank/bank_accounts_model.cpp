/*
 * Feeds the account list from the state's bank accounts and remembers which one is displayed. The
 * displayed id is kept beside the rows, so moving the highlight needs no reload.
 */
#include "screens/cash_bank/bank_accounts_model.h"

#include "screens/cash_bank/cash_bank_format.h"
#include "widgets/theme.h"

namespace zelk {

BankAccountsModel::BankAccountsModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : StateRowsModel(
          state, timers, [](const AppProvider& s) { return bankAccountRows(s.bankAccounts()); }, parent) {}

void BankAccountsModel::setDisplayedId(qint64 id) {
  if (id == displayedId_) return;
  const qint64 old = displayedId_;
  displayedId_ = id;
  // Both the row losing the highlight and the one gaining it must be announced, so the loop does
  // not stop at the first match.
  for (int r = 0; r < rowCount(); ++r) {
    if (at(r).id == old || at(r).id == id) emit dataChanged(index(r, 0), index(r, 0));
  }
}

QVariant BankAccountsModel::cell(const BankAccountRow& row, int, int role) const {
  switch (role) {
    case Qt::DisplayRole: return row.name;
    case Qt::ToolTipRole: return row.secondLine.isEmpty() ? row.name : row.name + '\n' + row.secondLine;
    // A balance of exactly 0 takes the success colour.
    case Qt::ForegroundRole: return row.balance < 0 ? theme::kDanger : theme::kSuccess;
    default: return {};
  }
}

}  // namespace zelk
