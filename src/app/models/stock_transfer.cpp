/*
 * Converts logged godown transfers between stored rows and StockTransfer. A row lacking item,
 * godown, quantity or date still loads, with 0 or empty text in those fields, while id and notes
 * stay optional.
 */
#include "models/stock_transfer.h"

#include "models/map_reader.h"

using namespace map_read;

StockTransfer StockTransfer::fromMap(const RowMap& map) {
  StockTransfer t;
  t.id = integer(map, "id");
  t.itemId = integer(map, "itemId").value_or(0);
  t.itemName = text(map, "itemName").value_or(QString());
  t.fromGodownId = integer(map, "fromGodownId").value_or(0);
  t.fromGodownName = text(map, "fromGodownName").value_or(QString());
  t.toGodownId = integer(map, "toGodownId").value_or(0);
  t.toGodownName = text(map, "toGodownName").value_or(QString());
  t.quantity = number(map, "quantity").value_or(0);
  t.date = text(map, "date").value_or(QString());
  t.notes = text(map, "notes");
  return t;
}

RowMap StockTransfer::toMap() const {
  RowMap m = RowMap::object();
  // The id key is written even when the transfer has no id, unlike in Party::toMap, which leaves
  // it out.
  m["id"] = value(id);
  m["itemId"] = itemId;
  m["itemName"] = value(itemName);
  m["fromGodownId"] = fromGodownId;
  m["fromGodownName"] = value(fromGodownName);
  m["toGodownId"] = toGodownId;
  m["toGodownName"] = value(toGodownName);
  m["quantity"] = quantity;
  m["date"] = value(date);
  m["notes"] = value(notes);
  return m;
}
