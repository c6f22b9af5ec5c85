/*
 * Shows the named rows of the bill as cards. The model stores only positions in the draft's rows
 * and reads the values anew on each request, so refresh has to run after the draft changes. The
 * delegate asks the model for finished texts and lays them out. An empty serial or discount text
 * means that the line is absent, and both the height and the painting go by that same test, which
 * keeps them in step.
 */
#include "screens/sales/sale_cards_model.h"

#include "screens/sales/create_sale_screen_state.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

namespace {

// Whole quantities lose their decimals, others get two: 2 gives "2" and 2.5 gives "2.50".
QString quantityShown(double qty) { return fixedDecimals(qty, qty == std::trunc(qty) ? 0 : 2); }

}  // namespace

SaleCardsModel::SaleCardsModel(const CreateSaleScreenState& state, QObject* parent)
    : QAbstractListModel(parent), state_(state) {
  refresh();
}

// Collects positions in ascending order: with rows named, blank, named the result is {0, 2}. Equal
// positions mean the same number of cards, so a repaint is enough even if names or prices changed,
// and the views keep their scroll position. Different positions need a reset, with rows_ replaced
// between begin and end.
void SaleCardsModel::refresh() {
  std::vector<int> named;
  const auto& rows = state_.draft().rows;
  named.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].isNamed()) named.push_back(static_cast<int>(i));
  if (named == rows_) {
    // Without the test an empty list would announce a range that ends at row -1.
    if (!rows_.empty()) emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
    return;
  }
  beginResetModel();
  rows_ = std::move(named);
  endResetModel();
}

int SaleCardsModel::cardOf(int rowIndex) const {
  // The binary search relies on the ascending order from refresh. With rows_ {0, 2}, row 2 gives
  // card 1 and row 1 gives -1.
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), rowIndex);
  return it != rows_.end() && *it == rowIndex ? static_cast<int>(it - rows_.begin()) : -1;
}

int SaleCardsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SaleCardsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int at = rows_[index.row()];
  const auto& rows = state_.draft().rows;
  // The draft may have lost rows since the last refresh; a stale position then gives an empty
  // value instead of a read past the end.
  if (at >= static_cast<int>(rows.size())) return {};
  const billing::BillRowData& row = rows[static_cast<std::size_t>(at)];
  switch (role) {
    case Qt::DisplayRole: return row.name.trimmed();
    case RowIndexRole: return at;
    case TotalRole: return formatRupees(row.total);
    case SerialLineRole: {
      const QStringList serials = row.currentSerials();
      return serials.isEmpty() ? QString() : QStringLiteral("S/N: ") + serials.join(QStringLiteral(", "));
    }
    case SubtotalLineRole: {
      // This is the amount before discount and tax, worked out here, whereas the card's total is
      // taken from the row as stored.
      const double qty = row.quantity();
      const double rate = row.unitRate();
      return quantityShown(qty) + ' ' + row.unit + " x " + formatIndianNumber(rate) + QStringLiteral(" = ") +
             formatRupees(qty * rate);
    }
    case DiscountLabelRole: {
      // Written as a negation so that a NaN counts as no discount, like zero and negative amounts.
      if (!(row.discount > 0)) return QString();
      const QString percent = row.discountPercent.trimmed();
      // The percentage is shown as it was typed, but only if it reads as a number above zero.
      // Otherwise the label stands without one, as for a discount given as an amount.
      const bool withPercent = !percent.isEmpty() && readTypedNumber(percent).value_or(0.0) > 0;
      return withPercent ? QStringLiteral("Discount (") + percent + QStringLiteral("%)") : QStringLiteral("Discount ");
    }
    case DiscountAmountRole: return row.discount > 0 ? QStringLiteral("- ") + formatRupees(row.discount) : QString();
    case TaxLineRole: return QStringLiteral("Tax GST@") + shortestDecimal(row.taxRate) + '%';
    case TaxAmountRole: return formatRupees(row.taxAmount);
    default: return {};
  }
}

