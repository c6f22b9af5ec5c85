#pragma once

#include "screens/cash_bank/cheque_rows.h"
#include "screens/cash_bank/ledger_table_model.h"

namespace zelk {

// The company's cheques, newest first; the register's table columns (the cards paint the
// same rows).
class ChequesModel : public LedgerTableModel<ChequeRow> {
 public:
  enum Column { Number, Type, PartyAndBank, Dates, Amount, Status, Menu, ColumnCount };
  static constexpr int kStatusRole = Qt::UserRole + 2;
  ChequesModel(AppProvider& state, TimerSource& timers, QObject* parent = nullptr);

 protected:
  QVariant rowCell(const ChequeRow& row, int column, int role) const override;
};

// The colour of a cheque state's badge: cleared green, pending amber, every other rose.
QColor chequeStatusColor(ChequeStatus status);

}  // namespace zelk
