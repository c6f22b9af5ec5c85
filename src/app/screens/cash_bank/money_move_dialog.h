#pragma once

#include "models/bank_account.h"
#include "screens/cash_bank/cash_bank_dialog.h"

#include <vector>

class AppProvider;
class QComboBox;

namespace zelk {

class Clock;

// Moves money between cash in hand and an account, or between two accounts: an amount, a
// note and, for the moves with a choice, the account. An amount that is not above 0 does
// nothing. Every row the move writes carries the local time as "dd/MM/yyyy, hh:mm a".
class MoneyMoveDialog : public CashBankDialog {
  Q_OBJECT
 public:
  enum class Kind {
    deposit,     // cash into `account`
    withdraw,    // `account` into cash
    transfer,    // `account` into another account
    cashToBank,  // cash into an account chosen from all of them
  };
  // `account` is the source of a transfer and the account of a deposit or withdrawal; unused
  // for cashToBank. `choices` are the accounts the drop-down offers (transfer, cashToBank).
  MoneyMoveDialog(QWidget* parent, AppProvider& state, Clock& clock, Kind kind, const BankAccount& account,
                  std::vector<BankAccount> choices = {});
  QComboBox* accountChoice() const { return choice_; }

 protected:
  void confirm() override;

 private:
  AppProvider& state_;
  Clock& clock_;
  Kind kind_;
  BankAccount account_;
  std::vector<BankAccount> choices_;
  QComboBox* choice_ = nullptr;
};

}  // namespace zelk
