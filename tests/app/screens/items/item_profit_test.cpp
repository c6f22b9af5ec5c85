/*
 * Checks the text for sharing an item and the profit figures per item. Small helpers build items,
 * invoice lines and documents in memory; itemWiseProfit then matches lines to items by id, takes
 * returns off the sales and ranks the result by profit. The last test covers how quantities and
 * profits are written.
 */
#include "screens/items/item_profit.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

Item item(qint64 id, const QString& name, double sale, double purchase, const QString& unit = QStringLiteral("Pcs")) {
  Item i;
  i.id = id;
  i.name = name;
  i.salePrice = sale;
  i.purchasePrice = purchase;
  i.unit = unit;
  return i;
}

// A line whose value before tax is quantity × price less the discount.
InvoiceItem line(qint64 itemId, double quantity, double price, double discount = 0) {
  InvoiceItem l;
  l.itemId = itemId;
  l.quantity = quantity;
  l.unitPrice = price;
  l.discount = discount;
  // The tax sits on top of the value before tax, so revenue taken from the line total would be too
  // high: 3 × 10 would count as 35.40 instead of 30.
  l.taxAmount = (quantity * price - discount) * 0.18;
  l.totalAmount = quantity * price - discount + l.taxAmount;
  return l;
}

Invoice document(InvoiceType type, std::vector<InvoiceItem> lines, bool cancelled = false) {
  Invoice d;
  d.type = type;
  d.items = std::move(lines);
  d.isCancelled = cancelled;
  return d;
}

TEST(ItemShareTextTest, WritesFourLinesWithTheStockAsItIs) {
  Item rice = item(1, "Rice 5kg", 1250, 900, "Bag");
  rice.stockQuantity = 12;
  EXPECT_EQ(itemShareText(rice), QStringLiteral("Item: Rice 5kg\nSale Price: ₹ 1,250.00\nAvailable Stock: 12 Bag\nShared via ZelkBooks"));
  rice.stockQuantity = 2.54;
  // Two decimals are kept, because a stock rounded to 2.5 would misstate what is available.
  EXPECT_TRUE(itemShareText(rice).contains(QStringLiteral("Available Stock: 2.54 Bag\n")));
}

TEST(ItemWiseProfitTest, CountsSalesLessReturnsAndSkipsOtherKinds) {
  const std::vector<Item> items = {item(1, "Unsold", 50, 30), item(2, "Below Cost", 40, 60), item(3, "Pen", 10, 6),
                                   item(4, "Rice", 100, 80, "Kg")};
  // Item 1 appears on a cancelled sale, an estimate and a challan only, so any of these counted by
  // mistake would turn its zeros into figures.
  const std::vector<Invoice> documents = {
      document(InvoiceType::sale, {line(3, 3, 10), line(2, 1, 40)}),
      document(InvoiceType::sale, {line(1, 5, 50)}, /*cancelled=*/true),
      document(InvoiceType::estimate, {line(1, 5, 50)}),
      document(InvoiceType::deliveryChallan, {line(1, 5, 50)}),
      document(InvoiceType::sale, {line(4, 2.5, 100, 50)}),
      document(InvoiceType::saleReturn, {line(3, 1, 10)}),
      document(InvoiceType::saleReturn, {line(3, 1, 10)}, /*cancelled=*/true),
      document(InvoiceType::sale, {line(99, 4, 10)}),  // an item no longer listed
  };
  const ItemProfit profit = itemWiseProfit(items, documents);
  // One row for each listed item, sold or not; the line for item 99 adds none.
  ASSERT_EQ(profit.rows.size(), 4u);
  struct Expected {
    const char* name;
    double sold, revenue, profit;
  };
  // Rice: 250 less the 50 discount, cost 2.5 × 80. Pen: 3 sold, 1 returned. Equal profits keep
  // the item list's order.
  const Expected expected[] = {{"Pen", 2, 20, 8}, {"Unsold", 0, 0, 0}, {"Rice", 2.5, 200, 0}, {"Below Cost", 1, 40, -20}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(profit.rows[i].item.name, QString::fromUtf8(expected[i].name));
    EXPECT_DOUBLE_EQ(profit.rows[i].sold, expected[i].sold);
    // Compared with a tolerance, since these figures come out of sums and products of fractions.
    EXPECT_NEAR(profit.rows[i].revenue, expected[i].revenue, 1e-9);
    EXPECT_NEAR(profit.rows[i].profit, expected[i].profit, 1e-9);
  }
  // 20 + 0 + 200 + 40. The 40 from the unlisted item 99 is left out, otherwise the sum would be
  // 300.
  EXPECT_NEAR(profit.totalRevenue, 260, 1e-9);
  // 8 + 0 + 0 − 20: a loss on one item lowers the total.
  EXPECT_NEAR(profit.grossProfit, -12, 1e-9);
  // Nothing was sold here, so there is no revenue to divide by and the margin is given as 0.
  EXPECT_EQ(marginText(profit.rows[1].margin), QStringLiteral("0.0% margin"));
  // The margin is profit over revenue: −20 / 40.
  EXPECT_EQ(marginText(profit.rows[3].margin), QStringLiteral("-50.0% margin"));
}

TEST(ItemWiseProfitTest, FormatsSoldAndProfit) {
  struct Case {
    double value;
    const char* sold;
    const char* profit;
  };
  // A profit carries its sign before the rupee sign, and 0 counts as positive. The sold quantity
  // has no plus sign, and its minus appears when more came back than was sold.
  const Case cases[] = {{3, "3", "+₹ 3.00"}, {2.5, "2.5", "+₹ 2.50"}, {0, "0", "+₹ 0.00"}, {-40, "-40", "-₹ 40.00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(soldQuantityText(c.value), QString::fromUtf8(c.sold));
    EXPECT_EQ(profitText(c.value), QString::fromUtf8(c.profit));
  }
}

}  // namespace
}  // namespace zelk
