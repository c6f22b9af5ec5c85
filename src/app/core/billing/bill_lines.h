#pragma once

#include "core/billing/bill_row.h"
#include "models/invoice.h"
#include "models/invoice_item.h"
#include "models/item.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// How bill rows become stored lines and stored lines become rows again.
namespace billing {

// The catalogue item a row's line refers to: the row's own item, else the first catalogue
// item whose trimmed name or item code equals the row's trimmed name, ignoring case; none
// when nothing matches.
std::optional<Item> lineItemFor(const BillRowData& row, const std::vector<Item>& catalogue);
// The first catalogue item with exactly this name, ignoring case and surrounding blanks.
std::optional<Item> itemNamed(const QString& name, const std::vector<Item>& catalogue);

// The stored line name: the trimmed name, then the description on a line of its own unless
// the name already contains it (ignoring case), then "(S/N: A1, A2)" on a line of its own.
// The description is the row's, else the item's; `serials` are the row's current serials.
QString lineName(const QString& name, const QString& description, const QStringList& serials);

// `lineName` read back: the first line is the name; the first later line starting with
// "(S/N:" gives the serial text; the other lines are the description.
struct LineNameParts {
  QString name;
  QString description;
  QString serialText;
};
LineNameParts splitLineName(const QString& storedName);

// The line of a named row as last recalculated; `item` is `lineItemFor` of the row.
InvoiceItem lineFromRow(const BillRowData& row, const std::optional<Item>& item);

// The share of its taxable value each line of a stored document kept after the bill
// discount: 1 for a document without one, or stored before discounts were spread over lines.
double storedDiscountFactor(const Invoice& stored);

// Fills what the row leaves empty from its item: the description, the MRP (two decimals when
// it has a fraction, bare when whole, empty when not above 0) and the expiry date.
void completeRowFromItem(BillRowData& row);

// A row that stores the line again unchanged: the name split back, quantity and rate in their
// shortest decimal form, the line discount as its rupee amount, the row's tax mode from the
// stored amounts (see `lineIncludesTax`), the item found by id in the catalogue (none when it
// no longer exists) and completed from it, recalculated.
BillRowData rowFromStoredLine(const InvoiceItem& line, const std::vector<Item>& catalogue);

// A stored line counts as priced with tax when its total is nearer to its net (quantity × rate
// − discount, not below 0) than to that net with its GST added. `discountFactor` is the line's
// share of the bill discount (`storedDiscountFactor`), taken off again before the comparison.
bool lineIncludesTax(const InvoiceItem& line, double discountFactor = 1);
// The bill-wide tax switch of stored lines: off ("Without Tax") when any line was stored
// without tax; on for a bill without lines. `discountFactor` is the lines' share of the bill
// discount (`storedDiscountFactor`), taken off again before the lines are compared.
bool storedLinesIncludeTax(const std::vector<InvoiceItem>& lines, double discountFactor = 1);

}  // namespace billing
