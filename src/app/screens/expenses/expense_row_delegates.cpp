/*
 * Paints the cells of the expense lists and turns clicks on painted symbols into actions. The
 * actions cell holds no real buttons: painting, the click test, the tooltips and the width all
 * derive from the same two constants, which keeps the drawn and the clickable areas together. A
 * click sends the expense's id and the action number on as a signal; rights are left to the
 * receiver. The card and the share bar are drawn straight from the model's data.
 */
#include "screens/expenses/expense_row_delegates.h"

#include "screens/expenses/expense_register_model.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace zelk {
namespace {

constexpr int kActionWidth = 30;
constexpr int kActionLeft = 6;

}  // namespace

// With left 100 and x 140 the offset is 140 - 100 - 6 = 34, and 34 / 30 gives 1, Print. A negative
// offset is turned away first because integer division rounds toward zero: -5 / 30 would be 0 and
// count as View. Past the fourth symbol, from offset 120 on, the result is -1.
int ExpenseActionsDelegate::actionAt(int left, int x) {
  const int offset = x - left - kActionLeft;
  if (offset < 0) return -1;
  const int action = offset / kActionWidth;
  return action < ActionCount ? action : -1;
}

// The texts stand in the order of the Action enum. The -1 of actionAt gives an empty string, which
// helpEvent takes as no tooltip.
QString ExpenseActionsDelegate::tooltip(int action) {
  static const char* const tips[] = {"View Voucher", "Print Voucher", "Edit", "Delete"};
  return action >= 0 && action < ActionCount ? QString::fromLatin1(tips[action]) : QString();
}

void ExpenseActionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The base class goes first, as its background and selection would otherwise cover the symbols.
  QStyledItemDelegate::paint(painter, option, index);
  // Symbols and colours are looked up by action number, so both arrays must follow the enum; a new
  // action needs an entry in each and in the tooltips.
  static const Symbol symbols[] = {Symbol::info, Symbol::document, Symbol::gear, Symbol::trash};
  const QColor colours[] = {theme::kPrimary, theme::kMutedText, theme::kIndigo, theme::kDanger};
  for (int a = 0; a < ActionCount; ++a) {
    const QRect cell(option.rect.left() + kActionLeft + a * kActionWidth, option.rect.top(), kActionWidth,
                     option.rect.height());
    const QRect icon(cell.center().x() - 9, cell.center().y() - 9, 18, 18);
    painter->drawPixmap(icon, symbolPixmap(symbols[a], colours[a], 18, painter->device()->devicePixelRatioF()));
  }
}

QSize ExpenseActionsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // 2 × 6 + 4 × 30 = 132 pixels, the same margin on both sides of the four symbols.
  size.setWidth(kActionLeft * 2 + ActionCount * kActionWidth);
  return size;
}

// Acts on the release of the mouse, so one click reports once. The signal carries the expense's id
// and not the row, which may change before the receiver acts. Returning true marks the event as
// handled; a release beside the symbols goes to the base class.
bool ExpenseActionsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int action = actionAt(option.rect.left(), mouse->position().toPoint().x());
    if (action >= 0) {
      emit triggered(index.data(ExpenseRegisterModel::IdRole).toLongLong(), action);
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool ExpenseActionsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  const QString tip = tooltip(actionAt(option.rect.left(), event->pos().x()));
  if (tip.isEmpty()) return QStyledItemDelegate::helpEvent(event, view, option, index);
  QToolTip::showText(event->globalPos(), tip, view);
  return true;
}

void ExpenseCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The cast works on the register model itself; with a proxy model in between, it yields null and
  // the card stays blank.
  const auto* model = qobject_cast<const ExpenseRegisterModel*>(index.model());
  const ExpenseRow* row = model ? model->rowAt(index.row()) : nullptr;
  if (!row) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Of the 90 pixels of sizeHint, 5 above and 5 below part the cards, leaving 80. The three lines
  // start at 10, 34 and 56 within the card and the last ends at 74, so a change of height has to
  // move them together.
  const QRect card = option.rect.adjusted(10, 5, -10, -5);
  painter->setPen(theme::kBorder);
  painter->setBrush(option.state & QStyle::State_Selected ? theme::tint(theme::kPrimary, 0.06) : theme::kSurface);
  painter->drawRoundedRect(card, theme::kRadius, theme::kRadius);
  const QColor colour = expenseCategoryColor(row->category);
  const QRect icon(card.left() + 12, card.top() + 14, 40, 40);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(colour, 0.14));
  painter->drawRoundedRect(icon, 10, 10);
  painter->drawPixmap(icon.adjusted(10, 10, -10, -10),
                      symbolPixmap(Symbol::receipt, colour, 20, painter->device()->devicePixelRatioF()));
  const int left = icon.right() + 12, right = card.right() - 12;
  QFont font = option.font;
  font.setBold(true);
  painter->setFont(font);
  painter->setPen(row->cancelled ? theme::kMutedText : theme::kText);
  const QString amount = formatRupees(row->amount);
  // The amount is measured first and drawn in full; the category gets the rest less a gap of 8 and
  // is cut with an ellipsis. The third line treats the date the same way.
  const int amountWidth = QFontMetrics(font).horizontalAdvance(amount);
  const QRect line1(left, card.top() + 10, right - left, 20);
  painter->drawText(line1.adjusted(0, 0, -amountWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(font).elidedText(row->category, Qt::ElideRight, line1.width() - amountWidth - 8));
  painter->drawText(line1, Qt::AlignRight | Qt::AlignVCenter, amount);
  QFont small = option.font;
  small.setPointSizeF(option.font.pointSizeF() * 0.85);
  painter->setFont(small);
  const QString badge = row->cancelled ? QStringLiteral("CANCELLED") : row->type.toUpper();
  const QColor badgeColour = row->cancelled ? theme::kMutedText : expenseTypeColor(row->type);
  const int badgeWidth = QFontMetrics(small).horizontalAdvance(badge) + 12;
  const QRect badgeRect(left, card.top() + 34, badgeWidth, 18);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(badgeColour, 0.14));
  painter->drawRoundedRect(badgeRect, 6, 6);
  painter->setPen(badgeColour);
  painter->drawText(badgeRect, Qt::AlignCenter, badge);
  painter->setPen(theme::kMutedText);
  painter->drawText(QRect(badgeRect.right() + 8, badgeRect.top(), right - badgeRect.right() - 8, 18),
                    Qt::AlignLeft | Qt::AlignVCenter, expenseModeText(row->mode) + QStringLiteral(" • ") + row->number);
  // The first text that is present wins, in the order payee, reference, description; the fixed
  // text fills the line when all three are empty.
  QString third = QStringLiteral("Expense Record");
  if (!row->paidTo.isEmpty()) third = QStringLiteral("To: ") + row->paidTo;
  else if (!row->reference.isEmpty()) third = QStringLiteral("Ref: ") + row->reference;
  else if (!row->description.isEmpty()) third = row->description;
  const QRect line3(left, card.top() + 56, right - left, 18);
  const int dateWidth = QFontMetrics(small).horizontalAdvance(row->displayDate);
  painter->drawText(line3, Qt::AlignRight | Qt::AlignVCenter, row->displayDate);
  painter->drawText(line3.adjusted(0, 0, -dateWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(third, Qt::ElideRight, line3.width() - dateWidth - 8));
  painter->restore();
}

QSize ExpenseCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  (void)index;
  // The same height for any row, which the list relies on when it treats its items as uniform.
  return {option.rect.width(), 90};
}

void CategoryShareDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem top = option;
  // The base class paints the text into the upper part of the cell alone, which leaves the lower
  // part free for the bar.
  top.rect.setBottom(option.rect.center().y() + 2);
  QStyledItemDelegate::paint(painter, top, index);
  // The model gives percent: 25 becomes 0.25 and fills 50 pixels of a 200 pixel bar. The clamp
  // keeps the fill inside the bar when a share falls outside 0 to 100.
  const double share = std::clamp(index.data(ExpenseCategoryModel::ShareRole).toDouble() / 100.0, 0.0, 1.0);
  const QRect bar(option.rect.left() + 6, option.rect.center().y() + 6, option.rect.width() - 12, 6);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::kBorder);
  painter->drawRoundedRect(bar, 3, 3);
  // The fill takes its colour from the decoration of the name column in the same row, so the bar
  // matches the category's mark.
  painter->setBrush(index.siblingAtColumn(ExpenseCategoryModel::Name).data(Qt::DecorationRole).value<QColor>());
  painter->drawRoundedRect(QRect(bar.left(), bar.top(), static_cast<int>(bar.width() * share), bar.height()), 3, 3);
  painter->restore();
}

}  // namespace zelk

#include "moc_expense_row_delegates.cpp"
