/*
 * Checks how the item catalogue is searched, filtered, sorted, counted and selected from, using
 * six fixed items and a fixed day. itemRows() joins the items with the ids of dead stock and the
 * day, listItems() applies a query to those rows, and keptItemSelection() works on the listed
 * result. The chip counts take another path, from the items and the analytics summary, so they can
 * differ from what a filter lists.
 */
#include "screens/shared/item_catalogue.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Passed in as the current day, so expiry doesn't depend on when the tests run.
const QDate kToday(2025, 6, 15);

// The threshold is 5 for every item, and an empty `code` leaves the item without one.
Item item(qint64 id, const QString& name, double stock, const QString& code = {}) {
  Item i;
  i.id = id;
  i.name = name;
  i.stockQuantity = stock;
  i.lowStockThreshold = 5;
  if (!code.isEmpty()) i.itemCode = code;
  return i;
}

// The fixture of the catalogue: names that overlap, a code-only match, stocks around the
// threshold, an out-of-stock item expired last week and one dead-stock item.
std::vector<Item> catalogue() {
  Item expired = item(4, "Milk", 0);
  expired.expiryDate = kToday.addDays(-7).toString(Qt::ISODate);
  Item dead = item(6, "Old Lamp", 8);
  dead.salePrice = 90;
  Item drive = item(2, "Pen Drive", 6);
  drive.salePrice = 450;
  drive.category = QStringLiteral("general");
  // This order follows neither ids nor names, so the sort key "none" can be seen to keep it.
  return {item(1, "ball pen", 5), drive, item(3, "Stapler", 20, "XQ-77"), expired, item(5, "Zinc Clip", 12), dead};
}

QStringList names(const std::vector<ItemRow>& rows) {
  QStringList out;
  for (const ItemRow& r : rows) out << r.name;
  return out;
}

TEST(ItemCatalogueTest, FiltersAndSortsTheCatalogue) {
  // Id 6 marks Old Lamp as dead stock. Its stock of 8 alone wouldn't tell.
  const auto rows = itemRows(catalogue(), {6}, kToday);
  struct Case {
    const char* what;
    ItemQuery query;
    QStringList expected;
  };
  auto q = [](QString search, QString filter = {}, QString sort = QStringLiteral("name_asc"), std::optional<QString> category = {}) {
    ItemQuery query;
    query.search = search;
    query.stockFilter = filter;
    query.sortKey = sort;
    query.category = category;
    return query;
  };
  // " pen" finds "ball pen" but not "Pen Drive", which has no space before it. With a threshold of
  // 5, a stock of 5 is low and 6 is not, and the Milk with 0 counts as low too. By price, Pen
  // Drive at 450 comes before Old Lamp at 90, and the items without a set price follow.
  const std::vector<Case> cases = {
      {"a leading space is searched as typed", q(" pen"), {"ball pen"}},
      {"capitals find by lower case", q("PEN"), {"ball pen", "Pen Drive"}},
      {"the code alone finds an item", q("xq-7"), {"Stapler"}},
      {"low stock counts stock equal to the threshold", q("", "low_stock"), {"ball pen", "Milk"}},
      {"expiring lists an expired item without stock", q("", "expiring_soon"), {"Milk"}},
      {"dead stock by the analytics' ids", q("", "dead_stock"), {"Old Lamp"}},
      {"out of stock", q("", "out_of_stock"), {"Milk"}},
      {"in stock", q("z", "in_stock"), {"Zinc Clip"}},
      {"an unknown filter keeps all", q("", "whatever"),
       {"ball pen", "Milk", "Old Lamp", "Pen Drive", "Stapler", "Zinc Clip"}},
      {"category compares without case", q("", "", "name_asc", QStringLiteral("General")),
       {"ball pen", "Milk", "Old Lamp", "Pen Drive", "Stapler", "Zinc Clip"}},
      {"price highest first", q("p", "", "price_desc"), {"Pen Drive", "Old Lamp", "ball pen", "Stapler", "Zinc Clip"}},
      {"stock highest first", q("", "in_stock", "stock_desc"), {"Stapler", "Zinc Clip", "Old Lamp", "Pen Drive", "ball pen"}},
      {"another sort keeps the state's order", q("", "in_stock", "none"), {"ball pen", "Pen Drive", "Stapler", "Zinc Clip", "Old Lamp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names(listItems(rows, c.query)), c.expected);
  }
}

TEST(ItemCatalogueTest, ChipsCountTheCompanyWhateverTheSearch) {
  InventoryAnalyticsSummary analytics;
  analytics.deadStockItems.push_back({item(6, "Old Lamp", 8), 0});
  // Curd isn't in the catalogue, so the expiring count of 1 can only come from the analytics.
  analytics.expiringSoonItems.push_back(item(9, "Curd", 2));
  const auto items = catalogue();
  const ItemChipCounts counts = itemChipCounts(items, {items[0], items[3]}, analytics);
  EXPECT_EQ(counts.all, 6);
  EXPECT_EQ(counts.low, 2);
  EXPECT_EQ(counts.dead, 1);
  // The stock-0 expired item is listed by the filter but not counted by the chip.
  EXPECT_EQ(counts.expiring, 1);
  // Pressing the active chip clears the filter; pressing another one replaces it.
  EXPECT_EQ(toggledStockFilter("low_stock", "low_stock"), "");
  EXPECT_EQ(toggledStockFilter("", "low_stock"), "low_stock");
  EXPECT_EQ(toggledStockFilter("dead_stock", "low_stock"), "low_stock");
}

TEST(ItemCatalogueTest, SelectionFollowsTheListedItems) {
  const auto rows = itemRows(catalogue(), {}, kToday);
  ItemQuery pens;
  pens.search = QStringLiteral("pen");
  // "pen" lists the ids 1 and 2, in that order. No selection, or a hidden one such as 5, therefore
  // falls to 1, while 2 stays.
  const auto listed = listItems(rows, pens);
  EXPECT_EQ(keptItemSelection(std::nullopt, listed), 1);
  EXPECT_EQ(keptItemSelection(2, listed), 2);
  EXPECT_EQ(keptItemSelection(5, listed), 1) << "a hidden selection moves to the first listed";
  // An empty list clears the selection.
  EXPECT_EQ(keptItemSelection(5, {}), std::nullopt);
  EXPECT_EQ(storedItem(catalogue(), 3)->name, "Stapler");
  EXPECT_FALSE(storedItem(catalogue(), 42));
}

}  // namespace
}  // namespace zelk
