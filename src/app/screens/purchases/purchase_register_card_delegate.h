/*
 * Draws list rows as document cards, getting each document from a function given at construction
 * instead of owning any.
 */
#pragma once

#include "models/invoice.h"

#include <QStyledItemDelegate>

#include <functional>

namespace zelk {

// One card per document of the purchases register's narrow list.
class PurchaseRegisterCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using DocumentAt = std::function<const Invoice*(int source)>;
  PurchaseRegisterCardDelegate(DocumentAt documentAt, QObject* parent = nullptr);
  // Sets the flag only; a view already on screen needs its own repaint.
  void setExpenses(bool expenses) { expenses_ = expenses; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // The returned pointer is used only within one paint call.
  DocumentAt documentAt_;
  bool expenses_ = false;
};

}  // namespace zelk
