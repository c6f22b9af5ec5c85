#pragma once

#include "screens/dashboard/mobile_dashboard_rows.h"
#include "widgets/item_roles.h"
#include "widgets/record_table_model.h"

#include <QStyledItemDelegate>

#include <vector>

namespace zelk {

// The narrow dashboard's documents, one card each in one column; rows are value copies, so a
// change notice never finds the model reading vectors that already changed. A document keeps
// its row while its id does.
class DashboardTransactionsModel : public RecordTableModel<mobile_dashboard::TxnRow> {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, TagRole, SubtitleRole };
  using RecordTableModel::RecordTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override;
  const mobile_dashboard::TxnRow& row(int i) const { return at(i); }

 protected:
  bool sameRecord(const mobile_dashboard::TxnRow& a, const mobile_dashboard::TxnRow& b) const override {
    return a.id == b.id;
  }
  bool sameRow(const mobile_dashboard::TxnRow& a, const mobile_dashboard::TxnRow& b) const override { return a == b; }
};

// Paints a document's card: kind icon, title, number and date, status tag, amounts and the
// print, share and more buttons; a click reports which part it hit.
class TransactionCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  enum Part { card = -1, print = 0, share = 1, more = 2 };
  static constexpr int kHeight = 104;
  using QStyledItemDelegate::QStyledItemDelegate;

  // Where the button `part` sits inside an item's rectangle.
  static QRect buttonRect(const QRect& item, Part part);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void activated(int row, int part);
};

// The colour of a tone in the theme.
QColor toneColour(mobile_dashboard::Tone tone);

}  // namespace zelk
