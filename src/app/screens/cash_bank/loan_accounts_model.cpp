/*
 * Feeds the loan cards from the provider's loans through loanRows, and answers just the name as
 * text and the party line as tooltip.
 */
#include "screens/cash_bank/loan_accounts_model.h"

namespace zelk {

LoanAccountsModel::LoanAccountsModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : StateRowsModel(
          state, timers, [](const AppProvider& s) { return loanRows(s.loanAccounts()); }, parent) {}

QVariant LoanAccountsModel::cell(const LoanRow& row, int, int role) const {
  if (role == Qt::DisplayRole) return row.name;
  if (role == Qt::ToolTipRole) return loanPartyLine(row);
  return {};
}

}  // namespace zelk
