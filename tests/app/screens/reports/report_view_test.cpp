/*
 * Runs buildReportView over a fixture company and compares the ReportView it returns with typed-in
 * texts. A large table of cases walks through the reports by name; smaller tests cover unreadable
 * dates, signs in the statement panels, empty books, the party drop-down, Hindi and the compact
 * layout. Inputs are gathered first, mostly by the company's inputs(), and then handed to the
 * builder with optional view options. The expected amounts follow from the fixture's documents
 * under a clock fixed at 20 March 2026, so a change to either ripples through many cases.
 */
#include "screens/reports/report_view.h"

#include "app/services/report_fixtures.h"
#include "screens/reports/statement_panel_view.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// 20 March 2026: "This Month" is March 2026 over the fixture company.
zelk::test::ManualClock marchClock() {
  return zelk::test::ManualClock(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch());
}

QStringList figuresOf(const ReportView& v) {
  QStringList out;
  for (const ReportFigure& f : v.figures) out << f.label + " = " + f.value;
  return out;
}

// Many titles carry their count in brackets, so comparing titles checks how much each table claims
// to list as well.
QStringList titlesOf(const ReportView& v) {
  QStringList out;
  for (const ReportTableSpec& t : v.tables) out << t.title;
  return out;
}

// Searches the panels in order and returns the first line with exactly this label, or null if
// there is none. The pointer leads into v, so v must be a view that outlives it. Labels are
// displayed text: a Hindi view has to be searched with its Hindi label.
const StatementLine* lineOf(const ReportView& v, const QString& label) {
  for (const StatementPanel& p : v.panels)
    for (const StatementLine& l : p.lines)
      if (l.label == label) return &l;
  return nullptr;
}

// Table and row count from 0. The cells are the full row, so a missing or extra column fails as
// well.
struct RowCase {
  int table;
  int row;
  QStringList cells;
};

// An empty figures list means the tiles are not checked for this case, whereas an empty titles
// list demands a view without tables, because titles are compared every time.
struct ViewCase {
  QString report;
  std::optional<qint64> party;
  QStringList figures;
  QStringList titles;
  std::vector<RowCase> rows;
};

// Shared by the period reports in the notice test. The ageing has its own wording, since it speaks
// of age and not of period.
const char* const kNotice = "1 document has a date that cannot be read and is in no period: INV-X";

