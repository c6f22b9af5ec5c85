#include "services/gstr2_excel_exporter.h"

#include "services/gstr_excel_cells.h"
#include "utils/money_format.h"

#include <optional>
#include <vector>

// Rows go to the writer in ascending order, so each sheet's summary (row 3) is computed
// before any row is written. The texts are the portal templates' own, typos included
// ("TState", "(7))"): the portal matches them as written.

namespace zelk {

using namespace gstr_excel;

namespace {

// One column of a table sheet as the portal's template lays it out, from column A on: its
// header (row 4), its summary caption (row 2) with the figure under it (row 3), and what each
// row writes in it. A column without a caption has no summary; one without a figure leaves
// row 3 empty; one without a cell stays empty in the rows.
template <class Row>
struct SheetColumn {
  SheetColumn(const char* title, const char* caption = nullptr, std::optional<double> total = std::nullopt,
              std::optional<RowCell<Row>> write = std::nullopt)
      : header(title), label(caption), figure(total), cell(std::move(write)) {}

  const char* header;
  const char* label;
  std::optional<double> figure;
  std::optional<RowCell<Row>> cell;
};

// The cells of a column; the sheet puts them in their column.
template <class Get>
auto text(Get get) {
  return textCell(0, get);
}
template <class Get>
auto money(Get get) {
  return moneyCell(0, get);
}
template <class Get>
auto rate(Get get) {
  return rateCell(0, get);
}
template <class Get>
auto quantity(Get get) {
  return quantityCell(0, get);
}
FixedCell fixed(const char* value) { return fixedCell(0, QString::fromLatin1(value)); }
FixedCell zero() { return zeroCell(0); }

// The one writer of the table sheets: title, summary, headers and one row per record.
template <class Row>
void tableSheet(XlsxSheet& sheet, const char* title, const QList<Row>& rows,
                const std::vector<SheetColumn<Row>>& columns) {
  sheet.writeText(1, A, QString::fromLatin1(title), bold());
  std::vector<RowCell<Row>> cells;
  int at = A;
  for (const SheetColumn<Row>& column : columns) {
    if (column.label) sheet.writeText(2, at, QString::fromLatin1(column.label), label());
    if (column.cell) {
      cells.push_back(*column.cell);
      cells.back().column = at;
    }
    ++at;
  }
  at = A;
  for (const SheetColumn<Row>& column : columns) {
    if (column.figure) sheet.writeMoney(3, at, *column.figure);
    ++at;
  }
  at = A;
  for (const SheetColumn<Row>& column : columns) sheet.writeText(4, at++, QString::fromLatin1(column.header), label());
  writeRows<Row>(sheet, 5, rows, cells);
}

// A table the return does not fill: its frame, with zeros under the captions named (all of
// them unless `blank` lists one the template leaves empty).
struct TemplateColumn {
  const char* header;
  const char* label = nullptr;
  bool blank = false;
};
struct NoRow {};

void templateSheet(XlsxSheet& sheet, const char* title, std::initializer_list<TemplateColumn> columns) {
  std::vector<SheetColumn<NoRow>> table;
  for (const TemplateColumn& c : columns)
    table.push_back({c.header, c.label, c.label && !c.blank ? std::optional<double>(0) : std::nullopt});
  tableSheet<NoRow>(sheet, title, {}, table);
}

// From "Rate" to "Availed ITC Cess", as the b2b and b2bur sheets share them: the tax paid
// under each head, all of it taken as credit of inputs. The books record no cess.
template <class Row>
std::vector<SheetColumn<Row>> creditColumns(const QList<Row>& rows, const char* cessLabel) {
  using Credit = Gstr2CreditValues;
  return {
      {"Rate", nullptr, {}, rate(&Credit::rate)},
      {"Taxable Value", "Total Taxable Value", sumOf(rows, &Credit::taxableValue), money(&Credit::taxableValue)},
      {"Integrated Tax Paid", "Total Integrated Tax Paid", sumOf(rows, &Credit::igstPaid), money(&Credit::igstPaid)},
      {"Central Tax Paid", "Total Central Tax Paid", sumOf(rows, &Credit::cgstPaid), money(&Credit::cgstPaid)},
      {"State/UT Tax Paid", "Total TState/UT Tax Paid", sumOf(rows, &Credit::sgstPaid), money(&Credit::sgstPaid)},
      {"Cess Paid", cessLabel, 0, zero()},
      {"Eligibility For ITC", nullptr, {}, fixed("Inputs")},
      {"Availed ITC Integrated Tax", "Total Availed ITC Integrated Tax", sumOf(rows, &Credit::availedIgst),
       money(&Credit::availedIgst)},
      {"Availed ITC Central Tax", "Total Availed ITC Central Tax", sumOf(rows, &Credit::availedCgst),
       money(&Credit::availedCgst)},
      {"Availed ITC State/UT Tax", "Total Availed ITC State/UT Tax", sumOf(rows, &Credit::availedSgst),
       money(&Credit::availedSgst)},
      {"Availed ITC Cess", "Total Availed ITC Cess", 0, zero()},
  };
}

template <class Row>
std::vector<SheetColumn<Row>> joined(std::vector<SheetColumn<Row>> first, const std::vector<SheetColumn<Row>>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// "hsnsum" and "itemSummary": one layout; the item summary shows no value.
void hsnSheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows, bool withValue) {
  using Entry = Gstr1HsnEntry;
  tableSheet<Entry>(
      sheet, "Summary For HSN(13)", rows,
      {{"HSN", "No. of HSN", double(hsnCount(rows)), text(hsnCodeOf)},
       {"Description", nullptr, {}, text(hsnDescriptionOf)},
       {"UQC", nullptr, {}, text(&Entry::uqc)},
       {"Total Quantity", nullptr, {}, quantity(&Entry::totalQuantity)},
       {"Total Value", "Total Value", withValue ? sumOf(rows, &Entry::totalValue) : 0,
        withValue ? RowCell<Entry>(money(&Entry::totalValue)) : RowCell<Entry>(zero())},
       {"Taxable Value", "Total Taxable Value", sumOf(rows, &Entry::taxableValue), money(&Entry::taxableValue)},
       {"Integrated Tax Amount", "Total Integrated Tax", sumOf(rows, &Entry::igst), money(&Entry::igst)},
       {"Central Tax Amount", "Total Central Tax", sumOf(rows, &Entry::cgst), money(&Entry::cgst)},
       {"State/UT Tax Amount", "Total State/UT Tax", sumOf(rows, &Entry::sgst), money(&Entry::sgst)},
       {"Cess Amount", "Total Cess", 0, zero()}});
}

}  // namespace

void Gstr2ExcelExporter::generateGstr2Excel(const Gstr2DetailedReport& report, XlsxWorkbook& workbook) {
  _buildGstr2ReportSheet(workbook.addSheet(QStringLiteral("GSTR2 Report"), firstColumns(14)), report);
  _buildB2bSheet(workbook.addSheet(QStringLiteral("b2b"), firstColumns(18)), report);
  _buildB2burSheet(workbook.addSheet(QStringLiteral("b2bur"), firstColumns(18)), report);
  _buildImpsSheet(workbook.addSheet(QStringLiteral("imps"), firstColumns(11)));
  _buildImpgSheet(workbook.addSheet(QStringLiteral("impg"), firstColumns(13)));
  _buildCdnrSheet(workbook.addSheet(QStringLiteral("cdnr"), firstColumns(21)), report.cdnr);
  _buildCdnurSheet(workbook.addSheet(QStringLiteral("cdnur"), firstColumns(23)), report.cdnur);
  _buildAtSheet(workbook.addSheet(QStringLiteral("at"), firstColumns(4)));
  _buildAtadjSheet(workbook.addSheet(QStringLiteral("atadj"), firstColumns(4)));
  _buildExempSheet(workbook.addSheet(QStringLiteral("exemp"), firstColumns(5)), report);
  _buildItcrSheet(workbook.addSheet(QStringLiteral("itcr"), firstColumns(6)));
  _buildHsnsumSheet(workbook.addSheet(QStringLiteral("hsnsum"), firstColumns(10)), report.hsnSummary);
  _buildItemSummarySheet(workbook.addSheet(QStringLiteral("itemSummary"), firstColumns(10)), report.itemSummary);
}

void Gstr2ExcelExporter::_buildGstr2ReportSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report) {
  // B5 holds an empty text, which the writer stores as no cell.
  returnHead(sheet, report.period, report.gstin, report.legalName, QString());
  texts(sheet, 9, A,
        {QStringLiteral("GSTIN/UIN"), QStringLiteral("Party Name"), QStringLiteral("Transaction Type"),
         QStringLiteral("Invoice No."), QStringLiteral("Invoice Date"), QStringLiteral("Invoice Value"),
         QStringLiteral("Rate"), QStringLiteral("Cess Rate"), QStringLiteral("Taxable value"),
         QStringLiteral("Integrated Tax Amount"), QStringLiteral("Central Tax Amount"),
         QStringLiteral("State/UT Tax Amount"), QStringLiteral("Cess Amount"),
         QStringLiteral("Place of Supply(Name of state)")},
        label());

  using Entry = Gstr2InvoiceEntry;
  writeRows<Entry>(sheet, 11, report.invoices,
                   {textCell(A, &Entry::gstin), textCell(B, &Entry::supplierName),
                    fixedCell(C, QStringLiteral("Purchase")), textCell(D, &Entry::invoiceNumber),
                    textCell(E, &Entry::invoiceDate), moneyCell(F, &Entry::invoiceValue), rateCell(G, &Entry::rate),
                    zeroCell(H), moneyCell(I, &Entry::taxableValue), moneyCell(J, &Entry::igst),
                    moneyCell(K, &Entry::cgst), moneyCell(L, &Entry::sgst), zeroCell(M),
                    textCell(N, &Entry::placeOfSupply)});
  // One empty row, then the totals.
  const int total = 12 + static_cast<int>(report.invoices.size());
  sheet.writeText(total, A, QStringLiteral("Total"), bold());
  numbersAt(sheet, total,
            {{F, report.totalInvoiceValue},
             {I, report.totalTaxableValue},
             {J, report.totalIgst},
             {K, report.totalCgst},
             {L, report.totalSgst},
             {M, 0}},
            bold());
}

