#pragma once

#include <QStyledItemDelegate>

namespace zelk {

class StoreCatalogModel;

// Paints one catalogue row: the tile, the name, the price and stock badge, and on the right
// the store switch with its state line. A press on the switch is reported, never handled here.
class StoreCatalogDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 68;

  explicit StoreCatalogDelegate(const StoreCatalogModel& model, QObject* parent = nullptr);
  static QRect switchRect(const QRect& row);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void switchPressed(qint64 itemId);

 private:
  const StoreCatalogModel& model_;
};

}  // namespace zelk
