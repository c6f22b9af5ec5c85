/*
 * Converts one document line to and from its stored row. Both public readers share a single
 * template, so a map and a statement's row follow the same key choices and defaults. Writing uses
 * the camelCase keys alone, so a line read from snake_case keys comes out in camelCase.
 */
#include "models/invoice_item.h"

#include "models/map_reader.h"

using namespace map_read;

namespace {

// The one set of reading rules of a line, for a map and for a row read in place.
template <class Row>
InvoiceItem readLine(const Row& map) {
  InvoiceItem l;
  l.id = truncatedNumber(map, "id");
  l.invoiceId = lenientInteger(map, eitherKey(map, "invoiceId", "invoice_id"));
  l.itemId = lenientInteger(map, eitherKey(map, "itemId", "item_id"));
  l.itemName = textForm(map, eitherKey(map, "itemName", "item_name")).value_or(QStringLiteral("Unknown Item"));
  l.hsnCode = sharedTextForm(map, eitherKey(map, "hsnCode", "hsn_code"));
  // A missing quantity counts as one piece, not none.
  l.quantity = number(map, "quantity").value_or(1);
  l.unit = textForm(map, "unit").value_or(QStringLiteral("Pcs"));
  l.unitPrice = number(map, eitherKey(map, "unitPrice", "unit_price")).value_or(0);
  l.discount = number(map, "discount").value_or(0);
  // The 18 stands in only when no rate can be read; a stored 0 is a value and stays 0, which keeps
  // untaxed lines untaxed.
  l.taxRate = number(map, eitherKey(map, "taxRate", "tax_rate")).value_or(18);
  l.taxAmount = number(map, eitherKey(map, "taxAmount", "tax_amount")).value_or(0);
  // Taken as stored and not worked out from quantity, price and tax, so a line without it reads as
  // 0 even when its price is known.
  l.totalAmount = number(map, eitherKey(map, "totalAmount", "total_amount")).value_or(0);
  l.serialNumbers = sharedTextForm(map, eitherKey(map, "serialNumbers", "serial_numbers"));
  return l;
}

}  // namespace

InvoiceItem InvoiceItem::fromMap(const RowMap& map) { return readLine(map); }
InvoiceItem InvoiceItem::fromRow(const map_read::StatementRow& row) { return readLine(row); }

RowMap InvoiceItem::toMap() const {
  RowMap m = RowMap::object();
  m["id"] = value(id);
  // Written from the field as it stands, so it has no value until the line has been given its
  // document's id.
  m["invoiceId"] = value(invoiceId);
  m["itemId"] = value(itemId);
  m["itemName"] = value(itemName);
  m["hsnCode"] = value(hsnCode);
  m["quantity"] = quantity;
  m["unit"] = value(unit);
  m["unitPrice"] = unitPrice;
  m["discount"] = discount;
  m["taxRate"] = taxRate;
  m["taxAmount"] = taxAmount;
  m["totalAmount"] = totalAmount;
  m["serialNumbers"] = value(serialNumbers);
  return m;
}
