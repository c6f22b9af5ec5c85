#pragma once

#include "screens/cash_bank/new_record_dialog.h"

namespace zelk {

// "Add Loan Account": a loan taken or given, its balance starting at the principal.
class AddLoanDialog : public NewRecordDialog {
  Q_OBJECT
 public:
  AddLoanDialog(QWidget* parent, AppProvider& state, Clock& clock);

 protected:
  void confirm() override;
};

// "Record Payment for <name>": lowers a loan's balance, never below 0.
class LoanPaymentDialog : public CashBankDialog {
  Q_OBJECT
 public:
  LoanPaymentDialog(QWidget* parent, AppProvider& state, qint64 loanId, const QString& loanName);

 protected:
  void confirm() override;

 private:
  AppProvider& state_;
  qint64 loanId_;
};

}  // namespace zelk
