/*
 * Checks the functions behind the sales register without opening a window: reading stored dates,
 * filtering by period, search text, totals, cell texts, and the CSV and PDF files. The documents
 * are built in memory, and those that feed a DocumentView or a list are passed on as pointers, so
 * the vector holding them must be complete before the first pointer is taken. Clock values are
 * given as fixed dates, which keeps the period results and the file names the same on any day.
 */
#include "screens/sales/sales_register_columns.h"
#include "screens/sales/sales_register_export.h"
#include "screens/sales/sales_register_rows.h"
#include "services/csv_transfer_service.h"
#include "support/pdf_tools.h"
#include "widgets/register_export.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Builds a document paid in full: subtotal, grand total and paid amount are all the given total,
// and the balance due keeps its default. Tests that need a debt, a due date or a cancellation set
// it afterwards.
Invoice document(const QString& number, const QString& date, double total, PaymentMode mode = PaymentMode::cash) {
  Invoice d;
  d.invoiceNumber = number;
  d.date = date;
  d.subtotal = d.grandTotal = d.paidAmount = total;
  d.paymentMode = mode;
  d.partyName = QStringLiteral("Asha Stores");
  return d;
}

struct PeriodCase {
  const char* name;
  const char* period;
  // Filled only in cases that use the custom period; left empty it also tests that period before a
  // range has been picked.
  std::optional<std::pair<QDate, QDate>> range;
  QString stored;
  bool kept;
};

// Today is 20 April 2025, a day of the first quarter of the financial year but the second of
// the calendar year.
TEST(SalesRegisterPeriod, KeepsOrDropsEachDateAsTheRegisterSays) {
  const QDate today(2025, 4, 20);
  // Both ends belong to the range. The comparison is by day, so 18:00 on 10 April is kept, while
  // 00:00 on 11 April is already the next day.
  const auto april1to10 = std::make_optional(std::pair{QDate(2025, 4, 1), QDate(2025, 4, 10)});
  const PeriodCase cases[] = {
      {"31 March is another quarter", "This Quarter", {}, "2025-03-31", false},
      {"1 April is this quarter", "This Quarter", {}, "2025-04-01", true},
      {"a custom range keeps its last evening", kCustomRange, april1to10, "2025-04-10T18:00:00", true},
      {"and drops the next midnight", kCustomRange, april1to10, "2025-04-11T00:00:00", false},
      {"year 25 is not this year", "This Year", {}, "05-04-25", false},
      {"15 March of this year stays", "This Year", {}, "15/03/2025", true},
      {"15 March of last year goes", "This Year", {}, "15/03/2024", false},
      {"custom range without a range passes", kCustomRange, {}, "05-04-25", true},
      {"an unreadable date passes every period", "Today", {}, "soon", true},
      {"today", "Today", {}, "2025/04/20", true},
      {"this month by day-first", "This Month", {}, "5-4-2025", true},
      {"all time", kAllTime, {}, "1999-01-01", true},
      {"all payments", kAllPayments, {}, "1999-01-01", true},
  };
  for (const PeriodCase& c : cases) {
    // The stored text goes through registerDay first. Text it can't read becomes an invalid date,
    // which the filter lets through, so a document with a damaged date stays visible under Today.
    const SalesPeriodFilter filter{QString::fromLatin1(c.period), c.range, today};
    EXPECT_EQ(filter.includes(registerDay(c.stored)), c.kept) << c.name;
  }
}

