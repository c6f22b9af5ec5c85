#include "services/gstr2_excel_exporter.h"

#include "services/gstr_excel_cells.h"
#include "utils/money_format.h"

// Rows go to the writer in ascending order, so each sheet's summary (row 3) is computed
// before any row is written. The texts are the portal templates' own, typos included
// ("TState", "(7))"): the portal matches them as written.

namespace zelk {

using namespace gstr_excel;

namespace {

// A table the return does not fill: its frame with zeros in the summary cells named.
void templateSheet(XlsxSheet& sheet, const QString& title, std::initializer_list<TextAt> labels,
                   std::initializer_list<int> zeros, std::initializer_list<QString> headers) {
  frame(sheet, title, labels);
  for (const int column : zeros) sheet.writeNumber(3, column, 0);
  headerRow(sheet, headers);
}

// "hsnsum" and "itemSummary": one layout; the item summary shows no value.
void hsnSheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows, bool withValue) {
  const double value = withValue ? sumOf(rows, [](const Gstr1HsnEntry& e) { return e.totalValue; }) : 0;
  const double taxable = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.taxableValue; });
  const double igst = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.igst; });
  const double cgst = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.cgst; });
  const double sgst = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.sgst; });

  frame(sheet, QStringLiteral("Summary For HSN(13)"),
        {{A, QStringLiteral("No. of HSN")},
         {E, QStringLiteral("Total Value")},
         {F, QStringLiteral("Total Taxable Value")},
         {G, QStringLiteral("Total Integrated Tax")},
         {H, QStringLiteral("Total Central Tax")},
         {I, QStringLiteral("Total State/UT Tax")},
         {J, QStringLiteral("Total Cess")}});
  numbersAt(sheet, 3, {{A, double(hsnCount(rows))}, {E, value}, {F, taxable}, {G, igst}, {H, cgst}, {I, sgst}, {J, 0}});
  headerRow(sheet, {QStringLiteral("HSN"), QStringLiteral("Description"), QStringLiteral("UQC"),
                    QStringLiteral("Total Quantity"), QStringLiteral("Total Value"), QStringLiteral("Taxable Value"),
                    QStringLiteral("Integrated Tax Amount"), QStringLiteral("Central Tax Amount"),
                    QStringLiteral("State/UT Tax Amount"), QStringLiteral("Cess Amount")});

  using Entry = Gstr1HsnEntry;
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, hsnCodeOf), textCell(B, hsnDescriptionOf), textCell(C, &Entry::uqc),
                    numberCell(D, &Entry::totalQuantity),
                    withValue ? moneyCell(E, &Entry::totalValue) : RowCell<Entry>(zeroCell(E)),
                    moneyCell(F, &Entry::taxableValue), moneyCell(G, &Entry::igst), moneyCell(H, &Entry::cgst),
                    moneyCell(I, &Entry::sgst), zeroCell(J)});
}

}  // namespace

