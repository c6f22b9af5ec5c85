#pragma once

#include <QStyledItemDelegate>

namespace zelk {

// One product tile of the counter: name (two lines), sale price, an add mark and the stock,
// in red at or below the item's low-stock level.
class PosTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kWidth = 220;
  static constexpr int kHeight = 130;
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
