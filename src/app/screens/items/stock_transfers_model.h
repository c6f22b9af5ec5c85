#pragma once

#include "screens/cash_bank/state_rows_model.h"

#include <QString>

namespace zelk {

// One transfer record as the log shows it.
struct TransferLogRow {
  qint64 id = 0;
  QString date;
  QString itemName;
  QString fromName;
  QString toName;
  double quantity = 0;
  QString notes;  // empty when none
  bool operator==(const TransferLogRow&) const = default;
};

// The transfer log, newest first: DATE, ITEM NAME, FROM GODOWN, TO GODOWN, QUANTITY, STATUS.
class StockTransfersModel : public StateRowsModel<TransferLogRow> {
 public:
  enum Column { Date, ItemName, From, To, Quantity, Status, ColumnCount };
  StockTransfersModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  QVariant cell(const TransferLogRow& row, int column, int role) const override;
};

}  // namespace zelk
