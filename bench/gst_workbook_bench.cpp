/*
 * Times two writers of one GSTR-1 report against each other. The report is computed once and
 * shared by both runs, so neither time includes the engine. Before the bare run is timed, a small
 * report goes through both writers, and the two files are read back and compared cell by cell; any
 * difference skips that run with an error. A change to the exporter's layout therefore has to be
 * repeated in the bare write, down to its literal labels, column numbers and blank cells.
 */
#include "services/gstr1_excel_exporter.h"
#include "services/report_engine.h"
#include "services/xlsx_reader.h"
#include "services/xlsx_workbook.h"
#include "support/process_memory.h"
#include "support/year_of_sales.h"
#include "utils/money_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <fstream>
#include <string>

// The GSTR-1 workbook of a year of 100,000 sale invoices of 4 lines, computed by the engine
// first, then written and saved through XlsxWorkbook; beside it the same cells written bare
// with libxlsxwriter in constant-memory mode and without styles: the floor our layer is
// measured against. Counters: the cells of the workbook, the resident memory before the
// write and what the write added to the peak (reset before each write), in MB.
namespace {

// ---- Memory ---------------------------------------------------------------------------

double statusMb(const char* field) {
  // Reads the process's own status from Linux's /proc and scans it line by line for the wanted
  // field. A line "VmRSS:  204800 kB" gives 204800 / 1024 = 200, since stod skips the leading
  // blanks and stops at the unit.
  std::ifstream status("/proc/self/status");
  std::string line;
  // The colon makes the whole field name match, so a longer name with the same beginning is not
  // taken for it.
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;  // kB
  // A field that is not found, or a status file that cannot be opened, gives 0 and not an error.
  return 0;
}

// Starts a new peak at the present resident size.
using bench_memory::resetPeak;

// ---- The bare write -------------------------------------------------------------------

// Writes what the exporter writes, cell for cell, with no style, format or width, counting
// the cells it stores.
class BareBook {
 public:
  // In constant-memory mode the library holds only the current row and writes it out as soon as a
  // later row is begun. Every sheet must therefore be filled from top to bottom; a cell for a row
  // already passed would be lost. Within one row the columns may come in any order.
  explicit BareBook(const QString& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
  }
  // Closes the book only if close() has not done so. The library frees the workbook on closing, so
  // a second close would touch freed memory. A failure at this point goes unreported.
  ~BareBook() {
    if (book_) workbook_close(book_);
  }
  // Turns all later writes to a new sheet. It must come before the first write, because there is
  // no sheet until then, and this class offers no way back to an earlier one.
  void sheet(const char* name) { sheet_ = workbook_add_worksheet(book_, name); }
  // Rows and columns count from 1 here and from 0 in the library, so row 3, column 2 is cell B3.
  // An empty value stores no cell and is not counted.
  void text(int row, int column, const QString& value) {
    if (value.isEmpty()) return;
    worksheet_write_string(sheet_, row - 1, column - 1, value.toUtf8().constData(), nullptr);
    ++cells_;
  }
  // Writes labels side by side from column first. An empty string stores nothing but still uses up
  // its column: {"A", "", "B"} from column 1 fills columns 1 and 3.
  void texts(int row, int first, std::initializer_list<const char*> values) {
    for (const char* v : values) {
      if (*v) {
        worksheet_write_string(sheet_, row - 1, first - 1, v, nullptr);
        ++cells_;
      }
      // Stands outside the test so that blanks move the position too; inside it, every label after
      // a blank would slide to the left.
      ++first;
    }
  }
  // Zero is stored and counted like any other number, unlike an empty text.
  void number(int row, int column, double value) {
    worksheet_write_number(sheet_, row - 1, column - 1, value, nullptr);
    ++cells_;
  }
  // Amounts go to the portal rounded to the paisa, as the exporter writes them.
  void money(int row, int column, double value) { number(row, column, roundTo2(value)); }
  bool close() {
    const bool ok = workbook_close(book_) == LXW_NO_ERROR;
    // Tells the destructor that the workbook is gone. No write may follow.
    book_ = nullptr;
    return ok;
  }
  long cells() const { return cells_; }

