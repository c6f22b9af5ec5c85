/*
 * Stock figures, two stock rules and a list of ids hidden by hand go in, and the tests check what
 * the catalog shows for them. Single items come first, with their label, badge and visibility. A
 * whole list then goes through search and filter, the hidden ids are merged into one list, and the
 * texts for prices and refusals close the file. Catalog rows are positions in the item list, not
 * item ids.
 */
#include "screens/store/store_catalog.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

Item item(qint64 id, const char* name, double stock, double threshold, const char* category = "General") {
  Item out;
  out.id = id;
  out.name = QString::fromLatin1(name);
  out.stockQuantity = stock;
  out.lowStockThreshold = threshold;
  out.category = QString::fromLatin1(category);
  out.unit = QStringLiteral("Pcs");
  out.salePrice = 120;
  return out;
}

// No stock with a rule on outranks hiding by hand, so that row reads "Disabled (No Stock)" and not
// "Hidden". Stock of zero or less counts as out of stock and not as low. Still, the low rule alone
// is enough to disable such an item, even with threshold 0.
TEST(StoreCatalog, StockRulesDecideWhatTheStoreShowsAndHowTheRowReads) {
  const struct {
    const char* what;
    double stock;
    double threshold;
    bool outRule;
    bool lowRule;
    bool byHand;
    const char* label;
    const char* badge;
    bool outOfStock;
    bool low;
  } rows[] = {
      {"plenty, rules on", 10, 5, true, true, false, "Visible", "Stock: 10 Pcs", false, false},
      {"stock equal to the threshold is low", 5, 5, true, true, false, "Disabled (Low Stock)", "Low Stock: 5 Pcs",
       false, true},
      {"low, low rule off", 5, 5, true, false, false, "Visible", "Low Stock: 5 Pcs", false, true},
      {"no stock, only the low rule, threshold 0", 0, 0, false, true, false, "Disabled (No Stock)", "Out of Stock",
       true, false},
      {"negative stock", -2, 5, true, false, false, "Disabled (No Stock)", "Out of Stock", true, false},
      {"no stock, rules off", 0, 5, false, false, false, "Visible", "Out of Stock", true, false},
      {"hidden by hand", 10, 5, true, true, true, "Hidden", "Stock: 10 Pcs", false, false},
      {"hidden by hand and out of stock", 0, 5, true, true, true, "Disabled (No Stock)", "Out of Stock", true, false},
      {"a fraction of stock", 2.5, 1, true, true, false, "Visible", "Stock: 2.5 Pcs", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Item it = item(7, "Tea", row.stock, row.threshold);
    const StoreStockRules rules{row.outRule, row.lowRule};
    ManuallyHiddenItems hidden;
    if (row.byHand) hidden.hide(7);
    EXPECT_EQ(catalogStateLabel(it, rules, hidden), QString::fromUtf8(row.label));
    // The badge takes the item alone, so a rule that is off changes the label but not the badge:
    // stock 5 with threshold 5 is "Visible" and still "Low Stock: 5 Pcs".
    EXPECT_EQ(catalogStockBadge(it), QString::fromUtf8(row.badge));
    EXPECT_EQ(isOutOfStock(it), row.outOfStock);
    EXPECT_EQ(isLowStock(it), row.low);
    EXPECT_EQ(isItemActiveInStore(it, rules, hidden), QString::fromUtf8(row.label) == "Visible");
  }
}

TEST(StoreCatalog, TheAllChipFollowsTheSearchAndTheOthersCountEveryItem) {
  const std::vector<Item> items = {
      item(1, "Green Tea", 10, 5, "Beverages"), item(2, "Black Tea", 0, 5, "Beverages"),
      item(3, "Sugar", 4, 5, "Grocery"),        item(4, "Salt", 20, 5, "Grocery"),
      item(5, "Tea Cups", 8, 5, "Kitchen"),
  };
  ManuallyHiddenItems hidden;
  hidden.hide(4);
  // Black Tea is now hidden by hand and also out of stock. That separates the hidden count, which
  // is 1 for Salt, from the hidden chip, which lists both as rows 1 and 3.
  hidden.hide(2);
  const StoreStockRules rules{true, true};

  // The search ignores case and narrows just the matching count and the rows. The other counts
  // cover all five items, so Sugar is counted as low stock without matching "TEA".
  const CatalogPass all = catalogPass(items, rules, hidden, QStringLiteral("TEA"), CatalogFilter::all);
  EXPECT_EQ(all.counts.matching, 3);
  EXPECT_EQ(all.counts.total, 5);
  EXPECT_EQ(all.counts.visible, 2);     // Green Tea, Tea Cups
  EXPECT_EQ(all.counts.outOfStock, 1);  // Black Tea
  EXPECT_EQ(all.counts.lowStock, 1);    // Sugar
  EXPECT_EQ(all.counts.hidden, 1) << "Salt; Black Tea is hidden by a rule as well";
  EXPECT_EQ(all.rows, (std::vector<int>{0, 1, 4}));

  const struct {
    CatalogFilter filter;
    const char* query;
    std::vector<int> rows;
  } chips[] = {
      {CatalogFilter::active, "tea", {0, 4}},
      {CatalogFilter::outOfStock, "", {1}},
      {CatalogFilter::lowStock, "", {2}},
      {CatalogFilter::hidden, "", {1, 3}},
      {CatalogFilter::hidden, "grocery", {3}},
      {CatalogFilter::all, "kitchen", {4}},
      {CatalogFilter::lowStock, "tea", {}},
  };
  // Filter and search must both hold, and an empty search matches everything. "kitchen" and
  // "grocery" are found through the category, since no name contains them.
  for (const auto& chip : chips) {
    SCOPED_TRACE(catalogFilterValue(chip.filter).toStdString() + " / " + chip.query);
    EXPECT_EQ(catalogPass(items, rules, hidden, QString::fromLatin1(chip.query), chip.filter).rows, chip.rows);
  }
  EXPECT_EQ(emptyCatalogText(CatalogFilter::lowStock), "No products in \"LOW_STOCK\" filter");
  EXPECT_EQ(emptyCatalogText(CatalogFilter::all), "No products match your search");
}

TEST(StoreCatalog, TheStoreHidesTheItemsHiddenByHandFirstThenTheRuleHiddenOnesOnce) {
  std::vector<Item> items = {item(1, "A", 0, 5), item(2, "B", 3, 5), item(3, "C", 50, 5), item(4, "D", 2, 5)};
  // Stock 0 would let a rule hide this item, but it has no id to list, so it must be skipped.
  Item noId = item(0, "E", 0, 5);
  noId.id.reset();
  items.push_back(noId);
  ManuallyHiddenItems hidden;
  hidden.hide(3);
  hidden.hide(2);
  hidden.hide(3);
  EXPECT_EQ(hidden.ids(), (std::vector<qint64>{3, 2}));
  // Ids hidden by hand keep their order, then rule-hidden items follow in item order: 1 with stock
  // 0 and 4 with stock 2. Item 2 is low as well but already listed.
  EXPECT_EQ(effectiveHiddenItemIds(items, {true, true}, hidden), (std::vector<qint64>{3, 2, 1, 4}));
  EXPECT_EQ(effectiveHiddenItemIds(items, {true, false}, hidden), (std::vector<qint64>{3, 2, 1}));
  EXPECT_EQ(effectiveHiddenItemIds(items, {false, false}, hidden), (std::vector<qint64>{3, 2}));

  // Hide all, then show all: exactly what the rules allow comes back.
  for (const Item& it : items)
    if (it.id) hidden.hide(*it.id);
  // Clearing empties the hand list alone, so the rules still hide 1, 2 and 4, while 3 with stock
  // 50 comes back.
  hidden.clear();
  EXPECT_EQ(effectiveHiddenItemIds(items, {true, true}, hidden), (std::vector<qint64>{1, 2, 4}));
  hidden.show(99);
  EXPECT_TRUE(hidden.ids().empty());
}

TEST(StoreCatalog, TheRowTextsOfPricesAndRefusals) {
  Item tea = item(1, "Tea", 3, 5);
  EXPECT_EQ(catalogPriceLine(tea), "₹120.00 / Pcs");
  tea.salePrice = 99.5;
  EXPECT_EQ(catalogPriceLine(tea), "₹99.50 / Pcs");
  EXPECT_EQ(cannotEnableMessage(tea),
            "Cannot enable \"Tea\": Current stock is 3 Pcs (Low Stock).\nAdd stock in Items or Purchase Bill to "
            "automatically enable in catalog.");
  tea.stockQuantity = 0;
  EXPECT_TRUE(cannotEnableMessage(tea).startsWith("Cannot enable \"Tea\": Current stock is 0 (Out of Stock)."));
}

}  // namespace
}  // namespace zelk
