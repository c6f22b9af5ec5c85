#pragma once

#include "models/invoice.h"
#include "models/invoice_item.h"

#include <QString>

#include <vector>

// Money in whole paise, line by line. A line's taxable value and its tax heads are rounded to
// paise when the line is computed, so every total is the sum of the rows printed above it and
// the central and state heads of one line at one rate are the same levy on the same value.
namespace billing {

// One line's (or charge's) money: every figure whole paise.
struct LineMoney {
  double rate = 0;  // GST per cent
  double taxable = 0;
  double cgst = 0;
  double sgst = 0;
  double igst = 0;

  double tax() const;
  double total() const;
  // Adds another line's figures, keeping every sum whole paise (the rate is left alone).
  LineMoney& operator+=(const LineMoney& other);
};

// A line priced without tax: `taxable` (the quantity times the price less the line's discount)
// rounded to paise; intra-state each of CGST and SGST at half the rate, inter-state IGST at the
// full rate, each rounded to paise. A value not above 0 is 0 with no tax.
LineMoney moneyFromTaxable(double taxable, double rate, bool interState);
// A line priced with tax, `total` being what the customer pays: it keeps that amount (rounded
// to paise), each head is the tax held in it at its share of the rate, rounded to paise, and
// the taxable value is what is left.
LineMoney moneyFromTotal(double total, double rate, bool interState);
inline LineMoney lineMoney(double amount, double rate, bool includesTax, bool interState) {
  return includesTax ? moneyFromTotal(amount, rate, interState) : moneyFromTaxable(amount, rate, interState);
}

// `amount` (rounded to paise) spread over parts in proportion to `weights`, in whole paise by
// largest remainder, so the parts add up to it exactly; ties go to the earlier part. All zero
// when the weights add up to nothing.
std::vector<double> spreadInPaise(double amount, const std::vector<double>& weights);

// How a stored line is read wherever it is shown or counted: lines stored in paise read back
// exactly; older lines are rounded to paise, their tax split with the odd paisa on the central
// head; a line that records no tax at a positive rate holds it in its total (read as priced
// with tax); a line at rate 0 is all taxable. The rate is the stored one, else the one its
// amounts show.
double storedLineRate(const InvoiceItem& line);
LineMoney storedLineMoney(const InvoiceItem& line, bool interState);

// The one reading of a stored document that every print, screen, report and return sums.
struct DocumentMoney {
  std::vector<LineMoney> lines;  // one per stored line, in order
  // A document stored without lines, read from its totals at the rate they show; none when it
  // has lines.
  bool fromTotals = false;
  LineMoney totalsOnly;
  // The freight charged and its GST, at the freight's rate (its SAC is the document's
  // `freightSac`); the untaxed additional and other charges.
  LineMoney freight;
  double otherCharges = 0;
  // What the grand total holds beyond the rows read: the rounding to whole rupees, the paisa
  // an older document's unrounded amounts leave, a discount larger than the items.
  double roundOff = 0;

  // The items (or the totals of a lineless document), then the freight too.
  LineMoney items() const;
  LineMoney taxed() const;
};
DocumentMoney readDocumentMoney(const Invoice& doc, bool interState);

}  // namespace billing
