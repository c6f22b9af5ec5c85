/*
 * Checks the annual GSTR-9 figures that ReportEngine builds from purchases, returns and sales. One
 * test flattens a whole report with toJson and compares it with a stored golden file, so it
 * notices a change in any value toJson emits. The other takes single rules and asserts a few
 * fields against numbers that can be worked by hand. Both build their invoices in memory and pass
 * the reference date in, so the financial year does not depend on the day the tests run.
 */
#include "services/report_engine.h"

#include "golden.h"
#include "report_fixtures.h"
#include "report_json.h"

#include <gtest/gtest.h>

using fixture::Doc;
using fixture::Line;
using fixture::doc;
using fixture::docWithLines;
using report_json::num;
using report_json::text;

namespace {

// Keys are the table numbers of the return where there is one. Renaming a key or adding a field
// changes the output, so the golden file has to change with it.
RowMap toJson(const Gstr9ReportData& r) {
  // All five arguments are doubles, so a swapped pair compiles. Integrated tax comes after central
  // and state here, unlike the report's own set-off heads, which put it first.
  auto row = [](double taxable, double cgst, double sgst, double igst, double cess) {
    return RowMap{{"taxable", num(taxable)}, {"cgst", num(cgst)}, {"sgst", num(sgst)}, {"igst", num(igst)},
                  {"cess", num(cess)}};
  };
  auto hsn = [](const QList<Gstr9HsnEntry>& rows) {
    // Starting from an explicit array keeps the value an array when there are no rows.
    RowMap out = RowMap::array();
    for (const Gstr9HsnEntry& e : rows)
      out.push_back({{"hsnCode", text(e.hsnCode)}, {"uqc", text(e.uqc)}, {"quantity", num(e.quantity)},
                     {"taxableValue", num(e.taxableValue)}, {"rate", num(e.rate)}, {"cgst", num(e.cgst)},
                     {"sgst", num(e.sgst)}, {"igst", num(e.igst)}, {"cess", num(e.cess)}});
    return out;
  };
  // Tables 6B and 6O get a fixed 0 in the taxable column; the value of purchases is emitted
  // separately as inwardTaxableValue, so a change in it shows up there.
  return {{"financialYear", text(r.financialYear)},
          {"gstin", text(r.gstin)},
          {"legalName", text(r.legalName)},
          {"tradeName", text(r.tradeName)},
          {"4A", row(r.b2cTaxableValue, r.b2cCgst, r.b2cSgst, r.b2cIgst, r.b2cCess)},
          {"4B", row(r.b2bTaxableValue, r.b2bCgst, r.b2bSgst, r.b2bIgst, r.b2bCess)},
          {"4G", row(r.reverseChargeTaxableValue, r.reverseChargeCgst, r.reverseChargeSgst, r.reverseChargeIgst,
                     r.reverseChargeCess)},
          {"4H", row(r.subtotalTaxableValue, r.subtotalCgst, r.subtotalSgst, r.subtotalIgst, r.subtotalCess)},
          {"4I", row(r.creditNoteTaxableValue, r.creditNoteCgst, r.creditNoteSgst, r.creditNoteIgst,
                     r.creditNoteCess)},
          {"4M", row(r.adjustmentTaxableValue, r.adjustmentCgst, r.adjustmentSgst, r.adjustmentIgst,
                     r.adjustmentCess)},
          {"4N", row(r.netTaxableValue, r.netCgst, r.netSgst, r.netIgst, r.netCess)},
          {"5", {{"exempted", num(r.exemptedValue)}, {"nilRated", num(r.nilRatedValue)},
                 {"nonTaxedTurnover", num(r.nonTaxedTurnover)}, {"totalTurnover", num(r.totalTurnover)}}},
          {"6B", row(0, r.itcCgst, r.itcSgst, r.itcIgst, r.itcCess)},
          {"6O", row(0, r.totalItcCgst, r.totalItcSgst, r.totalItcIgst, r.totalItcCess)},
          {"totalEligibleItc", num(r.totalEligibleItc())},
          {"inwardTaxableValue", num(r.inwardTaxableValue)},
          {"17", hsn(r.outwardHsn)},
          {"18", hsn(r.inwardHsn)}};
}

// The fixed date lies in the year from April 2024 to March 2025, which the reference dates used
// with invoices also select.
Invoice withLines(const QString& number, std::optional<QString> gstin, std::optional<QString> notes,
                  QList<Line> lines, bool cancelled = false) {
  return docWithLines({.number = number, .date = "2024-06-01", .gstin = gstin, .notes = notes, .lines = lines,
                       .cancelled = cancelled});
}

TEST(Gstr9, FinancialYearMatchesGolden) {
  // Each sale takes a different path: registered buyer at home, unregistered buyer with an
  // interstate note, mixed rates with a nil-rated line, no lines at all, cancelled, and registered
  // buyer in another state. S5 repeats item A with ten times the tax of S1, so counting it by
  // mistake would shift the totals plainly.
  const std::vector<Invoice> sales = {
      withLines("S1", "10ABCDE1234F1Z5", {}, {{.name = "A", .quantity = 2, .rate = 18, .tax = 18, .total = 118}}),
      withLines("S2", {}, "interstate", {{.name = "B", .rate = 28, .tax = 28, .total = 128}}),
      withLines("S3", {}, {},
                {{.name = "C", .rate = 12, .tax = 12, .total = 112},
                 {.name = "D", .quantity = 4, .rate = 5, .tax = 5, .total = 105},
                 {.name = "Rice", .quantity = 10, .rate = 0, .tax = 0, .total = 500}}),
      doc({.number = "S4", .date = "2024-06-02", .grandTotal = 1000}),
      withLines("S5", "10ABCDE1234F1Z5", {}, {{.name = "A", .rate = 18, .tax = 180, .total = 1180}}, true),
      withLines("S6", "27ABCDE1234F1Z5", {}, {{.name = "A", .quantity = 3, .rate = 18, .tax = 54, .total = 354}}),
  };
  // Returns half of S1 by value: 59 - 9 = 50 taxable against 100.
  const std::vector<Invoice> returns = {
      withLines("R1", "10ABCDE1234F1Z5", {}, {{.name = "A", .rate = 18, .tax = 9, .total = 59}})};
  // P3 and P4 have a rate and a tax that disagree: P3 has 5 of tax on 45 at a stated rate of 0,
  // and P4 states 12 % but carries no tax.
  const std::vector<Invoice> purchases = {
      withLines("P1", "27PQRSX1234A1Z2", {}, {{.name = "X", .quantity = 10, .rate = 18, .tax = 180, .total = 1180}}),
      withLines("P2", "10PQRSX1234A1Z2", {}, {{.name = "Y", .quantity = 2, .rate = 5, .tax = 10, .total = 210}}),
      withLines("P3", "10PQRSX1234A1Z2", {}, {{.name = "Z", .rate = 0, .tax = 5, .total = 50}}),
      withLines("P4", "10PQRSX1234A1Z2", {}, {{.name = "W", .rate = 12, .tax = 0, .total = 112}}),
  };
  const Gstr9ReportData r =
      ReportEngine::calculateGstr9("10AAACZ1234B1Z5", "Zelk Traders", purchases, returns, sales,
                                   QDateTime(QDate(2024, 5, 10), QTime(0, 0)), "Zelk Traders");
  // The expected numbers live in the golden file, so a deliberate change to a rule above must be
  // reflected there too.
  expectMatchesGolden(toJson(r), "gstr9.json");
}

TEST(Gstr9, Rules) {
  const QString home = "10AAACZ1234B1Z5";
  // Purchases, returns and sales have the same type, so a list in the wrong position compiles and
  // merely lands in other tables. The default date, in March 2025, still belongs to the year that
  // began in April 2024.
  auto run = [&](const std::vector<Invoice>& purchases, const std::vector<Invoice>& returns,
                 const std::vector<Invoice>& sales, QDate ref = QDate(2025, 3, 15)) {
    return ReportEngine::calculateGstr9(home, "L", purchases, returns, sales, QDateTime(ref, QTime(0, 0)), "T");
  };
  EXPECT_EQ(run({}, {}, {}).financialYear, "2024-2025");
  // The year turns on 1 April, so this date is the first day of the next one.
  EXPECT_EQ(run({}, {}, {}, QDate(2025, 4, 1)).financialYear, "2025-2026");

  // A line without tax at a positive rate holds it, on sales and notes alike. A registered
  // buyer's note is 4I's; an unregistered buyer's nets 4A, as GSTR-1's B2C tables hold it.
  const Line untaxed12{.name = "A", .rate = 12, .tax = 0, .total = 112};
  // Both invoices hold 112 / 1.12 = 100 taxable and 12 tax, 6 per half. The note leaves the
  // unregistered sale's 100 in 4A untouched because its buyer is registered.
  const Gstr9ReportData untaxed =
      run({}, {withLines("R", "10ABCDE1234F1Z5", {}, {untaxed12})}, {withLines("S", {}, {}, {untaxed12})});
  EXPECT_DOUBLE_EQ(untaxed.b2cTaxableValue, 100);
  EXPECT_DOUBLE_EQ(untaxed.b2cCgst, 6);
  EXPECT_DOUBLE_EQ(untaxed.b2cSgst, 6);
  EXPECT_DOUBLE_EQ(untaxed.creditNoteTaxableValue, 100);
  EXPECT_DOUBLE_EQ(untaxed.creditNoteCgst, 6);
  // Same amounts, but the note now has no GSTIN: 4A becomes 100 - 100 = 0 and the credit note
  // table stays empty.
  const Gstr9ReportData netted = run({}, {withLines("R", {}, {}, {untaxed12})}, {withLines("S", {}, {}, {untaxed12})});
  EXPECT_DOUBLE_EQ(netted.b2cTaxableValue, 0);
  EXPECT_DOUBLE_EQ(netted.creditNoteTaxableValue, 0);

  // A rate-0 line that carries no tax is nil-rated; one with tax is taxed at the rate its
  // amounts show, so the tax is not lost.
  const Gstr9ReportData zero = run({}, {}, {withLines("S", {}, {}, {{.name = "A", .rate = 0, .tax = 0, .total = 300},
                                                                   {.name = "B", .rate = 0, .tax = 10, .total = 110}})});
  // Line A's 300 stays out of 4A. Line B adds 110 - 10 = 100 there, and its tax of 10 is halved
  // into 5 and 5.
  EXPECT_DOUBLE_EQ(zero.nilRatedValue, 300);
  EXPECT_DOUBLE_EQ(zero.b2cTaxableValue, 100);
  EXPECT_DOUBLE_EQ(zero.b2cCgst, 5);

  // A lineless note reduces the row of the rate its totals show; notes above sales go negative.
  const Gstr9ReportData lineless = run(
      {}, {doc({.number = "R", .subtotal = 100, .tax = 12, .grandTotal = 112})},
      {withLines("S", {}, {}, {{.name = "A", .rate = 12, .tax = 6, .total = 56}, {.name = "B", .rate = 18, .tax = 9, .total = 59}})});
  // The note's 12 on 100 shows 12 %, so it comes off that row alone: 50 - 100 = -50, while the 18
  // % row keeps its 50. The indexes below rely on the 18 % row coming first.
  ASSERT_EQ(lineless.outwardHsn.size(), 2);
  EXPECT_DOUBLE_EQ(lineless.outwardHsn[0].rate, 18);
  EXPECT_DOUBLE_EQ(lineless.outwardHsn[0].taxableValue, 50);
  EXPECT_DOUBLE_EQ(lineless.outwardHsn[1].rate, 12);
  EXPECT_DOUBLE_EQ(lineless.outwardHsn[1].taxableValue, -50);
  // Across both rates, 50 + 50 of sales less the note's 100 leaves nothing.
  EXPECT_DOUBLE_EQ(lineless.netTaxableValue, 0);
  EXPECT_DOUBLE_EQ(lineless.totalTurnover, 0);

  // Purchase lines without a rate take the one their amounts show; untaxed ones at 0 % give no
  // credit; debit notes take back what they return.
  const Invoice bill = withLines("P", "10PQRSX1234A1Z2", {},
                                 {{.name = "A", .rate = 0, .tax = 9, .total = 59}, {.name = "B", .rate = 0, .tax = 0, .total = 50}});
  const Gstr9ReportData inward = run({bill}, {}, {});
  // Line A shows 9 / (59 - 9) = 18 %. Line B has neither rate nor tax and makes no row, so a count
  // of one is expected.
  ASSERT_EQ(inward.inwardHsn.size(), 1);
  EXPECT_DOUBLE_EQ(inward.inwardHsn[0].rate, 18);
  EXPECT_DOUBLE_EQ(inward.totalEligibleItc(), 9);
  // Calls the engine directly because run has no parameter for debit notes, which come last, after
  // the "Local" argument.
  const Gstr9ReportData returned = ReportEngine::calculateGstr9(
      home, "L", {bill}, {}, {}, QDateTime(QDate(2025, 3, 15), QTime(0, 0)), "T", QStringLiteral("Local"),
      {withLines("D", "10PQRSX1234A1Z2", {}, {{.name = "A", .rate = 18, .tax = 4.5, .total = 29.5}})});
  // The debit note holds 29.5 - 4.5 = 25 taxable, half of line A, so credit falls from 9 to 4.5
  // and the inward value from 50 to 25. The latter also shows that line B's untaxed 50 was never
  // part of it.
  EXPECT_DOUBLE_EQ(returned.totalEligibleItc(), 4.5);
  EXPECT_DOUBLE_EQ(returned.inwardTaxableValue, 25);
}

}  // namespace
