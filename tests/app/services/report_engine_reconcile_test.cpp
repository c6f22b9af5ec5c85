// The returns tick against each other on books of every kind the program reads: lines kept in
// paise, older unrounded lines, untaxed lines at a positive rate, documents kept without lines,
// freight with its GST and SAC, untaxed charges, credit and debit notes of registered and
// unregistered parties, cancelled documents. Each identity is checked on the cells the GSTR-1,
// GSTR-2, GSTR-3B and GSTR-9 workbooks write, read back; where a table the workbook writes has
// no head columns, the notes' own figures come from the one reading of a document.

#include "core/billing/bill_totals.h"
#include "core/billing/line_money.h"
#include "services/gstr1_excel_exporter.h"
#include "services/gstr2_excel_exporter.h"
#include "services/gstr3b_excel_exporter.h"
#include "services/gstr9_excel_exporter.h"
#include "services/period_gst.h"
#include "services/report_engine.h"
#include "utils/money_format.h"

#include "return_workbook_check.h"

#include <QDate>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

// A named namespace: the tests are compiled in unity batches, where anonymous ones meet.
namespace returns_reconcile {

using return_workbook::columnOf;
using return_workbook::columnSum;
using return_workbook::forEachRow;
using return_workbook::numberAt;
using return_workbook::textAt;
using return_workbook::Written;
using xlsx_reader::Cell;
using xlsx_reader::CellType;
using xlsx_reader::Sheet;

// The first two characters of a GSTIN are the state code, so this one puts the home state at 27.
// The document generator below and the engine both compare a party's prefix with it.
const QString kGstin = QStringLiteral("27AAAAA1234A1Z5");
const QString kState = QStringLiteral("Maharashtra");
const QString kHome = QStringLiteral("27-Maharashtra");

// Every figure below is whole paise; a sum of them is compared to the paisa.
double p(double v) { return roundTo2(v); }
// Both sides are rounded to paise and may then differ by a tenth of a paisa, so binary residue
// passes and a difference of 0.01 fails. It is a macro so that a failure names the line of the
// check, and it is undefined at the end because other tests share the unity batch.
#define EXPECT_PAISE(a, b) EXPECT_NEAR(p(a), p(b), 0.001)

// A running sum of taxable value and the three tax heads. Each addition rounds back to paise, so
// long sums gather no binary residue; a sign of -1 takes a note's figures off.
struct Heads {
  double taxable = 0, igst = 0, cgst = 0, sgst = 0;
  void add(double t, double i, double c, double s, double sign = 1) {
    taxable = p(taxable + sign * t);
    igst = p(igst + sign * i);
    cgst = p(cgst + sign * c);
    sgst = p(sgst + sign * s);
  }
  void add(const Heads& h, double sign = 1) { add(h.taxable, h.igst, h.cgst, h.sgst, sign); }
  void add(const billing::LineMoney& m, double sign = 1) { add(m.taxable, m.igst, m.cgst, m.sgst, sign); }
};
// Pass withTaxable as false where one side has no taxable value to offer or counts it over other
// rows; the three taxes are compared either way.
void expectHeads(const Heads& a, const Heads& b, const char* what, bool withTaxable = true) {
  SCOPED_TRACE(what);
  if (withTaxable) {
    EXPECT_PAISE(a.taxable, b.taxable);
  }
  EXPECT_PAISE(a.igst, b.igst);
  EXPECT_PAISE(a.cgst, b.cgst);
  EXPECT_PAISE(a.sgst, b.sgst);
}

// ---- Books ---------------------------------------------------------------------------------

struct BookParty {
  QString name;
  std::optional<QString> gstin;
  QString stateOfSupply;
  // Reaches the program only as the word "interstate" in a document's notes, since such a party
  // has neither a GSTIN nor a state.
  bool markedInterstate = false;
};

// Registered and unregistered, in the home state and beyond it, and an inter-state buyer whose
// state is not on record.
const std::vector<BookParty>& parties() {
  static const std::vector<BookParty> list = {
      {"Asha Stores", "27BBBBB1234B1Z5", {}},
      {"Bharat Supplies", "29CCCCC1234C1Z5", {}},
      {"Chetan Kumar", std::nullopt, "Maharashtra"},
      {"Dev Traders", std::nullopt, "Karnataka"},
      {"Esha Online", std::nullopt, {}, true},
      {"Farid & Sons", std::nullopt, {}},
  };
  return list;
}

// Random but repeatable books of May 2025. Every document draws from the one generator, so adding,
// removing or reordering a draw changes all that follows for a given seed. The generator is
// declared last, yet it is ready before the constructor body starts to draw.
class Books {
 public:
  explicit Books(unsigned seed) : random_(seed) {
    for (int n = 0; n < 40; ++n) sales.push_back(document(InvoiceType::sale, "INV-", n));
    for (int n = 0; n < 12; ++n) saleReturns.push_back(document(InvoiceType::saleReturn, "CN-", n));
    for (int n = 0; n < 25; ++n) purchases.push_back(document(InvoiceType::purchase, "BILL-", n));
    for (int n = 0; n < 10; ++n) purchaseReturns.push_back(document(InvoiceType::purchaseReturn, "DN-", n));
  }

