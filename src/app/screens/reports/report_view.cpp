/*
 * Turns the name of a report into the data of its view: buildReportView() compares the name with
 * fixed strings and passes the inputs on to one family function, which several names may share.
 * Beside it stand helpers for the families: the figure colours, the filter for cancelled
 * documents, the notice about unreadable dates and the title with a count.
 */
#include "screens/reports/report_view.h"

#include "screens/reports/report_view_families.h"
#include "widgets/theme.h"

namespace zelk {

namespace report_colours {
QColor navy() { return theme::kPrimary; }
QColor amber() { return QColor(0xD9, 0x77, 0x06); }
QColor blue() { return theme::kInfo; }
QColor green() { return theme::kSuccess; }
QColor red() { return theme::kDanger; }
QColor darkRed() { return QColor(0x99, 0x1B, 0x1B); }
QColor orange() { return theme::kWarning; }
QColor grey() { return theme::kMutedText; }
}  // namespace report_colours

namespace report_views {

// The result holds the same pointers in the same order and owns nothing, so the documents must
// outlive it.
DocumentList live(const DocumentList& documents) {
  DocumentList out;
  out.reserve(documents.size());
  for (const Invoice* d : documents)
    if (!d->isCancelled) out.push_back(d);
  return out;
}

// Counts across all the lists but collects only the first five numbers: with seven unreadable
// documents the text says 7, names five and ends in an ellipsis. A document that stands in two of
// the lists counts twice.
QString unreadableNotice(const ReportInputs& in, std::initializer_list<const DocumentView*> lists) {
  QStringList numbers;
  qsizetype count = 0;
  constexpr int kNamed = 5;
  for (const DocumentView* list : lists) {
    for (const Invoice* d : report_data::periodDocuments(*list, in.period).unreadable) {
      if (d->isCancelled) continue;
      if (++count <= kNamed) numbers << d->invoiceNumber;
    }
  }
  if (count == 0) return {};
  QString named = numbers.join(QStringLiteral(", "));
  if (count > kNamed) named += QStringLiteral(", …");
  return count == 1 ? QStringLiteral("1 document has a date that cannot be read and is in no period: ") + named
                    : QStringLiteral("%1 documents have a date that cannot be read and are in no period: ").arg(count) +
                          named;
}

// A title "Bills" with n = 3 gives "Bills (3)", and with the unit "items" it gives "Bills (3
// items)".
QString counted(const QString& title, qsizetype n, const QString& unit) {
  return title + QStringLiteral(" (") + QString::number(n) + (unit.isEmpty() ? QString() : u' ' + unit) + u')';
}

}  // namespace report_views

namespace {
bool oneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}
}  // namespace

// Each test is an exact, case-sensitive match and no name occurs twice, so the order of the tests
// does not matter. The bool arguments pick a variant within a family, such as sales or purchases
// for the register.
ReportView buildReportView(const QString& r, const ReportInputs& in, const ReportViewOptions& options) {
  using namespace report_views;
  if (r == QLatin1String("Sale")) return registerView(in, true);
  if (r == QLatin1String("Purchase")) return registerView(in, false);
  if (r == QLatin1String("Day book")) return dayBookView(in, false);
  if (r == QLatin1String("All Transactions")) return dayBookView(in, true);
  if (r == QLatin1String("Profit And Loss")) return profitAndLossView(in, options);
  if (r == QLatin1String("Bill Wise Profit")) return billWiseProfitView(in);
  if (r == QLatin1String("Sale Aging")) return saleAgingView(in);
  if (r == QLatin1String("Cash flow")) return cashFlowView(in);
  if (r == QLatin1String("Trial Balance Report")) return trialBalanceView(in);
  if (r == QLatin1String("Balance Sheet")) return balanceSheetView(in, options);
  if (oneOf(r, {"Party Statement", "All parties"})) return partyStatementView(in);
  if (r == QLatin1String("Party wise Profit & Loss")) return partyProfitView(in);
  if (oneOf(r, {"Party Report By Item", "Sale Purchase By Party", "Sale Purchase By Party Group"}))
    return partySummaryView(in);
  // Only the flag and the notice are set here; the figures of a return reach the screen
  // separately, through the computed report's gstPage. Both spellings of the third return are
  // accepted.
  if (oneOf(r, {"GSTR 1", "GSTR 2", "GSTR 3 B", "GSTR 3B", "GSTR 9"})) {
    ReportView v;
    v.gstReturn = true;
    v.notice = unreadableNotice(in, {in.sales, in.purchases, in.saleReturns, in.purchaseReturns});
    return v;
  }
  if (oneOf(r, {"Sale Summary By HSN", "SAC Report"})) return hsnView(in);
  if (oneOf(r, {"Stock summary", "Stock Detail", "Item Detail"})) return stockView(in, false);
  if (r == QLatin1String("Low Stock Summary")) return stockView(in, true);
  if (r == QLatin1String("Item Wise Profit And Loss")) return itemWiseProfitView(in);
  if (oneOf(r, {"Item Category Wise Profit And Loss", "Stock Summary Report By Item Category",
                "Sale/ Purchase Report By Item Category"}))
    return categoryView(in);
  if (oneOf(r, {"Item Wise Discount", "Discount Report"})) return discountView(in);
  if (r == QLatin1String("Bank Statement")) return bankStatementView(in);
  if (oneOf(r, {"GST Report", "GST Rate Report", "Form No. 27EQ", "TCS Receivable", "TDS Payable", "TDS Receivable"}))
    return gstRatesView(in);
  if (r == QLatin1String("Expense")) return expensesView(in);
  if (oneOf(r, {"Expense Category Report", "Expense Item Report"})) return expenseCategoryView(in);
  if (oneOf(r, {"Sale/ Purchase Orders", "Sale/ Purchase Order Item"})) return ordersView(in);
  if (oneOf(r, {"Loan Accounts", "Loan Statement"})) return loansView(in);
  // A name added to the catalogue needs a test above, or it shows the sales register without any
  // error.
  return registerView(in, true);
}

}  // namespace zelk
