#pragma once

#include "core/billing/document_summary.h"
#include "models/invoice.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace invoice_layouts {

// A bill's charges as lines of the totals block, at the amounts of its summary, each only when
// not 0: "Freight (GST@18%)" (its tax is in the tax line; "Freight (GST@18%, SAC 9965)" with the
// SAC code the bill keeps), "Additional Charge", "Other Charges".
struct ChargeLine {
  QString label;
  double amount;
};
std::vector<ChargeLine> chargeLines(const Invoice& invoice, const billing::DocumentSummary& summary);

// What the document keeps beside its number and date, as the lines its details box prints, in
// this order and each only when kept: "Due Date: 19/02/2025", "PO No.: …", "PO Date: …",
// "Reference No.: …".
QStringList documentDetailLines(const Invoice& invoice);

// The notes as a reader sees them (`billing::readableNotes`): no tag prints raw, and the
// charges print in the totals.
QString printedNotes(const Invoice& invoice);
// The notes without their terms (which print as the document's terms): the description,
// vehicle and PO lines.
QString printedRemarks(const Invoice& invoice);

}  // namespace invoice_layouts
