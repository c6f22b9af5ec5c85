#pragma once

#include <QString>

namespace zelk {

enum class CashBankView { bankAccounts, cashInHand, cheques, loanAccounts };

// The view a page title selects: hyphens read as blanks, letter case ignored; "cash" wins
// over "cheque", which wins over "loan"; anything else is the bank accounts view.
CashBankView cashBankViewFor(const QString& title);

}  // namespace zelk
