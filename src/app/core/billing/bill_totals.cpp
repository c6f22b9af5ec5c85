#include "core/billing/bill_totals.h"

#include "core/database/posting_rules.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

#include <algorithm>

namespace billing {

BillTotals computeTotals(const std::vector<BillRowData>& rows, const BillInputs& inputs) {
  BillTotals t;
  for (const BillRowData& row : rows) {
    if (!row.isNamed()) continue;
    t.itemsTotalAmount += row.total;
    t.itemsTaxAmount += row.taxAmount;
    t.itemsSubtotal += row.total - row.taxAmount;
    t.totalQuantity += row.quantity();
  }

  const auto read = [](const QString& text) { return readNumberField(text).value; };
  const double amountOff = read(inputs.discountAmount).value_or(0.0);
  const double percentOff = read(inputs.discountPercent).value_or(0.0);
  if (amountOff > 0)
    t.discountAmount = amountOff;
  else if (percentOff > 0)
    t.discountAmount = t.itemsSubtotal * percentOff / 100;
  if (inputs.redeemLoyalty) t.redeemedPoints = read(inputs.redeemPoints).value_or(0.0);
  if (inputs.redeemLoyalty && t.redeemedPoints > 0)
    t.loyaltyDiscountAmount = t.redeemedPoints * inputs.loyaltyRedeemRate;
  t.totalBillDiscount = t.discountAmount + t.loyaltyDiscountAmount;

  const std::optional<double> freight = read(inputs.freight);
  t.freightCharges = freight.value_or(0.0);
  if (freight) t.freightTaxAmount = *freight * inputs.freightGstRate / 100;
  // A charge may take something off the bill; the other fields may not be negative.
  t.additionalCharges = readNumberField(inputs.additionalCharges, true).value.value_or(0.0);
  t.otherCharges = readNumberField(inputs.otherCharges, true).value.value_or(0.0);

  // The discount comes off the items' taxable value; what exceeds it comes off the charges.
  double beyondItems = t.totalBillDiscount;
  if (t.itemsSubtotal > 0) {
    const double taxableLeft = std::max(0.0, t.itemsSubtotal - t.totalBillDiscount);
    t.discountFactor = taxableLeft / t.itemsSubtotal;
    beyondItems = std::max(0.0, t.totalBillDiscount - t.itemsSubtotal);
  }
  const double itemsTax = t.itemsTaxAmount * t.discountFactor;
  t.rawGrandTotal = t.itemsTotalAmount * t.discountFactor + t.freightCharges + t.freightTaxAmount +
                    t.additionalCharges + t.otherCharges - beyondItems;
  if (!(t.rawGrandTotal > 0)) t.rawGrandTotal = 0;
  t.grandTotal = inputs.roundOff ? roundToWhole(t.rawGrandTotal) : t.rawGrandTotal;
  t.roundOff = inputs.roundOff ? t.grandTotal - t.rawGrandTotal : 0;

  if (inputs.isReceived) {
    // Blank on a cash sale is the whole bill; text that is no amount is nothing received, never
    // the bill total (the editors refuse to save it).
    if (inputs.received.trimmed().isEmpty())
      t.receivedAmount = inputs.isCashSale ? t.grandTotal : 0.0;
    else
      t.receivedAmount = read(inputs.received).value_or(0.0);
  }
  t.paidAmount = std::min(t.receivedAmount, t.grandTotal);
  if (t.receivedAmount - t.grandTotal > posting::kPaidThreshold) t.changeAmount = t.receivedAmount - t.grandTotal;
  const double due = t.grandTotal - t.paidAmount;
  t.balanceDue = due > posting::kPaidThreshold ? due : 0;
  t.totalGstAmount = itemsTax + t.freightTaxAmount;
  return t;
}

std::optional<QString> recalculateAll(std::vector<BillRowData>& rows, const BillInputs& inputs, BillTotals* totals) {
  for (BillRowData& row : rows) {
    row.priceIncludesTax = inputs.priceIncludesTax;
    row.recalculate();
  }
  const BillTotals computed = computeTotals(rows, inputs);
  if (totals) *totals = computed;
  if (inputs.isCashSale && inputs.isReceived) return amountFieldText(computed.grandTotal);
  return std::nullopt;
}

double freightGstRate(const QString& option) {
  if (option == QLatin1String("GST@18%")) return 18;
  if (option == QLatin1String("GST@12%")) return 12;
  if (option == QLatin1String("GST@5%")) return 5;
  return 0;
}

}  // namespace billing
