#include "widgets/fitted_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace zelk {

std::vector<int> fittedColumnWidths(const std::vector<int>& preferred, int stretch, int kept, int room,
                                    int stretchMinimum, int floor) {
  std::vector<int> widths = preferred;
  int shrinkable = 0, fixed = 0;
  for (int c = 0; c < int(preferred.size()); ++c) {
    if (c == stretch) continue;
    (c == kept ? fixed : shrinkable) += preferred[size_t(c)];
  }
  const int left = room - fixed - stretchMinimum;
  const double share = shrinkable > 0 && left < shrinkable ? std::max(0.0, double(left) / shrinkable) : 1.0;
  int used = fixed;
  for (int c = 0; c < int(preferred.size()); ++c) {
    if (c == stretch || c == kept) continue;
    widths[size_t(c)] = std::max(floor, int(std::floor(preferred[size_t(c)] * share)));
    used += widths[size_t(c)];
  }
  if (stretch >= 0 && stretch < int(widths.size())) widths[size_t(stretch)] = std::max(stretchMinimum, room - used);
  return widths;
}

namespace {

class ColumnFitter : public QObject {
 public:
  ColumnFitter(QTableView* table, std::vector<int> preferred, int stretch, int kept, int stretchMinimum, int floor)
      : QObject(table),
        table_(table),
        viewport_(table->viewport()),
        preferred_(std::move(preferred)),
        stretch_(stretch),
        kept_(kept),
        stretchMinimum_(stretchMinimum),
        floor_(floor) {
    setObjectName(QString::fromLatin1(kName));
    viewport_->installEventFilter(this);
    QHeaderView* head = table->horizontalHeader();
    for (int c = 0; c < int(preferred_.size()); ++c) head->setSectionResizeMode(c, QHeaderView::Interactive);
    if (stretch_ >= 0) head->setSectionResizeMode(stretch_, QHeaderView::Stretch);
    fit();
  }
  static constexpr const char* kName = "columnFitter";

  // The table's own members are not asked here: while the table is destroyed its viewport
  // still sends events, and by then the table is no longer a table.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == viewport_) fit();
    return false;
  }

 private:
  void fit() {
    const std::vector<int> widths =
        fittedColumnWidths(preferred_, stretch_, kept_, table_->viewport()->width(), stretchMinimum_, floor_);
    for (int c = 0; c < int(widths.size()); ++c)
      if (c != stretch_ && table_->columnWidth(c) != widths[size_t(c)]) table_->setColumnWidth(c, widths[size_t(c)]);
  }

  QTableView* table_;
  QObject* viewport_;
  std::vector<int> preferred_;
  int stretch_, kept_, stretchMinimum_, floor_;
};

}  // namespace

void fitColumnsToView(QTableView* table, std::vector<int> preferred, int stretch, int kept, int stretchMinimum,
                      int floor) {
  // A new set of columns replaces the last one's fitter.
  delete table->findChild<QObject*>(QString::fromLatin1(ColumnFitter::kName), Qt::FindDirectChildrenOnly);
  new ColumnFitter(table, std::move(preferred), stretch, kept, stretchMinimum, floor);
}

}  // namespace zelk