void Gstr2ExcelExporter::_buildB2bSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report) {
  using Entry = Gstr2B2bEntry;
  const QList<Entry>& rows = report.b2b;
  const int suppliers = distinctCount(rows, [](const Entry& e) { return e.supplierGstin; });
  // Two suppliers may use one bill number: a bill is its supplier and its number.
  const int invoices = distinctCount(rows, [](const Entry& e) { return e.supplierGstin + QLatin1Char('|') + e.invoiceNumber; });
  tableSheet<Entry>(
      sheet, "Summary Of Supplies From Registered Suppliers B2B(3)", rows,
      joined<Entry>({{"GSTIN of Supplier", "No. of Suppliers", double(suppliers), text(&Entry::supplierGstin)},
                     {"Invoice Number", "No. of Invoices", double(invoices), text(&Entry::invoiceNumber)},
                     {"Invoice date", nullptr, {}, text(&Entry::invoiceDate)},
                     // A bill at several rates adds its value once per row, as the portal's template sums it.
                     {"Invoice Value", "Total Invoice Value", sumOf(rows, &Entry::invoiceValue),
                      money(&Entry::invoiceValue)},
                     {"Place Of Supply", nullptr, {}, text(&Entry::placeOfSupply)},
                     {"Reverse Charge", nullptr, {}, fixed("N")},
                     {"Invoice Type", nullptr, {}, fixed("Regular")}},
                    creditColumns(rows, "Total Cess")));
}

