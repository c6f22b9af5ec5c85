/*
 * Paints each store order as a card and reports clicks on the buttons drawn in it. geometryOf
 * turns an order and its row rectangle into positions, and painting, sizing, clicks, tooltips and
 * buttonRect all call it, so a layout change made there moves them together. Nothing is cached:
 * every call fetches the order from the model again. The order's status picks the border, the
 * badge and the look of the convert button, while the action itself is left to whoever receives
 * buttonPressed.
 */
#include "screens/store/store_order_delegate.h"

#include "screens/store/store_orders.h"
#include "screens/store/store_orders_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace zelk {

namespace {

// Caps the item lines drawn, so a long order cannot stretch its card without limit.
constexpr int kShownLines = 4;
constexpr int kPad = 14;
constexpr int kLine = 18;
const QColor kOrderAmber{"#D97706"};
const QColor kPurple{"#9333EA"};
const QColor kOrderSlate{"#64748B"};
const QColor kOrderSky{"#0284C7"};

QFont orderFont(QFont font, int pixels, bool bold) {
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QColor badgeColour(const QString& status) {
  if (status == QLatin1String("PREPARING")) return theme::kStaffAccent;
  if (status == QLatin1String("OUT_FOR_DELIVERY")) return kPurple;
  if (status == QLatin1String("DELIVERED")) return theme::kSuccess;
  if (status == QLatin1String("CONVERTED_TO_SALE")) return kOrderSlate;
  if (isCancelledStatus(status)) return theme::kDanger;
  // Any status not matched above, an unknown one included, gets amber.
  return kOrderAmber;
}

QColor borderColour(OrderTone tone) {
  switch (tone) {
    case OrderTone::delivered: return theme::kSuccess;
    case OrderTone::invoiced: return QColor("#94A3B8");
    case OrderTone::cancelled: return theme::kDanger;
    // Open orders leave the switch and take the blue below it.
    case OrderTone::open: break;
  }
  return theme::kInfo;
}

// Where everything of one card goes, worked out once for painting, sizing and clicks alike.
struct CardGeometry {
  QRect card;
  QString time;
  bool hasPhone = false;
  QString address;  // empty: no address line
  QString note;     // empty: no note strip
  // Item lines actually drawn, at most kShownLines; moreLines holds the rest.
  int lines = 0;
  int moreLines = 0;
  // Positions in the same coordinates as the row rectangle. addressTop and noteTop stay 0 when
  // their part is absent, so test the text before using them.
  int headingTop = 0, customerTop = 0, addressTop = 0, noteTop = 0, dividerY = 0, linesTop = 0, footerTop = 0;
  // call and whatsapp stay empty rectangles when the order has no phone number.
  QRect call, whatsapp, menu, convert;
  int height = 0;  // of the whole row
};

CardGeometry geometryOf(const RowMap& order, const QRect& row) {
  CardGeometry g;
  // The height is still unknown; the bottom edge is set once all parts are placed.
  g.card = QRect(row.left() + 12, row.top() + 6, row.width() - 24, 0);
  g.time = formatOrderTime(order);
  g.hasPhone = !orderText(order, "customerPhone").isEmpty();
  const QString address = orderText(order, "deliveryAddress");
  if (!address.isEmpty()) {
    // The presence of the key, not its text, decides whether the dash is added.
    const bool pin = order.is_object() && order.contains("pincode");
    g.address = address + QStringLiteral(" ") + (pin ? QStringLiteral("- ") + orderText(order, "pincode") : QString());
  }
  const QString note = orderText(order, "notes");
  // Trimming serves only the test: a note of nothing but spaces gets no strip, while a real note
  // keeps its text as it is.
  if (!note.trimmed().isEmpty()) g.note = QStringLiteral("Note: ") + note;
  // An order without an "items" array counts as having no lines, which also keeps paint from
  // indexing into it.
  const int count =
      order.is_object() && order.contains("items") && order["items"].is_array() ? int(order["items"].size()) : 0;
  // Six items give 4 lines and 2 more, which take up five text lines with the "more items" line.
  g.lines = std::min(count, kShownLines);
  g.moreLines = std::max(0, count - kShownLines);

  // y walks down the card and optional parts add height only when present. For a row at top 0 with
  // one item line and no time, address or note, the heading is at 18, the customer at 46, the
  // lines at 96, the footer at 120 and the card's bottom at 170, so the row is 176 high. A time
  // adds 16, an address 22, a note 30.
  int y = g.card.top() + 12;
  g.headingTop = y;
  y += 20 + (g.time.isEmpty() ? 0 : 16) + 8;
  g.customerTop = y;
  y += 36 + 6;
  if (!g.address.isEmpty()) {
    g.addressTop = y;
    y += kLine + 4;
  }
  if (!g.note.isEmpty()) {
    g.noteTop = y;
    y += 26 + 4;
  }
  g.dividerY = y + 2;
  y += 8;
  g.linesTop = y;
  y += kLine * (g.lines + (g.moreLines > 0 ? 1 : 0)) + 6;
  g.footerTop = y;
  y += 40 + 10;
  // setBottom moves only the lower edge, so the positions counted from the top still hold.
  g.card.setBottom(y);
  g.height = y - row.top() + 6;

  const int right = g.card.right() - kPad;
  if (g.hasPhone) {
    // Buttons are placed from the right edge inwards. The shift of 36 leaves 6 px between the two
    // 30 px circles.
    g.whatsapp = QRect(right - 30, g.customerTop + 3, 30, 30);
    g.call = g.whatsapp.translated(-36, 0);
  }
  g.convert = QRect(right - 150, g.footerTop + 5, 150, 32);
  // Its 32 px width and the offset of 40 leave 8 px before the convert button.
  g.menu = QRect(g.convert.left() - 40, g.footerTop + 6, 32, 30);
  return g;
}

// A rounded label whose right edge is at x; answers its left edge.
int paintBadge(QPainter* p, int x, int y, const QString& text, const QColor& colour) {
  // The family comes from the font the painter holds at that moment; size and weight are
  // overridden.
  const QFont font = orderFont(p->font(), 10, true);
  // Adds 7 px at either end: text 50 px wide makes a 64 px label.
  const int w = QFontMetrics(font).horizontalAdvance(text) + 14;
  const QRect r(x - w, y, w, 20);
  p->setFont(font);
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(colour, 0.16));
  p->drawRoundedRect(r, 6, 6);
  p->setPen(colour);
  p->drawText(r, Qt::AlignCenter, text);
  return r.left();
}

// Leaves the painter without a pen, so a caller must set one before drawing text. The + 1 offsets
// make up for center() rounding down: in a 30 px circle the 16 px icon starts at 7 and leaves 7 px
// on both sides.
void paintIconButton(QPainter* p, const QRect& r, Symbol symbol, const QColor& colour, qreal ratio) {
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(colour, 0.14));
  p->drawEllipse(r);
  const QPixmap icon = symbolPixmap(symbol, colour, 16, ratio);
  p->drawPixmap(r.center().x() - 8 + 1, r.center().y() - 8 + 1, icon);
}

}  // namespace

