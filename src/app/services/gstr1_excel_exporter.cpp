/*
 * Fills a workbook with the sheets of a GSTR-1 return from a finished report. generateGstr1Excel
 * adds the sheets in order and hands each to a builder; the builders share no state and just read
 * the report. Apart from the first sheet they follow one layout: summary titles from frame,
 * figures in row 3 where there are some, column headers from headerRow and data from row 5. The
 * gstr_excel helpers do the writing, so a builder mainly pairs column letters with fields of an
 * entry type. Cess is not computed, and the data rows carry 0 in their cess columns.
 */
#include "services/gstr1_excel_exporter.h"

#include "services/gstr_excel_cells.h"

// Rows go to the writer in ascending order, so each sheet's summary (row 3) is computed
// before any row is written. The texts are the portal templates' own, typos included: the
// portal matches them as written. This workbook fits no column.

namespace zelk {

using namespace gstr_excel;

// Fourteen sheets, the number named in the GSTR-1 chat summary, so adding or dropping one means
// changing that text too. A sheet is filled before the next is added, so no builder relies on a
// sheet reference after a later addSheet.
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
  // These three sheets differ in their rows, not in their layout, so one builder serves them and
  // takes the list instead of the whole report.
  _buildHsnSheet(workbook.addSheet(QStringLiteral("hsn(b2b)")), report.hsnB2b);
  _buildHsnSheet(workbook.addSheet(QStringLiteral("hsn(b2c)")), report.hsnB2c);
  _buildHsnSheet(workbook.addSheet(QStringLiteral("itemSummary")), report.itemSummary);
  _buildDocsSheet(workbook.addSheet(QStringLiteral("docs")), report);
}

// The one sheet with a layout of its own: the head of the return, column headers in row 9,
// invoices from row 11, the totals and, when needed, a list of GSTINs to check.
void Gstr1ExcelExporter::_buildGstr1ReportSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  returnHead(sheet, report.period, report.gstin, report.legalName, report.tradeName);
  // The labels run from column A in list order, so a label's position must agree with the column
  // letter of its cell below: "Invoice Value" is the sixth label and its cell is F. A label put in
  // the middle shifts the letters of those after it.
  texts(sheet, 9, A,
        {QStringLiteral("GSTIN/UIN"), QStringLiteral("Party Name"), QStringLiteral("Transaction Type"),
         QStringLiteral("Invoice No."), QStringLiteral("Invoice Date"), QStringLiteral("Invoice Value"),
         QStringLiteral("Rate"), QStringLiteral("Cess Rate"), QStringLiteral("Taxable value"),
         QStringLiteral("Reverse Charge"), QStringLiteral("Integrated Tax Amount"),
         QStringLiteral("Central Tax Amount"), QStringLiteral("State/UT Tax Amount"), QStringLiteral("Cess Amount"),
         QStringLiteral("Place of Supply(Name of state)")},
        label());

  using Entry = Gstr1InvoiceEntry;
  // A consumer has no GSTIN, and a local sale names no place of supply.
  writeRows<Entry>(sheet, 11, report.invoices,
                   {textCell(A, [](const Entry& e) { return e.gstin == QLatin1String("URP (Consumer)") ? QString() : e.gstin; }),
                    textCell(B, &Entry::partyName), fixedCell(C, QStringLiteral("Sale")),
                    textCell(D, &Entry::invoiceNumber), textCell(E, &Entry::invoiceDate),
                    moneyCell(F, &Entry::invoiceValue), rateCell(G, &Entry::rate), zeroCell(H),
                    moneyCell(I, &Entry::taxableValue), fixedCell(J, QStringLiteral("N")), moneyCell(K, &Entry::igst),
                    moneyCell(L, &Entry::cgst), moneyCell(M, &Entry::sgst), zeroCell(N),
                    textCell(O, [](const Entry& e) { return e.placeOfSupply == QLatin1String("Local") ? QString() : e.placeOfSupply; })});
  // One empty row, then the totals.
  const int total = 12 + static_cast<int>(report.invoices.size());
  // With 3 invoices the data fill rows 11 to 13, row 14 stays empty and the totals land in row 15.
  // Without invoices they stand in row 12.
  sheet.writeText(total, A, QStringLiteral("Total"), bold());
  // Taken from the report instead of being added up from the rows, so they are the same fields
  // that the GSTR-1 chat summary prints.
  numbersAt(sheet, total,
            {{F, report.totalInvoiceValue},
             {I, report.totalTaxableValue},
             {K, report.totalIgst},
             {L, report.totalCgst},
             {M, report.totalSgst},
             {N, 0}},
            bold());

  // Documents whose GSTIN fails the check, after one more empty row: the offline tool refuses
  // their rows of the sheets after this one, and here each says why. Nothing is written when
  // every GSTIN is good, so a clean return is the portal's workbook alone.
  if (report.gstinsToCheck.isEmpty()) return;
  // With the totals in row 15, the title goes to row 17, the labels to row 18 and the first
  // document to row 19.
  const int title = total + 2;
  sheet.writeText(title, A, QStringLiteral("GSTINs to check before filing"), bold());
  texts(sheet, title + 1, A,
        {QStringLiteral("Document No."), QStringLiteral("Document Date"), QStringLiteral("Document Type"),
         QStringLiteral("Party Name"), QStringLiteral("GSTIN/UIN"), QStringLiteral("What is wrong")},
        label());
  using Check = GstinToCheckEntry;
  // The list is the last thing on the sheet, so its length moves nothing else and the rows still
  // go out in ascending order.
  writeRows<Check>(sheet, title + 2, report.gstinsToCheck,
                   {textCell(A, &Check::documentNumber), textCell(B, &Check::documentDate),
                    textCell(C, &Check::documentType), textCell(D, &Check::partyName), textCell(E, &Check::gstin),
                    textCell(F, &Check::problem)});
}

