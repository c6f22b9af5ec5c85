/*
 * Draws one ledger document as a card and turns left clicks on it into signals. The static
 * rectangle helpers work from the row rectangle alone, and both painting and click handling use
 * them, so a link is hit exactly where it is drawn. Painting and clicking each look the row up in
 * the model again by its index, so the delegate keeps no state of its own about documents.
 * Receivers get the document's id rather than the row.
 */
#include "screens/parties/party_document_card_delegate.h"

#include "screens/parties/party_detail_model.h"
#include "screens/parties/party_detail_rows.h"
#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelk {

namespace {

constexpr int kLinkWidth = 48;

QFont sized(QFont font, int pixels, bool bold) {
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A rounded label with its left edge at x (or its right edge at x when `fromRight`); answers
// its rectangle.
QRect paintBadge(QPainter* p, int x, int y, const QString& text, const QColor& colour, bool fromRight) {
  // Only size and weight change, so the badge keeps the painter's current font family. The extra
  // 12 pixels leave 6 on either side of the centred text: a text 40 wide gives a badge 52 wide.
  // The painter's font, pen and brush stay changed, so callers must set font and pen again before
  // drawing more text.
  const QFont font = sized(p->font(), 10, true);
  const int w = QFontMetrics(font).horizontalAdvance(text) + 12;
  const QRect r(fromRight ? x - w : x, y, w, 18);
  p->setFont(font);
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(colour, 0.14));
  p->drawRoundedRect(r, 5, 5);
  p->setPen(colour);
  p->drawText(r, Qt::AlignCenter, text);
  return r;
}

}  // namespace

// The model is held by reference, so it must outlive the delegate.
PartyDocumentCardDelegate::PartyDocumentCardDelegate(const PartyDetailModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QRect PartyDocumentCardDelegate::cardRect(const QRect& row) { return row.adjusted(12, 5, -12, -5); }

QRect PartyDocumentCardDelegate::shareRect(const QRect& row) {
  const QRect card = cardRect(row);
  // Measured from the card's bottom right corner. In a row 400 wide starting at x = 0,
  // card.right() is 387, so "Share" starts at 325 and "Print", shifted left by the link width and
  // a gap of 6, at 271.
  return QRect(card.right() - 14 - kLinkWidth, card.bottom() - 32, kLinkWidth, 26);
}

QRect PartyDocumentCardDelegate::printRect(const QRect& row) {
  return shareRect(row).translated(-kLinkWidth - 6, 0);
}

QSize PartyDocumentCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // The height is the same whatever the document holds, and the offsets in paint() rely on it. The
  // width is nominal, as painting fits itself to option.rect.
  return QSize(1, kCardHeight);
}

void PartyDocumentCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const party_ledger::LedgerRow* row = model_.rowAt(index.row());
  if (!row) return;
  const party_ledger::LedgerDocument& d = row->document;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRect card = cardRect(option.rect);
  p->setPen(QPen(theme::kBorder, 1));
  p->setBrush(theme::kSurface);
  // The half-pixel inset centres the one-pixel pen on whole pixels; without it antialiasing would
  // smear the border over two.
  p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), theme::kRadius, theme::kRadius);

  const int left = card.left() + 14;
  const int right = card.right() - 14;
  int y = card.top() + 10;
  const QRect badge = paintBadge(p, left, y, party_detail::typeName(d.type).toUpper(), party_detail::kindColour(d.type), false);
  p->setFont(sized(option.font, 13, true));
  p->setPen(theme::kText);
  const QString date = party_detail::displayDate(d.date);
  const QFont dateFont = sized(option.font, 11, false);
  const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(date);
  // The number gets what is left between the badge and the date, with gaps of 8 and 12, and is
  // elided to fit. The date is therefore measured first, in its own smaller font.
  const QRect numberRect(badge.right() + 8, y, right - dateWidth - 12 - badge.right() - 8, 18);
  p->drawText(numberRect, Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(p->font()).elidedText(QStringLiteral("#") + d.invoiceNumber, Qt::ElideRight, numberRect.width()));
  p->setFont(dateFont);
  p->setPen(theme::kMutedText);
  p->drawText(QRect(right - dateWidth, y, dateWidth, 18), Qt::AlignRight | Qt::AlignVCenter, date);

  y += 28;
  const QFont caption = sized(option.font, 10, false);
  const QFont amount = sized(option.font, 13, true);
  // Captures y by reference, so it draws at the value y has when called, which must already be the
  // second line's.
  auto figure = [&](int x, const QString& title, const QString& value, const QColor& colour) {
    p->setFont(caption);
    p->setPen(theme::kMutedText);
    p->drawText(QRect(x, y, 150, 14), Qt::AlignLeft | Qt::AlignVCenter, title);
    p->setFont(amount);
    p->setPen(colour);
    p->drawText(QRect(x, y + 15, 150, 18), Qt::AlignLeft | Qt::AlignVCenter, value);
  };
  figure(left, QStringLiteral("Total Amount"), formatRupees(d.grandTotal), theme::kText);
  if (party_detail::showsBalanceDue(d.type))
    figure(left + 150, QStringLiteral("Balance Due"), formatRupees(d.balanceDue),
           d.balanceDue > 0 ? theme::kDanger : theme::kSuccess);
  paintBadge(p, right, y + 8, party_detail::statusLabel(d), party_detail::statusColour(d), true);

  const int rule = card.bottom() - 38;
  p->setPen(QPen(theme::kBorder, 1));
  p->drawLine(left, rule, right, rule);

  const QRect links = printRect(option.rect);
  p->setFont(sized(option.font, 12, false));
  p->setPen(theme::kMutedText);
  const QString running = QStringLiteral("Running Bal: ");
  // Measured while the regular font is still set; the bold figure then starts right where this
  // label ends.
  const int runningWidth = p->fontMetrics().horizontalAdvance(running);
  const QRect runningRect(left, links.top(), links.left() - left - 8, links.height());
  p->drawText(runningRect, Qt::AlignLeft | Qt::AlignVCenter, running);
  p->setFont(sized(option.font, 12, true));
  p->setPen(row->running >= 0 ? theme::kSuccess : theme::kDanger);
  p->drawText(runningRect.adjusted(runningWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, formatRupees(row->running));

  p->setFont(sized(option.font, 12, true));
  p->setPen(theme::kInfo);
  p->drawText(printRect(option.rect), Qt::AlignCenter, QStringLiteral("Print"));
  p->drawText(shareRect(option.rect), Qt::AlignCenter, QStringLiteral("Share"));
  p->restore();
}

bool PartyDocumentCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const party_ledger::LedgerRow* row = model_.rowAt(index.row());
  const QPoint at = mouse->position().toPoint();
  // Clicks in the margin around the card are left unhandled.
  if (!row || !cardRect(option.rect).contains(at)) return false;
  const qint64 id = row->document.id;
  // Both links lie inside the card, so they are tested before the click counts as opening the
  // document.
  if (printRect(option.rect).contains(at)) emit printRequested(id);
  else if (shareRect(option.rect).contains(at)) emit shareRequested(id);
  else emit openRequested(id);
  return true;
}

}  // namespace zelk

#include "moc_party_document_card_delegate.cpp"
