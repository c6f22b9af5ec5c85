/*
 * Orders arrive as JSON objects whose keys may be missing or go by a second name, and these tests
 * fix how they are read. A status text is first taken from the order, then decides badge, tone,
 * chip and whether the order is open. Counts and chip rows are built from the same statuses over a
 * list. The rest covers line amounts, payment, ids, the customer message and the order time.
 */
#include "screens/store/store_orders.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// A null status leaves the key out altogether, which lets the tests cover an order without a
// status as well as one with an unknown status.
RowMap order(const char* status) {
  RowMap o = RowMap::object();
  o["id"] = 1;
  if (status) o["orderStatus"] = status;
  return o;
}

// Letter case does not matter, as "delivered" shows. An unknown status such as "ON_HOLD" falls
// back to the "New Order" badge and counts as open, yet the pending chip leaves it out, so open
// and pending are not the same test. The all chip takes everything here except the three cancelled
// spellings.
TEST(StoreOrders, EveryStatusHasItsBadgeToneChipAndOpenness) {
  const struct {
    const char* status;  // null: no status key
    const char* badge;
    OrderTone tone;
    bool open;
    bool pending;
    bool active;
    bool cancelled;
  } rows[] = {
      {nullptr, "New Order", OrderTone::open, true, true, true, false},
      {"NEW", "New Order", OrderTone::open, true, true, true, false},
      {"PREPARING", "Preparing", OrderTone::open, true, true, true, false},
      {"OUT_FOR_DELIVERY", "Out for Delivery", OrderTone::open, true, true, true, false},
      {"delivered", "Delivered", OrderTone::delivered, false, false, true, false},
      {"CONVERTED_TO_SALE", "Invoiced", OrderTone::invoiced, false, false, true, false},
      {"CANCELLED", "Cancelled", OrderTone::cancelled, false, false, false, true},
      {"CANCELED", "Cancelled", OrderTone::cancelled, false, false, false, true},
      {"REJECTED", "Cancelled", OrderTone::cancelled, false, false, false, true},
      {"ON_HOLD", "New Order", OrderTone::open, true, false, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.status ? row.status : "(none)");
    const QString status = orderStatusOf(order(row.status));
    EXPECT_EQ(orderStatusBadgeText(status), QString::fromLatin1(row.badge));
    EXPECT_EQ(orderTone(status), row.tone);
    EXPECT_EQ(isOpenStatus(status), row.open);
    EXPECT_EQ(orderPassesChip(status, OrderChip::pending), row.pending);
    EXPECT_EQ(orderPassesChip(status, OrderChip::all), row.active);
    EXPECT_EQ(orderPassesChip(status, OrderChip::cancelled), row.cancelled);
  }
}

TEST(StoreOrders, TheChipsAndThePillCountTheFetchedOrders) {
  const RowList orders = {order("NEW"), order("PREPARING"), order("DELIVERED"), order("CONVERTED_TO_SALE"),
                          order("CANCELED")};
  const OrderChipCounts counts = orderChipCounts(orders);
  // Active means not cancelled: five orders less the "CANCELED" one gives 4, with delivered and
  // invoiced orders still included.
  EXPECT_EQ(counts.active, 4);
  EXPECT_EQ(counts.pending, 2);
  EXPECT_EQ(counts.delivered, 1);
  EXPECT_EQ(counts.converted, 1);
  EXPECT_EQ(counts.cancelled, 1);
  EXPECT_EQ(openOrderCount(orders), 2);
  EXPECT_EQ(ordersOfChip(orders, OrderChip::pending), (std::vector<int>{0, 1}));
  EXPECT_FALSE(canConvertOrder(orderStatusOf(orders[3]))) << "an invoiced order is not invoiced twice";
  EXPECT_TRUE(canConvertOrder(orderStatusOf(orders[0])));
}

TEST(StoreOrders, LinesAmountsAndPaymentReadWithTheirFallbacks) {
  const struct {
    const char* line;
    double quantity;
    double total;
    const char* label;
  } rows[] = {
      {R"({"name":"Tea","quantity":2,"qty":5,"price":10})", 2, 20, "2× Tea"},
      {R"({"name":"Tea","qty":1.5,"price":10})", 1.5, 15, "1.5× Tea"},
      {R"({"name":"Tea","price":10})", 1, 10, "1× Tea"},
      {R"({"name":"Tea","quantity":3,"price":10,"total":25})", 3, 25, "3× Tea"},
      {R"({"name":"Tea"})", 1, 0, "1× Tea"},
  };
  // "quantity" wins over "qty", and 1 is used when both are missing. A stored "total" wins over
  // the product, so 3 at 10 with total 25 gives 25, not 30. Without a price the total is 0.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const RowMap line = RowMap::parse(row.line);
    EXPECT_EQ(orderLineQuantity(line), row.quantity);
    EXPECT_EQ(orderLineTotal(line), row.total);
    EXPECT_EQ(orderLineLabel(line), QString::fromUtf8(row.label));
  }
  EXPECT_EQ(orderAmountText(450), "₹450.00");
  EXPECT_EQ(orderAmountText(99.5), "₹99.50");
  // An online payment counts as paid without a payment status, while cash on delivery needs
  // "PAID".
  EXPECT_TRUE(isOrderPaid(RowMap::parse(R"({"paymentMethod":"ONLINE_UPI"})")));
  EXPECT_TRUE(isOrderPaid(RowMap::parse(R"({"paymentMethod":"COD","paymentStatus":"PAID"})")));
  EXPECT_FALSE(isOrderPaid(RowMap::parse(R"({"paymentMethod":"COD"})")));
  EXPECT_EQ(orderIdOf(RowMap::parse(R"({"orderNo":"A-17"})")), "A-17");
  // The id comes before the order number when both exist, and a numeric id is turned into text.
  EXPECT_EQ(orderIdOf(RowMap::parse(R"({"id":42,"orderNo":"A-17"})")), "42");
  // With no name in the order the greeting says "Customer". The status appears in capitals as its
  // raw value, not as the badge text.
  EXPECT_EQ(orderWhatsAppText(RowMap::parse(R"({"orderNo":"A-17","grandTotal":99.5,"orderStatus":"preparing"})")),
            "Namaste Customer! We received your order #A-17 for ₹99.50. Status: PREPARING.");
}

TEST(StoreOrders, OrderTimesShowInLocalTime) {
  const QDateTime utc(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc());
  // The expected text is built in the machine's own time zone and locale, so the test holds
  // anywhere. At UTC+5:30 with English names, 09:00 UTC reads "05 Mar, 02:30 PM".
  const QString local = QLocale().toString(utc.toLocalTime(), QStringLiteral("dd MMM, hh:mm AP"));
  EXPECT_EQ(formatOrderTime(RowMap::parse(R"({"createdAt":"2026-03-05T09:00:00Z"})")), local);
  EXPECT_EQ(formatOrderTime(RowMap::parse(R"({"date":"2026-03-05T09:00:00.000Z"})")), local);
  // A time that cannot be parsed is shown as it was stored; an order with neither time key gives
  // an empty text.
  EXPECT_EQ(formatOrderTime(RowMap::parse(R"({"createdAt":"yesterday"})")), "yesterday");
  EXPECT_EQ(formatOrderTime(RowMap::parse(R"({"notes":"x"})")), "");
  // This checks the shape of the expected text itself. Month and AM/PM are matched loosely because
  // they depend on the locale.
  EXPECT_TRUE(QRegularExpression("^\\d\\d \\S+, \\d\\d:\\d\\d \\S+$").match(local).hasMatch()) << local.toStdString();
}

}  // namespace
}  // namespace zelk
