#pragma once

#include "screens/items/item_catalogue.h"
#include "screens/parties/row_table_model.h"

#include <QStyledItemDelegate>

namespace zelk {

// The stock summary's rows in their order: one card each.
class StockSummaryModel : public RowTableModel<ItemRow> {
  Q_OBJECT
 public:
  enum Role { IdRole = Qt::UserRole + 1, StockRole, ValueRole };
  using RowTableModel::RowTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  qint64 idOf(const ItemRow& row) const override { return row.id; }
  bool sameRow(const ItemRow& a, const ItemRow& b) const override { return a == b; }
};

// "Stock Qty: " text of a card: one decimal.
QString stockSummaryQuantityText(double stock);

// One stock card: the name with its category tag, then the stock value and the quantity (red
// below zero).
class StockSummaryCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