void Gstr2ExcelExporter::generateGstr2Excel(const Gstr2DetailedReport& report, XlsxWorkbook& workbook) {
  _buildGstr2ReportSheet(workbook.addSheet(QStringLiteral("GSTR2 Report"), firstColumns(14)), report);
  _buildB2bSheet(workbook.addSheet(QStringLiteral("b2b"), firstColumns(18)), report);
  _buildB2burSheet(workbook.addSheet(QStringLiteral("b2bur"), firstColumns(18)), report);
  _buildImpsSheet(workbook.addSheet(QStringLiteral("imps"), firstColumns(11)));
  _buildImpgSheet(workbook.addSheet(QStringLiteral("impg"), firstColumns(13)));
  _buildCdnrSheet(workbook.addSheet(QStringLiteral("cdnr"), firstColumns(21)), report.cdnr);
  _buildCdnurSheet(workbook.addSheet(QStringLiteral("cdnur"), firstColumns(23)));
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
                    textCell(E, &Entry::invoiceDate), moneyCell(F, &Entry::invoiceValue), numberCell(G, &Entry::rate),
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
  const QList<Gstr2B2bEntry>& rows = report.b2b;
  const int suppliers = distinctCount(rows, [](const Gstr2B2bEntry& e) { return e.supplierGstin; });
  // Two suppliers may use one bill number: a bill is its supplier and its number.
  const int invoices =
      distinctCount(rows, [](const Gstr2B2bEntry& e) { return e.supplierGstin + QLatin1Char('|') + e.invoiceNumber; });

  frame(sheet, QStringLiteral("Summary Of Supplies From Registered Suppliers B2B(3)"),
        {{A, QStringLiteral("No. of Suppliers")},
         {B, QStringLiteral("No. of Invoices")},
         {D, QStringLiteral("Total Invoice Value")},
         {I, QStringLiteral("Total Taxable Value")},
         {J, QStringLiteral("Total Integrated Tax Paid")},
         {K, QStringLiteral("Total Central Tax Paid")},
         {L, QStringLiteral("Total TState/UT Tax Paid")},
         {M, QStringLiteral("Total Cess")},
         {O, QStringLiteral("Total Availed ITC Integrated Tax")},
         {P, QStringLiteral("Total Availed ITC Central Tax")},
         {Q, QStringLiteral("Total Availed ITC State/UT Tax")},
         {R, QStringLiteral("Total Availed ITC Cess")}});
  numbersAt(sheet, 3,
            {{A, double(suppliers)},
             {B, double(invoices)},
             // A bill at several rates adds its value once per row, as the portal's template sums it.
             {D, sumOf(rows, &Gstr2B2bEntry::invoiceValue)},
             {I, sumOf(rows, &Gstr2B2bEntry::taxableValue)},
             {J, sumOf(rows, &Gstr2B2bEntry::igstPaid)},
             {K, sumOf(rows, &Gstr2B2bEntry::cgstPaid)},
             {L, sumOf(rows, &Gstr2B2bEntry::sgstPaid)},
             {M, 0},
             {O, sumOf(rows, &Gstr2B2bEntry::availedIgst)},
             {P, sumOf(rows, &Gstr2B2bEntry::availedCgst)},
             {Q, sumOf(rows, &Gstr2B2bEntry::availedSgst)},
             {R, 0}});
  headerRow(sheet,
            {QStringLiteral("GSTIN of Supplier"), QStringLiteral("Invoice Number"), QStringLiteral("Invoice date"),
             QStringLiteral("Invoice Value"), QStringLiteral("Place Of Supply"), QStringLiteral("Reverse Charge"),
             QStringLiteral("Invoice Type"), QStringLiteral("Rate"), QStringLiteral("Taxable Value"),
             QStringLiteral("Integrated Tax Paid"), QStringLiteral("Central Tax Paid"),
             QStringLiteral("State/UT Tax Paid"), QStringLiteral("Cess Paid"), QStringLiteral("Eligibility For ITC"),
             QStringLiteral("Availed ITC Integrated Tax"), QStringLiteral("Availed ITC Central Tax"),
             QStringLiteral("Availed ITC State/UT Tax"), QStringLiteral("Availed ITC Cess")});

  using Entry = Gstr2B2bEntry;
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, &Entry::supplierGstin), textCell(B, &Entry::invoiceNumber),
                    textCell(C, &Entry::invoiceDate), moneyCell(D, &Entry::invoiceValue),
                    textCell(E, &Entry::placeOfSupply), fixedCell(F, QStringLiteral("N")),
                    fixedCell(G, QStringLiteral("Regular")), numberCell(H, &Entry::rate),
                    moneyCell(I, &Entry::taxableValue), moneyCell(J, &Entry::igstPaid), moneyCell(K, &Entry::cgstPaid),
                    moneyCell(L, &Entry::sgstPaid), zeroCell(M), fixedCell(N, QStringLiteral("Inputs")),
                    moneyCell(O, &Entry::availedIgst), moneyCell(P, &Entry::availedCgst),
                    moneyCell(Q, &Entry::availedSgst), zeroCell(R)});
}