// The base height covers the heading, the subtotal and the tax line. A card with serials and a
// discount comes to 92 + 20 + 20 = 132. A line added to paint has to be counted here too.
int SaleCardDelegate::heightOf(const QModelIndex& index) {
  int h = kBaseHeight;
  if (!index.data(SaleCardsModel::SerialLineRole).toString().isEmpty()) h += kLineHeight;
  if (!index.data(SaleCardsModel::DiscountLabelRole).toString().isEmpty()) h += kLineHeight;
  return h;
}

QSize SaleCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  return {1, heightOf(index)};  // as wide as the list, whatever its width
}

void SaleCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Everything below is placed from this rectangle and not from option.rect, so the contents move
  // with a swiped card.
  const QRect r = swipedRect(*painter, option, index, option.rect.adjusted(8, 4, -8, -4));
  painter->setPen(theme::kBorder);
  painter->setBrush(theme::kSurface);
  painter->drawRoundedRect(r, theme::kRadiusSmall, theme::kRadiusSmall);

  QFont font = option.font;
  const QRect badge(r.left() + 10, r.top() + 10, 30, 22);
  painter->setBrush(theme::tint(theme::kPrimary));
  painter->setPen(Qt::NoPen);
  painter->drawRoundedRect(badge, 4, 4);
  font.setBold(true);
  painter->setFont(font);
  painter->setPen(theme::kPrimary);
  // Counts cards, not rows of the bill, so a blank row leaves no gap in the numbers.
  painter->drawText(badge, Qt::AlignCenter, QStringLiteral("#%1").arg(index.row() + 1));

  const int left = badge.right() + 10;
  const int right = r.right() - kDeleteWidth;
  const QFontMetrics bold(font);
  const QString total = index.data(SaleCardsModel::TotalRole).toString();
  // The total is measured first and gets its full width; the name is shortened to what remains.
  const int totalWidth = bold.horizontalAdvance(total) + 6;
  painter->setPen(theme::kText);
  painter->drawText(QRect(left, r.top() + 10, right - left - totalWidth - 6, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    bold.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                    right - left - totalWidth - 6));
  painter->drawText(QRect(right - totalWidth, r.top() + 10, totalWidth, 22), Qt::AlignRight | Qt::AlignVCenter, total);

  font.setBold(false);
  font.setPointSizeF(font.pointSizeF() * 0.92);
  painter->setFont(font);
  // Without optional lines the two lines of 20 end at 76, within the 84 that the margins leave of
  // the base height 92.
  int y = r.top() + 36;
  const QString serials = index.data(SaleCardsModel::SerialLineRole).toString();
  if (!serials.isEmpty()) {
    painter->setPen(theme::kMutedText);
    painter->drawText(QRect(left, y, right - left, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(serials, Qt::ElideRight, right - left));
    y += kLineHeight;
  }
  // Each call moves y down for the next, so the order of the calls is the order on the card, and a
  // skipped discount leaves no gap.
  const auto line = [&](const QString& label, const QString& value, const QColor& ink) {
    painter->setPen(ink);
    painter->drawText(QRect(r.left() + 12, y, r.width() - 24, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
    painter->drawText(QRect(r.left() + 12, y, r.width() - 24, kLineHeight), Qt::AlignRight | Qt::AlignVCenter, value);
    y += kLineHeight;
  };
  line(QStringLiteral("Item Subtotal"), index.data(SaleCardsModel::SubtotalLineRole).toString(), theme::kMutedText);
  const QString discount = index.data(SaleCardsModel::DiscountLabelRole).toString();
  if (!discount.isEmpty())
    line(discount, index.data(SaleCardsModel::DiscountAmountRole).toString(), theme::kSuccess);
  line(index.data(SaleCardsModel::TaxLineRole).toString(), index.data(SaleCardsModel::TaxAmountRole).toString(),
       theme::kMutedText);

  // Centred in the 40-wide area, with 11 free on each side. It ends 30 below the card's top, clear
  // of the full-width lines that start at 36 or lower.
  symbolIcon(Symbol::trash, theme::kDanger, 18)
      .paint(painter, QRect(r.right() - kDeleteWidth + (kDeleteWidth - 18) / 2, r.top() + 12, 18, 18));
  painter->restore();
}

}  // namespace zelk

#include "moc_sale_cards_model.cpp"
