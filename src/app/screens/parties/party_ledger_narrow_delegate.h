#pragma once

#include <QString>
#include <QStyledItemDelegate>

namespace zelk {

// The narrow form of a ledger row, painted in one cell: the kind badge, the number over the
// date, and on the right the total over "Bal: " with the running balance.
class PartyLedgerNarrowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 56;

  struct Lines {
    QString badge;
    QString number;
    QString date;
    QString total;
    QString balance;
  };
  // The texts of the row of `index` (any column of a `PartyLedgerModel` row).
  static Lines lines(const QModelIndex& index);

  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
