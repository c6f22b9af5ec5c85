#include "services/gstr1_excel_exporter.h"

#include "services/gstr_excel_cells.h"

// Rows go to the writer in ascending order, so each sheet's summary (row 3) is computed
// before any row is written. The texts are the portal templates' own, typos included: the
// portal matches them as written. This workbook fits no column.

namespace zelk {

using namespace gstr_excel;

namespace {

// The sheets after the report sheet share one frame: a bold title in A1, the summary labels in
// row 2, the summary in row 3 and the column headers in row 4.
void frame(XlsxSheet& sheet, const QString& title, std::initializer_list<TextAt> labels) {
  sheet.writeText(1, A, title, bold());
  textsAt(sheet, 2, labels, label());
}

void headerRow(XlsxSheet& sheet, std::initializer_list<QString> headers) { texts(sheet, 4, A, headers, label()); }

}  // namespace

void Gstr1ExcelExporter::generateGstr1Excel(const Gstr1DetailedReport& report, XlsxWorkbook& workbook) {
  _buildGstr1ReportSheet(workbook.addSheet(QStringLiteral("GSTR1 Report")), report);
  _buildB2bSheet(workbook.addSheet(QStringLiteral("b2b,sez,de")), report);
  _buildB2clSheet(workbook.addSheet(QStringLiteral("b2cl")), report);
  _buildB2csSheet(workbook.addSheet(QStringLiteral("b2cs")), report);
  _buildCdnrSheet(workbook.addSheet(QStringLiteral("cdnr")), report);
  _buildCdnurSheet(workbook.addSheet(QStringLiteral("cdnur")), report);
  _buildExpSheet(workbook.addSheet(QStringLiteral("exp")), report);
  _buildAtSheet(workbook.addSheet(QStringLiteral("at")), report);
  _buildAtadjSheet(workbook.addSheet(QStringLiteral("atadj")), report);
  _buildExempSheet(workbook.addSheet(QStringLiteral("exemp")), report);
  _buildHsnSheet(workbook.addSheet(QStringLiteral("hsn(b2b)")), report.hsnB2b);
  _buildHsnSheet(workbook.addSheet(QStringLiteral("hsn(b2c)")), report.hsnB2c);
  _buildHsnSheet(workbook.addSheet(QStringLiteral("itemSummary")), report.itemSummary);
  _buildDocsSheet(workbook.addSheet(QStringLiteral("docs")), report);
}

void Gstr1ExcelExporter::_buildGstr1ReportSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  text(sheet, 1, A, QStringLiteral("Period"));
  text(sheet, 1, B, report.period);
  text(sheet, 3, A, QStringLiteral("1. GSTIN"));
  text(sheet, 3, B, report.gstin);
  text(sheet, 4, A, QStringLiteral("2.a Legal name of the registered person."));
  text(sheet, 4, B, report.legalName);
  text(sheet, 5, A, QStringLiteral("2.b Trade name, if any"));
  text(sheet, 5, B, report.tradeName);
  text(sheet, 6, A, QStringLiteral("3.a Aggregate turnover of the preceeding Financial Year"));
  text(sheet, 7, A, QStringLiteral("3.b Aggregate turnover, April to June 2017"));
  texts(sheet, 9, A,
        {QStringLiteral("GSTIN/UIN"), QStringLiteral("Party Name"), QStringLiteral("Transaction Type"),
         QStringLiteral("Invoice No."), QStringLiteral("Invoice Date"), QStringLiteral("Invoice Value"),
         QStringLiteral("Rate"), QStringLiteral("Cess Rate"), QStringLiteral("Taxable value"),
         QStringLiteral("Reverse Charge"), QStringLiteral("Integrated Tax Amount"),
         QStringLiteral("Central Tax Amount"), QStringLiteral("State/UT Tax Amount"), QStringLiteral("Cess Amount"),
         QStringLiteral("Place of Supply(Name of state)")},
        label());