// Every view over the fixture company in March 2026: its cards, its table titles with their
// counts and the rows that show each view's own rule.
TEST(ReportViewTest, EveryViewOfTheFixtureCompany) {
  // Sale: INV-2 brings 306.80 and the third invoice 236.00, together 542.80; the cancelled
  // 1,180.00 is in the count of 3 but in no tile. Profit: 460.00 of gross sales less 100.00 of
  // returns less 860.00 cost of goods gives -500.00, and 2,000.00 of indirect expenses takes that
  // to -2,500.00. Ageing: on 20 March, INV-0 of 15 February is 33 days old and its 500.00 lands in
  // 31-60, while INV-2 of 5 March is 15 days old and its 6.80 lands in 0-30.
  const std::vector<ViewCase> cases = {
      // A cancelled sale is listed as CANCELLED and left out of every card.
      {"Sale", {},
       {"Total Sales = ₹ 542.80", "Total Received/Paid = ₹ 536.00", "Balance Due = ₹ 6.80", "Total Tax GST = ₹ 82.80"},
       {"Sales Invoices (3)"},
       {{0, 0, {"10/03/2026", "INV-3", "Asha Stores", "CANCELLED", "₹ 1,180.00", "₹ 0.00", "₹ 1,180.00"}},
        {0, 1, {"05/03/2026", "INV-2", "Chetan Kumar", "CASH", "₹ 306.80", "₹ 300.00", "₹ 6.80"}}}},
      {"Purchase", {},
       {"Total Purchases = ₹ 944.00", "Total Received/Paid = ₹ 400.00", "Balance Due = ₹ 544.00",
        "Total Tax GST = ₹ 144.00"},
       {"Purchase Invoices (1)"},
       {{0, 0, {"03/03/2026", "PUR-1", "Bharat Supplies", "BANKTRANSFER", "₹ 944.00", "₹ 400.00", "₹ 544.00"}}}},
      // INV-2 brings only the 100 paid at the counter: the receipt REC-1 brings the rest.
      {"Day book", {},
       {"Total Money In = ₹ 836.00", "Total Money Out = ₹ 3,200.00", "Net Inflow / Outflow = ₹ -2,364.00"},
       {"Daily Transactions Book (9)"},
       {{0, 0, {"13/03/2026", "Payment-Out: PAY-OUT-1", "Bharat Supplies", "-", "₹ 300.00"}},
        // The cancelled INV-3 stays listed, marked, with no money and in no total.
        {0, 1, {"10/03/2026", "Sale: INV-3 (Cancelled)", "Asha Stores", "-", "-"}},
        {0, 3, {"08/03/2026", "Payment-In: REC-1", "Chetan Kumar", "₹ 200.00", "-"}},
        {0, 5, {"05/03/2026", "Sale: INV-2", "Chetan Kumar", "₹ 100.00", "-"}}}},
      {"All Transactions", {}, {}, {"All Financial Transactions (9)"}, {}},
      {"Profit And Loss", {},
       {"Gross Sales Revenue = ₹ 460.00", "Cost of Goods (COGS) = ₹ 860.00", "Gross Profit = ₹ -500.00",
        "Net Profit = ₹ -2,500.00"},
       {}, {}},
      {"Bill Wise Profit", {},
       {"Total Invoices = 2", "Total Revenue = ₹ 460.00", "Total Cost of Sales = ₹ 360.00",
        "Gross Profit on Bills = ₹ 100.00"},
       {"Bill-Wise Profit Breakdown (2 Invoices)"},
       {{0, 0, {"05/03/2026", "INV-2", "Chetan Kumar", "₹ 260.00", "₹ 200.00", "₹ 60.00", "23.1%"}}}},
      // Every unpaid sale, whatever the period; an empty bucket shows "-". INV-X's "32/03/2026"
      // names no day, so its 100 due is in no age and no total.
      {"Sale Aging", {},
       {"Total Outstanding = ₹ 506.80", "0-30 Days (Current) = ₹ 6.80", "31-60 Days = ₹ 500.00",
        "61-90 Days = ₹ 0.00", "90+ Days (Critical) = ₹ 0.00"},
       {"Debtors Aging Breakdown (2 Customers Overdue)"},
       {{0, 0, {"Asha Stores", "-", "₹ 500.00", "-", "₹ 500.00", "-", "-"}}}},
      {"Cash flow", {},
       {"Cash In Hand = ₹ 3,500.00", "Total Bank Balances = ₹ 5,000.00", "Total Liquid Cash & Bank = ₹ 8,500.00"},
       {"Cash & Bank Movements (4 Transactions)"},
       {{0, 0, {"01/03/2026", "Deposit", "-", "-", "₹ 5,000.00"}},
        {0, 1, {"03/03/2026", "Purchase", "Bharat Supplies", "PUR-1", "₹ 400.00"}}}},
      {"Trial Balance Report", {}, {},
       {"Trial Balance As of Today (Total Debit: ₹ 83,086.80)"},
       {{0, 2, {"Bank OD: SBI Overdraft", "-", "₹ 1,200.00"}},
        {0, 3, {"Sundry Debtors (Accounts Receivable)", "₹ 1,188.80", "-"}},
        {0, 6, {"Sales Returns / Credit Notes Account", "₹ 118.00", "-"}},
        {0, 13, {"Drawings Account (Owner Withdrawals)", "₹ 54,836.00", "-"}}}},
      {"Balance Sheet", {},
       {"Total Assets = ₹ 29,328.80", "Total Liabilities = ₹ 81,849.60", "Owner Capital / Net Worth = ₹ -52,520.80"},
       {}, {}},
      {"Party Statement", {},
       {},
       {"Party Outstanding Ledger Balances (4)"},
       {{0, 1, {"Bharat Supplies", "SUPPLIER", "9800000002", "29CCCCC1234C1Z5", "₹ -500.00", "₹ 649.60",
                "To Pay (Creditor)"}},
        {0, 3, {"Dev Traders", "CUSTOMER", "9800000004", "-", "₹ 0.00", "₹ 0.00", "Settled"}}}},
      // Oldest first by calendar day; the closing balance is the last running balance.
      {"Party Statement", 1,
       {"Opening Balance = ₹ 1,000.00", "Closing Balance = ₹ 1,082.00", "Total Transactions = 5"},
       {"Party Statement: Asha Stores (6 entries)"},
       {{0, 0, {"15/02/2026", "SALE", "INV-0", "₹ 500.00", "₹ 0.00", "-", "₹ 500.00", "₹ 1,500.00"}},
        {0, 2, {"09/03/2026", "PAYMENTIN", "REC-2", "₹ 300.00", "₹ 300.00", "-", "₹ 0.00", "₹ 1,200.00"}},
        // The cancelled sale stays listed, marked, and moves no balance nor the count of transactions.
        {0, 3, {"10/03/2026", "SALE (Cancelled)", "INV-3", "₹ 1,180.00", "-", "-", "-", "₹ 1,200.00"}},
        {0, 5, {"14/03/2026", "SALEORDER", "SO-1", "₹ 542.80", "-", "-", "₹ 542.80", "₹ 1,082.00"}}}},
      {"All parties", {}, {}, {"Party Outstanding Ledger Balances (4)"}, {}},
      {"Party wise Profit & Loss", {}, {},
       {"Customer-Wise Profit & Loss Analysis (2 Customers)"},
       {{0, 0, {"Chetan Kumar", "1", "₹ 260.00", "₹ 200.00", "₹ 60.00", "23.1%"}}}},
      {"Sale Purchase By Party Group", {}, {},
       {"Party Summary Directory (4 Parties)"},
       {{0, 1, {"Bharat Supplies", "SUPPLIER", "9800000002", "29CCCCC1234C1Z5", "₹ -500.00", "₹ 649.60", "Payable"}},
        {0, 3, {"Dev Traders", "CUSTOMER", "9800000004", "-", "₹ 0.00", "₹ 0.00", "Clear"}}}},
      {"SAC Report", {},
       {"Unique HSN Codes = 2", "Total Taxable Value = ₹ 460.00", "Total GST Tax = ₹ 82.80"},
       {"HSN / SAC Summary of Outward Supplies (2 Records)"},
       {{0, 0, {"8517", "Gadget", "Pcs", "1", "₹ 260.00", "₹ 23.40", "₹ 23.40", "₹ 46.80"}}}},
      {"Stock summary", {},
       {"Total Items = 4", "Purchase Valuation = ₹ 4,640.00", "Sales Valuation = ₹ 5,840.00",
        "Low Stock Alert = 2 Items"},
       {"Inventory Stock Valuation Details (4 Items)"},
       {{0, 1, {"Gadget", "-", "3", "Pcs", "₹ 200.00", "₹ 260.00", "₹ 600.00"}}}},
      // Three cards over the low-stock items alone.
      {"Low Stock Summary", {},
       {"Low Stock Items = 2", "Purchase Valuation = ₹ 600.00", "Sales Valuation = ₹ 780.00"},
       {"Inventory Stock Valuation Details (2 Items)"},
       {{0, 1, {"Cable", "-", "0", "Pcs", "₹ 0.00", "₹ 40.00", "₹ 0.00"}}}},
      {"Item Wise Profit And Loss", {},
       {"Items Sold = 2", "Sales Revenue = ₹ 460.00", "Purchase Cost = ₹ 360.00", "Total Gross Profit = ₹ 100.00"},
       {"Item-Wise Profit & Margin Analysis (2 Items)"},
       {{0, 1, {"Widget", "W-1", "2", "₹ 200.00", "₹ 160.00", "₹ 40.00", "20.0%"}}}},
      {"Stock Summary Report By Item Category", {},
       {"Categories = 2", "Total Stock Valuation = ₹ 4,640.00", "Total Sales Potential = ₹ 5,840.00",
        "Est. Margin = ₹ 1,200.00"},
       {"Category-Wise Inventory & Valuation (2 Categories)"},
       {{0, 1, {"General", "2", "3", "₹ 600.00", "₹ 780.00", "₹ 180.00", "23.1%"}}}},
      {"Discount Report", {},
       {"Discounts Allowed (Sales) = ₹ 10.00", "Discounts Received (Purchases) = ₹ 0.00",
        "Net Discount Expense = ₹ 10.00"},
       {"Sales Invoices with Discounts (1)"},
       {{0, 0, {"05/03/2026", "INV-2", "Chetan Kumar", "₹ 260.00", "₹ 10.00", "₹ 306.80"}}}},
      {"Bank Statement", {}, {},
       {"Bank Accounts Overview (2)"},
       {{0, 1, {"State Bank of India", "SBI Overdraft", "-", "-", "₹ -1,200.00", "Overdraft"}}}},
      {"TDS Payable", {},
       {"Total Turnover = ₹ 542.80", "Total Taxable Amount = ₹ 460.00", "Total Tax Collected = ₹ 82.80"},
       {"GST Slab Breakdown (Authentic Slabs)"},
       {{0, 0, {"18%", "₹ 460.00", "₹ 41.40", "₹ 41.40", "₹ 82.80"}}}},
      {"Expense", {},
       {"Total Expenses = ₹ 2,500.00", "Direct Expenses (Trading) = ₹ 500.00", "Indirect Expenses (P&L) = ₹ 2,000.00"},
       {"Expenses Vouchers List (2)"},
       {{0, 1, {"04/03/2026", "EXP-1", "Freight Charges", "DIRECT", "CASH", "₹ 500.00"}}}},
      {"Expense Item Report", {}, {},
       {"Expense Category Totals (2 Categories)"},
       {{0, 0, {"Office Rent", "₹ 2,000.00", "Indirect Expense (Impacts Net Profit)"}},
        {0, 1, {"Freight Charges", "₹ 500.00", "Direct Expense (Impacts Gross Profit)"}}}},
      {"Sale/ Purchase Order Item", {},
       {"Sale Orders Count = 1", "Sale Orders Value = ₹ 542.80", "Purchase Orders Count = 1",
        "Purchase Orders Value = ₹ 472.00"},
       {"Open Sale Orders (1)", "Open Purchase Orders (1)"},
       {{0, 0, {"14/03/2026", "SO-1", "Asha Stores", "3", "₹ 542.80", "₹ 542.80"}},
        {1, 0, {"15/03/2026", "PO-1", "Bharat Supplies", "1", "₹ 472.00", "₹ 472.00"}}}},
      {"Loan Accounts", {},
       {"Total Loans Given (Asset) = ₹ 15,000.00", "Total Loans Taken (Liability) = ₹ 80,000.00",
        "Active Loan Accounts = 2"},
       {"Loans Summary & Ledger Accounts (2)"},
       {{0, 0, {"Business Loan", "Loan Taken (Payable)", "Canara Bank", "₹ 1,00,000.00", "10.5%", "₹ 80,000.00",
                "01/04/2025"}},
        {0, 1, {"Staff Advance", "Loan Given (Receivable)", "Ravi", "₹ 20,000.00", "12.0%", "₹ 15,000.00",
                "10/01/2026"}}}},
      // A name no view knows gets the sales register.
      {"No Such Report", {}, {}, {"Sales Invoices (3)"}, {}},
  };
  // The company is const, so one case cannot alter the books for the next.
  const fixture::Company company;
  const auto clock = marchClock();
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.report.toStdString());
    const ReportView v = buildReportView(c.report, company.inputs(ReportDateFilter::thisMonth(clock), clock, c.party));
    if (!c.figures.isEmpty()) {
      EXPECT_EQ(figuresOf(v), c.figures);
    }
    EXPECT_EQ(titlesOf(v), c.titles);
    for (const RowCase& r : c.rows) {
      // Both indexes are asserted because they are used right after. A failed ASSERT ends the
      // whole test, so the cases that follow do not run.
      ASSERT_LT(r.table, static_cast<int>(v.tables.size()));
      const ReportTableSpec& t = v.tables[r.table];
      ASSERT_LT(r.row, t.rowCount);
      EXPECT_EQ(t.rowAt(r.row), r.cells) << "row " << r.row;
      // Ties rows to headings: a view that drops a heading but keeps the column fails here.
      EXPECT_EQ(t.rowAt(r.row).size(), t.headers.size());
    }
  }
}

