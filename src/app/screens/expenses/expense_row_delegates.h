#pragma once

#include <QStyledItemDelegate>

namespace zelk {

// The "ACTIONS" cell: four symbols (view, print, edit, delete); a click reports which.
class ExpenseActionsDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  enum Action { View, Print, Edit, Delete, ActionCount };
  // Which action lies under `x` in a cell starting at `left`; -1 for none.
  static int actionAt(int left, int x);
  static QString tooltip(int action);
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 signals:
  void triggered(qint64 id, int action);
};

// One mobile card per expense of the register model.
class ExpenseCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The share column of the breakdown: its text over a bar filled to the share.
class CategoryShareDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
