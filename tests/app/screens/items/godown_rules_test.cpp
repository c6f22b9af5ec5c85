/*
 * Checks the godown rules as plain functions, on values built by hand and without a screen or
 * database. They cover the value of stock, the texts, the search, the reading of the form, the
 * choice of source and destination, and the transfer record with its message. Optional fields
 * carry a rule of their own: an address or a remark of spaces becomes an absent value, not an
 * empty text. Source and destination are positions in the godown list, while transfers store
 * godown ids.
 */
#include "screens/items/godown_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace godown_rules;

Godown godown(qint64 id, const QString& name, std::optional<QString> address = std::nullopt) {
  Godown g;
  g.id = id;
  g.name = name;
  g.address = address;
  return g;
}

TEST(GodownRules, StockValueTakesPositiveStockAtPurchaseElseSalePrice) {
  auto item = [](double stock, double purchase, double sale) {
    Item i;
    i.stockQuantity = stock;
    i.purchasePrice = purchase;
    i.salePrice = sale;
    return i;
  };
  // 10 × 20 = 200, plus 4 × 25 = 100 because a purchase price of 0 falls back to the sale price.
  // Zero and negative stock add nothing.
  EXPECT_DOUBLE_EQ(totalStockValue({item(10, 20, 30), item(4, 0, 25), item(0, 50, 60), item(-3, 10, 10)}), 300.0);
  EXPECT_DOUBLE_EQ(totalStockValue({}), 0.0);
}

TEST(GodownRules, TextsOfThePageAndItsCards) {
  EXPECT_EQ(activeLocationsText(1), "1 Active Godown Location");
  EXPECT_EQ(activeLocationsText(2), "2 Active Godown Locations");
  EXPECT_EQ(activeLocationsText(0), "0 Active Godown Locations");
  EXPECT_EQ(addressText(godown(1, "A")), "No address specified");
  EXPECT_EQ(addressText(godown(1, "A", QString("  "))), "No address specified");
  EXPECT_EQ(addressText(godown(1, "A", QString("Sector 18"))), "Sector 18");
  EXPECT_EQ(quantityText(2.6), "2.6 units");
  EXPECT_EQ(quantityText(5), "5 units");
}

TEST(GodownRules, SearchLooksInNameAndAddressInAnyCase) {
  const Godown shop = godown(1, "Shop Counter", QString("Ground Floor"));
  const Godown bare = godown(2, "Basement");
  struct Case {
    const char* search;
    bool shop, bare;
  };
  // The search text is trimmed first, and a blank one matches every godown. The godown without an
  // address can match by name only.
  for (const Case& c : {Case{"", true, true}, Case{"  ", true, true}, Case{" ground ", true, false},
                        Case{"BASE", false, true}, Case{"floor", true, false}, Case{"x", false, false}}) {
    EXPECT_EQ(matches(shop, c.search), c.shop) << c.search;
    EXPECT_EQ(matches(bare, c.search), c.bare) << c.search;
  }
}

TEST(GodownRules, FormTrimsTheNameAndDropsABlankAddress) {
  Godown stored = godown(7, "Old", QString("Old place"));
  stored.createdAt = "2024-01-01T10:00:00";
  EXPECT_EQ(nameError("   "), QString("Please enter Godown Name"));
  EXPECT_EQ(nameError(" A "), std::nullopt);
  // The form result starts from the stored godown, so the id and creation time, which the form
  // does not hold, survive an edit.
  const Godown edited = fromForm(stored, "  Shop  ", "   ", true);
  EXPECT_EQ(edited.id, 7);
  EXPECT_EQ(edited.createdAt, "2024-01-01T10:00:00");
  EXPECT_EQ(edited.name, "Shop");
  EXPECT_EQ(edited.address, std::nullopt);
  EXPECT_TRUE(edited.isDefault);
  EXPECT_EQ(fromForm(stored, "Shop", " Sector 18 ", false).address, QString("Sector 18"));
}

