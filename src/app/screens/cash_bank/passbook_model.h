/*
 * Table model of the passbook, which adds to its base only the columns and what each cell shows.
 */
#pragma once

#include "screens/cash_bank/passbook_rows.h"
#include "screens/cash_bank/ledger_table_model.h"

namespace zelk {

// The selected account's passbook, newest first.
class PassbookModel : public LedgerTableModel<PassbookRow> {
 public:
  // ColumnCount must stay last to equal the number of columns, 5.
  enum Column { Type, Name, Date, Amount, Menu, ColumnCount };
  PassbookModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);

 protected:
  QVariant rowCell(const PassbookRow& row, int column, int role) const override;
};

}  // namespace zelk
