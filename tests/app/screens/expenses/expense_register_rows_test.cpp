/*
 * Checks how stored expenses become register rows and how those rows are filtered, sorted, summed
 * and labelled. Invoices from expense() go through expenseRow() or expenseRows(), and the results
 * are then given to an ExpenseFilter, filteredExpenseRows() or expenseTotals(). Period filters
 * measure from a fixed moment on 31 March 2025, so the expected answers do not depend on the day
 * the tests run. Several cases pin down what happens to dates that cannot be read, categories that
 * no longer exist and cancelled expenses.
 */
#include "screens/expenses/expense_register_rows.h"

#include "models/date_format.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// 10:00 in Kolkata is 04:30 UTC, so the calendar day is 31 March in both zones.
const QDateTime kFilterNow(QDate(2025, 3, 31), QTime(10, 0), QTimeZone("Asia/Kolkata"));

Invoice expense(qint64 id, const QString& date, double amount, const QString& notes, const QString& party = {},
                PaymentMode mode = PaymentMode::cash) {
  Invoice e;
  e.id = id;
  e.type = InvoiceType::expense;
  // Pads the id with zeros to three digits: id 1 becomes EXP-001.
  e.invoiceNumber = QStringLiteral("EXP-%1").arg(id, 3, 10, QLatin1Char('0'));
  e.date = date;
  e.grandTotal = amount;
  e.notes = notes;
  e.partyName = party;
  e.paymentMode = mode;
  return e;
}

ExpenseFilter filterAt(const QString& period) {
  ExpenseFilter f;
  f.period = period;
  // The same moment expressed in the zone of the machine running the test.
  f.now = kFilterNow.toLocalTime();
  return f;
}

TEST(ExpenseRegisterRowsTest, StoredDatesDisplayAndReadInEveryForm) {
  for (const char* text : {"05/03/2025", "05-03-2025", "2025-03-05", "2025/03/05", "2025-3-5"})
    EXPECT_EQ(expenseDisplayDate(text), "05 Mar 2025") << text;
  // Text that is not a plain date, including a date followed by a time, is shown unchanged and
  // gives no value from readFlexibleDate().
  for (const char* text : {"05/03/2025 10:30", "yesterday", "", "1/2"}) {
    EXPECT_EQ(expenseDisplayDate(text), text);
    EXPECT_FALSE(readFlexibleDate(text)) << text;
  }
  // The older reader keeps answering 1 January 1970 for the same texts.
  EXPECT_EQ(parseFlexibleDate("yesterday"), unreadableDate());
}

TEST(ExpenseRegisterRowsTest, PeriodsAgainstTheLast31March) {
  struct Case {
    const char* period;
    const char* date;
    bool passes;
  };
  // Last 30 Days counts today, so it starts 29 days back: 31 March minus 29 is 2 March, and 1
  // March falls out. It has no upper end, so 5 April passes there but fails This Month. The last
  // two cases show that a date which cannot be read passes a period filter instead of hiding the
  // expense.
  const Case cases[] = {
      {"Last 30 Days", "02/03/2025", true},  {"Last 30 Days", "01/03/2025", false},
      {"Last 30 Days", "05/04/2025", true},  {"This Month", "05/04/2025", false},
      {"This Month", "01/03/2025", true},    {"Today", "31/03/2025", true},
      {"Today", "30/03/2025", false},        {"This Year", "01/01/2025", true},
      {"This Year", "31/12/2024", false},    {"All Time", "01/01/1999", true},
      {"Today", "05/03/2025 10:30", true},   {"This Month", "yesterday", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.period) + " " + c.date);
    EXPECT_EQ(filterAt(c.period).accepts(expenseRow(expense(1, c.date, 10, "Category: Tea"))), c.passes);
  }
  ExpenseFilter custom = filterAt("Custom Range");
  custom.customStart = QDate(2025, 3, 1);
  custom.customEnd = QDate(2025, 3, 31);
  // Both ends of a custom range belong to it, and an ISO date with a time late on the last day
  // still counts as that day.
  EXPECT_TRUE(custom.accepts(expenseRow(expense(1, "2025-03-31T23:59:00", 10, ""))));
  EXPECT_TRUE(custom.accepts(expenseRow(expense(1, "01/03/2025", 10, ""))));
  EXPECT_FALSE(custom.accepts(expenseRow(expense(1, "01/04/2025", 10, ""))));
}

