#include "widgets/card_list_view.h"

#include <QScrollBar>

namespace zelk {

CardListView::CardListView(int trailingSpace, QWidget* parent) : QListView(parent), trailingSpace_(trailingSpace) {
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void CardListView::updateGeometries() {
  QListView::updateGeometries();
  if (!model() || model()->rowCount(rootIndex()) == 0) return;
  // The list sets the range to its content; the free space is added after it.
  const int content = contentsSize().height();
  verticalScrollBar()->setRange(0, std::max(0, content + trailingSpace_ - viewport()->height()));
}

}  // namespace zelk

#include "moc_card_list_view.cpp"
