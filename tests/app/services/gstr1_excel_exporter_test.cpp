/*
 * Builds GSTR-1 reports, writes each to an xlsx file through exported(), and checks the cells read
 * back from it. Some tests start from invoices and pass through the report engine, so they cover
 * the sorting into tables too; others fill a report by hand to test the exporter alone. On the
 * table sheets the summary is in row 3, the headers in row 4 and the data from row 5, while the
 * main sheet lists its invoices from row 11. Most expected numbers depend on the fixtures'
 * amounts, so the two have to change together.
 */
#include "services/gstr1_excel_exporter.h"

#include "golden.h"
#include "openpyxl_check.h"
#include "report_fixtures.h"
#include "return_workbook_check.h"
#include "services/report_data.h"
#include "utils/gst_states.h"
#include "utils/money_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace zelk {
namespace {

using fixture::docWithLines;
using return_workbook::at;

// A month of a Maharashtra company's sales with one of each thing the workbook counts
// differently: a registered buyer billed twice (once at two rates), a B2CL sale above the
// limit of its date, B2CS sales to two states (one with a tax worked back from its
// tax-inclusive total and stored with all its decimals), a nil-rated line, a line without HSN and a cancelled invoice.
class FixtureMonth {
 public:
  // The invoices depend on one another's amounts in the totals tested below, so adding or changing
  // one moves the golden file and several sums.
  FixtureMonth() {
    business_.name = "Zelk Traders";
    business_.gstin = "27AAAAA1234A1Z5";
    business_.state = "Maharashtra";
    // Two at 100 make 200 taxable and 36 tax, 236 in all. It is used again in the cancelled
    // INV-006, where it must not count.
    const fixture::Line widget{
        .name = "Widget", .hsn = "8471", .quantity = 2, .unitPrice = 100, .tax = 36, .total = 236};
    // 236 for the widgets and 210 for the paint make an invoice of 446, split over the rates 18
    // and 5. The b2b sheet therefore needs two rows for this one invoice.
    add(docWithLines({.number = "INV-001",
                      .date = "2026-03-02",
                      .party = "Asha Stores",
                      .gstin = "27BBBBB1234B1Z5",
                      .lines = {widget,
                                {.name = "Paint",
                                 .hsn = "3208",
                                 .quantity = 1,
                                 .unit = "Ltr",
                                 .unitPrice = 200,
                                 .rate = 5,
                                 .tax = 10,
                                 .total = 210}}}));
    add(docWithLines(
        {.number = "INV-002",
         .date = "2026-03-05",
         .party = "Asha Stores",
         .gstin = "27BBBBB1234B1Z5",
         .lines = {{.name = "Widget", .hsn = "8471", .quantity = 1, .unitPrice = 100, .tax = 18, .total = 118}}}));
    // Unregistered, in Karnataka, above the 1 lakh limit in force since August 2024.
    add(docWithLines(
        {.number = "INV-003",
         .date = "2026-03-08",
         .party = "Bengaluru Buyer",
         .gstin = "29ABC",
         .notes = "interstate",
         .lines = {
             {.name = "Machine", .hsn = "8479", .quantity = 1, .unitPrice = 150000, .tax = 27000, .total = 177000}}}));
    // No party and no GSTIN. One invoice feeds three places: its taxed lines go to the B2CS table,
    // the rice at rate 0 to the nil-rated one, and the line without a code to the HSN sheets.
    add(docWithLines(
        {.number = "INV-004",
         .date = "2026-03-10",
         .lines = {
             {.name = "Widget", .hsn = "8471", .quantity = 3, .unitPrice = 100, .tax = 54, .total = 354},
             {.name = "Rice", .hsn = "1006", .quantity = 10, .unit = "Kg", .unitPrice = 50, .rate = 0, .total = 500},
             {.name = "Gift Wrap", .quantity = 1, .unitPrice = 50, .tax = 9, .total = 59}}}));
    // The tax is 1000 - 1000 / 1.12, about 107.142857, left unrounded on purpose: rounding it here
    // would take away the case that the igst check further down is for.
    add(docWithLines({.number = "INV-005",
                      .date = "2026-03-12",
                      .party = "Chennai Buyer",
                      .gstin = "33XYZ",
                      .notes = "interstate",
                      .lines = {{.name = "Lamp",
                                 .hsn = "9405",
                                 .quantity = 1,
                                 .unitPrice = 1000,
                                 .rate = 12,
                                 .tax = 1000 - 1000 / 1.12,
                                 .total = 1000}}}));
    add(docWithLines({.number = "INV-006",
                      .date = "2026-03-15",
                      .party = "Asha Stores",
                      .gstin = "27BBBBB1234B1Z5",
                      .lines = {widget},
                      .cancelled = true}));
  }

