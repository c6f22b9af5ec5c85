#pragma once

#include "widgets/bottom_sheet.h"

#include <QList>
#include <QString>

#include <functional>

namespace zelk {

class Chip;

// "Filter & Sort Items" of the narrow items list: the stock status and the sort as choice
// chips. A choice reaches the page at once and stays marked (a marked chip tapped again stays
// chosen); "Reset All" clears the stock and category filters and the sort, then closes;
// "Apply Filter" only closes.
class ItemFilterSheet : public BottomSheet {
  Q_OBJECT
 public:
  struct Choices {
    std::function<void(const QString&)> stock;  // empty: every stock state
    std::function<void(const QString&)> sort;
    std::function<void()> resetAll;
  };
  ItemFilterSheet(QWidget* window, const QString& stockFilter, const QString& sortKey, Choices choices);

 private:
  struct Entry {
    Chip* chip;
    bool sort;
    QString value;
  };
  void mark();

  QString stock_;
  QString sort_;
  Choices choices_;
  QList<Entry> entries_;
};

}  // namespace zelk