  const QString sale = QStringLiteral("Sale");
  const QString no = QStringLiteral("N");
  const QString consumer = QStringLiteral("URP (Consumer)");
  const QString local = QStringLiteral("Local");
  int row = 11;
  for (const Gstr1InvoiceEntry& e : report.invoices) {
    if (e.gstin != consumer) text(sheet, row, A, e.gstin);
    text(sheet, row, B, e.partyName);
    sheet.writeText(row, C, sale);
    text(sheet, row, D, e.invoiceNumber);
    text(sheet, row, E, e.invoiceDate);
    sheet.writeMoney(row, F, e.invoiceValue);
    sheet.writeNumber(row, G, e.rate);
    sheet.writeNumber(row, H, 0);
    sheet.writeMoney(row, I, e.taxableValue);
    sheet.writeText(row, J, no);
    sheet.writeMoney(row, K, e.igst);
    sheet.writeMoney(row, L, e.cgst);
    sheet.writeMoney(row, M, e.sgst);
    sheet.writeNumber(row, N, 0);
    if (e.placeOfSupply != local) text(sheet, row, O, e.placeOfSupply);
    ++row;
  }
  // One empty row, then the totals.
  const int total = 12 + static_cast<int>(report.invoices.size());
  sheet.writeText(total, A, QStringLiteral("Total"), bold());
  numbersAt(sheet, total,
            {{F, report.totalInvoiceValue},
             {I, report.totalTaxableValue},
             {K, report.totalIgst},
             {L, report.totalCgst},
             {M, report.totalSgst},
             {N, 0}},
            bold());
}

void Gstr1ExcelExporter::_buildB2bSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const QList<Gstr1B2bEntry>& rows = report.b2b;
  const auto number = [](const Gstr1B2bEntry& e) { return e.invoiceNumber; };
  const int recipients = distinctCount(rows, [](const Gstr1B2bEntry& e) { return e.recipientGstin; });
  const int invoices = distinctCount(rows, number);
  const double invoiceValue = sumOncePerDocument(rows, number, [](const Gstr1B2bEntry& e) { return e.invoiceValue; });
  const double taxable = sumOf(rows, [](const Gstr1B2bEntry& e) { return e.taxableValue; });

  frame(sheet, QStringLiteral("Summary For B2B, SEZ, DE (4A, 4B, 6B, 6C)"),
        {{A, QStringLiteral("No. of Recipients")},
         {C, QStringLiteral("No. of Invoices")},
         {E, QStringLiteral("Total Invoice Value")},
         {L, QStringLiteral("Total Taxable Value")},
         {M, QStringLiteral("Total Cess")}});
  numbersAt(sheet, 3, {{A, double(recipients)}, {C, double(invoices)}, {E, invoiceValue}, {L, taxable}, {M, 0}});
  headerRow(sheet, {QStringLiteral("GSTIN/UIN of Recipient"), QStringLiteral("Receiver Name"),
                    QStringLiteral("Invoice Number"), QStringLiteral("Invoice date"), QStringLiteral("Invoice Value"),
                    QStringLiteral("Place Of Supply"), QStringLiteral("Reverse Charge"),
                    QStringLiteral("Applicable % of Tax Rate"), QStringLiteral("Invoice Type"),
                    QStringLiteral("E-Commerce GSTIN"), QStringLiteral("Rate"), QStringLiteral("Taxable Value"),
                    QStringLiteral("Cess Amount")});

  const QString no = QStringLiteral("N");
  const QString regular = QStringLiteral("Regular B2B");
  int row = 5;
  for (const Gstr1B2bEntry& e : rows) {
    text(sheet, row, A, e.recipientGstin);
    text(sheet, row, B, e.receiverName);
    text(sheet, row, C, e.invoiceNumber);
    text(sheet, row, D, e.invoiceDate);
    sheet.writeMoney(row, E, e.invoiceValue);
    text(sheet, row, F, e.placeOfSupply);
    sheet.writeText(row, G, no);
    sheet.writeText(row, I, regular);
    sheet.writeNumber(row, K, e.rate);
    sheet.writeMoney(row, L, e.taxableValue);
    sheet.writeNumber(row, M, 0);
    ++row;
  }
}