// A document whose date cannot be read is named above the reports that cover a period, and
// above none of those that show current balances, save the ageing that cannot age it.
TEST(ReportViewTest, UnreadableDatesAreNamedAboveThePeriodReports) {
  const fixture::Company company;
  const auto clock = marchClock();
  // All Time is the widest period, and INV-X is still missing from it: a date that cannot be read
  // falls in no period at all.
  const ReportInputs in = company.inputs(ReportDateFilter::allTime(), clock);
  for (const char* report : {"Sale", "Day book", "Profit And Loss", "Bill Wise Profit", "GSTR 1", "Sale Summary By HSN",
                             "GST Report", "Discount Report", "Item Wise Profit And Loss", "Party wise Profit & Loss"})
    EXPECT_EQ(buildReportView(report, in).notice, kNotice) << report;
  // Purchase and Expense do cover a period; they stay without a notice because INV-X is not among
  // their documents.
  for (const char* report : {"Purchase", "Balance Sheet", "Trial Balance Report", "Stock summary",
                             "Bank Statement", "Loan Statement", "Party Statement", "Expense"})
    EXPECT_TRUE(buildReportView(report, in).notice.isEmpty()) << report;
  // The ageing takes unpaid sales whatever the period, so its notice counts bills that have no
  // age, not documents outside a period.
  EXPECT_EQ(buildReportView("Sale Aging", in).notice, "1 bill has a date that cannot be read and is in no age: INV-X");
}

