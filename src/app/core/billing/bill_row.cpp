/*
 * Computes one bill line from its typed texts and moves its price between the views with and
 * without tax. recalculate stores its results in the row, and later readers use those results, so
 * it must run after an edit. convertRowsToTaxMode rewrites the rate on show and keeps the entered
 * price in heldPrice, which pricedRate and pricedWithTax use for as long as the shown text is
 * unchanged.
 */
#include "core/billing/bill_row.h"

#include "utils/money_format.h"
#include "utils/number_field.h"

#include <cmath>

namespace billing {

// Read by the one field reader; a text it refuses counts nothing, never a unit or the bill
// total, and the editors refuse to save it (`billFieldProblem`).
double BillRowData::quantity() const { return readNumberField(qty, false, 1.0).value.value_or(0.0); }

double BillRowData::unitRate() const { return readNumberField(rate).value.value_or(0.0); }

bool BillRowData::isNamed() const { return !name.trimmed().isEmpty(); }

bool BillRowData::pricedWithTax() const {
  return heldPrice && heldPrice->shown == rate ? heldPrice->includesTax : priceIncludesTax;
}

double BillRowData::pricedRate() const {
  return heldPrice && heldPrice->shown == rate ? heldPrice->rate : unitRate();
}

void BillRowData::recalculate() {
  // Dropped for good here; otherwise typing a text that happens to equal the old shown one would
  // bring the earlier price back.
  if (heldPrice && heldPrice->shown != rate) heldPrice.reset();
  const double q = quantity();
  countedQuantity = q;
  const double r = pricedRate();
  const double amountOff = readNumberField(discountAmount).value.value_or(0.0);
  const double percentOff = readNumberField(discountPercent).value.value_or(0.0);
  // The discount is taken in the same tax mode as the price. Two units at 100 with 10 per cent off
  // give 20.
  if (amountOff > 0)
    discount = amountOff;
  else if (percentOff > 0)
    discount = q * r * percentOff / 100;
  else
    discount = 0;
  double net = q * r - discount;
  if (!(net > 0)) net = 0;
  // The net is in the mode of the price it came from, so a held price passes its own mode here
  // rather than the row's.
  money = lineMoney(net, taxRate, pricedWithTax(), interState);
  taxAmount = money.tax();
  total = money.total();
}

QStringList BillRowData::currentSerials() const {
  if (!serials.isEmpty()) return serials;
  QStringList out;
  for (const QString& piece : serial.split(QLatin1Char(','))) {
    const QString trimmed = piece.trimmed();
    if (!trimmed.isEmpty()) out << trimmed;
  }
  return out;
}

double rateInBillMode(double rate, double taxRate, bool rateIncludesTax, bool billIncludesTax) {
  if (rateIncludesTax == billIncludesTax) return rate;
  const double factor = 1 + taxRate / 100;
  // At 18% a rate of 100 without tax becomes 118, and 118 with tax becomes 100.
  return roundTo2(billIncludesTax ? rate * factor : rate / factor);
}

void convertRowsToTaxMode(std::vector<BillRowData>& rows, bool priceIncludesTax) {
  for (BillRowData& row : rows) {
    if (row.priceIncludesTax == priceIncludesTax) continue;
    // The held price was entered in the mode now wanted, so its text is put back instead of
    // converting again. At 18%, 100 with tax shows as 84.75, and 84.75 × 1.18 is 100.005, not 100.
    if (row.heldPrice && row.heldPrice->shown == row.rate && row.heldPrice->includesTax == priceIncludesTax) {
      row.rate = row.heldPrice->entered;
      row.heldPrice.reset();
    } else if (const std::optional<double> rate = readNumberField(row.rate).value;
               rate && !row.rate.trimmed().isEmpty()) {
      if (!row.heldPrice || row.heldPrice->shown != row.rate)
        row.heldPrice = BillRowData::HeldPrice{*rate, row.priceIncludesTax, row.rate, QString()};
      row.rate = fixedDecimals(rateInBillMode(*rate, row.taxRate, row.priceIncludesTax, priceIncludesTax), 2);
      // Must follow the new rate text: the hold is in force only while both texts are equal.
      row.heldPrice->shown = row.rate;
    }
    row.priceIncludesTax = priceIncludesTax;
  }
}

void putItemPrice(BillRowData& row, double itemPrice, bool billIncludesTax) {
  // Uses the row's tax rate, so that must be set to the item's before this call.
  row.rate = fixedDecimals(rateInBillMode(itemPrice, row.taxRate, true, billIncludesTax), 2);
  // Without this, an old hold whose shown text equals the new rate would still price the line.
  row.heldPrice.reset();
}

QString lineQuantityText(double qty) {
  if (qty == std::trunc(qty)) return fixedDecimals(qty, 0);
  if (roundTo2(qty) == qty) return fixedDecimals(qty, 2);
  return fixedDecimals(qty, 3);
}

namespace {

QString exactOr(const QString& text, double value) {
  // The text is kept only if it reads back as the same number: 10.5 stays "10.50", while 84.745
  // does not fit two decimals and is written out in full.
  return text.toDouble() == value ? text : shortestDecimal(value);
}

}  // namespace

QString storedQuantityText(double qty) { return exactOr(lineQuantityText(qty), qty); }

QString storedPriceText(double price) { return exactOr(fixedDecimals(price, 2), price); }

}  // namespace billing