// Written as the record holds it: nothing on this sheet is rounded.
void Gstr2ExcelExporter::_buildB2burSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report) {
  const QList<Gstr2B2burEntry>& rows = report.b2bur;
  const int invoices = distinctCount(rows, [](const Gstr2B2burEntry& e) { return e.invoiceNumber; });

  frame(sheet, QStringLiteral("Summary Of Supplies From Unregistered Suppliers B2BUR(4B)"),
        {{B, QStringLiteral("No. of Invoices (Of Reg Recipient)")},
         {D, QStringLiteral("Total Invoice Value")},
         {H, QStringLiteral("Total Taxable Value")},
         {I, QStringLiteral("Total Integrated Tax Paid")},
         {J, QStringLiteral("Total Central Tax Paid")},
         {K, QStringLiteral("Total TState/UT Tax Paid")},
         {L, QStringLiteral("Total Cess Paid")},
         {N, QStringLiteral("Total Availed ITC Integrated Tax")},
         {O, QStringLiteral("Total Availed ITC Central Tax")},
         {P, QStringLiteral("Total Availed ITC State/UT Tax")},
         {Q, QStringLiteral("Total Availed ITC Cess")}});
  numbersAt(sheet, 3,
            {{B, double(invoices)},
             {D, sumOf(rows, &Gstr2B2burEntry::invoiceValue)},
             {H, sumOf(rows, &Gstr2B2burEntry::taxableValue)},
             {I, sumOf(rows, &Gstr2B2burEntry::igstPaid)},
             {J, sumOf(rows, &Gstr2B2burEntry::cgstPaid)},
             {K, sumOf(rows, &Gstr2B2burEntry::sgstPaid)},
             {L, 0},
             {N, sumOf(rows, &Gstr2B2burEntry::availedIgst)},
             {O, sumOf(rows, &Gstr2B2burEntry::availedCgst)},
             {P, sumOf(rows, &Gstr2B2burEntry::availedSgst)},
             {Q, 0}});
  headerRow(sheet, {QStringLiteral("Supplier Name"), QStringLiteral("Invoice Number"), QStringLiteral("Invoice date"),
                    QStringLiteral("Invoice Value"), QStringLiteral("Place Of Supply"), QStringLiteral("Supply Type"),
                    QStringLiteral("Rate"), QStringLiteral("Taxable Value"), QStringLiteral("Integrated Tax Paid"),
                    QStringLiteral("Central Tax Paid"), QStringLiteral("State/UT Tax Paid"),
                    QStringLiteral("Cess Paid"), QStringLiteral("Eligibility For ITC"),
                    QStringLiteral("Availed ITC Integrated Tax"), QStringLiteral("Availed ITC Central Tax"),
                    QStringLiteral("Availed ITC State/UT Tax"), QStringLiteral("Availed ITC Cess")});

  using Entry = Gstr2B2burEntry;
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, &Entry::supplierName), textCell(B, &Entry::invoiceNumber),
                    textCell(C, &Entry::invoiceDate), moneyCell(D, &Entry::invoiceValue),
                    textCell(E, &Entry::placeOfSupply), textCell(F, &Entry::supplyType), numberCell(G, &Entry::rate),
                    moneyCell(H, &Entry::taxableValue), moneyCell(I, &Entry::igstPaid), moneyCell(J, &Entry::cgstPaid),
                    moneyCell(K, &Entry::sgstPaid), zeroCell(L), fixedCell(M, QStringLiteral("Inputs")),
                    moneyCell(N, &Entry::availedIgst), moneyCell(O, &Entry::availedCgst),
                    moneyCell(P, &Entry::availedSgst), zeroCell(Q)});
}

void Gstr2ExcelExporter::_buildImpsSheet(XlsxSheet& sheet) {
  templateSheet(sheet, QStringLiteral("Summary For IMPS(4C)"),
                {{A, QStringLiteral("No. of Invoices (Of Reg Recipient)")},
                 {C, QStringLiteral("Total Invoice value")},
                 {F, QStringLiteral("Total Taxable value")},
                 {G, QStringLiteral("Total Integrated Tax Paid")},
                 {H, QStringLiteral("Total Cess Paid")},
                 {J, QStringLiteral("Total Availed ITC Integrated Tax")},
                 {K, QStringLiteral("Total Availed ITC Cess")}},
                {A, C, F, G, H, J, K},
                {QStringLiteral("Invoice Number of Reg Recipient"), QStringLiteral("Invoice Date"),
                 QStringLiteral("Invoice Value"), QStringLiteral("Place Of Supply"), QStringLiteral("Rate"),
                 QStringLiteral("Taxable Value"), QStringLiteral("Integrated Tax Paid"), QStringLiteral("Cess Paid"),
                 QStringLiteral("Eligibility For ITC"), QStringLiteral("Availed ITC Integrated Tax"),
                 QStringLiteral("Availed ITC Cess")});
}

