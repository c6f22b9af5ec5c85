#pragma once

#include "screens/parties/row_table_model.h"
#include "services/party_ledger.h"

namespace zelk {

// The detail page's visible documents, one card each, in the page's order.
class PartyDetailModel : public RowTableModel<party_ledger::LedgerRow> {
  Q_OBJECT
 public:
  enum Role { IdRole = Qt::UserRole + 1, RunningRole };
  using RowTableModel::RowTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  qint64 idOf(const party_ledger::LedgerRow& row) const override { return row.document.id; }
  bool sameRow(const party_ledger::LedgerRow& a, const party_ledger::LedgerRow& b) const override;
};

}  // namespace zelk