// An invoice can take several rows, one per rate, each repeating the invoice value. Counts
// therefore go by distinct number and the value is added once per invoice, while taxable values
// are added row by row. An invoice of 1,102 with 600 at 5% and 400 at 18% takes two rows but
// counts as 1 invoice, 1,102 in value and 1,000 taxable.
void Gstr1ExcelExporter::_buildB2bSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const QList<Gstr1B2bEntry>& rows = report.b2b;
  // Tells which rows belong to one invoice. The count and the value sum below take the same key,
  // so they cannot disagree about it.
  const auto number = [](const Gstr1B2bEntry& e) { return e.invoiceNumber; };
  // Counted by GSTIN, not by name: two invoices to one buyer make one recipient.
  const int recipients = distinctCount(rows, [](const Gstr1B2bEntry& e) { return e.recipientGstin; });
  const int invoices = distinctCount(rows, number);
  const double invoiceValue = sumOncePerDocument(rows, number, [](const Gstr1B2bEntry& e) { return e.invoiceValue; });
  const double taxable = sumOf(rows, [](const Gstr1B2bEntry& e) { return e.taxableValue; });

  // A title here and its figure in numbersAt below meet through the column letter, so the two
  // lists must change together.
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

  using Entry = Gstr1B2bEntry;
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, &Entry::recipientGstin), textCell(B, &Entry::receiverName),
                    textCell(C, &Entry::invoiceNumber), textCell(D, &Entry::invoiceDate),
                    moneyCell(E, &Entry::invoiceValue), textCell(F, &Entry::placeOfSupply),
                    fixedCell(G, QStringLiteral("N")), fixedCell(I, QStringLiteral("Regular B2B")),
                    rateCell(K, &Entry::rate), moneyCell(L, &Entry::taxableValue), zeroCell(M)});
}

// Works like the B2B sheet, with invoice number as the key, but has no recipient columns and so no
// recipient count. That moves the invoice number to A and the value to C.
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

  using Entry = Gstr1B2clEntry;
  // E and I, the applicable percentage and the e-commerce GSTIN, stay without a cell under their
  // headers.
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, &Entry::invoiceNumber), textCell(B, &Entry::invoiceDate),
                    moneyCell(C, &Entry::invoiceValue), textCell(D, &Entry::placeOfSupply),
                    rateCell(F, &Entry::rate), moneyCell(G, &Entry::taxableValue), zeroCell(H)});
}

