#pragma once

#include "screens/cash_bank/bank_account_rows.h"
#include "screens/shared/state_rows_model.h"

namespace zelk {

// The company's accounts, one row each, in the state's order; the delegate paints a row.
class BankAccountsModel : public StateRowsModel<BankAccountRow> {
 public:
  BankAccountsModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  // The account whose details are shown paints bold on a tint; -1 for none.
  qint64 displayedId() const { return displayedId_; }
  void setDisplayedId(qint64 id);

 protected:
  QVariant cell(const BankAccountRow& row, int column, int role) const override;

 private:
  qint64 displayedId_ = -1;
};

}  // namespace zelk
