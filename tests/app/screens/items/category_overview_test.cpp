/*
 * Checks the numbers behind category tiles and unit counts on items built in memory, with no
 * database or widget involved. Category and unit names match items in any letter case, while the
 * test of which tiles may be deleted does tell case apart. Results keep a fixed order, so the
 * tests compare them by position.
 */
#include "screens/items/category_overview.h"

#include <gtest/gtest.h>

namespace {

using namespace category_overview;

Item item(const QString& category, const QString& unit, double stock = 0, double purchase = 0) {
  Item i;
  i.name = category + unit;
  i.category = category;
  i.unit = unit;
  i.stockQuantity = stock;
  i.purchasePrice = purchase;
  return i;
}

TEST(CategoryOverview, TilesCountInAnyCaseAndOnlyTheSharedFourAreKept) {
  const std::vector<QString> names = {"Electronics", "general", "General", "Grocery", "Hardware", "Toys"};
  // Grocery joins both spellings: 2 products worth 2 × 50 + 0 × 80 = 100. Negative stock is not
  // clipped, so Toys is worth -1 × 10 = -10. "Gone" is not among the names and gets no tile.
  const std::vector<Item> items = {item("GROCERY", "Kg", 2, 50), item("grocery", "Kg", 0, 80), item("Toys", "Pcs", -1, 10),
                                   item("Gone", "Pcs", 5, 5)};
  const std::vector<CategoryTile> tiles = categoryTiles(names, items);
  ASSERT_EQ(tiles.size(), names.size());
  struct Expect {
    const char* name;
    int products;
    double value;
    bool deletable;
  };
  const Expect expected[] = {{"Electronics", 0, 0, false}, {"general", 0, 0, true}, {"General", 0, 0, false},
                             {"Grocery", 2, 100, false},   {"Hardware", 0, 0, false}, {"Toys", 1, -10, true}};
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i].name, expected[i].name);
    EXPECT_EQ(tiles[i].products, expected[i].products) << expected[i].name;
    EXPECT_DOUBLE_EQ(tiles[i].stockValue, expected[i].value) << expected[i].name;
    EXPECT_EQ(tiles[i].deletable, expected[i].deletable) << expected[i].name;
  }
}

TEST(CategoryOverview, UnitsCountTheTwelveInAnyCaseAndNothingElse) {
  const std::vector<Item> items = {item("a", "PCS"), item("a", "pcs"), item("a", "Kg"), item("a", "Quintal"),
                                   item("a", "")};
  // Two spellings of Pcs and one Kg make the total of 3.
  const std::vector<UnitCount> counts = unitCounts(items);
  ASSERT_EQ(counts.size(), 12u);
  EXPECT_EQ(counts[0].unit, "Pcs");
  EXPECT_EQ(counts[0].items, 2);
  EXPECT_EQ(counts[2].unit, "Kg");
  EXPECT_EQ(counts[2].items, 1);
  EXPECT_EQ(counts[11].unit, "Btl");
  int total = 0;
  for (const UnitCount& c : counts) total += c.items;
  EXPECT_EQ(total, 3) << "a unit outside the twelve counts nowhere";
}

}  // namespace
