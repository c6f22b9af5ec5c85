/*
 * Paints a purchases document as a two-line card: number, date and badge above, party, payment
 * type and amounts below. Each paint asks the documentAt function for the document behind the row,
 * so nothing is cached between paints. Texts are measured first and the rectangles placed from
 * those widths, which is why the font set on the painter must match the metrics used. The expenses
 * flag changes the badge and the name shown for an empty party.
 */
#include "screens/purchases/purchase_register_card_delegate.h"

#include "screens/purchases/purchases_register_rows.h"
#include "utils/money_format.h"
#include "widgets/document_status_color.h"
#include "widgets/register_table_model.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

PurchaseRegisterCardDelegate::PurchaseRegisterCardDelegate(DocumentAt documentAt, QObject* parent)
    : QStyledItemDelegate(parent), documentAt_(std::move(documentAt)) {}

QSize PurchaseRegisterCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The lowest text starts at 56 and is 18 high, ending at 74, so 84 leaves 10 below it, the same
  // as above the number chip.
  return {option.rect.width(), 84};
}

void PurchaseRegisterCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The row carries the document's source number, not its place in the list. An unset function or
  // a null document leaves the card unpainted.
  const Invoice* d = documentAt_ ? documentAt_(index.data(RegisterTableModel::SourceRole).toInt()) : nullptr;
  if (!d) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect;
  painter->fillRect(card, option.state & QStyle::State_Selected ? theme::tint(theme::kPrimary, 0.06) : theme::kSurface);
  painter->setPen(theme::kBorder);
  painter->drawLine(card.bottomLeft(), card.bottomRight());
  const int left = card.left() + 14, right = card.right() - 14;
  QFont small = option.font;
  small.setPointSizeF(option.font.pointSizeF() * 0.85);
  QFont bold = option.font;
  bold.setBold(true);
  const QFontMetrics sm(small);

  // First line: the number in a small red chip, the date, the badge.
  painter->setFont(small);
  // The 14 extra pixels leave 7 on each side of the centred number.
  const QRect chip(left, card.top() + 10, sm.horizontalAdvance(d->invoiceNumber) + 14, 20);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(theme::kDanger, 0.10));
  painter->drawRoundedRect(chip, 6, 6);
  painter->setPen(theme::kDanger);
  painter->drawText(chip, Qt::AlignCenter, d->invoiceNumber);
  const QString date = purchaseDisplayDate(d->date);
  painter->setPen(theme::kMutedText);
  painter->drawText(QRect(chip.right() + 8, chip.top(), sm.horizontalAdvance(date) + 4, 20),
                    Qt::AlignLeft | Qt::AlignVCenter, date);
  const QString badge = purchaseCardBadge(*d, expenses_);
  // The cancelled test comes first, as in purchaseCardBadge, so a cancelled expense is red and not
  // in the primary colour.
  const QColor colour = d->isCancelled                       ? theme::kDanger
                        : badge == QLatin1String("EXPENSE") ? theme::kPrimary
                                                            : documentStatusColor(documentStatus(*d));
  // Starts 8 pixels after the date's text, which itself starts 8 after the chip: 8 + 8 = 16 plus
  // the date's width.
  const QRect badgeRect(chip.right() + 16 + sm.horizontalAdvance(date), chip.top(), sm.horizontalAdvance(badge) + 14, 20);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(colour, 0.14));
  painter->drawRoundedRect(badgeRect, 6, 6);
  painter->setPen(colour);
  painter->drawText(badgeRect, Qt::AlignCenter, badge);

  // Second line: the party with the payment type under it; the amounts at the right.
  const QString party = !d->partyName.isEmpty() ? d->partyName
                        : expenses_             ? QStringLiteral("General Expense")
                                                : QStringLiteral("Vendor / Supplier");
  const QString total = formatRupees(d->grandTotal);
  painter->setFont(bold);
  const QFontMetrics bm(bold);
  const int totalWidth = bm.horizontalAdvance(total);
  // The party gets what the total leaves, less a gap of 12. With left 14, right 345 and a total 80
  // wide, that is 239 pixels; a longer name is elided.
  const QRect partyRect(left, card.top() + 36, right - left - totalWidth - 12, 20);
  painter->setPen(theme::kText);
  painter->drawText(partyRect, Qt::AlignLeft | Qt::AlignVCenter, bm.elidedText(party, Qt::ElideRight, partyRect.width()));
  painter->drawText(QRect(right - totalWidth, partyRect.top(), totalWidth, 20), Qt::AlignRight | Qt::AlignVCenter, total);
  painter->setFont(small);
  painter->setPen(theme::kMutedText);
  painter->drawText(QRect(left, card.top() + 56, partyRect.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                    purchaseCardPaymentType(d->paymentMode));
  if (d->balanceDue > 0) {
    painter->setPen(theme::kDanger);
    // Shares its line with the payment type, which is aligned left while this is aligned right.
    painter->drawText(QRect(left, card.top() + 56, right - left, 18), Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Due: ") + formatRupees(d->balanceDue));
  }
  painter->restore();
}

}  // namespace zelk

#include "moc_purchase_register_card_delegate.cpp"