// Written as the record holds it: nothing on this sheet is rounded.
void Gstr2ExcelExporter::_buildB2burSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report) {
  using Entry = Gstr2B2burEntry;
  const QList<Entry>& rows = report.b2bur;
  const int invoices = distinctCount(rows, [](const Entry& e) { return e.invoiceNumber; });
  tableSheet<Entry>(
      sheet, "Summary Of Supplies From Unregistered Suppliers B2BUR(4B)", rows,
      joined<Entry>({{"Supplier Name", nullptr, {}, text(&Entry::supplierName)},
                     {"Invoice Number", "No. of Invoices (Of Reg Recipient)", double(invoices),
                      text(&Entry::invoiceNumber)},
                     {"Invoice date", nullptr, {}, text(&Entry::invoiceDate)},
                     {"Invoice Value", "Total Invoice Value", sumOf(rows, &Entry::invoiceValue),
                      money(&Entry::invoiceValue)},
                     {"Place Of Supply", nullptr, {}, text(&Entry::placeOfSupply)},
                     {"Supply Type", nullptr, {}, text(&Entry::supplyType)}},
                    creditColumns(rows, "Total Cess Paid")));
}

void Gstr2ExcelExporter::_buildImpsSheet(XlsxSheet& sheet) {
  templateSheet(sheet, "Summary For IMPS(4C)",
                {{"Invoice Number of Reg Recipient", "No. of Invoices (Of Reg Recipient)"},
                 {"Invoice Date"},
                 {"Invoice Value", "Total Invoice value"},
                 {"Place Of Supply"},
                 {"Rate"},
                 {"Taxable Value", "Total Taxable value"},
                 {"Integrated Tax Paid", "Total Integrated Tax Paid"},
                 {"Cess Paid", "Total Cess Paid"},
                 {"Eligibility For ITC"},
                 {"Availed ITC Integrated Tax", "Total Availed ITC Integrated Tax"},
                 {"Availed ITC Cess", "Total Availed ITC Cess"}});
}

