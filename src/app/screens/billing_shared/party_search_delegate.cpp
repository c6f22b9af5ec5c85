/*
 * Paints each row of a party search by hand from the roles in party_search, without calling the
 * base class. paint() works from left to right: the badge fixes the left edge of the text, and on
 * the second line a running x places the chip after the phone. The vertical offsets are fixed
 * numbers that fit the 60 pixel height given by sizeHint(), so the two must be changed together.
 */
#include "screens/billing_shared/party_search_delegate.h"

#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

QSize PartySearchDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(300, 60); }

void PartySearchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  using namespace party_search;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect;
  // The chosen party wins over the view's current row, so a row that is both gets the stronger
  // tint only.
  if (index.data(SelectedRole).toBool()) painter->fillRect(r, theme::tint(theme::kInfo, 0.10));
  else if (option.state & QStyle::State_Selected) painter->fillRect(r, theme::tint(theme::kInfo, 0.05));
  const QColor avatarInk = index.data(AvatarInkRole).value<QColor>();
  // In a 60 pixel row starting at 0 the centre is 29, so the badge covers 12 to 45.
  const QRect avatar(r.left() + 10, r.center().y() - 17, 34, 34);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(avatarInk, 0.15));
  painter->drawEllipse(avatar);
  QFont bold = option.font;
  bold.setBold(true);
  painter->setFont(bold);
  painter->setPen(avatarInk);
  painter->drawText(avatar, Qt::AlignCenter, index.data(AvatarRole).toString());

  const int left = avatar.right() + 12;
  const QRect nameRect(left, r.top() + 8, r.right() - left - 8, 20);
  painter->setPen(theme::kText);
  painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                    painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));
  QFont small = option.font;
  small.setPointSizeF(small.pointSizeF() * 0.85);
  painter->setFont(small);
  int x = left;
  const int lineY = r.top() + 32;
  const QString phone = index.data(PhoneRole).toString();
  if (!phone.isEmpty()) {
    painter->setPen(theme::kMutedText);
    const int w = painter->fontMetrics().horizontalAdvance(phone);
    painter->drawText(QRect(x, lineY, w + 2, 20), Qt::AlignLeft | Qt::AlignVCenter, phone);
    // Without a phone x stays at the left edge and the chip moves there, leaving no gap.
    x += w + 10;
  }
  const QString chip = index.data(ChipRole).toString();
  const QColor chipInk = index.data(ChipInkRole).value<QColor>();
  const QRect chipRect(x, lineY + 1, painter->fontMetrics().horizontalAdvance(chip) + 14, 18);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(chipInk, 0.12));
  painter->drawRoundedRect(chipRect, 9, 9);
  painter->setPen(chipInk);
  painter->drawText(chipRect, Qt::AlignCenter, chip);
  painter->setPen(theme::kBorder);
  painter->drawLine(r.bottomLeft(), r.bottomRight());
  painter->restore();
}

}  // namespace zelk
