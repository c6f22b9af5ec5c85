#pragma once

#include "services/party_ledger.h"
#include "widgets/item_roles.h"
#include "widgets/record_table_model.h"

#include <QColor>

namespace zelk {

// The text colour of a ledger row's kind badge (the details dialog's badge too).
QColor ledgerKindColour(InvoiceType type);
// Green above zero, red below, grey at zero.
QColor ledgerRunningColour(double balance);

// The listed ledger rows of the selected party, newest first.
class PartyLedgerModel : public RecordTableModel<party_ledger::LedgerRow> {
  Q_OBJECT
 public:
  enum Column { Type, Number, Date, Total, TxnBalance, RunningBalance, Status, Menu, ColumnCount };
  enum Role { IdRole = roles::kIdRole, SortRole = roles::kSortRole, KindRole, StatusRole, RunningRole };
  using RecordTableModel::RecordTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The rows of `ledger` that pass the filter, newest first.
  static std::vector<party_ledger::LedgerRow> listedRows(const party_ledger::Ledger& ledger, const QString& filterText);

 protected:
  bool sameRecord(const party_ledger::LedgerRow& a, const party_ledger::LedgerRow& b) const override {
    return a.document.id == b.document.id;
  }
  bool sameRow(const party_ledger::LedgerRow& a, const party_ledger::LedgerRow& b) const override;
};

}  // namespace zelk
