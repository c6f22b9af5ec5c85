/*
 * Draws the action buttons inside a table cell and handles clicks and tooltips on them, though no
 * real button widgets exist. The private buttons() is the single source of the geometry: paint(),
 * editorEvent() and helpEvent() each call it with the cell's rectangle and the same reduced bold
 * font. A hit is reported through triggered() with the row's id, the action and the global
 * position of the mouse.
 */
#include "screens/billing_shared/register_actions_delegate.h"

#include "widgets/register_table_model.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace zelk {

// Lays the buttons out from the left, 6 pixels in and 6 apart, each as wide as its text plus 16.
// With texts 80 and 35 wide in a cell starting at 0, they begin at 6 and 108 and the menu button
// at 165. Without the share right the menu button moves to 6.
std::vector<std::pair<int, QRect>> RegisterActionsDelegate::buttons(const QRect& cell, const QFontMetrics& metrics) const {
  std::vector<std::pair<int, QRect>> out;
  int x = cell.left() + 6;
  // Leaves at least 4 pixels above and below: a cell 40 high gets the full 26, one 30 high gets
  // 22.
  const int h = std::min(26, cell.height() - 8);
  const int y = cell.center().y() - h / 2;
  if (mayShare_) {
    for (int action : {int(Print), int(Share)}) {
      const int w = metrics.horizontalAdvance(buttonText(action)) + 16;
      out.push_back({action, QRect(x, y, w, h)});
      x += w + 6;
    }
  }
  out.push_back({More, QRect(x, y, 28, h)});
  return out;
}

QString RegisterActionsDelegate::buttonText(int action) const {
  return action == Print ? print_ : action == Share ? share_ : moreTip_;
}

int RegisterActionsDelegate::actionAt(int left, int x, const QFontMetrics& metrics) const {
  for (const auto& [action, rect] : buttons(QRect(left, 0, 400, 40), metrics))
    if (x >= rect.left() && x <= rect.right()) return action;
  return -1;
}

void RegisterActionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem base = option;
  initStyleOption(&base, index);
  option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // This font decides the button widths, so any change here must also be made in editorEvent() and
  // helpEvent(), or clicks and tooltips drift away from the drawing.
  QFont font = option.font;
  font.setPointSizeF(option.font.pointSizeF() * 0.9);
  font.setBold(true);
  painter->setFont(font);
  for (const auto& [action, rect] : buttons(option.rect, QFontMetrics(font))) {
    painter->setPen(theme::kBorder);
    painter->setBrush(action == More ? theme::kSurface : theme::tint(theme::kInfo, 0.08));
    painter->drawRoundedRect(rect, 6, 6);
    painter->setPen(action == More ? theme::kMutedText : theme::kInfo);
    painter->drawText(rect, Qt::AlignCenter, action == More ? QStringLiteral("⋮") : buttonText(action));
  }
  painter->restore();
}

bool RegisterActionsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  // Acts on release, and a release between the buttons falls through to the base class.
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QFont font = option.font;
    font.setPointSizeF(option.font.pointSizeF() * 0.9);
    font.setBold(true);
    for (const auto& [action, rect] : buttons(option.rect, QFontMetrics(font))) {
      if (!rect.contains(mouse->position().toPoint())) continue;
      emit triggered(index.data(RegisterTableModel::IdRole).toLongLong(), action, mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool RegisterActionsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  if (event && event->type() == QEvent::ToolTip) {
    QFont font = option.font;
    font.setPointSizeF(option.font.pointSizeF() * 0.9);
    font.setBold(true);
    for (const auto& [action, rect] : buttons(option.rect, QFontMetrics(font))) {
      if (!rect.contains(event->pos())) continue;
      QToolTip::showText(event->globalPos(), buttonText(action), view);
      return true;
    }
    // Between buttons an open tooltip is taken down, and the event counts as handled so that the
    // base class shows none of its own.
    QToolTip::hideText();
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace zelk

#include "moc_register_actions_delegate.cpp"
