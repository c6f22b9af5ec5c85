#pragma once

#include "models/bank_account.h"
#include "screens/cash_bank/cash_bank_dialog.h"

#include <optional>

class AppProvider;

namespace zelk {

class Clock;

// Adds an account ("Add Bank Account") or edits one ("Edit Bank Account"). It refuses an
// empty display name and an entry that repeats another account's number or name, and stores
// nothing then.
class BankAccountDialog : public CashBankDialog {
  Q_OBJECT
 public:
  // Without `edited` the dialog adds an account.
  BankAccountDialog(QWidget* parent, AppProvider& state, Clock& clock,
                    std::optional<BankAccount> edited = std::nullopt);
  // After an add: the account as stored, with its id; none before or when cancelled.
  const std::optional<BankAccount>& storedAccount() const { return stored_; }

 protected:
  void confirm() override;

 private:
  AppProvider& state_;
  Clock& clock_;
  std::optional<BankAccount> edited_;
  std::optional<BankAccount> stored_;
};

// Opens the add dialog over `parent` and waits: the stored account (then also the selected
// one), or none when cancelled or refused by the user's rights.
std::optional<BankAccount> showAddBankDialog(QWidget* parent, AppProvider& state);
std::optional<BankAccount> showAddBankDialog(QWidget* parent, AppProvider& state, Clock& clock);

}  // namespace zelk
