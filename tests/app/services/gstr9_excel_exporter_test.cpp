/*
 * Exports a GSTR-9 year to a workbook with thirteen sheets, reads it back and checks values,
 * number formats, bold rows and cells that must be absent. The year() record feeds the golden
 * comparison and the openpyxl reading; a second route builds a year without documents through
 * report_data. The exporter receives totals that are already computed, so the record has to be
 * consistent in itself for the expected figures to make sense.
 */
#include "services/gstr9_excel_exporter.h"

#include "golden.h"
#include "openpyxl_check.h"
#include "return_workbook_check.h"
#include "services/report_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelk {
namespace {

using return_workbook::at;

// A year with sales to both kinds of buyer, a credit note, nil-rated sales of 2,500, input
// credit, and HSN rows whose code and unit texts are set although the table leaves them out.
Gstr9ReportData year() {
  Gstr9ReportData d;
  d.financialYear = "2025-2026";
  d.gstin = "27AAAAA1234A1Z5";
  d.legalName = "Zelk Traders";
  d.tradeName = "Zelk Traders";
  // The totals below follow from these parts and must be changed with them. Taxable value: 150350
  // + 500 = 150850, less the credit note of 100 is 150750, plus 2500 nil-rated is 153250. CGST:
  // 31.5 + 32 = 63.5, less 9 is 54.5.
  d.b2cTaxableValue = 150350, d.b2cCgst = 31.5, d.b2cSgst = 31.5, d.b2cIgst = 27107.14;
  d.b2bTaxableValue = 500, d.b2bCgst = 32, d.b2bSgst = 32;
  d.subtotalTaxableValue = 150850, d.subtotalCgst = 63.5, d.subtotalSgst = 63.5, d.subtotalIgst = 27107.14;
  d.creditNoteTaxableValue = 100, d.creditNoteCgst = 9, d.creditNoteSgst = 9;
  d.adjustmentTaxableValue = -100, d.adjustmentCgst = -9, d.adjustmentSgst = -9;
  d.netTaxableValue = 150750, d.netCgst = 54.5, d.netSgst = 54.5, d.netIgst = 27107.14;
  d.nilRatedValue = 2500;
  d.nonTaxedTurnover = 2500;
  d.totalTurnover = 153250;
  d.itcCgst = 9.05, d.itcSgst = 9.05, d.itcIgst = 190;
  d.totalItcCgst = 9.05, d.totalItcSgst = 9.05, d.totalItcIgst = 190;
  // The first row has a code and a unit and the second has empty texts; the first shows that the
  // exporter leaves both columns blank even when they are filled.
  d.outwardHsn = {{{{27000, 31.5, 31.5}, 0}, "8471", "PCS", 12.5, 150350, 18},
                  {{{0, 12.5, 12.5}, 0}, "", "", 3, 500, 5}};
  d.inwardHsn = {{{{180, 0, 0}, 0}, "8471", "PCS", 10, 1000, 18}};
  return d;
}

return_workbook::Written exported(const Gstr9ReportData& data, const QString& stem) {
  return return_workbook::write(stem, [&](XlsxWorkbook& book) { Gstr9ExcelExporter::generateGstr9Excel(data, book); });
}

const QStringList kGstr9Sheets = {"4", "5", "6", "7", "8", "9", "10_11_12_13", "14", "15", "16", "17", "18", "19"};

TEST(Gstr9ExcelExporterTest, AYearGivesTheThirteenUtilitySheetsCellForCell) {
  const return_workbook::Written w = exported(year(), "year");
  EXPECT_EQ(w.names(), kGstr9Sheets);
  expectMatchesGolden(return_workbook::cellMap(w), "gstr9_workbook.json");

  // A blank row has no amount cells at all; a row of zeros has numeric zeros in the format.
  const xlsx_reader::Sheet& four = w.sheet("4");
  // Columns 3 to 7 are C to G. Row 11 stands for the blank kind of row and row 15 for the kind
  // that shows zeros.
  for (int column = 3; column <= 7; ++column) {
    EXPECT_EQ(four.at(11, column), nullptr) << column;
    const xlsx_reader::Cell* zero = four.at(15, column);
    // This has to be fatal, because the next lines read through the pointer and a missing cell
    // gives nullptr.
    ASSERT_TRUE(zero && zero->type == xlsx_reader::CellType::number) << column;
    EXPECT_EQ(zero->number, 0);
    EXPECT_EQ(zero->style.numberFormat, "#,##0.00");
  }

  const xlsx_reader::Sheet& five = w.sheet("5");
  // The nil-rated 2500 is the only untaxed amount, so it appears unchanged in its own line and in
  // the sums built on it.
  for (const char* ref : {"C8", "C10", "C16"}) EXPECT_EQ(at(five, ref)->number, 2500) << ref;
  EXPECT_EQ(at(five, "C17")->number, 153250);
  EXPECT_EQ(at(five, "D8"), nullptr);

  // The quantity and the rate show their own decimals; code and unit stay empty.
  for (const char* name : {"17", "18"}) {
    const xlsx_reader::Sheet& hsn = w.sheet(name);
    SCOPED_TRACE(name);
    EXPECT_EQ(at(hsn, "A3"), nullptr);
    EXPECT_EQ(at(hsn, "B3"), nullptr);
    // The format decides what a reader sees: 12.5 stays 12.5 under this one, while the amounts
    // under #,##0.00 show two decimals, as in 12.50.
    EXPECT_EQ(at(hsn, "C3")->style.numberFormat, "#,##0.##");
    EXPECT_EQ(at(hsn, "E3")->style.numberFormat, "#,##0.##");
    EXPECT_EQ(at(hsn, "E3")->number, 18);
    for (const char* ref : {"D3", "F3", "G3", "H3", "I3"}) EXPECT_EQ(at(hsn, ref)->style.numberFormat, "#,##0.00");
  }
  EXPECT_EQ(at(w.sheet("17"), "C3")->number, 12.5);

  // Bold rows: every written cell from A to G (A to F on "7" and "8"), and no other cell
  // outside the headers.
  struct BoldRows {
    const char* sheet;
    std::vector<int> rows;
    int lastColumn;
    int headerRow;
  };
  // The header row is left out of the comparison, and it is row 7 on sheet 4 but row 1 on the
  // others listed. An added or moved line on a sheet shifts the bold rows, so these numbers must
  // follow.
  for (const BoldRows& b : std::vector<BoldRows>{{"4", {17, 22, 23}, 7, 7},
                                                 {"5", {10, 15, 16, 17}, 7, 1},
                                                 {"6", {2, 4, 19, 20, 25}, 7, 1},
                                                 {"7", {12, 13}, 6, 1},
                                                 {"8", {5, 11, 13}, 6, 1},
                                                 {"10_11_12_13", {6}, 7, 1}}) {
    const xlsx_reader::Sheet& s = w.sheet(b.sheet);
    SCOPED_TRACE(b.sheet);
    for (const xlsx_reader::Cell& c : s.cells) {
      if (c.row == b.headerRow) continue;
      const bool boldRow = std::find(b.rows.begin(), b.rows.end(), c.row) != b.rows.end();
      // The comparison covers both directions: a plain cell in a listed row fails, and so does a
      // bold cell in an unlisted one.
      EXPECT_EQ(c.style.bold, boldRow) << return_workbook::refOf(c.row, c.column).toStdString();
      EXPECT_LE(c.column, b.lastColumn);
    }
  }
}

TEST(Gstr9ExcelExporterTest, AYearWithoutDocumentsKeepsEveryTable) {
  ReportInputs nothing;
  // The year is named by its first calendar year: 2025 gives 2025-2026, as the check on C1 at the
  // end shows.
  nothing.period = ReportDateFilter::customFinancialYear(2025);
  const return_workbook::Written w = exported(report_data::periodGstr9(nothing), "empty");
  EXPECT_EQ(w.names(), kGstr9Sheets);
  for (const char* name : {"4", "5", "6", "10_11_12_13"}) {
    SCOPED_TRACE(name);
    int figures = 0;
    for (const xlsx_reader::Cell& c : w.sheet(name).cells) {
      if (c.type != xlsx_reader::CellType::number) continue;
      EXPECT_EQ(c.number, 0);
      EXPECT_EQ(c.style.numberFormat, "#,##0.00");
      ++figures;
    }
    // Without this, a sheet that had lost all its numeric cells would pass, since the loop would
    // have nothing to check.
    EXPECT_GT(figures, 0);
  }
  for (const char* name : {"17", "18"}) {
    // An HSN sheet without rows keeps only its header, nine cells in row 1.
    EXPECT_EQ(w.sheet(name).lastRow, 1) << name;
    EXPECT_EQ(w.sheet(name).cells.size(), 9u) << name;
  }
  EXPECT_EQ(at(w.sheet("4"), "C1")->text, "2025-2026");
}

TEST(Gstr9ExcelExporterTest, OpenpyxlReadsTheSameWorkbook) {
  const std::optional<QString> python = openpyxl_check::pythonWithOpenpyxl();
  if (!python) {
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "python3-openpyxl is missing under CI";
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
  }
  openpyxl_check::expectSameAsOurReader(*python, exported(year(), "openpyxl").path);
}

}  // namespace
}  // namespace zelk
