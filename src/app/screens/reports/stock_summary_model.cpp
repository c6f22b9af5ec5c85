#include "screens/reports/stock_summary_model.h"

#include "screens/shared/item_catalogue.h"
#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>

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

QSize StockSummaryCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kCardHeight + kCardGap};
}

void StockSummaryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const StockSummaryModel*>(index.model());
  const ItemRow* row = model ? model->rowAt(index.row()) : nullptr;
  if (!row) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect.adjusted(0, 0, 0, -kCardGap);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  painter->fillPath(outline, Qt::white);
  painter->setPen(theme::kBorder);
  painter->drawPath(outline);

  QFont bold = option.font;
  bold.setBold(true);
  bold.setPixelSize(14);
  QFont small = option.font;
  small.setPixelSize(11);
  const QFontMetrics nameMetrics(bold);
  const int left = card.left() + 14;
  int nameRight = card.right() - 14;
  const QString tag = cardCategoryChip(row->category);
  const QString name = nameMetrics.elidedText(row->name, Qt::ElideRight, (nameRight - left) * 2 - 40);
  QRect nameRect(left, card.top() + 10, nameRight - left, nameMetrics.height() * 2);
  if (!tag.isEmpty()) {
    const QFontMetrics tagMetrics(small);
    const int tagWidth = std::min(tagMetrics.horizontalAdvance(tag) + 14, 120);
    const int nameWidth = std::min(nameMetrics.horizontalAdvance(name), nameRight - left - tagWidth - 8);
    nameRect.setWidth(std::max(40, nameWidth));
    const QRect tagRect(nameRect.right() + 8, card.top() + 10, tagWidth, 20);
    QPainterPath tagPath;
    tagPath.addRoundedRect(tagRect, 6, 6);
    painter->fillPath(tagPath, theme::tint(theme::kPrimary, 0.08));
    painter->setFont(small);
    painter->setPen(theme::kPrimary);
    painter->drawText(tagRect.adjusted(7, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      tagMetrics.elidedText(tag, Qt::ElideRight, tagWidth - 14));
  }
  painter->setFont(bold);
  painter->setPen(theme::kText);
  painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);

  QFont value = option.font;
  value.setPixelSize(13);
  value.setBold(true);
  const QFontMetrics captionMetrics(small);
  const int baseline = card.bottom() - 14;
  auto figure = [&](int x, const QString& caption, const QString& amount, const QColor& colour) {
    painter->setFont(small);
    painter->setPen(theme::kMutedText);
    painter->drawText(QPoint(x, baseline), caption);
    painter->setFont(value);
    painter->setPen(colour);
    painter->drawText(QPoint(x + captionMetrics.horizontalAdvance(caption), baseline), amount);
  };
  const int half = (card.width() - 28) / 2;
  figure(left, QStringLiteral("Stock Value: "), formatRupees(itemStockValue(*row)), theme::kText);
  figure(left + half, QStringLiteral("Stock Qty: "), stockSummaryQuantityText(row->stock),
         row->stock < 0 ? theme::kDanger : theme::kText);
  painter->restore();
}

}  // namespace zelk

#include "moc_stock_summary_model.cpp"