void Gstr2ExcelExporter::_buildImpgSheet(XlsxSheet& sheet) {
  templateSheet(
      sheet, QStringLiteral("Summary For IMPG(5)"),
      {{B, QStringLiteral("No. of Bill of Entry")},
       {D, QStringLiteral("Total Bill of Entry Value")},
       {H, QStringLiteral("Total Taxable Value")},
       {I, QStringLiteral("Total Integrated tax Paid")},
       {J, QStringLiteral("Total Cess Paid")},
       {L, QStringLiteral("Total Availed ITC Integrated Tax")},
       {M, QStringLiteral("Total Availed ITC Cess")}},
      {B, D, H, I, J, L, M},
      {QStringLiteral("Port Code"), QStringLiteral("Bill Of Entry Number"), QStringLiteral("Bill Of Entry Date"),
       QStringLiteral("Bill Of Entry Value"), QStringLiteral("Document Type"), QStringLiteral("GSTIN Of SEZ Supplier"),
       QStringLiteral("Rate"), QStringLiteral("Taxable Value"), QStringLiteral("Integrated Tax Paid"),
       QStringLiteral("Cess Paid"), QStringLiteral("Eligibility For ITC"), QStringLiteral("Availed ITC Integrated Tax"),
       QStringLiteral("Availed ITC Cess")});
}

// Debit notes to registered suppliers, one row per note and rate, rounded like the bills of
// "b2b". The template leaves the supplier and invoice counts (A3, D3) empty.
void Gstr2ExcelExporter::_buildCdnrSheet(XlsxSheet& sheet, const QList<Gstr2CdnrEntry>& rows) {
  const int notes =
      distinctCount(rows, [](const Gstr2CdnrEntry& e) { return e.supplierGstin + QLatin1Char('|') + e.noteNumber; });
  const double value = sumOf(rows, [](const Gstr2CdnrEntry& e) { return e.noteValue; });
  const double taxable = sumOf(rows, [](const Gstr2CdnrEntry& e) { return e.taxableValue; });
  const double igst = sumOf(rows, [](const Gstr2CdnrEntry& e) { return e.igst; });
  const double cgst = sumOf(rows, [](const Gstr2CdnrEntry& e) { return e.cgst; });
  const double sgst = sumOf(rows, [](const Gstr2CdnrEntry& e) { return e.sgst; });

  frame(sheet, QStringLiteral("Summary For CDNR(6C)"),
        {{A, QStringLiteral("No. of Supplier")},
         {B, QStringLiteral("No. of Notes/Vouchers")},
         {D, QStringLiteral("No. of Invoices")},
         {J, QStringLiteral("Total Note/Voucher Value")},
         {L, QStringLiteral("Total Taxable Value")},
         {M, QStringLiteral("Total Integrated Tax Paid")},
         {N, QStringLiteral("Total Central Tax Paid")},
         {O, QStringLiteral("Total TState/UT Tax Paid")},
         {P, QStringLiteral("Total Cess")},
         {R, QStringLiteral("Total Availed ITC Integrated Tax")},
         {S, QStringLiteral("Total Availed ITC Central Tax")},
         {T, QStringLiteral("Total Availed ITC State/UT Tax")},
         {U, QStringLiteral("Total Availed ITC Cess")}});
  numbersAt(sheet, 3,
            {{B, double(notes)},
             {J, value},
             {L, taxable},
             {M, igst},
             {N, cgst},
             {O, sgst},
             {P, 0},
             {R, igst},
             {S, cgst},
             {T, sgst},
             {U, 0}});
  headerRow(sheet, {QStringLiteral("GSTIN of Supplier"),
                    QStringLiteral("Note/Refund Voucher Number"),
                    QStringLiteral("Note/Refund Voucher date"),
                    QStringLiteral("Invoice/Advance Payment Voucher Number"),
                    QStringLiteral("Invoice/Advance Payment Voucher date"),
                    QStringLiteral("Pre GST"),
                    QStringLiteral("Document Type"),
                    QStringLiteral("Reason For Issuing document"),
                    QStringLiteral("Supply Type"),
                    QStringLiteral("Note/Refund Voucher Value"),
                    QStringLiteral("Rate"),
                    QStringLiteral("Taxable Value"),
                    QStringLiteral("Integrated Tax Paid"),
                    QStringLiteral("Central Tax Paid"),
                    QStringLiteral("State/UT Tax Paid"),
                    QStringLiteral("Cess Paid"),
                    QStringLiteral("Eligibility For ITC"),
                    QStringLiteral("Availed ITC Integrated Tax"),
                    QStringLiteral("Availed ITC Central Tax"),
                    QStringLiteral("Availed ITC State/UT Tax"),
                    QStringLiteral("Availed ITC Cess")});

  // The notes do not name the bill they correct, so D and E stay empty.
  using Entry = Gstr2CdnrEntry;
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, &Entry::supplierGstin), textCell(B, &Entry::noteNumber), textCell(C, &Entry::noteDate),
                    fixedCell(F, QStringLiteral("N")), textCell(G, &Entry::noteType), textCell(I, &Entry::supplyType),
                    moneyCell(J, &Entry::noteValue), numberCell(K, &Entry::rate), moneyCell(L, &Entry::taxableValue),
                    moneyCell(M, &Entry::igst), moneyCell(N, &Entry::cgst), moneyCell(O, &Entry::sgst), zeroCell(P),
                    textCell(Q, &Entry::eligibility), moneyCell(R, &Entry::igst), moneyCell(S, &Entry::cgst),
                    moneyCell(T, &Entry::sgst), zeroCell(U)});
}

