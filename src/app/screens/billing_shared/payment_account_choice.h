#pragma once

#include "models/bank_account.h"

#include <QString>

#include <optional>
#include <vector>

class QComboBox;

namespace zelk {

// The account choice beside a bill's payment type: each account as the counter lists it
// (`billing::paymentAccountLabel`), its id as the entry's data, `current` chosen. The entries are
// only replaced when they differ, so an open list is left alone by a refresh.
void showPaymentAccounts(QComboBox* box, const std::vector<BankAccount>& accounts,
                         const std::optional<BankAccount>& current);
// A new account choice box, named `objectName`, saying `placeholder` while none is chosen.
QComboBox* newPaymentAccountChoice(const QString& objectName, const QString& placeholder);

}  // namespace zelk
