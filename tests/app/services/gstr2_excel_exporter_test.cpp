/*
 * Fills a workbook from a GSTR-2 report held in memory, then checks the names, cells, styles and
 * column widths that come back from the written file. One fixed month feeds a golden comparison,
 * the width checks and a second reading by openpyxl; a list of awkward amounts tests rounding, and
 * a period without purchases tests the fixed frame. Each test writes its own workbook, so the
 * tests do not depend on their order. Row numbers and cell references are literal, so a layout
 * change must be made here as well as in the golden file.
 */
#include "services/gstr2_excel_exporter.h"

#include "golden.h"
#include "openpyxl_check.h"
#include "return_workbook_check.h"
#include "utils/money_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace zelk {
namespace {

using return_workbook::at;

// Bills of a month: a Karnataka supplier's bill at two rates, a Maharashtra supplier using
// the same bill number for a bill of 1.005 (stored just below the half), two unregistered
// suppliers sharing a number (one bill of 1.005 again), a debit note, exempt purchases and
// HSN rows of one code at two rates and of none.
Gstr2DetailedReport monthOfBills() {
  Gstr2DetailedReport r;
  r.period = "March 2026 (03/2026 - 03/2026)";
  r.gstin = "27AAAAA1234A1Z5";
  r.legalName = "Zelk Traders";
  // A bill with two rates takes two rows, and both carry the full bill value: 1000 at 18 and 200
  // at 5 give 1000 + 200 + 180 + 10 = 1390 on each.
  r.invoices = {
      {{{{180, 0, 0}, 0}, "29CCCCC1234C1Z5", "Purchase", "B-7", "03/03/2026", 1390, 18, 0, 1000, "Karnataka"},
       "Bharat Supplies",
       "Inputs"},
      {{{{10, 0, 0}, 0}, "29CCCCC1234C1Z5", "Purchase", "B-7", "03/03/2026", 1390, 5, 0, 200, "Karnataka"},
       "Bharat Supplies",
       "Inputs"},
      {{{{0, 0.0525, 0.0525}, 0}, "27DDDDD1234D1Z5", "Purchase", "B-7", "04/03/2026", 1.005, 12, 0, 0.9, "Maharashtra"},
       "Chirag Traders",
       "Inputs"},
      {{{{0, 0.024, 0.024}, 0}, "URP (Supplier)", "Purchase", "U-1", "05/03/2026", 1.005, 5, 0, 0.957, "Maharashtra"},
       "Local Hardware",
       "Inputs"},
      {{{{0, 9, 9}, 0}, "URP (Supplier)", "Purchase", "U-1", "06/03/2026", 118, 18, 0, 100, "Maharashtra"},
       "Ravi Metals",
       "Inputs"}};
  // Taxable value and tax are split over the rate rows, so adding up the rows is correct here:
  // 1000 + 200 + 0.9 + 0.957 + 100 = 1301.857 taxable.
  for (const Gstr2InvoiceEntry& e : r.invoices) {
    r.totalTaxableValue += e.taxableValue;
    r.totalIgst += e.igst;
    r.totalCgst += e.cgst;
    r.totalSgst += e.sgst;
  }
  // The bill value is repeated on every rate row, so it is added by hand once per bill. A sum over
  // the rows would count 1390 twice and give 2900.01 instead of 1510.01.
  r.totalInvoiceValue = 1390 + 1.005 + 1.005 + 118;
  // Nothing derives these rows from the invoices above, so a change to one list has to be carried
  // over to the other by hand. The dates are already in the form 03-Mar-2026 here.
  r.b2b = {{{18, 1000, 180, 0, 0, 0, "Inputs", 180, 0, 0, 0},
            "29CCCCC1234C1Z5",
            "B-7",
            "03-Mar-2026",
            1390,
            "29-Karnataka",
            "N",
            "Regular"},
           {{5, 200, 10, 0, 0, 0, "Inputs", 10, 0, 0, 0},
            "29CCCCC1234C1Z5",
            "B-7",
            "03-Mar-2026",
            1390,
            "29-Karnataka",
            "N",
            "Regular"},
           {{12, 0.9, 0, 0.0525, 0.0525, 0, "Inputs", 0, 0.0525, 0.0525, 0},
            "27DDDDD1234D1Z5",
            "B-7",
            "04-Mar-2026",
            1.005,
            "27-Maharashtra",
            "N",
            "Regular"}};
  r.b2bur = {{{5, 0.957, 0, 0.024, 0.024, 0, "Inputs", 0, 0.024, 0.024, 0},
              "Local Hardware",
              "U-1",
              "05-Mar-2026",
              1.005,
              "27-Maharashtra",
              "Intra-State"},
             {{18, 100, 0, 9, 9, 0, "Inputs", 0, 9, 9, 0},
              "Ravi Metals",
              "U-1",
              "06-Mar-2026",
              118,
              "27-Maharashtra",
              "Intra-State"}};
  // The note is consistent in itself: 80 at 18 percent is 14.4 of tax, 94.4 in total.
  r.cdnr = {{{{14.4, 0, 0}, 0},
             "29CCCCC1234C1Z5",
             "Bharat Supplies",
             "DN-1",
             "11-Mar-2026",
             "D",
             "29-Karnataka",
             "Inter State",
             94.4,
             18,
             80,
             "Inputs"}};
  r.exemp = {{"Inter-State supplies", 0, 0, 0, 0}, {"Intra-State supplies", 0, 0, 250, 0}};
  // Code 8471 keeps one row per rate here, while the item list below joins both into one row:
  // quantity 10 + 2 = 12, value 1180 + 210 = 1390, taxable 1000 + 200 = 1200.
  r.hsnSummary = {{{{180, 0, 0}, 0}, "8471", std::nullopt, "PCS-PIECES", 10, 1180, 18, 1000},
                  {{{10, 0, 0}, 0}, "8471", std::nullopt, "PCS-PIECES", 2, 210, 5, 200},
                  {{{0, 0.0525, 0.0525}, 0}, std::nullopt, std::nullopt, "NOS-NUMBERS", 1, 1.005, 12, 0.9}};
  r.itemSummary = {{{{190, 0, 0}, 0}, "8471", "Widget", "PCS-PIECES", 12, 1390, 18, 1200},
                   {{{0, 0.0525, 0.0525}, 0}, std::nullopt, "Washer", "NOS-NUMBERS", 1, 1.005, 12, 0.9}};
  return r;
}

// The lambda fills the book that write hands to it. The result gives the sheets for cell checks
// and the path of the file for another reader.
return_workbook::Written exported(const Gstr2DetailedReport& report, const QString& stem) {
  return return_workbook::write(stem,
                                [&](XlsxWorkbook& book) { Gstr2ExcelExporter::generateGstr2Excel(report, book); });
}

// Lists compare in order, so this fixes the order of the tabs as well as their names.
const QStringList kGstr2Sheets = {"GSTR2 Report", "b2b",   "b2bur", "imps", "impg",   "cdnr",       "cdnur",
                             "at",           "atadj", "exemp", "itcr", "hsnsum", "itemSummary"};

TEST(Gstr2ExcelExporterTest, AMonthOfBillsGivesThePortalWorkbookCellForCell) {
  const return_workbook::Written w = exported(monthOfBills(), "month");
  EXPECT_EQ(w.names(), kGstr2Sheets);
  expectMatchesGolden(return_workbook::cellMap(w), "gstr2_workbook.json");

  // 1.005 is stored as 1.00499…: every money cell rounds it to 1.0 by the one rounding rule.
  EXPECT_EQ(at(w.sheet("GSTR2 Report"), "F13")->number, 1.0);
  EXPECT_EQ(at(w.sheet("b2b"), "D7")->number, 1.0);
  EXPECT_EQ(at(w.sheet("b2bur"), "D5")->number, 1.0);

  // A bill is its supplier and its number on "b2b", only its number on "b2bur".
  EXPECT_EQ(at(w.sheet("b2b"), "A3")->number, 2);
  EXPECT_EQ(at(w.sheet("b2b"), "B3")->number, 2);
  // The two unregistered bills share U-1 and so count as 1, while the two registered suppliers
  // that both use B-7 count as 2 bills.
  EXPECT_EQ(at(w.sheet("b2bur"), "B3")->number, 1);
  // The two-rate bill adds its value once per row.
  EXPECT_EQ(at(w.sheet("b2b"), "D3")->number, roundTo2(1390 + 1390 + 1.005));

  const xlsx_reader::Sheet& hsn = w.sheet("hsnsum");
  EXPECT_EQ(at(hsn, "A3")->number, 1);  // one code at two rates, and a row without one
  EXPECT_EQ(at(hsn, "E7")->number, 1.0);
  const xlsx_reader::Sheet& items = w.sheet("itemSummary");
  EXPECT_EQ(at(items, "A1")->text, "Summary For HSN(13)");
  // Column E is written as 0 in the totals row and in both item rows, although the records carry
  // values of 1390 and 1.005.
  for (const char* ref : {"E3", "E5", "E6"}) EXPECT_EQ(at(items, ref)->number, 0) << ref;

  const xlsx_reader::Sheet& itcr = w.sheet("itcr");
  EXPECT_EQ(itcr.lastRow, 11);
  EXPECT_EQ(at(itcr, "A5")->text, "(a) Amount in terms of rule 37 (2)");
  EXPECT_EQ(at(itcr, "A11")->text, "(g) Any other liability (Specify)");
  // The seven lines (a) to (g) are plain labels: column A has the default style and column B has
  // no cell at all, which is different from a cell holding 0.
  for (int row = 5; row <= 11; ++row) {
    EXPECT_EQ(itcr.at(row, 1)->style, XlsxStyle{});
    EXPECT_EQ(itcr.at(row, 2), nullptr);
  }
}

// Each sheet fits its first N columns, every one that holds a text, and no other.
TEST(Gstr2ExcelExporterTest, FittedColumnsFollowTheirLongestText) {
  const return_workbook::Written w = exported(monthOfBills(), "widths");
  // The number is the count of leading columns that get fitted. The lookup with at() throws for an
  // unlisted name, so a new sheet needs an entry here.
  const std::map<QString, int> fitted = {{"GSTR2 Report", 14}, {"b2b", 18},  {"b2bur", 18}, {"imps", 11},
                                         {"impg", 13},         {"cdnr", 21}, {"cdnur", 23}, {"at", 4},
                                         {"atadj", 4},         {"exemp", 5}, {"itcr", 6},   {"hsnsum", 10},
                                         {"itemSummary", 10}};
  for (const xlsx_reader::Sheet& s : w.sheets) {
    SCOPED_TRACE(s.name.toStdString());
    QList<int> used;
    for (const xlsx_reader::Cell& c : s.cells)
      if (!used.contains(c.column)) used << c.column;
    std::sort(used.begin(), used.end());
    // Equality works both ways: a used column without a width fails, and so does a width on an
    // empty column. The list is sorted first because the keys are compared in order.
    EXPECT_EQ(s.columnWidths.keys(), used);
    EXPECT_LE(used.back(), fitted.at(s.name));
  }
  // The longest text of a column sets its width (the writer stores it to the pixel): a bold
  // title, a plain label, a long name.
  EXPECT_NEAR(w.sheet("b2b").columnWidths.value(1),
              QStringLiteral("Summary Of Supplies From Registered Suppliers B2B(3)").size() * 1.1 + 2, 1);
  EXPECT_NEAR(w.sheet("GSTR2 Report").columnWidths.value(1),
              QStringLiteral("3.a Aggregate turnover of the preceeding Financial Year").size() + 2, 1);
  EXPECT_NEAR(w.sheet("GSTR2 Report").columnWidths.value(2),
              QStringLiteral("March 2026 (03/2026 - 03/2026)").size() + 2, 1);
  Gstr2DetailedReport longName = monthOfBills();
  // Sixty letters outgrow the 30 characters of the period text in the same column, so the width
  // becomes 60 + 2 = 62. Characters are counted, not measured, so a wide letter makes no
  // difference.
  longName.invoices[0].supplierName = QString(60, u'W');
  EXPECT_NEAR(exported(longName, "long").sheet("GSTR2 Report").columnWidths.value(2), 62, 1);
}

// One rounding in the project: the exact stored value, halves away from zero.
TEST(Gstr2ExcelExporterTest, RoundedCellsUseTheOneMoneyRounding) {
  struct Case {
    double stored;
    double written;
  };
  // 0.125 has an exact binary form and is a true half, so it moves away from zero on both sides.
  // 2.675 is stored just below its half and goes down to 2.67, while 2.345 is stored just above
  // and goes up.
  const Case cases[] = {{2.345, 2.35},   {1.005, 1.0},  {0.125, 0.13},
                        {-0.125, -0.13}, {2.675, 2.67}, {1234.5678, 1234.57}};
  Gstr2DetailedReport report;
  for (const Case& c : cases)
    report.b2b.append({{18, c.stored, c.stored, 0, 0, 0, "Inputs", c.stored, 0, 0, 0},
                       "29CCCCC1234C1Z5",
                       "B-1",
                       "03-Mar-2026",
                       c.stored,
                       "29-Karnataka",
                       "N",
                       "Regular"});
  const return_workbook::Written w = exported(report, "rounding");
  const xlsx_reader::Sheet& b2b = w.sheet("b2b");
  int row = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // These are the four columns that receive the stored amount. Data starts in row 5, one row per
    // case in the order of the table.
    for (const int column : {4, 9, 10, 15}) EXPECT_EQ(b2b.at(row, column)->number, c.written) << column;
    ++row;
  }
}

