/*
 * Builds the bill-wise profit, debtors aging, item-wise profit and category pages, each as a
 * ReportView of figures and one table. ReportEngine or report_data works out the rows from the
 * inputs, and the functions here add up or pick the headline figures, word the title and turn each
 * row to text. The rows end in table() by move, so sums and counts must be taken before that call.
 * The profit and category pages add their totals from the rows themselves, while the aging page
 * takes them ready-made from the engine's report.
 */
#include "screens/reports/report_view_families.h"

#include "models/shown_date.h"
#include "services/report_engine.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace zelk::report_views {

namespace {
// Break-even counts as good: a profit of exactly 0 is green, and red starts below it.
QColor profitColour(double profit) { return profit >= 0 ? report_colours::green() : report_colours::red(); }
// An age with nothing due reads "-" so the filled ones stand out: 0 gives "-", 1500 gives
// amount(1500). A value below 0 gives the dash too.
QString bucket(double value) { return value > 0 ? amount(value) : QStringLiteral("-"); }
// The engine's rows moved over, not copied: a year of bills makes one row each.
template <typename T>
std::vector<T> vectorOf(QList<T> list) {
  // The list is taken by value, so a caller that still holds its own keeps it whole: the non-const
  // begin() detaches shared data before any element is moved out.
  return std::vector<T>(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
}
}  // namespace

// The sales are cut to the period before the engine sees them; the items go in uncut. The return
// GSTIN and state are passed along with them.
ReportView billWiseProfitView(const ReportInputs& in) {
  ReportView v;
  // The notice is asked for over the whole sales list, not the period's part of it.
  v.notice = unreadableNotice(in, {in.sales});
  std::vector<BillWiseProfitEntry> entries =
      vectorOf(ReportEngine::calculateBillWiseProfit(*in.items, report_data::inPeriod(*in.sales, in.period),
                                                     report_data::returnGstin(in), report_data::returnState(in)));
  double revenue = 0, cost = 0;
  // Revenue and cost are added from the same rows the table shows, so the figures agree with it.
  // This must come before the rows are moved into table(), which leaves the vector with nothing to
  // rely on.
  for (const BillWiseProfitEntry& e : entries) {
    revenue += e.revenue;
    cost += e.cost;
  }
  // Gross profit is the difference of the two sums, not a sum of the rows' own profit: revenue
  // 1000 and cost 1200 give -200, in red. With no bills every figure is 0 and the profit is green.
  v.figures = {{"Total Invoices", QString::number(entries.size()), report_colours::navy()},
               {"Total Revenue", amount(revenue), report_colours::blue()},
               {"Total Cost of Sales", amount(cost), report_colours::amber()},
               {"Gross Profit on Bills", amount(revenue - cost), profitColour(revenue - cost)}};
  // The count is read in its own statement because the arguments of one call have no fixed order:
  // size() beside std::move(entries) could see an emptied vector.
  const QString title =
      counted(QStringLiteral("Bill-Wise Profit Breakdown"), static_cast<qsizetype>(entries.size()), "Invoices");
  v.tables.push_back(table(title,
                           {"Date", "Bill No.", "Customer Name", "Bill Value", "Cost Value", "Gross Profit", "Margin %"},
                           std::move(entries), [](const BillWiseProfitEntry& e) {
                             return QStringList{shownDate(e.date), e.invoiceNumber, e.partyName,
                                                amount(e.revenue), amount(e.cost),  amount(e.profit),
                                                percent(e.marginPercent)};
                           }));
  return v;
}

// Ages are reckoned against the clock over all the sales: the chosen period plays no part here,
// since a debt from before it is still owed.
ReportView saleAgingView(const ReportInputs& in) {
  ReportView v;
  const SaleAgingReport r = ReportEngine::calculateSaleAging(*in.sales, *in.clock);
  // Bills without a readable date cannot be aged, so they are named above the table instead of
  // being dropped silently.
  if (const qsizetype n = r.unreadableDates.size(); n > 0) {
    QStringList numbers;
    // At most five bill numbers are spelled out, to keep the notice short. With 7 such bills the
    // count says 7, five numbers follow and ", …" stands for the other two.
    for (qsizetype i = 0; i < std::min<qsizetype>(n, 5); ++i) numbers << r.unreadableDates[i].invoiceNumber;
    const QString named = numbers.join(QStringLiteral(", ")) + (n > 5 ? QStringLiteral(", …") : QString());
    // The count is filled in before the numbers are joined on, so a bill number that happens to
    // hold "%1" is left as it is.
    v.notice = n == 1 ? QStringLiteral("1 bill has a date that cannot be read and is in no age: ") + named
                      : QStringLiteral("%1 bills have a date that cannot be read and are in no age: ").arg(n) + named;
  }
  v.figures = {{"Total Outstanding", amount(r.totalDue), report_colours::navy()},
               {"0-30 Days (Current)", amount(r.due0To30), report_colours::green()},
               {"31-60 Days", amount(r.due31To60), report_colours::amber()},
               {"61-90 Days", amount(r.due61To90), report_colours::orange()},
               {"90+ Days (Critical)", amount(r.dueOver90), report_colours::red()}};
  // The report is const, so this works on a detached copy of its parties, and r stays usable.
  std::vector<PartyAgingEntry> parties = vectorOf(r.parties);
  const QString title =
      counted(QStringLiteral("Debtors Aging Breakdown"), static_cast<qsizetype>(parties.size()), "Customers Overdue");
  v.tables.push_back(table(title,
                           {"Customer Name", "Phone", "Total Due", "0-30 Days", "31-60 Days", "61-90 Days", "90+ Days"},
                           std::move(parties), [](const PartyAgingEntry& e) {
                             // The total is written as an amount even at 0; only the four ages use
                             // the dash.
                             return QStringList{e.partyName,        e.phone,             amount(e.totalDue),
                                                bucket(e.due0To30), bucket(e.due31To60), bucket(e.due61To90),
                                                bucket(e.dueOver90)};
                           }));
  return v;
}

ReportView itemWiseProfitView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.sales});
  // Takes the same inputs as the bill-wise page, but gets its rows by item, so the two pages cover
  // the same sales.
  std::vector<ItemWiseProfitEntry> entries =
      vectorOf(ReportEngine::calculateItemWiseProfit(*in.items, report_data::inPeriod(*in.sales, in.period),
                                                     report_data::returnGstin(in), report_data::returnState(in)));
  double revenue = 0, cost = 0;
  for (const ItemWiseProfitEntry& e : entries) {
    revenue += e.revenue;
    cost += e.cost;
  }
  // "Items Sold" counts rows, not units: a single row with a quantity of 12 adds 1.
  v.figures = {{"Items Sold", QString::number(entries.size()), report_colours::navy()},
               {"Sales Revenue", amount(revenue), report_colours::blue()},
               {"Purchase Cost", amount(cost), report_colours::amber()},
               {"Total Gross Profit", amount(revenue - cost), profitColour(revenue - cost)}};
  const QString title =
      counted(QStringLiteral("Item-Wise Profit & Margin Analysis"), static_cast<qsizetype>(entries.size()), "Items");
  v.tables.push_back(table(title, {"Item Name", "Code", "Qty Sold", "Revenue", "Purchase Cost", "Profit", "Margin %"},
                           std::move(entries), [](const ItemWiseProfitEntry& e) {
                             return QStringList{e.itemName,          report_cells::orDash(e.itemCode),
                                                report_cells::quantity(e.quantitySold), amount(e.revenue),
                                                amount(e.cost),      amount(e.profit),
                                                percent(e.marginPercent)};
                           }));
  return v;
}

