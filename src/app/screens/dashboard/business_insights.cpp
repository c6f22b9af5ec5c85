/*
 * Turns the app state into plain figures for the analytics page. One function takes the figures
 * that hold at any moment. The other walks the sales, purchases, expenses and estimates for one
 * period, and compares its sales with the equally long stretch just before. Both read the state
 * without changing it and skip cancelled documents.
 */
#include "screens/dashboard/business_insights.h"

#include "providers/app_provider.h"
#include "utils/money_format.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelk::insights {

Instant instantFigures(const AppProvider& state) {
  Instant f;
  const auto& metrics = state.dashboardMetrics();
  f.receivable = metrics.value(QStringLiteral("totalReceivables"), 0);
  f.payable = metrics.value(QStringLiteral("totalPayables"), 0);
  const auto& low = state.lowStockItems();
  f.lowStockCount = static_cast<int>(low.size());
  // The smaller of the two sizes bounds the copy, so a list of two items gives two rows; the count
  // above still covers the whole list.
  f.lowStock.assign(low.begin(), low.begin() + std::min<size_t>(low.size(), kListRows));
  f.cashInHand = state.cashBalance();
  for (const BankAccount& account : state.bankAccounts()) f.bankBalance += account.currentBalance;
  for (const Item& item : state.items()) f.stockValue += item.stockQuantity * item.salePrice;
  f.itemCount = static_cast<int>(state.items().size());
  for (const Invoice& estimate : state.estimates()) {
    if (estimate.isCancelled) continue;
    ++f.estimateCount;
    addShown(f.estimateAmount, estimate.grandTotal);
  }
  return f;
}

// The previous amount is the divisor, so it must be above zero: 75 against 100 gives a 25 %
// decline, 150 against 100 a 50 % growth. The percent stays positive there and the flag carries
// the direction.
Change salesChange(double current, double previous) {
  Change c;
  if (previous > 0) {
    c.decline = current < previous;
    c.percent = (c.decline ? previous - current : current - previous) / previous * 100;
  } else if (current > 0) {
    c.percent = 100;
    c.decline = false;
  }
  return c;
}

QString changeText(const Change& change) {
  return QString::number(std::llround(change.percent)) + QStringLiteral("% ") +
         (change.decline ? QStringLiteral("Decline") : QStringLiteral("Growth")) + QStringLiteral(" vs Prev Period");
}

// For 1 April 00:00:00 to 30 April 23:59:59 the length is 2,591,999 seconds, so the result runs
// from 2 March 00:00:00 to 31 March 23:59:59.
ReportDateFilter previousPeriod(const ReportDateFilter& period) {
  const qint64 length = period.startDate.secsTo(period.endDate);
  const QDateTime end = period.startDate.addSecs(-1);
  return ReportDateFilter(QStringLiteral("Previous Period"), end.addSecs(-length), end);
}

Period periodFigures(const AppProvider& state, const ReportDateFilter& period) {
  Period f;
  const ReportDateFilter::DaySpan days = period.daySpan();
  const ReportDateFilter::DaySpan previous = previousPeriod(period).daySpan();
  for (const Invoice& sale : state.sales()) {
    if (sale.isCancelled) continue;
    // The date is read once and tested against both spans; a sale counts in one of them at most.
    const std::optional<QDate> day = ReportDateFilter::readDate(sale.date);
    if (days.contains(day)) addShown(f.sales, sale.grandTotal);
    else if (previous.contains(day)) addShown(f.previousSales, sale.grandTotal);
  }
  f.change = salesChange(f.sales, f.previousSales);
  for (const Invoice& bill : state.purchases())
    if (!bill.isCancelled && days.includes(bill.date)) addShown(f.purchases, bill.grandTotal);
  for (const Invoice& expense : state.expenses()) {
    if (expense.isCancelled || !days.includes(expense.date)) continue;
    addShown(f.expenses, expense.grandTotal);
    const QString name = expense.partyName.isEmpty() ? QStringLiteral("General Expense") : expense.partyName;
    // A linear search instead of a map keeps the names in the order first met.
    auto it = std::find_if(f.expensesByName.begin(), f.expensesByName.end(), [&](const auto& e) { return e.first == name; });
    if (it == f.expensesByName.end()) f.expensesByName.emplace_back(name, expense.grandTotal);
    else addShown(it->second, expense.grandTotal);
  }
  // Under this label estimates skip the date test altogether; the other documents still go through
  // it.
  const bool everything = period.label == QLatin1String("All Time");
  for (const Invoice& estimate : state.estimates()) {
    if (estimate.isCancelled || (!everything && !days.includes(estimate.date))) continue;
    ++f.estimateCount;
    addShown(f.estimateAmount, estimate.grandTotal);
  }
  return f;
}

}  // namespace zelk::insights