void Gstr2ExcelExporter::_buildImpgSheet(XlsxSheet& sheet) {
  templateSheet(sheet, "Summary For IMPG(5)",
                {{"Port Code"},
                 {"Bill Of Entry Number", "No. of Bill of Entry"},
                 {"Bill Of Entry Date"},
                 {"Bill Of Entry Value", "Total Bill of Entry Value"},
                 {"Document Type"},
                 {"GSTIN Of SEZ Supplier"},
                 {"Rate"},
                 {"Taxable Value", "Total Taxable Value"},
                 {"Integrated Tax Paid", "Total Integrated tax Paid"},
                 {"Cess Paid", "Total Cess Paid"},
                 {"Eligibility For ITC"},
                 {"Availed ITC Integrated Tax", "Total Availed ITC Integrated Tax"},
                 {"Availed ITC Cess", "Total Availed ITC Cess"}});
}

namespace {

// The captions of the two debit-note sheets that differ, each template's own.
struct NoteCaptions {
  const char* cessPaid;
  const char* availedIgst;
  const char* availedCgst;
  const char* availedSgst;
  const char* availedCess;
};

// From "Rate" to "Availed ITC Cess", as the debit-note sheets share them: the tax a note takes
// back under each head is the credit it reverses.
std::vector<SheetColumn<Gstr2CdnrEntry>> noteCreditColumns(const QList<Gstr2CdnrEntry>& rows, const NoteCaptions& c) {
  using Entry = Gstr2CdnrEntry;
  const double igst = sumOf(rows, &Entry::igst);
  const double cgst = sumOf(rows, &Entry::cgst);
  const double sgst = sumOf(rows, &Entry::sgst);
  return {{"Rate", nullptr, {}, rate(&Entry::rate)},
          {"Taxable Value", "Total Taxable Value", sumOf(rows, &Entry::taxableValue), money(&Entry::taxableValue)},
          {"Integrated Tax Paid", "Total Integrated Tax Paid", igst, money(&Entry::igst)},
          {"Central Tax Paid", "Total Central Tax Paid", cgst, money(&Entry::cgst)},
          {"State/UT Tax Paid", "Total TState/UT Tax Paid", sgst, money(&Entry::sgst)},
          {"Cess Paid", c.cessPaid, 0, zero()},
          {"Eligibility For ITC", nullptr, {}, text(&Entry::eligibility)},
          {"Availed ITC Integrated Tax", c.availedIgst, igst, money(&Entry::igst)},
          {"Availed ITC Central Tax", c.availedCgst, cgst, money(&Entry::cgst)},
          {"Availed ITC State/UT Tax", c.availedSgst, sgst, money(&Entry::sgst)},
          {"Availed ITC Cess", c.availedCess, 0, zero()}};
}

}  // namespace

