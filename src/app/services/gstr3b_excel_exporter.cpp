/*
 * Lays the figures of one GSTR-3B record out as four sheets with fixed captions and row numbers.
 * generateGstr3bExcel adds a sheet and hands it straight to its builder, so one sheet is filled
 * before the next is added. The builders share no state; captions go through the common cell
 * helpers and most amounts through amountRow, where position in the list decides the column.
 * Integrated tax comes before central and state tax here, unlike in the GSTR-9 sheets.
 */
#include "services/gstr3b_excel_exporter.h"

#include "services/gstr_excel_cells.h"

// Cess is not computed, so every cess cell holds 0 whatever the record carries; the other
// amounts are written as the record holds them, unrounded.

namespace zelk {

using namespace gstr_excel;

namespace {

// A caption in A and its amounts from B on.
void amountRow(XlsxSheet& sheet, int row, const QString& caption, std::initializer_list<double> amounts) {
  sheet.writeText(row, A, caption);
  int column = B;
  // The column follows from list position alone, so amounts must stand in the order of the header
  // captions: in sheet 3.1 the five values land in B to F, taxable value first and cess last.
  for (const double amount : amounts) sheet.writeMoney(row, column++, amount);
}

}  // namespace

void Gstr3bExcelExporter::generateGstr3bExcel(const Gstr3BReportData& data, XlsxWorkbook& workbook) {
  // The number given to firstColumns matches the sheet's widest row: a caption and five amounts
  // make 6 here, and A to G make 7 for sheet 3.2.
  _build31Sheet(workbook.addSheet(QStringLiteral("3.1 Report"), firstColumns(6)), data);
  _build32Sheet(workbook.addSheet(QStringLiteral("3.2 Report"), firstColumns(7)), data);
  _build4Sheet(workbook.addSheet(QStringLiteral("4 Report"), firstColumns(5)), data);
  _build5Sheet(workbook.addSheet(QStringLiteral("5 Report"), firstColumns(3)), data);
}

void Gstr3bExcelExporter::_build31Sheet(XlsxSheet& sheet, const Gstr3BReportData& data) {
  sheet.writeText(1, A, QStringLiteral("From"), bold());
  text(sheet, 1, B, data.fromPeriod);
  sheet.writeText(2, A, QStringLiteral("To"), bold());
  text(sheet, 2, B, data.toPeriod);
  texts(sheet, 3, A,
        {QStringLiteral("Nature of Supplies"), QStringLiteral("Total Taxable Value"), QStringLiteral("Integrated Tax"),
         QStringLiteral("Central Tax"), QStringLiteral("State/UT Tax"), QStringLiteral("Cess")},
        label());
  // Row 4 stays empty between header and figures. Only (a) and (c) take figures from the record;
  // (b), (d) and (e) are zeros for every record.
  amountRow(sheet, 5, QStringLiteral("(a) Outward taxable supplies (other than zero rated, nil rated and exempted)"),
            {data.outwardTaxableValue, data.outwardIgst, data.outwardCgst, data.outwardSgst, 0});
  amountRow(sheet, 6, QStringLiteral("(b) Outward taxable supplies (zero rated)"), {0, 0, 0, 0, 0});
  amountRow(sheet, 7, QStringLiteral("(c) Other outward supplies (nil rated, exempted)"),
            {data.nilExemptValue, 0, 0, 0, 0});
  amountRow(sheet, 8, QStringLiteral("(d) Inward supplies (liable to reverse charge)"), {0, 0, 0, 0, 0});
  amountRow(sheet, 9, QStringLiteral("(e) Non-GST outward supplies"), {0, 0, 0, 0, 0});
}

void Gstr3bExcelExporter::_build32Sheet(XlsxSheet& sheet, const Gstr3BReportData& data) {
  // Each caption spans two columns in the portal's tool; nothing is merged here.
  textsAt(sheet, 1,
          {{A, QStringLiteral("Place of Supply (State/UT)")},
           {B, QStringLiteral("Supplies Made To Unregistered Persons")},
           {D, QStringLiteral("Supplies Made To Composition Taxable Persons")},
           {F, QStringLiteral("Supplies Made To UIN Holders")}},
          label());
  const QString taxable = QStringLiteral("Total taxable value");
  const QString integrated = QStringLiteral("Amount of integrated tax");
  // The sub-captions start in B because the state column has none. Each pair sits under its
  // caption of row 1: B and C, D and E, F and G.
  texts(sheet, 3, B, {taxable, integrated, taxable, integrated, taxable, integrated},
        filled(QStringLiteral("#F2F2F2")));
  int row = 4;
  // One row per entry, in list order. The record's figures go to B and C, and the other two groups
  // get 0 on the same row. With no entries the sheet ends at row 3.
  for (const Gstr3BInterStateEntry& e : data.interStateUnregistered) {
    text(sheet, row, A, e.placeOfSupply);
    numbersAt(sheet, row, {{B, e.taxableValue}, {C, e.igst}, {D, 0}, {E, 0}, {F, 0}, {G, 0}});
    ++row;
  }
}

void Gstr3bExcelExporter::_build4Sheet(XlsxSheet& sheet, const Gstr3BReportData& data) {
  texts(sheet, 1, A,
        {QStringLiteral("Details"), QStringLiteral("Integrated Tax"), QStringLiteral("Central Tax"),
         QStringLiteral("State/UT Tax"), QStringLiteral("Cess")},
        label());
  sheet.writeText(3, A, QStringLiteral("(A) ITC Available (Whether in full or part)"), bold());
  amountRow(sheet, 4, QStringLiteral("(1) Import of goods"), {0, 0, 0, 0});
  amountRow(sheet, 5, QStringLiteral("(2) Import of services"), {0, 0, 0, 0});
  amountRow(sheet, 6, QStringLiteral("(3) Inward supplies liable to reverse charge( other than 1 & 2 above)"),
            {0, 0, 0, 0});
  amountRow(sheet, 7, QStringLiteral("(4) Inward supplies from ISD"), {0, 0, 0, 0});
  // The record's credit appears on this row alone; the other ITC rows are zeros.
  amountRow(sheet, 8, QStringLiteral("(5) All other ITC"), {data.itcIgst, data.itcCgst, data.itcSgst, 0});
  sheet.writeText(9, A, QStringLiteral("(D) Ineligible ITC"), bold());
  amountRow(sheet, 10, QStringLiteral("(1) As per section 17(5)"), {0, 0, 0, 0});
  amountRow(sheet, 11, QStringLiteral("(2) Others"), {0, 0, 0, 0});
}

// The same for every record: inward exempt and non-GST supplies are not recorded.
void Gstr3bExcelExporter::_build5Sheet(XlsxSheet& sheet, const Gstr3BReportData&) {
  texts(sheet, 1, A,
        {QStringLiteral("Nature of Supplies"), QStringLiteral("Inter-State supplies"),
         QStringLiteral("Intra-State supplies")},
        label());
  amountRow(sheet, 3, QStringLiteral("From a supplier under composition scheme, Exempt and Nil rated supply"), {0, 0});
  amountRow(sheet, 4, QStringLiteral("Non GST supply"), {0, 0});
}

}  // namespace zelk
