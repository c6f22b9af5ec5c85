#pragma once

#include "screens/shared/item_catalogue.h"

#include <QFont>
#include <QStyledItemDelegate>

namespace zelk {

// What the item card lists share (the items page's cards, the stock summary's): over the rows
// of a RecordTableModel<ItemRow>, each card `height` tall with `gap` below it, painted white
// inside its border; a subclass paints what the card says.
class ItemRowCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  ItemRowCardDelegate(int height, int gap, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const final;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  // From the view's font: the bold name, the small captions and chips, the bold figures.
  struct Fonts {
    QFont name;
    QFont small;
    QFont value;
  };
  // Paints `row` onto `card` (the item's rectangle less the gap), antialiased; the painter's
  // state is restored afterwards.
  virtual void paintCard(QPainter* painter, const QRect& card, const ItemRow& row, const Fonts& fonts) const = 0;

  // How wide the category chip of `text` is: its text and padding, at most `most`.
  static int chipWidth(const QString& text, const Fonts& fonts, int most);
  // The tinted category chip `text` in `rect`, elided to what fits.
  static void paintChip(QPainter* painter, const QRect& rect, const QString& text, const Fonts& fonts);

 private:
  int height_;
  int gap_;
};

}  // namespace zelk
