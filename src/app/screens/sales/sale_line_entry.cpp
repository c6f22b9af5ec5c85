/*
 * Converts between a bill row, which keeps its numbers as typed text, and the numeric values of a
 * sale line. fromRow() reads a row into starting inputs, and writeLineIntoRow() puts a finished
 * line back and recalculates the row.
 */
#include "screens/sales/sale_line_entry.h"

#include "utils/money_format.h"
#include "utils/number_field.h"

#include <cmath>

namespace zelk {

AddItemToSaleInputs AddItemToSaleInputs::fromRow(const billing::BillRowData& row) {
  AddItemToSaleInputs in;
  in.initialItem = row.item;
  in.initialName = row.name;
  in.initialQty = readTypedNumber(row.qty);
  in.initialUnit = row.unit;
  in.initialRate = readTypedNumber(row.rate);
  in.initialPriceWithTax = row.priceIncludesTax;
  in.initialTaxRate = row.taxRate;
  in.initialDescription = row.description;
  in.initialSerialNumbers = row.serial;
  in.initialDiscount = row.discount;
  in.initialDiscountPercent = readTypedNumber(row.discountPercent);
  in.initialDiscountAmount = readTypedNumber(row.discountAmount);
  return in;
}

void writeLineIntoRow(const SaleLineData& line, billing::BillRowData& row, bool billIncludesTax) {
  row.item = line.item;
  row.name = line.name;
  row.qty = billing::lineQuantityText(line.qty);
  row.unit = line.unit.isEmpty() ? QStringLiteral("Pcs") : line.unit;
  // Rate and discount amount go through the same conversion, so both match the tax mode the row is
  // given below.
  const auto inBillMode = [&](double amount) {
    return billing::rateInBillMode(amount, line.taxRate, line.isPriceWithTax, billIncludesTax);
  };
  row.rate = fixedDecimals(inBillMode(line.rate), 2);
  // Zero discounts become empty text, not "0".
  row.discountPercent = line.discountPercent > 0 ? shortestDecimal(line.discountPercent) : QString();
  row.discountAmount = line.discountAmount > 0 ? fixedDecimals(inBillMode(line.discountAmount), 2) : QString();
  row.discount = line.discount;
  row.priceIncludesTax = billIncludesTax;
  row.taxRate = line.taxRate;
  row.taxAmount = line.taxAmount;
  row.total = line.totalAmount;
  row.description = line.description;
  row.serial = line.serialNumbers;
  if (row.item) {
    const Item& item = *row.item;
    const QString description = item.description ? item.description->trimmed() : QString();
    // The item's description only fills a blank; text entered on the line wins.
    if (row.description.trimmed().isEmpty() && !description.isEmpty()) row.description = description;
    // A whole MRP gets no decimals, others two: 250 against 99.50. Without a positive MRP the old
    // text is cleared, whereas the expiry below is kept.
    row.mrp = item.mrp > 0 ? fixedDecimals(item.mrp, item.mrp == std::trunc(item.mrp) ? 0 : 2) : QString();
    if (item.expiryDate && !item.expiryDate->trimmed().isEmpty()) row.expiry = item.expiryDate->trimmed();
  }
  // Has to come last, once all fields hold their new values.
  row.recalculate();
}

}  // namespace zelk
