/*
 * Paints the number cell of a document with a serial badge in two parts, number above and badge
 * below; a cell without a badge gets the standard painting. The badge comes from the model, while
 * the stored query only decides its highlight, so the view needs a repaint after setQuery.
 */
#include "screens/sales/sales_register_delegates.h"

#include "screens/sales/sales_register_columns.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

void SalesNumberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString badge = index.data(sales_columns::kBadgeRole).toString();
  if (badge.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem top = option;
  initStyleOption(&top, index);
  // With its text left in, the style would draw the number a second time.
  top.text.clear();
  option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &top, painter, option.widget);
  painter->save();
  const QRect area = option.rect.adjusted(3, 2, -3, -2);
  // A cell 46 high leaves an area of 42, of which the number gets 42 / 2 + 2 = 23.
  const QRect upper(area.left(), area.top(), area.width(), area.height() / 2 + 2);
  const QRect lower(area.left(), upper.bottom(), area.width(), area.bottom() - upper.bottom());
  painter->setFont(option.font);
  const QVariant colour = index.data(Qt::ForegroundRole);
  painter->setPen(colour.canConvert<QColor>() ? colour.value<QColor>() : theme::kText);
  painter->drawText(upper, Qt::AlignLeft | Qt::AlignBottom,
                    option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, upper.width()));
  drawRegisterBadge(painter, lower, badge, badgeHighlighted(badge, query_), option.font);
  painter->restore();
}

}  // namespace zelk

#include "moc_sales_register_delegates.cpp"