 private:
  lxw_workbook* book_ = nullptr;
  // Belongs to the workbook, so it is valid only until the book is closed.
  lxw_worksheet* sheet_ = nullptr;
  long cells_ = 0;
};

// Counts the different keys among the rows: keys A, A, B give 2. An empty key counts as a key of
// its own.
template <class Rows, class Key>
int distinct(const Rows& rows, Key key) {
  QSet<QString> seen;
  for (const auto& r : rows) seen.insert(key(r));
  return static_cast<int>(seen.size());
}

// Adds the value of the first row of each key and passes over later rows with the same key. Two
// rows under one invoice number, each with the value 1,180, add 1,180 and not 2,360.
template <class Rows, class Key, class Value>
double oncePer(const Rows& rows, Key key, Value value) {
  QSet<QString> seen;
  double total = 0;
  for (const auto& r : rows) {
    // The set grows only when the key is new, so comparing its size before and after the insert
    // tells a first row from a repeat.
    const qsizetype before = seen.size();
    seen.insert(key(r));
    if (seen.size() != before) total += value(r);
  }
  return total;
}

// Adds unrounded values; the callers round the finished total once through money(). No rows give
// 0.
template <class Rows, class Value>
double sum(const Rows& rows, Value value) {
  double total = 0;
  for (const auto& r : rows) total += value(r);
  return total;
}

// Fills one sheet of the HSN layout: title in row 1, summary labels in row 2, their figures in row
// 3, headings in row 4 and entries from row 5. Three sheets share it, so a change here reaches all
// of them.
void bareHsn(BareBook& b, const char* name, const QList<Gstr1HsnEntry>& rows) {
  b.sheet(name);
  b.texts(1, 1, {"Summary For HSN(12)"});
  b.texts(2, 1,
          {"No. of HSN", "", "", "", "Total Value", "", "Total Taxable Value", "Total Integrated Tax",
           "Total Central Tax", "Total State/UT Tax", "Total Cess"});
  // The code is optional, so distinct() does not fit: entries with a missing or empty code must
  // not count as one more code. They still get their row below.
  QSet<QString> codes;
  for (const Gstr1HsnEntry& e : rows)
    if (e.hsnCode && !e.hsnCode->isEmpty()) codes.insert(*e.hsnCode);
  b.number(3, 1, static_cast<double>(codes.size()));
  b.money(3, 5, sum(rows, [](const Gstr1HsnEntry& e) { return e.totalValue; }));
  b.money(3, 7, sum(rows, [](const Gstr1HsnEntry& e) { return e.taxableValue; }));
  b.money(3, 8, sum(rows, [](const Gstr1HsnEntry& e) { return e.igst; }));
  b.money(3, 9, sum(rows, [](const Gstr1HsnEntry& e) { return e.cgst; }));
  b.money(3, 10, sum(rows, [](const Gstr1HsnEntry& e) { return e.sgst; }));
  b.number(3, 11, 0);
  b.texts(4, 1,
          {"HSN", "Description", "UQC", "Total Quantity", "Total Value", "Rate", "Taxable Value",
           "Integrated Tax Amount", "Central Tax Amount", "State/UT Tax Amount", "Cess Amount"});
  int row = 5;
  for (const Gstr1HsnEntry& e : rows) {
    if (e.hsnCode) b.text(row, 1, *e.hsnCode);
    if (e.description) b.text(row, 2, *e.description);
    b.text(row, 3, e.uqc);
    b.number(row, 4, e.totalQuantity);
    b.money(row, 5, e.totalValue);
    // The rate and the quantity are written as they are; only amounts are rounded.
    b.number(row, 6, e.rate);
    b.money(row, 7, e.taxableValue);
    b.money(row, 8, e.igst);
    b.money(row, 9, e.cgst);
    b.money(row, 10, e.sgst);
    b.number(row, 11, 0);
    ++row;
  }
}

// The cells of the GSTR-1 workbook as the exporter lays them out; the tables that a year of
// sales leaves empty (credit notes, exports, advances) get their frames only.
long writeBare(const Gstr1DetailedReport& r, const QString& path) {
  BareBook b(path);
  b.sheet("GSTR1 Report");
  b.texts(1, 1, {"Period"});
  b.text(1, 2, r.period);
  b.texts(3, 1, {"1. GSTIN"});
  b.text(3, 2, r.gstin);
  b.texts(4, 1, {"2.a Legal name of the registered person."});
  b.text(4, 2, r.legalName);
  b.texts(5, 1, {"2.b Trade name, if any"});
  b.text(5, 2, r.tradeName);
  // The two turnover rows have a label and no value beside it.
  b.texts(6, 1, {"3.a Aggregate turnover of the preceeding Financial Year"});
  b.texts(7, 1, {"3.b Aggregate turnover, April to June 2017"});
  b.texts(9, 1,
          {"GSTIN/UIN", "Party Name", "Transaction Type", "Invoice No.", "Invoice Date", "Invoice Value", "Rate",
           "Cess Rate", "Taxable value", "Reverse Charge", "Integrated Tax Amount", "Central Tax Amount",
           "State/UT Tax Amount", "Cess Amount", "Place of Supply(Name of state)"});
  // The headings stand in row 9 and row 10 stays empty, so the invoices begin in row 11.
  int row = 11;
  for (const Gstr1InvoiceEntry& e : r.invoices) {
    // The engine's marker for a buyer without a GSTIN is not written; the cell stays empty. The
    // place of supply "Local" is treated the same way below.
    if (e.gstin != QLatin1String("URP (Consumer)")) b.text(row, 1, e.gstin);
    b.text(row, 2, e.partyName);
    b.texts(row, 3, {"Sale"});
    b.text(row, 4, e.invoiceNumber);
    b.text(row, 5, e.invoiceDate);
    b.money(row, 6, e.invoiceValue);
    b.number(row, 7, e.rate);
    b.number(row, 8, 0);
    b.money(row, 9, e.taxableValue);
    b.texts(row, 10, {"N"});
    b.money(row, 11, e.igst);
    b.money(row, 12, e.cgst);
    b.money(row, 13, e.sgst);
    b.number(row, 14, 0);
    if (e.placeOfSupply != QLatin1String("Local")) b.text(row, 15, e.placeOfSupply);
    ++row;
  }
  // Leaves one empty row after the last invoice. Three invoices fill rows 11 to 13 and the total
  // goes to row 15; with none it goes to row 12.
  const int total = 12 + static_cast<int>(r.invoices.size());
  b.texts(total, 1, {"Total"});
  // These totals come from the report itself, while the later sheets add up their own rows.
  b.money(total, 6, r.totalInvoiceValue);
  b.money(total, 9, r.totalTaxableValue);
  b.money(total, 11, r.totalIgst);
  b.money(total, 12, r.totalCgst);
  b.money(total, 13, r.totalSgst);
  b.number(total, 14, 0);
  // This block appears only when there is something to check. With the total in row 15, its title
  // is in row 17, its headings in row 18 and its entries start in row 19.
  if (!r.gstinsToCheck.isEmpty()) {
    b.texts(total + 2, 1, {"GSTINs to check before filing"});
    b.texts(total + 3, 1,
            {"Document No.", "Document Date", "Document Type", "Party Name", "GSTIN/UIN", "What is wrong"});
    row = total + 4;
    for (const GstinToCheckEntry& e : r.gstinsToCheck) {
      b.text(row, 1, e.documentNumber);
      b.text(row, 2, e.documentDate);
      b.text(row, 3, e.documentType);
      b.text(row, 4, e.partyName);
      b.text(row, 5, e.gstin);
      b.text(row, 6, e.problem);
      ++row;
    }
  }

  b.sheet("b2b,sez,de");
  b.texts(1, 1, {"Summary For B2B, SEZ, DE (4A, 4B, 6B, 6C)"});
  b.texts(2, 1,
          {"No. of Recipients", "", "No. of Invoices", "", "Total Invoice Value", "", "", "", "", "", "",
           "Total Taxable Value", "Total Cess"});
  // Named because it serves twice: to count the invoices and to take each invoice's value once.
  const auto b2bNumber = [](const Gstr1B2bEntry& e) { return e.invoiceNumber; };
  b.number(3, 1, distinct(r.b2b, [](const Gstr1B2bEntry& e) { return e.recipientGstin; }));
  b.number(3, 3, distinct(r.b2b, b2bNumber));
  b.money(3, 5, oncePer(r.b2b, b2bNumber, [](const Gstr1B2bEntry& e) { return e.invoiceValue; }));
  // The taxable value is added from every row, whereas the invoice value above counts once per
  // invoice number.
  b.money(3, 12, sum(r.b2b, [](const Gstr1B2bEntry& e) { return e.taxableValue; }));
  b.number(3, 13, 0);
  b.texts(4, 1,
          {"GSTIN/UIN of Recipient", "Receiver Name", "Invoice Number", "Invoice date", "Invoice Value",
           "Place Of Supply", "Reverse Charge", "Applicable % of Tax Rate", "Invoice Type", "E-Commerce GSTIN", "Rate",
           "Taxable Value", "Cess Amount"});
  row = 5;
  for (const Gstr1B2bEntry& e : r.b2b) {
    b.text(row, 1, e.recipientGstin);
    b.text(row, 2, e.receiverName);
    b.text(row, 3, e.invoiceNumber);
    b.text(row, 4, e.invoiceDate);
    b.money(row, 5, e.invoiceValue);
    b.text(row, 6, e.placeOfSupply);
    b.texts(row, 7, {"N"});
    // Columns 8 and 10 are skipped here: they have headings but no cells in the entry rows.
    b.texts(row, 9, {"Regular B2B"});
    b.number(row, 11, e.rate);
    b.money(row, 12, e.taxableValue);
    b.number(row, 13, 0);
    ++row;
  }

  b.sheet("b2cl");
  b.texts(1, 1, {"Summary For B2CL(5)"});
  b.texts(2, 1, {"No. of Invoices", "", "Total Invoice Value", "", "", "", "Total Taxable Value", "Total Cess"});
  const auto b2clNumber = [](const Gstr1B2clEntry& e) { return e.invoiceNumber; };
  b.number(3, 1, distinct(r.b2cl, b2clNumber));
  b.money(3, 3, oncePer(r.b2cl, b2clNumber, [](const Gstr1B2clEntry& e) { return e.invoiceValue; }));
  b.money(3, 7, sum(r.b2cl, [](const Gstr1B2clEntry& e) { return e.taxableValue; }));
  b.number(3, 8, 0);
  b.texts(4, 1,
          {"Invoice Number", "Invoice date", "Invoice Value", "Place Of Supply", "Applicable % of Tax Rate", "Rate",
           "Taxable Value", "Cess Amount", "E-Commerce GSTIN"});
  row = 5;
  // Columns 5 and 9 have headings only, so the numbers jump from 4 to 6 and stop at 8.
  for (const Gstr1B2clEntry& e : r.b2cl) {
    b.text(row, 1, e.invoiceNumber);
    b.text(row, 2, e.invoiceDate);
    b.money(row, 3, e.invoiceValue);
    b.text(row, 4, e.placeOfSupply);
    b.number(row, 6, e.rate);
    b.money(row, 7, e.taxableValue);
    b.number(row, 8, 0);
    ++row;
  }

  b.sheet("b2cs");
  b.texts(1, 1, {"Summary For B2CS(7)"});
  // Starts at column 5 so that the two labels stand above the figures of row 3 and in line with
  // the columns they total.
  b.texts(2, 5, {"Total Taxable Value", "Total Cess"});
  b.money(3, 5, sum(r.b2cs, [](const Gstr1B2csEntry& e) { return e.taxableValue; }));
  b.number(3, 6, 0);
  b.texts(4, 1,
          {"Type", "Place Of Supply", "Applicable % of Tax Rate", "Rate", "Taxable Value", "Cess Amount",
           "E-Commerce GSTIN"});
  row = 5;
  for (const Gstr1B2csEntry& e : r.b2cs) {
    b.texts(row, 1, {"OE"});
    b.text(row, 2, e.placeOfSupply);
    b.number(row, 4, e.rate);
    b.money(row, 5, e.taxableValue);
    b.number(row, 6, 0);
    ++row;
  }

  b.sheet("cdnr");
  b.texts(1, 1, {"Summary For CDNR(9B)"});
  b.texts(2, 1,
          {"No. of Recipients", "", "No. of Notes", "", "", "", "", "", "Total Note Value", "", "",
           "Total Taxable Value", "Total Cess"});
  // The columns of the summary labels in row 2; each gets a zero beneath it. Moving a label means
  // changing this list as well.
  for (const int column : {1, 3, 9, 12, 13}) b.number(3, column, 0);
  b.texts(4, 1,
          {"GSTIN/UIN of Recipient", "Receiver Name", "Note Number", "Note Date", "Note Type", "Place Of Supply",
           "Reverse Charge", "Note Supply Type", "Note Value", "Applicable % of Tax Rate", "Rate", "Taxable Value",
           "Cess Amount"});
  b.sheet("cdnur");
  b.texts(1, 1, {"Summary For CDNUR(9B)"});
  b.texts(2, 2, {"No. of Notes/Vouchers", "", "", "", "Total Note Value", "", "", "Total Taxable Value", "Total Cess"});
  for (const int column : {2, 6, 9, 10}) b.number(3, column, 0);
  b.texts(4, 1,
          {"UR Type", "Note Number", "Note Date", "Note Type", "Place Of Supply", "Note Value",
           "Applicable % of Tax Rate", "Rate", "Taxable Value", "Cess Amount"});
  // This sheet and the two for advances get labels and headings but no zeros in row 3, unlike the
  // credit note sheets.
  b.sheet("exp");
  b.texts(1, 1, {"Summary For EXP(6)"});
  b.texts(2, 2,
          {"No. of Invoices", "", "Total Invoice Value", "", "No. of Shipping Bill", "", "", "Total Taxable Value"});
  b.texts(4, 1,
          {"Export Type", "Invoice Number", "Invoice date", "Invoice Value", "Port Code", "Shipping Bill Number",
           "Shipping Bill Date", "Rate", "Taxable Value"});
  b.sheet("at");
  b.texts(1, 1, {"Summary For Advance Received(11B)"});
  b.texts(2, 4, {"Total Advance Received", "Total Cess"});
  b.texts(4, 1, {"Place Of Supply", "Applicable % of Tax Rate", "Rate", "Gross Advance Received", "Cess Amount"});
  b.sheet("atadj");
  b.texts(1, 1, {"Summary For Advance Adjusted(11B)"});
  b.texts(2, 4, {"Total Advance Adjusted", "Total Cess"});
  b.texts(4, 1, {"Place Of Supply", "Applicable % of Tax Rate", "Rate", "Gross Advance Adjusted", "Cess Amount"});

  b.sheet("exemp");
  b.texts(1, 1, {"Summary For Nil rated, exempted and non GST outward supplies (8)"});
  b.texts(2, 2, {"Total Nil Rated Supplies", "Total Exempted Supplies", "Total Non-GST Supplies"});
  // Only the nil rated column is added up; the exempted and non-GST columns are constant zeros,
  // both here and in the rows.
  b.money(3, 2, sum(r.exemp, [](const Gstr1ExempEntry& e) { return e.nilRated; }));
  b.number(3, 3, 0);
  b.number(3, 4, 0);
  b.texts(4, 1,
          {"Description", "Nil Rated Supplies", "Exempted(other than nil rated/non GST supply)", "Non-GST Supplies"});
  row = 5;
  for (const Gstr1ExempEntry& e : r.exemp) {
    b.text(row, 1, e.description);
    b.money(row, 2, e.nilRated);
    b.number(row, 3, 0);
    b.number(row, 4, 0);
    ++row;
  }

  bareHsn(b, "hsn(b2b)", r.hsnB2b);
  bareHsn(b, "hsn(b2c)", r.hsnB2c);
  bareHsn(b, "itemSummary", r.itemSummary);

  b.sheet("docs");
  // Adds up all document series first, because the totals in row 3 must be written before the
  // series rows below them.
  int issued = 0, cancelledCount = 0;
  for (const Gstr1DocsSummary& series : r.docs) {
    issued += series.totalNumber;
    cancelledCount += series.cancelled;
  }
  // The counts on this sheet are stored as text. The check compares cell types as well, so
  // switching only one writer to numbers would make it fail.
  const QString totalNumber = QString::number(issued);
  const QString cancelled = QString::number(cancelledCount);
  b.texts(1, 1, {"Summary of documents issued during the tax period (13)"});
  b.texts(2, 4, {"Total Number", "Total Cancelled"});
  b.text(3, 4, totalNumber);
  b.text(3, 5, cancelled);
  b.texts(4, 1, {"Nature of Document", "Sr. No. From", "Sr. No. To", "Total Number", "Cancelled"});
  int docsRow = 5;
  for (const Gstr1DocsSummary& series : r.docs) {
    b.texts(docsRow, 1, {"Invoices for outward supply"});
    b.text(docsRow, 2, series.fromNumber);
    b.text(docsRow, 3, series.toNumber);
    b.text(docsRow, 4, QString::number(series.totalNumber));
    b.text(docsRow, 5, QString::number(series.cancelled));
    ++docsRow;
  }
  const long cells = b.cells();
  // Closing is what saves the file, so only now is it known whether the write succeeded; -1 stands
  // for a failure.
  return b.close() ? cells : -1;
}

// ---- The runs -------------------------------------------------------------------------

Gstr1DetailedReport gstr1Of(const std::vector<const Invoice*>& sales) {
  // The check and the full year both get their report here, with the same company details. The
  // list holds plain pointers, so the invoices must outlive the call.
  return ReportEngine::calculateDetailedGstr1("10AAACZ1234B1Z8", "Bench Traders", "FY 2024-25", sales, "Bench Traders");
}

// Built on the first call and kept until the program ends. Both runs call it before their timed
// loop, which keeps the year's computation out of the figures.
const Gstr1DetailedReport& yearReport() {
  static const Gstr1DetailedReport report = [] {
    std::vector<const Invoice*> sales;
    // Keeps the address of each invoice, so yearOfSales() has to hand out a lasting list and not a
    // temporary copy.
    for (const Invoice& inv : bench_sales::yearOfSales()) sales.push_back(&inv);
    return gstr1Of(sales);
  }();
  return report;
}

// A file that cannot be opened gives an empty array.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bare write stores the exporter's cells: checked once on the first 300 invoices. Says
// where the two first differ, or nothing when they are the same.
QString firstDifference(const QString& folder) {
  // The year must hold at least 300 invoices, as the index is not checked.
  std::vector<const Invoice*> some;
  for (size_t i = 0; i < 300; ++i) some.push_back(&bench_sales::yearOfSales()[i]);
  const Gstr1DetailedReport report = gstr1Of(some);
  const QString ours = folder + "/check_ours.xlsx", bare = folder + "/check_bare.xlsx";
  {
    // The inner block ends the book's life before its file is read back.
    zelk::XlsxWorkbook book(ours);
    zelk::Gstr1ExcelExporter::generateGstr1Excel(report, book);
    book.commit();
  }
  if (writeBare(report, bare) < 0) return QStringLiteral("the bare workbook could not be written");
  const auto a = xlsx_reader::readWorkbook(readAll(ours));
  const auto b = xlsx_reader::readWorkbook(readAll(bare));
  if (a.size() != b.size()) return QStringLiteral("%1 sheets against %2").arg(a.size()).arg(b.size());
  for (size_t s = 0; s < a.size(); ++s) {
    if (a[s].name != b[s].name) return QStringLiteral("sheet %1 against %2").arg(a[s].name, b[s].name);
    // Compares the cells both sheets have before looking at their number, so that a missing cell
    // is reported where the two part and not merely as a different count.
    const size_t n = std::min(a[s].cells.size(), b[s].cells.size());
    for (size_t c = 0; c < n; ++c) {
      const xlsx_reader::Cell &x = a[s].cells[c], &y = b[s].cells[c];
      // Numbers must be exactly equal, without tolerance, so both writers have to round in the
      // same way. Styles and widths are not compared.
      if (x.row != y.row || x.column != y.column || x.type != y.type || x.text != y.text || x.number != y.number)
        return QStringLiteral("%1: cell R%2C%3 \"%4\" %5 against R%6C%7 \"%8\" %9")
            .arg(a[s].name)
            .arg(x.row)
            .arg(x.column)
            .arg(x.text)
            .arg(x.number, 0, 'f', 4)
            .arg(y.row)
            .arg(y.column)
            .arg(y.text)
            .arg(y.number, 0, 'f', 4);
    }
    // Reached only when all the shared cells agree, so one sheet has extra cells at its end.
    if (a[s].cells.size() != b[s].cells.size())
      return QStringLiteral("%1: %2 cells against %3").arg(a[s].name).arg(a[s].cells.size()).arg(b[s].cells.size());
  }
  return {};
}

// Created on first use, shared by both runs and removed with its files when the program ends. The
// X's in the name are replaced by random characters.
QTemporaryDir& folder() {
  static QTemporaryDir dir(QDir::tempPath() + "/gst_workbook_bench_XXXXXX");
  return dir;
}

// Each pass writes the same path again, so the file size at the end is that of the last workbook.
void BM_Gstr1WorkbookOfAYear(benchmark::State& state) {
  const Gstr1DetailedReport& report = yearReport();
  const QString path = folder().path() + "/GSTR1_Report_FY_2024-25.xlsx";
  double before = 0, added = 0;
  for (auto _ : state) {
    // The order matters: take the resident size, reset the peak, write, then read the peak. With
    // 900 MB before and a peak of 950 MB the write added 50 MB.
    before = statusMb("VmRSS");
    resetPeak();
    zelk::XlsxWorkbook book(path);
    zelk::Gstr1ExcelExporter::generateGstr1Excel(report, book);
    book.commit();
    added = std::max(added, statusMb("VmHWM") - before);
  }
  // The size before is that of the last pass, while the added peak is the largest of all passes.
  state.counters["rss_before_MB"] = before;
  state.counters["added_peak_MB"] = added;
  state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
// Wall-clock time is reported, so waiting for the disk counts as well as processor time.
BENCHMARK(BM_Gstr1WorkbookOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareCellsOfTheSameWorkbook(benchmark::State& state) {
  // Runs before the loop, so its time is not measured.
  const QString difference = firstDifference(folder().path());
  if (!difference.isEmpty()) {
    static std::string message;  // the run keeps the pointer
    message = ("the bare write does not store the exporter's cells: " + difference).toStdString();
    state.SkipWithError(message.c_str());
    // Leaves without a result, since a floor made of different cells would compare nothing.
    return;
  }
  const Gstr1DetailedReport& report = yearReport();
  const QString path = folder().path() + "/bare.xlsx";
  long cells = 0;
  double before = 0, added = 0;
  for (auto _ : state) {
    before = statusMb("VmRSS");
    resetPeak();
    cells = writeBare(report, path);
    added = std::max(added, statusMb("VmHWM") - before);
  }
  // Shows -1 if the last bare write could not be saved.
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["rss_before_MB"] = before;
  state.counters["added_peak_MB"] = added;
}
BENCHMARK(BM_BareCellsOfTheSameWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
