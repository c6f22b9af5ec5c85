/*
 * Checks the CSV and PDF forms of the expense register by exporting small hand-made lists and
 * reading the result back. The row() helper fills an expense Invoice and sends it through
 * expenseRow(), so category, reference and type come from the tags in the notes, as they do for
 * stored expenses. The CSV tests split the text into lines and then into columns, while the PDF
 * tests look at page count, page size and extracted text. A fixed time is passed to the exporters,
 * which lets stamps and file names be compared exactly.
 */
#include "screens/expenses/expense_register_export.h"

#include "support/pdf_tools.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The nine seconds tell the two stamps apart: the head line stops at minutes (10:05), while the
// file name keeps seconds (100509).
const QDateTime kNow(QDate(2025, 3, 31), QTime(10, 5, 9));

ExpenseRow row(const QString& notes, const QString& party = QStringLiteral("Landlord"), double amount = 500) {
  Invoice e;
  e.id = 1;
  e.type = InvoiceType::expense;
  e.invoiceNumber = QStringLiteral("EXP-001");
  e.date = QStringLiteral("05/03/2025");
  e.grandTotal = amount;
  e.partyName = party;
  e.notes = notes;
  return expenseRow(e);
}

QStringList lines(const QString& csv) { return csv.split('\n'); }

TEST(ExpenseRegisterExportTest, CsvHeadAndTheGoldenLine) {
  const QString csv = expensesCsv({row("Category: Rent | Ref: R-17 | Type: Indirect | March rent")}, kNow, "Custom Range");
  const QStringList l = lines(csv);
  ASSERT_EQ(l.size(), 8);  // six head lines, one expense, the empty text after the last line feed
  EXPECT_EQ(l[0], "Expenses & Outflow Register");
  EXPECT_EQ(l[1], "Generated: 31/03/2025 10:05");
  EXPECT_EQ(l[2], "Total Expenses: 1");
  EXPECT_EQ(l[3], "Period: Custom Range");
  EXPECT_EQ(l[4], "");
  EXPECT_EQ(l[5], "Date,Voucher No,Expense Type,Category,Paid To,Payment Mode,Amount,Ref No,Notes");
  EXPECT_EQ(l[6],
            "05/03/2025,\"EXP-001\",\"Indirect\",\"Rent\",\"Landlord\",\"CASH\",500.0,\"R-17\","
            "\"Category: Rent | Ref: R-17 | Type: Indirect | March rent\"");
  EXPECT_EQ(l[7], "");
  EXPECT_EQ(expensesCsvFileName(kNow), "Expenses_Register_20250331_100509.csv");
  // An empty list still gets its head lines, so index 2 exists and reads zero.
  EXPECT_EQ(lines(expensesCsv({}, kNow, "This Month"))[2], "Total Expenses: 0");
}

