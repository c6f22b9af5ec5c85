#pragma once

#include "screens/cash_bank/new_record_dialog.h"

namespace zelk {

// "Add Cheque Record": a received or issued cheque, stored pending and dated today. Saves
// only with a number, a party and an amount above 0.
class AddChequeDialog : public NewRecordDialog {
  Q_OBJECT
 public:
  AddChequeDialog(QWidget* parent, AppProvider& state, Clock& clock);

 protected:
  void confirm() override;
};

}  // namespace zelk