TEST(ReportViewTest, StatementLinesFollowTheirSignRules) {
  fixture::Company company;
  // Set before inputs() is called, so that the four views below are built from the overdrawn cash.
  // The fixture's own balance is 3,500.00, so assets fall by 4,000.00.
  company.cashBalance = -500;
  const auto clock = marchClock();
  const ReportInputs in = company.inputs(ReportDateFilter::thisMonth(clock), clock);
  // The balance sheet shows a negative cash balance and capital with their minus signs.
  const ReportView sheet = buildReportView("Balance Sheet", in);
  // A null result would be dereferenced in the next check, so the test has to stop here.
  ASSERT_TRUE(lineOf(sheet, "Cash in Hand"));
  EXPECT_EQ(StatementPanelView::amountText(*lineOf(sheet, "Cash in Hand")), "₹ -500.00");
  EXPECT_EQ(StatementPanelView::amountText(*lineOf(sheet, "Owner Equity / Capital (Assets - Liabilities)")),
            "₹ -56,520.80");
  EXPECT_EQ(lineOf(sheet, "Owner Equity / Capital (Assets - Liabilities)")->positive, false);
  // Both sides still meet: 81,849.60 of liabilities plus -56,520.80 of equity is 25,328.80, which
  // is the fixture's 29,328.80 of assets less 4,000.00.
  EXPECT_EQ(StatementPanelView::amountText(*lineOf(sheet, "TOTAL LIABILITIES & EQUITY")), "₹ 25,328.80");
  EXPECT_TRUE(lineOf(sheet, "Bank Overdraft (OD Accounts)"));
  // The profit and loss shows a deduction by its absolute amount, the colour telling it; a
  // profit or a net figure keeps its sign: a loss, GST paid beyond what was collected.
  const ReportView pnl = buildReportView("Profit And Loss", in);
  // The first four lines are results and keep their minus sign; the last is a deduction, so its
  // 100.00 shows without one.
  const struct {
    const char* line;
    const char* text;
  } signs[] = {
      {"GROSS PROFIT (Net Sales - COGS)", "₹ -500.00"},
      {"Gross Profit b/f", "₹ -500.00"},
      {"NET PROFIT (Gross Profit - Expenses)", "₹ -2,500.00"},
      {"Net GST (collected - paid)", "₹ -64.80"},
      {"Less: Sales Returns & Credit Notes", "₹ 100.00"},
  };
  for (const auto& c : signs) {
    ASSERT_TRUE(lineOf(pnl, c.line)) << c.line;
    EXPECT_EQ(StatementPanelView::amountText(*lineOf(pnl, c.line)), c.text) << c.line;
  }
  EXPECT_EQ(lineOf(pnl, "GROSS PROFIT (Net Sales - COGS)")->positive, false);
  // The badge relates the net loss to net sales: -2,500.00 / (460.00 - 100.00) = -694.4%. The
  // gross loss would give -138.9%.
  EXPECT_EQ(pnl.panels.at(0).badge, "Margin: -694.4%");
  // A cash balance below 0 gives no trial-balance line and lowers the liquid total.
  const ReportView trial = buildReportView("Trial Balance Report", in);
  EXPECT_NE(trial.tables.at(0).rowAt(0).first(), "Cash In Hand");
  // Cash is added with its sign: -500.00 + 5,000.00 in the banks = 4,500.00, against 8,500.00 for
  // the unchanged fixture.
  EXPECT_EQ(figuresOf(buildReportView("Cash flow", in)).last(), "Total Liquid Cash & Bank = ₹ 4,500.00");
}

