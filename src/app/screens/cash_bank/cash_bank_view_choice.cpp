/*
 * Picks a view from a page title by substring tests in a fixed order, so "Cheque-Loans" becomes
 * "cheque loans" and gives cheques.
 */
#include "screens/cash_bank/cash_bank_view_choice.h"

namespace zelk {

CashBankView cashBankViewFor(const QString& title) {
  const QString key = QString(title).replace(QLatin1Char('-'), QLatin1Char(' ')).trimmed().toLower();
  if (key.contains(u"cash")) return CashBankView::cashInHand;
  if (key.contains(u"cheque")) return CashBankView::cheques;
  if (key.contains(u"loan")) return CashBankView::loanAccounts;
  return CashBankView::bankAccounts;
}

}  // namespace zelk
