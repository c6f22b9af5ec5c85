/*
 * Checks how stock is sorted into dead, expired and soon-to-expire lists, and how much money each
 * group ties up. The helpers build one item or a one-line document with dates counted from a fixed
 * moment, and the tests pass these to `analyzeInventory` with that same moment as the clock.
 * Tables of cases share one loop, where `SCOPED_TRACE` names the failing row. The boundaries
 * pinned here are 45 days without a sale for dead stock and fewer than 60 days left for
 * soon-to-expire stock.
 */
#include "services/inventory_analytics_service.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A fixed clock keeps the day counts independent of when the tests run. It lies mid-morning so
// that a time of day later than 10:30 can show whether days or hours are counted.
const QDateTime kNow(QDate(2026, 3, 1), QTime(10, 30));

QString daysAgo(int days) { return kNow.date().addDays(-days).toString(Qt::ISODate); }
QString daysAhead(int days) { return kNow.date().addDays(days).toString(Qt::ISODate); }

// The default prices differ on purpose: 3 pieces are worth 30 at the purchase price and 60 at the
// sale price, so an expected 30 also proves which price was used. `createdAt` stays unset, which
// makes the item one without a known starting day.
Item stockItem(std::optional<qint64> id, const QString& name, double stock, double purchase = 10, double sale = 20,
               std::optional<QString> expiry = std::nullopt) {
  Item item;
  item.id = id;
  item.name = name;
  item.stockQuantity = stock;
  item.purchasePrice = purchase;
  item.salePrice = sale;
  item.expiryDate = std::move(expiry);
  return item;
}

// Sets only what the tests vary: type, date, cancellation, and the id and name on the single line.
// A null `itemId` makes a free-text line, which can be tied to an item by its name alone.
Invoice document(InvoiceType type, const QString& date, std::optional<qint64> itemId, const QString& lineName,
                 bool cancelled = false) {
  Invoice invoice;
  invoice.type = type;
  invoice.date = date;
  invoice.isCancelled = cancelled;
  InvoiceItem line;
  line.itemId = itemId;
  line.itemName = lineName;
  invoice.items.push_back(line);
  return invoice;
}

struct DeadStockCase {
  std::string what;
  std::vector<Invoice> invoices;
  Item item;
  bool dead;
  double blockedValue;
};

// An item with stock is dead once 45 calendar days have passed since its last live sale: with the
// clock at 2026-03-01, a sale on 2026-01-15 makes it dead and one on 2026-01-16 does not. The
// blocked value is stock times purchase price, 3 × 10 = 30, or the sale price when the purchase
// price is 0, 10 × 50 = 500.
TEST(InventoryAnalyticsTest, DeadStockByLastSale) {
  const std::vector<DeadStockCase> cases = {
      {"never sold counts as 999 days", {}, stockItem(1, "Soap", 3), true, 30},
      {"last sale 44 days ago", {document(InvoiceType::sale, daysAgo(44), 1, "Soap")}, stockItem(1, "Soap", 3), false, 0},
      {"last sale 45 days ago", {document(InvoiceType::sale, daysAgo(45), 1, "Soap")}, stockItem(1, "Soap", 3), true, 30},
      {"the latest of several sales decides",
       {document(InvoiceType::sale, daysAgo(90), 1, "Soap"), document(InvoiceType::sale, daysAgo(10), 1, "Soap")},
       stockItem(1, "Soap", 3), false, 0},
      {"a sale dated in the future is recent", {document(InvoiceType::sale, daysAhead(3), 1, "Soap")},
       stockItem(1, "Soap", 3), false, 0},
      {"only an estimate: never sold", {document(InvoiceType::estimate, daysAgo(1), 1, "Soap")},
       stockItem(1, "Soap", 3), true, 30},
      {"only a delivery challan: never sold", {document(InvoiceType::deliveryChallan, daysAgo(1), 1, "Soap")},
       stockItem(1, "Soap", 3), true, 30},
      {"sold only on a cancelled sale: never sold", {document(InvoiceType::sale, daysAgo(10), 1, "Soap", true)},
       stockItem(1, "Soap", 3), true, 30},
      {"a cancelled sale does not hide an older live one",
       {document(InvoiceType::sale, daysAgo(50), 1, "Soap"), document(InvoiceType::sale, daysAgo(2), 1, "Soap", true)},
       stockItem(1, "Soap", 3), true, 30},
      {"a free-text line matches by name, ignoring case and blanks",
       {document(InvoiceType::sale, daysAgo(2), std::nullopt, "  SOAP ")}, stockItem(1, "Soap", 3), false, 0},
      {"sales under the id win over a newer sale by name",
       {document(InvoiceType::sale, daysAgo(60), 1, "Soap"), document(InvoiceType::sale, daysAgo(2), std::nullopt, "Soap")},
       stockItem(1, "Soap", 3), true, 30},
      {"a document date that is not ISO contributes nothing",
       {document(InvoiceType::sale, kNow.date().addDays(-2).toString("dd/MM/yyyy"), 1, "Soap")},
       stockItem(1, "Soap", 3), true, 30},
      {"no stock is never dead", {}, stockItem(1, "Soap", 0), false, 0},
      {"negative stock is never dead", {}, stockItem(1, "Soap", -4), false, 0},
      {"valued by sale price without a purchase price", {}, stockItem(1, "Soap", 10, 0, 50), true, 500},
  };
  for (const DeadStockCase& c : cases) {
    SCOPED_TRACE(c.what);
    const InventoryAnalyticsSummary summary = InventoryAnalyticsService::analyzeInventory(c.invoices, {c.item}, kNow);
    // The size must be asserted, not just expected, because `front()` below is undefined on an
    // empty list. A failure here ends the whole test, so the remaining rows do not run.
    ASSERT_EQ(summary.deadStockItems.size(), c.dead ? 1u : 0u);
    EXPECT_DOUBLE_EQ(summary.totalDeadStockBlockedCapital, c.blockedValue);
    if (c.dead) {
      EXPECT_DOUBLE_EQ(summary.deadStockItems.front().blockedValue, c.blockedValue);
    }
  }
}