// The entries carry no document number here: they are sums per bucket, not invoices. So there is
// nothing to count once, and the taxable value is simply added over the rows.
void Gstr1ExcelExporter::_buildB2csSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const QList<Gstr1B2csEntry>& rows = report.b2cs;
  const double taxable = sumOf(rows, [](const Gstr1B2csEntry& e) { return e.taxableValue; });

  frame(sheet, QStringLiteral("Summary For B2CS(7)"),
        {{E, QStringLiteral("Total Taxable Value")}, {F, QStringLiteral("Total Cess")}});
  numbersAt(sheet, 3, {{E, taxable}, {F, 0}});
  headerRow(sheet, {QStringLiteral("Type"), QStringLiteral("Place Of Supply"),
                    QStringLiteral("Applicable % of Tax Rate"), QStringLiteral("Rate"), QStringLiteral("Taxable Value"),
                    QStringLiteral("Cess Amount"), QStringLiteral("E-Commerce GSTIN")});

  using Entry = Gstr1B2csEntry;
  // A holds the same text in each row, and C and G stay without a cell under their headers.
  writeRows<Entry>(sheet, 5, rows,
                   {fixedCell(A, QStringLiteral("OE")), textCell(B, &Entry::placeOfSupply), rateCell(D, &Entry::rate),
                    moneyCell(E, &Entry::taxableValue), zeroCell(F)});
}

// Credit notes to registered buyers, one row per note and rate, under the portal's headers.
void Gstr1ExcelExporter::_buildCdnrSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  const QList<Gstr1CdnrEntry>& rows = report.cdnr;
  // The note number plays the part the invoice number has on the B2B sheet. A note of 500 spread
  // over two rates counts as 1 note and adds 500 to the total, not 1,000.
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

  using Entry = Gstr1CdnrEntry;
  // Note type, reverse charge, supply type and applicable percentage come from the entry, where
  // the B2B sheet writes fixed texts or nothing. Their wording is thus settled where the report is
  // built, and the thirteen columns are filled without a gap.
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, &Entry::recipientGstin), textCell(B, &Entry::receiverName),
                    textCell(C, &Entry::noteNumber), textCell(D, &Entry::noteDate), textCell(E, &Entry::noteType),
                    textCell(F, &Entry::placeOfSupply), textCell(G, &Entry::reverseCharge),
                    textCell(H, &Entry::supplyType), moneyCell(I, &Entry::noteValue),
                    textCell(J, &Entry::applicablePercent), rateCell(K, &Entry::rate),
                    moneyCell(L, &Entry::taxableValue), zeroCell(M)});
}

// Credit notes to unregistered buyers of large inter-state supplies.
void Gstr1ExcelExporter::_buildCdnurSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  // Same counting by note number as on the cdnr sheet, but without recipients, as these entries
  // name no GSTIN column.
  const QList<Gstr1CdnurEntry>& rows = report.cdnur;
  const auto number = [](const Gstr1CdnurEntry& e) { return e.noteNumber; };
  const int notes = distinctCount(rows, number);
  const double noteValue = sumOncePerDocument(rows, number, [](const Gstr1CdnurEntry& e) { return e.noteValue; });
  const double taxable = sumOf(rows, [](const Gstr1CdnurEntry& e) { return e.taxableValue; });

  // The summary starts in B, since A holds the UR type and the note number, whose count this is,
  // sits in B.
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

  using Entry = Gstr1CdnurEntry;
  // The ten columns are filled without a gap; the type, percentage and UR texts are the entry's
  // own.
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, &Entry::urType), textCell(B, &Entry::noteNumber), textCell(C, &Entry::noteDate),
                    textCell(D, &Entry::noteType), textCell(E, &Entry::placeOfSupply), moneyCell(F, &Entry::noteValue),
                    textCell(G, &Entry::applicablePercent), rateCell(H, &Entry::rate),
                    moneyCell(I, &Entry::taxableValue), zeroCell(J)});
}

