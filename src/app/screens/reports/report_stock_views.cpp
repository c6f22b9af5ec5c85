/*
 * Builds the stock, HSN, GST slab and discount pages. The stock page reads the items directly and
 * ignores the period; the other three work from documents cut to the period, with the engine
 * grouping them for the two tax pages. Each function totals what it needs, fills the figures and
 * then moves its rows into table(). Figures and titles that count rows are therefore worked out
 * before that move.
 */
#include "screens/reports/report_view_families.h"

#include "models/shown_date.h"
#include "services/report_engine.h"

namespace zelk::report_views {

// Serves two reports: the full stock list, and the list of low items alone.
ReportView stockView(const ReportInputs& in, bool lowStockOnly) {
  ReportView v;
  // Pointers avoid copying the items; they lead into in.items, which must stay unchanged while the
  // rows are in use.
  std::vector<const Item*> shown;
  int low = 0;
  double purchase = 0, sales = 0;
  for (const Item& item : *in.items) {
    // Reaching the threshold already counts as low: with a threshold of 10, a stock of 10 is low
    // and 11 is not. With a threshold of 0, an item that has run out is low.
    const bool isLow = item.stockQuantity <= item.lowStockThreshold;
    // Skipped before anything is added, so on the low-stock page the valuations cover only the
    // items listed.
    if (lowStockOnly && !isLow) continue;
    shown.push_back(&item);
    low += isLow ? 1 : 0;
    // Quantity times price, so 12 at 50 adds 600. A stock below zero lowers the total: -2 at 50
    // takes off 100.
    purchase += item.purchasePrice * item.stockQuantity;
    sales += item.salePrice * item.stockQuantity;
  }
  // One count serves the figure and the title, and it is taken before the vector is moved.
  const auto n = static_cast<qsizetype>(shown.size());
  v.figures = {{lowStockOnly ? "Low Stock Items" : "Total Items", QString::number(n), report_colours::navy()},
               {"Purchase Valuation", amount(purchase), report_colours::blue()},
               {"Sales Valuation", amount(sales), report_colours::green()}};
  // On the low-stock page every listed item is low, so this figure would repeat the first one.
  if (!lowStockOnly)
    v.figures.push_back({"Low Stock Alert", QString::number(low) + QStringLiteral(" Items"), report_colours::red()});
  v.tables.push_back(table(counted(QStringLiteral("Inventory Stock Valuation Details"), n, QStringLiteral("Items")),
                           {"Item Name", "Item Code", "Current Stock", "Unit", "Purchase Price", "Sale Price",
                            "Stock Value"},
                           std::move(shown), [](const Item* i) {
                             return QStringList{i->name,
                                                report_cells::orDash(i->itemCode),
                                                report_cells::quantity(i->stockQuantity),
                                                i->unit,
                                                amount(i->purchasePrice),
                                                amount(i->salePrice),
                                                amount(i->purchasePrice * i->stockQuantity)};
                           }));
  return v;
}

ReportView hsnView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.sales});
  // The engine groups the period's sales by code, with the return GSTIN and state given to it as
  // on the slab page.
  const QList<HsnSummaryEntry> list = ReportEngine::calculateHsnSummary(
      report_data::inPeriod(*in.sales, in.period), report_data::returnGstin(in), report_data::returnState(in));
  // The list is const, so its entries are copied, which leaves a vector that can be moved into the
  // table.
  std::vector<HsnSummaryEntry> entries(list.begin(), list.end());
  double taxable = 0, tax = 0;
  for (const HsnSummaryEntry& e : entries) {
    taxable += e.taxableValue;
    tax += e.totalTax;
  }
  // The first figure is the number of rows, and the sums come from those same rows, so figures and
  // table agree.
  v.figures = {{"Unique HSN Codes", QString::number(entries.size()), report_colours::navy()},
               {"Total Taxable Value", amount(taxable), report_colours::blue()},
               {"Total GST Tax", amount(tax), report_colours::green()}};
  const QString title = counted(QStringLiteral("HSN / SAC Summary of Outward Supplies"),
                                static_cast<qsizetype>(entries.size()), QStringLiteral("Records"));
  v.tables.push_back(table(title,
                           {"HSN Code", "Description", "UOM", "Total Qty", "Taxable Value", "CGST", "SGST", "Total Tax"},
                           std::move(entries), [](const HsnSummaryEntry& e) {
                             return QStringList{e.hsnCode,         e.description,     e.unit,
                                                report_cells::quantity(e.quantity), amount(e.taxableValue), amount(e.cgst),
                                                amount(e.sgst),    amount(e.totalTax)};
                           }));
  return v;
}