Item addedItem(std::optional<QString> createdAt) {
  Item item = stockItem(1, "Soap", 3);
  item.createdAt = std::move(createdAt);
  return item;
}

// Gives a full timestamp, unlike the date-only strings of `daysAgo`. A negative count lands in the
// future: -3 means three days ahead.
QString addedDaysAgo(int days, QTime at = QTime(9, 15)) {
  return QDateTime(kNow.date().addDays(-days), at).toString(Qt::ISODateWithMs);
}

// The later of the day added and the last sale starts the count. Added 10 days ago with a sale of
// the name 60 days ago gives 10 days, not dead; added 100 and sold 50 days ago gives 50, dead.
// Whole dates are compared: 23:59 on the 45th day back is only 44 days and some 10 hours ago, yet
// it counts as 45.
TEST(InventoryAnalyticsTest, DeadStockCountsFromTheDayTheItemWasAdded) {
  const std::vector<DeadStockCase> cases = {
      {"added today, never sold", {}, addedItem(addedDaysAgo(0)), false, 0},
      {"added 44 days ago, never sold", {}, addedItem(addedDaysAgo(44)), false, 0},
      {"added 45 days ago late in the day: the day counts, not the hour", {},
       addedItem(addedDaysAgo(45, QTime(23, 59))), true, 30},
      {"added 46 days ago, never sold", {}, addedItem(addedDaysAgo(46)), true, 30},
      {"no date (older books): never sold counts as 999 days", {}, addedItem(std::nullopt), true, 30},
      {"an unreadable date counts as none", {}, addedItem(QStringLiteral("sometime")), true, 30},
      {"added 100 days ago, last sold 50 days ago", {document(InvoiceType::sale, daysAgo(50), 1, "Soap")},
       addedItem(addedDaysAgo(100)), true, 30},
      {"added 100 days ago, last sold 10 days ago", {document(InvoiceType::sale, daysAgo(10), 1, "Soap")},
       addedItem(addedDaysAgo(100)), false, 0},
      {"added 10 days ago after a sale of the name 60 days ago",
       {document(InvoiceType::sale, daysAgo(60), std::nullopt, "Soap")}, addedItem(addedDaysAgo(10)), false, 0},
      {"added in the future: not dead", {}, addedItem(addedDaysAgo(-3)), false, 0},
  };
  for (const DeadStockCase& c : cases) {
    SCOPED_TRACE(c.what);
    const InventoryAnalyticsSummary summary = InventoryAnalyticsService::analyzeInventory(c.invoices, {c.item}, kNow);
    ASSERT_EQ(summary.deadStockItems.size(), c.dead ? 1u : 0u);
    EXPECT_DOUBLE_EQ(summary.totalDeadStockBlockedCapital, c.blockedValue);
  }
}

