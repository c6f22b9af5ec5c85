#pragma once

#include "screens/cash_bank/cash_bank_dialog.h"

class AppProvider;

namespace zelk {

class ChipRow;

// "Adjust Cash Balance": adds cash to or takes it from cash in hand with a reason ("Cash
// Added" / "Cash Reduced" when none is given). An amount that is not above 0 does nothing.
class AdjustCashDialog : public CashBankDialog {
  Q_OBJECT
 public:
  AdjustCashDialog(QWidget* parent, AppProvider& state);
  ChipRow* direction() const { return direction_; }

 protected:
  void confirm() override;

 private:
  AppProvider& state_;
  ChipRow* direction_;
};

}  // namespace zelk
