/*
 * Builds ready-to-paint catalogue rows and serves them as a flat list model. storeCatalogRows
 * settles every text and flag up front from the items, the rules and the hand-hidden ids; setRows
 * then swaps the result in, with a full reset only when the ids or their order differ.
 */
#include "screens/store/store_catalog_model.h"

#include <algorithm>

namespace zelk {

std::vector<StoreCatalogRow> storeCatalogRows(const std::vector<Item>& items, const std::vector<int>& rows,
                                              const StoreStockRules& rules, const ManuallyHiddenItems& hidden) {
  std::vector<StoreCatalogRow> out;
  out.reserve(rows.size());
  for (const int position : rows) {
    // Positions are not range-checked, so they must have been worked out on this same vector.
    const Item& item = items[size_t(position)];
    StoreCatalogRow row;
    row.id = storeItemId(item);
    row.name = item.name;
    row.priceLine = catalogPriceLine(item);
    row.stockBadge = catalogStockBadge(item);
    row.stateLabel = catalogStateLabel(item, rules, hidden);
    row.autoDisabled = isItemLowOrOutOfStock(item, rules);
    // Gives the same answer as isItemActiveInStore without running the rule test again.
    row.visible = !row.autoDisabled && !hidden.contains(row.id);
    row.outOfStock = isOutOfStock(item);
    row.lowStock = isLowStock(item);
    out.push_back(std::move(row));
  }
  return out;
}

StoreCatalogModel::StoreCatalogModel(QObject* parent) : QAbstractListModel(parent) {}

void StoreCatalogModel::setRows(std::vector<StoreCatalogRow> rows) {
  // The sizes are compared first because this form of std::equal would otherwise read past the end
  // of rows_.
  const bool sameIds = rows.size() == rows_.size() &&
                       std::equal(rows.begin(), rows.end(), rows_.begin(),
                                  [](const StoreCatalogRow& a, const StoreCatalogRow& b) { return a.id == b.id; });
  // A reset makes attached views drop their selection, so it is kept for a changed set of ids.
  if (!sameIds) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  for (int i = 0; i < int(rows.size()); ++i) {
    if (rows[size_t(i)] == rows_[size_t(i)]) continue;
    // The row is replaced before the signal, since views may read it back at once.
    rows_[size_t(i)] = std::move(rows[size_t(i)]);
    emit dataChanged(index(i), index(i));
  }
}

const StoreCatalogRow* StoreCatalogModel::rowAt(int row) const {
  // The pointer holds only until the next setRows.
  return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr;
}

int StoreCatalogModel::rowOfId(qint64 id) const {
  // The first match wins; asking for -1 finds the first row whose item has no id.
  for (int i = 0; i < int(rows_.size()); ++i)
    if (rows_[size_t(i)].id == id) return i;
  return -1;
}

int StoreCatalogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant StoreCatalogModel::data(const QModelIndex& index, int role) const {
  const StoreCatalogRow* row = rowAt(index.row());
  if (!row) return {};
  switch (role) {
    case Qt::DisplayRole: return row->name;
    case IdRole: return row->id;
    case StateLabelRole: return row->stateLabel;
    case StockBadgeRole: return row->stockBadge;
    case VisibleRole: return row->visible;
    case AutoDisabledRole: return row->autoDisabled;
    default: return {};
  }
}

}  // namespace zelk

#include "moc_store_catalog_model.cpp"
