/*
 * Exports a GSTR-3B summary to a workbook, reads it back and checks its four sheets. A hand-made
 * summary feeds the golden comparison and the openpyxl reading, while an empty period goes through
 * report_data first and must still give every caption and zero. Both ways meet in exported(),
 * which returns the sheets and the path of the file.
 */
#include "services/gstr3b_excel_exporter.h"

#include "golden.h"
#include "openpyxl_check.h"
#include "return_workbook_check.h"
#include "services/report_data.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using return_workbook::at;

// A summary whose cess fields are set although the return computes none, and whose 3.2
// sums carry more than two decimals.
Gstr3BReportData summary() {
  Gstr3BReportData d;
  d.fromPeriod = "03/2026";
  d.toPeriod = "03/2026";
  d.outwardTaxableValue = 152242.86;
  d.outwardIgst = 27107.14;
  d.outwardCgst = 63.5;
  d.outwardSgst = 63.5;
  // This cess and the three set further down (7, 3 and 4) are there to be ignored; with zeros here
  // the test could not tell whether the exporter drops them.
  d.outwardCess = 12;
  d.nilExemptValue = 500;
  d.interStateUnregistered = {{"29-Karnataka", 1234.5678, 222.22, 0, 0, 0, 0, false},
                              {"33-Tamil Nadu", 892.86, 107.14, 0, 0, 0, 0, false}};
  d.itcIgst = 190;
  d.itcCgst = 9.05;
  d.itcSgst = 9.05;
  d.itcCess = 7;
  d.zeroRatedCess = 3;
  d.reverseChargeCess = 4;
  return d;
}

return_workbook::Written exported(const Gstr3BReportData& data, const QString& stem) {
  return return_workbook::write(stem,
                                [&](XlsxWorkbook& book) { Gstr3bExcelExporter::generateGstr3bExcel(data, book); });
}

TEST(Gstr3bExcelExporterTest, ASummaryGivesTheFourPortalSheetsCellForCell) {
  const return_workbook::Written w = exported(summary(), "month");
  EXPECT_EQ(w.names(), QStringList({"3.1 Report", "3.2 Report", "4 Report", "5 Report"}));
  expectMatchesGolden(return_workbook::cellMap(w), "gstr3b_workbook.json");

  const xlsx_reader::Sheet& s32 = w.sheet("3.2 Report");
  // The cells to the right of the group headings B1, D1 and F1 are not written at all, so their
  // lookup gives nullptr.
  for (const char* ref : {"C1", "E1", "G1", "A3"}) EXPECT_EQ(at(s32, ref), nullptr) << ref;
  for (const char* ref : {"A1", "B1", "D1", "F1"}) EXPECT_EQ(at(s32, ref)->style.fillColor, "#D9E1F2") << ref;
  for (const char* ref : {"B3", "C3", "D3", "E3", "F3", "G3"}) {
    EXPECT_EQ(at(s32, ref)->style.fillColor, "#F2F2F2") << ref;
    EXPECT_TRUE(at(s32, ref)->style.bold) << ref;
  }
  EXPECT_EQ(at(s32, "B4")->number, 1234.57) << "money to the paisa";
  // Rows 1 to 3 are headings, so the two states fill rows 4 and 5.
  EXPECT_EQ(s32.lastRow, 5);

  // Cess is 0 wherever the record says otherwise.
  EXPECT_EQ(at(w.sheet("3.1 Report"), "F5")->number, 0);
  EXPECT_EQ(at(w.sheet("3.1 Report"), "F6")->number, 0);
  EXPECT_EQ(at(w.sheet("3.1 Report"), "F8")->number, 0);
  EXPECT_EQ(at(w.sheet("4 Report"), "E8")->number, 0);
}

TEST(Gstr3bExcelExporterTest, APeriodWithoutDocumentsKeepsEveryCaption) {
  ReportInputs nothing;
  nothing.period = ReportDateFilter::customMonth(2026, 3);
  const return_workbook::Written w = exported(report_data::periodGstr3B(nothing), "empty");
  const xlsx_reader::Sheet& s31 = w.sheet("3.1 Report");
  EXPECT_EQ(at(s31, "B1")->text, "03/2026");
  EXPECT_EQ(at(s31, "B2")->text, "03/2026");
  // The list holds pointers so that the count check below can recognise the first sheet by its
  // address.
  for (const xlsx_reader::Sheet* s : {&s31, &w.sheet("4 Report"), &w.sheet("5 Report")}) {
    SCOPED_TRACE(s->name.toStdString());
    int amounts = 0;
    for (const xlsx_reader::Cell& c : s->cells) {
      if (c.type != xlsx_reader::CellType::number) continue;
      EXPECT_EQ(c.number, 0) << return_workbook::refOf(c.row, c.column).toStdString();
      ++amounts;
    }
    // The count proves that the zeros are really written. Missing cells would pass the loop above
    // unnoticed, because it looks only at numeric cells that exist.
    EXPECT_EQ(amounts, s == &s31 ? 25 : (s->name == "4 Report" ? 28 : 4));
  }
  // With no states to list, only the three heading rows remain.
  EXPECT_EQ(w.sheet("3.2 Report").lastRow, 3);
  EXPECT_EQ(at(w.sheet("4 Report"), "A11")->text, "(2) Others");
}

TEST(Gstr3bExcelExporterTest, OpenpyxlReadsTheSameWorkbook) {
  const std::optional<QString> python = openpyxl_check::pythonWithOpenpyxl();
  if (!python) {
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "python3-openpyxl is missing under CI";
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
  }
  openpyxl_check::expectSameAsOurReader(*python, exported(summary(), "openpyxl").path);
}

}  // namespace
}  // namespace zelk