TEST(SalesRegisterDates, ReadsAndShowsTheStoredForms) {
  // Day-first and year-first forms are told apart by their parts: 05/04/2025 is 5 April, not 4
  // May, and 2025-4-5 needs no leading zeros.
  EXPECT_EQ(registerDay("05/04/2025"), QDate(2025, 4, 5));
  EXPECT_EQ(registerDay("2025/04/05"), QDate(2025, 4, 5));
  EXPECT_EQ(registerDay("2025-4-5"), QDate(2025, 4, 5));
  // A two-digit year is taken literally as year 25, not 2025. This is why the period cases above
  // drop 05-04-25 from This Year.
  EXPECT_EQ(registerDay("05-04-25"), QDate(25, 4, 5));
  EXPECT_FALSE(registerDay("32/07/2024").isValid());
  EXPECT_EQ(registerDisplayDate("2025-04-05"), "05/04/2025");
  // Blank text shows as nothing, but text that isn't a date is shown as it was stored, so the user
  // can still see what the document holds.
  EXPECT_EQ(registerDisplayDate("  "), "");
  EXPECT_EQ(registerDisplayDate("next week"), "next week");
}

TEST(SalesRegisterChip, NamesThePeriodOrTheRange) {
  const QDate today(2025, 4, 20);
  EXPECT_EQ(salesDateChipText("Payment-In", kAllPayments, {}, today), "Pick a date");
  EXPECT_EQ(salesDateChipText("Sale Invoices", kAllTime, {}, today), "All Time");
  // With no range picked, the chip shows the whole calendar year of today, here 1 January to 31
  // December 2025.
  EXPECT_EQ(salesDateChipText("Sale Invoices", kCustomRange, {}, today), "01/01/2025 To 31/12/2025");
  // A range that is given wins over the period's name: the chip shows its two dates although the
  // period is Today.
  EXPECT_EQ(salesDateChipText("Sale Invoices", "Today", std::pair{QDate(2025, 4, 1), QDate(2025, 4, 10)}, today),
            "01/04/2025 To 10/04/2025");
  // Payment-In starts on all payments while the other labels tried here start on This Year, so the
  // starting period depends on the label.
  EXPECT_EQ(shownSalesPeriod("Payment-In", initialSalesPeriod("Payment-In")), kAllPayments);
  EXPECT_EQ(shownSalesPeriod("Sale Order", initialSalesPeriod("Sale Order")), "This Year");
}

TEST(SalesRegisterChip, TheRangePickerAlwaysHoldsTheCurrentYear) {
  EXPECT_EQ(salesRangeBounds(QDate(2025, 6, 1)), std::pair(QDate(2020, 1, 1), QDate(2030, 1, 1)));
  // 2031 lies past the 2030 end seen for 2025, so the bounds have to move with today. Only the
  // current year's first and last day are required here, not exact bounds.
  const auto [first, last] = salesRangeBounds(QDate(2031, 3, 4));
  EXPECT_LE(first, QDate(2031, 1, 1));
  EXPECT_GE(last, QDate(2031, 12, 31));
}

TEST(SalesRegisterFeatures, AnUnknownLabelListsSalesUnderTheFallbackTexts) {
  const SalesFeature& other = salesFeature("Estimates");
  EXPECT_FALSE(other.known);
  EXPECT_EQ(other.kind, InvoiceType::sale);
  EXPECT_EQ(other.addText, "+ Add Record");
  EXPECT_EQ(salesFeature("ZelkBooks POS").addText, "Open POS");
  EXPECT_EQ(salesFeature("ZelkBooks POS").kind, InvoiceType::sale);
  // The size of the feature list is fixed here, so adding or removing a feature means changing
  // this number too.
  EXPECT_EQ(salesFeatures().size(), 9u);
}

TEST(SalesRegisterSearch, FindsNumberPartyModeNotesItemsAndSerials) {
  Invoice d = document("INV-002", "2025-04-02", 1180, PaymentMode::upi);
  InvoiceItem line;
  line.itemName = QStringLiteral("Phone X");
  line.serialNumbers = QStringLiteral("SN-77");
  d.items.push_back(line);
  d.notes = QStringLiteral("Gift wrap");
  // The search text must already be in lower case. The contains calls below are case-sensitive,
  // and INV-002 is looked for as inv-002.
  const QString text = saleSearchText(d);
  for (const char* q : {"inv-002", "asha", "upi", "gift", "phone x", "sn-77"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(q))) << q;
  EXPECT_EQ(serialBadge(d), "S/N: SN-77");
  EXPECT_EQ(shortPaymentType(PaymentMode::upi), "UPI");
  EXPECT_EQ(longPaymentType(PaymentMode::bankTransfer), "Bank Transfer");
}

