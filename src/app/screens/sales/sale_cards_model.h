#pragma once

#include "widgets/item_roles.h"
#include "widgets/swipe_gesture.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace zelk {

class CreateSaleScreenState;

// The narrow body's item cards: one per named row of the bill, in the order of the rows,
// numbered among the cards. It follows the editor's notice: the same rows give `dataChanged`,
// others a reset.
class SaleCardsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    RowIndexRole = roles::kRowIndexRole,  // the row's position in the editor's rows
    TotalRole,                        // "₹ 90.00"
    SerialLineRole,                   // "S/N: A1, A2"; empty without serials
    SubtotalLineRole,                 // "2 Pcs x 50.00 = ₹ 100.00"
    DiscountLabelRole,                // "Discount (10.0%)"; empty without a discount
    DiscountAmountRole,               // "- ₹ 10.00"
    TaxLineRole,                      // "Tax GST@18.0%"
    TaxAmountRole,                    // "₹ 13.73"
  };
  explicit SaleCardsModel(const CreateSaleScreenState& state, QObject* parent = nullptr);
  // Takes the named rows again.
  void refresh();
  // The card of the row at `rowIndex` in the editor's rows; -1 when it has none.
  int cardOf(int rowIndex) const;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const CreateSaleScreenState& state_;
  std::vector<int> rows_;
};

// Paints a card; a card being swiped slides towards the leading edge over a red "Delete" band.
class SaleCardDelegate : public SwipeCardDelegate {
  Q_OBJECT
 public:
  using SwipeCardDelegate::SwipeCardDelegate;
  static constexpr int kBaseHeight = 92;
  static constexpr int kLineHeight = 20;
  static constexpr int kDeleteWidth = 40;  // the delete mark's area at the trailing edge
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  static int heightOf(const QModelIndex& index);
};

}  // namespace zelk
