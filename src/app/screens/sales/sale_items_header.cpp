/*
 * Paints the cells of the items table's header and turns left clicks on them into signals, in
 * place of the base class's own mouse handling. A press stores its section in pressed_, and the
 * release emits a signal only when it ends in that same section. Painting and hit testing both get
 * the chip's place from chipRectIn(), so the area that reacts is the area drawn. Titles come from
 * the model's headerData(); the chip and the tax choice come from the header's own fields.
 */
#include "screens/sales/sale_items_header.h"

#include "providers/app_provider.h"
#include "screens/sales/sale_items_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace zelk {

namespace {

using Column = SaleItemsModel::Column;

// Centers a square symbol in `box`. QRect::center() rounds down for even sizes, hence the + 1: in
// a box 36 px wide from x 0 the center is 17, so an 18 px symbol starts at 9 and leaves 9 px on
// both sides.
void drawSymbol(QPainter* painter, Symbol symbol, const QColor& color, const QRect& box, int size) {
  const QRect place(box.center().x() - size / 2 + 1, box.center().y() - size / 2 + 1, size, size);
  painter->drawPixmap(place, symbolPixmap(symbol, color, size, painter->device()->devicePixelRatioF()));
}

}  // namespace

SaleItemsHeader::SaleItemsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setObjectName(QStringLiteral("sale:itemsHeader"));
  // The mouse handlers below decide what a click means, so the base class's clickable sections
  // stay off.
  setSectionsClickable(false);
  setSectionsMovable(false);
  setHighlightSections(false);
  setSectionResizeMode(QHeaderView::Fixed);
  setMinimumSectionSize(20);
  setFixedHeight(SaleItemsModel::kHeaderHeight);
  setMouseTracking(true);
}

void SaleItemsHeader::setAddItemShown(bool shown) {
  if (addItemShown_ == shown) return;
  addItemShown_ = shown;
  // A header view paints on its viewport, so the repaint is asked for there and not on the widget
  // itself.
  viewport()->update();
}

void SaleItemsHeader::setPriceIncludesTax(bool withTax) {
  if (priceIncludesTax_ == withTax) return;
  priceIncludesTax_ = withTax;
  viewport()->update();
}

QString SaleItemsHeader::taxChoiceText() const {
  return priceIncludesTax_ ? QStringLiteral("With Tax ▾") : QStringLiteral("Without Tax ▾");
}

// The table view reserves the header's room from this hint, so its height has to agree with the
// fixed height set in the constructor.
QSize SaleItemsHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  size.setHeight(SaleItemsModel::kHeaderHeight);
  return size;
}

// The font must match the one paintSection() uses for the chip (bold, 0.85 of the base size), or
// the measured width won't fit the drawn text. The 34 px cover the plus sign and the padding, and
// at least 40 px of the cell stay free for the title. For a 240 px cell at x 0 and a 60 px text,
// the width is min(200, 94) = 94 and the chip starts at 239 - 94 - 6 = 139.
QRect SaleItemsHeader::chipRectIn(const QRect& section) const {
  QFont font = this->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 0.85);
  const int textWidth = QFontMetrics(font).horizontalAdvance(addItemText_);
  const int width = std::min(section.width() - 40, textWidth + 34);
  return QRect(section.right() - width - 6, section.center().y() - 11, width, 22);
}

// The section's viewport position already accounts for sideways scrolling, so the result can be
// compared with mouse positions directly.
QRect SaleItemsHeader::addItemChipRect() const {
  const int x = sectionViewportPosition(Column::item);
  return chipRectIn(QRect(x, 0, sectionSize(Column::item), height()));
}

void SaleItemsHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  painter->fillRect(rect, theme::tint(theme::kPrimary, 0.05));
  painter->setPen(theme::kBorder);
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  const QRect inner = rect.adjusted(8, 0, -6, 0);
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 0.9);
  painter->setFont(bold);
  painter->setPen(theme::kText);
  const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
  switch (logicalIndex) {
    case Column::scan: drawSymbol(painter, Symbol::barcode, theme::kPrimary, rect, 18); break;
    case Column::voice: drawSymbol(painter, Symbol::microphone, theme::kPrimary, rect, 18); break;
    case Column::actions: drawSymbol(painter, Symbol::addCircle, theme::kPrimary, rect, 20); break;
    case Column::item: {
      QRect textBox = inner;
      if (addItemShown_) {
        const QRect chip = chipRectIn(rect);
        // The title ends 4 px before the chip and is elided there, so the two don't overlap.
        textBox.setRight(chip.left() - 4);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme::tint(theme::kSuccess, 0.14));
        painter->drawRoundedRect(chip, 11, 11);
        drawSymbol(painter, Symbol::plus, theme::kSuccess, QRect(chip.left() + 4, chip.top(), 16, chip.height()), 14);
        QFont small = bold;
        small.setPointSizeF(font().pointSizeF() * 0.85);
        painter->setFont(small);
        painter->setPen(theme::kSuccess);
        const QString& text = addItemText_;
        painter->drawText(chip.adjusted(22, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, chip.width() - 28));
        // The title is drawn after the chip, so its font and pen have to be put back first.
        painter->setFont(bold);
        painter->setPen(theme::kText);
      }
      painter->drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                        painter->fontMetrics().elidedText(title, Qt::ElideRight, textBox.width()));
      break;
    }
    case Column::serial: {
      drawSymbol(painter, Symbol::listNumbered, theme::kText, QRect(inner.left(), rect.top(), 16, rect.height()), 14);
      const QRect textBox = inner.adjusted(20, 0, 0, 0);
      painter->drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                        painter->fontMetrics().elidedText(title, Qt::ElideRight, textBox.width()));
      break;
    }
    case Column::price: {
      // Two lines share the cell: at 40 px height the title gets y 3 to 20 and the tax choice y 19
      // to 35.
      const QRect top(inner.left(), rect.top() + 3, inner.width(), rect.height() / 2 - 2);
      const QRect bottom(inner.left(), rect.center().y(), inner.width(), rect.height() / 2 - 3);
      painter->drawText(top, Qt::AlignVCenter | Qt::AlignLeft,
                        painter->fontMetrics().elidedText(title, Qt::ElideRight, top.width()));
      QFont small = font();
      small.setPointSizeF(font().pointSizeF() * 0.8);
      small.setBold(true);
      painter->setFont(small);
      painter->setPen(theme::kSuccess);
      painter->drawText(bottom, Qt::AlignVCenter | Qt::AlignLeft, taxChoiceText());
      break;
    }
    default:
      painter->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                        painter->fontMetrics().elidedText(title, Qt::ElideRight, inner.width()));
      break;
  }
  painter->restore();
}

void SaleItemsHeader::mousePressEvent(QMouseEvent* event) {
  // Any other button stores -1, which matches none of the cases in the release handler.
  pressed_ = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
  event->accept();
}

void SaleItemsHeader::mouseMoveEvent(QMouseEvent* event) {
  const int at = logicalIndexAt(event->position().toPoint());
  // Keep this list in step with the cases of mouseReleaseEvent(), so that the hand cursor shows
  // just where a click does something.
  const bool clickable =
      at == Column::scan || at == Column::voice || at == Column::price || at == Column::actions ||
      (at == Column::item && addItemShown_ && addItemChipRect().contains(event->position().toPoint()));
  viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  event->accept();
}

// Qt sends this event in place of the second press of a double click. As pressed_ stays -1, the
// second release matches no section and a double click emits its signal once.
void SaleItemsHeader::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void SaleItemsHeader::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int section = logicalIndexAt(at);
  const int pressed = pressed_;
  // Cleared before a signal goes out, so slots that run their own event loop don't meet a stale
  // press.
  pressed_ = -1;
  event->accept();
  if (event->button() != Qt::LeftButton || section != pressed) return;
  switch (section) {
    case Column::scan: emit scanClicked(); break;
    case Column::voice: emit voiceClicked(); break;
    case Column::price: emit taxChoiceClicked(); break;
    case Column::actions: emit columnsClicked(); break;
    case Column::item:
      if (addItemShown_ && addItemChipRect().contains(at)) emit addItemClicked();
      break;
    default: break;
  }
}

}  // namespace zelk

#include "moc_sale_items_header.cpp"