void Gstr1ExcelExporter::_buildB2clSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const QList<Gstr1B2clEntry>& rows = report.b2cl;
  const auto number = [](const Gstr1B2clEntry& e) { return e.invoiceNumber; };
  const int invoices = distinctCount(rows, number);
  const double invoiceValue = sumOncePerDocument(rows, number, [](const Gstr1B2clEntry& e) { return e.invoiceValue; });
  const double taxable = sumOf(rows, [](const Gstr1B2clEntry& e) { return e.taxableValue; });

  frame(sheet, QStringLiteral("Summary For B2CL(5)"),
        {{A, QStringLiteral("No. of Invoices")},
         {C, QStringLiteral("Total Invoice Value")},
         {G, QStringLiteral("Total Taxable Value")},
         {H, QStringLiteral("Total Cess")}});
  numbersAt(sheet, 3, {{A, double(invoices)}, {C, invoiceValue}, {G, taxable}, {H, 0}});
  headerRow(sheet,
            {QStringLiteral("Invoice Number"), QStringLiteral("Invoice date"), QStringLiteral("Invoice Value"),
             QStringLiteral("Place Of Supply"), QStringLiteral("Applicable % of Tax Rate"), QStringLiteral("Rate"),
             QStringLiteral("Taxable Value"), QStringLiteral("Cess Amount"), QStringLiteral("E-Commerce GSTIN")});

  int row = 5;
  for (const Gstr1B2clEntry& e : rows) {
    text(sheet, row, A, e.invoiceNumber);
    text(sheet, row, B, e.invoiceDate);
    sheet.writeMoney(row, C, e.invoiceValue);
    text(sheet, row, D, e.placeOfSupply);
    sheet.writeNumber(row, F, e.rate);
    sheet.writeMoney(row, G, e.taxableValue);
    sheet.writeNumber(row, H, 0);
    ++row;
  }
}

void Gstr1ExcelExporter::_buildB2csSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const QList<Gstr1B2csEntry>& rows = report.b2cs;
  const double taxable = sumOf(rows, [](const Gstr1B2csEntry& e) { return e.taxableValue; });

  frame(sheet, QStringLiteral("Summary For B2CS(7)"),
        {{E, QStringLiteral("Total Taxable Value")}, {F, QStringLiteral("Total Cess")}});
  numbersAt(sheet, 3, {{E, taxable}, {F, 0}});
  headerRow(sheet, {QStringLiteral("Type"), QStringLiteral("Place Of Supply"),
                    QStringLiteral("Applicable % of Tax Rate"), QStringLiteral("Rate"), QStringLiteral("Taxable Value"),
                    QStringLiteral("Cess Amount"), QStringLiteral("E-Commerce GSTIN")});

  const QString oe = QStringLiteral("OE");
  int row = 5;
  for (const Gstr1B2csEntry& e : rows) {
    sheet.writeText(row, A, oe);
    text(sheet, row, B, e.placeOfSupply);
    sheet.writeNumber(row, D, e.rate);
    sheet.writeMoney(row, E, e.taxableValue);
    sheet.writeNumber(row, F, 0);
    ++row;
  }
}