TEST(ReportViewTest, EmptyBooksShowZerosAndTheSingleEighteenPercentSlab) {
  const fixture::Company company;
  const auto clock = marchClock();
  // Inputs without any books: the fields not set below stay at their defaults, and each report
  // built from them has to cope with that. The clock is held by address and must outlive their
  // use.
  ReportInputs none;
  none.period = ReportDateFilter::thisMonth(clock);
  none.clock = &clock;
  const ReportView sale = buildReportView("Sale", none);
  EXPECT_EQ(figuresOf(sale), QStringList({"Total Sales = ₹ 0.00", "Total Received/Paid = ₹ 0.00",
                                          "Balance Due = ₹ 0.00", "Total Tax GST = ₹ 0.00"}));
  EXPECT_EQ(titlesOf(sale), QStringList{"Sales Invoices (0)"});
  EXPECT_EQ(sale.tables.at(0).rowCount, 0);
  const ReportView slabs = buildReportView("GST Rate Report", none);
  // With no sales the slab table still holds a single zero row for 18%, while the HSN summary has
  // no row at all.
  ASSERT_EQ(slabs.tables.at(0).rowCount, 1);
  EXPECT_EQ(slabs.tables.at(0).rowAt(0), QStringList({"18%", "₹ 0.00", "₹ 0.00", "₹ 0.00", "₹ 0.00"}));
  EXPECT_EQ(buildReportView("Sale Summary By HSN", none).tables.at(0).rowCount, 0);
  EXPECT_EQ(figuresOf(buildReportView("Loan Statement", none)).last(), "Active Loan Accounts = 0");
  EXPECT_EQ(buildReportView("Trial Balance Report", none).tables.at(0).title,
            "Trial Balance As of Today (Total Debit: ₹ 0.00)");
}

