#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

namespace zelk {

class StoreOrdersModel;

// Paints one store order as a card (heading, badges, customer, address, note, the first four
// lines, total) with its buttons: call and message the customer, the status menu and the
// convert button. A press on a button is reported, never handled here.
class StoreOrderDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  enum class Button { none, call, whatsapp, menu, convert };

  explicit StoreOrderDelegate(const StoreOrdersModel& model, QObject* parent = nullptr);

  // Where `button` sits on the card painted in `row`; empty when the card has no such button.
  QRect buttonRect(const QRect& row, const QModelIndex& index, Button button) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 signals:
  // `at` is the button's bottom left corner on the screen, where a menu opens.
  void buttonPressed(const QModelIndex& index, StoreOrderDelegate::Button button, QPoint at);

 private:
  const StoreOrdersModel& model_;
};

}  // namespace zelk