TEST(ExpenseRegisterRowsTest, SearchAndModeFilter) {
  const ExpenseRow bank = expenseRow(expense(1, "05/03/2025", 10, "Category: Courier & Shipping", "", PaymentMode::bankTransfer));
  const ExpenseRow rent = expenseRow(expense(2, "05/03/2025", 10, "Category: Office & Shop Rent", "", PaymentMode::credit));
  ExpenseFilter f = filterAt("All Time");
  // No notes or payee contain this word; the first row matches through its payment mode, Bank
  // Transfer.
  f.search = "bank";
  EXPECT_TRUE(f.accepts(bank));
  EXPECT_FALSE(f.accepts(rent));
  // Trimmed here, before the filter sees it. The lower-case word must still find Rent.
  f.search = QStringLiteral("  rent ").trimmed();
  EXPECT_TRUE(f.accepts(rent));
  f.search.clear();
  f.mode = "Cheque";  // credit shows under the cheque chip
  EXPECT_TRUE(f.accepts(rent));
  EXPECT_FALSE(f.accepts(bank));
  f.mode = "Bank Transfer";
  EXPECT_TRUE(f.accepts(bank));
}

TEST(ExpenseRegisterRowsTest, ListIsNewestFirstAndAStaleCategoryCountsAsAll) {
  // The options follow the order in which categories first appear, with Tea listed once. Expense 4
  // has no category tag and falls under Miscellaneous Expense.
  const auto rows = expenseRows({expense(1, "05/03/2025", 10, "Category: Tea"), expense(2, "yesterday", 10, "Category: Rent"),
                                 expense(3, "05/03/2025", 10, "Category: Tea"), expense(4, "20/03/2025", 10, "")});
  const QStringList options = expenseCategoryOptions(rows);
  EXPECT_EQ(options, (QStringList{"All Categories", "Tea", "Rent", "Miscellaneous Expense"}));
  ExpenseFilter f = filterAt("This Month");
  // This name is not among the options passed below, so the filter must act as if All Categories
  // were chosen rather than give an empty list.
  f.category = "Deleted Category";
  const auto listed = filteredExpenseRows(rows, f, options);
  std::vector<qint64> ids;
  for (const auto& r : listed) ids.push_back(r.id);
  // Expense 4 is dated 20 March; 3 and 1 share 5 March, and the later one comes first.
  EXPECT_EQ(ids, (std::vector<qint64>{4, 3, 1, 2}));  // the unreadable date sorts as 1 January 2000
}

TEST(ExpenseRegisterRowsTest, TotalsSharesAndCancelledExpenses) {
  auto rows = expenseRows({expense(1, "05/03/2025", 750, "Category: Tea | Type: Indirect"),
                           expense(2, "05/03/2025", 250, "Category: Freight"),
                           expense(3, "05/03/2025", 999, "Category: Freight")});
  // The cancelled 999 stays in the count of 3 but out of the money: 750 + 250 = 1000. Shares are
  // percentages of that sum, so Tea gets 750 / 1000 = 75 and Freight 25.
  rows[2].cancelled = true;
  const ExpenseTotals t = expenseTotals(rows);
  EXPECT_EQ(t.count, 3);
  EXPECT_DOUBLE_EQ(t.total, 1000);
  EXPECT_DOUBLE_EQ(t.direct, 250);
  EXPECT_DOUBLE_EQ(t.indirect, 750);
  ASSERT_EQ(t.categories.size(), 2u);
  EXPECT_EQ(t.categories[0].category, "Tea");
  EXPECT_DOUBLE_EQ(t.categories[0].share, 75.0);
  EXPECT_DOUBLE_EQ(t.categories[1].share, 25.0);
  // With no rows the total is zero, and there are no categories whose share would have to be
  // divided by it.
  const ExpenseTotals empty = expenseTotals({});
  EXPECT_DOUBLE_EQ(empty.total, 0);
  EXPECT_TRUE(empty.categories.empty());
}

TEST(ExpenseRegisterRowsTest, CategoryColoursAndLabels) {
  EXPECT_EQ(expenseCategoryColor("Office & Shop Rent"), QColor("#7C3AED"));  // rent before office
  EXPECT_EQ(expenseCategoryColor("Wages & Daily Labor Charges"), QColor("#4F46E5"));
  EXPECT_EQ(expenseCategoryColor("Diesel"), QColor("#E11D48"));
  EXPECT_EQ(expenseCategoryIconGroup("Diesel"), "fuel");  // icon keywords are wider than colour ones
  EXPECT_EQ(expenseCategoryIconGroup("Something"), "receipt");
  // The second argument selects Hindi. The label is in capitals in English while the detail value
  // below is not; for Indirect both give the same Hindi text.
  EXPECT_EQ(expenseTypeLabel("Direct", false), "DIRECT EXPENSE");
  EXPECT_EQ(expenseTypeLabel("Direct", true), "प्रत्यक्ष खर्च");
  EXPECT_EQ(expenseTypeLabel("Indirect", true), "अप्रत्यक्ष खर्च");
  EXPECT_EQ(expenseTypeDetailValue("Direct", false), "Direct Expense");
  EXPECT_EQ(expenseTypeDetailValue("Indirect", true), "अप्रत्यक्ष खर्च");
}

}  // namespace
}  // namespace zelk