// Credit notes to registered buyers, one row per note and rate, under the portal's headers.
void Gstr1ExcelExporter::_buildCdnrSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const QList<Gstr1CdnrEntry>& rows = report.cdnr;
  const auto number = [](const Gstr1CdnrEntry& e) { return e.noteNumber; };
  const int recipients = distinctCount(rows, [](const Gstr1CdnrEntry& e) { return e.recipientGstin; });
  const int notes = distinctCount(rows, number);
  const double noteValue = sumOncePerDocument(rows, number, [](const Gstr1CdnrEntry& e) { return e.noteValue; });
  const double taxable = sumOf(rows, [](const Gstr1CdnrEntry& e) { return e.taxableValue; });

  frame(sheet, QStringLiteral("Summary For CDNR(9B)"),
        {{A, QStringLiteral("No. of Recipients")},
         {C, QStringLiteral("No. of Notes")},
         {I, QStringLiteral("Total Note Value")},
         {L, QStringLiteral("Total Taxable Value")},
         {M, QStringLiteral("Total Cess")}});
  numbersAt(sheet, 3, {{A, double(recipients)}, {C, double(notes)}, {I, noteValue}, {L, taxable}, {M, 0}});
  headerRow(sheet,
            {QStringLiteral("GSTIN/UIN of Recipient"), QStringLiteral("Receiver Name"), QStringLiteral("Note Number"),
             QStringLiteral("Note Date"), QStringLiteral("Note Type"), QStringLiteral("Place Of Supply"),
             QStringLiteral("Reverse Charge"), QStringLiteral("Note Supply Type"), QStringLiteral("Note Value"),
             QStringLiteral("Applicable % of Tax Rate"), QStringLiteral("Rate"), QStringLiteral("Taxable Value"),
             QStringLiteral("Cess Amount")});

  int row = 5;
  for (const Gstr1CdnrEntry& e : rows) {
    text(sheet, row, A, e.recipientGstin);
    text(sheet, row, B, e.receiverName);
    text(sheet, row, C, e.noteNumber);
    text(sheet, row, D, e.noteDate);
    text(sheet, row, E, e.noteType);
    text(sheet, row, F, e.placeOfSupply);
    text(sheet, row, G, e.reverseCharge);
    text(sheet, row, H, e.supplyType);
    sheet.writeMoney(row, I, e.noteValue);
    text(sheet, row, J, e.applicablePercent);
    sheet.writeNumber(row, K, e.rate);
    sheet.writeMoney(row, L, e.taxableValue);
    sheet.writeNumber(row, M, 0);
    ++row;
  }
}

// Credit notes to unregistered buyers of large inter-state supplies.
void Gstr1ExcelExporter::_buildCdnurSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const QList<Gstr1CdnurEntry>& rows = report.cdnur;
  const auto number = [](const Gstr1CdnurEntry& e) { return e.noteNumber; };
  const int notes = distinctCount(rows, number);
  const double noteValue = sumOncePerDocument(rows, number, [](const Gstr1CdnurEntry& e) { return e.noteValue; });
  const double taxable = sumOf(rows, [](const Gstr1CdnurEntry& e) { return e.taxableValue; });

  frame(sheet, QStringLiteral("Summary For CDNUR(9B)"),
        {{B, QStringLiteral("No. of Notes/Vouchers")},
         {F, QStringLiteral("Total Note Value")},
         {I, QStringLiteral("Total Taxable Value")},
         {J, QStringLiteral("Total Cess")}});
  numbersAt(sheet, 3, {{B, double(notes)}, {F, noteValue}, {I, taxable}, {J, 0}});
  headerRow(sheet, {QStringLiteral("UR Type"), QStringLiteral("Note Number"), QStringLiteral("Note Date"),
                    QStringLiteral("Note Type"), QStringLiteral("Place Of Supply"), QStringLiteral("Note Value"),
                    QStringLiteral("Applicable % of Tax Rate"), QStringLiteral("Rate"), QStringLiteral("Taxable Value"),
                    QStringLiteral("Cess Amount")});

  int row = 5;
  for (const Gstr1CdnurEntry& e : rows) {
    text(sheet, row, A, e.urType);
    text(sheet, row, B, e.noteNumber);
    text(sheet, row, C, e.noteDate);
    text(sheet, row, D, e.noteType);
    text(sheet, row, E, e.placeOfSupply);
    sheet.writeMoney(row, F, e.noteValue);
    text(sheet, row, G, e.applicablePercent);
    sheet.writeNumber(row, H, e.rate);
    sheet.writeMoney(row, I, e.taxableValue);
    sheet.writeNumber(row, J, 0);
    ++row;
  }
}

