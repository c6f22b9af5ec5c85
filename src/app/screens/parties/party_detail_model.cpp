/*
 * Answers the list's role queries from ledger rows and compares two rows by their stored values.
 */
#include "screens/parties/party_detail_model.h"

#include "screens/parties/party_detail_rows.h"

namespace zelk {

// Includes the running figure, so a row whose document is untouched still counts as changed when
// an earlier entry shifts the figure beside it.
bool PartyDetailModel::sameRow(const party_ledger::LedgerRow& a, const party_ledger::LedgerRow& b) const {
  const auto& x = a.document;
  const auto& y = b.document;
  return x.id == y.id && x.invoiceNumber == y.invoiceNumber && x.type == y.type && x.date == y.date &&
         x.grandTotal == y.grandTotal && x.paidAmount == y.paidAmount && x.balanceDue == y.balanceDue &&
         x.isCancelled == y.isCancelled && a.running == b.running;
}

QVariant PartyDetailModel::data(const QModelIndex& index, int role) const {
  const party_ledger::LedgerRow* row = rowAt(index.row());
  // A null row gives an invalid QVariant, which Qt views take as no data.
  if (!row) return {};
  switch (role) {
    case IdRole: return row->document.id;
    case RunningRole: return row->running;
    case Qt::DisplayRole:
      return party_detail::typeName(row->document.type) + QStringLiteral(" #") + row->document.invoiceNumber;
    case Qt::AccessibleTextRole: return row->document.invoiceNumber;
    default: return {};
  }
}

}  // namespace zelk

#include "moc_party_detail_model.cpp"
