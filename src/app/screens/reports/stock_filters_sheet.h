#pragma once

#include "screens/reports/stock_summary_rows.h"
#include "widgets/bottom_sheet.h"

#include <QList>
#include <QStringList>

#include <vector>

#include <functional>
#include <optional>

namespace zelk {

class Chip;

// "Stock Filters": the category, stock level and sort of the stock summary as choice chips.
// Each choice reaches the page at once and is marked here; "Reset All" resets the three and
// closes the sheet, "Apply Filter" only closes it.
class StockFiltersSheet : public BottomSheet {
  Q_OBJECT
 public:
  struct Choices {
    std::function<void(const std::optional<QString>&)> category;
    std::function<void(const QString&)> stock;
    std::function<void(const QString&)> sort;
    std::function<void()> resetAll;
  };
  StockFiltersSheet(QWidget* window, const std::vector<QString>& categories, const StockSummaryQuery& current, Choices choices);

 private:
  struct Entry {
    Chip* chip;
    int group;  // 0 category, 1 stock, 2 sort
    std::optional<QString> value;
  };
  void choose(const Entry& entry);
  void mark();

  StockSummaryQuery current_;
  Choices choices_;
  QList<Entry> entries_;
};

}  // namespace zelk
