#pragma once

#include "models/invoice_item.h"

// An item's stored sale or purchase price includes GST: a shop's price list, shelf tag and
// supplier's rate name what is paid, tax in, and the buyer at the counter pays just that.
// Every path that puts an item's price into a document (grids, cards, add-item pages, the
// counter, voice lines, online orders) takes it through here into the document's own mode, so
// the line's total is the price either way and no screen reads the price a second way.
namespace billing {

double itemRateInBillMode(double itemPrice, double taxRate, bool billIncludesTax);

// A stored line's price per unit before GST: the rate of a line priced without tax, else the
// line's taxable value per unit.
double lineUnitPriceBeforeTax(const InvoiceItem& line);

}  // namespace billing
