/*
 * Pins the GSTR-3B arithmetic of ReportEngine: how credit is set off against output tax, how sales
 * and purchases are sorted into their totals, and how the period is printed. The set-off is first
 * driven alone through setOffCredit with bare tax heads, then through calculateGstr3B, to show
 * that totals built from invoices reach it. The remaining tests feed small invoice lists to
 * calculateGstr3B and compare report fields. Nothing but constants is shared, so the tests do not
 * depend on their order.
 */
#include "services/report_engine.h"

#include "report_fixtures.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using fixture::Doc;
using fixture::Line;
using fixture::doc;
using fixture::docWithLines;

namespace {

// The leading 10 is the state code. Invoices whose other party has a GSTIN starting with 10 split
// their tax into central and state halves, while those starting with 27 give integrated tax.
const QString kHome = "10AAACZ1234B1Z5";

// Number and date are the same on each invoice made here, so a test passing several relies on the
// engine adding them up without merging by number.
Invoice sale(std::optional<QString> gstin, std::optional<QString> notes, QList<Line> lines) {
  return docWithLines({.number = "INV-1", .date = "2024-09-01", .gstin = gstin, .notes = notes, .lines = lines});
}
// The total includes the tax, so the taxable value is 118 - 18 = 100.
const Line kTaxed18{.name = "A", .rate = 18, .tax = 18, .total = 118};

TEST(Gstr3BSetOff, CreditIsUsedAcrossHeadsInTheStatutoryOrder) {
  struct Case {
    const char* what;
    TaxHeads output, credit, payable, carried;
  };
  // Heads run integrated, central, state. In the first row, integrated credit of 150 pays 100
  // integrated and 50 central; central credit pays the other 50 and carries 100, and the state's
  // 40 stays due. In the second, central credit pays its own 100 and then the 40 integrated,
  // carrying 10, while state credit keeps its surplus of 50: central surplus is spent before state
  // surplus.
  const Case cases[] = {
      {"integrated credit runs on into central tax", {100, 100, 40}, {150, 150, 0}, {0, 0, 40}, {0, 100, 0}},
      {"central and state surplus pays integrated tax", {40, 100, 100}, {0, 150, 150}, {0, 0, 0}, {0, 10, 50}},
      {"integrated credit covers central, then state", {0, 100, 100}, {300, 0, 0}, {0, 0, 0}, {100, 0, 0}},
      {"integrated credit short of central leaves state due", {0, 100, 100}, {150, 0, 0}, {0, 0, 50}, {0, 0, 0}},
      {"central credit never pays state tax", {0, 0, 100}, {0, 100, 0}, {0, 0, 100}, {0, 100, 0}},
      {"state credit never pays central tax", {0, 100, 0}, {0, 0, 100}, {0, 100, 0}, {0, 0, 100}},
      {"no credit", {10.5, 3.25, 3.25}, {0, 0, 0}, {10.5, 3.25, 3.25}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gstr3BSetOff s = ReportEngine::setOffCredit(c.output, c.credit);
    EXPECT_DOUBLE_EQ(s.payable.igst, c.payable.igst);
    EXPECT_DOUBLE_EQ(s.payable.cgst, c.payable.cgst);
    EXPECT_DOUBLE_EQ(s.payable.sgst, c.payable.sgst);
    EXPECT_DOUBLE_EQ(s.carriedForward.igst, c.carried.igst);
    EXPECT_DOUBLE_EQ(s.carriedForward.cgst, c.carried.cgst);
    EXPECT_DOUBLE_EQ(s.carriedForward.sgst, c.carried.sgst);
  }
}

// Feeds the figures of the second set-off row in as invoices. Each total is tax / 0.18 + tax, so
// the amounts agree with the stated 18 % and the heads come out as whole numbers.
TEST(Gstr3B, NetPayableAppliesTheSetOff) {
  // Output: 40 integrated, 100 + 100 central and state. Credit: 150 + 150 central and state.
  const std::vector<Invoice> sales = {
      sale("27ABCDE1234F1Z5", {}, {{.name = "A", .rate = 18, .tax = 40, .total = 40 / 0.18 + 40}}),
      sale("10ABCDE1234F1Z5", {}, {{.name = "B", .rate = 18, .tax = 200, .total = 200 / 0.18 + 200}}),
  };
  const std::vector<Invoice> purchases = {
      sale("10PQRSX1234A1Z2", {}, {{.name = "C", .rate = 18, .tax = 300, .total = 300 / 0.18 + 300}})};
  // The invoices are dated September 2024 and still count under "This Month": the period text does
  // not filter the lists, so the caller must pass the invoices that belong to the period.
  const Gstr3BReportData r = ReportEngine::calculateGstr3B(kHome, "This Month", purchases, sales);
  EXPECT_DOUBLE_EQ(r.outwardIgst, 40);
  EXPECT_DOUBLE_EQ(r.outwardCgst, 100);
  EXPECT_DOUBLE_EQ(r.outwardSgst, 100);
  EXPECT_DOUBLE_EQ(r.itcIgst, 0);
  EXPECT_DOUBLE_EQ(r.itcCgst, 150);
  EXPECT_DOUBLE_EQ(r.itcSgst, 150);
  EXPECT_DOUBLE_EQ(r.netIgstPayable, 0);
  EXPECT_DOUBLE_EQ(r.netCgstPayable, 0);
  EXPECT_DOUBLE_EQ(r.netSgstPayable, 0);
  EXPECT_DOUBLE_EQ(r.netTaxPayable, 0);
  EXPECT_DOUBLE_EQ(r.itcCarriedForwardCgst, 10);
  EXPECT_DOUBLE_EQ(r.itcCarriedForwardSgst, 50);
}

TEST(Gstr3B, OutwardSupplies) {
  struct Case {
    const char* what;
    Invoice invoice;
    // The cgst column is also the expected state tax, since tax inside the home state is split
    // evenly.
    double taxable, igst, cgst, nil;
    qsizetype interStateRows;
  };
  // The note is matched inside longer text and without regard to case, but only matters when no
  // GSTIN settles the state. The untaxed 112 at 12 % is read as 100 plus 12 tax, hence 6 per half.
  // A lineless invoice with tax but no subtotal still reports its tax, 2.5 per half on a taxable
  // value of 0.
  const Case cases[] = {
      {"registered, home state", sale("10ABCDE1234F1Z5", {}, {kTaxed18}), 100, 0, 9, 0, 0},
      {"registered, other state", sale("27ABCDE1234F1Z5", {}, {kTaxed18}), 100, 18, 0, 0, 0},
      // The GSTIN decides, as in every other return and on the printed invoice.
      {"registered, home state, interstate note", sale("10ABCDE1234F1Z5", "Interstate", {kTaxed18}), 100, 0, 9, 0, 0},
      {"unregistered, interstate note", sale({}, "InterState supply", {kTaxed18}), 100, 18, 0, 0, 1},
      {"untaxed line read as tax-inclusive", sale({}, {}, {{.name = "A", .rate = 12, .tax = 0, .total = 112}}), 100, 0,
       6, 0, 0},
      {"nil-rated line", sale({}, {}, {{.name = "A", .rate = 0, .tax = 0, .total = 500}}), 0, 0, 0, 500, 0},
      {"lineless without tax", doc({.number = "X", .subtotal = 0, .tax = 0, .grandTotal = 1000}), 0, 0, 0, 1000, 0},
      {"lineless with tax only", doc({.number = "X", .subtotal = 0, .tax = 5, .grandTotal = 5}), 0, 0, 2.5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gstr3BReportData r = ReportEngine::calculateGstr3B(kHome, "x", {}, {c.invoice});
    EXPECT_DOUBLE_EQ(r.outwardTaxableValue, c.taxable);
    EXPECT_DOUBLE_EQ(r.outwardIgst, c.igst);
    EXPECT_DOUBLE_EQ(r.outwardCgst, c.cgst);
    EXPECT_DOUBLE_EQ(r.outwardSgst, c.cgst);
    EXPECT_DOUBLE_EQ(r.nilExemptValue, c.nil);
    EXPECT_EQ(r.interStateUnregistered.size(), c.interStateRows);
  }
}

TEST(Gstr3B, InterStateTableNamesTheBuyersState) {
  // 27ABC and 27XYZ are too short to be GSTINs, so these buyers count as unregistered, yet the
  // first two digits still give the state.
  const std::vector<Invoice> sales = {
      sale("27ABC", "interstate", {kTaxed18}),
      sale({}, "interstate", {kTaxed18}),
      sale("27XYZ", "interstate", {{.name = "B", .rate = 5, .tax = 5, .total = 105}}),
      docWithLines({.number = "C", .date = "2024-09-02", .notes = "interstate", .lines = {kTaxed18}, .cancelled = true}),
  };
  const Gstr3BReportData r = ReportEngine::calculateGstr3B(kHome, "x", {}, sales);
  // Rows are grouped by place of supply: the two 27 buyers merge into 100 + 100 taxable and 18 + 5
  // tax, and the sale without a GSTIN gets a row marked unknown.
  ASSERT_EQ(r.interStateUnregistered.size(), 2);
  EXPECT_EQ(r.interStateUnregistered[0].placeOfSupply, "27-Maharashtra");
  EXPECT_FALSE(r.interStateUnregistered[0].placeOfSupplyUnknown);
  EXPECT_DOUBLE_EQ(r.interStateUnregistered[0].taxableValue, 200);
  EXPECT_DOUBLE_EQ(r.interStateUnregistered[0].igst, 23);
  EXPECT_EQ(r.interStateUnregistered[1].placeOfSupply, "");
  EXPECT_TRUE(r.interStateUnregistered[1].placeOfSupplyUnknown);
  // The live sales give 18 + 18 + 5 = 41. The cancelled one has no GSTIN and would join the
  // unknown row without changing the row count, so this total is what would reveal it.
  EXPECT_DOUBLE_EQ(r.outwardIgst, 41) << "the cancelled invoice counts nowhere";
}

TEST(Gstr3B, InputTaxCredit) {
  const std::vector<Invoice> purchases = {
      sale("27PQRSX1234A1Z2", {}, {kTaxed18, {.name = "Z", .rate = 0, .tax = 0, .total = 300}}),
      sale("URP (Supplier)", {}, {{.name = "U", .rate = 5, .tax = 5, .total = 105}}),
      doc({.number = "L1", .subtotal = 0, .tax = 0, .grandTotal = 400}),
      doc({.number = "L2", .subtotal = 1000, .tax = 50, .grandTotal = 1050}),
  };
  const Gstr3BReportData r = ReportEngine::calculateGstr3B(kHome, "x", purchases, {});
  // Lines and bills without tax at no rate add nothing, which drops the 300 and the 400 and leaves
  // 100 + 100 + 1000. The URP supplier counts as home state: 5 and 50 of tax give 2.5 + 25 per
  // half.
  EXPECT_DOUBLE_EQ(r.itcTaxableValue, 1200);
  EXPECT_DOUBLE_EQ(r.itcIgst, 18);
  EXPECT_DOUBLE_EQ(r.itcCgst, 27.5);
  EXPECT_DOUBLE_EQ(r.itcSgst, 27.5);
  EXPECT_DOUBLE_EQ(r.itcCarriedForwardIgst, 18);
}

TEST(Gstr3B, PeriodTexts) {
  // A time in mid-month keeps the expected month the same in whatever time zone the test runs.
  const zelk::test::ManualClock clock(QDateTime(QDate(2025, 11, 15), QTime(10, 0)).toMSecsSinceEpoch());
  struct Case {
    QString period;
    std::optional<QDateTime> start, end;
    QString from, to;
  };
  // Without explicit datetimes one month fills both fields, from the clock or from the first date
  // in the text. Explicit ones override the text, and each end then prints its own month.
  const Case cases[] = {
      {"This Month", {}, {}, "11/2025", "11/2025"},
      {"01/04/2024 - 30/06/2024", {}, {}, "04/2024", "04/2024"},
      {"x", QDateTime(QDate(2024, 4, 1), QTime(0, 0)), QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59)), "04/2024",
       "06/2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period.toStdString());
    const Gstr3BReportData r = ReportEngine::calculateGstr3B(kHome, c.period, {}, {}, {}, {}, c.start, c.end, clock);
    EXPECT_EQ(r.fromPeriod, c.from);
    EXPECT_EQ(r.toPeriod, c.to);
    EXPECT_EQ(r.netTaxPayable, 0);
  }
}

}  // namespace