TEST(SalesRegisterFacts, APatchReadsOnlyTheNamedDocumentsAgain) {
  // The view holds pointers into this vector, so it must not grow once they are taken. Editing a
  // document in place, as below, is seen through the view.
  std::vector<Invoice> store{document("A", "2025-04-01", 1), document("B", "2025-04-02", 2)};
  store[0].id = 1;
  store[1].id = 2;
  DocumentView view;
  for (const Invoice& d : store) view.entries().push_back(&d);
  SalesFactsIndex index;
  index.rebuild(view);
  store[1].partyName = QStringLiteral("Ravi");
  store[0].partyName = QStringLiteral("Kept");  // not named: its facts stay as read
  // The patch takes document ids but returns positions in the view: id 2 sits at position 1. Both
  // documents have changed by now, so the untouched facts of the first one show that only the
  // named id was read again.
  const std::vector<int> edited = index.patch(view, {2});
  EXPECT_EQ(edited, std::vector<int>{1});
  EXPECT_TRUE(index.facts()[1].search.contains("ravi"));
  EXPECT_FALSE(index.facts()[0].search.contains("kept"));
}

TEST(SalesRegisterFigures, CancelledDocumentsAreCountedButNotSummed) {
  std::vector<Invoice> store{document("A", "2025-04-01", 1000), document("B", "2025-04-02", 500)};
  store[1].isCancelled = true;
  DocumentView view;
  for (const Invoice& d : store) view.entries().push_back(&d);
  // The second argument lists positions in the view, here both documents. The cancelled 500 raises
  // the count to 2 but adds nothing to the total or the collected sum.
  const SalesFigures f = salesFigures(view, {0, 1});
  EXPECT_EQ(f.count, 2);
  EXPECT_EQ(f.total, 1000);
  EXPECT_EQ(f.collected, 1000);
  // The breakdown skips the cancelled document as well, so its share is 1,000 of 1,000, or 100%.
  // Its second argument is the total that the shares are measured against, and must come from the
  // same documents.
  const auto modes = salesModeBreakdown({&store[0], &store[1]}, f.total);
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(paymentModeCapitals(modes[0].mode), "CASH");
  EXPECT_EQ(modeShareText(modes[0]), "₹ 1,000.00 (100%)");
}

// Documents kept before amounts were kept in paise hold fractions of one: the figures are the
// sum of the rows as the register shows them (each ₹ 1,349.99), not of what is kept.
TEST(SalesRegisterFigures, TotalsAreTheSumOfTheRowsAsShown) {
  std::vector<Invoice> store;
  for (const char* n : {"A", "B", "C"}) {
    // Each 1349.994 is shown as 1,349.99, and three of those make 4,049.97. Adding the kept values
    // first would give 4049.982, shown as 4,049.98, a paisa away from what the rows add up to.
    store.push_back(document(n, "2025-04-01", 1349.994));
    // The same holds for the collected sum: three times 1,000.00 is 3,000.00, while the kept
    // values add up to 3000.012 and would show as 3,000.01.
    store.back().paidAmount = 1000.004;
    store.back().balanceDue = 349.99;
  }
  DocumentView view;
  for (const Invoice& d : store) view.entries().push_back(&d);
  const SalesFigures f = salesFigures(view, {0, 1, 2});
  EXPECT_EQ(formatRupees(f.total), "₹ 4,049.97");
  EXPECT_EQ(formatRupees(f.collected), "₹ 3,000.00");
  const auto modes = salesModeBreakdown({&store[0], &store[1], &store[2]}, f.total);
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(formatRupees(modes[0].sum), "₹ 4,049.97");
}

