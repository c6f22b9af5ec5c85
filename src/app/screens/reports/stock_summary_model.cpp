/*
 * Feeds the stock summary's list and paints its cards. The model answers data roles from the row
 * that rowAt finds, while the delegate draws straight from the ItemRow handed to paintCard, so a
 * change to what a card shows belongs in the delegate and not in the roles. Both take the value
 * from itemStockValue, which keeps ValueRole and the painted amount in step.
 */
#include "screens/reports/stock_summary_model.h"

#include "screens/shared/item_catalogue.h"
#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

namespace {

constexpr int kCardHeight = 78;
constexpr int kCardGap = 8;

}  // namespace

QString stockSummaryQuantityText(double stock) { return quantityText(stock); }

QVariant StockSummaryModel::data(const QModelIndex& index, int role) const {
  const ItemRow* row = index.isValid() ? rowAt(index.row()) : nullptr;
  if (!row) return {};
  switch (role) {
    case Qt::DisplayRole: return row->name;
    case IdRole: return row->id;
    case StockRole: return row->stock;
    case ValueRole: return itemStockValue(*row);
    default: return {};
  }
}

StockSummaryCardDelegate::StockSummaryCardDelegate(QObject* parent)
    : ItemRowCardDelegate(kCardHeight, kCardGap, parent) {}

void StockSummaryCardDelegate::paintCard(QPainter* painter, const QRect& card, const ItemRow& row,
                                         const Fonts& fonts) const {
  const QFontMetrics nameMetrics(fonts.name);
  const int left = card.left() + 14;
  int nameRight = card.right() - 14;
  const QString tag = cardCategoryChip(row.category);
  // Elided for a box two lines tall: twice the line width less 40 pixels. A card 328 wide starting
  // at 0 has a line of 313 - 14 = 299, so the name gets 558 pixels.
  const QString name = nameMetrics.elidedText(row.name, Qt::ElideRight, (nameRight - left) * 2 - 40);
  QRect nameRect(left, card.top() + 10, nameRight - left, nameMetrics.height() * 2);
  if (!tag.isEmpty()) {
    const int tagWidth = chipWidth(tag, fonts, 120);
    // A short name keeps its own width so the tag follows it directly; a long one stops 8 pixels
    // short of the tag. The floor of 40 below stops a wide tag from squeezing the name to nothing.
    const int nameWidth = std::min(nameMetrics.horizontalAdvance(name), nameRight - left - tagWidth - 8);
    nameRect.setWidth(std::max(40, nameWidth));
    paintChip(painter, QRect(nameRect.right() + 8, card.top() + 10, tagWidth, 20), tag, fonts);
  }
  painter->setFont(fonts.name);
  painter->setPen(theme::kText);
  painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);

  const QFontMetrics captionMetrics(fonts.small);
  const int baseline = card.bottom() - 14;
  auto figure = [&](int x, const QString& caption, const QString& amount, const QColor& colour) {
    painter->setFont(fonts.small);
    painter->setPen(theme::kMutedText);
    painter->drawText(QPoint(x, baseline), caption);
    painter->setFont(fonts.value);
    painter->setPen(colour);
    painter->drawText(QPoint(x + captionMetrics.horizontalAdvance(caption), baseline), amount);
  };
  // The 28 is the 14 pixel margin on both sides, so each figure starts its own half of the inner
  // width.
  const int half = (card.width() - 28) / 2;
  figure(left, QStringLiteral("Stock Value: "), formatRupees(itemStockValue(row)), theme::kText);
  figure(left + half, QStringLiteral("Stock Qty: "), stockSummaryQuantityText(row.stock),
         row.stock < 0 ? theme::kDanger : theme::kText);
}

}  // namespace zelk

#include "moc_stock_summary_model.cpp"