// Debit notes to registered suppliers, one row per note and rate, rounded like the bills of
// "b2b". The template leaves the supplier and invoice counts (A3, D3) empty, and the notes do
// not name the bill they correct, so D and E stay empty in the rows.
void Gstr2ExcelExporter::_buildCdnrSheet(XlsxSheet& sheet, const QList<Gstr2CdnrEntry>& rows) {
  using Entry = Gstr2CdnrEntry;
  const int notes = distinctCount(rows, [](const Entry& e) { return e.supplierGstin + QLatin1Char('|') + e.noteNumber; });
  tableSheet<Entry>(
      sheet, "Summary For CDNR(6C)", rows,
      joined<Entry>({{"GSTIN of Supplier", "No. of Supplier", {}, text(&Entry::supplierGstin)},
                     {"Note/Refund Voucher Number", "No. of Notes/Vouchers", double(notes), text(&Entry::noteNumber)},
                     {"Note/Refund Voucher date", nullptr, {}, text(&Entry::noteDate)},
                     {"Invoice/Advance Payment Voucher Number", "No. of Invoices"},
                     {"Invoice/Advance Payment Voucher date"},
                     {"Pre GST", nullptr, {}, fixed("N")},
                     {"Document Type", nullptr, {}, text(&Entry::noteType)},
                     {"Reason For Issuing document"},
                     {"Supply Type", nullptr, {}, text(&Entry::supplyType)},
                     {"Note/Refund Voucher Value", "Total Note/Voucher Value", sumOf(rows, &Entry::noteValue),
                      money(&Entry::noteValue)}},
                    noteCreditColumns(rows, {"Total Cess", "Total Availed ITC Integrated Tax",
                                             "Total Availed ITC Central Tax", "Total Availed ITC State/UT Tax",
                                             "Total Availed ITC Cess"})));
}

// Debit notes to unregistered suppliers, one row per note and rate, under the template's
// headers; like "cdnr", the notes do not name the bill they correct.
void Gstr2ExcelExporter::_buildCdnurSheet(XlsxSheet& sheet, const QList<Gstr2CdnrEntry>& rows) {
  using Entry = Gstr2CdnrEntry;
  const int notes = distinctCount(rows, [](const Entry& e) { return e.supplierName + QLatin1Char('|') + e.noteNumber; });
  tableSheet<Entry>(
      sheet, "Summary For CDNUR(6C)", rows,
      joined<Entry>({{"Note/Voucher Number", "No. of Notes/Vouchers", double(notes), text(&Entry::noteNumber)},
                     {"Note/Voucher date", nullptr, {}, text(&Entry::noteDate)},
                     {"Invoice/Advance Payment Voucher Number", "No. of Invoices"},
                     {"Invoice/Advance Payment Voucher date"},
                     {"Pre GST", nullptr, {}, fixed("N")},
                     {"Document Type", nullptr, {}, text(&Entry::noteType)},
                     {"Reason For Issuing document"},
                     {"Supply Type", nullptr, {}, text(&Entry::supplyType)},
                     {"Invoice Type", nullptr, {}, fixed("B2BUR")},
                     {"Note/Voucher Value", "Total Note/Refund Voucher Value", sumOf(rows, &Entry::noteValue),
                      money(&Entry::noteValue)}},
                    noteCreditColumns(rows, {"Total Cess Paid", "Total ITC Integrated Tax Amount",
                                             "Total Central Tax Amount", "Total ITC State/UT Tax Amount",
                                             "Total ITC Cess Amount"})));
}