// The column shows the due date the document keeps, not its date; none when it keeps none.
TEST(SalesRegisterColumns, TheDueDateColumnShowsTheDueDate) {
  Invoice d = document("INV-001", "2026-12-17", 1000);
  d.dueDate = QStringLiteral("2027-01-01");
  // The lambda holds the document by reference, so calling it again after the due date is cleared
  // reads the new state.
  const auto shown = [&d] { return salesCell(d, {}, false, sales_columns::docDue, Qt::DisplayRole).toString(); };
  EXPECT_EQ(shown(), "01/01/2027");
  EXPECT_EQ(salesCell(d, {}, false, sales_columns::docDate, Qt::DisplayRole).toString(), "17/12/2026");
  d.dueDate.reset();
  EXPECT_EQ(shown(), "");
}

TEST(SalesRegisterFiles, NamesFollowTheLabel) {
  const QDateTime stamp(QDate(2025, 1, 31), QTime(17, 45, 2));
  // The time stamp is written as year, month, day, then hour, minute, second: 31 January 2025 at
  // 17:45:02 becomes 20250131_174502.
  EXPECT_EQ(registerDownloadName("Sale Invoices", stamp, ".csv"), "Sale_Invoices_Register_20250131_174502.csv");
  // The print name replaces the blank but keeps the hyphen, while the download name turns both
  // into underscores. The two must not be merged into one function.
  EXPECT_EQ(registerPrintName("Payment-In"), "Payment-In_Register.pdf");
  EXPECT_EQ(registerPrintName("Sale Invoices"), "Sale_Invoices_Register.pdf");
  EXPECT_EQ(registerDownloadName("Payment-In", stamp, ".pdf"), "Payment_In_Register_20250131_174502.pdf");
  // Each replaced character gives its own underscore, so blank, slash, blank becomes three in a
  // row.
  EXPECT_EQ(registerDownloadName("Estimate / Quotation", stamp, ".csv"),
            "Estimate___Quotation_Register_20250131_174502.csv");
}

TEST(SalesRegisterFiles, EveryCsvLineKeepsElevenFieldsWhateverThePartyIsCalled) {
  Invoice plain = document("INV-001", "2025-01-05", 1180);
  Invoice quoted = document("INV-002", "2025-01-06", 212.4, PaymentMode::upi);
  quoted.partyName = QStringLiteral("Lucky \"Star\", Traders");
  Invoice formula = document("INV-003", "2025-01-07", 10);
  // A name starting with an equals sign would be run as a formula by a spreadsheet. The export
  // puts an apostrophe in front, which the parsed field below still carries.
  formula.partyName = QStringLiteral("=SUM(A1)");
  // The paid amount still equals the total, so it is this kept balance, together with a due date
  // before the export's date, that makes the status Overdue.
  formula.balanceDue = 0.011;
  formula.dueDate = QStringLiteral("2025-01-07");
  Invoice broken = document("INV-004", "2025-01-08", 10);
  // A line feed inside a name would split the record in two when the text is cut at line feeds.
  // The line count below fails if the export lets it through.
  broken.partyName = QStringLiteral("Two\nLines");
  const QString csv = salesRegisterCsv({&plain, &quoted, &formula, &broken}, "Sale Invoices",
                                       QDateTime(QDate(2025, 1, 31), QTime(17, 45, 2)));
  QStringList lines = csv.split('\n');
  ASSERT_EQ(lines.takeLast(), "");  // every line ends with a line feed
  // Five lines come before the records: title, time, count, a blank line and the column headings.
  // One line for each of the four documents follows.
  ASSERT_EQ(lines.size(), 5 + 4);
  EXPECT_EQ(lines[0], "Sale Invoices Register");
  EXPECT_EQ(lines[1], "Generated: 31/01/2025 17:45");
  EXPECT_EQ(lines[2], "Total Entries: 4");
  EXPECT_EQ(lines[3], "");
  for (int i = 4; i < lines.size(); ++i) EXPECT_EQ(csv_transfer::parseCsvRow(lines[i]).size(), 11) << lines[i].toStdString();
  EXPECT_EQ(lines[5], "2025-01-05,\"INV-001\",\"Asha Stores\",\"Sale Invoices\",\"CASH\",1180.0,0.0,1180.0,1180.0,0.0,\"Paid\"");
  // The quotes and the comma in the name come back unchanged once the line is parsed, so the
  // quoting is undone by the app's own CSV reader.
  EXPECT_EQ(csv_transfer::parseCsvRow(lines[6])[2], "Lucky \"Star\", Traders");
  EXPECT_EQ(csv_transfer::parseCsvRow(lines[6])[4], "UPI");
  EXPECT_EQ(csv_transfer::parseCsvRow(lines[7])[2], "'=SUM(A1)");
  EXPECT_EQ(csv_transfer::parseCsvRow(lines[7])[10], "Overdue");  // a paisa over the limit, due long ago
}

