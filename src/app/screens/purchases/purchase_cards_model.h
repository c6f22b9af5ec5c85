#pragma once

#include "screens/purchases/purchase_editor.h"
#include "widgets/item_roles.h"
#include "widgets/swipe_gesture.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace zelk {

// The narrow layout's item cards: one per named row, numbered among the cards.
class PurchaseCardsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    RowIndexRole = roles::kRowIndexRole,  // the row's position in the editor's rows
    TotalRole,                        // "₹ 236.00"
    SubtotalLineRole,                 // "2.0 Pcs x 118.00 = ₹ 236.00"
    TaxLineRole,                      // "GST@18.0%"
    TaxAmountRole                     // "₹ 36.00"
  };
  explicit PurchaseCardsModel(const purchase::PurchaseEditor& editor, QObject* parent = nullptr);
  // Takes the named rows again.
  void reload();
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const purchase::PurchaseEditor& editor_;
  std::vector<int> rows_;
};

// Paints a card: the "#n" badge, the name with "Tap to edit price / quantity", the total and a
// delete mark on the right, the subtotal and tax lines; a card being swiped slides towards the
// leading edge over the red "Delete" band.
class PurchaseCardDelegate : public SwipeCardDelegate {
  Q_OBJECT
 public:
  using SwipeCardDelegate::SwipeCardDelegate;
  static constexpr int kHeight = 96;
  static constexpr int kDeleteWidth = 44;  // the delete mark's area at the right edge
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
