#pragma once

#include "core/billing/bill_row.h"

#include <QString>

#include <optional>
#include <vector>

namespace billing {

// The bill-level values of an editor, as typed. Texts are read as decimal numbers; an
// unreadable text counts as empty.
struct BillInputs {
  QString discountAmount{};   // rupees off the taxable value; wins over the percent when above 0
  QString discountPercent{};  // of the items' taxable value
  bool redeemLoyalty = false;
  QString redeemPoints{};
  double loyaltyRedeemRate = 1.0;  // rupees per point
  QString freight{};
  double freightGstRate = 18;  // per cent; see `freightGstRate()` for the editors' labels
  QString additionalCharges{};
  QString otherCharges{};
  bool roundOff = true;
  // The received amount counts only while `isReceived` is on; an unreadable one then means
  // the whole bill for a cash sale and nothing otherwise. The purchase editor passes
  // `isReceived` on and its "Paid" box as `isCashSale`.
  bool isCashSale = false;
  bool isReceived = false;
  QString received = QStringLiteral("0");
  // The bill's one tax mode, given to every row by `recalculateAll`.
  bool priceIncludesTax = true;
  // The supply crosses a state border (the one place-of-supply rule decides): IGST instead of
  // CGST and SGST, given to every row by `recalculateAll` and taken by the freight.
  bool interState = false;
};

// Every bill-level value, in rupees (quantities in units), each the sum of the lines' whole
// paise. Only the rows with a name count: the others never become lines. A discount on the bill
// lowers the taxable value: it is spread over the lines in paise, in proportion to their taxable
// values, and each line's GST is worked out again on what is left, so the stored tax, the lines'
// tax and the returns agree.
struct BillTotals {
  double itemsTotalAmount = 0;  // the rows' totals, before the bill discount
  double itemsTaxAmount = 0;    // the rows' GST, before the bill discount
  double itemsSubtotal = 0;     // taxable value of the items, before the bill discount
  double discountAmount = 0;  // the bill discount, without loyalty
  double redeemedPoints = 0;
  double loyaltyDiscountAmount = 0;
  double totalBillDiscount = 0;
  double freightCharges = 0;
  double freightTaxAmount = 0;
  double additionalCharges = 0;
  double otherCharges = 0;
  double rawGrandTotal = 0;  // never below 0
  double grandTotal = 0;
  double roundOff = 0;        // grandTotal - rawGrandTotal, from -0.5 to +0.5
  double receivedAmount = 0;  // as received, before the cap
  double paidAmount = 0;      // what the document stores: at most the grand total
  double changeAmount = 0;    // received beyond the grand total, handed back
  double balanceDue = 0;      // 0 unless above 0.001
  // What is left of every line's taxable value, GST and total after the bill discount: 1
  // without a discount, 0 when the discount takes the whole taxable value.
  double discountFactor = 1;
  double totalGstAmount = 0;  // items GST after the bill discount, plus freight GST
  double totalQuantity = 0;   // unreadable quantities count 0 here
  // Each named row's money after its share of the bill discount, in row order: what its line
  // stores.
  std::vector<LineMoney> lines;
  LineMoney freight;  // the freight and its GST
  // The heads of the bill: the lines' after the discount and the freight's.
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
};

// One pass over the rows as last recalculated.
BillTotals computeTotals(const std::vector<BillRowData>& rows, const BillInputs& inputs);

// Gives every row the bill's tax mode and recalculates it. Answers the text the received
// field must show when a cash sale has its received box ticked (the grand total as an
// amount field shows it); none when the field stays as typed. `totals`, when given, receives
// the values after the recalculation.
std::optional<QString> recalculateAll(std::vector<BillRowData>& rows, const BillInputs& inputs,
                                      BillTotals* totals = nullptr);

// The GST rate of a freight label: "GST@18%" 18, "GST@12%" 12, "GST@5%" 5; "None", "GST@0%"
// and any other text 0.
double freightGstRate(const QString& option);

// The stored lines of a bill given the money `computeTotals` worked out for their rows: each
// line's tax and total become its share after the bill discount, in whole paise.
void applyLineMoney(std::vector<InvoiceItem>& lines, const BillTotals& totals);

}  // namespace billing