TEST(SalesRegisterFiles, ALongRegisterFlowsOverLandscapePagesWithItsHeaderOnEach) {
  std::vector<Invoice> store;
  // Amounts run from 10,000 to 10,119, each one different, so the largest appears in a single row
  // and can be searched for below.
  for (int i = 0; i < 120; ++i)
    store.push_back(document(QStringLiteral("INV-%1").arg(1000 + i), "2025-01-05", 10000 + i));
  std::vector<const Invoice*> listed;
  // A second loop on purpose: pointers taken while the vector was still growing would dangle after
  // it moved its elements.
  for (const Invoice& d : store) listed.push_back(&d);
  Business company;
  company.name = QStringLiteral("Sharma Traders");
  const QByteArray bytes = salesRegisterPdf(listed, "Sale Invoices", company, QDateTime(QDate(2025, 1, 31), QTime(17, 45)));
  const pdf::Info info = pdf::info(bytes);
  ASSERT_GT(info.pages, 1);
  // These are the measures of A4 in points with the long side across. Half a point of tolerance
  // absorbs rounding in the file.
  EXPECT_NEAR(info.pageSize.width(), 841.89, 0.5);
  EXPECT_NEAR(info.pageSize.height(), 595.28, 0.5);
  // Pages count from 1, and each is read alone, so a column heading printed only on the first page
  // would fail from page 2 on.
  for (int page = 1; page <= info.pages; ++page)
    EXPECT_TRUE(pdf::text(bytes, page, page).contains("Balance Due")) << page;
  const QString all = pdf::text(bytes);
  EXPECT_TRUE(all.contains("Sale Invoices REGISTER"));
  EXPECT_TRUE(all.contains("Total Records: 120"));
  // Exactly one hit for each number shows that no row is lost at a page break and none is printed
  // on both sides of it.
  for (int i = 0; i < 120; ++i) EXPECT_EQ(all.count(QStringLiteral("INV-%1").arg(1000 + i)), 1) << i;
  EXPECT_EQ(all.count("Rs. 10,119.00"), 2);  // grand total and paid
}

TEST(SalesRegisterFiles, AnEmptyRegisterStillWritesItsHeadings) {
  const QString csv = salesRegisterCsv({}, "Payment-In", QDateTime(QDate(2025, 1, 31), QTime(17, 45)));
  // Five line feeds: three heading lines, the blank line and the column headings, with no record
  // after them.
  EXPECT_EQ(csv.count('\n'), 5);
  // Without a company the PDF falls back to the name My Business and leaves out the GSTIN line
  // instead of printing an empty one.
  const QByteArray bytes = salesRegisterPdf({}, "Payment-In", std::nullopt, QDateTime(QDate(2025, 1, 31), QTime(17, 45)));
  const QString text = pdf::text(bytes);
  EXPECT_TRUE(text.contains("My Business"));
  EXPECT_TRUE(text.contains("Total Records: 0"));
  EXPECT_FALSE(text.contains("GSTIN"));
}

}  // namespace
}  // namespace zelk::test