// The party drop-down: a chosen party's statement; one since removed falls back to the first
// party; with no parties left, the balances table.
TEST(ReportViewTest, PartyStatementFallsBackSoundly) {
  // Not const, because the parties are removed later; the inputs are built again after that.
  fixture::Company company;
  const auto clock = marchClock();
  const ReportDateFilter month = ReportDateFilter::thisMonth(clock);
  // The last argument is a party id, not a position in the drop-down; 3 is Chetan Kumar.
  ReportView chosen = buildReportView("Party Statement", company.inputs(month, clock, 3));
  EXPECT_EQ(chosen.tables.at(0).title, "Party Statement: Chetan Kumar (3 entries)");
  ASSERT_TRUE(chosen.partyChoice);
  EXPECT_EQ(chosen.partyChoice->label, "Party: ");
  EXPECT_EQ(chosen.partyChoice->selected, 3);
  // Four parties plus the summary entry that leads the list. That entry shifts the parties by one,
  // so Bharat Supplies, the second party, sits at entries[2].
  ASSERT_EQ(chosen.partyChoice->entries.size(), 5u);
  EXPECT_EQ(chosen.partyChoice->entries[0].first, "All Parties (Summary)");
  EXPECT_EQ(chosen.partyChoice->entries[2].first, "Bharat Supplies (supplier)");

  // No party has the id 99. Statement and drop-down have to fall back together: the title names
  // the first party and the selection becomes 1 instead of staying at 99.
  const ReportView removed = buildReportView("Party Statement", company.inputs(month, clock, 99));
  // The six entries include the cancelled INV-3, which the statement's own tile leaves out when it
  // counts 5 transactions.
  EXPECT_EQ(removed.tables.at(0).title, "Party Statement: Asha Stores (6 entries)");
  EXPECT_EQ(removed.partyChoice->selected, 1);

  company.parties.clear();
  // Party 1 is still asked for although no party is left. Nothing can be selected then, and the
  // label changes from "Party: " to "Filter Party: ".
  const ReportView empty = buildReportView("Party Statement", company.inputs(month, clock, 1));
  EXPECT_EQ(empty.tables.at(0).title, "Party Outstanding Ledger Balances (0)");
  EXPECT_EQ(empty.partyChoice->label, "Filter Party: ");
  EXPECT_FALSE(empty.partyChoice->selected);
}

