/*
 * Paints one product tile directly from the index's roles, without child widgets. The name and the
 * price are placed down from the top of the tile and the stock line up from its bottom, so the
 * fixed height given by sizeHint has to hold both groups. Changes of pen, brush, font and hints
 * stay between the save at the start and the restore at the end, because the view hands the same
 * painter on to other tiles.
 */
#include "screens/sales/pos_tile_delegate.h"

#include "screens/sales/pos_catalog_model.h"
#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace zelk {

// A long name never makes a taller tile; the name's rectangle cuts it instead.
QSize PosTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {kWidth, kHeight}; }

void PosTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // An outline is centred on its path, so half of the pen's width falls outside it. One pixel in
  // on each side keeps it within the tile.
  const QRectF card = QRectF(option.rect).adjusted(1, 1, -1, -1);
  QPainterPath path;
  path.addRoundedRect(card, theme::kRadius, theme::kRadius);
  const bool hover = option.state & QStyle::State_MouseOver;
  painter->fillPath(path, hover ? theme::tint(theme::kInfo, 0.06) : theme::kSurface);
  painter->setPen(QPen(hover ? theme::kInfo : theme::kBorder, 1));
  painter->drawPath(path);

  const QRect inner = option.rect.adjusted(12, 10, -12, -10);
  QFont nameFont = option.font;
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.05);
  nameFont.setBold(true);
  painter->setFont(nameFont);
  painter->setPen(theme::kText);
  const QFontMetrics nameMetrics(nameFont);
  // The full two lines are reserved even for a short name, so the price stands at the same height
  // on tiles of one font.
  const QRect nameRect(inner.left(), inner.top(), inner.width(), nameMetrics.lineSpacing() * 2);
  // Two lines at most: drawText clips to the rectangle.
  painter->drawText(nameRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());

  QFont priceFont = option.font;
  priceFont.setBold(true);
  priceFont.setPointSizeF(priceFont.pointSizeF() * 1.15);
  painter->setFont(priceFont);
  painter->setPen(theme::kPrimary);
  const int priceTop = nameRect.bottom() + 8;
  // Taking 30 off the width keeps a long price clear of the 26-wide mark at the right.
  painter->drawText(QRect(inner.left(), priceTop, inner.width() - 30, QFontMetrics(priceFont).height()),
                    Qt::AlignLeft | Qt::AlignVCenter, formatRupees(index.data(PosCatalogModel::PriceRole).toDouble()));

  // The add mark.
  const QRectF mark(inner.right() - 26, priceTop - 2, 26, 26);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(theme::kSuccess, 0.15));
  painter->drawEllipse(mark);
  painter->setPen(QPen(theme::kSuccess, 2));
  painter->drawLine(QPointF(mark.center().x() - 6, mark.center().y()), QPointF(mark.center().x() + 6, mark.center().y()));
  painter->drawLine(QPointF(mark.center().x(), mark.center().y() - 6), QPointF(mark.center().x(), mark.center().y() + 6));

  QFont small = option.font;
  small.setPointSizeF(small.pointSizeF() * 0.9);
  painter->setFont(small);
  // The model decides what counts as low; no level is compared here.
  painter->setPen(index.data(PosCatalogModel::LowStockRole).toBool() ? theme::kDanger : theme::kMutedText);
  const QString stock = QStringLiteral("Stock: ") + quantityText(index.data(PosCatalogModel::StockRole).toDouble()) +
                        QLatin1Char(' ') + index.data(PosCatalogModel::UnitRole).toString();
  painter->drawText(QRect(inner.left(), inner.bottom() - QFontMetrics(small).height(), inner.width(),
                          QFontMetrics(small).height()),
                    Qt::AlignLeft | Qt::AlignVCenter, stock);
  painter->restore();
}

}  // namespace zelk

#include "moc_pos_tile_delegate.cpp"
