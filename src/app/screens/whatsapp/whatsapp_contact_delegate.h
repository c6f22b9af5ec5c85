#pragma once

#include <QStyledItemDelegate>

namespace zelk {

// One contact row: the initial in a circle, the name, "Today" and the greeting line.
class WhatsAppContactDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
