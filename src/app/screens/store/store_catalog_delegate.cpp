/*
 * Paints catalogue rows by hand and turns a click on the painted switch into a signal. Row data
 * come straight from the model through rowAt, so an index handed in must belong to the model given
 * to the constructor. paint and editorEvent both take the switch's place from switchRect, which
 * keeps the drawing and the click area together. A click changes nothing here: the switch looks
 * different only once the model holds a changed row.
 */
#include "screens/store/store_catalog_delegate.h"

#include "screens/store/store_catalog_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelk {

namespace {

const QColor kCatalogAmber{"#D97706"};
const QColor kCatalogGrey{"#94A3B8"};

QFont sized(QFont font, int pixels, bool bold) {
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Neighbouring cards end up 6 px apart, and a 68 px row holds a 62 px card.
QRect cardRect(const QRect& row) { return row.adjusted(12, 3, -12, -3); }

}  // namespace

// The model is kept by reference and must outlive the delegate.
StoreCatalogDelegate::StoreCatalogDelegate(const StoreCatalogModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QRect StoreCatalogDelegate::switchRect(const QRect& row) {
  const QRect card = cardRect(row);
  // Centres the 40 px switch in a 110 px column that ends 14 px before the card's right edge, so
  // its left side lies at card.right() - 89.
  return QRect(card.right() - 14 - 110 + (110 - 40) / 2, card.top() + 10, 40, 22);
}

QSize StoreCatalogDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {1, kRowHeight}; }

void StoreCatalogDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const StoreCatalogRow* row = model_.rowAt(index.row());
  if (!row) return;
  // The symbol is rendered for the screen's pixel density, so it stays sharp on scaled displays.
  const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1.0;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRect card = cardRect(option.rect);
  p->setPen(QPen(row->outOfStock ? theme::tint(theme::kDanger, 0.35) : theme::kBorder, 1));
  p->setBrush(theme::kSurface);
  // The half-pixel inset puts the 1 px outline on pixel centres, which keeps it crisp under
  // antialiasing.
  p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), theme::kRadius, theme::kRadius);

  const QColor tone = row->visible ? theme::kInfo : kCatalogGrey;
  const QRect tile(card.left() + 12, card.top() + 12, 38, 38);
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(tone, 0.14));
  p->drawRoundedRect(tile, 8, 8);
  // center() of an even-sized rectangle is the left or upper of the two middle pixels, hence the +
  // 1: in the 38 px tile the 20 px icon starts at 9 and leaves 9 px on both sides.
  p->drawPixmap(tile.center().x() - 10 + 1, tile.center().y() - 10 + 1, symbolPixmap(Symbol::box, tone, 20, ratio));

  const QRect toggle = switchRect(option.rect);
  const int textLeft = tile.right() + 12;
  const int textRight = toggle.left() - 40;
  p->setFont(sized(option.font, 13, true));
  p->setPen(row->visible ? theme::kText : theme::kMutedText);
  const QRect name(textLeft, card.top() + 10, textRight - textLeft, 20);
  p->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(p->font()).elidedText(row->name, Qt::ElideRight, name.width()));

  p->setFont(sized(option.font, 11, false));
  p->setPen(theme::kMutedText);
  const QFontMetrics small(p->font());
  const int priceWidth = small.horizontalAdvance(row->priceLine);
  p->drawText(QRect(textLeft, card.top() + 34, priceWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, row->priceLine);
  const QColor badge = row->outOfStock ? theme::kDanger : (row->lowStock ? kCatalogAmber : theme::kSuccess);
  const QFont badgeFont = sized(option.font, 10, true);
  // The badge follows the measured price text after a 10 px gap; the extra 12 px give its own text
  // 6 px of room at either end.
  const QRect badgeRect(textLeft + priceWidth + 10, card.top() + 35,
                        QFontMetrics(badgeFont).horizontalAdvance(row->stockBadge) + 12, 18);
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(badge, 0.15));
  p->drawRoundedRect(badgeRect, 5, 5);
  p->setFont(badgeFont);
  p->setPen(badge);
  p->drawText(badgeRect, Qt::AlignCenter, row->stockBadge);

  // The switch: on for a visible item; grey while a rule holds the item back.
  const QColor track = row->visible ? theme::kSuccess : (row->autoDisabled ? QColor("#CBD5E1") : QColor("#E2E8F0"));
  p->setPen(row->visible ? Qt::NoPen : QPen(QColor("#CBD5E1"), 1));
  p->setBrush(track);
  p->drawRoundedRect(toggle, 11, 11);
  const int knob = 18;
  // QRect::right() is the last pixel inside, here left + 39. The knob therefore starts at left +
  // 20 when on, leaving the same 2 px margin as at left + 2 when off.
  const int knobX = row->visible ? toggle.right() - knob - 1 : toggle.left() + 2;
  p->setPen(Qt::NoPen);
  p->setBrush(row->autoDisabled ? QColor("#F1F5F9") : Qt::white);
  p->drawEllipse(QRect(knobX, toggle.top() + 2, knob, knob));
  const QColor stateColour = row->visible ? theme::kSuccess : (row->autoDisabled ? theme::kDanger : theme::kMutedText);
  p->setFont(sized(option.font, 10, true));
  p->setPen(stateColour);
  p->drawText(QRect(toggle.center().x() - 70, toggle.bottom() + 4, 140, 16), Qt::AlignCenter, row->stateLabel);
  p->restore();
}

bool StoreCatalogDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  // Only the release counts, so one click gives one signal.
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const StoreCatalogRow* row = model_.rowAt(index.row());
  // The click area reaches 6 px beyond the switch on every side, 52 by 34 px in all. Rows held
  // back by a rule report too, so the receiver has to tell them apart.
  if (!row || !switchRect(option.rect).adjusted(-6, -6, 6, 6).contains(mouse->position().toPoint())) return false;
  // `row` points into the model, and a connected slot may replace the rows, so do not use it after
  // this signal.
  emit switchPressed(row->id);
  return true;
}

}  // namespace zelk

#include "moc_store_catalog_delegate.cpp"