// Exports and advances are not computed, so these three sheets normally hold no rows; rows
// passed are still written under their headers rather than dropped.
void Gstr1ExcelExporter::_buildExpSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  // These titles get no figures in row 3, because the sheet computes no sums; rows passed in do
  // not change that.
  frame(sheet, QStringLiteral("Summary For EXP(6)"),
        {{B, QStringLiteral("No. of Invoices")},
         {D, QStringLiteral("Total Invoice Value")},
         {F, QStringLiteral("No. of Shipping Bill")},
         {I, QStringLiteral("Total Taxable Value")}});
  headerRow(sheet,
            {QStringLiteral("Export Type"), QStringLiteral("Invoice Number"), QStringLiteral("Invoice date"),
             QStringLiteral("Invoice Value"), QStringLiteral("Port Code"), QStringLiteral("Shipping Bill Number"),
             QStringLiteral("Shipping Bill Date"), QStringLiteral("Rate"), QStringLiteral("Taxable Value")});
  using Entry = Gstr1ExpEntry;
  // Export type (A), port code (E) and the two shipping bill columns (F and G) keep their headers
  // but get no cell.
  writeRows<Entry>(sheet, 5, report.exp,
                   {textCell(B, &Entry::invoiceNumber), textCell(C, &Entry::invoiceDate),
                    moneyCell(D, &Entry::invoiceValue), rateCell(H, &Entry::rate),
                    moneyCell(I, &Entry::taxableValue)});
}

// Place of supply and rate identify a row, as on the b2cs sheet; there is no document number. The
// titles get no figures in row 3.
void Gstr1ExcelExporter::_buildAtSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  frame(sheet, QStringLiteral("Summary For Advance Received(11B)"),
        {{D, QStringLiteral("Total Advance Received")}, {E, QStringLiteral("Total Cess")}});
  headerRow(sheet, {QStringLiteral("Place Of Supply"), QStringLiteral("Applicable % of Tax Rate"),
                    QStringLiteral("Rate"), QStringLiteral("Gross Advance Received"), QStringLiteral("Cess Amount")});
  using Entry = Gstr1AtEntry;
  // B, the applicable percentage, stays without a cell, so the rate goes to C and not to B.
  writeRows<Entry>(sheet, 5, report.at,
                   {textCell(A, &Entry::placeOfSupply), rateCell(C, &Entry::rate),
                    moneyCell(D, &Entry::grossAdvance), zeroCell(E)});
}

// The same five columns as the sheet for advances received; the titles, the entry type and the
// amount field differ. A change of layout in one most likely belongs in the other too.
void Gstr1ExcelExporter::_buildAtadjSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  frame(sheet, QStringLiteral("Summary For Advance Adjusted(11B)"),
        {{D, QStringLiteral("Total Advance Adjusted")}, {E, QStringLiteral("Total Cess")}});
  headerRow(sheet, {QStringLiteral("Place Of Supply"), QStringLiteral("Applicable % of Tax Rate"),
                    QStringLiteral("Rate"), QStringLiteral("Gross Advance Adjusted"), QStringLiteral("Cess Amount")});
  using Entry = Gstr1AtadjEntry;
  writeRows<Entry>(sheet, 5, report.atadj,
                   {textCell(A, &Entry::placeOfSupply), rateCell(C, &Entry::rate),
                    moneyCell(D, &Entry::grossAdvanceAdjusted), zeroCell(E)});
}

void Gstr1ExcelExporter::_buildExempSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  // Nil rated supplies are the one amount this sheet takes from the report. The exempted and
  // non-GST figures are written as 0, in row 3 as well as in the data rows, so summary and rows
  // agree.
  const double nilRated = sumOf(report.exemp, [](const Gstr1ExempEntry& e) { return e.nilRated; });

  frame(sheet, QStringLiteral("Summary For Nil rated, exempted and non GST outward supplies (8)"),
        {{B, QStringLiteral("Total Nil Rated Supplies")},
         {C, QStringLiteral("Total Exempted Supplies")},
         {D, QStringLiteral("Total Non-GST Supplies")}});
  numbersAt(sheet, 3, {{B, nilRated}, {C, 0}, {D, 0}});
  headerRow(sheet,
            {QStringLiteral("Description"), QStringLiteral("Nil Rated Supplies"),
             QStringLiteral("Exempted(other than nil rated/non GST supply)"), QStringLiteral("Non-GST Supplies")});

  using Entry = Gstr1ExempEntry;
  writeRows<Entry>(sheet, 5, report.exemp,
                   {textCell(A, &Entry::description), moneyCell(B, &Entry::nilRated), zeroCell(C), zeroCell(D)});
}