// The model is kept by reference and must outlive the delegate.
StoreOrderDelegate::StoreOrderDelegate(const StoreOrdersModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// Answers in the coordinates of `row`. The result is empty for a missing order, for Button::none,
// and for call or whatsapp when there is no phone number.
QRect StoreOrderDelegate::buttonRect(const QRect& row, const QModelIndex& index, Button button) const {
  const RowMap* order = model_.orderAt(index.row());
  if (!order) return {};
  const CardGeometry g = geometryOf(*order, row);
  switch (button) {
    case Button::call: return g.call;
    case Button::whatsapp: return g.whatsapp;
    case Button::menu: return g.menu;
    case Button::convert: return g.convert;
    case Button::none: break;
  }
  return {};
}

QSize StoreOrderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const RowMap* order = model_.orderAt(index.row());
  if (!order) return {1, 1};
  // Only the height matters here. It does not depend on the width, because no text in the card
  // wraps; the floor of 400 just gives geometryOf a plausible row when the view passes none.
  return {1, geometryOf(*order, QRect(0, 0, std::max(option.rect.width(), 400), 0)).height};
}

void StoreOrderDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const RowMap* orderPtr = model_.orderAt(index.row());
  if (!orderPtr) return;
  const RowMap& order = *orderPtr;
  const CardGeometry g = geometryOf(order, option.rect);
  const QString status = orderStatusOf(order);
  const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1.0;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(borderColour(orderTone(status)), 1.5));
  p->setBrush(theme::kSurface);
  // The inset is half the 1.5 px pen, so the whole outline falls inside the card.
  p->drawRoundedRect(QRectF(g.card).adjusted(0.75, 0.75, -0.75, -0.75), theme::kRadius, theme::kRadius);

  const int left = g.card.left() + kPad;
  const int right = g.card.right() - kPad;
  // Heading, time and the two badges.
  int badgeLeft = paintBadge(p, right, g.headingTop, orderStatusBadgeText(status), badgeColour(status));
  const bool paid = isOrderPaid(order);
  badgeLeft =
      paintBadge(p, badgeLeft - 6, g.headingTop, paid ? QStringLiteral("PAID (UPI)") : QStringLiteral("COD (PENDING)"),
                 paid ? theme::kSuccess : kOrderAmber);
  p->setFont(orderFont(option.font, 15, true));
  p->setPen(theme::kText);
  // Ends 8 px before the left badge; a longer order number is elided.
  const QRect heading(left, g.headingTop, badgeLeft - 8 - left, 20);
  p->drawText(
      heading, Qt::AlignLeft | Qt::AlignVCenter,
      QFontMetrics(p->font()).elidedText(QStringLiteral("#") + orderNumberOf(order), Qt::ElideRight, heading.width()));
  if (!g.time.isEmpty()) {
    p->setFont(orderFont(option.font, 11, false));
    p->setPen(theme::kMutedText);
    p->drawText(QRect(left, g.headingTop + 20, heading.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, g.time);
  }

  // Customer strip.
  const QRect strip(left, g.customerTop, right - left, 36);
  p->setPen(Qt::NoPen);
  p->setBrush(theme::kBackground);
  // The background reaches 6 px past the text margins on both sides.
  p->drawRoundedRect(strip.adjusted(-6, 0, 6, 0), 8, 8);
  const QRect avatar(left + 2, g.customerTop + 4, 28, 28);
  paintIconButton(p, avatar, Symbol::person, theme::kPrimary, ratio);
  const int textRight = g.hasPhone ? g.call.left() - 8 : right;
  const QString phone = orderText(order, "customerPhone");
  p->setFont(orderFont(option.font, 13, true));
  p->setPen(theme::kText);
  // Without a phone number the 18 px name is centred in the 36 px strip, at (36 - 18) / 2 = 9.
  // With one it moves up to 2, and the number follows 16 px below.
  const QRect nameRect(avatar.right() + 10, g.customerTop + (phone.isEmpty() ? 9 : 2), textRight - avatar.right() - 10,
                       18);
  p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(p->font()).elidedText(orderCustomerOf(order), Qt::ElideRight, nameRect.width()));
  // The same test as hasPhone in geometryOf, so both button rectangles are set here.
  if (!phone.isEmpty()) {
    p->setFont(orderFont(option.font, 11, false));
    p->setPen(theme::kMutedText);
    p->drawText(nameRect.translated(0, 16), Qt::AlignLeft | Qt::AlignVCenter, phone);
    paintIconButton(p, g.call, Symbol::phone, theme::kInfo, ratio);
    paintIconButton(p, g.whatsapp, Symbol::chat, theme::kSuccess, ratio);
  }

  if (!g.address.isEmpty()) {
    p->drawPixmap(left, g.addressTop + 1, symbolPixmap(Symbol::store, theme::kMutedText, 14, ratio));
    p->setFont(orderFont(option.font, 12, false));
    p->setPen(theme::kText);
    const QRect r(left + 20, g.addressTop, right - left - 20, kLine);
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(g.address, Qt::ElideRight, r.width()));
  }
  if (!g.note.isEmpty()) {
    const QRect r(left, g.noteTop, right - left, 26);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor("#FEF9C3"));
    p->drawRoundedRect(r, 6, 6);
    p->setFont(orderFont(option.font, 12, false));
    p->setPen(QColor("#854D0E"));
    const QRect t = r.adjusted(8, 0, -8, 0);
    p->drawText(t, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(g.note, Qt::ElideRight, t.width()));
  }
  p->setPen(QPen(theme::kBorder, 1));
  p->drawLine(left, g.dividerY, right, g.dividerY);

  // The first lines of the order.
  p->setFont(orderFont(option.font, 12, false));
  const QFontMetrics lineMetrics(p->font());
  for (int i = 0; i < g.lines; ++i) {
    // Relies on geometryOf: g.lines is above 0 only when "items" is an array with at least that
    // many entries.
    const RowMap& line = order["items"][size_t(i)];
    const QRect r(left, g.linesTop + i * kLine, right - left, kLine);
    const QString amount = orderAmountText(orderLineTotal(line));
    // The amount is measured first and drawn in full; the label gets the rest, less a 12 px gap,
    // and is elided.
    const int amountWidth = lineMetrics.horizontalAdvance(amount);
    p->setPen(theme::kText);
    p->drawText(r.adjusted(0, 0, -amountWidth - 12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                lineMetrics.elidedText(orderLineLabel(line), Qt::ElideRight, r.width() - amountWidth - 12));
    p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, amount);
  }
  // Takes the line right after the last item, for which geometryOf has already reserved the
  // height.
  if (g.moreLines > 0) {
    QFont italic = p->font();
    italic.setItalic(true);
    p->setFont(italic);
    p->setPen(theme::kMutedText);
    p->drawText(QRect(left, g.linesTop + g.lines * kLine, right - left, kLine), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("+%1 more items...").arg(g.moreLines));
  }

  // Footer: the total, the status menu and the convert button.
  p->setFont(orderFont(option.font, 11, false));
  p->setPen(theme::kMutedText);
  p->drawText(QRect(left, g.footerTop + 2, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Grand Total"));
  p->setFont(orderFont(option.font, 17, true));
  p->setPen(theme::kPrimary);
  p->drawText(QRect(left, g.footerTop + 18, g.menu.left() - left - 8, 22), Qt::AlignLeft | Qt::AlignVCenter,
              orderAmountText(orderGrandTotal(order)));
  p->setPen(Qt::NoPen);
  p->setBrush(theme::kBackground);
  p->drawRoundedRect(g.menu, 8, 8);
  p->drawPixmap(g.menu.center().x() - 9 + 1, g.menu.center().y() - 9 + 1,
                symbolPixmap(Symbol::dots, theme::kText, 18, ratio));
  // The same test decides in editorEvent whether a click is reported, so the look and the
  // behaviour agree.
  const bool convertible = canConvertOrder(status);
  const QColor fill = convertible ? theme::kSuccess : theme::tint(kOrderSky, 0.5);
  p->setBrush(fill);
  p->drawRoundedRect(g.convert, 8, 8);
  const QPixmap icon = symbolPixmap(convertible ? Symbol::bolt : Symbol::receipt, Qt::white, 16, ratio);
  p->setFont(orderFont(option.font, 12, true));
  const QString label = index.data(StoreOrdersModel::ConvertTextRole).toString();
  // A 16 px icon, a 6 px gap and the label are centred as one group. A label of 80 px makes 102,
  // so the icon starts 51 px left of the middle and the text 22 px after it.
  const int width = 16 + 6 + QFontMetrics(p->font()).horizontalAdvance(label);
  const int x = g.convert.center().x() - width / 2;
  p->drawPixmap(x, g.convert.center().y() - 8 + 1, icon);
  p->setPen(Qt::white);
  p->drawText(QRect(x + 22, g.convert.top(), width, g.convert.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
  p->restore();
}

bool StoreOrderDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  // Only the release of the left button acts; other events are reported as not handled.
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const RowMap* order = model_.orderAt(index.row());
  if (!order) return false;
  const CardGeometry g = geometryOf(*order, option.rect);
  const QPoint at = mouse->position().toPoint();
  Button pressed = Button::none;
  QRect where;
  // The four rectangles do not overlap, so at most one matches. Empty ones, for an order without a
  // phone number, are skipped.
  for (const auto& [button, rect] : {std::pair{Button::call, g.call}, std::pair{Button::whatsapp, g.whatsapp},
                                     std::pair{Button::menu, g.menu}, std::pair{Button::convert, g.convert}}) {
    if (!rect.isEmpty() && rect.contains(at)) {
      pressed = button;
      where = rect;
    }
  }
  // An invoiced order's button is drawn disabled and answers nothing.
  if (pressed == Button::convert && !canConvertOrder(orderStatusOf(*order))) return true;
  // A click elsewhere on the card is not consumed here.
  if (pressed == Button::none) return false;
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The card is laid out in viewport coordinates, so the point is mapped through the viewport
  // rather than the view, whose frame would shift it. It is the button's lower left corner, where
  // a menu can open; without a view it stays unmapped.
  const QPoint global = view ? view->viewport()->mapToGlobal(where.bottomLeft()) : where.bottomLeft();
  // A connected slot may change the model, so `order` must not be used after this signal.
  emit buttonPressed(index, pressed, global);
  return true;
}

bool StoreOrderDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  const RowMap* order = model_.orderAt(index.row());
  // Help events other than tooltips, and rows without an order, keep the standard handling.
  if (!order || event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
  const CardGeometry g = geometryOf(*order, option.rect);
  QString tip;
  // An empty rectangle contains no point, so the buttons of an order without a phone number give
  // no tip.
  if (g.call.contains(event->pos()))
    tip = QStringLiteral("Call Customer");
  else if (g.whatsapp.contains(event->pos()))
    tip = QStringLiteral("WhatsApp Customer");
  else if (g.menu.contains(event->pos()))
    tip = QStringLiteral("Update Status");
  if (tip.isEmpty()) {
    // Takes down the tip of a button the mouse has just left. Answering true marks the event as
    // handled, so the standard tooltip does not appear instead.
    QToolTip::hideText();
    return true;
  }
  QToolTip::showText(event->globalPos(), tip, view);
  return true;
}

}  // namespace zelk

#include "moc_store_order_delegate.cpp"
