/*
 * Exports reports through GeneralExcelExporter, reads the written workbook back and compares
 * cells, styles and sheet names with tables of expected values. The general helper fixes the
 * period, company and clock, so that the title block can be compared as exact text. Optional GSTIN
 * and key figure rows push the table down, so the layout test counts rows from the title. Cell
 * conversion is checked twice, directly through dataCell and again in a written sheet, and the
 * last test compares our reader's result with what openpyxl reads from the same file.
 */
#include "services/general_excel_exporter.h"

#include "openpyxl_check.h"
#include "return_workbook_check.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using return_workbook::at;
using Align = XlsxStyle::Align;

const QDateTime kNow(QDate(2026, 3, 20), QTime(14, 5));

// Numbering starts at 1, so figure i of a zero-based loop is labelled i + 1; n = 0 gives an empty
// list.
QList<ReportKpi> figures(int n) {
  QList<ReportKpi> out;
  for (int i = 1; i <= n; ++i) out.push_back({QStringLiteral("Figure %1").arg(i), QStringLiteral("₹ %1.00").arg(i)});
  return out;
}

// The argument order differs from generateExcel's, which takes the headers before the key figures
// and the rows after the report name.
return_workbook::Written general(const std::optional<QString>& gstin, const QList<ReportKpi>& kpis,
                                 const QStringList& headers, const QList<QStringList>& rows,
                                 const QString& report = "Bill Wise Profit", const QString& stem = "book") {
  return return_workbook::write(stem, [&](XlsxWorkbook& book) {
    GeneralExcelExporter::generateExcel(gstin, headers, kpis, "This Month (01/03/2026 - 31/03/2026)", report, rows,
                                        "Zelk Traders", kNow, book);
  });
}

// The title is in row 2, or in row 3 when a GSTIN line comes first. Without figures the header
// follows three rows below the title (2 to 5); with figures it is six below (3 to 9), because
// labels, values and one more row come between.
struct LayoutCase {
  const char* name;
  std::optional<QString> gstin;
  int figures;
  int titleRow;
  int headerRow;
  int labelColumns;  // figures written
};

TEST(GeneralExcelExporterTest, TheTitleBlockAndKeyFiguresPlaceTheHeaderRow) {
  const LayoutCase cases[] = {
      {"no GSTIN, no figures", std::nullopt, 0, 2, 5, 0},
      {"GSTIN and four figures", QString("27AAAAA1234A1Z5"), 4, 3, 9, 4},
      {"twelve figures, ten written", std::nullopt, 12, 2, 8, 10},
      {"GSTIN \"-\" is none", QString("-"), 0, 2, 5, 0},
      {"blank GSTIN is none", QString("  "), 2, 2, 8, 2},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto w = general(c.gstin, figures(c.figures), {"Invoice No", "Amount"}, {{"INV-1", "₹ 10.00"}});
    const xlsx_reader::Sheet& s = w.sheets.at(0);
    EXPECT_EQ(at(s, "A1")->text, "Zelk Traders");
    EXPECT_EQ(at(s, "A1")->style.fontSize, 15);
    EXPECT_TRUE(at(s, "A1")->style.bold);
    EXPECT_EQ(at(s, "A1")->style.fontColor, "#1E3A8A");
    // Title row 3 marks the case with a GSTIN line; in the others A2 is the title itself.
    if (c.titleRow == 3) {
      EXPECT_EQ(at(s, "A2")->text, "GSTIN: 27AAAAA1234A1Z5");
      EXPECT_EQ(at(s, "A2")->style.fontColor, "#475569");
    }
    const xlsx_reader::Cell* title = s.at(c.titleRow, 1);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Bill Wise Profit Report | Period: This Month (01/03/2026 - 31/03/2026)");
    EXPECT_EQ(s.at(c.titleRow + 1, 1)->text, "Generated on: 20/03/2026 14:05");
    EXPECT_EQ(s.at(c.titleRow + 2, 1), nullptr);
    for (int i = 0; i < 10; ++i) {
      // Labels take every second column: figure 0 is in column 1, figure 1 in column 3, figure 9
      // in column 19.
      const xlsx_reader::Cell* label = s.at(c.titleRow + 3, 2 * i + 1);
      if (i < c.labelColumns) {
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->text, QStringLiteral("Figure %1").arg(i + 1));
        EXPECT_EQ(label->style.fillColor, "#F1F5F9");
        EXPECT_EQ(s.at(c.titleRow + 4, 2 * i + 1)->text, QStringLiteral("₹ %1.00").arg(i + 1));
        EXPECT_EQ(s.at(c.titleRow + 4, 2 * i + 1)->style.fontSize, 12);
        EXPECT_EQ(s.at(c.titleRow + 3, 2 * i + 2), nullptr);
      } else if (c.labelColumns > 0) {
        EXPECT_EQ(label, nullptr) << i;
      }
    }
    const xlsx_reader::Cell* header = s.at(c.headerRow, 1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text, "Invoice No");
    EXPECT_EQ(header->style.fillColor, "#1E3A8A");
    EXPECT_EQ(header->style.fontColor, "#FFFFFF");
    EXPECT_EQ(header->style.horizontal, Align::center);
    EXPECT_EQ(header->style.vertical, Align::center);
    EXPECT_EQ(header->style.borderColor, "#0F172A");
    EXPECT_EQ(s.at(c.headerRow + 1, 1)->text, "INV-1");
    EXPECT_EQ(s.lastRow, c.headerRow + 1);
  }
}

