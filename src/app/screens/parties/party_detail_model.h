/*
 * Declares a flat, one-column model over ledger rows that separates identity, the same document
 * id, from equal content.
 */
#pragma once

#include "services/party_ledger.h"
#include "widgets/item_roles.h"
#include "widgets/record_table_model.h"

namespace zelk {

// The detail page's visible documents, one card each, in the page's order.
class PartyDetailModel : public RecordTableModel<party_ledger::LedgerRow> {
  Q_OBJECT
 public:
  // RunningRole follows roles::kIdRole by one, so changing that constant moves both.
  enum Role { IdRole = roles::kIdRole, RunningRole };
  using RecordTableModel::RecordTableModel;

  // Zero columns under a valid parent, because cards have no children.
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  bool sameRecord(const party_ledger::LedgerRow& a, const party_ledger::LedgerRow& b) const override {
    return a.document.id == b.document.id;
  }
  bool sameRow(const party_ledger::LedgerRow& a, const party_ledger::LedgerRow& b) const override;
};

}  // namespace zelk
