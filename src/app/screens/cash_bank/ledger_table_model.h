#pragma once

#include "screens/cash_bank/ledger_columns.h"
#include "screens/shared/state_rows_model.h"

namespace zelk {

// A cash and bank table over the state's rows whose columns look as their table says: the
// header, and every cell's alignment and font. A subclass answers the rest of a cell (its
// text, colours, tips).
template <typename Row>
class LedgerTableModel : public StateRowsModel<Row> {
 public:
  LedgerTableModel(AppProvider& state, TimerSource& timers, typename StateRowsModel<Row>::Build build,
                   const LedgerColumns& columns, QObject* parent)
      : StateRowsModel<Row>(state, timers, std::move(build), parent), columns_(columns) {}

  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    return ledgerHeader(columns_, section, orientation, role);
  }

 protected:
  // What the row shows in a column for a role other than alignment and font; nothing when
  // the column shows nothing for it.
  virtual QVariant rowCell(const Row& row, int column, int role) const = 0;

  QVariant cell(const Row& row, int column, int role) const final {
    if (role == Qt::TextAlignmentRole || role == Qt::FontRole) return ledgerCellLook(columns_, column, role);
    return rowCell(row, column, role);
  }

 private:
  const LedgerColumns& columns_;
};

}  // namespace zelk