// Exports and advances are not computed, so these three sheets normally hold no rows; rows
// passed are still written under their headers rather than dropped.
void Gstr1ExcelExporter::_buildExpSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  frame(sheet, QStringLiteral("Summary For EXP(6)"),
        {{B, QStringLiteral("No. of Invoices")},
         {D, QStringLiteral("Total Invoice Value")},
         {F, QStringLiteral("No. of Shipping Bill")},
         {I, QStringLiteral("Total Taxable Value")}});
  headerRow(sheet,
            {QStringLiteral("Export Type"), QStringLiteral("Invoice Number"), QStringLiteral("Invoice date"),
             QStringLiteral("Invoice Value"), QStringLiteral("Port Code"), QStringLiteral("Shipping Bill Number"),
             QStringLiteral("Shipping Bill Date"), QStringLiteral("Rate"), QStringLiteral("Taxable Value")});
  int row = 5;
  for (const Gstr1ExpEntry& e : report.exp) {
    text(sheet, row, B, e.invoiceNumber);
    text(sheet, row, C, e.invoiceDate);
    sheet.writeMoney(row, D, e.invoiceValue);
    sheet.writeNumber(row, H, e.rate);
    sheet.writeMoney(row, I, e.taxableValue);
    ++row;
  }
}

void Gstr1ExcelExporter::_buildAtSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  frame(sheet, QStringLiteral("Summary For Advance Received(11B)"),
        {{D, QStringLiteral("Total Advance Received")}, {E, QStringLiteral("Total Cess")}});
  headerRow(sheet, {QStringLiteral("Place Of Supply"), QStringLiteral("Applicable % of Tax Rate"),
                    QStringLiteral("Rate"), QStringLiteral("Gross Advance Received"), QStringLiteral("Cess Amount")});
  int row = 5;
  for (const Gstr1AtEntry& e : report.at) {
    text(sheet, row, A, e.placeOfSupply);
    sheet.writeNumber(row, C, e.rate);
    sheet.writeMoney(row, D, e.grossAdvance);
    sheet.writeNumber(row, E, 0);
    ++row;
  }
}

void Gstr1ExcelExporter::_buildAtadjSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  frame(sheet, QStringLiteral("Summary For Advance Adjusted(11B)"),
        {{D, QStringLiteral("Total Advance Adjusted")}, {E, QStringLiteral("Total Cess")}});
  headerRow(sheet, {QStringLiteral("Place Of Supply"), QStringLiteral("Applicable % of Tax Rate"),
                    QStringLiteral("Rate"), QStringLiteral("Gross Advance Adjusted"), QStringLiteral("Cess Amount")});
  int row = 5;
  for (const Gstr1AtadjEntry& e : report.atadj) {
    text(sheet, row, A, e.placeOfSupply);
    sheet.writeNumber(row, C, e.rate);
    sheet.writeMoney(row, D, e.grossAdvanceAdjusted);
    sheet.writeNumber(row, E, 0);
    ++row;
  }
}

void Gstr1ExcelExporter::_buildExempSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const double nilRated = sumOf(report.exemp, [](const Gstr1ExempEntry& e) { return e.nilRated; });

  frame(sheet, QStringLiteral("Summary For Nil rated, exempted and non GST outward supplies (8)"),
        {{B, QStringLiteral("Total Nil Rated Supplies")},
         {C, QStringLiteral("Total Exempted Supplies")},
         {D, QStringLiteral("Total Non-GST Supplies")}});
  numbersAt(sheet, 3, {{B, nilRated}, {C, 0}, {D, 0}});
  headerRow(sheet,
            {QStringLiteral("Description"), QStringLiteral("Nil Rated Supplies"),
             QStringLiteral("Exempted(other than nil rated/non GST supply)"), QStringLiteral("Non-GST Supplies")});

  int row = 5;
  for (const Gstr1ExempEntry& e : report.exemp) {
    text(sheet, row, A, e.description);
    numbersAt(sheet, row, {{B, e.nilRated}, {C, 0}, {D, 0}});
    ++row;
  }
}

