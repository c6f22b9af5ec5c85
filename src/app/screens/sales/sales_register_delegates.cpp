#include "screens/sales/sales_register_delegates.h"

#include "models/document_status.h"
#include "screens/sales/sales_register_columns.h"
#include "screens/sales/sales_register_rows.h"
#include "utils/money_format.h"
#include "widgets/document_status_color.h"
#include "widgets/register_table_model.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>

namespace zelk {
namespace {

const QColor kAmber("#D97706");
constexpr int kBadgeWidthOnCard = 90;

void drawBadge(QPainter* painter, const QRect& rect, const QString& badge, bool highlighted, const QFont& base) {
  QFont font = base;
  font.setPointSizeF(base.pointSizeF() * 0.82);
  font.setBold(highlighted);
  painter->setFont(font);
  painter->setPen(highlighted ? kAmber : theme::kMutedText);
  painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(font).elidedText(badge, Qt::ElideRight, rect.width()));
}

}  // namespace

bool badgeHighlighted(const QString& badge, const QString& query) {
  return !query.isEmpty() && badge.toLower().contains(query);
}

void SalesNumberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString badge = index.data(sales_columns::kBadgeRole).toString();
  if (badge.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem top = option;
  initStyleOption(&top, index);
  top.text.clear();
  option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &top, painter, option.widget);
  painter->save();
  const QRect area = option.rect.adjusted(3, 2, -3, -2);
  const QRect upper(area.left(), area.top(), area.width(), area.height() / 2 + 2);
  const QRect lower(area.left(), upper.bottom(), area.width(), area.bottom() - upper.bottom());
  painter->setFont(option.font);
  painter->setPen(theme::kText);
  painter->drawText(upper, Qt::AlignLeft | Qt::AlignBottom,
                    option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, upper.width()));
  drawBadge(painter, lower, badge, badgeHighlighted(badge, query_), option.font);
  painter->restore();
}

std::vector<std::pair<int, QRect>> SalesActionsDelegate::buttons(const QRect& cell, const QFontMetrics& metrics) const {
  std::vector<std::pair<int, QRect>> out;
  int x = cell.left() + 6;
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

QString SalesActionsDelegate::buttonText(int action) const {
  return action == Print ? print_ : action == Share ? share_ : moreTip_;
}

int SalesActionsDelegate::actionAt(int left, int x, const QFontMetrics& metrics) const {
  for (const auto& [action, rect] : buttons(QRect(left, 0, 400, 40), metrics))
    if (x >= rect.left() && x <= rect.right()) return action;
  return -1;
}

void SalesActionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem base = option;
  initStyleOption(&base, index);
  option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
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

bool SalesActionsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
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

bool SalesActionsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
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
    QToolTip::hideText();
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

SalesCardDelegate::SalesCardDelegate(DocumentAt documentAt, QObject* parent)
    : QStyledItemDelegate(parent), documentAt_(std::move(documentAt)) {}

void SalesCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const Invoice* d = documentAt_ ? documentAt_(index.data(RegisterTableModel::SourceRole).toInt()) : nullptr;
  if (!d) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect;
  painter->fillRect(card, option.state & QStyle::State_Selected ? theme::tint(theme::kPrimary, 0.06) : theme::kSurface);
  painter->setPen(theme::kBorder);
  painter->drawLine(card.bottomLeft(), card.bottomRight());
  const int left = card.left() + 14, right = card.right() - 14;
  QFont small = option.font;
  small.setPointSizeF(option.font.pointSizeF() * 0.85);
  QFont bold = option.font;
  bold.setBold(true);

  // Top line: number chip, badge, date, status chip.
  painter->setFont(small);
  const QFontMetrics sm(small);
  const QRect chip(left, card.top() + 10, sm.horizontalAdvance(d->invoiceNumber) + 14, 20);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(theme::kPrimary, 0.08));
  painter->drawRoundedRect(chip, 6, 6);
  painter->setPen(theme::kPrimary);
  painter->drawText(chip, Qt::AlignCenter, d->invoiceNumber);
  int x = chip.right() + 8;
  const QString badge = serialBadge(*d);
  if (!badge.isEmpty()) {
    QFont badgeFont = option.font;
    badgeFont.setPointSizeF(option.font.pointSizeF() * 0.82);
    badgeFont.setBold(true);
    const int width = std::min(kBadgeWidthOnCard, QFontMetrics(badgeFont).horizontalAdvance(badge) + 2);
    drawBadge(painter, QRect(x, chip.top(), width, 20), badge, badgeHighlighted(badge, query_), option.font);
    x += width + 8;
  }
  painter->setFont(small);
  painter->setPen(theme::kMutedText);
  const QString date = registerDisplayDate(d->date);
  painter->drawText(QRect(x, chip.top(), sm.horizontalAdvance(date) + 4, 20), Qt::AlignLeft | Qt::AlignVCenter, date);
  const DocumentStatus documentState = documentStatus(*d);
  const QString status = documentStatusBadge(documentState);
  const QColor statusColour = documentStatusColor(documentState);
  const QRect statusChip(right - sm.horizontalAdvance(status) - 14, chip.top(), sm.horizontalAdvance(status) + 14, 20);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(statusColour, 0.14));
  painter->drawRoundedRect(statusChip, 6, 6);
  painter->setPen(statusColour);
  painter->drawText(statusChip, Qt::AlignCenter, status);

  // Lower line: party over the payment type; amount and due at the right.
  const QString amount = formatRupeesWhole(d->grandTotal);
  painter->setFont(bold);
  const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount);
  const QRect partyLine(left, card.top() + 38, right - left - amountWidth - 12, 20);
  painter->setPen(theme::kText);
  const QString party = d->partyName.isEmpty() ? QStringLiteral("Counter Customer") : d->partyName;
  painter->drawText(partyLine, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold).elidedText(party, Qt::ElideRight, partyLine.width()));
  painter->drawText(QRect(right - amountWidth, partyLine.top(), amountWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                    amount);
  painter->setFont(small);
  painter->setPen(theme::kMutedText);
  painter->drawText(QRect(left, card.top() + 60, partyLine.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                    longPaymentType(d->paymentMode));
  if (d->balanceDue > 0) {
    painter->setPen(theme::kDanger);
    painter->drawText(QRect(left, card.top() + 60, right - left, 18), Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Due: ") + formatRupeesWhole(d->balanceDue));
  }
  painter->restore();
}

QSize SalesCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  (void)index;
  return {option.rect.width(), 88};
}

}  // namespace zelk

#include "moc_sales_register_delegates.cpp"
