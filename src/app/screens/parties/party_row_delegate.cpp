/*
 * Paints a party row and handles clicks on its two small icons. The static rect functions hold the
 * geometry: paint draws the icons where passbookRect and reminderRect put them, and editorEvent
 * tests a mouse release against the same rects, so drawing and clicking agree. A null rect means
 * that the row has no such icon. The balance keeps a column on the right, and the name and chips
 * fit into what is left of it.
 */
#include "screens/parties/party_row_delegate.h"

#include "screens/parties/party_list_model.h"
#include "screens/parties/payment_reminders.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr int kIcon = 24;
// The column kept free at the right edge; the icon rects and the chips' limit are measured from
// it, so a change moves them together.
constexpr int kBalanceWidth = 104;

bool hasPhone(const QModelIndex& index) { return !index.data(PartyListModel::PhoneRole).toString().isEmpty(); }
double balanceOf(const QModelIndex& index) { return index.data(PartyListModel::BalanceRole).toDouble(); }

QColor balanceColor(double balance) {
  if (balance > 0) return theme::kSuccess;
  if (balance < 0) return theme::kDanger;
  return theme::kMutedText;
}

// A small rounded label at x when it ends before `limit`; answers the width it took.
int paintChip(QPainter* p, int x, int y, int limit, const QString& text, const QColor& color) {
  QFont font = p->font();
  font.setPixelSize(10);
  font.setBold(true);
  const int w = QFontMetrics(font).horizontalAdvance(text) + 10;
  // Measured before the painter is touched. A chip that does not fit takes no width, so a shorter
  // one after it may still find room.
  if (x + w > limit) return 0;
  p->setFont(font);
  const QRect r(x, y, w, 16);
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(color, 0.14));
  p->drawRoundedRect(r, 4, 4);
  p->setPen(color);
  p->drawText(r, Qt::AlignCenter, text);
  // The 6 is the gap to the next chip: a text 50 wide makes a chip of 60 and moves x by 66.
  return w + 6;
}

// The magnitude alone: the balance's colour tells who owes whom.
QString balanceText(double balance) { return formatRupees(std::abs(balance)); }

}  // namespace

// The row's actions stand on its second line, so the name's line is the name's and the balance's.
QRect PartyRowDelegate::passbookRect(const QRect& row, const QModelIndex& index) {
  if (!hasPhone(index)) return {};
  // With row.right() at 399 this icon covers 237 to 260 and the reminder 265 to 288, which leaves
  // 4 pixels between them.
  return QRect(row.right() - kBalanceWidth - 2 * kIcon - 10, row.top() + 34, kIcon, kIcon);
}

QRect PartyRowDelegate::reminderRect(const QRect& row, const QModelIndex& index) {
  // Needs a phone as well as a due balance, so a reminder icon does not appear without the
  // passbook icon beside it.
  if (!hasPhone(index) || !payment_reminders::isDue(balanceOf(index))) return {};
  return QRect(row.right() - kBalanceWidth - kIcon - 6, row.top() + 34, kIcon, kIcon);
}

QRect PartyRowDelegate::nameRect(const QRect& row, const QModelIndex& index, const QFont& font) {
  QFont balanceFont = font;
  // Must match the font paint uses for the balance, or the name's area would be cut for a text of
  // another width.
  balanceFont.setPixelSize(14);
  balanceFont.setBold(true);
  // Left margin 14, avatar 36 and gap 12 put the text 62 pixels in.
  const int textLeft = row.left() + 14 + 36 + 12;
  const int balanceLeft = row.right() - 4 - QFontMetrics(balanceFont).horizontalAdvance(balanceText(balanceOf(index)));
  // With row.left() at 0, row.right() at 399 and a balance 90 wide, balanceLeft is 305 and the
  // name gets 305 - 12 - 62 = 231. A balance too wide for the row leaves 0, not a negative width.
  return QRect(textLeft, row.top() + 12, std::max(0, balanceLeft - 12 - textLeft), 20);
}

QSize PartyRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // The width follows the view; only the height is the row's own.
  return QSize(1, kRowHeight);
}

void PartyRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect;
  // The highlight follows the party's id in selectedId_, not the view's own selection state, so it
  // stays with the party when sorting moves the row.
  const bool selected = index.data(PartyListModel::IdRole).toLongLong() == selectedId_;
  p->fillRect(r, selected ? theme::tint(theme::kPrimary, 0.07) : theme::kSurface);
  if (selected) p->fillRect(QRect(r.left(), r.top(), 3, r.height()), theme::kPrimary);
  p->setPen(theme::kBorder);
  p->drawLine(r.bottomLeft(), r.bottomRight());

  const QString name = index.data(Qt::DisplayRole).toString();
  const QRect avatar(r.left() + 14, r.center().y() - 18, 36, 36);
  p->setPen(Qt::NoPen);
  p->setBrush(selected ? theme::kPrimary : theme::tint(theme::kPrimary, 0.12));
  p->drawEllipse(avatar);
  QFont font = option.font;
  font.setPixelSize(15);
  font.setBold(true);
  p->setFont(font);
  p->setPen(selected ? Qt::white : theme::kPrimary);
  p->drawText(avatar, Qt::AlignCenter, avatarLetter(name));
  // A GSTIN to check marks the avatar, which every width shows; the chip below says it in
  // words where the line has room.
  const bool gstinToCheck = index.data(PartyListModel::GstinToCheckRole).toBool();
  if (gstinToCheck) {
    const QRect badge(avatar.right() - 11, avatar.top() - 2, 14, 14);
    // The pen in the surface colour draws a ring that sets the mark off from the avatar behind it.
    p->setPen(QPen(theme::kSurface, 2));
    p->setBrush(theme::kDanger);
    p->drawEllipse(badge);
    QFont mark = option.font;
    mark.setPixelSize(10);
    mark.setBold(true);
    p->setFont(mark);
    p->setPen(Qt::white);
    p->drawText(badge, Qt::AlignCenter, QStringLiteral("!"));
  }

  const int textLeft = avatar.right() + 12;
  // The chips' limit lies 4 pixels left of the passbook icon and holds even when the icons are
  // absent.
  const int iconsLeft = r.right() - kBalanceWidth - 2 * kIcon - 14;
  font.setPixelSize(14);
  // The weight is set before the text is elided, because bold text is wider and the cut has to be
  // measured with the font that is drawn.
  font.setBold(selected);
  p->setFont(font);
  p->setPen(theme::kText);
  const QRect nameArea = nameRect(r, index, option.font);
  p->drawText(nameArea, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(name, Qt::ElideRight, nameArea.width()));

  int x = textLeft;
  const int lineY = r.top() + 36;
  const QString phone = index.data(PartyListModel::PhoneRole).toString();
  QFont small = option.font;
  small.setPixelSize(12);
  if (!phone.isEmpty()) {
    p->setFont(small);
    p->setPen(theme::kMutedText);
    p->drawText(QRect(x, lineY, 110, 16), Qt::AlignLeft | Qt::AlignVCenter, phone);
    // x moves along by what was drawn, so the chips close up when there is no phone or when one of
    // them is left out.
    x += QFontMetrics(small).horizontalAdvance(phone) + 8;
  }
  // First on the line: the one mark that asks for something to be mended.
  if (gstinToCheck) x += paintChip(p, x, lineY, iconsLeft, QStringLiteral("GSTIN to check"), theme::kDanger);
  const QString group = index.data(PartyListModel::GroupRole).toString();
  // "General" gets no chip.
  if (group != QLatin1String("General")) x += paintChip(p, x, lineY, iconsLeft, group, theme::kIndigo);
  const double points = index.data(PartyListModel::PointsRole).toDouble();
  const bool customer = index.data(PartyListModel::TypeRole).toInt() == int(PartyType::customer);
  // Points show for customers with more than zero, rounded to whole numbers: 12.6 reads "13 pts".
  if (customer && points > 0)
    x += paintChip(p, x, lineY, iconsLeft, QStringLiteral("★ ") + QString::number(points, 'f', 0) + QStringLiteral(" pts"), theme::kWarning);
  const double limit = index.data(PartyListModel::LimitRole).toDouble();
  // A limit of zero or less shows nothing. This is the last chip on the line, so its width is not
  // added to x.
  if (limit > 0)
    paintChip(p, x, lineY, iconsLeft, QStringLiteral("Limit: ") + formatRupees(limit, u"₹"), theme::kMutedText);

  const double balance = balanceOf(index);
  const QColor color = balanceColor(balance);
  font.setPixelSize(14);
  font.setBold(true);
  // Crores with their paise are wider than the column: the name gives way (nameRect).
  const QString shown = balanceText(balance);
  // At least 98 wide; a text of 130 widens the rect to the left, since its right edge is fixed by
  // the next line.
  const int width = std::max(kBalanceWidth - 6, QFontMetrics(font).horizontalAdvance(shown));
  const QRect balanceRect(r.right() - 10 - width, r.top() + 12, width, 20);
  p->setFont(font);
  p->setPen(color);
  p->drawText(balanceRect, Qt::AlignRight | Qt::AlignVCenter, shown);
  small.setPixelSize(11);
  p->setFont(small);
  const QString captionText = balance > 0 ? QStringLiteral("You'll Get") : balance < 0 ? QStringLiteral("You'll Give") : QStringLiteral("Settled");
  // The caption reuses the balance's rect 22 pixels lower and its pen, so both have the same
  // colour and right edge.
  p->drawText(balanceRect.translated(0, 22), Qt::AlignRight | Qt::AlignVCenter, captionText);

  if (const QRect link = passbookRect(r, index); !link.isNull()) {
    p->setPen(Qt::NoPen);
    p->setBrush(theme::tint(theme::kPrimary, 0.08));
    p->drawRoundedRect(link, 6, 6);
    // The inset of 4 turns the 24 pixel box into the 16 of the symbol, and the device's pixel
    // ratio is passed along for scaled screens.
    p->drawPixmap(link.adjusted(4, 4, -4, -4), symbolPixmap(Symbol::wallet, theme::kPrimary, 16, p->device()->devicePixelRatioF()));
  }
  if (const QRect share = reminderRect(r, index); !share.isNull()) {
    p->setPen(Qt::NoPen);
    p->setBrush(theme::tint(theme::kSuccess, 0.12));
    p->drawRoundedRect(share, 6, 6);
    p->drawPixmap(share.adjusted(4, 4, -4, -4), symbolPixmap(Symbol::chat, theme::kSuccess, 16, p->device()->devicePixelRatioF()));
  }
  p->restore();
}

bool PartyRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  // Acts on the release, not the press. Both the mouse position and option.rect are in viewport
  // coordinates, so they compare directly.
  if (event->type() == QEvent::MouseButtonRelease) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const qint64 id = index.data(PartyListModel::IdRole).toLongLong();
    // An absent icon has a null rect, which contains no point, so it needs no check of its own.
    if (passbookRect(option.rect, index).contains(at)) {
      emit passbookRequested(id);
      return true;
    }
    if (reminderRect(option.rect, index).contains(at)) {
      emit reminderRequested(id);
      return true;
    }
  }
  // Clicks beside the icons and other kinds of event go on to the base class.
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace zelk

#include "moc_party_row_delegate.cpp"