TEST(GeneralExcelExporterTest, SheetNamesLoseTheCharactersASheetCannotHold) {
  // The slash becomes an underscore and the name is cut after 31 characters, the longest sheet
  // name Excel accepts.
  EXPECT_EQ(GeneralExcelExporter::sheetName("Sale/ Purchase Report By Item Category"), "Sale_ Purchase Report By Item C");
  EXPECT_EQ(GeneralExcelExporter::sheetName("a:b\\c?d*e[f]"), "a_b_c_d_e_f_");
  // A name of blanks would leave the sheet nameless, so a fixed one takes its place.
  EXPECT_EQ(GeneralExcelExporter::sheetName("   "), "Report");
  const auto w = general(std::nullopt, {}, {"A"}, {}, "Sale/ Purchase Report By Item Category");
  EXPECT_EQ(w.names(), QStringList({"Sale_ Purchase Report By Item C"}));
  EXPECT_EQ(w.sheets[0].lastRow, 5);  // a table without rows ends at its header
}

// The value and format are compared only for number cells, and shown only for text cells.
struct CellCase {
  const char* text;
  const char* header;
  bool number;
  double value;
  const char* format;
  Align align;
  const char* shown;  // the text cell's value
};

// For bare digits the header decides: "3" under Items Count is a number, while 9876543210 under
// Phone and 001 under Invoice No stay text, which keeps leading zeros. A quantity header alone is
// not enough either: "1e5" and "inf" stay text, though common number parsers accept them.
TEST(GeneralExcelExporterTest, CellTextsBecomeNumbersOnlyWhereTheyPlainlyAreOne) {
  const CellCase cases[] = {
      {"₹ 23,45,678.90", "Amount", true, 2345678.9, "₹ #,##0.00", Align::right, ""},
      {"₹ -1,250.00", "Balance", true, -1250, "₹ #,##0.00", Align::right, ""},
      {"12.5%", "Margin", true, 0.125, "0.0%", Align::right, ""},
      {"18%", "Rate", true, 0.18, "0.0%", Align::right, ""},
      {"3", "Items Count", true, 3, "#,##0.00", Align::right, ""},
      {"5.0", "Quantity", true, 5, "#,##0.00", Align::right, ""},
      // Written without the binary noise of a division or of more places than they keep.
      {"12.3%", "Margin %", true, 0.123, "0.0%", Align::right, ""},
      {"2.0006", "Qty Sold", true, 2.001, "#,##0.00", Align::right, ""},
      {"₹ 976.1900000000001", "Amount", true, 976.19, "₹ #,##0.00", Align::right, ""},
      {"9876543210", "Phone", false, 0, "", Align::left, "9876543210"},
      {"001", "Invoice No", false, 0, "", Align::left, "001"},
      {"1e5", "Qty Sold", false, 0, "", Align::left, "1e5"},
      {"inf", "Total Qty", false, 0, "", Align::left, "inf"},
      {"₹ nan", "Amount", false, 0, "", Align::left, "₹ nan"},
      {"0x1F", "Current Stock", false, 0, "", Align::left, "0x1F"},
      {"₹ 1e3", "Amount", false, 0, "", Align::left, "₹ 1e3"},
      {"Gross Margin (12.3%)", "Note", false, 0, "", Align::left, "Gross Margin (12.3%)"},
      {"2024-04-01", "Date", false, 0, "", Align::left, "2024-04-01"},
      {"CASH", "Mode", false, 0, "", Align::left, "CASH"},
      {"-", "Mode", false, 0, "", Align::center, "-"},
      {"", "Mode", false, 0, "", Align::center, "-"},
      {"  ", "Quantity", false, 0, "", Align::center, "-"},
  };
  QStringList headers;
  QStringList cells;
  for (const CellCase& c : cases) {
    const GeneralCell cell = GeneralExcelExporter::dataCell(c.text, c.header);
    EXPECT_EQ(cell.isNumber, c.number) << c.text;
    if (c.number) {
      // Percentages are held as fractions, so "12.5%" is 0.125 and the 0.0% format shows it as
      // 12.5% again. Quantities keep three places: 2.0006 becomes 2.001.
      EXPECT_DOUBLE_EQ(cell.number, c.value) << c.text;
    }
    headers << c.header;
    cells << c.text;
  }
  // The same cells in one row each of a written sheet, under their own headers, three rows
  // deep so the zebra fill shows.
  QList<QStringList> rows;
  for (int r = 0; r < 3; ++r) rows << cells;
  const auto w = general(std::nullopt, {}, headers, rows);
  const xlsx_reader::Sheet& s = w.sheets.at(0);
  for (int r = 0; r < 3; ++r) {
    for (int j = 0; j < int(std::size(cases)); ++j) {
      const CellCase& c = cases[j];
      SCOPED_TRACE(std::string(c.text) + " row " + std::to_string(r));
      // With no GSTIN and no figures the header is in row 5, so the data starts in row 6.
      const xlsx_reader::Cell* cell = s.at(6 + r, j + 1);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->type == xlsx_reader::CellType::number, c.number);
      if (c.number) {
        EXPECT_DOUBLE_EQ(cell->number, c.value);
        EXPECT_EQ(cell->style.numberFormat, QString::fromUtf8(c.format));
      } else {
        // The shown text differs from the input only for the empty and the blank cell, which both
        // become a centred dash.
        EXPECT_EQ(cell->text, QString::fromUtf8(c.shown));
      }
      EXPECT_EQ(cell->style.horizontal, c.align);
      EXPECT_EQ(cell->style.fontSize, 9.5);
      EXPECT_EQ(cell->style.fillColor, r == 1 ? "#F8FAFC" : "#FFFFFF");
      EXPECT_EQ(cell->style.borderColor, "#E2E8F0");
    }
  }
  return_workbook::expectWrittenToThePlace(w.sheets);
}