void Gstr2ExcelExporter::_buildCdnurSheet(XlsxSheet& sheet) {
  templateSheet(sheet, QStringLiteral("Summary For CDNUR(6C)"),
                {{A, QStringLiteral("No. of Notes/Vouchers")},
                 {C, QStringLiteral("No. of Invoices")},
                 {J, QStringLiteral("Total Note/Refund Voucher Value")},
                 {L, QStringLiteral("Total Taxable Value")},
                 {M, QStringLiteral("Total Integrated Tax Paid")},
                 {N, QStringLiteral("Total Central Tax Paid")},
                 {O, QStringLiteral("Total TState/UT Tax Paid")},
                 {P, QStringLiteral("Total Cess Paid")},
                 {R, QStringLiteral("Total ITC Integrated Tax Amount")},
                 {S, QStringLiteral("Total Central Tax Amount")},
                 {T, QStringLiteral("Total ITC State/UT Tax Amount")},
                 {U, QStringLiteral("Total ITC Cess Amount")}},
                {A, J, L, M, N, O, P, R, S, T, U},
                {QStringLiteral("Note/Voucher Number"),
                 QStringLiteral("Note/Voucher date"),
                 QStringLiteral("Invoice/Advance Payment Voucher Number"),
                 QStringLiteral("Invoice/Advance Payment Voucher date"),
                 QStringLiteral("Pre GST"),
                 QStringLiteral("Document Type"),
                 QStringLiteral("Reason For Issuing document"),
                 QStringLiteral("Supply Type"),
                 QStringLiteral("Invoice Type"),
                 QStringLiteral("Note/Voucher Value"),
                 QStringLiteral("Rate"),
                 QStringLiteral("Taxable Value"),
                 QStringLiteral("Integrated Tax Paid"),
                 QStringLiteral("Central Tax Paid"),
                 QStringLiteral("State/UT Tax Paid"),
                 QStringLiteral("Cess Paid"),
                 QStringLiteral("Eligibility For ITC"),
                 QStringLiteral("Availed ITC Integrated Tax"),
                 QStringLiteral("Availed ITC Central Tax"),
                 QStringLiteral("Availed ITC State/UT Tax"),
                 QStringLiteral("Availed ITC Cess")});
}

