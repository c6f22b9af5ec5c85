/*
 * Turns edited bill rows into stored lines and stored lines back into rows. On the way out,
 * lineFromRow copies amounts the row has already computed, so the row must be recalculated first.
 * On the way back, rowFromStoredLine splits the name, restores the field texts, works out the tax
 * mode from the stored amounts, fills gaps from the catalogue item and recalculates last. The
 * functions share no state; completeRowFromItem alone changes its argument in place.
 */
#include "core/billing/bill_lines.h"

#include "utils/money_format.h"

#include <algorithm>
#include <cmath>

namespace billing {

namespace {

QString folded(const QString& text) { return text.trimmed().toLower(); }

}  // namespace

std::optional<Item> itemNamed(const QString& name, const std::vector<Item>& catalogue) {
  const QString key = folded(name);
  for (const Item& item : catalogue) {
    if (folded(item.name) == key) return item;
  }
  return std::nullopt;
}

// Name and code are tested together in one pass, so an earlier item matched by its code wins over
// a later one matched by its name.
std::optional<Item> lineItemFor(const BillRowData& row, const std::vector<Item>& catalogue) {
  if (row.item) return row.item;
  const QString key = folded(row.name);
  for (const Item& item : catalogue) {
    if (folded(item.name) == key || (item.itemCode && folded(*item.itemCode) == key)) return item;
  }
  return std::nullopt;
}

QString lineName(const QString& name, const QString& description, const QStringList& serials) {
  QString out = name.trimmed();
  const QString text = description.trimmed();
  if (!text.isEmpty() && !out.toLower().contains(text.toLower())) out += QLatin1Char('\n') + text;
  if (!serials.isEmpty()) out += QStringLiteral("\n(S/N: ") + serials.join(QStringLiteral(", ")) + ')';
  return out;
}

LineNameParts splitLineName(const QString& storedName) {
  // A name without a line break comes back exactly as stored; only the pieces of a longer name are
  // trimmed.
  if (!storedName.contains(QLatin1Char('\n'))) return {storedName, QString(), QString()};
  QStringList lines = storedName.split(QLatin1Char('\n'));
  LineNameParts parts;
  parts.name = lines.takeFirst().trimmed();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!lines.at(i).trimmed().startsWith(QLatin1String("(S/N:"))) continue;
    // Taking the serial line out leaves just the description lines to be joined below.
    // "Pump\nRed\n(S/N: A1, A2)" gives "Pump", "Red" and "A1, A2". The loop stops at the first
    // such line; a second one stays in the description.
    QString serial = lines.takeAt(i);
    serial.remove(QLatin1String("(S/N:"));
    serial.remove(QLatin1Char(')'));
    parts.serialText = serial.trimmed();
    break;
  }
  parts.description = lines.join(QLatin1Char('\n')).trimmed();
  return parts;
}

InvoiceItem lineFromRow(const BillRowData& row, const std::optional<Item>& item) {
  QString description = row.description.trimmed();
  if (description.isEmpty() && item && item->description) description = item->description->trimmed();
  const QStringList serials = row.currentSerials();
  InvoiceItem line;
  if (item) line.itemId = item->id;
  line.itemName = lineName(row.name, description, serials);
  if (item) line.hsnCode = item->hsnCode;
  line.quantity = row.quantity();
  line.unit = row.unit;
  // The price the row was computed from, not the rate on show, so quantity × price − discount
  // still matches the stored total. lineIncludesTax depends on that match.
  line.unitPrice = row.pricedRate();
  line.discount = row.discount;
  line.taxRate = row.taxRate;
  line.taxAmount = row.taxAmount;
  line.totalAmount = row.total;
  if (!serials.isEmpty()) line.serialNumbers = serials.join(QStringLiteral(", "));
  return line;
}

void completeRowFromItem(BillRowData& row) {
  if (!row.item) return;
  const Item& item = *row.item;
  if (row.description.isEmpty() && item.description && !item.description->isEmpty())
    row.description = item.description->trimmed();
  if (row.mrp.isEmpty() && item.mrp > 0) row.mrp = fixedDecimals(item.mrp, item.mrp == std::trunc(item.mrp) ? 0 : 2);
  if (row.expiry.isEmpty() && item.expiryDate && !item.expiryDate->isEmpty()) row.expiry = item.expiryDate->trimmed();
}

bool lineIncludesTax(const InvoiceItem& line, double discountFactor) {
  double net = line.quantity * line.unitPrice - line.discount;
  // Written as a negated test so that a NaN becomes 0 as well.
  if (!(net > 0)) net = 0;
  double total = line.totalAmount;
  // Undoes the bill discount. With net 100, 18% GST and a factor of 0.9, a stored total of 106.20
  // becomes 118, which equals the reading without tax. A factor of 0 cannot be divided out, so the
  // total then stays as stored.
  if (discountFactor > 0 && discountFactor < 1) total /= discountFactor;
  // Each line is rounded to paise and its share of a bill discount too, so a total is never
  // exactly either reading: the nearer one tells how the line was priced.
  const double withoutTax = net * (1 + std::max(0.0, line.taxRate) / 100);
  // A tie counts as including tax. At a rate of 0 both readings are equal, so an untaxed line
  // never switches the whole bill to "Without Tax".
  return std::abs(total - net) <= std::abs(total - withoutTax);
}

bool storedLinesIncludeTax(const std::vector<InvoiceItem>& lines, double discountFactor) {
  for (const InvoiceItem& line : lines)
    if (!lineIncludesTax(line, discountFactor)) return false;
  return true;
}

double storedDiscountFactor(const Invoice& stored) {
  if (!(stored.discountAmount > 0) || !(stored.subtotal > 0)) return 1;
  double taxable = 0;
  for (const InvoiceItem& line : stored.items) taxable += line.totalAmount - line.taxAmount;
  // Lines that carry the discount add up to the subtotal less it; older lines to the subtotal.
  const double spread = std::max(0.0, stored.subtotal - stored.discountAmount);
  // With a subtotal of 1000 and a discount of 100, lines adding up to 900 give 0.9 and lines
  // adding up to 1000 give 1. A tie gives 1.
  if (std::abs(taxable - spread) >= std::abs(taxable - stored.subtotal)) return 1;
  return spread / stored.subtotal;
}

BillRowData rowFromStoredLine(const InvoiceItem& line, const std::vector<Item>& catalogue) {
  BillRowData row;
  const LineNameParts parts = splitLineName(line.itemName);
  row.name = parts.name;
  row.description = parts.description;
  row.serial = parts.serialText;
  row.qty = storedQuantityText(line.quantity);
  row.rate = storedPriceText(line.unitPrice);
  // A stored line keeps its discount in rupees only, so one typed as a percent comes back in the
  // amount field.
  if (line.discount > 0) row.discountAmount = storedPriceText(line.discount);
  row.unit = line.unit;
  row.taxRate = line.taxRate;
  row.priceIncludesTax = lineIncludesTax(line);
  if (line.itemId) {
    for (const Item& item : catalogue) {
      if (item.id == line.itemId) {
        row.item = item;
        break;
      }
    }
  }
  // Runs after the stored texts are in place, because it fills empty fields only: the line's own
  // description wins over the catalogue's. The recalculation then needs the quantity, rate,
  // discount and tax mode set above.
  completeRowFromItem(row);
  row.recalculate();
  return row;
}

}  // namespace billing
