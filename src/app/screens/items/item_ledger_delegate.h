#pragma once

#include <QStyledItemDelegate>

namespace zelk {

// A ledger row of the narrow detail pane, drawn over an ItemLedgerModel: the direction's
// symbol box, party and price, then kind, number and date with the quantity.
class ItemLedgerDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
