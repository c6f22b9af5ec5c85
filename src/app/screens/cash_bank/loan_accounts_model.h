#pragma once

#include "screens/cash_bank/loan_rows.h"
#include "screens/shared/state_rows_model.h"

namespace zelk {

// The company's loans, newest first; the delegate paints each as a card.
class LoanAccountsModel : public StateRowsModel<LoanRow> {
 public:
  LoanAccountsModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }

 protected:
  QVariant cell(const LoanRow& row, int column, int role) const override;
};

}  // namespace zelk