void Gstr2ExcelExporter::_buildAtSheet(XlsxSheet& sheet) {
  templateSheet(sheet, "Summary For Advance Paid under reverse charge (10 A)",
                {{"Place Of Supply"},
                 {"Supply Type"},
                 {"Gross Advance Paid", "Total Advance Paid"},
                 {"Cess Amount", "Total Cess Amount"}});
}

void Gstr2ExcelExporter::_buildAtadjSheet(XlsxSheet& sheet) {
  templateSheet(sheet, "Summary For Adjustment of advance tax paid earlier for reverse charge supplies (10 B)",
                {{"Place Of Supply"},
                 {"Supply Type"},
                 {"Gross Advance Paid to be Adjusted", "Total Advance Adjusted"},
                 {"Cess Adjusted", "Total Cess"}});
}

void Gstr2ExcelExporter::_buildExempSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report) {
  using Entry = Gstr2ExempEntry;
  tableSheet<Entry>(sheet, "Summary For Composition, Nil rated, exempted and non GST inward supplies (7))",
                    report.exemp,
                    {{"Description", nullptr, {}, text(&Entry::description)},
                     {"Composition taxable person", "Total Composition taxable person", 0, zero()},
                     {"Nil Rated Supplies", "Total Nil Rated Supplies", 0, zero()},
                     {"Exempted (other than nil rated/non GST supply )", "Total Exempted Supplies",
                      sumOf(report.exemp, &Entry::exempted), money(&Entry::exempted)},
                     {"Non-GST Supplies", "Total Non-GST Supplies", 0, zero()}});
}

void Gstr2ExcelExporter::_buildItcrSheet(XlsxSheet& sheet) {
  // The reversal lines of the template, each a row with nothing to fill.
  const QList<QString> lines = {QStringLiteral("(a) Amount in terms of rule 37 (2)"),
                                QStringLiteral("(b) Amount in terms of rule 42 (1) (m)"),
                                QStringLiteral("(c) Amount in terms of rule 43(1) (h)"),
                                QStringLiteral("(d) Amount in terms of rule 42 (2)(a)"),
                                QStringLiteral("(e) Amount in terms of rule 42(2)(b)"),
                                QStringLiteral("(f) On account of amount paid subsequent to reversal of ITC"),
                                QStringLiteral("(g) Any other liability (Specify)")};
  tableSheet<QString>(sheet, "Summary Input Tax credit Reversal/Reclaim (11)", lines,
                      {{"Description for reversal of ITC", nullptr, {}, text([](const QString& line) { return line; })},
                       {"To be added or reduced from output liability"},
                       {"ITC Integrated Tax Amount", "Total ITC Integrated Tax Amount"},
                       {"ITC Central Tax Amount", "Total Central Tax Amount"},
                       {"ITC State/UT Tax Amount", "Total ITC State/UT Tax Amount"},
                       {"ITC Cess Amount", "Total ITC Cess Amount"}});
}

void Gstr2ExcelExporter::_buildHsnsumSheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows) {
  hsnSheet(sheet, rows, true);
}

void Gstr2ExcelExporter::_buildItemSummarySheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows) {
  hsnSheet(sheet, rows, false);
}

}  // namespace zelk