TEST(GeneralExcelExporterTest, ShortRowsArePaddedWithDashesAndExtraCellsDropped) {
  // The three headers fix the table's width: the first row lacks two cells, the second has one too
  // many.
  const auto w = general(std::nullopt, {}, {"A", "B", "C"}, {{"x"}, {"1", "2", "3", "4"}});
  const xlsx_reader::Sheet& s = w.sheets.at(0);
  EXPECT_EQ(at(s, "B6")->text, "-");
  EXPECT_EQ(at(s, "C6")->text, "-");
  EXPECT_EQ(at(s, "C7")->text, "3");
  EXPECT_EQ(s.at(7, 4), nullptr);
  // Column A is as wide as the title line above the table.
  EXPECT_GT(s.columnWidths.value(1), 40);
}

TEST(GeneralExcelExporterTest, OpenpyxlReadsTheSameWorkbook) {
  const std::optional<QString> python = openpyxl_check::pythonWithOpenpyxl();
  if (!python) {
    // Under CI a missing openpyxl fails the test, so the comparison cannot drop out unnoticed;
    // elsewhere it is skipped. Both macros return, so python is dereferenced below only when it
    // holds a value.
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "python3-openpyxl is missing under CI";
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
  }
  // The rows mix text, counts, money and percentages with a dash, an empty cell and a negative
  // amount, so both readers must agree on each kind.
  const auto w = general(QString("27AAAAA1234A1Z5"), figures(4), {"Party", "Phone", "Items Count", "Amount", "Margin"},
                         {{"Asha", "9876543210", "3", "₹ 1,200.50", "12.5%"}, {"Ravi", "-", "", "₹ -10.00", "18%"}},
                         "Party Report", "openpyxl");
  openpyxl_check::expectSameAsOurReader(*python, w.path);
}

}  // namespace
}  // namespace zelk