void Gstr1ExcelExporter::_buildHsnSheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows) {
  // Rows without a code are not an HSN; one code at several rates is one.
  QSet<QString> codes;
  for (const Gstr1HsnEntry& e : rows)
    if (e.hsnCode && !e.hsnCode->isEmpty()) codes.insert(*e.hsnCode);
  const double value = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.totalValue; });
  const double taxable = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.taxableValue; });
  const double igst = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.igst; });
  const double cgst = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.cgst; });
  const double sgst = sumOf(rows, [](const Gstr1HsnEntry& e) { return e.sgst; });

  frame(sheet, QStringLiteral("Summary For HSN(12)"),
        {{A, QStringLiteral("No. of HSN")},
         {E, QStringLiteral("Total Value")},
         {G, QStringLiteral("Total Taxable Value")},
         {H, QStringLiteral("Total Integrated Tax")},
         {I, QStringLiteral("Total Central Tax")},
         {J, QStringLiteral("Total State/UT Tax")},
         {K, QStringLiteral("Total Cess")}});
  numbersAt(sheet, 3, {{A, double(codes.size())}, {E, value}, {G, taxable}, {H, igst}, {I, cgst}, {J, sgst}, {K, 0}});
  headerRow(sheet, {QStringLiteral("HSN"), QStringLiteral("Description"), QStringLiteral("UQC"),
                    QStringLiteral("Total Quantity"), QStringLiteral("Total Value"), QStringLiteral("Rate"),
                    QStringLiteral("Taxable Value"), QStringLiteral("Integrated Tax Amount"),
                    QStringLiteral("Central Tax Amount"), QStringLiteral("State/UT Tax Amount"),
                    QStringLiteral("Cess Amount")});

  int row = 5;
  for (const Gstr1HsnEntry& e : rows) {
    if (e.hsnCode) text(sheet, row, A, *e.hsnCode);
    if (e.description) text(sheet, row, B, *e.description);
    text(sheet, row, C, e.uqc);
    sheet.writeNumber(row, D, e.totalQuantity);
    sheet.writeMoney(row, E, e.totalValue);
    sheet.writeNumber(row, F, e.rate);
    sheet.writeMoney(row, G, e.taxableValue);
    sheet.writeMoney(row, H, e.igst);
    sheet.writeMoney(row, I, e.cgst);
    sheet.writeMoney(row, J, e.sgst);
    sheet.writeNumber(row, K, 0);
    ++row;
  }
}

void Gstr1ExcelExporter::_buildDocsSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  // The two counts are texts in the portal's template.
  const QString total = QString::number(report.docs.totalNumber);
  const QString cancelled = QString::number(report.docs.cancelled);

  frame(sheet, QStringLiteral("Summary of documents issued during the tax period (13)"),
        {{D, QStringLiteral("Total Number")}, {E, QStringLiteral("Total Cancelled")}});
  sheet.writeText(3, D, total);
  sheet.writeText(3, E, cancelled);
  headerRow(sheet, {QStringLiteral("Nature of Document"), QStringLiteral("Sr. No. From"), QStringLiteral("Sr. No. To"),
                    QStringLiteral("Total Number"), QStringLiteral("Cancelled")});
  sheet.writeText(5, A, QStringLiteral("Invoices for outward supply"));
  text(sheet, 5, B, report.docs.fromNumber);
  text(sheet, 5, C, report.docs.toNumber);
  sheet.writeText(5, D, total);
  sheet.writeText(5, E, cancelled);
}

}  // namespace zelk
