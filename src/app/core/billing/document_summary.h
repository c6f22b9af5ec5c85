#pragma once

#include "core/billing/line_money.h"
#include "models/invoice.h"

#include <vector>

namespace billing {

// A stored document's money as it is shown and printed: its lines, then the summary rows under
// them, every summary row the sum of the rows shown above it. Sub total − discount + tax + the
// charges + round-off is the grand total to the paisa (to the rupee in whole rupees).
struct DocumentSummary {
  // One per stored line, in order, after its share of the bill discount.
  std::vector<LineMoney> lines;
  // The freight (its GST is in `heads`) and the untaxed charges.
  LineMoney freight;
  double additionalCharges = 0;
  double otherCharges = 0;
  // The items' taxable value before the bill discount: the lines' taxable values plus the part
  // of the discount they carry (a document kept without lines: its taxable value from totals).
  double subtotal = 0;
  double discount = 0;  // the bill discount as stored
  // The GST of the lines and the freight, head by head.
  LineMoney heads;
  // What the grand total holds beyond the rows above it.
  double roundOff = 0;
  double grandTotal = 0;
  // The lines' sums (a lineless document's totals), before the freight.
  LineMoney items;

  double tax() const { return heads.tax(); }
};

// The one reading of the document (`readDocumentMoney`) as summary rows. With `wholeRupees`
// (a print form without decimals) each line's total and tax are rounded to rupees and its taxable
// value is what is left, so the line still adds up; an intra-state tax splits into rupees with
// the odd rupee on the central head; every sum and the round-off are then of those rupees.
DocumentSummary documentSummary(const Invoice& doc, bool interState, bool wholeRupees = false);

// The lines' and the taxed freight's money gathered by rate, in the order the rates first come.
std::vector<LineMoney> moneyByRate(const DocumentSummary& summary);

}  // namespace billing
