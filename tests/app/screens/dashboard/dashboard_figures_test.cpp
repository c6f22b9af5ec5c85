/*
 * Pins down the small functions that turn books data into dashboard texts, statuses and keys,
 * using hand-built values. Nothing here needs a window or a store, and the day is passed in as an
 * argument, so each expectation depends only on what the test hands over. Two builders make a bill
 * and a company, and the tests feed these or literal order maps straight into the functions. Most
 * expectations sit on an edge: a fraction of a rupee due, a blank name, a missing map entry.
 */
#include "screens/dashboard/dashboard_figures.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using namespace dashboard;

// The three amounts are set independently and need not add up, so a case can hold a total of 100,
// nothing paid and only 0.005 due. No due date is filled in; a test that needs one sets it
// afterwards.
Invoice bill(double total, double paid, double due, bool cancelled = false) {
  Invoice invoice;
  invoice.id = 5;
  invoice.invoiceNumber = QStringLiteral("INV-5");
  invoice.partyName = QStringLiteral("Meena");
  invoice.date = QStringLiteral("2026-12-10");
  invoice.grandTotal = total;
  invoice.paidAmount = paid;
  invoice.balanceDue = due;
  invoice.isCancelled = cancelled;
  return invoice;
}

// An absent UPI id and a blank one are different inputs, so both can be passed: std::nullopt, or a
// string of spaces.
Business company(const QString& name, const QString& phone, std::optional<QString> upi) {
  Business b;
  b.name = name;
  b.phone = phone;
  b.upiId = std::move(upi);
  return b;
}

TEST(DashboardFigures, PaymentStatusOfRecentSales) {
  struct Case {
    const char* name;
    Invoice invoice;
    DocumentStatus status;
    const char* due;
  };
  // The order of the checks matters. A balance of 0.005 is paid even with nothing paid in, so the
  // balance is judged before the paid amount, and 0.01 still falls on the paid side. Cancelled
  // wins over an open balance of 1500.
  const std::vector<Case> cases{
      {"a paisa left is paid", bill(100, 99.99, 0.01), DocumentStatus::paid, ""},
      {"half a paisa and nothing paid is paid", bill(100, 0, 0.005), DocumentStatus::paid, ""},
      {"something paid is partial", bill(100, 40, 60), DocumentStatus::partial, "Due: ₹ 60.00"},
      {"nothing paid is unpaid", bill(5, 0, 5), DocumentStatus::unpaid, "Due: ₹ 5.00"},
      {"cancelled shows no due line", bill(1500, 0, 1500, true), DocumentStatus::cancelled, ""},
  };
  // The bills are dated 2026-12-10, so on that day nothing is late.
  const QDate dueDay(2026, 12, 10);
  for (const Case& c : cases) {
    const RecentRow row = recentRow(c.invoice, dueDay);
    EXPECT_EQ(row.status, c.status) << c.name;
    EXPECT_EQ(row.due, QString::fromUtf8(c.due)) << c.name;
  }
  EXPECT_EQ(documentStatusBadge(DocumentStatus::cancelled), "CANCELLED");
  // Due that day, an open one is overdue the day after and still shows what is due; one that
  // keeps no due date never is.
  Invoice dated = bill(100, 40, 60);
  // Late begins the day after the due date: due on the 10th, the bill is looked at on the 11th and
  // has become overdue instead of partial.
  dated.dueDate = QStringLiteral("2026-12-10");
  const RecentRow late = recentRow(dated, dueDay.addDays(1));
  EXPECT_EQ(late.status, DocumentStatus::overdue);
  EXPECT_EQ(late.due, "Due: ₹ 60.00");
  EXPECT_EQ(recentRow(bill(100, 40, 60), dueDay.addDays(400)).status, DocumentStatus::partial);
  // 125000 is large enough to show Indian digit grouping, 1,25,000.00, which the smaller amounts
  // above cannot tell from grouping by thousands.
  Invoice cash = bill(125000, 0, 125000);
  cash.partyName.clear();
  const RecentRow row = recentRow(cash, dueDay);
  EXPECT_EQ(row.initial, "C");
  EXPECT_EQ(row.party, "Cash Customer");
  EXPECT_EQ(row.subtitle, "#INV-5 • 10/12/2026");
  EXPECT_EQ(row.total, "₹ 1,25,000.00");
}

TEST(DashboardFigures, ShareMessage) {
  // A balance of 0.01 is still written into the message, although the recent list treats the same
  // balance as paid. The two rules are separate, so changing one tolerance must not move the
  // other.
  const auto shop = std::optional<Business>(company("Ravi Stores", "", std::nullopt));
  EXPECT_EQ(shareMessage(bill(1180, 1179.99, 0.01), shop),
            "Dear Meena, thank you for your business. Invoice #INV-5 amount: ₹ 1,180.00, Balance Due: ₹ 0.01. - Ravi Stores");
  EXPECT_EQ(shareMessage(bill(1180, 1180, 0), std::nullopt),
            "Dear Meena, thank you for your business. Invoice #INV-5 amount: ₹ 1,180.00. - ZelkBooks");
  // The bill has 1180 due but is cancelled, so the message leaves the balance out.
  EXPECT_EQ(shareMessage(bill(1180, 0, 1180, true), shop),
            "Dear Meena, thank you for your business. Invoice #INV-5 amount: ₹ 1,180.00. - Ravi Stores");
}

