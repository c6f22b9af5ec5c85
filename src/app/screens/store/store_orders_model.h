#pragma once

#include "models/row_map.h"
#include "screens/store/store_orders.h"
#include "widgets/item_roles.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace zelk {

// The fetched store orders in the server's order, and the rows of them the selected chip lets
// through. The orders are kept as they came; only a status change writes into them.
class StoreOrdersModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    StatusRole = roles::kFirstOwnRole,  // upper case, "NEW" without one
    OrderIdRole,                    // the id the status call names
    ConvertTextRole,                // "Convert to Sale", or "Invoiced ✓" once invoiced
    ConvertEnabledRole,
  };

  explicit StoreOrdersModel(QObject* parent = nullptr);

  void setOrders(RowList orders);
  void setChip(OrderChip chip);
  OrderChip chip() const { return chip_; }
  const RowList& orders() const { return orders_; }
  // The order shown in `row`; null outside the rows.
  const RowMap* orderAt(int row) const;
  // The position in `orders()` of the order shown in `row`, -1 outside the rows.
  int sourceOf(int row) const;
  // The view row of the order with `id`, -1 when the chip hides it or there is none.
  int rowOfId(const QString& id) const;
  // Writes the status keys of one order; it leaves the rows when the chip no longer takes it.
  void setStatus(int source, const QString& status, const std::optional<QString>& paymentStatus);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 signals:
  // The orders or their statuses changed: counts and chips follow.
  void ordersChanged();

 private:
  void refilter();

  RowList orders_;
  OrderChip chip_ = OrderChip::all;
  std::vector<int> rows_;
};

}  // namespace zelk
