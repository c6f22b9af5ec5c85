/*
 * Turns one GSTR-9 record into the thirteen sheets of the annual return. generateGstr9Excel adds
 * each sheet and passes it to its builder. Most builders describe their rows as Line values and
 * let line() decide which cells exist and which are bold; the two HSN sheets share hsnSheet
 * instead. Totals and differences come from the record or are fixed zeros, never from adding up
 * the rows written, so changing one row does not change the subtotal below it. Tax columns run
 * central, state, integrated, cess, and the amount lists must keep that order.
 */
#include "services/gstr9_excel_exporter.h"

#include "services/gstr_excel_cells.h"

#include <optional>
#include <vector>

// Amounts are numbers under "#,##0.00". A blank amount has no cell at all, which the portal
// reads differently from a 0; cess is not computed and is 0 wherever the table has a figure.
// The texts are the utility's own, typos included ("Interset").

namespace zelk {

using namespace gstr_excel;

namespace {

using Amount = std::optional<double>;

// Built on the first call and then shared, so the returned reference stays valid between calls and
// rows do not build their own style.
const XlsxStyle& amountStyle() {
  static const XlsxStyle style = [] {
    XlsxStyle s;
    s.numberFormat = QStringLiteral("#,##0.00");
    return s;
  }();
  return style;
}

const XlsxStyle& boldAmountStyle() {
  static const XlsxStyle style = [] {
    // Starts from a copy of amountStyle, so the number format is set in one place and bold totals
    // look like the plain amounts above them.
    XlsxStyle s = amountStyle();
    s.bold = true;
    return s;
  }();
  return style;
}

// Header captions from column `first` on; the sheets with an empty first caption start in B.
void header(XlsxSheet& sheet, int row, int first, std::initializer_list<QString> captions) {
  texts(sheet, row, first, captions, label());
}

// One row of a table: the code in A, the description in B, then cells from column `from`
// on: a type text (sheet "6") followed by the amounts. A bold row is bold from A to
// `boldTo`, blank cells included.
struct Line {
  // The tables fill this struct by position, so the order of the members matters: a new one
  // belongs at the end, with a default, or the braces in the builders would fill the wrong
  // members. The defaults let a caption-only row stop after its description.
  QString code;
  QString description;
  // May be shorter than the table is wide. The columns past its end count as blank, so {0} in
  // sheet "5" writes a 0 in C and no cell in D to G, while {0, 0, 0, 0, 0} fills C to G.
  std::vector<Amount> amounts = {};
  bool bold = false;
  // Reaches the sheet only when the amounts start after C; with amounts from C on there is no
  // column for it and it is dropped.
  QString type = {};
};

// Writes a row from left to right in four steps: code and description, the columns before the
// first amount, the amounts, and the rest of a bold row. `firstAmount` is the column of the first
// amount and `boldTo` the last column a bold row must reach; `boldTo` has no effect on a plain
// row. The steps count through the column constants, so these must be consecutive numbers.
void line(XlsxSheet& sheet, int row, const Line& l, int firstAmount, int boldTo) {
  // Must outlive both lambdas, since textStyle may refer to it and they use textStyle by
  // reference. Both arms of the choice are const lvalues, so no style is copied.
  const XlsxStyle none;
  const XlsxStyle& textStyle = l.bold ? gstr_excel::bold() : none;
  // The one place that decides what a missing value becomes: an empty bold cell in a bold row, and
  // no cell at all in a plain one.
  const auto blank = [&](int column) {
    if (l.bold) sheet.writeText(row, column, QString(), textStyle);
  };
  const auto textCell = [&](int column, const QString& value) {
    if (value.isEmpty())
      blank(column);
    else
      sheet.writeText(row, column, value, textStyle);
  };
  textCell(A, l.code);
  textCell(B, l.description);
  // Fills the gap between description and amounts. In sheet "6" the amounts start in D, so C gets
  // the type, or a bold blank for a total row that has none. When `firstAmount` is C the loop does
  // not run.
  for (int column = C; column < firstAmount; ++column) textCell(column, column == C ? l.type : QString());
  int column = firstAmount;
  for (const Amount& amount : l.amounts) {
    if (amount)
      sheet.writeMoney(row, column, *amount, l.bold ? boldAmountStyle() : amountStyle());
    else
      blank(column);
    // Advances for a blank amount too, so that the later amounts stay under their own captions.
    ++column;
  }
  // Carries on from the column after the last amount. The bold sub-total of sheet "5" has one
  // amount in C, so D to G become bold blanks here. If the amounts already reach `boldTo`, nothing
  // is added.
  for (; column <= boldTo; ++column) blank(column);
}

// The tables of sheets "4", "5" and "10_11_12_13": amounts C to G, bold A to G.
void valueLine(XlsxSheet& sheet, int row, const Line& l) { line(sheet, row, l, C, G); }

// Sheets "17" and "18": the HSN summary per rate. The codes and units are not kept per rate,
// so A and B stay empty.
void hsnSheet(XlsxSheet& sheet, const QList<Gstr9HsnEntry>& rows) {
  // Shows up to two decimals without padding zeros, unlike the amount format. The rate in E uses
  // it as well as the quantity.
  static const XlsxStyle quantityStyle = [] {
    XlsxStyle s;
    s.numberFormat = QStringLiteral("#,##0.##");
    return s;
  }();
  header(sheet, 1, A,
         {QStringLiteral("HSN Code"), QStringLiteral("UQC"), QStringLiteral("Total Quantity"),
          QStringLiteral("Taxable Value"), QStringLiteral("Rate of Tax"), QStringLiteral("Central Tax"),
          QStringLiteral("State/ UT Tax"), QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  // Row 2 stays empty under the header. Each entry takes one row in list order, and an empty list
  // leaves the header alone.
  int row = 3;
  for (const Gstr9HsnEntry& e : rows) {
    sheet.writeQuantity(row, C, e.quantity, quantityStyle);
    sheet.writeMoney(row, D, e.taxableValue, amountStyle());
    sheet.writeNumber(row, E, e.rate, quantityStyle);
    sheet.writeMoney(row, F, e.cgst, amountStyle());
    sheet.writeMoney(row, G, e.sgst, amountStyle());
    sheet.writeMoney(row, H, e.igst, amountStyle());
    // The entry supplies no cess here; a written 0 keeps the column filled, where leaving the call
    // out would make the cell blank.
    sheet.writeMoney(row, I, 0, amountStyle());
    ++row;
  }
}

}  // namespace

// The sheets are added in table order, and each is filled before the next is added. The sheet
// names are the table numbers, with tables 10 to 13 sharing one sheet. The number given to
// firstColumns matches the last column used, counted from A: sheet "15" has eight captions from B
// on, which end in I, hence 9. A builder that gains a column needs its count raised here too.
void Gstr9ExcelExporter::generateGstr9Excel(const Gstr9ReportData& data, XlsxWorkbook& workbook) {
  _buildSheet4(workbook.addSheet(QStringLiteral("4"), firstColumns(7)), data);
  _buildSheet5(workbook.addSheet(QStringLiteral("5"), firstColumns(7)), data);
  _buildSheet6(workbook.addSheet(QStringLiteral("6"), firstColumns(7)), data);
  _buildSheet7(workbook.addSheet(QStringLiteral("7"), firstColumns(6)));
  _buildSheet8(workbook.addSheet(QStringLiteral("8"), firstColumns(6)));
  _buildSheet9(workbook.addSheet(QStringLiteral("9"), firstColumns(8)));
  _buildSheet10_11_12_13(workbook.addSheet(QStringLiteral("10_11_12_13"), firstColumns(7)), data);
  _buildSheet14(workbook.addSheet(QStringLiteral("14"), firstColumns(4)));
  _buildSheet15(workbook.addSheet(QStringLiteral("15"), firstColumns(9)));
  _buildSheet16(workbook.addSheet(QStringLiteral("16"), firstColumns(7)));
  _buildSheet17(workbook.addSheet(QStringLiteral("17"), firstColumns(9)), data);
  _buildSheet18(workbook.addSheet(QStringLiteral("18"), firstColumns(9)), data);
  _buildSheet19(workbook.addSheet(QStringLiteral("19"), firstColumns(4)));
}

void Gstr9ExcelExporter::_buildSheet4(XlsxSheet& sheet, const Gstr9ReportData& d) {
  // Tables 1 to 3 and the trade name have no sheet of their own and head this one in rows 1 to 4.
  // The empty braces ask for the default style, and the numbers in A are written as text.
  texts(sheet, 1, A, {QStringLiteral("1"), QStringLiteral("Financial Year"), d.financialYear}, {});
  texts(sheet, 2, A, {QStringLiteral("2"), QStringLiteral("GSTIN"), d.gstin}, {});
  texts(sheet, 3, A, {QStringLiteral("3"), QStringLiteral("Legal Name"), d.legalName}, {});
  texts(sheet, 4, A, {QStringLiteral("4"), QStringLiteral("Trade Name (if any)"), d.tradeName}, {});
  header(sheet, 7, B,
         {QStringLiteral("Nature Of supplies"), QStringLiteral("Taxable Values"), QStringLiteral("Central Tax"),
          QStringLiteral("State/ UT Tax"), QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  // The figures start at row 9: rows 5 and 6 separate the heading from the table, and row 8 stays
  // empty under the header. The five amounts fill C to G as taxable value, central, state and
  // integrated tax, and cess.
  valueLine(sheet, 9,
            {QStringLiteral("A"),
             QStringLiteral("Supplies made to un-registered persons(B2C)"),
             {d.b2cTaxableValue, d.b2cCgst, d.b2cSgst, d.b2cIgst, 0}});
  valueLine(sheet, 10,
            {QStringLiteral("B"),
             QStringLiteral("Supplies made to registered persons(B2B)"),
             {d.b2bTaxableValue, d.b2bCgst, d.b2bSgst, d.b2bIgst, 0}});
  // A line with no amounts gives only a code and a description. C to G then have no cell, which is
  // not the same as the zeros written for row G below.
  valueLine(
      sheet, 11,
      {QStringLiteral("C"), QStringLiteral("Zero rated supply(Export) on payment of tax (except supplies to SEZs)")});
  valueLine(sheet, 12, {QStringLiteral("D"), QStringLiteral("Supplies to SEZs on payment of tax")});
  valueLine(sheet, 13, {QStringLiteral("E"), QStringLiteral("Deemed Exports")});
  valueLine(sheet, 14,
            {QStringLiteral("F"),
             QStringLiteral("Advances on which tax has been paid but invoice has not been issued (not cover under (A) "
                            "to (E) above)")});
  valueLine(sheet, 15,
            {QStringLiteral("G"),
             QStringLiteral("Inward supplies on which tax is to be paid on reverse charge basis"),
             {0, 0, 0, 0, 0}});
  valueLine(sheet, 16,
            {QStringLiteral("G1"),
             QStringLiteral("Supplies on which e-commerce operator is required to pay tax as per section 9(5) "
                            "(including amendments, if any) [E-commerce operator to report]")});
  // The sub-total is the record's own figure, not a sum of rows 9 to 16. Being bold, it also
  // styles the code and description.
  valueLine(sheet, 17,
            {QStringLiteral("H"),
             QStringLiteral("Sub-total (A to G1 above)"),
             {d.subtotalTaxableValue, d.subtotalCgst, d.subtotalSgst, d.subtotalIgst, 0},
             true});
  // The sign in the caption is only text: the amounts go out with the sign the record gives them,
  // and nothing is negated here.
  valueLine(sheet, 18,
            {QStringLiteral("I"),
             QStringLiteral("Credit Notes issued in respect of transactions specified in (B) to (E) above (-)"),
             {d.creditNoteTaxableValue, d.creditNoteCgst, d.creditNoteSgst, d.creditNoteIgst, 0}});
  valueLine(sheet, 19,
            {QStringLiteral("J"),
             QStringLiteral("Debit Notes issued in respect of transactions specified in (B) to (E) above (+)")});
  valueLine(sheet, 20, {QStringLiteral("K"), QStringLiteral("Supplies/tax declared through Amendments(+)")});
  valueLine(sheet, 21, {QStringLiteral("L"), QStringLiteral("Supplies/tax reduced through Amendments(+)")});
  valueLine(sheet, 22,
            {QStringLiteral("M"),
             QStringLiteral("Sub-total (I to L above)"),
             {d.adjustmentTaxableValue, d.adjustmentCgst, d.adjustmentSgst, d.adjustmentIgst, 0},
             true});
  // The same three net taxes appear again in the turnover rows of sheets "5" and "10_11_12_13", so
  // a change to them shows in three places.
  valueLine(sheet, 23,
            {QStringLiteral("N"),
             QStringLiteral("Supplies and advances on which tax is to be paid (H+M) above"),
             {d.netTaxableValue, d.netCgst, d.netSgst, d.netIgst, 0},
             true});
}

void Gstr9ExcelExporter::_buildSheet5(XlsxSheet& sheet, const Gstr9ReportData& d) {
  header(sheet, 1, B,
         {QStringLiteral("Nature Of supplies"), QStringLiteral("Taxable Values"), QStringLiteral("Central Tax"),
          QStringLiteral("State/ UT Tax"), QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  valueLine(sheet, 3, {QStringLiteral("A"), QStringLiteral("Zero rated supply (Export) without payment of tax")});
  valueLine(sheet, 4, {QStringLiteral("B"), QStringLiteral("Supply to SEZs without payment of tax")});
  valueLine(sheet, 5,
            {QStringLiteral("C"),
             QStringLiteral("Supplies on which tax is to be paid by the recipient on reverse charge basis")});
  valueLine(sheet, 6,
            {QStringLiteral("C1"), QStringLiteral("Supplies on which tax is to be paid by e-commerce operators as per "
                                                  "section 9(5) [Supplier to report]")});
  // Rows A to M of this table have no tax figures. Those with a value give one amount, which lands
  // in C under the taxable value.
  valueLine(sheet, 7, {QStringLiteral("D"), QStringLiteral("Exempted"), {0}});
  valueLine(sheet, 8, {QStringLiteral("E"), QStringLiteral("Nil Rated"), {d.nilRatedValue}});
  // The curly quotes are written as escapes in a narrow literal, which keeps the source plain
  // ASCII. fromUtf8 then needs the compiler to store narrow literals as UTF-8, or the quotes would
  // come out wrong.
  valueLine(sheet, 9, {QStringLiteral("F"), QString::fromUtf8("Non-GST Supply (includes \u2018no supply\u2019)")});
  valueLine(sheet, 10, {QStringLiteral("G"), QStringLiteral("Sub-total (A to F above)"), {d.nonTaxedTurnover}, true});
  valueLine(sheet, 11,
            {QStringLiteral("H"),
             QStringLiteral("Credit Notes issued in respect of transactions specified in A to F above (-)"),
             {0}});
  valueLine(sheet, 12,
            {QStringLiteral("I"),
             QStringLiteral("Debit Notes issued in respect of transactions specified in A to F above (+)")});
  valueLine(sheet, 13, {QStringLiteral("J"), QStringLiteral("Supplies declared through Amendments(+)")});
  valueLine(sheet, 14, {QStringLiteral("K"), QStringLiteral("Supplies reduced through Amendments(+)")});
  valueLine(sheet, 15, {QStringLiteral("L"), QStringLiteral("Sub-Total (H to K above)"), {0}, true});
  // Takes the same field as row G, which agrees with its formula because row L is a fixed 0: with
  // 500 in G, G + L is 500 again. If L ever gets a real figure, this row needs its own value.
  valueLine(sheet, 16,
            {QStringLiteral("M"),
             QStringLiteral("Turnover on which tax is not to be paid (G + L above)"),
             {d.nonTaxedTurnover},
             true});
  // The only row of this sheet with tax figures, taken from the record's net taxes as in row N of
  // sheet "4". The formula in the caption is not worked out here.
  valueLine(sheet, 17,
            {QStringLiteral("N"),
             QStringLiteral("Total Turnover (including advances) (4N + 5M - 4G - 4G1 above)"),
             {d.totalTurnover, d.netCgst, d.netSgst, d.netIgst, 0},
             true});
}

void Gstr9ExcelExporter::_buildSheet6(XlsxSheet& sheet, const Gstr9ReportData& d) {
  header(sheet, 1, B,
         {QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("Central Tax"),
          QStringLiteral("State/ UT Tax"), QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  const std::vector<Amount> itc = {d.itcCgst, d.itcSgst, d.itcIgst, 0};
  // Writes real zeros. An empty list in the same place leaves the amounts blank, as rows E to H
  // do.
  const std::vector<Amount> zeros = {0, 0, 0, 0};
  const QString inputs = QStringLiteral("Inputs");
  const QString capitalGoods = QStringLiteral("Capital Goods");
  const QString inputServices = QStringLiteral("Input services");
  // The position in this array is the row in the sheet, so inserting or moving an entry shifts all
  // that follow. An entry with empty code and description continues the lettered row above it with
  // another type. The record's credit goes to the Inputs row of B, with zeros for capital goods
  // and input services, so the types of B add up to the total in row I.
  const Line lines[] = {
      {QStringLiteral("A"),
       QStringLiteral("Total amount of input tax credit availed through FORM GSTR-3B (sum total of Table 4A of FORM "
                      "GSTR-3B)"),
       itc, true},
      {QStringLiteral("A1"),
       QStringLiteral("ITC of any preceding financial year availed in the financial year (which is included in 6A "
                      "above) other than reclaim")},
      {QStringLiteral("A2"), QStringLiteral("Net ITC of the financial year (A-A1)"), itc, true},
      {QStringLiteral("B"),
       QStringLiteral("Inward supplies (other than imports and inward supplies liable to reverse charge but includes "
                      "service received from SEZs)"),
       itc, false, inputs},
      {{}, {}, zeros, false, capitalGoods},
      {{}, {}, zeros, false, inputServices},
      {QStringLiteral("C"),
       QStringLiteral("Inward supplies received from unregistered persons liable to reverse charge (other than B "
                      "above) on which tax is paid & ITC availed"),
       zeros, false, inputs},
      {{}, {}, zeros, false, capitalGoods},
      {{}, {}, zeros, false, inputServices},
      {QStringLiteral("D"),
       QStringLiteral("Inward supplies received from registered persons liable to reverse charge (other than B above) "
                      "on which tax is paid and ITC availed"),
       zeros, false, inputs},
      {{}, {}, zeros, false, capitalGoods},
      {{}, {}, zeros, false, inputServices},
      {QStringLiteral("E"), QStringLiteral("Import of goods (including supplies from SEZs)"), {}, false, inputs},
      {{}, {}, {}, false, capitalGoods},
      {QStringLiteral("F"), QStringLiteral("Import of services (excluding inward supplies from SEZs)")},
      {QStringLiteral("G"), QStringLiteral("Input Tax credit received from ISD")},
      {QStringLiteral("H"), QStringLiteral("Amount of ITC reclaimed under the provisions of Act")},
      {QStringLiteral("I"), QStringLiteral("Sub-total (B to H above)"), itc, true},
      {QStringLiteral("J"), QStringLiteral("Difference (I - A2 above)"), zeros, true},
      {QStringLiteral("K"), QStringLiteral("Transition credit through TRAN-I (including revisions if any)")},
      {QStringLiteral("L"), QStringLiteral("Transition credit through TRAN-II")},
      {QStringLiteral("M"),
       QStringLiteral("ITC availed through ITC-01, ITC-02 and ITC-02A (other than GSTR-3B and TRAN Forms)")},
      {QStringLiteral("N"), QStringLiteral("Sub-total (K to M above)")},
      {QStringLiteral("O"), QStringLiteral("Total ITC availed (I + N above)"), itc, true},
  };
  int row = 2;
  // No empty row follows the header here: A lands on row 2 and O on row 25. Amounts run from D to
  // G, so in the bold rows C is a bold blank.
  for (const Line& l : lines) line(sheet, row++, l, D, G);
}

void Gstr9ExcelExporter::_buildSheet7(XlsxSheet& sheet) {
  header(sheet, 1, B,
         {QStringLiteral("Description"), QStringLiteral("Central Tax"), QStringLiteral("State/ UT Tax"),
          QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  // No entry has an amount, so the plain rows have cells in A and B only. The two bold totals,
  // rows 12 and 13, also get empty bold cells from C to F.
  const Line lines[] = {
      {QStringLiteral("A"), QStringLiteral("As per Rule 37")},
      {QStringLiteral("A1"), QStringLiteral("As per Rule 37A")},
      {QStringLiteral("A2"), QStringLiteral("As per Rule 38")},
      {QStringLiteral("B"), QStringLiteral("As per Rule 39")},
      {QStringLiteral("C"), QStringLiteral("As per Rule 42")},
      {QStringLiteral("D"), QStringLiteral("As per Rule 43")},
      {QStringLiteral("E"), QStringLiteral("As per section 17(5)")},
      {QStringLiteral("F"), QStringLiteral("Reversal of TRAN-I credit")},
      {QStringLiteral("G"), QStringLiteral("Reversal of TRAN-II credit")},
      {QStringLiteral("H"), QStringLiteral("Other reversals (pl. specify)")},
      {QStringLiteral("I"), QStringLiteral("Total ITC reversed (A to H above)"), {}, true},
      {QStringLiteral("J"), QStringLiteral("Net ITC Available for Utilization (6O -7I)"), {}, true},
  };
  int row = 2;
  for (const Line& l : lines) line(sheet, row++, l, C, F);
}

void Gstr9ExcelExporter::_buildSheet8(XlsxSheet& sheet) {
  header(sheet, 1, B,
         {QStringLiteral("Description"), QStringLiteral("Central Tax"), QStringLiteral("State/ UT Tax"),
          QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  const Line lines[] = {
      {QStringLiteral("A"), QStringLiteral("ITC as per GSTR-2B (Table 3(I) thereof)")},
      {QStringLiteral("B"), QStringLiteral("ITC as per sum total of 6(B) above")},
      {QStringLiteral("C"),
       QStringLiteral("ITC on inward supplies (other than imports and inward supplies liable to reverse charge but "
                      "includes services received from SEZs) received during the financial year but availed in next "
                      "financial year upto specified period")},
      {QStringLiteral("D"), QStringLiteral("Difference [A-(B+C)]"), {}, true},
      {QStringLiteral("E"), QStringLiteral("ITC available but not availed (out of D)")},
      {QStringLiteral("F"), QStringLiteral("ITC available but ineligible (out of D)")},
      {QStringLiteral("G"), QStringLiteral("IGST paid on import of goods (including supplies from SEZ)")},
      {QStringLiteral("H"),
       QStringLiteral("IGST credit availed on import of goods (as per 6(E) above) in financial year")},
      {QStringLiteral("H1"), QStringLiteral("IGST credit availed on import of goods in next financial year")},
      {QStringLiteral("I"), QStringLiteral("Difference (G - H - H1)"), {}, true},
      {QStringLiteral("J"), QStringLiteral("ITC available but not availed on import of goods (Equal to I)")},
      {QStringLiteral("K"), QStringLiteral("Total ITC to be lapsed in current financial year (E+F+J)"), {}, true},
  };
  int row = 2;
  for (const Line& l : lines) line(sheet, row++, l, C, F);
}

void Gstr9ExcelExporter::_buildSheet9(XlsxSheet& sheet) {
  // Starts in A, unlike the other tables built from lines, because the first caption here is not
  // empty.
  header(sheet, 1, A,
         {QStringLiteral("9"), QStringLiteral("Description"), QStringLiteral("Tax Payable"),
          QStringLiteral("Paid through cash"), QStringLiteral("Central Tax"), QStringLiteral("State/ UT Tax"),
          QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  const Line lines[] = {
      {QStringLiteral("A"), QStringLiteral("Integrated Tax")}, {QStringLiteral("B"), QStringLiteral("Central Tax")},
      {QStringLiteral("C"), QStringLiteral("State/ UT Tax")},  {QStringLiteral("D"), QStringLiteral("Cess")},
      {QStringLiteral("E"), QStringLiteral("Interest")},       {QStringLiteral("F"), QStringLiteral("Late fee")},
      {QStringLiteral("G"), QStringLiteral("penalty")},        {QStringLiteral("H"), QStringLiteral("Other")},
  };
  int row = 2;
  // With `boldTo` at B the closing loop of line() starts past its end and adds nothing. That suits
  // a table without bold rows; a bold one would need the last column here instead.
  for (const Line& l : lines) line(sheet, row++, l, C, B);
}

void Gstr9ExcelExporter::_buildSheet10_11_12_13(XlsxSheet& sheet, const Gstr9ReportData& d) {
  header(sheet, 1, B,
         {QStringLiteral("Description"), QStringLiteral("Taxable Value"), QStringLiteral("Central Tax"),
          QStringLiteral("State/ UT Tax"), QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  valueLine(
      sheet, 2,
      {QStringLiteral("10"), QStringLiteral("Supplies/tax declared through Amendments (+) (net of debit notes)")});
  valueLine(
      sheet, 3,
      {QStringLiteral("11"), QStringLiteral("Supplies/tax reduced through Amendments (+) (net of credit notes)")});
  valueLine(sheet, 4,
            {QStringLiteral("12"), QStringLiteral("ITC of the financial year reversed in the next financial year")});
  valueLine(sheet, 5,
            {QStringLiteral("13"), QStringLiteral("ITC of the financial year availed in the next financial year")});
  // Repeats the values of row N in sheet "5". Rows 10 and 11 are left blank, so they add nothing
  // to the turnover shown here. The empty code still gets a bold cell in A.
  valueLine(sheet, 6,
            {QString(),
             QStringLiteral("Total turnover (5N +10 -11)"),
             {d.totalTurnover, d.netCgst, d.netSgst, d.netIgst, 0},
             true});
}

void Gstr9ExcelExporter::_buildSheet14(XlsxSheet& sheet) {
  header(sheet, 1, B, {QStringLiteral("Description"), QStringLiteral("Payable"), QStringLiteral("Paid")});
  int row = 2;
  // These rows have no code, so the descriptions go straight to B and A stays empty. The list
  // stays alive for the whole loop, which makes the references to its strings valid.
  for (const QString& tax : {QStringLiteral("Integrated Tax"), QStringLiteral("Central Tax"),
                             QStringLiteral("State/ UT Tax"), QStringLiteral("Cess"), QStringLiteral("Interset")})
    sheet.writeText(row++, B, tax);
}

void Gstr9ExcelExporter::_buildSheet15(XlsxSheet& sheet) {
  header(sheet, 1, B,
         {QStringLiteral("Details"), QStringLiteral("Central Tax"), QStringLiteral("State/ UT Tax"),
          QStringLiteral("Integrated Tax"), QStringLiteral("Cess"), QStringLiteral("Interset"),
          QStringLiteral("Penalty"), QStringLiteral("Late fee/ Penalty")});
  const Line lines[] = {
      {QStringLiteral("A"), QStringLiteral("Total Refund claimed")},
      {QStringLiteral("B"), QStringLiteral("Total Refund sanctioned")},
      {QStringLiteral("C"), QStringLiteral("Total Refund rejected")},
      {QStringLiteral("D"), QStringLiteral("Total Refund pending")},
      {QStringLiteral("E"), QStringLiteral("Total demand of taxes")},
      {QStringLiteral("F"), QStringLiteral("Total taxes paid in respect of E above")},
      {QStringLiteral("G"), QStringLiteral("Total demands pending out of E above")},
  };
  int row = 2;
  // A to G take rows 2 to 8, with no cells under the tax, interest and penalty captions.
  for (const Line& l : lines) line(sheet, row++, l, C, B);
}

void Gstr9ExcelExporter::_buildSheet16(XlsxSheet& sheet) {
  header(sheet, 1, B,
         {QStringLiteral("Details"), QStringLiteral("Taxable value"), QStringLiteral("Central Tax"),
          QStringLiteral("State/ UT Tax"), QStringLiteral("Integrated Tax"), QStringLiteral("Cess")});
  const Line lines[] = {
      {QStringLiteral("A"), QStringLiteral("Supplies received from composition taxpayers")},
      {QStringLiteral("B"), QStringLiteral("Deemed supply under section 143")},
      {QStringLiteral("C"), QStringLiteral("Goods sent on approval basis but not returned")},
  };
  int row = 2;
  for (const Line& l : lines) line(sheet, row++, l, C, B);
}

void Gstr9ExcelExporter::_buildSheet17(XlsxSheet& sheet, const Gstr9ReportData& data) {
  // Sheets "17" and "18" differ only in the list they pass, so a change of layout in hsnSheet
  // reaches both.
  hsnSheet(sheet, data.outwardHsn);
}

void Gstr9ExcelExporter::_buildSheet18(XlsxSheet& sheet, const Gstr9ReportData& data) {
  hsnSheet(sheet, data.inwardHsn);
}

void Gstr9ExcelExporter::_buildSheet19(XlsxSheet& sheet) {
  header(sheet, 1, B, {QStringLiteral("Description"), QStringLiteral("Payable"), QStringLiteral("Paid")});
  // Two rows need no array, so their numbers are given directly. C and D, under Payable and Paid,
  // get no cells.
  line(sheet, 2, {QStringLiteral("A"), QStringLiteral("Central Tax")}, C, B);
  line(sheet, 3, {QStringLiteral("B"), QStringLiteral("State Tax")}, C, B);
}

}  // namespace zelk
