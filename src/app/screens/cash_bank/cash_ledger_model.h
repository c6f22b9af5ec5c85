#pragma once

#include "screens/cash_bank/cash_ledger_rows.h"
#include "screens/shared/state_rows_model.h"

namespace zelk {

// Every cash row of the company, newest first.
class CashLedgerModel : public StateRowsModel<CashLedgerRow> {
 public:
  enum Column { Date, Type, Note, Amount, ColumnCount };
  CashLedgerModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  QVariant cell(const CashLedgerRow& row, int column, int role) const override;
};

}  // namespace zelk
