/*
 * Keeps the full order list and, beside it, a vector of indexes into that list for the rows the
 * chip admits. Views read through the indexes, while setOrders, setChip and setStatus recompute
 * them with ordersOfChip. The two must change together, or a row would point at the wrong order.
 */
#include "screens/store/store_orders_model.h"

namespace zelk {

StoreOrdersModel::StoreOrdersModel(QObject* parent) : QAbstractListModel(parent) {}

// The chip stays selected across a new list. The signal comes after the reset has ended, so its
// receivers find orders and rows in step.
void StoreOrdersModel::setOrders(RowList orders) {
  beginResetModel();
  orders_ = std::move(orders);
  rows_ = ordersOfChip(orders_, chip_);
  endResetModel();
  emit ordersChanged();
}

void StoreOrdersModel::setChip(OrderChip chip) {
  if (chip == chip_) return;
  chip_ = chip;
  refilter();
}

void StoreOrdersModel::refilter() {
  std::vector<int> rows = ordersOfChip(orders_, chip_);
  // Equal rows mean the same orders in the same places, so skipping the reset spares views their
  // selection.
  if (rows == rows_) return;
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// The pointer goes into orders_, so it must not be kept past the next setOrders.
const RowMap* StoreOrdersModel::orderAt(int row) const {
  const int source = sourceOf(row);
  return source < 0 ? nullptr : &orders_[size_t(source)];
}

int StoreOrdersModel::sourceOf(int row) const { return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)] : -1; }

int StoreOrdersModel::rowOfId(const QString& id) const {
  for (int row = 0; row < int(rows_.size()); ++row)
    if (orderIdOf(orders_[size_t(rows_[size_t(row)])]) == id) return row;
  return -1;
}

// `source` is a position in orders(), not a view row. Without a paymentStatus the order's existing
// one is left alone.
void StoreOrdersModel::setStatus(int source, const QString& status, const std::optional<QString>& paymentStatus) {
  if (source < 0 || source >= int(orders_.size())) return;
  RowMap& order = orders_[size_t(source)];
  order["orderStatus"] = status.toStdString();
  if (paymentStatus) order["paymentStatus"] = paymentStatus->toStdString();
  std::vector<int> rows = ordersOfChip(orders_, chip_);
  // Under the pending chip, NEW to PREPARING keeps the rows and repaints one; NEW to DELIVERED
  // drops the row and needs a reset. An order hidden before and after matches no row, so no
  // dataChanged is sent.
  if (rows == rows_) {
    for (int row = 0; row < int(rows_.size()); ++row)
      if (rows_[size_t(row)] == source) emit dataChanged(index(row), index(row));
  } else {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  emit ordersChanged();
}

int StoreOrdersModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant StoreOrdersModel::data(const QModelIndex& index, int role) const {
  const RowMap* order = orderAt(index.row());
  if (!order) return {};
  switch (role) {
    case Qt::DisplayRole: return QStringLiteral("#") + orderNumberOf(*order);
    case StatusRole: return orderStatusOf(*order);
    case OrderIdRole: return orderIdOf(*order);
    case ConvertTextRole:
      return canConvertOrder(orderStatusOf(*order)) ? QStringLiteral("Convert to Sale") : QStringLiteral("Invoiced ✓");
    case ConvertEnabledRole: return canConvertOrder(orderStatusOf(*order));
    default: return {};
  }
}

}  // namespace zelk

#include "moc_store_orders_model.cpp"
