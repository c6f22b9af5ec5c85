#pragma once

#include "screens/billing_shared/register_card_delegate.h"

#include <QStyledItemDelegate>

namespace zelk {

// The number cell: the document number with its serial-number badge under it, amber and bold
// while the search text is found in the badge.
class SalesNumberDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setQuery(const QString& lowerCased) { query_ = lowerCased; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QString query_;
};

}  // namespace zelk
