#pragma once

#include "screens/cash_bank/cheque_rows.h"
#include "screens/shared/state_rows_model.h"

namespace zelk {

// The company's cheques, newest first; the register's table columns (the cards paint the
// same rows).
class ChequesModel : public StateRowsModel<ChequeRow> {
 public:
  enum Column { Number, Type, PartyAndBank, Dates, Amount, Status, Menu, ColumnCount };
  static constexpr int kStatusRole = Qt::UserRole + 2;
  ChequesModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  QVariant cell(const ChequeRow& row, int column, int role) const override;
};

// The colour of a cheque state's badge: cleared green, pending amber, every other rose.
QColor chequeStatusColor(ChequeStatus status);

}  // namespace zelk
