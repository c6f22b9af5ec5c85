/*
 * Paints one register document as a two-line card. The delegate holds no documents: paint() reads
 * the source row from the index, asks the cardAt_ callback for the words and colours, and takes
 * the positions from look_. The top line is laid out from left to right with a running x, while
 * the lower line reserves room for the amount first and gives the party the rest. The badge
 * drawing and the search match are free functions, so they can be used without the delegate.
 */
#include "screens/billing_shared/register_card_delegate.h"

#include "widgets/register_table_model.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {
namespace {

const QColor kBadgeAmber("#D97706");
constexpr int kBadgeWidthOnCard = 90;

}  // namespace

// The empty query is ruled out first because every string contains the empty string. Only the
// badge is lower-cased here: badge "SN12" matches the query "sn1" but not "SN1".
bool badgeHighlighted(const QString& badge, const QString& query) {
  return !query.isEmpty() && badge.toLower().contains(query);
}

// Sets the painter's font and pen and does not restore them, so callers must set their own again
// before drawing more.
void drawRegisterBadge(QPainter* painter, const QRect& rect, const QString& badge, bool highlighted, const QFont& base) {
  QFont font = base;
  font.setPointSizeF(base.pointSizeF() * 0.82);
  font.setBold(highlighted);
  painter->setFont(font);
  painter->setPen(highlighted ? kBadgeAmber : theme::kMutedText);
  painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(font).elidedText(badge, Qt::ElideRight, rect.width()));
}

RegisterCardDelegate::RegisterCardDelegate(RegisterCardLook look, CardAt cardAt, QObject* parent)
    : QStyledItemDelegate(parent), look_(std::move(look)), cardAt_(std::move(cardAt)) {}

QSize RegisterCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // No width of its own: a one-column list gives every card its viewport's width, so a list
  // first laid out wide does not keep that width (and a sideways scroll) once it narrows.
  return {0, look_.height};
}

void RegisterCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // SourceRole gives the document's row in the source rather than its place in the view. An unset
  // callback or an answer of none leaves the row blank.
  const std::optional<RegisterCard> shown =
      cardAt_ ? cardAt_(index.data(RegisterTableModel::SourceRole).toInt()) : std::nullopt;
  if (!shown) return;
  const RegisterCard& c = *shown;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect;
  // The base class is not called, so the background and the selection tint have to be painted
  // here.
  painter->fillRect(card, option.state & QStyle::State_Selected ? theme::tint(theme::kPrimary, 0.06) : theme::kSurface);
  painter->setPen(theme::kBorder);
  painter->drawLine(card.bottomLeft(), card.bottomRight());
  const int left = card.left() + 14, right = card.right() - 14;
  QFont small = option.font;
  small.setPointSizeF(option.font.pointSizeF() * 0.85);
  QFont bold = option.font;
  bold.setBold(true);
  const QFontMetrics sm(small);

  // Top line: the number chip, the badge, the date and the status chip.
  painter->setFont(small);
  const QRect chip(left, card.top() + 10, sm.horizontalAdvance(c.number) + 14, 20);
  // A shared number replaces the register's own colour but keeps its tint strength.
  const QColor numberColour = c.sharesNumber ? theme::kWarning : look_.numberColour;
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(numberColour, look_.numberTint));
  painter->drawRoundedRect(chip, 6, 6);
  painter->setPen(numberColour);
  painter->drawText(chip, Qt::AlignCenter, c.number);
  int x = chip.right() + 8;
  if (!c.badge.isEmpty()) {
    QFont badgeFont = option.font;
    badgeFont.setPointSizeF(option.font.pointSizeF() * 0.82);
    // Measured in bold even when the badge is drawn plain, so the date does not shift when a
    // search highlights it. A text 50 wide gets 52 pixels; one 120 wide is held to 90 and elided.
    badgeFont.setBold(true);
    const int width = std::min(kBadgeWidthOnCard, QFontMetrics(badgeFont).horizontalAdvance(c.badge) + 2);
    drawRegisterBadge(painter, QRect(x, chip.top(), width, 20), c.badge, c.badgeHighlighted, option.font);
    x += width + 8;
  }
  painter->setFont(small);
  painter->setPen(theme::kMutedText);
  const int dateWidth = sm.horizontalAdvance(c.date);
  painter->drawText(QRect(x, chip.top(), dateWidth + 4, 20), Qt::AlignLeft | Qt::AlignVCenter, c.date);
  const int statusWidth = sm.horizontalAdvance(c.status) + 14;
  // With the date at x 100 and 60 wide, the chip starts at 168, unless the look pins it to the
  // right margin.
  const QRect statusChip(look_.statusAtRight ? right - statusWidth : x + dateWidth + 8, chip.top(), statusWidth, 20);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(c.statusColour, 0.14));
  painter->drawRoundedRect(statusChip, 6, 6);
  painter->setPen(c.statusColour);
  painter->drawText(statusChip, Qt::AlignCenter, c.status);

  // Lower line: the party over the payment type; the amount and the due at the right.
  painter->setFont(bold);
  const QFontMetrics bm(bold);
  const int amountWidth = bm.horizontalAdvance(c.amount);
  // The amount is never shortened; the party gives way. On a card 300 wide starting at 0, the
  // margins are 14 and 285, so an amount 70 wide leaves 189 for the party and a gap of 12.
  const QRect partyLine(left, card.top() + look_.partyTop, right - left - amountWidth - 12, 20);
  // This pen also draws the amount below, so both turn to the warning colour together.
  painter->setPen(c.sharesNumber ? theme::kWarning : theme::kText);
  painter->drawText(partyLine, Qt::AlignLeft | Qt::AlignVCenter, bm.elidedText(c.party, Qt::ElideRight, partyLine.width()));
  painter->drawText(QRect(right - amountWidth, partyLine.top(), amountWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                    c.amount);
  painter->setFont(small);
  painter->setPen(theme::kMutedText);
  const int typeTop = card.top() + look_.paymentTypeTop;
  painter->drawText(QRect(left, typeTop, partyLine.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, c.paymentType);
  if (!c.due.isEmpty()) {
    painter->setPen(theme::kDanger);
    // Spans the full width and aligns right, sharing the line with the payment type.
    painter->drawText(QRect(left, typeTop, right - left, 18), Qt::AlignRight | Qt::AlignVCenter, c.due);
  }
  painter->restore();
}

}  // namespace zelk

#include "moc_register_card_delegate.cpp"
