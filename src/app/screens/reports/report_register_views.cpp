/*
 * Builds the sales and purchase registers and the day book. Each page collects its notice, has
 * report_data pick the entries and total them, and then hands the entries to table() by move.
 * Titles count the entries, so they are made before that move.
 */
#include "screens/reports/report_view_families.h"

#include "models/shown_date.h"

namespace zelk::report_views {

// Cancellation outranks the payment mode, so a cancelled invoice paid in cash reads CANCELLED, not
// its mode.
QString modeCell(const Invoice& d) {
  return d.isCancelled ? QStringLiteral("CANCELLED") : report_cells::enumName(paymentModeName(d.paymentMode));
}

ReportView registerView(const ReportInputs& in, bool sales) {
  // Everything below works on this one list, so the notice, totals and rows cannot mix sales with
  // purchases.
  const DocumentView& list = sales ? *in.sales : *in.purchases;
  ReportView v;
  v.notice = unreadableNotice(in, {&list});
  DocumentList documents = report_data::inPeriod(list, in.period);
  const report_data::RegisterTotals t = report_data::registerTotals(documents);
  // The balance here is total less paid, so 1000 and 400 give 600; the rows show each invoice's
  // stored balanceDue.
  v.figures = {{sales ? "Total Sales" : "Total Purchases", amount(t.grandTotal), report_colours::navy()},
               {"Total Received/Paid", amount(t.paid), report_colours::green()},
               {"Balance Due", amount(t.grandTotal - t.paid), report_colours::orange()},
               {"Total Tax GST", amount(t.tax), report_colours::blue()}};
  const QString title = counted(sales ? QStringLiteral("Sales Invoices") : QStringLiteral("Purchase Invoices"),
                                static_cast<qsizetype>(documents.size()));
  v.tables.push_back(table(title,
                           {"Date", "Invoice No.", "Party Name", "Payment Mode", "Total Amount", "Paid", "Balance"},
                           std::move(documents), [](const Invoice* d) {
                             return QStringList{shownDate(d->date), d->invoiceNumber,     d->partyName,
                                                modeCell(*d),     amount(d->grandTotal), amount(d->paidAmount),
                                                amount(d->balanceDue)};
                           }));
  return v;
}

// showAll changes only the title. Which entries appear is settled by the inputs, so the caller
// must set their period to match.
ReportView dayBookView(const ReportInputs& in, bool showAll) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.sales, in.paymentIns, in.purchases, in.paymentOuts, in.expenses});
  report_data::DayBook book = report_data::dayBook(in);
  const double net = book.totalIn - book.totalOut;
  // A net of exactly 0 is green.
  v.figures = {{"Total Money In", amount(book.totalIn), report_colours::green()},
               {"Total Money Out", amount(book.totalOut), report_colours::red()},
               {"Net Inflow / Outflow", amount(net), net >= 0 ? report_colours::green() : report_colours::red()}};
  const QString title = counted(showAll ? QStringLiteral("All Financial Transactions")
                                        : QStringLiteral("Daily Transactions Book"),
                                static_cast<qsizetype>(book.entries.size()));
  v.tables.push_back(table(title, {"Date", "Transaction / Voucher", "Party / Account", "Money In (₹)", "Money Out (₹)"},
                           std::move(book.entries), &report_data::dayBookRow));
  return v;
}

}  // namespace zelk::report_views
