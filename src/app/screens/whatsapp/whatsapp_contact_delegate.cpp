/*
 * Paints contact rows of a fixed 64-pixel height straight from the index's data, without the
 * style's own item drawing. The display role gives the name, and two roles of the contacts model
 * give the badge letter and the greeting. Positions follow from the row's rectangle, the badge and
 * the font metrics.
 */
#include "screens/whatsapp/whatsapp_contact_delegate.h"

#include "screens/whatsapp/whatsapp_contacts_model.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

namespace {
constexpr int kRowHeight = 64;
constexpr int kBadge = 40;
}  // namespace

QSize WhatsAppContactDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kRowHeight};
}

void WhatsAppContactDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The view uses one painter for many rows, so the pen, brush, font and hint set here must be
  // undone by the restore at the end.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect;
  const bool selected = option.state & QStyle::State_Selected;
  painter->fillRect(r, selected ? theme::tint(theme::kSuccess, 0.12) : theme::kSurface);
  painter->setPen(theme::kBorder);
  // Leaves the badge column clear: 12 margin + 40 circle + 12 gap = 64.
  painter->drawLine(r.left() + 64, r.bottom(), r.right(), r.bottom());

  const QRect badge(r.left() + 12, r.top() + (r.height() - kBadge) / 2, kBadge, kBadge);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(theme::kSuccess, 0.25));
  painter->drawEllipse(badge);
  QFont bold = option.font;
  bold.setBold(true);
  painter->setFont(bold);
  painter->setPen(theme::kSuccess);
  painter->drawText(badge, Qt::AlignCenter, index.data(WhatsAppContactsModel::LetterRole).toString());

  const QFontMetrics fm(bold);
  const int left = badge.right() + 12;
  // Reserves the right-hand column before the name is laid out, so a long name is elided short of
  // "Today".
  const int today = fm.horizontalAdvance(QStringLiteral("Today")) + 12;
  const QRect nameRect(left, r.top() + 12, r.right() - left - today, fm.height());
  painter->setPen(theme::kText);
  painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));
  painter->setFont(option.font);
  painter->setPen(theme::kMutedText);
  painter->drawText(QRect(r.right() - today, r.top() + 12, today - 8, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("Today"));
  const QFontMetrics small(option.font);
  // Hangs from the name's rectangle, so it moves down with a taller font.
  const QRect line(left, nameRect.bottom() + 4, r.right() - left - 8, small.height());
  painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                    small.elidedText(QStringLiteral("✓✓ ") + index.data(WhatsAppContactsModel::GreetingRole).toString(),
                                     Qt::ElideRight, line.width()));
  painter->restore();
}

}  // namespace zelk

#include "moc_whatsapp_contact_delegate.cpp"