TEST(ReportViewTest, HindiSwitchesOnlyTheProfitAndLossAndTheBalanceSheet) {
  const fixture::Company company;
  const auto clock = marchClock();
  const ReportInputs in = company.inputs(ReportDateFilter::thisMonth(clock), clock);
  ReportViewOptions hindi;
  hindi.hindi = true;
  // Same inputs as for an English view; the language travels in the options alone, and leaving out
  // the third argument gives the defaults.
  const ReportView pnl = buildReportView("Profit And Loss", in, hindi);
  EXPECT_EQ(pnl.figures.at(0).label, "सकल बिक्री आय");
  EXPECT_EQ(pnl.panels.at(0).title, "ट्रेडिंग व लाभ-हानि विवरण");
  // Just the prefix is compared; the percentage after it is covered by the English badge in the
  // sign test.
  EXPECT_TRUE(pnl.panels.at(0).badge.startsWith("मार्जिन: "));
  // Lines are found by their Hindi label, so rewording a translation breaks these lookups.
  EXPECT_TRUE(lineOf(pnl, "शुद्ध लाभ (Net Profit)"));
  const ReportView sheet = buildReportView("Balance Sheet", in, hindi);
  EXPECT_EQ(sheet.figures.at(2).label, "पूंजी / नेट वर्थ");
  EXPECT_TRUE(lineOf(sheet, "देनदार (लेने योग्य राशि)"));
  EXPECT_TRUE(lineOf(sheet, "कुल देनदारी व पूंजी"));
  // The flag is passed to these two reports as well and must not touch them: the heading and the
  // tile label stay English.
  EXPECT_EQ(buildReportView("Trial Balance Report", in, hindi).tables.at(0).headers.at(0), "Account Ledger Head");
  EXPECT_EQ(buildReportView("Cash flow", in, hindi).figures.at(0).label, "Cash In Hand");
}

TEST(ReportViewTest, BalanceSheetPanelsStackOnACompactWindow) {
  const fixture::Company company;
  const auto clock = marchClock();
  const ReportInputs in = company.inputs(ReportDateFilter::thisMonth(clock), clock);
  ReportViewOptions compact;
  compact.compact = true;
  // The inputs are the same in both calls, so the layout depends on the options alone: side by
  // side by default, stacked when compact is set.
  EXPECT_TRUE(buildReportView("Balance Sheet", in).panelsSideBySide);
  EXPECT_FALSE(buildReportView("Balance Sheet", in, compact).panelsSideBySide);
}

}  // namespace
}  // namespace zelk
