#pragma once

// An item's stored sale or purchase price includes GST. Every path that puts an item's price
// into a document (grids, cards, add-item pages, the counter, voice lines, online orders) takes
// it through here into the document's own mode, so the line's total is the price either way.
namespace billing {

double itemRateInBillMode(double itemPrice, double taxRate, bool billIncludesTax);

}  // namespace billing
