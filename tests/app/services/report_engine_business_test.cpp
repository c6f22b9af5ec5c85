/*
 * Runs the report calculations on small hand-made books and compares the results with figures that
 * can be worked out on paper: profit and loss, balance sheet, profit per bill and per item, and
 * the aging of unpaid sales. The helpers build items and documents with just the fields a case
 * needs, and the calculations take them as plain lists, so no test depends on stored data. Several
 * tests tie two calculations together, since the same expense, stock or sale line must get the
 * same answer in both. Aging depends on the current day and therefore takes a manual clock.
 */
#include "services/report_engine.h"

#include "report_fixtures.h"
#include "services/expense_notes.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using fixture::Doc;
using fixture::Line;
using fixture::doc;
using fixture::docWithLines;

namespace {

// The tax rate keeps its default, with which the purchase price counts in full: 10 bags at 40 are
// worth 400 below. Tests on GST set the rate themselves.
Item item(const QString& name, double purchasePrice, double stock, std::optional<QString> code = std::nullopt) {
  Item i;
  i.name = name;
  i.purchasePrice = purchasePrice;
  i.stockQuantity = stock;
  i.itemCode = code;
  return i;
}

// The category travels as the party name, and the notes may carry a "Category:" or "Type:" entry
// that also bears on the classification.
Invoice expense(const QString& category, std::optional<QString> notes, double amount) {
  return doc({.number = "EXP-1", .party = category, .notes = notes, .grandTotal = amount});
}

// A document with an amount but no lines, for inputs where only the sum matters.
Invoice total(double amount, bool cancelled = false) {
  return doc({.number = "D", .grandTotal = amount, .cancelled = cancelled});
}

TEST(ProfitAndLoss, TradingAccountOfAPeriod) {
  const std::vector<Item> items = {item("Rice Bag", 40, 10)};
  const std::vector<Invoice> sales = {
      docWithLines({.number = "S1", .lines = {{.name = " rice bag ", .quantity = 3, .unitPrice = 200, .rate = 0, .tax = 0,
                                               .total = 600}}}),
      docWithLines({.number = "S2", .lines = {{.name = "Rice Bag", .quantity = 50, .total = 9000}}, .cancelled = true}),
  };
  // The lists are expenses, items, purchase returns, purchases, sale returns, sales. Both returns
  // are 100 here, so this test would not notice them swapped; the 800 and 12000 in the next test
  // tell them apart.
  const ProfitLossReport r = ReportEngine::calculateProfitAndLoss(
      {expense("Freight & Transportation (Inward)", {}, 50), expense("Office & Shop Rent", {}, 80),
       doc({.number = "EXP-2", .party = "Freight", .notes = "Type: Direct", .grandTotal = 1000, .cancelled = true})},
      items, {total(100)}, {total(300), total(700, true)}, {total(100)}, sales);
  // The cancelled bill of 9000 is left out, as are the cancelled purchase of 700 and the cancelled
  // expense of 1000 in the figures below.
  EXPECT_DOUBLE_EQ(r.totalSales, 600);
  EXPECT_DOUBLE_EQ(r.saleReturns, 100);
  EXPECT_DOUBLE_EQ(r.netSales, 500);
  EXPECT_DOUBLE_EQ(r.netPurchases, 200);
  EXPECT_DOUBLE_EQ(r.directExpenses, 50);
  EXPECT_DOUBLE_EQ(r.indirectExpenses, 80);
  EXPECT_DOUBLE_EQ(r.closingStock, 400);
  // Three bags at 40 plus 50 of direct expenses; " rice bag " finds its item despite spaces and
  // case.
  EXPECT_DOUBLE_EQ(r.costOfGoodsSold, 170);
  // Opening stock is derived, not entered: cost 170 + closing 400 - net purchases 200 - direct
  // expenses 50 = 320.
  EXPECT_DOUBLE_EQ(r.openingStock, 320);
  EXPECT_DOUBLE_EQ(r.grossProfit, 330);
  // Net sales 500 less cost 170 is 330, and less the indirect 80 it is 250. The margin is taken on
  // net sales: 250 of 500 is 50 %.
  EXPECT_DOUBLE_EQ(r.netProfit, 250);
  EXPECT_DOUBLE_EQ(r.netMarginPercent, 50);
}

TEST(ProfitAndLoss, CostFallsBackToTheFirstPurchasePrice) {
  const std::vector<Invoice> purchases = {
      docWithLines({.number = "P1", .lines = {{.name = "Rice Bag", .quantity = 5, .unitPrice = 38, .total = 190}}}),
      docWithLines({.number = "P2", .lines = {{.name = "rice bag", .quantity = 5, .unitPrice = 45, .total = 225}}}),
  };
  const std::vector<Invoice> sales = {
      docWithLines({.number = "S1", .lines = {{.name = "Rice Bag", .quantity = 3, .total = 500}}})};
  const ProfitLossReport r = ReportEngine::calculateProfitAndLoss({}, {item("Rice Bag", 0, 10)}, {}, purchases, {}, sales);
  // The item has price 0, so the first purchase supplies the cost: 3 × 38 = 114. The later price
  // of 45 would give 135.
  EXPECT_DOUBLE_EQ(r.costOfGoodsSold, 114);
  // Unpriced sales: the stock is taken as unchanged and purchases are the cost.
  const ProfitLossReport unpriced = ReportEngine::calculateProfitAndLoss(
      {expense("Wages", "Type: Direct", 30)}, {item("Oil", 10, 4), item("Soap", 5, -2)}, {}, {total(300)}, {},
      {docWithLines({.number = "S", .lines = {{.name = "Unknown", .quantity = 1, .total = 100}}})});
  // Only the oil counts, 4 × 10; the negative soap stock adds nothing. With both stocks equal they
  // cancel out, which leaves purchases 300 + direct 30 = 330 as the cost.
  EXPECT_DOUBLE_EQ(unpriced.openingStock, 40);
  EXPECT_DOUBLE_EQ(unpriced.closingStock, 40);
  EXPECT_DOUBLE_EQ(unpriced.costOfGoodsSold, 330);
  // Returns above the totals floor at 0.
  const ProfitLossReport returns =
      ReportEngine::calculateProfitAndLoss({}, {}, {total(800)}, {total(500)}, {total(12000)}, {total(10000)});
  EXPECT_EQ(returns.netSales, 0);
  EXPECT_EQ(returns.netPurchases, 0);
  // With net sales at 0 there is nothing to divide by, and the margin is 0 rather than NaN or
  // infinity.
  EXPECT_EQ(returns.netMarginPercent, 0);
}

TEST(ProfitAndLoss, DirectAndIndirectExpenses) {
  struct Case {
    QString category;
    std::optional<QString> notes;
    bool direct;
  };
  // An explicit "Type:" wins over what the category suggests, in either direction and in any
  // letter case. Without one, words in the party name or the notes decide, also in Devanagari, and
  // an expense that matches nothing, such as "Tea and snacks", is indirect.
  const Case cases[] = {
      {"Freight & Transportation (Inward)", "Category: Freight | Type: Indirect", false},
      {"Office & Shop Rent", "Category: Rent | Type: Direct", true},
      {"Landlord", "Category: Staff Salaries & Wages", true},
      {"Customer refund", std::nullopt, true},
      {"Labour", "TYPE: INDIRECT", false},
      {"Tea and snacks", std::nullopt, false},
      {QString::fromUtf8("\u092E\u091C\u0926\u0942\u0930\u0940 payment"), std::nullopt, true},
      {"Auto", QString::fromUtf8("\u092D\u093E\u0921\u093C\u093E"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category.toStdString());
    const ProfitLossReport r =
        ReportEngine::calculateProfitAndLoss({expense(c.category, c.notes, 100)}, {}, {}, {}, {}, {});
    EXPECT_EQ(r.directExpenses, c.direct ? 100 : 0);
    EXPECT_EQ(r.indirectExpenses, c.direct ? 0 : 100);
  }
}

// The register and the profit and loss decide the type of an expense by one rule.
TEST(ProfitAndLoss, ExpensesAreDirectExactlyWhenTheRegisterSaysSo) {
  const Invoice expenses[] = {
      expense("Transport Co", QStringLiteral("Diesel for van"), 100),
      expense("Landlord", QStringLiteral("Category: Office & Shop Rent | Type: Indirect"), 100),
      expense("Loader", QStringLiteral("Category: Hamali | Type: Direct"), 100),
      expense("Shop", QStringLiteral("Category: Tea, Refreshment & Snacks"), 100),
  };
  for (const Invoice& e : expenses) {
    SCOPED_TRACE(e.partyName.toStdString());
    const ProfitLossReport r = ReportEngine::calculateProfitAndLoss({e}, {}, {}, {}, {}, {});
    const bool direct = expense_notes::type(e) == QLatin1String(expense_notes::kDirect);
    EXPECT_EQ(r.directExpenses, direct ? 100 : 0);
    EXPECT_EQ(r.indirectExpenses, direct ? 0 : 100);
  }
  // Fixes one answer outright: the loop alone would also pass if both sides called every expense
  // indirect.
  EXPECT_EQ(expense_notes::type(expenses[0]), QLatin1String(expense_notes::kDirect));
}

// Closing stock is valued at the purchase price without GST in both statements.
TEST(BalanceSheet, StockHasTheValueTheProfitAndLossGivesIt) {
  // The prices include GST: 118 / 1.18 and 105 / 1.05 are both 100, so 10 and 4 pieces make 1400.
  // The item with stock -3 must add 0, not take away 150.
  Item soap = item("Soap", 118, 10);
  soap.taxRate = 18;
  Item rice = item("Rice", 105, 4);
  rice.taxRate = 5;
  const std::vector<Item> items = {soap, rice, item("Broken", 50, -3)};
  const BalanceSheetReport sheet = ReportEngine::calculateBalanceSheet({}, items, {}, {}, 0);
  const ProfitLossReport pl = ReportEngine::calculateProfitAndLoss({}, items, {}, {}, {}, {});
  EXPECT_NEAR(sheet.stockValue, 10 * 100 + 4 * 100, 1e-9);
  EXPECT_NEAR(sheet.stockValue, pl.closingStock, 1e-9);
}

TEST(BalanceSheet, CapitalBalancesToThePaisa) {
  auto bank = [](double balance) {
    BankAccount a;
    a.currentBalance = balance;
    return a;
  };
  auto party = [](double balance) {
    Party p;
    p.currentBalance = balance;
    return p;
  };
  auto loan = [](LoanType type, double balance) {
    LoanAccount l;
    l.type = type;
    l.currentBalance = balance;
    return l;
  };
  // The sign decides the side for banks and parties: a negative bank balance is an overdraft and a
  // negative party balance a payable, both shown as positive amounts. Loans are sorted by their
  // type instead.
  const BalanceSheetReport r = ReportEngine::calculateBalanceSheet(
      {bank(1000.10), bank(-2000), bank(0)}, {item("Soap", 10, -5), item("Oil", 12.35, 7)},
      {loan(LoanType::given, 1000), loan(LoanType::taken, 2500.5)}, {party(500.25), party(-300.15), party(0)}, -100);
  // Negative cash is not moved to the liabilities as an overdraft is; it stays in the assets and
  // lowers them.
  EXPECT_DOUBLE_EQ(r.cashInHand, -100);
  EXPECT_NEAR(r.bankBalance, 1000.10, 1e-9);
  EXPECT_DOUBLE_EQ(r.overdrafts, 2000);
  EXPECT_NEAR(r.receivables, 500.25, 1e-9);
  EXPECT_NEAR(r.payables, 300.15, 1e-9);
  // Stock below nothing is worth nothing, as in the profit and loss.
  EXPECT_NEAR(r.stockValue, 86.45, 1e-9);
  EXPECT_DOUBLE_EQ(r.loansGiven, 1000);
  EXPECT_DOUBLE_EQ(r.loansTaken, 2500.5);
  // Assets: -100 + 1000.10 + 500.25 + 86.45 + 1000 = 2486.80. Liabilities: 2000 + 300.15 + 2500.50
  // = 4800.65. Capital is the difference and may be negative.
  EXPECT_NEAR(r.totalAssets, 2486.80, 1e-9);
  EXPECT_NEAR(r.totalLiabilities, 4800.65, 1e-9);
  EXPECT_NEAR(r.capital, -2313.85, 1e-9);
  EXPECT_NEAR(r.totalAssets, r.totalLiabilities + r.capital, 0.005);
}

TEST(Profit, CostRules) {
  const std::vector<Item> items = {item("rice 5KG ", 40, 0, "RC5"), item("Sugar", 30, 0, "SG"),
                                   item("Free Sample", 0, 0), item("TEA", 50, 0), item("tea", 60, 0)};
  struct Case {
    const char* what;
    Line line;
    double cost, profit, marginPercent;
  };
  // Profit is taken on the total without tax: for the pen 236 - 36 = 200, cost 0.8 × 100 × 2 =
  // 160, profit 40 or 20 %. A matched item priced 0 really costs 0 here; the 80 % estimate, which
  // would give 32, is only for names not in the catalogue.
  const Case cases[] = {
      {"catalogue price of the same name", {.name = "Rice 5kg", .quantity = 3, .rate = 0, .total = 165}, 120, 45, 45.0 / 165 * 100},
      {"no match: 80 % of the unit price", {.name = "Pen", .quantity = 2, .unitPrice = 100, .tax = 36, .total = 236}, 160, 40,
       20},
      {"matched at price 0", {.name = "Free Sample", .quantity = 4, .unitPrice = 10, .rate = 0, .total = 40}, 0, 40, 100},
      {"the later of two names differing in case", {.name = "Tea", .quantity = 1, .rate = 0, .total = 100}, 60, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same single line goes through both reports, so the bill and the item row must arrive at
    // the same cost.
    const std::vector<Invoice> sales = {docWithLines({.number = "S", .lines = {c.line}})};
    const QList<BillWiseProfitEntry> bills = ReportEngine::calculateBillWiseProfit(items, sales);
    ASSERT_EQ(bills.size(), 1);
    EXPECT_DOUBLE_EQ(bills[0].cost, c.cost);
    const QList<ItemWiseProfitEntry> rows = ReportEngine::calculateItemWiseProfit(items, sales);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].cost, c.cost);
    EXPECT_DOUBLE_EQ(rows[0].profit, c.profit);
    EXPECT_DOUBLE_EQ(rows[0].marginPercent, c.marginPercent);
  }
}

TEST(Profit, BillsWithoutLinesAndItemGroups) {
  struct Case {
    double subtotal, grandTotal, cost, profit, marginPercent;
  };
  // Without lines the cost is 80 % of the subtotal, or of the grand total when the subtotal is 0,
  // while profit and margin are taken on the grand total: 0.8 × 450 = 360, 500 - 360 = 140, 140 /
  // 500 = 28 %. A bill of 0 gets margin 0 instead of a division by zero.
  const Case cases[] = {{0, 500, 400, 100, 20}, {450, 500, 360, 140, 28}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    const QList<BillWiseProfitEntry> bills = ReportEngine::calculateBillWiseProfit(
        {}, {doc({.number = "S", .date = "2024-09-01", .subtotal = c.subtotal, .grandTotal = c.grandTotal})});
    ASSERT_EQ(bills.size(), 1);
    EXPECT_DOUBLE_EQ(bills[0].cost, c.cost);
    EXPECT_DOUBLE_EQ(bills[0].profit, c.profit);
    EXPECT_DOUBLE_EQ(bills[0].marginPercent, c.marginPercent);
    EXPECT_EQ(bills[0].date, "2024-09-01");
  }
  const std::vector<Item> items = {item("Sugar", 30, 0, "SG")};
  const std::vector<Invoice> sales = {
      docWithLines({.number = "A", .lines = {{.name = "Sugar", .quantity = 1, .rate = 0, .total = 40},
                                             {.name = " sugar", .quantity = 2, .rate = 0, .total = 100}}}),
      docWithLines({.number = "B", .lines = {{.name = "Sugar", .quantity = 9, .total = 900}}, .cancelled = true}),
  };
  const QList<ItemWiseProfitEntry> rows = ReportEngine::calculateItemWiseProfit(items, sales);
  // Rows are grouped by the trimmed name with its case kept, so "Sugar" and "sugar" stay apart
  // although both find the same catalogue item and code. The row with profit 100 - 2 × 30 = 40
  // precedes the one with 40 - 30 = 10, though its line comes later in the bill.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].itemName, "sugar");
  EXPECT_DOUBLE_EQ(rows[0].profit, 40);
  EXPECT_EQ(rows[0].itemCode, "SG");
  EXPECT_EQ(rows[1].itemName, "Sugar");
  EXPECT_EQ(rows[1].itemCode, "SG");
  EXPECT_EQ(ReportEngine::calculateBillWiseProfit(items, sales).size(), 1);
  EXPECT_TRUE(ReportEngine::calculateItemWiseProfit(items, {}).isEmpty());
}

TEST(SaleAging, BucketsByWholeDays) {
  // No zone is pinned here: the clock and the dates are built from the same local day, so the day
  // counts hold in any zone.
  const QDateTime now(QDate(2025, 11, 15), QTime(10, 0));
  const zelk::test::ManualClock clock(now.toMSecsSinceEpoch());
  auto dated = [&](int daysAgo) { return now.date().addDays(-daysAgo).toString("yyyy-MM-dd"); };
  struct Case {
    QString date;
    int bucket;  // 0: 0-30, 1: 31-60, 2: 61-90, 3: over 90, -1: unreadable
  };
  // Both sides of each limit are listed, and a date in the future counts as current. "15/01/24" is
  // readable here, although the period filter rejects texts with a two-digit year.
  const Case cases[] = {
      {dated(0), 0},  {dated(30), 0}, {dated(31), 1},  {dated(60), 1},  {dated(61), 2},
      {dated(90), 2}, {dated(91), 3}, {dated(-5), 0},  {"", -1},        {"15/01", -1},
      {"2024-1-5", -1}, {"2024/01/15", 3}, {"15/01/24", 3},
      // A date that names no day is in no bucket, never rolled into the next month.
      {"31/02/2024", -1}, {"2024-02-30", -1}, {"32/07/2024", -1},
      {now.date().addDays(-45).toString("dd/MM/yyyy") + ", 10:30 AM", 1},
      {now.date().addDays(-45).toString("yyyy-MM-dd") + "T18:00:00", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toStdString());
    Invoice inv = doc({.number = "S", .date = c.date, .party = "ABC"});
    inv.balanceDue = 100;
    const SaleAgingReport r = ReportEngine::calculateSaleAging({inv}, clock);
    const double buckets[] = {r.due0To30, r.due31To60, r.due61To90, r.dueOver90};
    // For bucket -1 no index matches, so each of the four must be 0.
    for (int b = 0; b < 4; ++b) EXPECT_EQ(buckets[b], b == c.bucket ? 100 : 0) << "bucket " << b;
    EXPECT_EQ(r.totalDue, c.bucket < 0 ? 0 : 100);
    // A bill with an unreadable date is left out of the total but reported by itself, so the
    // amount does not vanish unnoticed. The ASSERT also guards front(), which must not be called
    // on an empty list.
    ASSERT_EQ(r.unreadableDates.size(), c.bucket < 0 ? 1 : 0);
    if (c.bucket < 0) {
      EXPECT_EQ(r.unreadableDates.front().date, c.date);
    }
  }
}

TEST(SaleAging, PartiesAndThresholds) {
  const QDateTime now(QDate(2025, 11, 15), QTime(10, 0));
  const zelk::test::ManualClock clock(now.toMSecsSinceEpoch());
  auto due = [](const QString& party, double balance, const QString& date, std::optional<QString> phone = {},
                bool cancelled = false) {
    Invoice inv = doc({.number = "S", .date = date, .party = party, .cancelled = cancelled});
    inv.balanceDue = balance;
    inv.partyPhone = phone;
    return inv;
  };
  // The first bill of "ABC Traders" has no phone and the second does, to show which one the party
  // row takes; 0.01 and 0.02 sit on either side of the smallest balance that counts.
  const SaleAgingReport r = ReportEngine::calculateSaleAging(
      {due("ABC Traders", 100, "2025-11-10"), due("ABC Traders", 50, "2025-01-01", "98765"),
       due("abc traders", 120, "2025-11-01", "12345"), due("Zero", 0.01, "2025-11-01"),
       due("Tiny", 0.02, "2025-11-01"), due("Cancelled", 500, "2025-11-01", {}, true)},
      clock);
  ASSERT_EQ(r.parties.size(), 3);
  EXPECT_EQ(r.parties[0].partyName, "ABC Traders");
  // The phone comes from the party's first bill; the number on the later one does not fill the
  // gap.
  EXPECT_EQ(r.parties[0].phone, "-");
  EXPECT_DOUBLE_EQ(r.parties[0].totalDue, 150);
  EXPECT_DOUBLE_EQ(r.parties[0].dueOver90, 50);
  // Names are compared with their case, so this is a second party and not part of the first.
  EXPECT_EQ(r.parties[1].partyName, "abc traders");
  EXPECT_EQ(r.parties[1].phone, "12345");
  EXPECT_EQ(r.parties[2].partyName, "Tiny");
  // 150 + 120 + 0.02: the balance of 0.01 is missing from the total as well as from the rows, and
  // so is the cancelled bill.
  EXPECT_DOUBLE_EQ(r.totalDue, 270.02);
}

}  // namespace
