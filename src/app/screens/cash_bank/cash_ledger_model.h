#pragma once

#include "screens/cash_bank/cash_ledger_rows.h"
#include "screens/cash_bank/ledger_table_model.h"

namespace zelk {

// Every cash row of the company, newest first.
class CashLedgerModel : public LedgerTableModel<CashLedgerRow> {
 public:
  enum Column { Date, Type, Note, Amount, ColumnCount };
  CashLedgerModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);

 protected:
  QVariant rowCell(const CashLedgerRow& row, int column, int role) const override;
};

}  // namespace zelk