  std::vector<Invoice> sales, saleReturns, purchases, purchaseReturns;

 private:
  // Both ends are included, so an index must be drawn up to the length less one, and pick(1, 100)
  // <= percent is true for exactly that many of the hundred values.
  int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  double rate() {
    static const double rates[] = {0, 0.25, 3, 5, 12, 18, 28};
    return rates[pick(0, 6)];
  }
  // A price with paise, or one of an older book's prices with a fraction of a paisa.
  double price(bool older) { return pick(100, 900000) / (older ? 1000.0 : 100.0) * (chance(10) ? 40 : 1); }

  // One index picks both the name and the code, so the two arrays must stay in step. Widget and
  // Service visit have no code, which sends lines without an HSN into the tables as well.
  InvoiceItem itemLine(bool interState) {
    static const char* names[] = {"Rice", "Cable", "Widget", "Tea", "Soap", "Service visit"};
    static const char* codes[] = {"1006", "8544", "", "0902", "3401", ""};
    const int which = pick(0, 5);
    InvoiceItem line;
    line.itemName = QString::fromLatin1(names[which]);
    // An empty code leaves the field unset instead of storing an empty string.
    if (*codes[which]) line.hsnCode = QString::fromLatin1(codes[which]);
    line.unit = which == 5 ? QStringLiteral("NA") : QStringLiteral("Pcs");
    // About three lines in ten have a quantity in quarters, from 0.25 to 10, so that the amount
    // can fall between two paise.
    line.quantity = chance(30) ? pick(1, 40) / 4.0 : pick(1, 5);
    line.taxRate = rate();
    line.unitPrice = price(false);
    const double amount = line.quantity * line.unitPrice;
    // Two of the four draws share the first case: half the lines are kept in paise, a quarter are
    // unrounded and a quarter carry no tax.
    switch (pick(0, 3)) {
      case 0:
      case 1: {  // kept in paise by the editor, priced with or without tax
        const billing::LineMoney m = billing::lineMoney(amount, line.taxRate, chance(40), interState);
        line.taxAmount = m.tax();
        line.totalAmount = m.total();
        break;
      }
      case 2: {  // stored before: unrounded figures
        // The price is drawn again in thousandths, so the taxable value is worked out afresh and
        // the amount above is not used. For example 2.25 at 12.345 gives 27.77625, with tax of
        // 4.999725 at 18%, and both are stored unrounded.
        line.unitPrice = price(true);
        const double taxable = line.quantity * line.unitPrice;
        line.taxAmount = taxable * line.taxRate / 100;
        line.totalAmount = taxable + line.taxAmount;
        break;
      }
      default:  // no tax recorded at its rate: the total holds it
        // The rate stays on the line. A total of 118.00 at 18% with no tax recorded is therefore
        // to be read as 100.00 taxable and 18.00 tax.
        line.taxAmount = 0;
        line.totalAmount = amount;
        break;
    }
    return line;
  }