TEST(GodownRules, TransferChoicesNeverPairAGodownWithItself) {
  const std::vector<Godown> list = {godown(3, "Main"), godown(5, "Shop"), godown(9, "Back")};
  struct Case {
    const char* what;
    std::optional<qint64> preselected;
    int source, destination;
  };
  // Id 5 stands at position 1, so the source is 1 and the destination is the first other position,
  // 0. An unknown id falls back to the first godown, as if none were preselected.
  for (const Case& c : {Case{"none", std::nullopt, 0, 1}, Case{"second", 5, 1, 0}, Case{"last", 9, 2, 0},
                        Case{"unknown id", 42, 0, 1}}) {
    const TransferChoice choice = initialChoice(list, c.preselected);
    EXPECT_EQ(choice.source, c.source) << c.what;
    EXPECT_EQ(choice.destination, c.destination) << c.what;
  }
  // The destination picked as the new source moves to the first other godown.
  TransferChoice choice{0, 1};
  choice = withSource(list, choice, 1);
  EXPECT_EQ(choice.source, 1);
  EXPECT_EQ(choice.destination, 0);
  choice = withSource(list, {0, 2}, 1);
  EXPECT_EQ(choice.destination, 2) << "a destination that differs stays";
  // The result holds positions in the full list, with a gap at the source, so an entry's place in
  // a destination picker is not its place in the list: here the second entry means godown 2.
  EXPECT_EQ(destinations(list, 1), (std::vector<int>{0, 2}));
}

TEST(GodownRules, QuantityReadsDecimalsAndAnythingElseAsZero) {
  struct Case {
    const char* text;
    double quantity;
  };
  // A negative number comes through as it is, so a caller that needs a positive quantity must test
  // for it. The comma in "1,000" is read as a thousands separator.
  for (const Case& c : {Case{" 2.6 ", 2.6}, Case{"5", 5}, Case{"", 0}, Case{"abc", 0}, Case{"-1", -1},
                        Case{"1,000", 1000}, Case{"nan", 0}})
    EXPECT_DOUBLE_EQ(quantityOf(c.text), c.quantity) << c.text;
}

TEST(GodownRules, DateRangeAlwaysHoldsToday) {
  // The usual range runs from 2020 to 2030, and the nearer end stretches to today when today lies
  // outside it.
  EXPECT_EQ(dateRange(QDate(2025, 3, 5)), std::make_pair(QDate(2020, 1, 1), QDate(2030, 1, 1)));
  EXPECT_EQ(dateRange(QDate(2031, 6, 2)).second, QDate(2031, 6, 2));
  EXPECT_EQ(dateRange(QDate(2019, 12, 31)).first, QDate(2019, 12, 31));
}

TEST(GodownRules, TransferRecordAndItsMessage) {
  Item rice;
  rice.id = 12;
  rice.name = "Rice";
  rice.unit = "Pcs";
  const StockTransfer t = transferOf(rice, godown(3, "Main"), godown(5, "Shop"), 2.6, QDate(2025, 3, 5), "   ");
  EXPECT_EQ(t.itemId, 12);
  EXPECT_EQ(t.itemName, "Rice");
  EXPECT_EQ(t.fromGodownId, 3);
  EXPECT_EQ(t.toGodownName, "Shop");
  EXPECT_DOUBLE_EQ(t.quantity, 2.6);
  EXPECT_EQ(t.date, "05/03/2025");
  EXPECT_EQ(t.notes, std::nullopt) << "blank remarks are no notes";
  EXPECT_EQ(transferOf(rice, godown(3, "Main"), godown(5, "Shop"), 1, QDate(2025, 3, 5), " top up ").notes,
            QString("top up"));
  EXPECT_EQ(doneMessage(t, "Pcs"), "Successfully transferred 2.6 Pcs from Main to Shop");
  StockTransfer whole = t;
  // The message writes a whole quantity as "5.0", while quantityText gives "5 units".
  whole.quantity = 5;
  EXPECT_EQ(doneMessage(whole, "Kg"), "Successfully transferred 5.0 Kg from Main to Shop");
  rice.stockQuantity = 12.5;
  EXPECT_EQ(itemChoiceText(rice), "Rice (Stock: 12.5 Pcs)");
}

TEST(GodownRules, ProductsMovedInCountDistinctItemsByIdElseByName) {
  auto moved = [](qint64 itemId, const QString& name, qint64 to) {
    StockTransfer t;
    t.itemId = itemId;
    t.itemName = name;
    t.toGodownId = to;
    return t;
  };
  // Godown 5 gets 3: id 1 counts once although its name changed, id 2 once, and the two rows with
  // id 0 share the name "Loose" and count once. Godown 9 has no entry, so value() gives 0.
  const QHash<qint64, int> counts = productsMovedIn({moved(1, "Rice", 5), moved(1, "Rice (renamed)", 5), moved(2, "Dal", 5),
                                                     moved(0, "Loose", 5), moved(0, "Loose", 5), moved(1, "Rice", 3)});
  EXPECT_EQ(counts.value(5), 3);
  EXPECT_EQ(counts.value(3), 1);
  EXPECT_EQ(counts.value(9), 0);
}

}  // namespace
