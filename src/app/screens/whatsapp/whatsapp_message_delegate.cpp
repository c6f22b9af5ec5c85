/*
 * Measures and draws one message row, in the card or the bubble look picked at construction.
 * sizeHint adds up paddings, line heights and the wrapped text height, and paint places the same
 * parts at the same distances inside the rectangle the view hands back. The two methods share no
 * stored layout, so a spacing changed in one has to be changed in the other, and in textWidth when
 * it affects the wrapping.
 */
#include "screens/whatsapp/whatsapp_message_delegate.h"

#include "screens/whatsapp/whatsapp_history_model.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zelk {

namespace {

constexpr int kGap = 10;        // between cards and bubbles
constexpr int kPad = 12;        // inside them
constexpr int kBubbleMax = 420; // widest bubble
const QColor kBubble{"#DCF8C6"};
const QColor kTextBox{"#F1F5F9"};

// The row height depends on the wrapping width, so the viewport is asked first. The item
// rectangle, and then 600, serve only when the option carries no item view.
int viewWidth(const QStyleOptionViewItem& option) {
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) return view->viewport()->width();
  return option.rect.width() > 0 ? option.rect.width() : 600;
}

// The huge height leaves the text free to grow downwards, so the result's height is that of all
// wrapped lines.
QRect wrapped(const QFontMetrics& fm, int width, const QString& text) {
  return fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
}

}  // namespace

WhatsAppMessageDelegate::WhatsAppMessageDelegate(Look look, QObject* parent) : QStyledItemDelegate(parent), look_(look) {}

// Mirrors the horizontal insets of paint. A row of 1000 gives a bubble min(420, 980) - 24 = 396
// for its text, and a row of 300 gives 256. A card loses kPad four times, twice for its own edge
// and twice for the grey box: 600 becomes 532.
int WhatsAppMessageDelegate::textWidth(int rowWidth) const {
  if (look_ == Look::bubble) return std::min(kBubbleMax, rowWidth - 2 * kGap) - 2 * kPad;
  return rowWidth - 2 * kGap - 4 * kPad;
}

QSize WhatsAppMessageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = viewWidth(option);
  const QFontMetrics fm(option.font);
  // The floor of 80 keeps the wrapping width positive when the view is very narrow or not laid out
  // yet.
  const int text = wrapped(fm, std::max(80, textWidth(width)), index.data().toString()).height();
  int height = 0;
  if (look_ == Look::card) {
    // The term 2 * kPad / 2 is the half padding above and below the text in the grey box. With a
    // line height of 16 and a text of 40 the card is 12+16+4+16+8+40+12+12 = 120, and 130 with the
    // gap.
    height = kPad + fm.height() + 4 + fm.height() + 8 + text + 2 * kPad / 2 + kPad;
  } else {
    height = kPad + text + 6 + fm.height() + kPad;
    // Room for the attachment strip, two lines and a padding, plus the space under it.
    if (index.data(WhatsAppHistoryModel::PreviewRole).toBool()) height += 2 * fm.height() + kPad + 8;
  }
  return {width, height + kGap};
}

void WhatsAppMessageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm(option.font);
  QFont bold = option.font;
  bold.setBold(true);
  const QString text = index.data().toString();
  const QString time = index.data(WhatsAppHistoryModel::TimeRole).toString();
  const bool sent = index.data(WhatsAppHistoryModel::SentRole).toBool();
  // Takes back the kGap that sizeHint added, half above and half below, so neighbours end up 10
  // apart.
  const QRect row = option.rect.adjusted(kGap, kGap / 2, -kGap, -kGap / 2);

  if (look_ == Look::card) {
    QPainterPath card;
    card.addRoundedRect(row, theme::kRadius, theme::kRadius);
    painter->fillPath(card, theme::kSurface);
    painter->setPen(theme::kBorder);
    painter->drawPath(card);
    const QRect inner = row.adjusted(kPad, kPad, -kPad, -kPad);
    painter->setFont(bold);
    painter->setPen(theme::kText);
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(WhatsAppHistoryModel::NameRole).toString());
    painter->setFont(option.font);
    painter->setPen(sent ? theme::kMutedText : theme::kDanger);
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                      sent ? time : time + QStringLiteral("  •  Not sent"));
    painter->setPen(theme::kMutedText);
    const int phoneTop = inner.top() + fm.height() + 4;
    painter->drawText(QRect(inner.left(), phoneTop, inner.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("+91 ") + index.data(WhatsAppHistoryModel::PhoneRole).toString());
    const QRect box(inner.left(), phoneTop + fm.height() + 8, inner.width(), inner.bottom() - (phoneTop + fm.height() + 8));
    QPainterPath grey;
    grey.addRoundedRect(box, theme::kRadiusSmall, theme::kRadiusSmall);
    painter->fillPath(grey, kTextBox);
    painter->setPen(theme::kText);
    painter->drawText(box.adjusted(kPad, kPad / 2, -kPad, -kPad / 2), Qt::TextWordWrap, text);
    // This branch returns early, so it has to undo the save itself; the view uses the same painter
    // for the next row.
    painter->restore();
    return;
  }

  // A bubble at the right, as a sent chat message.
  const bool preview = index.data(WhatsAppHistoryModel::PreviewRole).toBool();
  const int width = std::min(kBubbleMax, row.width());
  // QRect::right() is left + width - 1, hence the + 1: a row from 10 to 589 puts a 420 wide bubble
  // at 170 to 589.
  const QRect bubble(row.right() - width + 1, row.top(), width, row.height());
  QPainterPath path;
  path.addRoundedRect(bubble, theme::kRadius, theme::kRadius);
  painter->fillPath(path, sent ? kBubble : theme::tint(theme::kDanger, 0.14));
  QRect inner = bubble.adjusted(kPad, kPad, -kPad, -kPad);
  if (preview) {
    const QRect strip(inner.left(), inner.top(), inner.width(), 2 * fm.height() + kPad);
    QPainterPath s;
    s.addRoundedRect(strip, theme::kRadiusSmall, theme::kRadiusSmall);
    painter->fillPath(s, theme::kSurface);
    painter->setPen(theme::kDanger);
    painter->setFont(bold);
    painter->drawText(QRect(strip.left() + 8, strip.top(), 36, strip.height()), Qt::AlignCenter, QStringLiteral("PDF"));
    painter->setPen(theme::kText);
    // The 48 at the left clears the PDF mark; of the 80 taken off the width, the remaining 32
    // leave room for the arrow at the right.
    painter->drawText(QRect(strip.left() + 48, strip.top() + kPad / 2, strip.width() - 80, fm.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(WhatsAppHistoryModel::AttachmentRole).toString());
    painter->setFont(option.font);
    painter->setPen(theme::kMutedText);
    painter->drawText(QRect(strip.left() + 48, strip.top() + kPad / 2 + fm.height(), strip.width() - 80, fm.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("44 KB • PDF Document"));
    painter->drawText(QRect(strip.right() - 28, strip.top(), 24, strip.height()), Qt::AlignCenter, QStringLiteral("⤓"));
    inner.setTop(strip.bottom() + 8);
  }
  painter->setPen(theme::kText);
  painter->drawText(QRect(inner.left(), inner.top(), inner.width(), inner.height() - fm.height() - 6), Qt::TextWordWrap,
                    text);
  painter->setPen(sent ? theme::kMutedText : theme::kDanger);
  painter->drawText(QRect(inner.left(), inner.bottom() - fm.height() + 1, inner.width(), fm.height()),
                    Qt::AlignRight | Qt::AlignVCenter,
                    sent ? time + QStringLiteral("  ✓✓") : time + QStringLiteral("  Not sent"));
  painter->restore();
}

}  // namespace zelk

#include "moc_whatsapp_message_delegate.cpp"