void Gstr2ExcelExporter::_buildAtSheet(XlsxSheet& sheet) {
  templateSheet(sheet, QStringLiteral("Summary For Advance Paid under reverse charge (10 A)"),
                {{C, QStringLiteral("Total Advance Paid")}, {D, QStringLiteral("Total Cess Amount")}}, {C, D},
                {QStringLiteral("Place Of Supply"), QStringLiteral("Supply Type"), QStringLiteral("Gross Advance Paid"),
                 QStringLiteral("Cess Amount")});
}

void Gstr2ExcelExporter::_buildAtadjSheet(XlsxSheet& sheet) {
  templateSheet(sheet,
                QStringLiteral("Summary For Adjustment of advance tax paid earlier for reverse charge supplies (10 B)"),
                {{C, QStringLiteral("Total Advance Adjusted")}, {D, QStringLiteral("Total Cess")}}, {C, D},
                {QStringLiteral("Place Of Supply"), QStringLiteral("Supply Type"),
                 QStringLiteral("Gross Advance Paid to be Adjusted"), QStringLiteral("Cess Adjusted")});
}

void Gstr2ExcelExporter::_buildExempSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report) {
  const double exempted = sumOf(report.exemp, [](const Gstr2ExempEntry& e) { return e.exempted; });

  frame(sheet, QStringLiteral("Summary For Composition, Nil rated, exempted and non GST inward supplies (7))"),
        {{B, QStringLiteral("Total Composition taxable person")},
         {C, QStringLiteral("Total Nil Rated Supplies")},
         {D, QStringLiteral("Total Exempted Supplies")},
         {E, QStringLiteral("Total Non-GST Supplies")}});
  numbersAt(sheet, 3, {{B, 0}, {C, 0}, {D, exempted}, {E, 0}});
  headerRow(sheet,
            {QStringLiteral("Description"), QStringLiteral("Composition taxable person"),
             QStringLiteral("Nil Rated Supplies"), QStringLiteral("Exempted (other than nil rated/non GST supply )"),
             QStringLiteral("Non-GST Supplies")});

  using Entry = Gstr2ExempEntry;
  writeRows<Entry>(sheet, 5, report.exemp,
                   {textCell(A, &Entry::description), zeroCell(B), zeroCell(C), moneyCell(D, &Entry::exempted),
                    zeroCell(E)});
}

void Gstr2ExcelExporter::_buildItcrSheet(XlsxSheet& sheet) {
  frame(sheet, QStringLiteral("Summary Input Tax credit Reversal/Reclaim (11)"),
        {{C, QStringLiteral("Total ITC Integrated Tax Amount")},
         {D, QStringLiteral("Total Central Tax Amount")},
         {E, QStringLiteral("Total ITC State/UT Tax Amount")},
         {F, QStringLiteral("Total ITC Cess Amount")}});
  headerRow(sheet, {QStringLiteral("Description for reversal of ITC"),
                    QStringLiteral("To be added or reduced from output liability"),
                    QStringLiteral("ITC Integrated Tax Amount"), QStringLiteral("ITC Central Tax Amount"),
                    QStringLiteral("ITC State/UT Tax Amount"), QStringLiteral("ITC Cess Amount")});
  const QString lines[] = {QStringLiteral("(a) Amount in terms of rule 37 (2)"),
                           QStringLiteral("(b) Amount in terms of rule 42 (1) (m)"),
                           QStringLiteral("(c) Amount in terms of rule 43(1) (h)"),
                           QStringLiteral("(d) Amount in terms of rule 42 (2)(a)"),
                           QStringLiteral("(e) Amount in terms of rule 42(2)(b)"),
                           QStringLiteral("(f) On account of amount paid subsequent to reversal of ITC"),
                           QStringLiteral("(g) Any other liability (Specify)")};
  int row = 5;
  for (const QString& line : lines) sheet.writeText(row++, A, line);
}

void Gstr2ExcelExporter::_buildHsnsumSheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows) {
  hsnSheet(sheet, rows, true);
}

void Gstr2ExcelExporter::_buildItemSummarySheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows) {
  hsnSheet(sheet, rows, false);
}

}  // namespace zelk