  Invoice document(InvoiceType type, const char* prefix, int n) {
    const BookParty& party = parties()[pick(0, static_cast<int>(parties().size()) - 1)];
    Invoice doc;
    doc.type = type;
    doc.invoiceNumber = QString::fromLatin1(prefix) + QString::number(n + 1);
    // Half the dates are year first and half day first. All of them fall in the month under test,
    // so a reader that missed either form would lose documents and the totals would part.
    doc.date = chance(50) ? QDate(2025, 5, pick(1, 31)).toString("yyyy-MM-dd")
                          : QDate(2025, 5, pick(1, 31)).toString("dd/MM/yyyy");
    doc.partyName = party.name;
    doc.partyGstin = party.gstin;
    doc.stateOfSupply = party.stateOfSupply;
    QString notes = party.markedInterstate ? QStringLiteral("interstate") : QString();
    // The generator decides the place of supply by itself, only to split the tax it stores: the
    // note's mark, the Karnataka state or a GSTIN outside 27. A party with no state and no mark
    // counts as a home buyer.
    const bool interState = party.markedInterstate || party.stateOfSupply == QLatin1String("Karnataka") ||
                            (party.gstin && !party.gstin->startsWith(QLatin1String("27")));
    // Drawn before the early return below, so documents without lines can be cancelled too.
    doc.isCancelled = chance(5);
    if (chance(15)) {  // an older document kept without lines
      // The rate is not stored anywhere; the document holds only its subtotal, tax and grand
      // total, and a reader has to work from those. The function returns here, so such a document
      // has no freight, charge or round-off.
      const double r = rate();
      doc.subtotal = price(true) * pick(1, 30);
      doc.taxAmount = doc.subtotal * r / 100;
      doc.grandTotal = doc.subtotal + doc.taxAmount;
      // Set before returning, or a marked party's document would lose its only sign of being
      // inter-state.
      doc.notes = notes;
      return doc;
    }
    const int lines = pick(1, 5);
    for (int i = 0; i < lines; ++i) doc.items.push_back(itemLine(interState));
    // The header sums the lines as stored. A line with its tax inside its total therefore puts the
    // whole 118.00 in the subtotal and nothing in the tax, and the header alone would mislead a
    // reader.
    for (const InvoiceItem& line : doc.items) {
      doc.subtotal += line.totalAmount - line.taxAmount;
      doc.taxAmount += line.taxAmount;
      doc.grandTotal += line.totalAmount;
    }
    if (chance(35)) {  // freight with its GST and SAC
      static const char* options[] = {"GST@18%", "GST@12%", "GST@5%", "None"};
      const char* option = options[pick(0, 3)];
      const double freight = pick(5000, 150000) / 100.0;
      // The bracketed text in the notes carries the freight's amount and GST option. The amount is
      // drawn in whole paise, so two decimals lose nothing.
      notes += QStringLiteral(" [Freight: %1, %2]").arg(QString::number(freight, 'f', 2), QLatin1String(option));
      const billing::LineMoney m = billing::moneyFromTaxable(freight, billing::freightGstRate(QLatin1String(option)), interState);
      doc.freightSac = QStringLiteral("996511");
      // Freight raises the tax and the grand total but not the subtotal: 1000.00 at 18% adds
      // 180.00 to the first and 1180.00 to the second.
      doc.taxAmount += m.tax();
      doc.grandTotal += m.total();
    }
    if (chance(20)) {  // an untaxed charge
      const double charge = pick(100, 20000) / 100.0;
      // The charge is recorded in the notes and the grand total alone, so neither the subtotal nor
      // the tax shows it.
      notes += QStringLiteral(" [Additional Charge: %1]").arg(QString::number(charge, 'f', 2));
      doc.grandTotal += charge;
    }
    if (chance(30)) {  // rounded to whole rupees
      // The difference is kept with its sign: 1180.40 becomes 1180 with a round-off of -0.40. This
      // comes last so that freight and charge are inside the rounded figure.
      const double rounded = std::round(doc.grandTotal);
      doc.roundOff = rounded - doc.grandTotal;
      doc.grandTotal = rounded;
    }
    // Each bracketed part starts with a space, which would otherwise lead the notes of an unmarked
    // party.
    doc.notes = notes.trimmed();
    return doc;
  }

