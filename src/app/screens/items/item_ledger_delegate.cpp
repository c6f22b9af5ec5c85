/*
 * Draws a ledger entry as a two-line row: a tinted symbol box on the left, then party and price
 * above kind, number and date with the quantity. The paint method skips the model's data roles and
 * reads the LedgerRow straight from ItemLedgerModel, so the view must use that model directly. One
 * colour, picked from the row's source and direction, ties together the box, symbol, price and
 * quantity. The fixed height from sizeHint is what the box and text geometry are laid out in.
 */
#include "screens/items/item_ledger_delegate.h"

#include "models/shown_date.h"
#include "screens/items/item_list_model.h"
#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

void ItemLedgerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const ItemLedgerModel*>(index.model());
  // The cast gives null for another model class, a proxy included, and then the row stays blank.
  // The bounds test guards the unchecked vector access below.
  if (!model || index.row() < 0 || index.row() >= int(model->rows().size())) return;
  const item_ledger::LedgerRow& row = model->rows()[index.row()];
  const bool opening = row.source == item_ledger::RowSource::opening;
  const QColor colour = opening ? theme::kPrimary : row.isPositive ? theme::kSuccess : theme::kDanger;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect.adjusted(8, 6, -8, -6);
  // Centres the 36 pixel box vertically. At the 56 pixel row height, r is 44 high, so the box
  // starts 4 pixels below its top.
  const QRectF box(r.left(), r.top() + (r.height() - 36) / 2.0, 36, 36);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(colour, 0.14));
  painter->drawRoundedRect(box, 8, 8);
  painter->setPen(colour);
  QFont symbolFont = option.font;
  symbolFont.setBold(true);
  symbolFont.setPointSizeF(option.font.pointSizeF() * 1.2);
  painter->setFont(symbolFont);
  painter->drawText(box, Qt::AlignCenter,
                    opening          ? QStringLiteral("▦")
                    : row.isPositive ? QStringLiteral("↓")
                                     : QStringLiteral("↑"));

  const QRect text(int(box.right()) + 10, r.top(), r.right() - int(box.right()) - 10, r.height());
  const int half = text.height() / 2;
  const QRect top(text.left(), text.top(), text.width(), half);
  // The lower half takes the odd pixel: a height of 45 splits into 22 and 23.
  const QRect bottom(text.left(), text.top() + half, text.width(), text.height() - half);
  QFont bold = option.font;
  bold.setBold(true);
  painter->setFont(bold);
  const QString price = formatRupees(row.price);
  // fontMetrics follows the painter's current font, so the bold font must be set before the price
  // is measured. The party name then elides 8 pixels short of it.
  const int priceWidth = painter->fontMetrics().horizontalAdvance(price);
  painter->setPen(theme::kText);
  painter->drawText(top.adjusted(0, 0, -priceWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    painter->fontMetrics().elidedText(row.partyName, Qt::ElideRight, top.width() - priceWidth - 8));
  painter->setPen(colour);
  painter->drawText(top, Qt::AlignRight | Qt::AlignVCenter, price);
  painter->setFont(option.font);
  const QString quantity = QStringLiteral("Qty: ") + row.quantity;
  // Measured after the switch back to the normal font, for the same reason as the price.
  const int quantityWidth = painter->fontMetrics().horizontalAdvance(quantity);
  painter->setPen(theme::kMutedText);
  const QString line = QStringList{row.type, row.invoiceNo, shownDate(row.date)}.join(QStringLiteral(" • "));
  painter->drawText(bottom.adjusted(0, 0, -quantityWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    painter->fontMetrics().elidedText(line, Qt::ElideRight, bottom.width() - quantityWidth - 8));
  painter->setPen(colour);
  painter->drawText(bottom, Qt::AlignRight | Qt::AlignVCenter, quantity);
  painter->setPen(theme::kBorder);
  painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  painter->restore();
}

QSize ItemLedgerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), 56};
}

}  // namespace zelk

#include "moc_item_ledger_delegate.cpp"
