/*
 * Wraps items into rows through one routine, arrange(), that both measures and places.
 * heightForWidth() and rowsAt() run it without moving anything, setGeometry() runs it for real, so
 * the height promised for a width matches the rows drawn at it. Items that report themselves
 * empty, such as hidden widgets, take neither room nor gap.
 */
#include "widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace zelk {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

// takeAt() shortens the list and answers null once it is empty, which ends the loop. The layout
// items are owned here; the widgets they wrap belong to their parent widget.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void FlowLayout::insertWidget(int index, QWidget* widget) {
  addChildWidget(widget);
  // An index out of range goes to the nearest end: with 3 items, -1 inserts first and 9 appends.
  items_.insert(std::clamp(index, 0, static_cast<int>(items_.size())), new QWidgetItem(widget));
  invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

int FlowLayout::rowsAt(int width) const {
  int rows = 0;
  arrange(QRect(0, 0, width, 0), false, &rows);
  return rows;
}

QSize FlowLayout::sizeHint() const {
  // One row when there is room for it.
  int width = 0, height = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    width += (width > 0 ? gap_ : 0) + hint.width();
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return QSize(width, height) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  // The widest single item is enough, since wrapping can go down to one item a row.
  for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply, int* rows) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int y = area.y(), rowCount = 0;
  QList<QLayoutItem*> row;
  int rowWidth = 0, rowHeight = 0;
  auto place = [&] {
    if (row.isEmpty()) return;
    if (apply) {
      int x = area.x();
      for (QLayoutItem* item : row) {
        const QSize hint = item->sizeHint();
        item->setGeometry(QRect(QPoint(x, y + (rowHeight - hint.height()) / 2), hint));
        x += hint.width() + gap_;
      }
    }
    ++rowCount;
    y += rowHeight + gap_;
    row.clear();
    rowWidth = rowHeight = 0;
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // With a gap of 8 and 200 px, items of 90, 90 and 60 break before the third: 90 + 8 + 90 = 188
    // fits, 188 + 8 + 60 = 256 does not. An item wider than the area still gets a row to itself.
    if (!row.isEmpty() && rowWidth + gap_ + hint.width() > area.width()) place();
    rowWidth += (row.isEmpty() ? 0 : gap_) + hint.width();
    rowHeight = std::max(rowHeight, hint.height());
    row.append(item);
  }
  // The last row is still pending when the items run out.
  place();
  if (rows) *rows = rowCount;
  // y stands one gap past the last row: two rows of 30 with a gap of 8 leave it at 76, so 68 are
  // used.
  const int used = rowCount == 0 ? 0 : y - gap_ - area.y();
  const QMargins m = contentsMargins();
  return used + m.top() + m.bottom();
}

}  // namespace zelk

#include "moc_flow_layout.cpp"
