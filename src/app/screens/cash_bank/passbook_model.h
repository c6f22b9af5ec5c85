#pragma once

#include "screens/cash_bank/passbook_rows.h"
#include "screens/shared/state_rows_model.h"

namespace zelk {

// The selected account's passbook, newest first.
class PassbookModel : public StateRowsModel<PassbookRow> {
 public:
  enum Column { Type, Name, Date, Amount, Menu, ColumnCount };
  PassbookModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  QVariant cell(const PassbookRow& row, int column, int role) const override;
};

}  // namespace zelk
