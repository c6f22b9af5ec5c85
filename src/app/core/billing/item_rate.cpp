/*
 * Restates item prices in a bill's tax mode or free of tax.
 */
#include "core/billing/item_rate.h"

#include "core/billing/bill_lines.h"
#include "core/billing/bill_row.h"

namespace billing {

double itemRateInBillMode(double itemPrice, double taxRate, bool billIncludesTax) {
  return rateInBillMode(itemPrice, taxRate, true, billIncludesTax);
}

double lineUnitPriceBeforeTax(const InvoiceItem& line) {
  // Quantity 0 or less keeps the stored price; 236 with tax 36 over 2 units gives 100.
  if (!lineIncludesTax(line) || !(line.quantity > 0)) return line.unitPrice;
  return (line.totalAmount - line.taxAmount) / line.quantity;
}

}  // namespace billing
