/*
 * Narrows the parties to those matching a query and answers the view's questions about each row.
 * The parties stay in place for the model's life; a query rebuilds only `shown_`, the positions of
 * the matches, and a row is looked up through it. `keys_` runs parallel to `parties_`, so position
 * i means the same party in both.
 */
#include "screens/purchases/supplier_search_model.h"

#include "utils/money_format.h"
#include "widgets/theme.h"

#include <cmath>

namespace zelk {

// The wording carries the sign, so the amount below 0 is formatted from its absolute value.
SupplierBalanceChip supplierBalanceChip(double balance) {
  if (balance > 0)
    return {QStringLiteral("✓ Receivable: ") + formatRupees(balance, u"₹"), SupplierBalanceChip::Tone::advance};
  if (balance < 0)
    return {QStringLiteral("⚠ Payable: ") + formatRupees(std::abs(balance), u"₹"), SupplierBalanceChip::Tone::payable};
  return {QStringLiteral("✓ No Due"), SupplierBalanceChip::Tone::settled};
}

SupplierSearchModel::SupplierSearchModel(std::vector<Party> parties, std::optional<qint64> selectedId, QObject* parent)
    : QAbstractListModel(parent), parties_(std::move(parties)), selectedId_(selectedId) {
  // A missing GSTIN becomes an empty key, which no non-empty query can match.
  keys_.reserve(parties_.size());
  for (const Party& p : parties_)
    keys_.push_back({p.name.toLower(), p.phone.toLower(), p.gstin.value_or(QString()).toLower()});
  shown_.reserve(parties_.size());
  for (std::size_t i = 0; i < parties_.size(); ++i) shown_.push_back(i);
}

// If the parties at positions 1 and 3 match, `shown_` is {1, 3} and row 1 is the party at position
// 3. The reset makes indexes taken earlier invalid.
void SupplierSearchModel::setQuery(const QString& query) {
  query_ = query;
  const QString q = query.toLower();
  beginResetModel();
  shown_.clear();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const Keys& k = keys_[i];
    if (q.isEmpty() || k.name.contains(q) || k.phone.contains(q) || k.gstin.contains(q)) shown_.push_back(i);
  }
  endResetModel();
}

int SupplierSearchModel::rowCount(const QModelIndex& parent) const {
  // A flat list: rows have no children, so a valid parent answers 0.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant SupplierSearchModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Party& p = partyAt(index.row());
  switch (role) {
    case Qt::DisplayRole: return p.name;
    case PhoneRole: return p.phone;
    case ChipRole: return supplierBalanceChip(p.currentBalance).text;
    case ChipInkRole:
      switch (supplierBalanceChip(p.currentBalance).tone) {
        case SupplierBalanceChip::Tone::advance: return theme::kSuccess;
        case SupplierBalanceChip::Tone::payable: return theme::kDanger;
        case SupplierBalanceChip::Tone::settled: return theme::kMutedText;
      }
      return theme::kMutedText;
    case AvatarInkRole: return p.currentBalance < 0 ? theme::kRose : theme::kInfo;
    case AvatarRole: return p.name.isEmpty() ? QStringLiteral("S") : p.name.left(1).toUpper();
    // False for every row when no supplier was selected.
    case SelectedRole: return selectedId_ && p.id == selectedId_;
    default: return {};
  }
}

}  // namespace zelk

#include "moc_supplier_search_model.cpp"
