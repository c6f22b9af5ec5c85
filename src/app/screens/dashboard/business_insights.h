#pragma once

#include "models/item.h"
#include "services/report_date_filter.h"

#include <QString>

#include <utility>
#include <vector>

class AppProvider;

// The figures of the business analytics page, worked out from the state without any widget.
namespace zelk::insights {

inline constexpr int kListRows = 4;

// Figures that do not depend on the period; taken when the page is first shown or refreshed.
struct Instant {
  double receivable = 0, payable = 0;
  double cashInHand = 0, bankBalance = 0, stockValue = 0;
  int lowStockCount = 0;
  std::vector<Item> lowStock;  // the first kListRows of the low-stock list
  int itemCount = 0;
  int estimateCount = 0;
  double estimateAmount = 0;
};
Instant instantFigures(const AppProvider& state);

struct Change {
  double percent = 0;
  bool decline = true;
  bool operator==(const Change&) const = default;
};
// The change of `current` against `previous`: nothing to compare with counts as a decline of 0 %,
// sales out of nothing as 100 % growth.
Change salesChange(double current, double previous);
// "25% Decline vs Prev Period".
QString changeText(const Change& change);

// The period of the same length that ends a second before `period` starts.
ReportDateFilter previousPeriod(const ReportDateFilter& period);

struct Period {
  double sales = 0, previousSales = 0;
  Change change;
  double purchases = 0, expenses = 0;
  std::vector<std::pair<QString, double>> expensesByName;  // in the order first met
  int estimateCount = 0;
  double estimateAmount = 0;
};
// Cancelled documents count nowhere, as on the home dashboard.
Period periodFigures(const AppProvider& state, const ReportDateFilter& period);

}  // namespace zelk::insights