// The groups come from the whole of the inputs through report_data, and this page sets no notice.
ReportView categoryView(const ReportInputs& in) {
  ReportView v;
  std::vector<report_data::CategoryGroup> groups = report_data::categoryGroups(in);
  double purchase = 0, sales = 0;
  for (const auto& g : groups) {
    purchase += g.purchaseValue;
    sales += g.salesValue;
  }
  // The margin is what the stock would bring at sale value less its purchase value: 650 against
  // 500 gives 150. It turns red when the stock is valued above its selling worth.
  v.figures = {{"Categories", QString::number(groups.size()), report_colours::navy()},
               {"Total Stock Valuation", amount(purchase), report_colours::blue()},
               {"Total Sales Potential", amount(sales), report_colours::amber()},
               {"Est. Margin", amount(sales - purchase), profitColour(sales - purchase)}};
  const QString title = counted(QStringLiteral("Category-Wise Inventory & Valuation"),
                                static_cast<qsizetype>(groups.size()), "Categories");
  v.tables.push_back(table(title,
                           {"Category Name", "Item Count", "Total Stock Qty", "Purchase Value", "Sales Value",
                            "Potential Profit", "Margin %"},
                           std::move(groups), [](const report_data::CategoryGroup& g) {
                             // Each row works out its profit the same way as the headline margin,
                             // so the column adds up to that figure.
                             return QStringList{g.category,
                                                QString::number(g.itemCount),
                                                report_cells::quantity(g.quantity),
                                                amount(g.purchaseValue),
                                                amount(g.salesValue),
                                                amount(g.salesValue - g.purchaseValue),
                                                percent(g.marginPercent())};
                           }));
  return v;
}

}  // namespace zelk::report_views