  // Goes through the same period calculation as the rest of the reports in this file that start
  // from documents, limited to March 2026.
  Gstr1DetailedReport gstr1() const {
    ReportInputs in;
    in.business = business_;
    in.sales = &sales_;
    in.period = ReportDateFilter::customMonth(2026, 3);
    return report_data::periodGstr1(in);
  }

 private:
  // The view is given the address of the stored copy, so the invoice has to be in documents_
  // first.
  void add(Invoice inv) {
    documents_.push_back(std::move(inv));
    sales_.entries().push_back(&documents_.back());
  }

  Business business_;
  // A deque keeps the addresses of its elements when more are pushed at the end; a vector could
  // move them and leave sales_ pointing at freed invoices.
  std::deque<Invoice> documents_;
  DocumentView sales_;
};

// The stem names the written file, and each test here uses its own. The result holds the sheets as
// read back from the file, not the workbook in memory.
return_workbook::Written exported(const Gstr1DetailedReport& report, const QString& stem) {
  return return_workbook::write(stem,
                                [&](XlsxWorkbook& book) { Gstr1ExcelExporter::generateGstr1Excel(report, book); });
}

// The list is compared as a whole, so the order of the sheets counts as much as their names.
const QStringList kSheets = {"GSTR1 Report", "b2b,sez,de", "b2cl",  "b2cs",     "cdnr",     "cdnur",       "exp",
                             "at",           "atadj",      "exemp", "hsn(b2b)", "hsn(b2c)", "itemSummary", "docs"};

// Fails the test if the cell is absent or holds a text. NAN is returned for an absent cell because
// it equals no number, so the caller's comparison fails too instead of reading a null pointer.
double number(const xlsx_reader::Sheet& sheet, const char* ref) {
  const xlsx_reader::Cell* c = at(sheet, ref);
  EXPECT_TRUE(c && c->type == xlsx_reader::CellType::number) << sheet.name.toStdString() << " " << ref;
  return c ? c->number : NAN;
}

// The counterpart of number(), for cells that have to be stored as text; a number that merely
// looks the same fails.
QString textAt(const xlsx_reader::Sheet& sheet, const char* ref) {
  const xlsx_reader::Cell* c = at(sheet, ref);
  EXPECT_TRUE(c && c->type == xlsx_reader::CellType::text) << sheet.name.toStdString() << " " << ref;
  return c ? c->text : QString();
}

TEST(Gstr1ExcelExporterTest, AMonthOfSalesGivesThePortalWorkbookCellForCell) {
  const Gstr1DetailedReport report = FixtureMonth().gstr1();
  const return_workbook::Written w = exported(report, "month");
  EXPECT_EQ(w.names(), kSheets);
  // Compares the whole cell map with the stored file, so a change to any cell in the map needs the
  // golden file changed as well.
  expectMatchesGolden(return_workbook::cellMap(w), "gstr1_workbook.json");

  // What the golden holds, said once more where a slip would be easy to miss.
  const xlsx_reader::Sheet& b2b = w.sheet("b2b,sez,de");
  ASSERT_EQ(report.b2b.size(), 3);  // INV-001 at two rates, INV-002
  EXPECT_EQ(number(b2b, "A3"), 1);  // one recipient for two invoices
  EXPECT_EQ(number(b2b, "C3"), 2);
  // INV-001 counts once with its 446 although it fills two rows. Adding up the column would give
  // 446 + 446 + 118 = 1010 instead of 564.
  EXPECT_DOUBLE_EQ(number(b2b, "E3"), 446 + 118);
  // Taxable value, unlike invoice value, differs from row to row, so here all three rows are
  // added.
  EXPECT_DOUBLE_EQ(number(b2b, "L3"), 200 + 200 + 100);
  // Both rate rows of INV-001 carry the full invoice value, not their share of it.
  EXPECT_DOUBLE_EQ(number(b2b, "E5"), 446);
  EXPECT_DOUBLE_EQ(number(b2b, "E6"), 446);

  const xlsx_reader::Sheet& b2cl = w.sheet("b2cl");
  EXPECT_EQ(number(b2cl, "A3"), 1);
  // The buyer's GSTIN "29ABC" is too short to make it registered, but the place of supply is still
  // Karnataka.
  EXPECT_EQ(textAt(b2cl, "D5"), "29-Karnataka");

  // The tax stored with all its decimals is read, and written, to the paisa.
  const xlsx_reader::Sheet& main = w.sheet("GSTR1 Report");
  // Guards the loop: without it the test would pass if INV-005 were missing from the report.
  bool found = false;
  for (int i = 0; i < report.invoices.size(); ++i) {
    if (report.invoices[i].invoiceNumber != "INV-005") continue;
    found = true;
    const double igst = main.at(11 + i, 11)->number;
    // Compared exactly, not nearly: the cell must hold the rounded tax, 107.14 for 107.142857.
    EXPECT_EQ(igst, roundTo2(report.invoices[i].igst));
    EXPECT_EQ(main.at(11 + i, 1), nullptr);  // unregistered: no GSTIN
  }
  EXPECT_TRUE(found);

  // "Gift Wrap" has no HSN: a row without a code that counts in the sums, not in the codes.
  const xlsx_reader::Sheet& hsnB2c = w.sheet("hsn(b2c)");
  EXPECT_EQ(number(hsnB2c, "A3"), 4);  // 8479, 8471, 1006, 9405
  // Four header rows, then the four codes and the row for "Gift Wrap", which makes 9.
  EXPECT_EQ(hsnB2c.lastRow, 4 + 5);
  const xlsx_reader::Sheet& items = w.sheet("itemSummary");
  EXPECT_EQ(textAt(items, "A1"), "Summary For HSN(12)");
  // 8471, 3208, 8479, 1006 and 9405. The sheet covers sales to registered and other buyers alike,
  // so the paint's code joins the four above.
  EXPECT_EQ(number(items, "A3"), 5);  // codes, not the six items

  // Below the totals, after an empty row, each document whose GSTIN fails the check and why;
  // the cancelled INV-006 is in no table, so it is not asked after.
  const int total = 12 + static_cast<int>(report.invoices.size());
  EXPECT_EQ(main.at(total + 2, 1)->text, "GSTINs to check before filing");
  EXPECT_TRUE(main.at(total + 2, 1)->style.bold);
  EXPECT_EQ(main.at(total + 3, 6)->text, "What is wrong");
  // The rows below the heading are gathered as document number, GSTIN and kind, so one comparison
  // covers which documents are listed and in which order.
  QStringList checked;
  for (int row = total + 4; row <= main.lastRow; ++row)
    checked << main.at(row, 1)->text + " " + main.at(row, 5)->text + " " + main.at(row, 3)->text;
  EXPECT_EQ(checked, QStringList({"INV-001 27BBBBB1234B1Z5 Invoice", "INV-002 27BBBBB1234B1Z5 Invoice",
                                   "INV-003 29ABC Invoice", "INV-005 33XYZ Invoice"}));
  EXPECT_TRUE(main.at(total + 4, 6)->text.startsWith("This GSTIN's last character does not match the rest"));

  const xlsx_reader::Sheet& docs = w.sheet("docs");
  // The document counts are texts in this sheet. The cancelled INV-006 is among the 6 as well as
  // being the 1 cancelled, though it is in none of the tax tables.
  EXPECT_EQ(textAt(docs, "D3"), "6");
  EXPECT_EQ(textAt(docs, "E3"), "1");
  EXPECT_EQ(textAt(docs, "D5"), "6");
  EXPECT_EQ(textAt(docs, "E5"), "1");

  // Bold titles and totals, bold blue labels and headers; nothing else, and no widths.
  for (const xlsx_reader::Sheet& s : w.sheets) {
    SCOPED_TRACE(s.name.toStdString());
    EXPECT_TRUE(s.columnWidths.isEmpty());
    for (const xlsx_reader::Cell& c : s.cells) {
      // Bold and fill are cleared on a copy, and what remains has to equal the default style, so
      // any other formatting on a cell shows up as a difference.
      XlsxStyle plain = c.style;
      plain.bold = false;
      plain.fillColor.clear();
      EXPECT_EQ(plain, XlsxStyle{}) << return_workbook::refOf(c.row, c.column).toStdString();
      EXPECT_TRUE(c.style.fillColor.isEmpty() || (c.style.fillColor == "#D9E1F2" && c.style.bold));
    }
  }
}

// A small book with every table filled, from the documents to the file the offline tool
// imports: headers, summaries, dates, places of supply and money to the paisa.
TEST(Gstr1ExcelExporterTest, EverySectionOfASmallBookAsTheOfflineToolImportsIt) {
  Business business;
  business.name = "Zelk Traders";
  business.gstin = "27AAAAA1234A1Z5";
  business.state = "Maharashtra";
  // Sales and credit notes share this one store, and the two lists hold pointers into it; a deque
  // keeps those valid as it grows.
  std::deque<Invoice> documents;
  DocumentView sales, notes;
  // Sets the place of supply directly on the invoice, whereas FixtureMonth leaves it to be worked
  // out from the other fields.
  auto add = [&](DocumentView& list, fixture::Doc d, const QString& state) {
    Invoice inv = docWithLines(std::move(d));
    inv.stateOfSupply = state;
    documents.push_back(std::move(inv));
    list.entries().push_back(&documents.back());
  };
  const QString asha = "27BBBBB1234B1ZF";  // passes the check, as every row the tool takes must
  add(sales, {.number = "INV-1", .date = "2026-03-02", .party = "Asha Stores", .gstin = asha,
              .lines = {{.name = "Widget", .hsn = "8471", .quantity = 2, .unitPrice = 500, .tax = 180, .total = 1180}}},
      "Maharashtra");
  add(sales, {.number = "INV-2", .date = "2026-03-05", .party = "Bengaluru Buyer",
              .lines = {{.name = "Machine", .hsn = "8479", .unitPrice = 150000, .tax = 27000, .total = 177000}}},
      "Karnataka");
  // 1000 including 12% tax is 892.857142 taxable, which the B2CS row has to show as 892.86.
  add(sales, {.number = "INV-3", .date = "2026-03-08", .party = "Chandigarh Buyer",
              .lines = {{.name = "Lamp", .hsn = "9405", .unitPrice = 1000, .rate = 12, .tax = 1000 - 1000 / 1.12,
                         .total = 1000}}},
      "Chandigarh");
  // The widget and the gift wrap, 500 + 50, become one B2CS row of 550 at 18%. The rice, 4 at 50,
  // goes to the nil-rated sheet as 200 and is left out of the B2CS total.
  add(sales, {.number = "INV-4", .date = "2026-03-10",
              .lines = {{.name = "Widget", .hsn = "8471", .unitPrice = 500, .tax = 90, .total = 590},
                        {.name = "Rice", .hsn = "1006", .quantity = 4, .unit = "Kg", .unitPrice = 50, .rate = 0,
                         .total = 200},
                        {.name = "Gift Wrap", .unitPrice = 50, .tax = 9, .total = 59}}},
      "Maharashtra");
  // Cancelled, so the b2b sheet keeps one invoice of 1180, while the docs sheet still runs to
  // INV-5 and counts it.
  add(sales, {.number = "INV-5", .date = "2026-03-12", .party = "Asha Stores", .gstin = asha,
              .lines = {{.name = "Widget", .hsn = "8471", .unitPrice = 500, .tax = 90, .total = 590}},
              .cancelled = true},
      "Maharashtra");
  add(notes, {.number = "CN-1", .date = "2026-03-15", .party = "Asha Stores", .gstin = asha,
              .lines = {{.name = "Widget", .hsn = "8471", .unitPrice = 100, .tax = 18, .total = 118}},
              .type = InvoiceType::saleReturn},
      "Maharashtra");
  // At 141600 and between states, this note to a buyer without a GSTIN belongs in cdnur, marked
  // "B2CL".
  add(notes, {.number = "CN-2", .date = "2026-03-16", .party = "Bengaluru Buyer",
              .lines = {{.name = "Machine", .hsn = "8479", .unitPrice = 120000, .tax = 21600, .total = 141600}},
              .type = InvoiceType::saleReturn},
      "Karnataka");
  ReportInputs in;
  in.business = business;
  in.sales = &sales;
  in.saleReturns = &notes;
  in.period = ReportDateFilter::customMonth(2026, 3);
  const return_workbook::Written w = exported(report_data::periodGstr1(in), "book");
  ASSERT_EQ(w.names(), kSheets);

  // The QVariant's type also says which kind of cell is expected: a string literal or QString
  // needs a text cell, an int or double a number cell.
  struct Cell {
    const char* ref;
    QVariant value;  // a text, or a number
  };
  struct Expected {
    const char* sheet;
    std::vector<Cell> cells;
  };
  // The B2CS total is the sum of the rounded rows, 892.86 + 550 = 1442.86. The hsn(b2b) figures
  // are those of INV-1 alone, 1000 taxable and half of its 180 tax: the credit note's 100 is not
  // taken off.
  const std::vector<Expected> expected = {
      {"b2b,sez,de",
       {{"A4", "GSTIN/UIN of Recipient"}, {"F4", "Place Of Supply"}, {"A3", 1}, {"C3", 1}, {"E3", 1180}, {"L3", 1000},
        {"A5", asha}, {"C5", "INV-1"}, {"D5", "02-Mar-2026"}, {"E5", 1180}, {"F5", "27-Maharashtra"}, {"K5", 18},
        {"L5", 1000}}},
      {"b2cl",
       {{"D4", "Place Of Supply"}, {"A3", 1}, {"C3", 177000}, {"G3", 150000}, {"A5", "INV-2"}, {"B5", "05-Mar-2026"},
        {"C5", 177000}, {"D5", "29-Karnataka"}, {"F5", 18}, {"G5", 150000}}},
      {"b2cs",
       {{"B4", "Place Of Supply"}, {"E3", 892.86 + 550}, {"A5", "OE"}, {"B5", "04-Chandigarh"}, {"D5", 12},
        {"E5", 892.86}, {"B6", "27-Maharashtra"}, {"D6", 18}, {"E6", 550}}},
      {"cdnr",
       {{"F4", "Place Of Supply"}, {"A3", 1}, {"C3", 1}, {"I3", 118}, {"L3", 100}, {"A5", asha}, {"C5", "CN-1"},
        {"D5", "15-Mar-2026"}, {"E5", "C"}, {"F5", "27-Maharashtra"}, {"I5", 118}, {"L5", 100}}},
      {"cdnur",
       {{"E4", "Place Of Supply"}, {"B3", 1}, {"F3", 141600}, {"I3", 120000}, {"A5", "B2CL"}, {"B5", "CN-2"},
        {"C5", "16-Mar-2026"}, {"E5", "29-Karnataka"}, {"F5", 141600}, {"I5", 120000}}},
      {"exemp",
       {{"B4", "Nil Rated Supplies"}, {"B3", 200}, {"A8", "Intra-State supplies to unregistered persons"},
        {"B8", 200}}},
      {"hsn(b2b)", {{"A3", 1}, {"G3", 1000}, {"I3", 90}, {"A5", "8471"}}},
      {"hsn(b2c)", {{"B4", "Description"}, {"A3", 4}, {"K3", 0}}},
      {"docs", {{"B5", "INV-1"}, {"C5", "INV-5"}, {"D5", "5"}, {"E5", "1"}}},
  };
  for (const Expected& e : expected) {
    const xlsx_reader::Sheet& sheet = w.sheet(e.sheet);
    for (const Cell& c : e.cells) {
      SCOPED_TRACE(std::string(e.sheet) + " " + c.ref);
      // The type test comes first because a number read through textAt(), or a text through
      // number(), would fail whatever its value.
      if (c.value.typeId() == QMetaType::QString)
        EXPECT_EQ(textAt(sheet, c.ref), c.value.toString());
      else
        EXPECT_DOUBLE_EQ(number(sheet, c.ref), c.value.toDouble());
    }
  }

  // The item without a code is a row of its own, described by its name.
  const xlsx_reader::Sheet& hsnB2c = w.sheet("hsn(b2c)");
  bool described = false;
  // A row without a code has no cell in column 1, so the name in column 2 is all it can be found
  // by.
  for (int row = 5; row <= hsnB2c.lastRow; ++row)
    if (!hsnB2c.at(row, 1) && hsnB2c.at(row, 2) && hsnB2c.at(row, 2)->text == "Gift Wrap") described = true;
  EXPECT_TRUE(described);

  // Every GSTIN passes the check: nothing follows the totals.
  const xlsx_reader::Sheet& main = w.sheet("GSTR1 Report");
  // Asserted first, as the next line reads through the pointer. The last row being the totals
  // proves that no list of GSTINs to check was written below them.
  ASSERT_TRUE(main.at(main.lastRow, 1));
  EXPECT_EQ(main.at(main.lastRow, 1)->text, "Total");

  // Every row that needs a place of supply has one, in the tool's "NN-State Name" form.
  const QStringList& labels = gst::stateChoiceLabels();
  // Column numbers count from 1, and each table has its place of supply elsewhere: 6 is F on the
  // b2b sheet, 4 is D on b2cl.
  for (const auto& [name, column] : std::vector<std::pair<const char*, int>>{
           {"b2b,sez,de", 6}, {"b2cl", 4}, {"b2cs", 2}, {"cdnr", 6}, {"cdnur", 5}}) {
    const xlsx_reader::Sheet& sheet = w.sheet(name);
    // With no data rows the loop below would check nothing and pass.
    ASSERT_GE(sheet.lastRow, 5) << name;
    for (int row = 5; row <= sheet.lastRow; ++row) {
      const xlsx_reader::Cell* place = sheet.at(row, column);
      ASSERT_TRUE(place) << name << " row " << row;
      EXPECT_TRUE(labels.contains(place->text)) << name << " row " << row << ": " << place->text.toStdString();
    }
  }

  // Money to the paisa in every cell of every sheet.
  for (const xlsx_reader::Sheet& sheet : w.sheets) {
    for (const xlsx_reader::Cell& c : sheet.cells) {
      if (c.type != xlsx_reader::CellType::number) continue;
      // An exact comparison on purpose: a leftover such as 107.142857 differs from its rounded
      // 107.14 and fails.
      EXPECT_EQ(c.number, roundTo2(c.number)) << sheet.name.toStdString() << " "
                                              << return_workbook::refOf(c.row, c.column).toStdString();
    }
  }
}

TEST(Gstr1ExcelExporterTest, AMonthWithoutSalesKeepsEveryFrame) {
  // Calls the report engine directly with an empty list of invoices, so no fixture or business is
  // needed.
  const return_workbook::Written w = exported(
      ReportEngine::calculateDetailedGstr1("-", "My Business", "This Month (03/2026 - 03/2026)", {}, "My Business"),
      "empty");
  EXPECT_EQ(w.names(), kSheets);

  const xlsx_reader::Sheet& main = w.sheet("GSTR1 Report");
  // With no invoices the totals still stand in row 12, and rows 10 and 11 above them have no cells
  // at all.
  EXPECT_EQ(main.lastRow, 12);
  for (int column = 1; column <= 15; ++column) {
    EXPECT_EQ(main.at(10, column), nullptr);
    EXPECT_EQ(main.at(11, column), nullptr);
  }
  EXPECT_EQ(main.at(12, 1)->text, "Total");
  // The totals have to be written as the number 0, not left blank; number() fails on an absent
  // cell.
  for (const char* ref : {"F12", "I12", "K12", "L12", "M12", "N12"}) {
    EXPECT_EQ(number(main, ref), 0) << ref;
    EXPECT_TRUE(at(main, ref)->style.bold) << ref;
  }

  struct Summary {
    const char* sheet;
    std::vector<const char*> zeros;
  };
  // The summary cells that have to hold 0 on each sheet. The columns differ because each table
  // puts its counts and amounts elsewhere.
  for (const Summary& s : std::vector<Summary>{{"b2b,sez,de", {"A3", "C3", "E3", "L3", "M3"}},
                                               {"b2cl", {"A3", "C3", "G3", "H3"}},
                                               {"b2cs", {"E3", "F3"}},
                                               {"cdnr", {"A3", "C3", "I3", "L3", "M3"}},
                                               {"cdnur", {"B3", "F3", "I3", "J3"}},
                                               {"hsn(b2b)", {"A3", "E3", "G3", "H3", "I3", "J3", "K3"}},
                                               {"hsn(b2c)", {"A3", "E3", "G3", "H3", "I3", "J3", "K3"}},
                                               {"itemSummary", {"A3", "E3", "G3", "H3", "I3", "J3", "K3"}}}) {
    const xlsx_reader::Sheet& sheet = w.sheet(s.sheet);
    SCOPED_TRACE(s.sheet);
    // Row 4 is the header row, so the sheet ends there.
    EXPECT_EQ(sheet.lastRow, 4);  // no data rows
    for (const char* ref : s.zeros) EXPECT_EQ(number(sheet, ref), 0) << ref;
  }
  for (const char* sheet : {"exp", "at", "atadj"}) {
    EXPECT_EQ(w.sheet(sheet).lastRow, 4);
    // These three have no summary: row 3 stays empty rather than showing zeros.
    for (int column = 1; column <= 9; ++column) EXPECT_EQ(w.sheet(sheet).at(3, column), nullptr) << sheet;
  }

  const xlsx_reader::Sheet& exemp = w.sheet("exemp");
  EXPECT_EQ(exemp.lastRow, 8);
  // The four supply rows are fixed, so they are there with 0 in each amount column even without
  // sales.
  for (int row = 5; row <= 8; ++row)
    for (int column = 2; column <= 4; ++column) EXPECT_EQ(exemp.at(row, column)->number, 0);

  const xlsx_reader::Sheet& docs = w.sheet("docs");
  // An empty month still gets one series row, with "-" for both numbers and counts of "0" as text.
  EXPECT_EQ(textAt(docs, "B5"), "-");
  EXPECT_EQ(textAt(docs, "C5"), "-");
  for (const char* ref : {"D3", "E3", "D5", "E5"}) EXPECT_EQ(textAt(docs, ref), "0") << ref;
}

// Each series of numbers is a row of table 13, the summary above counting them all.
TEST(Gstr1ExcelExporterTest, TheDocsSheetHasARowPerSeries) {
  Gstr1DetailedReport report;
  // The two series add up to 3 + 2 = 5 documents and 0 + 1 = 1 cancelled in the summary row.
  report.docs = {{"Invoices for outward supply", "INV-001", "INV-003", 3, 0},
                 {"Invoices for outward supply", "POS-9", "POS-10", 2, 1}};
  const xlsx_reader::Sheet& docs = exported(report, "series").sheet("docs");
  EXPECT_EQ(textAt(docs, "D3"), "5");
  EXPECT_EQ(textAt(docs, "E3"), "1");
  const QStringList rows[] = {{"Invoices for outward supply", "INV-001", "INV-003", "3", "0"},
                              {"Invoices for outward supply", "POS-9", "POS-10", "2", "1"}};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 5; ++column)
      EXPECT_EQ(docs.at(5 + row, 1 + column)->text, rows[row][column]) << row << " " << column;
  EXPECT_EQ(docs.lastRow, 6);
}

