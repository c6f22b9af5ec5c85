#pragma once

#include "screens/dashboard/mobile_dashboard_rows.h"
#include "widgets/item_roles.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace zelk {

// The narrow dashboard's documents, one card each; rows are value copies, so a change notice
// never finds the model reading vectors that already changed.
class DashboardTransactionsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, TagRole, SubtitleRole };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Nothing differs: nothing happens; the same ids in the same order: the rows that differ
  // change; otherwise the rows are swapped whole.
  void setRows(std::vector<mobile_dashboard::TxnRow> rows);
  const mobile_dashboard::TxnRow& row(int i) const { return rows_[static_cast<size_t>(i)]; }
  const std::vector<mobile_dashboard::TxnRow>& rows() const { return rows_; }

 private:
  std::vector<mobile_dashboard::TxnRow> rows_;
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