// Serves the B2B, B2C and combined item lists. The entries are already totals, so values and taxes
// are added over the rows directly, without the once-per-document rule of the invoice sheets.
void Gstr1ExcelExporter::_buildHsnSheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows) {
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
  // The number of codes comes from hsnCount and not from the length of the list. What counts as a
  // code is decided in the shared helper, not here.
  numbersAt(sheet, 3, {{A, double(hsnCount(rows))}, {E, value}, {G, taxable}, {H, igst}, {I, cgst}, {J, sgst}, {K, 0}});
  headerRow(sheet, {QStringLiteral("HSN"), QStringLiteral("Description"), QStringLiteral("UQC"),
                    QStringLiteral("Total Quantity"), QStringLiteral("Total Value"), QStringLiteral("Rate"),
                    QStringLiteral("Taxable Value"), QStringLiteral("Integrated Tax Amount"),
                    QStringLiteral("Central Tax Amount"), QStringLiteral("State/UT Tax Amount"),
                    QStringLiteral("Cess Amount")});

  using Entry = Gstr1HsnEntry;
  // Code and description go through hsnCodeOf and hsnDescriptionOf instead of reading a field
  // directly, and the quantity has its own cell kind so that it is not styled as money.
  writeRows<Entry>(sheet, 5, rows,
                   {textCell(A, hsnCodeOf), textCell(B, hsnDescriptionOf), textCell(C, &Entry::uqc),
                    quantityCell(D, &Entry::totalQuantity), moneyCell(E, &Entry::totalValue), rateCell(F, &Entry::rate),
                    moneyCell(G, &Entry::taxableValue), moneyCell(H, &Entry::igst), moneyCell(I, &Entry::cgst),
                    moneyCell(J, &Entry::sgst), zeroCell(K)});
}

void Gstr1ExcelExporter::_buildDocsSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report) {
  // The counts are texts in the portal's template.
  const int total = int(sumOf(report.docs, &Gstr1DocsSummary::totalNumber));
  // Both counts are sums over the series, and whole numbers, so the cast to int drops nothing:
  // series of 40 and 12 documents read "52".
  const int cancelled = int(sumOf(report.docs, &Gstr1DocsSummary::cancelled));

  frame(sheet, QStringLiteral("Summary of documents issued during the tax period (13)"),
        {{D, QStringLiteral("Total Number")}, {E, QStringLiteral("Total Cancelled")}});
  // Written as texts and not through numbersAt, which the other sheets use for row 3; the two
  // count columns in the rows below are texts as well.
  sheet.writeText(3, D, QString::number(total));
  sheet.writeText(3, E, QString::number(cancelled));
  headerRow(sheet, {QStringLiteral("Nature of Document"), QStringLiteral("Sr. No. From"), QStringLiteral("Sr. No. To"),
                    QStringLiteral("Total Number"), QStringLiteral("Cancelled")});
  // Starts at the same data row as the other sheets and goes up by one per series, which keeps the
  // ascending order the writer needs. Without series the sheet ends with its headers, and both
  // totals read "0".
  int row = 5;
  for (const Gstr1DocsSummary& series : report.docs) {
    sheet.writeText(row, A, series.nature);
    text(sheet, row, B, series.fromNumber);
    text(sheet, row, C, series.toNumber);
    sheet.writeText(row, D, QString::number(series.totalNumber));
    sheet.writeText(row, E, QString::number(series.cancelled));
    ++row;
  }
}

}  // namespace zelk