// Credit notes have their own tables: a note at two rates is one note of one value.
TEST(Gstr1ExcelExporterTest, CreditNotesFillTheirTables) {
  Gstr1DetailedReport report;
  // The first two rows are one note, CN-1, at 18% and 5%; both carry its full value of 446, as
  // invoices do in the b2b sheet. The third is a note to another recipient.
  report.cdnr = {{{"", 18, 200, 0},
                  "27BBBBB1234B1Z5",
                  "Asha Stores",
                  "CN-1",
                  "12-Mar-2026",
                  "C",
                  "27-Maharashtra",
                  "N",
                  "Regular B2B",
                  446},
                 {{"", 5, 200, 0},
                  "27BBBBB1234B1Z5",
                  "Asha Stores",
                  "CN-1",
                  "12-Mar-2026",
                  "C",
                  "27-Maharashtra",
                  "N",
                  "Regular B2B",
                  446},
                 {{"", 18, 100, 0},
                  "29CCCCC1234C1Z5",
                  "Bharat Supplies",
                  "CN-2",
                  "14-Mar-2026",
                  "C",
                  "29-Karnataka",
                  "N",
                  "Regular B2B",
                  118}};
  report.cdnur = {{{"", 18, 150000, 0}, "B2CL", "CN-3", "15-Mar-2026", "C", "29-Karnataka", 177000}};
  const return_workbook::Written w = exported(report, "notes");

  const xlsx_reader::Sheet& cdnr = w.sheet("cdnr");
  EXPECT_EQ(number(cdnr, "A3"), 2);
  EXPECT_EQ(number(cdnr, "C3"), 2);
  // CN-1 is counted once: 446 + 118 = 564, where adding up the rows would give 1010.
  EXPECT_EQ(number(cdnr, "I3"), 446 + 118);
  // The taxable values of all three rows, 200 + 200 + 100.
  EXPECT_EQ(number(cdnr, "L3"), 500);
  EXPECT_EQ(cdnr.lastRow, 7);
  const QStringList row5 = {"27BBBBB1234B1Z5", "Asha Stores", "CN-1",       "12-Mar-2026", "C",
                            "27-Maharashtra",  "N",           "Regular B2B"};
  for (int column = 1; column <= row5.size(); ++column) EXPECT_EQ(cdnr.at(5, column)->text, row5[column - 1]);
  EXPECT_EQ(cdnr.at(5, 9)->number, 446);
  // The second row of CN-1 differs from the first in its rate, 5 instead of 18.
  EXPECT_EQ(cdnr.at(6, 11)->number, 5);

  const xlsx_reader::Sheet& cdnur = w.sheet("cdnur");
  EXPECT_EQ(number(cdnur, "B3"), 1);
  EXPECT_EQ(number(cdnur, "F3"), 177000);
  EXPECT_EQ(number(cdnur, "I3"), 150000);
  EXPECT_EQ(textAt(cdnur, "A5"), "B2CL");
  EXPECT_EQ(textAt(cdnur, "E5"), "29-Karnataka");
  EXPECT_EQ(number(cdnur, "H5"), 18);
}