TEST(ExpenseRegisterExportTest, CsvFieldsKeepTheirMeaning) {
  struct Case {
    const char* what;
    ExpenseRow row;
    // Counted from 0 in the order of the head line: 2 is Expense Type, 3 Category, 4 Paid To, 6
    // Amount, 7 Ref No and 8 Notes.
    int column;
    QString field;
  };
  ExpenseRow cancelled = row("Category: Rent | Type: Indirect");
  // Set after the row is built, so the notes still say Indirect; the type column must show
  // Cancelled in spite of that tag.
  cancelled.cancelled = true;
  const Case cases[] = {
      {"the reference is the tagged one", row("Category: Rent | Ref: A-1 | see Ref: B-2"), 7, "\"A-1\""},
      {"no reference is a dash", row("Category: Rent"), 7, "\"-\""},
      {"a quote inside notes is doubled", row("Category: Pipe | 2\" pipe"), 8, "\"Category: Pipe | 2\"\" pipe\""},
      {"a formula-looking payee is text", row("Category: Rent", "=HYPERLINK(1)"), 4, "\"'=HYPERLINK(1)\""},
      {"a formula-looking category is text", row("Category: +91 calls"), 3, "\"'+91 calls\""},
      {"formula-looking notes are text", row("@SUM(A1)"), 8, "\"'@SUM(A1)\""},
      {"a minus-led payee is text", row("Category: Rent", "-Cash"), 4, "\"'-Cash\""},
      {"no payee shows the category", row("Category: Rent", "Rent"), 4, "\"Rent\""},
      {"a whole amount", row("Category: Rent", "X", 1500), 6, "1500.0"},
      {"a fraction", row("Category: Rent", "X", 1234.5), 6, "1234.5"},
      {"a cancelled expense", cancelled, 2, "\"Cancelled\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fields here hold no commas, so a split finds the columns.
    const QStringList fields = lines(expensesCsv({c.row}, kNow, "All Time"))[6].split(',');
    // Stops the test before an index past the end if a line comes out with too few columns.
    ASSERT_GT(fields.size(), c.column);
    EXPECT_EQ(fields[c.column], c.field);
  }
}

TEST(ExpenseRegisterExportTest, PdfIsA4LandscapeWithTotalsLeavingCancelledOut) {
  // The cancelled row is the one Direct expense here. If its 900 were counted, the total would
  // read 1400.00 and Direct 900.00 instead of 500.00 and 0.00.
  ExpenseRow cancelled = row("Category: Freight | Type: Direct", "T", 900);
  cancelled.cancelled = true;
  Business business;
  business.name = "Sharma Traders";
  business.gstin = "27AAAAA0000A1Z5";
  const QByteArray bytes =
      expensesPdf({row("Category: Office & Shop Rent | Type: Indirect"), cancelled}, business, kNow, "This Month");
  const auto info = test::pdf::info(bytes);
  EXPECT_EQ(info.pages, 1);
  // A4 is 297 by 210 mm; at 72 points to the inch that gives 841.89 by 595.28, wider than high.
  EXPECT_NEAR(info.pageSize.width(), 841.89, 0.01);
  EXPECT_NEAR(info.pageSize.height(), 595.28, 0.01);
  // Collapses each run of white space to one space. That is why the total line has two spaces
  // before the bracket when taken from expensesTotalLine() but one when searched for in the page
  // text.
  const QString text = test::pdf::text(bytes).simplified();
  EXPECT_TRUE(text.contains("EXPENSES & OUTFLOW REGISTER")) << text.toStdString();
  EXPECT_TRUE(text.contains("Sharma Traders"));
  EXPECT_TRUE(text.contains("GSTIN: 27AAAAA0000A1Z5"));
  EXPECT_TRUE(text.contains("Cancelled"));
  EXPECT_EQ(expensesTotalLine({row("Category: Office & Shop Rent | Type: Indirect"), cancelled}),
            "Total Outflow: Rs. 500.00  (Direct: Rs. 0.00 | Indirect: Rs. 500.00)");
  EXPECT_TRUE(text.contains("Total Outflow: Rs. 500.00 (Direct: Rs. 0.00 | Indirect: Rs. 500.00)")) << text.toStdString();
}

TEST(ExpenseRegisterExportTest, PdfHeaderRepeatsOnEveryPageAndAnEmptyListKeepsIt) {
  std::vector<ExpenseRow> many;
  // 150 rows are enough to spill past one page, which the assertion on the page count confirms
  // before page 2 is read.
  for (int i = 0; i < 150; ++i) many.push_back(row(QStringLiteral("Category: Tea | Type: Indirect | cup %1").arg(i)));
  const QByteArray bytes = expensesPdf(many, std::nullopt, kNow, "All Time");
  const int pages = test::pdf::info(bytes).pages;
  ASSERT_GT(pages, 1);
  for (int p = 1; p <= pages; ++p) EXPECT_TRUE(test::pdf::text(bytes, p, p).contains("Voucher No")) << p;
  EXPECT_TRUE(test::pdf::text(bytes, 1, 1).contains("My Business"));
  // The column heads come back on later pages, but the register title does not.
  EXPECT_FALSE(test::pdf::text(bytes, 2, 2).contains("EXPENSES & OUTFLOW REGISTER"));

  const QByteArray empty = expensesPdf({}, std::nullopt, kNow, "All Time");
  EXPECT_EQ(test::pdf::info(empty).pages, 1);
  const QString text = test::pdf::text(empty);
  EXPECT_TRUE(text.contains("Voucher No"));
  EXPECT_TRUE(text.contains("Total Outflow: Rs. 0.00"));
  // All voucher numbers made by row() start with EXP-, so this shows that no expense line was
  // drawn.
  EXPECT_FALSE(text.contains("EXP-"));
}

}  // namespace
}  // namespace zelk
