#pragma once

#include "models/item.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

// A scanned or typed code turned into an item of the catalogue, and a search text narrowed
// to the items it points to. The caller hands in the list (as a rule the whole catalogue the
// state holds) and acts on the answer itself; nothing here reads the books or a setting.
class BarcodeHelper {
 public:
  // The item the code stands for, from the given list (so an earlier item wins a tie), or
  // null. Passes in order: exact item code, the digits of the code (codes of three digits or
  // more, leading zeros ignored), the implicit "ITM<id>" or the bare id, a serial number, the
  // batch number, the HSN code, the whole name, the beginning of the name. Case and
  // surrounding blanks never matter.
  static const Item* findMatchingItem(const std::vector<Item>& items, const QString& code);

  // The items, in list order, whose code, name, implicit "ITM<id>" or HSN code contains the
  // query; a blank query keeps the list as it is.
  static std::vector<Item> filterMatchingItems(const std::vector<Item>& items, const QString& query);
  // One item against a query already trimmed and lower-cased (for filter models that test
  // row by row). An empty query matches every item.
  static bool matchesQuery(const Item& item, const QString& lowerQuery);

  // Opens the barcode scanner over `context` with `title` and answers the code it read,
  // trimmed; none when the scan was cancelled, read only blanks, or failed.
  static std::optional<QString> scanBarcodeHalfScreen(QWidget* context, const QString& title);
};
