/*
 * Supplies the rows of a one-column list of documents and draws each one as a card. The view asks
 * the model's data() for plain text roles, while the delegate's paint() skips data() and reads the
 * TxnRow straight from the model, since it needs amounts, type and tones together. Painting and
 * clicking share the same geometry: cardRect() insets the item and buttonRect() places the
 * buttons, so a hit test matches what was drawn. A left button release becomes the activated
 * signal with the row and the part hit.
 */
#include "screens/dashboard/dashboard_transactions_model.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zelk {

using mobile_dashboard::Tone;
using mobile_dashboard::TxnRow;

// Plain leaves the switch and takes the normal text colour, as would a value outside the enum.
QColor toneColour(Tone tone) {
  switch (tone) {
    case Tone::success: return theme::kSuccess;
    case Tone::warning: return QColor("#D97706");
    case Tone::danger: return theme::kDanger;
    case Tone::muted: return QColor("#94A3B8");
    case Tone::plain: break;
  }
  return theme::kText;
}

QVariant DashboardTransactionsModel::data(const QModelIndex& index, int role) const {
  // The row bound keeps the lookup below from an index that lies past the current rows.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TxnRow& r = row(index.row());
  switch (role) {
    case Qt::DisplayRole: return mobile_dashboard::cardTitle(r);
    case IdRole: return r.id;
    case TagRole: return mobile_dashboard::cardTag(r).text;
    case SubtitleRole: return mobile_dashboard::cardSubtitle(r);
    default: return {};
  }
}

namespace {

constexpr int kMargin = 12;

// The 12 px at the sides and 5 px above and below belong to the item but not to the card, so
// neighbouring cards stand 10 px apart and a click in the gap hits nothing.
QRect cardRect(const QRect& item) { return item.adjusted(kMargin, 5, -kMargin, -5); }

Symbol kindSymbol(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale: return Symbol::arrowLeft;
    case InvoiceType::paymentIn: return Symbol::wallet;
    case InvoiceType::paymentOut: return Symbol::wallet;
    default: return Symbol::arrowRight;
  }
}

QColor kindColour(const TxnRow& r) {
  // Cancelled is tested before the type, so a cancelled sale is grey and not green.
  if (r.cancelled) return toneColour(Tone::muted);
  switch (r.type) {
    case InvoiceType::sale:
    case InvoiceType::paymentIn: return theme::kSuccess;
    case InvoiceType::paymentOut: return theme::kDanger;
    default: return theme::kInfo;
  }
}

// The text gets 7 px of room on both sides, and a radius of half the height makes the ends round.
// Pen, brush and font stay changed afterwards, so the caller sets its own before drawing on.
void drawPill(QPainter* p, const QPoint& at, const QString& text, const QColor& colour, const QFont& base) {
  QFont f = base;
  f.setPixelSize(10);
  f.setBold(true);
  const QFontMetrics m(f);
  const QRect box(at, QSize(m.horizontalAdvance(text) + 14, 18));
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(colour, 0.14));
  p->drawRoundedRect(box, 9, 9);
  p->setPen(colour);
  p->setFont(f);
  p->drawText(box, Qt::AlignCenter, text);
}

// The widest font size up to `size` at which `text` fits `width`.
QFont fitted(QFont f, const QString& text, int width, int size) {
  // Sizes are tried from the largest down. When even 8 px is too wide, the loop ends and the 8 px
  // font is returned all the same.
  for (int px = size; px >= 8; --px) {
    f.setPixelSize(px);
    if (QFontMetrics(f).horizontalAdvance(text) <= width) return f;
  }
  return f;
}

}  // namespace

QRect TransactionCardDelegate::buttonRect(const QRect& item, Part part) {
  const QRect c = cardRect(item);
  const int side = 28;
  // The enum value is the slot counted from the left, so the last button sits 10 px from the
  // card's edge and the others 32 px apart. For an item of 400 by 104 at the origin the card's
  // right edge is 387: more spans 350 to 377, share 318 to 345 and print 286 to 313.
  const int right = c.right() - 10 - (2 - int(part)) * (side + 4);
  return QRect(right - side + 1, c.bottom() - side - 7, side, side);
}

QSize TransactionCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The height is the same for every row, and the page relies on that when it computes a list's
  // full height from the row count.
  return QSize(option.rect.width(), kHeight);
}

void TransactionCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The index must come straight from the transactions model; through a proxy model the cast gives
  // null and the card stays unpainted.
  const auto* model = qobject_cast<const DashboardTransactionsModel*>(index.model());
  if (!model) return;
  const TxnRow& r = model->row(index.row());
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRect c = cardRect(option.rect);
  p->setPen(theme::kBorder);
  p->setBrush(theme::kSurface);
  // The half pixel inset puts the 1 px outline on pixel centres, so it stays sharp with
  // antialiasing on.
  p->drawRoundedRect(QRectF(c).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

  const QColor kind = kindColour(r);
  const QRect tile(c.left() + 12, c.top() + 12, 36, 36);
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(kind, 0.14));
  p->drawRoundedRect(tile, 10, 10);
  p->drawPixmap(tile.adjusted(8, 8, -8, -8), symbolPixmap(kindSymbol(r.type), kind, 20, p->device()->devicePixelRatioF()));

  // Amount blocks at the right, at most 32 % (two) or 55 % (one) of the card each.
  const auto blocks = mobile_dashboard::amountBlocks(r);
  // The 120 px cap decides on wider cards: a 376 px card has 120 px at 32 % and 206 px at 55 %, so
  // both cases give 120. On a 300 px card two blocks get 96 px each.
  const int blockWidth = std::min(blocks.size() > 1 ? c.width() * 32 / 100 : c.width() * 55 / 100, 120);
  int x = c.right() - 12;
  QFont base = option.font;
  // Blocks are placed from the right edge inwards, so walking them backwards keeps their order
  // when read from the left.
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    const QRect box(x - blockWidth + 1, c.top() + 10, blockWidth, 40);
    QFont small = base;
    small.setPixelSize(10);
    p->setFont(small);
    p->setPen(theme::kMutedText);
    p->drawText(box.adjusted(0, 0, 0, -22), Qt::AlignRight | Qt::AlignTop, it->label);
    QFont value = fitted(base, it->value, blockWidth, 14);
    value.setBold(true);
    p->setFont(value);
    p->setPen(toneColour(it->tone));
    p->drawText(box.adjusted(0, 16, 0, 0), Qt::AlignRight | Qt::AlignTop, it->value);
    x -= blockWidth + 8;
  }

  const int textLeft = tile.right() + 12;
  // x now lies 8 px left of the leftmost block. In a 400 px item with two blocks it is 119 and the
  // text starts at 71, which leaves 48 px; the floor of 40 applies when the blocks leave less.
  const int textWidth = std::max(40, x - textLeft);
  QFont title = base;
  title.setPixelSize(14);
  title.setBold(true);
  p->setFont(title);
  p->setPen(theme::kText);
  const QString name = QFontMetrics(title).elidedText(mobile_dashboard::cardTitle(r), Qt::ElideRight, textWidth);
  p->drawText(QRect(textLeft, c.top() + 10, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
  QFont sub = base;
  sub.setPixelSize(11);
  p->setFont(sub);
  p->setPen(theme::kMutedText);
  const QString subtitle = mobile_dashboard::cardSubtitle(r);
  const QFontMetrics sm(sub);
  const QString shown = sm.elidedText(subtitle, Qt::ElideRight, textWidth);
  p->drawText(QRect(textLeft, c.top() + 30, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter, shown);
  const QString mode = mobile_dashboard::modeTag(r.mode);
  // The mode pill is optional and gives way to the subtitle: with 200 px of text width it is drawn
  // up to a subtitle of 139 px.
  if (!mode.isEmpty() && sm.horizontalAdvance(shown) + 60 < textWidth)
    drawPill(p, QPoint(textLeft + sm.horizontalAdvance(shown) + 6, c.top() + 30), mode, theme::kInfo, base);

  const mobile_dashboard::Tag tag = mobile_dashboard::cardTag(r);
  drawPill(p, QPoint(textLeft, c.bottom() - 28), tag.text, toneColour(tag.tone), base);

  const std::pair<Part, Symbol> buttons[] = {{print, Symbol::document}, {share, Symbol::chat}, {more, Symbol::dots}};
  for (const auto& [part, symbol] : buttons) {
    const QRect b = buttonRect(option.rect, part);
    p->setPen(Qt::NoPen);
    p->setBrush(theme::kBackground);
    p->drawRoundedRect(b, 8, 8);
    p->drawPixmap(b.adjusted(6, 6, -6, -6), symbolPixmap(symbol, theme::kMutedText, 16, p->device()->devicePixelRatioF()));
  }
  p->restore();
}

bool TransactionCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
  // Acting on the release alone gives one signal per click; the false returned for other events
  // leaves them to the view.
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const QPoint at = mouse->position().toPoint();
  // The buttons lie inside the card, so they are tested first; otherwise a click on one would
  // count as a click on the card.
  for (Part part : {print, share, more}) {
    if (buttonRect(option.rect, part).contains(at)) {
      emit activated(index.row(), part);
      return true;
    }
  }
  if (cardRect(option.rect).contains(at)) {
    emit activated(index.row(), card);
    return true;
  }
  return false;
}

}  // namespace zelk

#include "moc_dashboard_transactions_model.cpp"
