/*
 * Adds up recalculated rows and the typed bill-level values into the bill's totals. recalculateAll
 * gives the rows the bill's modes and refreshes them before computeTotals sums their money;
 * computeTotals called alone uses whatever the rows last held. Within it the order matters: items,
 * discount, charges, GST worked out again on the discounted lines, grand total, then payment.
 * applyLineMoney copies the discounted money onto the stored lines by position.
 */
#include "core/billing/bill_totals.h"

#include "core/database/posting_rules.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

#include <algorithm>

namespace billing {

namespace {

double plus(double a, double b) { return roundTo2(a + b); }

// Every figure of a line is whole paise: its sums are kept as whole paise too, exact and without
// a rounding per addition (a bill of 500 lines adds thousands of figures on every keystroke).
long long paiseOf(double rupees) { return static_cast<long long>(rupees * 100 + (rupees < 0 ? -0.5 : 0.5)); }
double rupeesOf(long long paise) {
  const double r = static_cast<double>(paise) / 100;
  return r == 0 ? 0.0 : r;
}

// Tax and total are derived from the summed heads, so taxable value plus tax equals the total to
// the paisa.
struct PaiseHeads {
  long long taxable = 0, cgst = 0, sgst = 0, igst = 0;
  void add(const LineMoney& m) {
    taxable += paiseOf(m.taxable);
    cgst += paiseOf(m.cgst);
    sgst += paiseOf(m.sgst);
    igst += paiseOf(m.igst);
  }
  long long tax() const { return cgst + sgst + igst; }
  long long total() const { return taxable + tax(); }
};

}  // namespace

BillTotals computeTotals(const std::vector<BillRowData>& rows, const BillInputs& inputs) {
  BillTotals t;
  std::vector<double> weights;
  weights.reserve(rows.size());
  t.lines.reserve(rows.size());
  PaiseHeads before;
  for (const BillRowData& row : rows) {
    // Skipping here keeps the lines and their weights in step: index i means the same named row in
    // both when the discount is spread.
    if (!row.isNamed()) continue;
    before.add(row.money);
    t.totalQuantity += row.countedQuantity;
    t.lines.push_back(row.money);
    weights.push_back(row.money.taxable);
  }
  t.itemsTotalAmount = rupeesOf(before.total());
  t.itemsTaxAmount = rupeesOf(before.tax());
  t.itemsSubtotal = rupeesOf(before.taxable);

  const auto read = [](const QString& text) { return readNumberField(text).value; };
  const double amountOff = read(inputs.discountAmount).value_or(0.0);
  const double percentOff = read(inputs.discountPercent).value_or(0.0);
  if (amountOff > 0)
    t.discountAmount = roundTo2(amountOff);
  else if (percentOff > 0)
    t.discountAmount = roundTo2(t.itemsSubtotal * percentOff / 100);
  if (inputs.redeemLoyalty) t.redeemedPoints = read(inputs.redeemPoints).value_or(0.0);
  if (inputs.redeemLoyalty && t.redeemedPoints > 0)
    t.loyaltyDiscountAmount = roundTo2(t.redeemedPoints * inputs.loyaltyRedeemRate);
  t.totalBillDiscount = plus(t.discountAmount, t.loyaltyDiscountAmount);

  const std::optional<double> freight = read(inputs.freight);
  t.freightCharges = roundTo2(freight.value_or(0.0));
  // Freight is taken as a value before tax: 100 at 18% adds 118 to the bill. The discount is not
  // spread over it.
  if (freight) t.freight = moneyFromTaxable(*freight, inputs.freightGstRate, inputs.interState);
  t.freightTaxAmount = t.freight.tax();
  // A charge may take something off the bill; the other fields may not be negative.
  t.additionalCharges = roundTo2(readNumberField(inputs.additionalCharges, true).value.value_or(0.0));
  t.otherCharges = roundTo2(readNumberField(inputs.otherCharges, true).value.value_or(0.0));

  // The discount comes off the items' taxable value, spread in paise; what exceeds it comes off
  // the charges.
  double beyondItems = t.totalBillDiscount;
  if (t.itemsSubtotal > 0) {
    // Items of 1000 with a discount of 1200 take 1000 here, leaving 200 for the charges and a
    // factor of 0. A discount of 100 leaves nothing over and a factor of 0.9.
    const double onItems = std::min(t.totalBillDiscount, t.itemsSubtotal);
    beyondItems = plus(t.totalBillDiscount, -onItems);
    t.discountFactor = (t.itemsSubtotal - onItems) / t.itemsSubtotal;
    if (onItems > 0) {
      const std::vector<double> shares = spreadInPaise(onItems, weights);
      // Lines of 600 and 400 sharing a discount of 100 lose 60 and 40, and GST is worked out again
      // on 540 and 360. The items' totals set earlier keep their values from before the discount.
      for (size_t i = 0; i < t.lines.size(); ++i)
        t.lines[i] = moneyFromTaxable(t.lines[i].taxable - shares[i], t.lines[i].rate, inputs.interState);
    }
  }
  PaiseHeads items;
  for (const LineMoney& line : t.lines) items.add(line);
  PaiseHeads heads = items;
  heads.add(t.freight);
  t.cgst = rupeesOf(heads.cgst);
  t.sgst = rupeesOf(heads.sgst);
  t.igst = rupeesOf(heads.igst);
  t.rawGrandTotal = rupeesOf(heads.total() + paiseOf(t.additionalCharges) + paiseOf(t.otherCharges) - paiseOf(beyondItems));
  if (!(t.rawGrandTotal > 0)) t.rawGrandTotal = 0;
  // A raw total of 1180.40 becomes 1180 with a round-off of -0.40.
  t.grandTotal = inputs.roundOff ? roundToWhole(t.rawGrandTotal) : t.rawGrandTotal;
  t.roundOff = inputs.roundOff ? roundTo2(t.grandTotal - t.rawGrandTotal) : 0;

  if (inputs.isReceived) {
    // Blank on a cash sale is the whole bill; text that is no amount is nothing received, never
    // the bill total (the editors refuse to save it).
    if (inputs.received.trimmed().isEmpty())
      t.receivedAmount = inputs.isCashSale ? t.grandTotal : 0.0;
    else
      t.receivedAmount = roundTo2(read(inputs.received).value_or(0.0));
  }
  // The document stores no more than the bill. Receiving 500 on a bill of 472 gives 472 paid, 28
  // change and nothing due. Differences up to the threshold count as neither change nor balance.
  t.paidAmount = std::min(t.receivedAmount, t.grandTotal);
  if (t.receivedAmount - t.grandTotal > posting::kPaidThreshold)
    t.changeAmount = roundTo2(t.receivedAmount - t.grandTotal);
  const double due = roundTo2(t.grandTotal - t.paidAmount);
  t.balanceDue = due > posting::kPaidThreshold ? due : 0;
  t.totalGstAmount = rupeesOf(heads.tax());
  return t;
}

std::optional<QString> recalculateAll(std::vector<BillRowData>& rows, const BillInputs& inputs, BillTotals* totals) {
  for (BillRowData& row : rows) {
    // Sets the mode without converting the rate text. When the bill's mode switches,
    // convertRowsToTaxMode has to run first, because it skips rows already marked with the new
    // mode.
    row.priceIncludesTax = inputs.priceIncludesTax;
    row.interState = inputs.interState;
    row.recalculate();
  }
  const BillTotals computed = computeTotals(rows, inputs);
  if (totals) *totals = computed;
  // The payment figures in the totals come from the received text as passed in, not from the text
  // returned here.
  if (inputs.isCashSale && inputs.isReceived) return amountFieldText(computed.grandTotal);
  return std::nullopt;
}

// Labels are compared exactly, including case and spaces.
double freightGstRate(const QString& option) {
  if (option == QLatin1String("GST@18%")) return 18;
  if (option == QLatin1String("GST@12%")) return 12;
  if (option == QLatin1String("GST@5%")) return 5;
  return 0;
}

// Pairs by position, and unnamed rows have no entry in the totals, so the lines must come from the
// named rows in the same order. Price and discount stay as they were; that is why lineIncludesTax
// needs the discount factor to read such a line.
void applyLineMoney(std::vector<InvoiceItem>& lines, const BillTotals& totals) {
  for (size_t i = 0; i < lines.size() && i < totals.lines.size(); ++i) {
    lines[i].taxAmount = totals.lines[i].tax();
    lines[i].totalAmount = totals.lines[i].total();
  }
}

}  // namespace billing