TEST(Gstr2ExcelExporterTest, APeriodWithoutPurchasesKeepsEveryFrame) {
  // The report comes from the engine with no documents, so this also covers what the engine hands
  // over for an empty period.
  const return_workbook::Written w =
      exported(ReportEngine::calculateDetailedGstr2("-", "My Business", "This Month (03/2026 - 03/2026)", {}), "empty");
  EXPECT_EQ(w.names(), kGstr2Sheets);
  const xlsx_reader::Sheet& main = w.sheet("GSTR2 Report");
  EXPECT_EQ(main.lastRow, 12);
  EXPECT_EQ(at(main, "A12")->text, "Total");
  // The totals must be present as bold zeros, not left out, even with nothing to add up.
  for (const char* ref : {"F12", "I12", "J12", "K12", "L12", "M12"}) {
    EXPECT_EQ(at(main, ref)->number, 0) << ref;
    EXPECT_TRUE(at(main, ref)->style.bold) << ref;
  }
  for (const char* name : {"b2b", "b2bur", "hsnsum", "itemSummary"}) {
    const xlsx_reader::Sheet& s = w.sheet(name);
    // Four rows are the frame alone, since the first data row would be row 5. Row 3 holds the
    // totals.
    EXPECT_EQ(s.lastRow, 4) << name;
    for (const xlsx_reader::Cell& c : s.cells)
      if (c.row == 3) {
        EXPECT_EQ(c.number, 0) << name;
      }
  }
  const xlsx_reader::Sheet& exemp = w.sheet("exemp");
  // The two exempt captions are fixed lines, so this sheet ends at row 6 even without purchases.
  EXPECT_EQ(exemp.lastRow, 6);
  EXPECT_EQ(at(exemp, "A5")->text, "Inter-State supplies");
  EXPECT_EQ(at(exemp, "A6")->text, "Intra-State supplies");
  EXPECT_EQ(at(exemp, "D6")->number, 0);
}

TEST(Gstr2ExcelExporterTest, OpenpyxlReadsTheSameWorkbook) {
  const std::optional<QString> python = openpyxl_check::pythonWithOpenpyxl();
  if (!python) {
    // FAIL returns from the test, so the skip below is reached only outside CI. A missing package
    // can therefore not hide this check there.
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "python3-openpyxl is missing under CI";
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
  }
  // A second, independent reader catches a mistake that the project's own writer and reader might
  // share.
  openpyxl_check::expectSameAsOurReader(*python, exported(monthOfBills(), "openpyxl").path);
}

}  // namespace
}  // namespace zelk
