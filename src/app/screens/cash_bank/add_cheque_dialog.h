#pragma once

#include "screens/cash_bank/cash_bank_dialog.h"

class AppProvider;

namespace zelk {

class ChipRow;
class Clock;

// "Add Cheque Record": a received or issued cheque, stored pending and dated today. Saves
// only with a number, a party and an amount above 0.
class AddChequeDialog : public CashBankDialog {
  Q_OBJECT
 public:
  AddChequeDialog(QWidget* parent, AppProvider& state, Clock& clock);
  ChipRow* kind() const { return kind_; }

 protected:
  void confirm() override;

 private:
  AppProvider& state_;
  Clock& clock_;
  ChipRow* kind_;
};

}  // namespace zelk