TEST(DashboardFigures, TerminalCodePaysOnlyTheCompanyItself) {
  EXPECT_EQ(terminalPayload(company("Ravi Stores", "", QStringLiteral("ravi@okaxis"))),
            "upi://pay?pa=ravi@okaxis&pn=Ravi%20Stores&cu=INR");
  // An empty name leaves pn= empty in the payload; the display fallback of companyName() does not
  // get in.
  EXPECT_EQ(terminalPayload(company("", "", QStringLiteral("ravi@okaxis"))), "upi://pay?pa=ravi@okaxis&pn=&cu=INR");
  EXPECT_EQ(terminalPayload(company("Ravi Stores", "", std::nullopt)), std::nullopt);
  // Blank text and text that is no UPI id give the same result as no id: no payload at all, so
  // there is nothing to draw a code from.
  EXPECT_EQ(terminalPayload(company("Ravi Stores", "", QStringLiteral("  "))), std::nullopt);
  EXPECT_EQ(terminalPayload(company("Ravi Stores", "", QStringLiteral("not an id"))), std::nullopt);
  EXPECT_EQ(terminalPayload(std::nullopt), std::nullopt);
  // The fallback initial is B although the fallback name starts with Z, so it is not taken from
  // the name.
  EXPECT_EQ(companyInitial(std::nullopt), "B");
  EXPECT_EQ(companyName(company("", "", std::nullopt)), "ZelkBooks Enterprise");
  EXPECT_EQ(companyInitial(company("ravi Stores", "", std::nullopt)), "R");
}

TEST(DashboardFigures, StoreIdIsThePhoneDigitsOrNone) {
  // The country code stays: only the plus sign, spaces and hyphen go, leaving 919876543210.
  EXPECT_EQ(storeId(company("A", " +91 98765-43210 ", std::nullopt)), "919876543210");
  EXPECT_EQ(storeId(company("A", "", std::nullopt)), "");
  EXPECT_EQ(storeId(company("A", "n/a", std::nullopt)), "");
  EXPECT_EQ(storeId(std::nullopt), "");
}

TEST(DashboardFigures, PendingAndPaidOrders) {
  struct Case {
    QVariantMap order;
    bool pending;
  };
  // Status is compared trimmed and without regard to case, but as a whole word: "CONVERTED" is
  // still pending while "CONVERTED_TO_SALE" is not. An order without a status counts as pending.
  for (const Case& c : {Case{{}, true}, Case{{{"orderStatus", " delivered "}}, true},
                        Case{{{"orderStatus", "CONVERTED"}}, true}, Case{{{"orderStatus", "rejected"}}, false},
                        Case{{{"orderStatus", "Canceled"}}, false}, Case{{{"orderStatus", "CONVERTED_TO_SALE"}}, false},
                        Case{{{"orderStatus", "cancelled "}}, false}}) {
    EXPECT_EQ(isPendingOnlineOrder(c.order), c.pending) << c.order.value("orderStatus").toString().toStdString();
  }
  // Paying by ONLINE_UPI is enough without a payment status, while a COD order needs the status
  // PAID.
  EXPECT_TRUE(isPaidOrder({{"paymentMethod", "ONLINE_UPI"}}));
  EXPECT_TRUE(isPaidOrder({{"paymentMethod", "COD"}, {"paymentStatus", "PAID"}}));
  EXPECT_FALSE(isPaidOrder({{"paymentStatus", "paid"}}));
}

TEST(DashboardFigures, OrderCardTexts) {
  // The three items cover the ways a quantity arrives: under "qty", missing, and under "quantity"
  // with a fraction. They read as 3, 1 and 2.5.
  const QVariantMap order{{"orderNo", "ORD-12"},
                          {"grandTotal", 1250.5},
                          {"items", QVariantList{QVariantMap{{"name", "Tea"}, {"qty", 3}}, QVariantMap{{"name", "Sugar"}},
                                                 QVariantMap{{"name", "Rice"}, {"quantity", 2.5}}}}};
  EXPECT_EQ(orderNumber(order), "ORD-12");
  EXPECT_EQ(orderId(order), "ORD-12");
  // A separate id goes before the order number, and a numeric one is turned into text; only
  // without it does the number serve as id.
  EXPECT_EQ(orderId({{"id", 77}, {"orderNo", "ORD-12"}}), "77");
  // Order cards put no space after the rupee sign, unlike the totals of the recent list.
  EXPECT_EQ(orderAmountText(order), "₹1,250.50");
  EXPECT_EQ(orderAmountText({{"grandTotal", 1250}}), "₹1,250.00");
  EXPECT_EQ(orderAmountText({}), "₹0.00");
  EXPECT_EQ(orderNumber({}), "ORD");
  EXPECT_EQ(orderItemsText(order), "Items: Tea (3), Sugar (1), Rice (2.5)");
  EXPECT_EQ(pendingBannerText(2), "2 NEW ONLINE ORDER(S) RECEIVED");
}

TEST(DashboardFigures, PeriodKeysOfThePill) {
  EXPECT_EQ(periodKey("This Month"), "filter_this_month");
  // A label without a key of its own falls back to the all-time key.
  EXPECT_EQ(periodKey("Yesterday"), "filter_all_time");
  // The key joins a count and the untranslated label. The screen tests find the chart by this
  // name, so a new format breaks their lookups.
  EXPECT_EQ(chartKey(5, "This Month"), "chart_5_This Month");
}

}  // namespace
}  // namespace zelk::test
