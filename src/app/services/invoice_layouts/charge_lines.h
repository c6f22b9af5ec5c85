#pragma once

#include "models/invoice.h"

#include <QString>

#include <vector>

namespace invoice_layouts {

// A bill's charges as lines of the totals block, read from the notes' tags, each only when not
// 0: "Freight (GST@18%)" (its tax is in the tax line), "Additional Charge", "Other Charges".
struct ChargeLine {
  QString label;
  double amount;
};
std::vector<ChargeLine> chargeLines(const Invoice& invoice);

// The notes as a reader sees them (`billing::readableNotes`): no tag prints raw, and the
// charges print in the totals.
QString printedNotes(const Invoice& invoice);

}  // namespace invoice_layouts
