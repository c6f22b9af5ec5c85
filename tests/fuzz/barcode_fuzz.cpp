// libFuzzer target for the reading of a scanned or typed code (a barcode's or QR code's text)
// against the catalogue, and for the search text the items page narrows by.
// Build and run: scripts/fuzz.sh barcode [seconds]
#include "utils/barcode_helper.h"

#include "fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>

namespace {

Item item(qint64 id, const QString& name, std::optional<QString> code) {
  Item i;
  i.id = id;
  i.name = name;
  i.itemCode = std::move(code);
  return i;
}

// Something for every pass to find: codes, digits with leading zeros, ids, serials, batches,
// HSN codes and names.
const std::vector<Item>& catalogue() {
  static const std::vector<Item> items = [] {
    std::vector<Item> list;
    list.push_back(item(1, "Laptop Stand", QStringLiteral("SKU-12345")));
    list.push_back(item(2, "USB Cable", QStringLiteral("0012345")));
    list.push_back(item(3, "Pen Drive", QStringLiteral("abc-01")));
    list.push_back(item(12, "Notebook", std::nullopt));
    Item serial = item(20, "Phone", QStringLiteral("PH"));
    serial.serialNumbers = QStringLiteral("SN001, sn002 ,SN003");
    list.push_back(serial);
    Item batch = item(21, "Syrup", QStringLiteral("SY"));
    batch.batchNumber = QStringLiteral("B-77");
    batch.hsnCode = QStringLiteral("3004");
    list.push_back(batch);
    list.push_back(Item{});
    return list;
  }();
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zelk::fuzz::silenceLog(), true);
  (void)silenced;
  const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::vector<Item>& items = catalogue();
  // An answer is one of the list's own items.
  if (const Item* found = BarcodeHelper::findMatchingItem(items, code))
    if (found < items.data() || found >= items.data() + items.size()) __builtin_trap();
  if (BarcodeHelper::filterMatchingItems(items, code).size() > items.size()) __builtin_trap();
  (void)BarcodeHelper::matchesQuery(items.front(), code.trimmed().toLower());
  return 0;
}