// The engine fills no exports or advances; rows handed over anyway are written, not lost.
TEST(Gstr1ExcelExporterTest, ExportAndAdvanceRowsAreNotDropped) {
  Gstr1DetailedReport report;
  // The values are given by position, so the order of the fields in the row types matters here.
  report.exp = {{"EXP-1", "20-Mar-2026", 5000, 0, 5000}};
  report.at = {{"29-Karnataka", 18, 1000}};
  report.atadj = {{"29-Karnataka", 18, 400}};
  const return_workbook::Written w = exported(report, "advances");
  const xlsx_reader::Sheet& exp = w.sheet("exp");
  EXPECT_EQ(textAt(exp, "B5"), "EXP-1");
  EXPECT_EQ(textAt(exp, "C5"), "20-Mar-2026");
  EXPECT_EQ(number(exp, "D5"), 5000);
  EXPECT_EQ(number(exp, "I5"), 5000);
  // Both sheets have the same layout, so one loop serves them; the amounts 1000 and 400 differ so
  // that swapped tables would be noticed.
  for (const char* name : {"at", "atadj"}) {
    const xlsx_reader::Sheet& s = w.sheet(name);
    EXPECT_EQ(textAt(s, "A5"), "29-Karnataka") << name;
    EXPECT_EQ(number(s, "C5"), 18) << name;
    EXPECT_EQ(number(s, "D5"), QLatin1String(name) == "at" ? 1000 : 400) << name;
    EXPECT_EQ(s.at(3, 4), nullptr) << name;  // no summary: the template has none
  }
}

TEST(Gstr1ExcelExporterTest, OpenpyxlReadsTheSameWorkbook) {
  // Reads the file with a second, independent library, so an error shared by our writer and our
  // reader does not go unseen.
  const std::optional<QString> python = openpyxl_check::pythonWithOpenpyxl();
  if (!python) {
    // A skipped test is easily overlooked, so with CI set to exactly "true" a missing library is a
    // failure; elsewhere the test is skipped.
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "python3-openpyxl is missing under CI";
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
  }
  openpyxl_check::expectSameAsOurReader(*python, exported(FixtureMonth().gstr1(), "openpyxl").path);
}

}  // namespace
}  // namespace zelk
