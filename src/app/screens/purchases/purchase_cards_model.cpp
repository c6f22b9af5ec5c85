/*
 * Presents the named rows of a purchase draft as cards and paints them. The model holds positions
 * into the editor's rows, not copies, so amounts come from the current draft at each data call,
 * while the set of cards changes only in reload. The delegate gets its texts from the model
 * through roles and works out no amounts itself. The editor is held by reference and must outlive
 * the model.
 */
#include "screens/purchases/purchase_cards_model.h"

#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

PurchaseCardsModel::PurchaseCardsModel(const purchase::PurchaseEditor& editor, QObject* parent)
    : QAbstractListModel(parent), editor_(editor) {
  rows_ = editor_.namedRows();
}

// Call this after rows are added, removed, named or unnamed. A change to amounts alone needs a
// repaint but not new positions, since data reads the draft afresh.
void PurchaseCardsModel::reload() {
  beginResetModel();
  rows_ = editor_.namedRows();
  endResetModel();
}

int PurchaseCardsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PurchaseCardsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int at = rows_[index.row()];
  // The draft may have lost rows since the last reload. A position past its end then gives an
  // empty value instead of a read out of bounds.
  if (at >= static_cast<int>(editor_.draft().rows.size())) return {};
  const billing::BillRowData& row = editor_.draft().rows[at];
  switch (role) {
    case Qt::DisplayRole: return row.name.trimmed();
    case RowIndexRole: return at;
    case TotalRole: return formatRupees(row.total);
    // The amount is multiplied out here from quantity and unit rate, apart from the row's stored
    // total: 2 at 118 gives 236.
    case SubtotalLineRole: {
      const double qty = row.quantity();
      const double rate = row.unitRate();
      return shortestDecimal(qty) + ' ' + row.unit + " x " + formatIndianNumber(rate) + QStringLiteral(" = ") +
             formatRupees(qty * rate);
    }
    case TaxLineRole: return QStringLiteral("Tax GST@") + shortestDecimal(row.taxRate) + '%';
    case TaxAmountRole: return formatRupees(row.taxAmount);
    default: return {};
  }
}

void PurchaseCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // The margins leave a gap of 8 pixels between neighbouring cards. What follows is placed
  // relative to r, so the whole card moves with a swipe.
  const QRect r = swipedRect(*painter, option, index, option.rect.adjusted(8, 4, -8, -4));
  painter->setPen(theme::kBorder);
  painter->setBrush(theme::kSurface);
  painter->drawRoundedRect(r, theme::kRadiusSmall, theme::kRadiusSmall);

  QFont font = option.font;
  const QRect badge(r.left() + 10, r.top() + 10, 28, 22);
  painter->setBrush(theme::tint(theme::kPrimary));
  painter->setPen(Qt::NoPen);
  painter->drawRoundedRect(badge, 4, 4);
  painter->setPen(theme::kPrimary);
  font.setBold(true);
  painter->setFont(font);
  // Counts cards, not editor rows: if the editor's second row has no name, its third row becomes
  // card #2. RowIndexRole gives the position to use in the editor.
  painter->drawText(badge, Qt::AlignCenter, QStringLiteral("#%1").arg(index.row() + 1));

  const int left = badge.right() + 10;
  // Texts end here, which keeps the strip of kDeleteWidth free for the delete mark.
  const int right = r.right() - kDeleteWidth;
  painter->setPen(theme::kText);
  painter->drawText(QRect(left, r.top() + 6, right - left - 100, 20), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
  painter->drawText(QRect(right - 110, r.top() + 6, 106, 20), Qt::AlignRight | Qt::AlignVCenter,
                    index.data(PurchaseCardsModel::TotalRole).toString());
  font.setBold(false);
  font.setPointSizeF(font.pointSizeF() * 0.9);
  painter->setFont(font);
  painter->setPen(theme::kMutedText);
  painter->drawText(QRect(left, r.top() + 26, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("Tap to edit price / quantity"));
  painter->drawText(QRect(left, r.top() + 48, 110, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("Item Subtotal"));
  painter->drawText(QRect(left + 110, r.top() + 48, right - left - 110, 18), Qt::AlignRight | Qt::AlignVCenter,
                    index.data(PurchaseCardsModel::SubtotalLineRole).toString());
  // This last line ends 84 pixels below the card's top. Of kHeight's 96 pixels the margins leave
  // 88, so a further line needs a larger kHeight.
  painter->drawText(QRect(left, r.top() + 66, 110, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(PurchaseCardsModel::TaxLineRole).toString());
  painter->drawText(QRect(left + 110, r.top() + 66, right - left - 110, 18), Qt::AlignRight | Qt::AlignVCenter,
                    index.data(PurchaseCardsModel::TaxAmountRole).toString());
  painter->setPen(theme::kDanger);
  // Scales the font already reduced above, so the mark is 0.9 × 1.4 = 1.26 times the option's
  // size.
  font.setPointSizeF(font.pointSizeF() * 1.4);
  painter->setFont(font);
  painter->drawText(QRect(r.right() - kDeleteWidth, r.top(), kDeleteWidth, r.height()), Qt::AlignCenter,
                    QStringLiteral("✕"));
  painter->restore();
}

QSize PurchaseCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {1, kHeight};  // as wide as the list, whatever its width
}

}  // namespace zelk

#include "moc_purchase_cards_model.cpp"