// The items are worth 10, 1000 and 100 in input order, so neither that order nor its reverse
// passes for the descending one. Their sum is the expected 1110.
TEST(InventoryAnalyticsTest, DeadStockIsSortedByBlockedValue) {
  const std::vector<Item> items = {stockItem(1, "Small", 1, 10), stockItem(2, "Large", 100, 10),
                                   stockItem(3, "Middle", 10, 10)};
  const InventoryAnalyticsSummary summary = InventoryAnalyticsService::analyzeInventory({}, items, kNow);
  ASSERT_EQ(summary.deadStockItems.size(), 3u);
  EXPECT_EQ(summary.deadStockItems[0].item.name, "Large");
  EXPECT_EQ(summary.deadStockItems[1].item.name, "Middle");
  EXPECT_EQ(summary.deadStockItems[2].item.name, "Small");
  EXPECT_DOUBLE_EQ(summary.totalDeadStockBlockedCapital, 1110);
}

// An item may be in one list or in neither; no row expects both flags.
struct ExpiryCase {
  std::string what;
  Item item;
  bool expired;
  bool soon;
};

// The expiry day itself still counts as usable: 0 to 59 days left is soon, 60 is outside the
// window, and a date before today is expired. A date that is not ISO puts the item in neither
// list, and so does zero stock. Each listed item risks 2 × 10 = 20.
TEST(InventoryAnalyticsTest, ExpiryWindows) {
  const std::vector<ExpiryCase> cases = {
      {"expired yesterday", stockItem(1, "Milk", 2, 10, 20, daysAgo(1)), true, false},
      {"expires today", stockItem(1, "Milk", 2, 10, 20, daysAhead(0)), false, true},
      {"expires in 59 days", stockItem(1, "Milk", 2, 10, 20, daysAhead(59)), false, true},
      {"expires in 60 days", stockItem(1, "Milk", 2, 10, 20, daysAhead(60)), false, false},
      {"day/month/year does not parse", stockItem(1, "Milk", 2, 10, 20, kNow.date().toString("dd/MM/yyyy")), false,
       false},
      {"month/year does not parse", stockItem(1, "Milk", 2, 10, 20, QStringLiteral("12/2026")), false, false},
      {"out of stock is in neither list", stockItem(1, "Milk", 0, 10, 20, daysAgo(1)), false, false},
  };
  for (const ExpiryCase& c : cases) {
    SCOPED_TRACE(c.what);
    const InventoryAnalyticsSummary summary = InventoryAnalyticsService::analyzeInventory({}, {c.item}, kNow);
    EXPECT_EQ(summary.expiredItems.size(), c.expired ? 1u : 0u);
    EXPECT_EQ(summary.expiringSoonItems.size(), c.soon ? 1u : 0u);
    EXPECT_DOUBLE_EQ(summary.totalExpiryRiskAmount, c.expired || c.soon ? 20 : 0);
  }
}

// Input order is the reverse of the expected one for the two soon items, 30 days left before 2.
// "Gone" has no purchase price and is valued at its sale price, 2 × 50 = 100, which joins 10 for
// "Late" and 30 for "Soon" in one total.
TEST(InventoryAnalyticsTest, ExpiringSoonIsSortedByDaysLeftAndRiskSumsBothLists) {
  const std::vector<Item> items = {stockItem(1, "Late", 1, 10, 0, daysAhead(30)),
                                   stockItem(2, "Gone", 2, 0, 50, daysAgo(3)),
                                   stockItem(3, "Soon", 3, 10, 0, daysAhead(2))};
  const InventoryAnalyticsSummary summary = InventoryAnalyticsService::analyzeInventory({}, items, kNow);
  ASSERT_EQ(summary.expiringSoonItems.size(), 2u);
  EXPECT_EQ(summary.expiringSoonItems[0].name, "Soon");
  EXPECT_EQ(summary.expiringSoonItems[1].name, "Late");
  ASSERT_EQ(summary.expiredItems.size(), 1u);
  EXPECT_EQ(summary.expiredItems[0].name, "Gone");
  EXPECT_DOUBLE_EQ(summary.totalExpiryRiskAmount, 10 + 100 + 30);
}

TEST(InventoryAnalyticsTest, EmptyListsGiveAnEmptySummary) {
  const InventoryAnalyticsSummary summary = InventoryAnalyticsService::analyzeInventory({}, {}, kNow);
  EXPECT_TRUE(summary.deadStockItems.empty());
  EXPECT_TRUE(summary.expiredItems.empty());
  EXPECT_TRUE(summary.expiringSoonItems.empty());
  EXPECT_EQ(summary.totalDeadStockBlockedCapital, 0);
  EXPECT_EQ(summary.totalExpiryRiskAmount, 0);
}

}  // namespace