ReportView gstRatesView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.sales});
  // The figures below come from the engine's own totals and are not added up from the slab rows.
  const GSTRReportData r = ReportEngine::calculateGSTR1(report_data::inPeriod(*in.sales, in.period),
                                                        report_data::returnGstin(in), report_data::returnState(in));
  v.figures = {{"Total Turnover", amount(r.totalSales), report_colours::navy()},
               {"Total Taxable Amount", amount(r.taxableValue), report_colours::blue()},
               {"Total Tax Collected", amount(r.totalTax), report_colours::green()}};
  std::vector<QVariantMap> rows(r.rateRows.begin(), r.rateRows.end());
  v.tables.push_back(table(QStringLiteral("GST Slab Breakdown (Authentic Slabs)"),
                           {"GST Slab Rate", "Taxable Turnover", "CGST Amount", "SGST Amount", "Total Tax"},
                           std::move(rows), [](const QVariantMap& row) {
                             // Rows are maps looked up by key, so a misspelt or absent key raises
                             // no error: it reads as 0, or as empty text for the rate. The last
                             // column is the sum of the two halves, so 90 and 90 give 180.
                             const double cgst = row.value("cgst").toDouble(), sgst = row.value("sgst").toDouble();
                             return QStringList{row.value("rate").toString(), amount(row.value("taxable").toDouble()),
                                                amount(cgst), amount(sgst), amount(cgst + sgst)};
                           }));
  return v;
}

// Both sides count toward the figures, but only sales have a table; purchases give just their
// total.
ReportView discountView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.sales, in.purchases});
  // live() is applied to sales and purchases alike, so both totals rest on the same choice of
  // documents.
  const DocumentList sales = live(report_data::inPeriod(*in.sales, in.period));
  double allowed = 0, received = 0;
  DocumentList discounted;
  for (const Invoice* d : sales) {
    allowed += d->discountAmount;
    // Only invoices with a discount above 0 are listed, while the total adds the field of every
    // one in the list.
    if (d->discountAmount > 0) discounted.push_back(d);
  }
  for (const Invoice* d : live(report_data::inPeriod(*in.purchases, in.period))) received += d->discountAmount;
  // Net is allowed less received: 300 given and 500 got make -200, a gain. Its colour stays navy
  // either way.
  v.figures = {{"Discounts Allowed (Sales)", amount(allowed), report_colours::orange()},
               {"Discounts Received (Purchases)", amount(received), report_colours::green()},
               {"Net Discount Expense", amount(allowed - received), report_colours::navy()}};
  const QString title = counted(QStringLiteral("Sales Invoices with Discounts"), static_cast<qsizetype>(discounted.size()));
  v.tables.push_back(table(title,
                           {"Date", "Invoice No.", "Party Name", "Invoice Subtotal", "Discount Given", "Grand Total"},
                           std::move(discounted), [](const Invoice* d) {
                             return QStringList{shownDate(d->date), d->invoiceNumber,         d->partyName,
                                                amount(d->subtotal), amount(d->discountAmount), amount(d->grandTotal)};
                           }));
  return v;
}

}  // namespace zelk::report_views
