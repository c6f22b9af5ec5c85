/*
 * Holds the fixed list of report names and narrows it by a search text. The names double as keys:
 * the report actions compare them literally, as with "GSTR 1", so rewording one here changes which
 * file is made.
 */
#include "screens/reports/report_catalogue.h"

namespace zelk {

// Built on the first call and shared afterwards, so the reference stays valid until the program
// ends.
const QList<ReportGroup>& reportCatalogue() {
  static const QList<ReportGroup> groups = {
      {"Transaction report",
       {"Sale", "Purchase", "Day book", "All Transactions", "Profit And Loss", "Bill Wise Profit", "Sale Aging",
        "Cash flow", "Trial Balance Report", "Balance Sheet"}},
      {"Party report",
       {"Party Statement", "Party wise Profit & Loss", "All parties", "Party Report By Item",
        "Sale Purchase By Party", "Sale Purchase By Party Group"}},
      {"GST reports", {"GSTR 1", "GSTR 2", "GSTR 3 B", "GSTR 9", "Sale Summary By HSN", "SAC Report"}},
      {"Item/ Stock report",
       {"Stock summary", "Low Stock Summary", "Stock Detail", "Item Detail", "Item Wise Profit And Loss",
        "Item Category Wise Profit And Loss", "Sale/ Purchase Report By Item Category",
        "Stock Summary Report By Item Category", "Item Wise Discount"}},
      {"Business Status", {"Bank Statement", "Discount Report"}},
      {"Taxes", {"GST Report", "GST Rate Report", "Form No. 27EQ", "TCS Receivable", "TDS Payable", "TDS Receivable"}},
      {"Expense report", {"Expense", "Expense Category Report", "Expense Item Report"}},
      {"Sale/ Purchase Order report", {"Sale/ Purchase Orders", "Sale/ Purchase Order Item"}},
      {"Loan Accounts", {"Loan Statement"}},
  };
  return groups;
}

QList<ReportGroup> filterCatalogue(const QString& query) {
  if (query.isEmpty()) return reportCatalogue();
  QList<ReportGroup> out;
  for (const ReportGroup& group : reportCatalogue()) {
    ReportGroup kept{group.title, {}};
    // Group titles are not searched. "gst" keeps four names under "GST reports" and two under
    // "Taxes", while "taxes" finds nothing.
    for (const QString& name : group.names)
      if (name.contains(query, Qt::CaseInsensitive)) kept.names << name;
    if (!kept.names.isEmpty()) out << kept;
  }
  return out;
}

}  // namespace zelk
