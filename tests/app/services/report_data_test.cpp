/*
 * Checks report tables and key figures as the finished text a user reads, from whole-table goldens
 * down to single cells. Most tests build ReportInputs, a set of pointers to documents, parties and
 * allocations plus a period, and pass it with a report's name to getReportTableData or
 * getReportKpis. The data comes from the fixture company, from OneParty for small statements, or
 * from nothing at all. The pointed-to data must outlive the inputs, so tests keep it in locals.
 * Where the current day matters, a manual clock set in March 2026 supplies it.
 */
#include "services/report_data.h"
#include "services/expense_notes.h"
#include "services/report_period_text.h"

#include "golden.h"
#include "report_fixtures.h"
#include "support/fake_clock.h"
#include "utils/report_cells.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

namespace {

// 20 March 2026, midday: "This Month" is March 2026.
zelk::test::ManualClock marchClock() {
  // The date and time are taken as local time: the milliseconds differ between time zones, but the
  // local day stays 20 March.
  return zelk::test::ManualClock(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch());
}

// Turns a table and its key figures into the shape stored in the goldens. The lists start as
// arrays, so a report without rows or figures still writes an empty list. Cells are kept as
// printed text, which makes a change in rounding or grouping show up as a difference.
RowMap json(const ReportTable& table, const QList<ReportKpi>& kpis) {
  RowMap j;
  RowMap headers = RowMap::array();
  for (const QString& h : table.headers) headers.push_back(h.toStdString());
  RowMap rows = RowMap::array();
  for (const QStringList& row : table.rows) {
    RowMap cells = RowMap::array();
    for (const QString& c : row) cells.push_back(c.toStdString());
    rows.push_back(cells);
  }
  RowMap figures = RowMap::array();
  for (const ReportKpi& k : kpis) figures.push_back(RowMap{{"label", k.label.toStdString()}, {"value", k.value.toStdString()}});
  j["headers"] = headers;
  j["rows"] = rows;
  j["kpis"] = figures;
  return j;
}

std::string goldenName(const QString& report) {
  QString slug = report;
  // One underscore replaces each character that is not a letter or digit, without merging runs:
  // "GSTR 3 B" gives GSTR_3_B and "Party wise Profit & Loss" has three underscores before Loss.
  // Names that differ in punctuation alone would share a golden.
  for (QChar& c : slug)
    if (!c.isLetterOrNumber()) c = u'_';
  return "report_tables/" + slug.toStdString() + ".json";
}

QStringList goldenReports() {
  QStringList names = report_data::catalogueReportNames();
  // These names are asked for besides the catalogue. Case matters: "sale" is a different table
  // from "Sale", as the cancelled-sale test shows, where one lists INV-3 and the other does not.
  names << "GSTR 3B" << "Loan Accounts" << "sale";
  return names;
}

// Finds the first row whose first cell equals the text exactly, or gives nullptr. The pointer
// leads into the table's own rows, so the table must still exist, unchanged, when it is used.
const QStringList* rowStartingWith(const ReportTable& t, const QString& first) {
  for (const QStringList& row : t.rows)
    if (!row.isEmpty() && row.first() == first) return &row;
  return nullptr;
}

TEST(ReportDataTest, CatalogueHasTheFortyFiveNames) {
  EXPECT_EQ(report_data::catalogueReportNames().size(), 45);
  QStringList names = report_data::catalogueReportNames();
  // removeDuplicates returns how many names it removed, so zero means that the catalogue repeats
  // none.
  EXPECT_EQ(names.removeDuplicates(), 0);
}

// Every table and its key figures over the fixture company in March 2026, whole.
TEST(ReportDataTest, EveryReportOfTheFixtureCompanyMatchesItsGolden) {
  const fixture::Company company;
  const auto clock = marchClock();
  const ReportDateFilter month = ReportDateFilter::thisMonth(clock);
  for (const QString& report : goldenReports()) {
    SCOPED_TRACE(report.toStdString());
    // The statement of one party; without one the table is the party list (tested below).
    const std::optional<qint64> party = report == "Party Statement" ? std::optional<qint64>(1) : std::nullopt;
    const ReportInputs in = company.inputs(month, clock, party);
    const ReportTable table = report_data::getReportTableData(report, in);
    // A row with too many or too few cells stops the test here, before the golden comparison, so
    // that the message points at the shape and not at the text.
    for (const QStringList& row : table.rows) ASSERT_EQ(row.size(), table.headers.size());
    expectMatchesGolden(json(table, report_data::getReportKpis(report, in)), goldenName(report));
  }
}

TEST(ReportDataTest, AlternativeNamesGiveTheSameTables) {
  const fixture::Company company;
  const auto clock = marchClock();
  const ReportInputs in = company.inputs(ReportDateFilter::thisMonth(clock), clock);
  const std::pair<const char*, const char*> pairs[] = {
      {"GSTR 3B", "GSTR 3 B"},         {"Loan Accounts", "Loan Statement"}, {"All parties", "Sale Purchase By Party"},
      {"Day book", "All Transactions"}, {"GST Report", "TDS Receivable"},   {"TDS Payable", "Form No. 27EQ"}};
  // Both names run over the same inputs, so a difference can come only from the name. Headers and
  // rows are compared; key figures are not.
  for (const auto& [a, b] : pairs) {
    const ReportTable ta = report_data::getReportTableData(a, in), tb = report_data::getReportTableData(b, in);
    EXPECT_EQ(ta.headers, tb.headers) << a;
    EXPECT_EQ(ta.rows, tb.rows) << a;
  }
}

TEST(ReportDataTest, AnEmptyBookGivesHeadersAndTheFixedRows) {
  const ReportInputs in;
  // Rows that a report prints even with no data. A report not named here must have none, since
  // value() falls back to 0.
  const QHash<QString, int> fixedRows = {{"Profit And Loss", 18}, {"Trial Balance Report", 1}, {"Balance Sheet", 11},
                                         {"Sale Purchase By Party Group", 3}, {"GSTR 3 B", 3}, {"GSTR 3B", 3},
                                         {"GSTR 9", 10}, {"GST Report", 1}, {"GST Rate Report", 1},
                                         {"Form No. 27EQ", 1}, {"TCS Receivable", 1}, {"TDS Payable", 1},
                                         {"TDS Receivable", 1}};
  for (const QString& report : goldenReports()) {
    SCOPED_TRACE(report.toStdString());
    const ReportTable t = report_data::getReportTableData(report, in);
    EXPECT_FALSE(t.headers.isEmpty());
    ASSERT_EQ(t.rows.size(), fixedRows.value(report, 0));
    for (const QStringList& row : t.rows) {
      ASSERT_EQ(row.size(), t.headers.size());
      for (const QString& cell : row) {
        // Only cells that begin with the rupee sign have to be zero; labels and rates such as 18%
        // are legitimate in an empty book.
        if (cell.startsWith(u'₹')) {
          EXPECT_EQ(cell, "₹ 0.00");
        }
      }
    }
    for (const ReportKpi& k : report_data::getReportKpis(report, in)) EXPECT_TRUE(k.value == "₹ 0.00" || k.value == "0");
  }
  const ReportTable trial = report_data::getReportTableData("Trial Balance Report", in);
  EXPECT_EQ(trial.rows[0], QStringList({"TOTAL BALANCE", "₹ 0.00", "₹ 0.00"}));
  // With no sales at all the GST Report still prints its single row, for the 18% rate.
  EXPECT_EQ(report_data::getReportTableData("GST Report", in).rows[0].first(), "18%");
  EXPECT_FALSE(rowStartingWith(report_data::getReportTableData("Balance Sheet", in), "LIABILITIES") == nullptr);
  // The overdraft line belongs to no fixed row, so an empty balance sheet must leave it out.
  for (const QStringList& row : report_data::getReportTableData("Balance Sheet", in).rows)
    EXPECT_NE(row[1], "Bank Overdraft");
  EXPECT_EQ(report_data::getReportTableData("Party Statement", in).headers.first(), "Party Name");
}

// Cancelled documents count in no figure; the registers list them, marked, outside the sums.
TEST(ReportDataTest, ACancelledSaleIsListedInTheRegisterTheDayBookAndTheStatementOnlyAndCountsNowhere) {
  const fixture::Company company;
  const auto clock = marchClock();
  const ReportInputs in = company.inputs(ReportDateFilter::thisMonth(clock), clock);
  const ReportTable sales = report_data::getReportTableData("Sale", in);
  const QStringList* cancelled = nullptr;
  // The second cell holds the invoice number. The pointer stays valid because `sales` lives to the
  // end of the test.
  for (const QStringList& row : sales.rows)
    if (row[1] == "INV-3") cancelled = &row;
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ((*cancelled)[3], "CANCELLED");
  // INV-1 236 and INV-2 306.8 only.
  EXPECT_EQ(report_data::getReportKpis("Sale", in)[0].value, "₹ 542.80");
  // The day book lists it, marked, with no money.
  const ReportTable day = report_data::getReportTableData("Day book", in);
  const auto marked = std::find_if(day.rows.begin(), day.rows.end(),
                                   [](const QStringList& row) { return row[1] == "Sale: INV-3 (Cancelled)"; });
  ASSERT_NE(marked, day.rows.end());
  EXPECT_EQ((*marked)[3], "-");
  // The party statement lists it, marked, moving no balance.
  const ReportTable statement = report_data::getReportTableData("Party Statement", company.inputs(in.period, clock, 1));
  const auto listed = std::find_if(statement.rows.begin(), statement.rows.end(),
                                   [](const QStringList& row) { return row[2] == "INV-3"; });
  ASSERT_NE(listed, statement.rows.end());
  EXPECT_EQ((*listed)[1], "SALE (Cancelled)");
  EXPECT_EQ((*listed)[4], "-");
  // These reports must not mention the cancelled sale in any cell. All are asked with party 1
  // selected, and lower-case "sale" is among them although "Sale" lists the document.
  for (const char* report : {"Bill Wise Profit", "Party wise Profit & Loss",
                             "Party Report By Item", "GSTR 1", "Sale Summary By HSN", "sale"}) {
    const ReportTable t = report_data::getReportTableData(report, company.inputs(in.period, clock, 1));
    for (const QStringList& row : t.rows)
      for (const QString& cell : row) EXPECT_FALSE(cell.contains("INV-3")) << report;
  }
}

TEST(ReportDataTest, UnreadableDatesLieInNoPeriodAndAreNamedApart) {
  const fixture::Company company;
  const auto clock = marchClock();
  // All Time is the widest period there is, so a document left out of it is left out for its date
  // and nothing else.
  const ReportInputs in = company.inputs(ReportDateFilter::allTime(), clock);
  const report_data::PeriodDocuments docs = report_data::periodDocuments(*in.sales, in.period);
  ASSERT_EQ(docs.unreadable.size(), 1u);
  EXPECT_EQ(docs.unreadable[0]->invoiceNumber, "INV-X");
  // Together the two lists account for all the sales: the single unreadable one is set apart, not
  // dropped.
  EXPECT_EQ(docs.inPeriod.size(), in.sales->size() - 1);
  // A custom range starting after midnight begins on the next day, as the period test reads it.
  const ReportDateFilter range("r", QDateTime(QDate(2026, 3, 2), QTime(9, 0)), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
  QStringList numbers;
  // INV-2 is dated 5 March and the range ends at 00:00 that day, so a document of the closing day
  // still counts. The list and the filter's own includes() must agree on each document found.
  for (const Invoice* d : report_data::inPeriod(*in.sales, range)) {
    numbers << d->invoiceNumber;
    EXPECT_TRUE(range.includes(d->date));
  }
  EXPECT_EQ(numbers, QStringList({"INV-2"}));
}

TEST(ReportDataTest, TheDayBookOrdersByTheCalendarDayWhateverTheDateForm) {
  const fixture::Company company;
  const auto clock = marchClock();
  const ReportTable t = report_data::getReportTableData("Day book", company.inputs(ReportDateFilter::thisMonth(clock), clock));
  QStringList dates;
  // The order is newest first. Sorting the stored text would go wrong with mixed forms:
  // "2026-03-05" sorts after "10/03/2026" although it is the earlier day.
  for (const QStringList& row : t.rows) dates << row[0];
  // Shown in one form, whichever form each was stored in.
  EXPECT_EQ(dates, QStringList({"13/03/2026", "10/03/2026", "09/03/2026", "08/03/2026", "06/03/2026", "05/03/2026", "04/03/2026",
                                "03/03/2026", "02/03/2026"}));
}

// Money counts once: the sale brings what was paid on it, the receipt allocated to it its own.
TEST(ReportDataTest, AnAllocatedReceiptIsNotCountedTwice) {
  // The sale's row shows the 100 received with it and the receipt's row the other 200. Showing the
  // allocated 200 on the sale as well would count it twice in the money-in figure.
  fixture::Company company;
  const auto clock = marchClock();
  const ReportInputs in = company.inputs(ReportDateFilter::thisMonth(clock), clock);
  const ReportTable t = report_data::getReportTableData("Day book", in);
  EXPECT_EQ(*rowStartingWith(t, "05/03/2026"), QStringList({"05/03/2026", "Sale: INV-2", "Chetan Kumar", "₹ 100.00", "-"}));
  EXPECT_EQ(*rowStartingWith(t, "08/03/2026"),
            QStringList({"08/03/2026", "Payment-In: REC-1", "Chetan Kumar", "₹ 200.00", "-"}));
  // 236 + 100 + 200 + 300 in; 400 + 300 + 500 + 2000 out.
  const QList<ReportKpi> kpis = report_data::getReportKpis("Day book", in);
  EXPECT_EQ(kpis[0].value, "₹ 836.00");
  EXPECT_EQ(kpis[1].value, "₹ 3,200.00");
  // Net is money in less money out, 836 - 3,200 = -2,364, with the minus printed after the rupee
  // sign.
  EXPECT_EQ(kpis[2].value, "₹ -2,364.00");
}

// The trial balance and the expense reports call an expense Direct exactly when the expense
// register and the profit and loss do, whether its notes name the type or only its words do.
TEST(ReportDataTest, AnExpenseIsDirectInEveryReportExactlyWhenTheRegisterSaysSo) {
  // Notes may name the type in any letter case, as in the third row. Without a type the words
  // decide: diesel makes a direct expense, tea and snacks an indirect one.
  const struct {
    const char* payee;
    const char* notes;
    bool direct;
  } cases[] = {
      {"Transport Co", "Diesel for van", true},
      {"Landlord", "Category: Office & Shop Rent | Type: Indirect", false},
      {"Loader", "Category: Hamali | type: direct", true},
      {"Shop", "Category: Tea, Refreshment & Snacks", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payee);
    Invoice expense;
    expense.type = InvoiceType::expense;
    expense.invoiceNumber = "EXP-1";
    expense.date = "2026-03-04";
    expense.partyName = QString::fromLatin1(c.payee);
    expense.notes = QString::fromLatin1(c.notes);
    expense.grandTotal = expense.paidAmount = 100;
    DocumentView expenses;
    // The view stores a pointer to this local expense, so both must last until the reports below
    // have been read.
    expenses.entries().push_back(&expense);
    ReportInputs in;
    in.expenses = &expenses;
    in.period = ReportDateFilter::allTime();
    EXPECT_EQ(expense_notes::type(expense) == QLatin1String(expense_notes::kDirect), c.direct);
    const ReportTable trial = report_data::getReportTableData("Trial Balance Report", in);
    // Exactly one of the two rows may appear in the trial balance, which is why each case checks
    // for presence and for absence.
    EXPECT_EQ(rowStartingWith(trial, "Direct Expenses") != nullptr, c.direct);
    EXPECT_EQ(rowStartingWith(trial, "Indirect Expenses") != nullptr, !c.direct);
    const ReportTable listed = report_data::getReportTableData("Expense", in);
    ASSERT_EQ(listed.rows.size(), 1);
    EXPECT_EQ(listed.rows[0][3], c.direct ? "DIRECT" : "INDIRECT");
  }
}

// A party's own small book, for the statement cases.
struct OneParty {
  Party party;
  // A deque, because the views keep pointers to its elements: push_front leaves references to
  // existing elements valid, whereas a vector would move them.
  std::deque<Invoice> documents;
  DocumentView all, sales, paymentIns;
  // Three records of the same allocations: the amount given out by payment id, the amount received
  // by document id, and the links from a payment to its documents. A test that sets one has to set
  // the others to match.
  QHash<qint64, double> byPayment, byDocument;
  QHash<qint64, std::vector<std::pair<qint64, double>>> links;
  std::vector<Party> parties;
  zelk::test::ManualClock clock = marchClock();

  explicit OneParty(double opening) {
    party.id = 7;
    party.name = "Meera";
    party.openingBalance = opening;
  }
  // Adds a document at the front of the store and of the views, so the last one added comes first
  // and documents.front() is the newest. A sale goes to `sales`; any other type goes to
  // `paymentIns`, so this suits just those two kinds.
  void add(qint64 id, InvoiceType type, const QString& date, double total, double paid, double due) {
    Invoice d;
    d.id = id;
    d.type = type;
    d.partyId = 7;
    d.partyName = "Meera";
    d.invoiceNumber = QString::number(id);
    d.date = date;
    d.grandTotal = total;
    d.paidAmount = paid;
    d.balanceDue = due;
    documents.push_front(d);
    all.entries().insert(all.entries().begin(), &documents.front());
    (type == InvoiceType::sale ? sales : paymentIns).entries().insert(
        (type == InvoiceType::sale ? sales : paymentIns).entries().begin(), &documents.front());
  }
  // The result points into this object's members, so the book must outlive it. The parties list is
  // filled here and not in the constructor, which picks up changes a test makes to `party`
  // beforehand.
  ReportInputs inputs(std::optional<qint64> partyId) {
    parties = {party};
    ReportInputs in;
    in.invoices = &all;
    in.sales = &sales;
    in.paymentIns = &paymentIns;
    in.parties = &parties;
    in.paymentAllocations = &byPayment;
    in.documentAllocations = &byDocument;
    in.paymentLinks = &links;
    in.period = ReportDateFilter::thisMonth(clock);
    in.selectedPartyId = partyId;
    in.clock = &clock;
    return in;
  }
};

// The last column of a party statement is the balance after that row, so this gives the path of
// the balance in row order.
QStringList runningBalances(const ReportTable& t) {
  QStringList out;
  for (const QStringList& row : t.rows) out << row.last();
  return out;
}

TEST(ReportDataStatementTest, ACreditSaleAndAPaymentMoveTheOpeningBalance) {
  OneParty book(1000);
  book.add(1, InvoiceType::sale, "2026-03-02", 500, 0, 500);
  book.add(2, InvoiceType::paymentIn, "2026-03-05", 300, 300, 0);
  // The opening 1,000 grows by the unpaid sale of 500 to 1,500, and the payment of 300 brings it
  // to 1,200.
  EXPECT_EQ(runningBalances(report_data::getReportTableData("Party Statement", book.inputs(7))),
            QStringList({"₹ 1,500.00", "₹ 1,200.00"}));
}

TEST(ReportDataStatementTest, AReceiptAllocatedToASaleIsSubtractedOnce) {
  OneParty book(0);
  // 300 paid on the sale; the 500 receipt settled the rest up to 200, so the sale reads 800 paid.
  book.add(1, InvoiceType::sale, "2026-03-02", 1000, 800, 200);
  book.add(2, InvoiceType::paymentIn, "2026-03-04", 500, 500, 0);
  // The same 500 is entered in all three records: given by payment 2, received by document 1, and
  // linking the two.
  book.byPayment[2] = 500;
  book.byDocument[1] = 500;
  book.links[2] = {{1, 500}};
  const ReportInputs in = book.inputs(7);
  // 1,000 owed, less 300 paid on the sale itself, less the 500 receipt, leaves 200. Taking off the
  // stored 800 and then the receipt would give -300.
  EXPECT_EQ(runningBalances(report_data::getReportTableData("Party Statement", in)).last(), "₹ 200.00");
  const ReportTable day = report_data::getReportTableData("Day book", in);
  ASSERT_EQ(day.rows.size(), 2);
  // Newest first: the receipt brings its 500, and the sale brings 800 - 500 = 300, the part that
  // no receipt covers.
  EXPECT_EQ(day.rows[0][3], "₹ 500.00");
  EXPECT_EQ(day.rows[1][3], "₹ 300.00");
}

TEST(ReportDataStatementTest, ACancelledSaleStaysInTheDayBookAndTheStatementMarkedAndInNoTotal) {
  OneParty book(0);
  book.add(1, InvoiceType::sale, "2026-03-02", 1000, 400, 600);
  book.add(2, InvoiceType::sale, "2026-03-03", 700, 700, 0);
  // The sale added last is at the front, so this cancels number 2. The views hold pointers to the
  // same document and see the change.
  book.documents.front().isCancelled = true;
  const ReportInputs in = book.inputs(7);
  const ReportTable day = report_data::getReportTableData("Day book", in);
  ASSERT_EQ(day.rows.size(), 2);
  EXPECT_EQ(day.rows[0], QStringList({"03/03/2026", "Sale: 2 (Cancelled)", "Meera", "-", "-"}));
  EXPECT_EQ(day.rows[1][3], "₹ 400.00");
  EXPECT_EQ(report_data::getReportKpis("Day book", in)[0].value, "₹ 400.00") << "the cancelled sale adds nothing";
  const ReportTable statement = report_data::getReportTableData("Party Statement", in);
  ASSERT_EQ(statement.rows.size(), 2) << "the party statement lists it too";
  // 1,000 less the 400 paid leaves 600, and the cancelled row repeats that balance. It still
  // prints its total of 700, so the reader can see what was cancelled.
  EXPECT_EQ(statement.rows[0].last(), "₹ 600.00");
  EXPECT_EQ(statement.rows[1], QStringList({"03/03/2026", "SALE (Cancelled)", "2", "₹ 700.00", "-", "-", "-",
                                            "₹ 600.00"}))
      << "marked, with nothing received or due, moving no balance";
}

TEST(ReportDataStatementTest, StatementsAreOldestFirstWithUnreadableDatesLast) {
  // The documents are added out of order and in two date forms, so the result cannot come from the
  // order of entry. The book asks for March, yet the 1 April sale is expected too: the statement
  // is not cut to the period.
  OneParty book(0);
  book.add(1, InvoiceType::sale, "32/03/2026", 50, 0, 50);
  book.add(2, InvoiceType::sale, "10/03/2026", 100, 0, 100);
  book.add(3, InvoiceType::sale, "2026-03-09", 10, 0, 10);
  book.add(4, InvoiceType::sale, "01/04/2026", 1, 0, 1);
  QStringList dates;
  for (const QStringList& row : report_data::getReportTableData("Party Statement", book.inputs(7)).rows) dates << row[0];
  // The impossible 32nd is shown as it was stored and goes last, as it has no day to sort by.
  EXPECT_EQ(dates, QStringList({"09/03/2026", "10/03/2026", "01/04/2026", "32/03/2026"}));
}

// The closing balance of every statement is the party's stored balance, returns, allocated
// payments and the cancelled sale included.
TEST(ReportDataStatementTest, EveryFixturePartyEndsAtItsStoredBalance) {
  const fixture::Company company;
  const auto clock = marchClock();
  for (const Party& p : company.parties) {
    SCOPED_TRACE(p.name.toStdString());
    const ReportInputs in = company.inputs(ReportDateFilter::thisMonth(clock), clock, p.id);
    const std::optional<report_data::PartyStatement> s = report_data::partyStatement(in);
    // The statement is optional, so this has to stop the test before the dereferences below.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->party->id, p.id);
    // The sum is compared as a number within a tiny tolerance, because adding decimals in binary
    // can leave a trace; the printed cell is then compared as text.
    EXPECT_NEAR(s->ledger.closingBalance, p.currentBalance, 1e-9);
    const ReportTable t = report_data::getReportTableData("Party Statement", in);
    const QString expected = report_cells::amount(p.currentBalance);
    // A party with no documents has no last row to read, so its opening balance must equal the
    // stored balance instead.
    EXPECT_EQ(t.rows.isEmpty() ? report_cells::amount(p.openingBalance) : t.rows.last().last(), expected);
  }
}

TEST(ReportDataStatementTest, WithoutAChosenPartyTheStatementListsTheBalances) {
  const fixture::Company company;
  const auto clock = marchClock();
  const ReportTable t = report_data::getReportTableData("Party Statement", company.inputs(ReportDateFilter::thisMonth(clock), clock));
  // No party id is passed, so the table has one row for each party with its standing in the last
  // cell, and not a running balance.
  ASSERT_EQ(t.rows.size(), 4);
  EXPECT_EQ(t.rows[0].last(), "To Receive (Debtor)");
  EXPECT_EQ(t.rows[1].last(), "To Pay (Creditor)");
  EXPECT_EQ(t.rows[1][5], "₹ 649.60");
  EXPECT_EQ(t.rows[3].last(), "Settled");
  // An id no party has: the first party's statement.
  const ReportTable first = report_data::getReportTableData("Party Statement", company.inputs(ReportDateFilter::allTime(), clock, 99));
  EXPECT_EQ(first.headers.last(), "Running Balance");
  EXPECT_EQ(first.rows.last().last(), "₹ 1,082.00");
}

TEST(ReportDataGstTest, ReturnsAreThoseOfThePeriodWithTheCompanyState) {
  const auto clock = marchClock();
  fixture::Company company;
  // November 2025, not the clock's month.
  const ReportInputs nov = company.inputs(ReportDateFilter::customMonth(2025, 11), clock);
  const Gstr3BReportData r = report_data::periodGstr3B(nov);
  EXPECT_EQ(r.fromPeriod, "11/2025");
  EXPECT_EQ(r.toPeriod, "11/2025");
  EXPECT_EQ(report_data::returnPeriodText(ReportDateFilter::thisMonth(clock)), "This Month (03/2026 - 03/2026)");

  // Without a GSTIN the company's state decides: Karnataka to a Karnataka buyer is intra-state.
  company.business.gstin = std::nullopt;
  company.business.state = "Karnataka";
  Invoice sale = fixture::docWithLines({.number = "K-1", .date = "2026-03-05", .party = "Bengaluru Mart",
                                        .gstin = "29DDDDD1234D1Z5",
                                        .lines = {{.name = "Widget", .unitPrice = 100, .tax = 18, .total = 118}}});
  sale.id = 100;
  company.documents.push_back(sale);
  // The inputs are taken after the sale is added to the company, and the view below narrows them
  // to that sale so that one row is expected.
  ReportInputs in = company.inputs(ReportDateFilter::thisMonth(clock), clock);
  DocumentView onlyThis;
  onlyThis.entries().push_back(&company.documents.back());
  in.sales = &onlyThis;
  const ReportTable t = report_data::getReportTableData("GSTR 1", in);
  ASSERT_EQ(t.rows.size(), 1);
  EXPECT_EQ(t.rows[0][0], "29DDDDD1234D1Z5");
  // Tax of 18 on 100 splits into two equal halves of 9 for an intra-state sale; an inter-state one
  // would carry it all as IGST.
  EXPECT_EQ(t.rows[0][8], "₹ 9.00");
  EXPECT_EQ(t.rows[0][9], "₹ 9.00");
  EXPECT_EQ(report_data::returnGstin(in), "-");
  // Empty inputs have no business to name, so these fixed texts take its place.
  EXPECT_EQ(report_data::businessName(ReportInputs()), "My Business");
  EXPECT_EQ(report_data::returnState(ReportInputs()), "Local");

  // The same company's 3B takes its state too (of this sale alone).
  const DocumentView none;
  // An empty view replaces the company's returns, which could otherwise change the outward figures
  // expected from this one sale.
  in.saleReturns = &none;
  const Gstr3BReportData b = report_data::periodGstr3B(in);
  EXPECT_DOUBLE_EQ(b.outwardIgst, 0);
  EXPECT_DOUBLE_EQ(b.outwardCgst, 9);

  // "All Time" is no range of years, and its annual return is this financial year's.
  const ReportInputs all = company.inputs(ReportDateFilter::allTime(), clock);
  EXPECT_EQ(report_data::returnPeriodText(all.period), "All Time");
  EXPECT_EQ(periodText(all.period, "dd/MM/yyyy"), "All Time");
  EXPECT_EQ(periodText(ReportDateFilter::customMonth(2024, 5), "dd/MM/yyyy"), "May 2024 (01/05/2024 - 31/05/2024)");
  const Gstr9ReportData annual = report_data::periodGstr9(all);
  // The Indian financial year runs from April to March, so 20 March 2026 still belongs to
  // 2025-2026.
  EXPECT_EQ(annual.financialYear, "2025-2026") << "the financial year of the clock's day, never 0000-0001";
}

TEST(ReportCellsTest, CellTexts) {
  struct Case {
    QString actual;
    const char* expected;
  };
  // Amounts group digits the Indian way, in lakhs, and round the value as it is stored in binary.
  // 0.125 is exact, so its half goes up to 0.13, while 2.675 and 1.005 are stored slightly below
  // what is written and go down. An amount that rounds to zero loses its minus sign. Whole numbers
  // round halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
  const Case cases[] = {
      {report_cells::amount(2345678.9), "₹ 23,45,678.90"},
      {report_cells::amount(-1250), "₹ -1,250.00"},
      {report_cells::amount(0.125), "₹ 0.13"},
      {report_cells::amount(2.675), "₹ 2.67"},
      {report_cells::amount(1.005), "₹ 1.00"},
      {report_cells::amount(-0.001), "₹ 0.00"},
      {report_cells::percent(12.5), "12.5%"},
      {report_cells::percent(0.125), "0.1%"},
      {report_cells::percent(2.675), "2.7%"},
      {report_cells::wholeNumber(2.5), "3"},
      {report_cells::wholeNumber(-2.5), "-3"},
      {report_cells::wholeNumber(2.4), "2"},
      {report_cells::plainNumber(5), "5.0"},
      {report_cells::plainNumber(2.25), "2.25"},
      {report_cells::enumName("bankTransfer"), "BANKTRANSFER"},
      {report_cells::enumName("paymentIn"), "PAYMENTIN"},
      {report_cells::orDash(std::optional<QString>()), "-"},
      {report_cells::orDash(QString()), "-"},
      {report_cells::orDash(QStringLiteral("W-1")), "W-1"},
  };
  // The expected texts contain the rupee sign, which takes several bytes, so they have to be read
  // as UTF-8 and not as Latin-1.
  for (const Case& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

}  // namespace
