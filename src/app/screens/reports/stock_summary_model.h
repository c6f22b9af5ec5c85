#pragma once

#include "screens/shared/item_card_delegate.h"
#include "screens/shared/item_catalogue.h"
#include "widgets/item_roles.h"
#include "widgets/record_table_model.h"

namespace zelk {

// The stock summary's rows in their order: one card each.
class StockSummaryModel : public RecordTableModel<ItemRow> {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, StockRole, ValueRole };
  using RecordTableModel::RecordTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  bool sameRecord(const ItemRow& a, const ItemRow& b) const override { return a.id == b.id; }
  bool sameRow(const ItemRow& a, const ItemRow& b) const override { return a == b; }
};

// "Stock Qty: " text of a card: one decimal.
QString stockSummaryQuantityText(double stock);

// One stock card: the name with its category tag, then the stock value and the quantity (red
// below zero).
class StockSummaryCardDelegate : public ItemRowCardDelegate {
  Q_OBJECT
 public:
  explicit StockSummaryCardDelegate(QObject* parent = nullptr);

 protected:
  void paintCard(QPainter* painter, const QRect& card, const ItemRow& row, const Fonts& fonts) const override;
};

}  // namespace zelk