  std::mt19937 random_;
};

// ---- Reading the workbooks ------------------------------------------------------------------

// An HSN sheet of GSTR-1 (headers in row 4): its taxable value and heads.
Heads hsnSheet(const Sheet& sheet) {
  const int key = columnOf(sheet, 4, "Taxable Value");
  return {columnSum(sheet, 4, "Taxable Value"), columnSum(sheet, 4, "Integrated Tax Amount", key),
          columnSum(sheet, 4, "Central Tax Amount", key), columnSum(sheet, 4, "State/UT Tax Amount", key)};
}

// The written cells of one GSTR-1 workbook.
struct Gstr1Cells {
  double b2b = 0, b2cl = 0, b2cs = 0, cdnr = 0, cdnur = 0;
  double nilRegistered = 0, nilUnregistered = 0;
  // Keyed by the place exactly as the sheet writes it, such as "27-Maharashtra", so that table 3.2
  // of GSTR-3B can be matched on the same text.
  std::map<QString, double> b2clByPlace, b2csByPlace, cdnurByPlace;
  Heads hsnB2b, hsnB2c, itemSummary;
  // The list of documents on the first sheet: registered and not, taxed rows and all rows.
  Heads listRegistered, listUnregistered, listTaxed, listAll, listTotal;

  explicit Gstr1Cells(const Written& w) {
    const Sheet& b2bSheet = w.sheet("b2b,sez,de");
    b2b = columnSum(b2bSheet, 4, "Taxable Value");
    // Adds each row to its place and to the table's total in one pass, rounding at every step. A
    // place met for the first time starts at zero.
    auto byPlace = [](const Sheet& s, std::map<QString, double>& out, double& all) {
      const int place = columnOf(s, 4, "Place Of Supply"), taxable = columnOf(s, 4, "Taxable Value");
      forEachRow(s, 5, taxable, [&](int row) {
        const double v = numberAt(s, row, taxable);
        out[textAt(s, row, place)] = p(out[textAt(s, row, place)] + v);
        all = p(all + v);
      });
    };
    byPlace(w.sheet("b2cl"), b2clByPlace, b2cl);
    byPlace(w.sheet("b2cs"), b2csByPlace, b2cs);
    byPlace(w.sheet("cdnur"), cdnurByPlace, cdnur);
    cdnr = columnSum(w.sheet("cdnr"), 4, "Taxable Value");
    const Sheet& exemp = w.sheet("exemp");
    // The sheet gives registered buyers in rows 5 and 6 and unregistered ones in rows 7 and 8;
    // each pair is joined, as the other returns are compared without that split.
    nilRegistered = p(numberAt(exemp, 5, 2) + numberAt(exemp, 6, 2));
    nilUnregistered = p(numberAt(exemp, 7, 2) + numberAt(exemp, 8, 2));
    hsnB2b = hsnSheet(w.sheet("hsn(b2b)"));
    hsnB2c = hsnSheet(w.sheet("hsn(b2c)"));
    itemSummary = hsnSheet(w.sheet("itemSummary"));

    const Sheet& list = w.sheet("GSTR1 Report");
    const int gstin = columnOf(list, 9, "GSTIN/UIN"), rate = columnOf(list, 9, "Rate");
    const int taxable = columnOf(list, 9, "Taxable value"), igst = columnOf(list, 9, "Integrated Tax Amount");
    const int cgst = columnOf(list, 9, "Central Tax Amount"), sgst = columnOf(list, 9, "State/UT Tax Amount");
    // The row is declared outside the loop because the total row is found from where the loop
    // ends.
    int row = 11;
    // Stops at the first row without a taxable cell. The total row stands one row below that gap,
    // hence row + 1 afterwards.
    for (; list.at(row, taxable); ++row) {
      const Heads h{numberAt(list, row, taxable), numberAt(list, row, igst), numberAt(list, row, cgst),
                    numberAt(list, row, sgst)};
      (textAt(list, row, gstin).isEmpty() ? listUnregistered : listRegistered).add(h);
      // Rows at a zero rate belong to the nil figures and not to 3.1(a), so the taxed rows are
      // summed apart.
      if (numberAt(list, row, rate) != 0) listTaxed.add(h);
      listAll.add(h);
    }
    listTotal = {numberAt(list, row + 1, taxable), numberAt(list, row + 1, igst), numberAt(list, row + 1, cgst),
                 numberAt(list, row + 1, sgst)};
  }
};

// What the notes come to by the tables they fall in, from the one reading of each note.
struct NoteFigures {
  // Nil figures are held apart from the three taxed groups, and taxed() joins only the latter.
  Heads registered, unregisteredLarge, unregisteredSmall, nilRegistered, nilUnregistered;
  Heads taxed() const {
    Heads all;
    all.add(registered);
    all.add(unregisteredLarge);
    all.add(unregisteredSmall);
    return all;
  }
};

// Sorts each note's money by party and rate. The place of supply has to be found first, because
// reading the money needs to know whether the tax is IGST or CGST with SGST.
NoteFigures creditNotes(const std::vector<Invoice>& notes) {
  NoteFigures f;
  for (const Invoice& note : notes) {
    if (note.isCancelled) continue;
    const SupplyPlace place = ReportEngine::placeOfSupply(kGstin, kState, note);
    const billing::DocumentMoney money = billing::readDocumentMoney(note, place.interState);
    // The whole note is measured by its grand total, with freight, charge and round-off inside,
    // and must be above the limit, not at it. All taxed lines of one note then fall in the same
    // table.
    const bool large = !place.registered && place.interState &&
                       p(note.grandTotal) > ReportEngine::b2clLimit(QDate(2025, 5, 1));
    auto add = [&](const billing::LineMoney& m) {
      // The rate is tested before the size, so a nil line on a large note still counts as nil.
      if (m.rate == 0)
        (place.registered ? f.nilRegistered : f.nilUnregistered).add(m);
      else
        (place.registered ? f.registered : large ? f.unregisteredLarge : f.unregisteredSmall).add(m);
    };
    // A document read from its totals has its money here and not in a line, so leaving this out
    // would drop every note kept without lines.
    if (money.fromTotals) add(money.totalsOnly);
    for (const billing::LineMoney& m : money.lines) add(m);
    // Freight counts as one more line at its own rate, and at a zero rate it joins the nil
    // figures.
    if (money.freight.taxable > 0) add(money.freight);
  }
  return f;
}

// Registered and unregistered suppliers are joined in each sum, because 4(A)(5) of GSTR-3B gives a
// single figure for both.
struct Gstr2Cells {
  Heads availed, debitNotes;
  explicit Gstr2Cells(const Written& w) {
    auto credit = [](const Sheet& s, Heads& into, const char* i, const char* c, const char* st) {
      const int key = columnOf(s, 4, "Taxable Value");
      into.add(columnSum(s, 4, "Taxable Value"), columnSum(s, 4, i, key), columnSum(s, 4, c, key),
               columnSum(s, 4, st, key));
    };
    credit(w.sheet("b2b"), availed, "Availed ITC Integrated Tax", "Availed ITC Central Tax", "Availed ITC State/UT Tax");
    credit(w.sheet("b2bur"), availed, "Availed ITC Integrated Tax", "Availed ITC Central Tax",
           "Availed ITC State/UT Tax");
    credit(w.sheet("cdnr"), debitNotes, "Availed ITC Integrated Tax", "Availed ITC Central Tax",
           "Availed ITC State/UT Tax");
    credit(w.sheet("cdnur"), debitNotes, "Availed ITC Integrated Tax", "Availed ITC Central Tax",
           "Availed ITC State/UT Tax");
  }
};

// The parameter is the seed of the books, so each seed runs and fails as a test of its own.
class ReturnsReconcile : public ::testing::TestWithParam<unsigned> {};

TEST_P(ReturnsReconcile, EveryReturnTicksAgainstTheOthersOnTheWrittenWorkbooks) {
  const Books books(GetParam());
  const QString period = QStringLiteral("05/2025");
  const QDateTime start(QDate(2025, 5, 1), QTime(0, 0)), end(QDate(2025, 5, 31), QTime(23, 59));

  const Gstr1DetailedReport r1 = ReportEngine::calculateDetailedGstr1(kGstin, "Zelk Traders", period, books.sales,
                                                                      "Zelk", kState, books.saleReturns);
  const Gstr2DetailedReport r2 = ReportEngine::calculateDetailedGstr2(
      kGstin, "Zelk Traders", period, books.purchases, start, end, kState, books.purchaseReturns);
  // The document lists share one type and each calculation takes them in a different order, so a
  // swapped pair would compile. Check the order against the declaration when changing any of these
  // calls.
  const Gstr3BReportData r3 = ReportEngine::calculateGstr3B(kGstin, period, books.purchases, books.sales,
                                                            books.saleReturns, books.purchaseReturns, start, end,
                                                            zelk::systemClock(), kState);
  const Gstr9ReportData r9 = ReportEngine::calculateGstr9(kGstin, "Zelk Traders", books.purchases, books.saleReturns,
                                                          books.sales, start, "Zelk", kState, books.purchaseReturns);

  const Written w1 = return_workbook::write("gstr1", [&](zelk::XlsxWorkbook& b) {
    zelk::Gstr1ExcelExporter::generateGstr1Excel(r1, b);
  });
  const Written w2 = return_workbook::write("gstr2", [&](zelk::XlsxWorkbook& b) {
    zelk::Gstr2ExcelExporter::generateGstr2Excel(r2, b);
  });
  const Written w3 = return_workbook::write("gstr3b", [&](zelk::XlsxWorkbook& b) {
    zelk::Gstr3bExcelExporter::generateGstr3bExcel(r3, b);
  });
  const Written w9 = return_workbook::write("gstr9", [&](zelk::XlsxWorkbook& b) {
    zelk::Gstr9ExcelExporter::generateGstr9Excel(r9, b);
  });

  const Gstr1Cells g1(w1);
  const NoteFigures notes = creditNotes(books.saleReturns);

  // GSTR-1: the HSN tables hold every document (lines, totals, freight under its SAC) and
  // nothing else; notes stay out of them.
  EXPECT_PAISE(g1.hsnB2b.taxable, g1.b2b + g1.nilRegistered + notes.nilRegistered.taxable);
  // The b2cs sheet is already lowered by small unregistered notes, so they are added back: sales
  // of 500 less a return of 100 are written as 400, while the HSN table holds 500. Nil notes are
  // added back likewise. Large notes sit in cdnur and leave b2cl whole, so they are not added.
  EXPECT_PAISE(g1.hsnB2c.taxable,
               g1.b2cl + g1.b2cs + notes.unregisteredSmall.taxable + g1.nilUnregistered + notes.nilUnregistered.taxable);
  expectHeads(g1.hsnB2b, g1.listRegistered, "hsn(b2b) against the registered rows");
  expectHeads(g1.hsnB2c, g1.listUnregistered, "hsn(b2c) against the unregistered rows");
  Heads bothHsn = g1.hsnB2b;
  bothHsn.add(g1.hsnB2c);
  expectHeads(g1.itemSummary, bothHsn, "itemSummary = hsn(b2b) + hsn(b2c)");
  // The screen's cards and the sheet's total row are the sums of the rows as written.
  expectHeads(g1.listTotal, g1.listAll, "the GSTR-1 total row");
  expectHeads({r1.totalTaxableValue, r1.totalIgst, r1.totalCgst, r1.totalSgst}, g1.listAll, "the GSTR-1 cards");

  // GSTR-3B 3.1 against GSTR-1.
  const Sheet& s31 = w3.sheet("3.1 Report");
  const Heads outward{numberAt(s31, 5, 2), numberAt(s31, 5, 3), numberAt(s31, 5, 4), numberAt(s31, 5, 5)};
  // Only the two note tables are taken off, since small unregistered notes have already lowered
  // b2cs and would otherwise count twice.
  EXPECT_PAISE(outward.taxable, g1.b2b + g1.b2cl + g1.b2cs - g1.cdnr - g1.cdnur);
  // The document list shows sales before any note, so here, unlike the taxable check above, small
  // unregistered notes come off too.
  Heads outwardHeads = g1.listTaxed;
  outwardHeads.add(notes.taxed(), -1);
  expectHeads(outward, outwardHeads, "3.1(a) heads");
  // The nil figures on the exemp sheet are already less their notes, so nothing is subtracted
  // here.
  EXPECT_PAISE(numberAt(s31, 7, 2), g1.nilRegistered + g1.nilUnregistered);

  // 3.2 by place: the B2C supplies beyond the home state, less the large ones' notes.
  std::map<QString, double> expected32;
  for (const auto& [place, v] : g1.b2clByPlace) expected32[place] = p(expected32[place] + v);
  // Small supplies inside the home state share the b2cs sheet but have no place in 3.2.
  for (const auto& [place, v] : g1.b2csByPlace)
    if (place != kHome) expected32[place] = p(expected32[place] + v);
  // A place with notes and no sales this month goes below zero and is expected to be written that
  // way.
  for (const auto& [place, v] : g1.cdnurByPlace) expected32[place] = p(expected32[place] - v);
  std::map<QString, double> written32;
  const Sheet& s32 = w3.sheet("3.2 Report");
  forEachRow(s32, 4, 2, [&](int row) { written32[textAt(s32, row, 1)] = p(numberAt(s32, row, 2)); });
  // A place whose notes cancel its sales may be listed at zero on one side and absent on the
  // other, so zeros are dropped from both maps. The comparison below is exact, which holds because
  // both sides end in the same rounding to paise.
  for (auto it = expected32.begin(); it != expected32.end();) it = it->second == 0 ? expected32.erase(it) : ++it;
  for (auto it = written32.begin(); it != written32.end();) it = it->second == 0 ? written32.erase(it) : ++it;
  EXPECT_EQ(written32, expected32);

  // 3B 4(A)(5): GSTR-2's credit less its debit notes, of registered and unregistered suppliers.
  const Gstr2Cells g2(w2);
  const Sheet& s4 = w3.sheet("4 Report");
  // This table gives taxes without a taxable value, so the zero is a filler and the check below
  // leaves it out.
  const Heads itc{0, numberAt(s4, 8, 2), numberAt(s4, 8, 3), numberAt(s4, 8, 4)};
  Heads credit = g2.availed;
  credit.add(g2.debitNotes, -1);
  expectHeads(itc, credit, "4(A)(5) against GSTR-2", false);

  // GSTR-9 against GSTR-1 and GSTR-3B.
  const Sheet& t4 = w9.sheet("4");
  // The sheet puts CGST and SGST in columns 4 and 5 and IGST in 6, while Heads takes IGST first;
  // tables 6 and 17 are read with the same shift.
  auto row9 = [&](int row) {
    return Heads{numberAt(t4, row, 3), numberAt(t4, row, 6), numberAt(t4, row, 4), numberAt(t4, row, 5)};
  };
  Heads b2cHeads = g1.listUnregistered;
  b2cHeads.add(notes.unregisteredLarge, -1);
  b2cHeads.add(notes.unregisteredSmall, -1);
  EXPECT_PAISE(row9(9).taxable, g1.b2cl + g1.b2cs - g1.cdnur);
  // The taxable value is left out because the listed rows include nil supplies, which 4A does not
  // count. They bear no tax, so the heads still agree.
  expectHeads(row9(9), b2cHeads, "4A heads", false);
  EXPECT_PAISE(row9(10).taxable, g1.b2b);
  // 4B stands before credit notes; those of registered buyers have their own row, checked against
  // cdnr below.
  expectHeads(row9(10), g1.listRegistered, "4B heads", false);
  Heads subtotal = row9(9);
  subtotal.add(row9(10));
  expectHeads(row9(17), subtotal, "4H = 4A + 4B");
  EXPECT_PAISE(row9(18).taxable, g1.cdnr);
  expectHeads(row9(23), outward, "4N against 3.1(a)");
  const double nil = numberAt(w9.sheet("5"), 8, 3);
  EXPECT_PAISE(nil, g1.nilRegistered + g1.nilUnregistered);
  const Sheet& t6 = w9.sheet("6");
  expectHeads({0, numberAt(t6, 2, 6), numberAt(t6, 2, 4), numberAt(t6, 2, 5)}, itc, "6A against 3B 4(A)", false);
  const Sheet& t17 = w9.sheet("17");
  Heads hsn17;
  // This HSN table is net of credit notes, unlike the HSN sheets of GSTR-1, which is why it is
  // held against the net 4N and 5E.
  forEachRow(t17, 3, 4, [&](int row) {
    hsn17.add(numberAt(t17, row, 4), numberAt(t17, row, 8), numberAt(t17, row, 6), numberAt(t17, row, 7));
  });
  Heads table4n5e = row9(23);
  // Nil supplies add to the taxable value alone.
  table4n5e.add(nil, 0, 0, 0);
  expectHeads(hsn17, table4n5e, "table 17 = 4N + 5E");

  // The P&L counts the same sales at the same taxable value, and the GST the returns count.
  const ProfitLossReport pl = ReportEngine::calculateProfitAndLoss({}, {}, books.purchaseReturns, books.purchases,
                                                                   books.saleReturns, books.sales, kGstin, kState);
  EXPECT_PAISE(pl.totalSales, r1.totalTaxableValue);
  // Sales less returns cover both taxed and nil supplies, so the two rows of 3.1 are added
  // together.
  EXPECT_PAISE(p(pl.totalSales - pl.saleReturns), outward.taxable + numberAt(s31, 7, 2));
  DocumentView sales, saleReturns, purchases, purchaseReturns;
  // The views hold pointers into the books. The loops must bind by reference, or each pointer
  // would outlive the copy it points to.
  for (const Invoice& d : books.sales) sales.entries().push_back(&d);
  for (const Invoice& d : books.saleReturns) saleReturns.entries().push_back(&d);
  for (const Invoice& d : books.purchases) purchases.entries().push_back(&d);
  for (const Invoice& d : books.purchaseReturns) purchaseReturns.entries().push_back(&d);
  ReportInputs in;
  Business company;
  company.gstin = kGstin;
  company.state = kState;
  in.business = company;
  in.sales = &sales;
  in.saleReturns = &saleReturns;
  in.purchases = &purchases;
  in.purchaseReturns = &purchaseReturns;
  const PeriodGst gst = report_data::periodGst(in);
  // Both figures are net: the tax collected is less credit notes and the tax paid less debit
  // notes, each over all three heads.
  EXPECT_PAISE(gst.collected, outward.igst + outward.cgst + outward.sgst);
  EXPECT_PAISE(gst.paid, itc.igst + itc.cgst + itc.sgst);

  // Bill-wise profit: every row's profit is its value less its cost as written.
  for (const BillWiseProfitEntry& e : ReportEngine::calculateBillWiseProfit({}, books.sales, kGstin, kState))
    EXPECT_PAISE(e.profit, e.revenue - e.cost) << e.invoiceNumber.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SeededBooks, ReturnsReconcile, ::testing::Values(1u, 7u, 42u, 2024u, 90210u));

#undef EXPECT_PAISE

}  // namespace returns_reconcile
