/*
 * Builds the pages of the four GST returns in two stages. First buildGstReturnPage picks the
 * return that was computed and one of four page functions turns its numbers into a GstReturnPage,
 * which is plain data: texts, figures, pills, warnings and tables. Then GstReturnView turns such a
 * page into widgets, adding the banner, header card, figures, bar, warnings and tables from top to
 * bottom and leaving out the parts the page does not fill. Button clicks go back through the
 * callback given to the view. Pills sit in a small wrapping layout defined here, as their number
 * and width vary.
 */
#include "screens/reports/report_gst_views.h"

#include "screens/reports/report_card_table.h"
#include "screens/reports/report_figure_section.h"
#include "screens/reports/report_view_families.h"
#include "widgets/card.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

using report_cells::amount;
using report_cells::wholeNumber;
using report_views::table;

namespace {

QString rate(double r) { return wholeNumber(r) + u'%'; }
QString count(qsizetype n) { return QString::number(n); }

QStringList facts(const ReportInputs& in) {
  return {QStringLiteral("GSTIN: ") + report_data::returnGstin(in),
          QStringLiteral("Legal Name: ") + report_data::businessName(in),
          QStringLiteral("State: ") + report_data::returnState(in)};
}

// Keeps a warning short by naming at most eight entries: eleven numbers come out as the first
// eight, then " and 3 more". Exactly eight are named in full with no tail.
QString named(const QStringList& numbers) {
  constexpr int kNamed = 8;
  QString out = numbers.mid(0, kNamed).join(QStringLiteral(", "));
  if (numbers.size() > kNamed) out += QStringLiteral(" and %1 more").arg(numbers.size() - kNamed);
  return out;
}

// Besides copying totals into figures, this page gathers what would hold up filing: supplies
// without a place of supply and GSTINs that fail the check. It is the one page function that fills
// barPills, and the view shows its export and share bar only when those are present.
GstReturnPage gstr1Page(const ReportInputs& in, const Gstr1DetailedReport& r) {
  GstReturnPage p;
  p.report = QStringLiteral("GSTR 1");
  p.headerCard = true;
  p.periodLine = QStringLiteral("Period: ") + report_data::returnPeriodText(in.period);
  p.tag = QStringLiteral("GSTR-1 Format");
  p.facts = facts(in);
  p.figures = {{QStringLiteral("Total Invoice Value"), amount(r.totalInvoiceValue), report_colours::navy()},
               {QStringLiteral("Taxable Value"), amount(r.totalTaxableValue), report_colours::green()},
               {QStringLiteral("IGST Amount"), amount(r.totalIgst), report_colours::blue()},
               {QStringLiteral("CGST Amount"), amount(r.totalCgst), report_colours::amber()},
               {QStringLiteral("SGST Amount"), amount(r.totalSgst), report_colours::red()},
               {QStringLiteral("Cess Amount"), amount(r.totalCess), report_colours::grey()}};
  QStringList series;
  // Each document series becomes one text such as "A1 - A40 (38)", where the number in brackets is
  // the summary's own total and is not derived from the two ends. Several series are joined by
  // commas in the last pill.
  for (const Gstr1DocsSummary& s : r.docs)
    series << s.fromNumber + QStringLiteral(" - ") + s.toNumber + QStringLiteral(" (") + count(s.totalNumber) + u')';
  p.barPills = {{QStringLiteral("B2B (Table 4)"), count(r.b2b.size()) + QStringLiteral(" Items")},
                {QStringLiteral("B2CS (Table 7)"), count(r.b2cs.size()) + QStringLiteral(" Buckets")},
                {QStringLiteral("HSN (Table 12)"), count(r.itemSummary.size()) + QStringLiteral(" Items")},
                {QStringLiteral("Docs (Table 13)"), series.join(QStringLiteral(", "))}};

  // Entries that share an invoice number are named once, in the order they first appear. The list
  // holds only entries marked as lacking a place of supply, so an empty list means no warning.
  QStringList b2cl;
  for (const Gstr1B2clEntry& e : r.b2cl)
    if (e.placeOfSupplyUnknown && !b2cl.contains(e.invoiceNumber)) b2cl << e.invoiceNumber;
  // These entries are summed and counted instead of named, as the warning speaks of their taxable
  // value and the number of buckets.
  double b2csTaxable = 0;
  int b2csRows = 0;
  for (const Gstr1B2csEntry& e : r.b2cs)
    if (e.placeOfSupplyUnknown) {
      b2csTaxable += e.taxableValue;
      ++b2csRows;
    }
  // The offline tool refuses a row whose GSTIN fails the check, as it refuses one without a
  // place of supply: such documents are named before anything is filed.
  if (!r.gstinsToCheck.isEmpty()) {
    // The lists keep the order of first appearance for the message and the sets answer whether a
    // value was seen. Documents and GSTINs are tracked apart, because one buyer can stand behind
    // several documents: three documents of one buyer give three numbers and one GSTIN.
    QStringList documents, gstins;
    QSet<QString> seenDocuments, seenGstins;
    for (const GstinToCheckEntry& e : r.gstinsToCheck) {
      if (!seenDocuments.contains(e.documentNumber)) {
        seenDocuments.insert(e.documentNumber);
        documents << e.documentNumber;
      }
      if (!seenGstins.contains(e.gstin)) {
        seenGstins.insert(e.gstin);
        gstins << e.gstin;
      }
    }
    // The GSTINs stand in the brackets and the documents after the colon. Each list is shortened
    // on its own, so the two may end in different "more" counts.
    p.warnings << QStringLiteral("Documents whose buyer's GSTIN fails the check (") + named(gstins) +
                      QStringLiteral("): ") + named(documents) +
                      QStringLiteral(". The offline tool refuses them: mend the buyers' GSTINs before filing; the "
                                     "workbook says what is wrong with each.");
  }
  if (!b2cl.isEmpty())
    p.warnings << QStringLiteral("B2CL invoices without the buyer's state (place of supply): ") + named(b2cl) +
                      QStringLiteral(". Set the buyer's state before filing.");
  // Tests the number of rows and not the sum, so entries whose values add up to 0 still raise the
  // warning. One row reads "1 bucket", two read "2 buckets".
  if (b2csRows > 0)
    p.warnings << QStringLiteral("B2CS supplies of %1 taxable value (%2 %3) have no place of supply: set the buyers' "
                                 "state before filing.")
                      .arg(amount(b2csTaxable))
                      .arg(b2csRows)
                      .arg(b2csRows == 1 ? QStringLiteral("bucket") : QStringLiteral("buckets"));

  // The table builder takes its rows as a vector, so the report's list is copied into one and the
  // report itself stays untouched for other uses.
  p.tables.push_back(table(
      QStringLiteral("GSTR-1 Outward Supplies (") + count(r.invoices.size()) + QStringLiteral(" Entries)"),
      {"Party GSTIN", "Party Name", "Type", "Invoice No.", "Date", "Invoice Value", "Rate", "Taxable Value", "IGST",
       "CGST", "SGST", "Cess", "Place of Supply"},
      std::vector<Gstr1InvoiceEntry>(r.invoices.begin(), r.invoices.end()), [](const Gstr1InvoiceEntry& e) {
        // An empty GSTIN alone decides both the first and the third cell, so a row cannot show a
        // number and read B2C. It does not ask whether the number passes the check; such rows
        // still read B2B.
        const bool registered = !e.gstin.isEmpty();
        return QStringList{registered ? e.gstin : QStringLiteral("URP (Consumer)"),
                           e.partyName,
                           registered ? QStringLiteral("B2B") : QStringLiteral("B2C"),
                           e.invoiceNumber,
                           e.invoiceDate,
                           amount(e.invoiceValue),
                           rate(e.rate),
                           amount(e.taxableValue),
                           amount(e.igst),
                           amount(e.cgst),
                           amount(e.sgst),
                           amount(e.cess),
                           e.placeOfSupply.isEmpty() ? QStringLiteral("Local") : e.placeOfSupply};
      }));
  return p;
}

// This page has both a banner, which carries the export button, and a header card with its own
// pills. It leaves barPills empty, so the view adds no second export button for it.
GstReturnPage gstr2Page(const ReportInputs& in, const Gstr2DetailedReport& r) {
  GstReturnPage p;
  p.report = QStringLiteral("GSTR 2");
  p.banner = true;
  p.bannerTitle = QStringLiteral("Official Government GST Portal Offline Format (13 Sheets)");
  p.bannerLine = QStringLiteral(
      "Includes B2B(3), B2BUR(4B), IMPS, IMPG, CDNR, CDNUR, AT, ATADJ, EXEMP(7), ITCR(11), HSN(13) & Item Summary.");
  p.bannerButton = QStringLiteral("Export Official GSTR-2 Excel (.xlsx)");
  p.headerCard = true;
  p.periodLine = QStringLiteral("Period: ") + report_data::returnPeriodText(in.period);
  p.tag = QStringLiteral("GSTR-2 (ITC)");
  p.facts = facts(in);
  p.headerPills = {{QStringLiteral("B2B Registered"), count(r.b2b.size())},
                   {QStringLiteral("B2BUR Unregistered"), count(r.b2bur.size())},
                   {QStringLiteral("Exempt"), count(r.exemp.size())},
                   {QStringLiteral("HSN Summary"), count(r.hsnSummary.size())},
                   {QStringLiteral("Item Summary"), count(r.itemSummary.size())}};
  // The amounts are taken from the report's totals and not summed again from the table rows, so
  // the tiles depend on those totals being complete, totalTax included.
  p.figures = {{QStringLiteral("Total Purchase Value"), amount(r.totalInvoiceValue), report_colours::navy()},
               {QStringLiteral("Taxable Value"), amount(r.totalTaxableValue), report_colours::blue()},
               {QStringLiteral("ITC - IGST"), amount(r.totalIgst), report_colours::navy()},
               {QStringLiteral("ITC - CGST"), amount(r.totalCgst), report_colours::amber()},
               {QStringLiteral("ITC - SGST"), amount(r.totalSgst), report_colours::red()},
               {QStringLiteral("ITC - Cess"), amount(r.totalCess), report_colours::grey()},
               {QStringLiteral("Total Eligible ITC"), amount(r.totalTax), report_colours::green()}};
  p.tables.push_back(table(QStringLiteral("Table 3: Registered B2B Inward Purchases (") + count(r.b2b.size()) +
                               QStringLiteral(" Invoices/Rates)"),
                           {"Supplier GSTIN", "Invoice No.", "Date", "Invoice Value", "POS", "Rate", "Taxable Value",
                            "IGST", "CGST", "SGST", "Cess", "ITC Availed"},
                           std::vector<Gstr2B2bEntry>(r.b2b.begin(), r.b2b.end()), [](const Gstr2B2bEntry& e) {
                             // The last cell joins two facts: the four availed credits added
                             // together, and the eligibility text in brackets. Availed credit is
                             // kept apart from the tax paid in the cells before it, so the two can
                             // differ on one row.
                             return QStringList{e.supplierGstin,
                                                e.invoiceNumber,
                                                e.invoiceDate,
                                                amount(e.invoiceValue),
                                                e.placeOfSupply,
                                                rate(e.rate),
                                                amount(e.taxableValue),
                                                amount(e.igstPaid),
                                                amount(e.cgstPaid),
                                                amount(e.sgstPaid),
                                                amount(e.cessPaid),
                                                amount(e.availedCgst + e.availedSgst + e.availedIgst + e.availedCess) +
                                                    QStringLiteral(" (") + e.eligibility + u')'};
                           }));
  p.tables.push_back(table(QStringLiteral("Table 13: Item Summary of Inward Supplies (") + count(r.itemSummary.size()) +
                               QStringLiteral(" Items)"),
                           {"Item Description", "UQC", "Total Qty", "Taxable Value", "IGST", "CGST", "SGST", "Cess",
                            "Total ITC"},
                           std::vector<Gstr1HsnEntry>(r.itemSummary.begin(), r.itemSummary.end()),
                           [](const Gstr1HsnEntry& e) {
                             // A summary entry may have no description, and a dash then stands in
                             // its place. Total ITC is worked out here as the sum of the four tax
                             // cells of the row, cess included.
                             return QStringList{e.description.value_or(QStringLiteral("-")),
                                                e.uqc,
                                                report_cells::quantity(e.totalQuantity),
                                                amount(e.taxableValue),
                                                amount(e.igst),
                                                amount(e.cgst),
                                                amount(e.sgst),
                                                amount(e.cess),
                                                amount(e.cgst + e.sgst + e.igst + e.cess)};
                           }));
  return p;
}

// Takes only the computed figures, not the inputs, so it can set no facts or period line and
// leaves the header card off. Its report name is a default that buildGstReturnPage replaces.
GstReturnPage gstr3bPage(const Gstr3BReportData& d) {
  GstReturnPage p;
  p.report = QStringLiteral("GSTR 3 B");
  p.banner = true;
  p.bannerTitle = QStringLiteral("Official Government GST Portal Offline Format (4 Sheets)");
  p.bannerLine = QStringLiteral(
      "Includes Table 3.1, 3.2, 4 (Eligible ITC) & 5 (Exempt Supplies) matching the GST Offline Utility.");
  p.bannerButton = QStringLiteral("Export Official GSTR-3B Excel (.xlsx)");
  // Cess credit sets off cess alone.
  const double netCess = std::max(0.0, d.outwardCess - d.itcCess);
  // netCess is floored at zero: cess of 500 against a credit of 200 leaves 300, and against a
  // credit of 800 leaves 0, never a negative payable. The last figure adds it to netTaxPayable, so
  // that field must leave cess out, or cess would count twice.
  p.figures = {
      {QStringLiteral("Output Tax (Outward)"), amount(d.outwardIgst + d.outwardCgst + d.outwardSgst + d.outwardCess),
       report_colours::navy()},
      {QStringLiteral("Eligible ITC (Inward)"), amount(d.itcIgst + d.itcCgst + d.itcSgst + d.itcCess),
       report_colours::green()},
      {QStringLiteral("Net IGST Payable"), amount(d.netIgstPayable), report_colours::blue()},
      {QStringLiteral("Net CGST Payable"), amount(d.netCgstPayable), report_colours::amber()},
      {QStringLiteral("Net SGST Payable"), amount(d.netSgstPayable), report_colours::red()},
      {QStringLiteral("Net Cess Payable"), amount(netCess), report_colours::grey()},
      {QStringLiteral("Total Net Tax Payable"), amount(d.netTaxPayable + netCess), report_colours::darkRed()}};

  // The flag is kept apart from the two sums so that marked entries are reported even when their
  // amounts come to 0. All marked entries go into a single warning.
  double unknownTaxable = 0, unknownIgst = 0;
  bool unknown = false;
  for (const Gstr3BInterStateEntry& e : d.interStateUnregistered)
    if (e.placeOfSupplyUnknown) {
      unknown = true;
      unknownTaxable += e.taxableValue;
      unknownIgst += e.igst;
    }
  if (unknown)
    p.warnings << QStringLiteral("Table 3.2: inter-state supplies of %1 taxable value (%2 IGST) to unregistered buyers "
                                 "have no place of supply: set the buyers' state before filing.")
                      .arg(amount(unknownTaxable), amount(unknownIgst));

  using Rows = std::vector<QStringList>;
  // For tables whose rows are written out here as finished text: the row function hands each row
  // back unchanged. Each row must therefore already have as many cells as there are headings.
  auto fixed = [](QString title, QStringList headers, Rows rows) {
    return table(std::move(title), std::move(headers), std::move(rows), [](const QStringList& r) { return r; });
  };
  const QString zero = amount(0);
  // After the taxable value the tax cells run integrated, central, state, cess. The GSTR-9 tables
  // further down put integrated tax after the state tax, so rows cannot be carried from one return
  // to the other unchanged.
  p.tables.push_back(fixed(
      QStringLiteral("3.1 Details of outward supplies and inward supplies liable to reverse charge"),
      {"Nature of Supplies", "Total Taxable Value", "Integrated Tax", "Central Tax", "State/UT Tax", "Cess"},
      {{"(a) Outward taxable supplies (other than zero rated, nil rated and exempted)", amount(d.outwardTaxableValue),
        amount(d.outwardIgst), amount(d.outwardCgst), amount(d.outwardSgst), amount(d.outwardCess)},
       {"(b) Outward taxable supplies (zero rated)", zero, zero, zero, zero, zero},
       {"(c) Other outward supplies (nil rated, exempted)", amount(d.nilExemptValue), zero, zero, zero, zero},
       {"(d) Inward supplies (liable to reverse charge)", zero, zero, zero, zero, zero},
       {"(e) Non-GST outward supplies", zero, zero, zero, zero, zero}}));
  p.tables.push_back(table(
      QStringLiteral("3.2 Details of inter-State supplies made to unregistered persons, composition dealer and UIN holders"),
      {"Place of Supply (State/UT)", "Supplies to Unregistered (Taxable)", "Supplies to Unregistered (IGST)",
       "Supplies to Composition (Taxable)", "Supplies to Composition (IGST)", "Supplies to UIN (Taxable)",
       "Supplies to UIN (IGST)"},
      std::vector<Gstr3BInterStateEntry>(d.interStateUnregistered.begin(), d.interStateUnregistered.end()),
      [](const Gstr3BInterStateEntry& e) {
        // This cell looks at the text itself, while the warning above goes by
        // placeOfSupplyUnknown. An entry with the flag set and some text would show that text here
        // and still be counted in the warning.
        return QStringList{e.placeOfSupply.isEmpty() ? QStringLiteral("Not on record") : e.placeOfSupply,
                           amount(e.taxableValue),
                           amount(e.igst),
                           amount(e.compositionTaxableValue),
                           amount(e.compositionIgst),
                           amount(e.uinTaxableValue),
                           amount(e.uinIgst)};
      }));
  // Stands for the four tax cells of a row with nothing in it. It holds no cell for the
  // description, which row4 puts in front to make five.
  const QStringList zeros4{zero, zero, zero, zero};
  auto row4 = [&](const char* details, const QStringList& values) { return QStringList{details} + values; };
  // The net tax row uses the same three net fields and the same netCess as the tiles, so the table
  // and the tiles show equal amounts. Cess is not taken from d directly, because only netCess has
  // the credit set off and the floor applied.
  p.tables.push_back(fixed(
      QStringLiteral("4. Details of eligible Input Tax Credit (ITC - Purchases)"),
      {"Details", "Integrated Tax", "Central Tax", "State/UT Tax", "Cess"},
      {row4("(A) (1) Import of goods", zeros4), row4("(A) (2) Import of services", zeros4),
       row4("(A) (3) Inward supplies liable to reverse charge", zeros4),
       row4("(A) (4) Inward supplies from ISD", zeros4),
       row4("(A) (5) All other ITC (Purchases from Registered Suppliers)",
            {amount(d.itcIgst), amount(d.itcCgst), amount(d.itcSgst), amount(d.itcCess)}),
       row4("(D) (1) Ineligible ITC as per section 17(5)", zeros4), row4("(D) (2) Ineligible ITC - Others", zeros4),
       row4("Net GST Tax Payable to Government",
            {amount(d.netIgstPayable), amount(d.netCgstPayable), amount(d.netSgstPayable), amount(netCess)}),
       row4("ITC carried forward",
            {amount(d.itcCarriedForwardIgst), amount(d.itcCarriedForwardCgst), amount(d.itcCarriedForwardSgst),
             zero})}));
  p.tables.push_back(fixed(QStringLiteral("5. Values of exempt, nil-rated and non-GST inward supplies"),
                           {"Nature of Supplies", "Inter-State supplies", "Intra-State supplies"},
                           {{"From a supplier under composition scheme, Exempt and Nil rated supply", zero, zero},
                            {"Non GST supply", zero, zero}}));
  return p;
}

// Lays the annual figures out in the numbered tables of the return. Sub-totals and net rows are
// printed as they come in g and are not added up here, so a change to one row's source does not
// move the totals below it.
GstReturnPage gstr9Page(const ReportInputs& in, const Gstr9ReportData& g) {
  GstReturnPage p;
  p.report = QStringLiteral("GSTR 9");
  p.banner = true;
  p.bannerTitle = QStringLiteral("Official 13-Sheet GST Portal GSTR-9 Annual Return Utility");
  p.bannerNarrowTitle = QStringLiteral("Official 13-Sheet GST Portal GSTR-9 Utility");
  // A year text of "2024-25" would make the badge "FY 2024-25". The badge also changes how the
  // banner spreads its title line.
  p.bannerBadge = QStringLiteral("FY ") + g.financialYear;
  p.bannerLine = QStringLiteral(
                     "Statutory annual reconciliation covering 13 portal sheets (4, 5, 6, 7, 8, 9, 10_11_12_13, 14, "
                     "15, 16, 17, 18, 19). GSTIN: ") +
                 report_data::returnGstin(in);
  p.bannerButton = QStringLiteral("Export Official GSTR-9 Excel (.xlsx)");
  // Output tax adds the four net tax fields, the same ones shown in row 4N and again in row 5N, so
  // this tile should equal the sum of the tax cells in either row.
  p.figures = {
      {QStringLiteral("Annual Turnover"), amount(g.totalTurnover), report_colours::navy()},
      {QStringLiteral("Annual Output Tax"), amount(g.netCgst + g.netSgst + g.netIgst + g.netCess),
       report_colours::amber()},
      {QStringLiteral("Annual Inward Purchases"), amount(g.inwardTaxableValue), report_colours::blue()},
      {QStringLiteral("Annual ITC Claimed"), amount(g.totalEligibleItc()), report_colours::green()}};

  using Rows = std::vector<QStringList>;
  auto fixed = [](QString title, QStringList headers, Rows rows) {
    return table(std::move(title), std::move(headers), std::move(rows), [](const QStringList& r) { return r; });
  };
  const QString zero = amount(0);
  const QStringList supplyHeaders{"Nature of Supplies", "Taxable Value", "Central Tax", "State/UT Tax",
                                  "Integrated Tax", "Cess"};
  // The parameters follow the headings: central, state, integrated, then cess. All five are plain
  // doubles, so the compiler cannot catch two amounts passed in the wrong order.
  auto row = [&](const char* nature, double taxable, double c, double s, double i, double cess) {
    return QStringList{nature, amount(taxable), amount(c), amount(s), amount(i), amount(cess)};
  };
  p.tables.push_back(fixed(
      QStringLiteral("Table 4: Details of advances, inward and outward supplies made during the financial year on which "
                     "tax is payable"),
      supplyHeaders,
      {row("4A. Supplies made to un-registered persons (B2C)", g.b2cTaxableValue, g.b2cCgst, g.b2cSgst, g.b2cIgst,
           g.b2cCess),
       row("4B. Supplies made to registered persons (B2B)", g.b2bTaxableValue, g.b2bCgst, g.b2bSgst, g.b2bIgst,
           g.b2bCess),
       row("4G. Inward supplies on which tax is to be paid on reverse charge basis", g.reverseChargeTaxableValue,
           g.reverseChargeCgst, g.reverseChargeSgst, g.reverseChargeIgst, g.reverseChargeCess),
       row("4H. Sub-total (A to G1 above)", g.subtotalTaxableValue, g.subtotalCgst, g.subtotalSgst, g.subtotalIgst,
           g.subtotalCess),
       row("4I. Credit Notes issued in respect of transactions specified in (B) to (E) above (-)",
           g.creditNoteTaxableValue, g.creditNoteCgst, g.creditNoteSgst, g.creditNoteIgst, g.creditNoteCess),
       row("4M. Sub-total (I to L above)", g.adjustmentTaxableValue, g.adjustmentCgst, g.adjustmentSgst,
           g.adjustmentIgst, g.adjustmentCess),
       row("4N. Supplies and advances on which tax is to be paid (H + M) above", g.netTaxableValue, g.netCgst,
           g.netSgst, g.netIgst, g.netCess)}));
  // Gives dashes for the four tax cells, which sets a row where tax does not apply apart from one
  // whose tax amounts to zero. The dashes also keep the row at six cells, as the headings need.
  auto untaxed = [&](const char* nature, double taxable) {
    return QStringList{nature, amount(taxable), "-", "-", "-", "-"};
  };
  // Rows 5G and 5M read the same field, so they show the same amount. Row 5N goes through row and
  // not untaxed because it carries tax, taken from the net fields of 4N.
  p.tables.push_back(fixed(
      QStringLiteral("Table 5: Details of Outward supplies made during the financial year on which tax is not payable"),
      supplyHeaders,
      {untaxed("5D. Exempted", 0), untaxed("5E. Nil Rated", g.nilRatedValue),
       untaxed("5G. Sub-total (A to F above)", g.nonTaxedTurnover),
       untaxed("5M. Turnover on which tax is not to be paid (G + L above)", g.nonTaxedTurnover),
       row("5N. Total Turnover (including advances) (4N + 5M - 4G - 4G1 above)", g.totalTurnover, g.netCgst,
           g.netSgst, g.netIgst, g.netCess)}));
  // Takes two texts before the amounts, since this table has a Type column. The order of the taxes
  // is the one used by row.
  auto itc = [&](const char* description, const char* type, double c, double s, double i, double cess) {
    return QStringList{description, type, amount(c), amount(s), amount(i), amount(cess)};
  };
  // Shared by the three 6B rows, which differ in their Type cell, so the wording stays equal in
  // all three.
  const char* b6 = "6B. Inward supplies (other than imports and RCM)";
  p.tables.push_back(fixed(
      QStringLiteral("Table 6: Details of ITC availed during the financial year"),
      {"Description", "Type", "Central Tax", "State/UT Tax", "Integrated Tax", "Cess"},
      {itc("6A. Total amount of input tax credit availed through FORM GSTR-3B", "-", g.itcCgst, g.itcSgst, g.itcIgst,
           g.itcCess),
       itc(b6, "Inputs", g.itcCgst, g.itcSgst, g.itcIgst, g.itcCess), itc(b6, "Capital Goods", 0, 0, 0, 0),
       itc(b6, "Input Services", 0, 0, 0, 0),
       itc("6I. Sub-total (B to H above)", "-", g.itcCgst, g.itcSgst, g.itcIgst, g.itcCess),
       itc("6O. Total ITC availed (I + N above)", "-", g.totalItcCgst, g.totalItcSgst, g.totalItcIgst,
           g.totalItcCess)}));
  const QStringList hsnHeaders{"Rate of Tax",  "Total Quantity", "Taxable Value", "Central Tax",
                               "State/UT Tax", "Integrated Tax", "Total Tax"};
  // Used for both the outward and the inward HSN table. A quantity of 0 or less shows as a dash
  // instead of a number. There is no cess column in these tables, and the Total Tax cell adds just
  // the three taxes shown beside it.
  auto hsnRow = [](const Gstr9HsnEntry& e) {
    return QStringList{wholeNumber(e.rate) + u'%',
                       e.quantity > 0 ? report_cells::quantity(e.quantity) : QStringLiteral("-"),
                       amount(e.taxableValue),
                       amount(e.cgst),
                       amount(e.sgst),
                       amount(e.igst),
                       amount(e.cgst + e.sgst + e.igst)};
  };
  // A table without rows is left out altogether, heading included, unlike tables 4 to 6, which are
  // added whatever their amounts.
  if (!g.outwardHsn.isEmpty())
    p.tables.push_back(table(QStringLiteral("Table 17: HSN Summary of Outward Supplies"), hsnHeaders,
                             std::vector<Gstr9HsnEntry>(g.outwardHsn.begin(), g.outwardHsn.end()), hsnRow));
  if (!g.inwardHsn.isEmpty())
    p.tables.push_back(table(QStringLiteral("Table 18: HSN Summary of Inward Supplies"), hsnHeaders,
                             std::vector<Gstr9HsnEntry>(g.inwardHsn.begin(), g.inwardHsn.end()), hsnRow));
  return p;
}

// Chips left to right, on as many lines as the width needs.
class WrapLayout : public QLayout {
 public:
  // Passing the parent to QLayout installs this layout on the widget. The margins are set to zero
  // because arrange works from the bare rectangle and takes no account of margins.
  explicit WrapLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
  }
  // A layout owns its items, so they are freed here. The chips themselves are widgets owned by
  // their parent widget and are not deleted with the items. The loop ends when takeAt finds no
  // item left and returns null.
  ~WrapLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  // QLayout's addWidget wraps a widget in an item and ends up here, so this is where the chips
  // enter the list. Their order in the list is their order on screen.
  void addItem(QLayoutItem* item) override { items_.push_back(item); }
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int i) const override { return i >= 0 && i < count() ? items_[size_t(i)] : nullptr; }
  // Hands the item over to the caller, who must then delete it. An index out of range returns
  // null, which Qt's layout code expects as the sign that there are no more items.
  QLayoutItem* takeAt(int i) override {
    if (i < 0 || i >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(i)];
    items_.erase(items_.begin() + i);
    return item;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  // A trial run of arrange that moves nothing. The rectangle's height of 0 does not matter, since
  // arrange reads only its position and width.
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    arrange(rect, true);
  }
  QSize sizeHint() const override { return minimumSize(); }
  // The largest width and height among the single chips, not their sum, so the holder can shrink
  // until one chip stands on each line. The height for several lines comes from heightForWidth.
  QSize minimumSize() const override {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
  }

 private:
  // Returns the height used and moves the chips only when place is true, so measuring and placing
  // cannot disagree. In a width of 200 with a gap of 8, chips 90, 90 and 60 wide and 26 high go to
  // x 0 and 98; the third would end at 256, so it starts a line at y 34, and the height is 60.
  // With no chips the height is 0.
  int arrange(const QRect& rect, bool place) const {
    int x = rect.x(), y = rect.y(), line = 0;
    for (QLayoutItem* item : items_) {
      const QSize hint = item->sizeHint();
      // The first test keeps a chip that starts a line from wrapping, so one wider than the whole
      // width stays there and leaves no empty line above it. QRect's right() is one less than x
      // plus width, hence the + 1, which lets a chip that fits exactly stay.
      if (x > rect.x() && x + hint.width() > rect.right() + 1) {
        x = rect.x();
        y += line + gap_;
        line = 0;
      }
      if (place) item->setGeometry(QRect(QPoint(x, y), hint));
      x += hint.width() + gap_;
      // The tallest chip sets the line's height; it is reset at each wrap, after being added to y.
      line = std::max(line, hint.height());
    }
    return y + line - rect.y();
  }
  std::vector<QLayoutItem*> items_;
  int gap_;
};

QLabel* label(const QString& text, const QString& style) {
  auto* l = new QLabel(text);
  // Names and numbers from the books reach these labels. Without this, QLabel guesses the format
  // and would render text that looks like markup instead of showing it as typed.
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(style);
  return l;
}

}  // namespace

// For callers that have no computed return yet: it computes one and passes it on. A caller that
// already holds the PeriodReturn should use the other overload and save working it out twice.
GstReturnPage buildGstReturnPage(const QString& report, const ReportInputs& inputs) {
  return buildGstReturnPage(report, inputs, report_data::periodReturn(report, inputs));
}

GstReturnPage buildGstReturnPage(const QString& report, const ReportInputs& inputs,
                                 const report_data::PeriodReturn& computed) {
  // The page follows from which return is present in computed, not from the report name, and the
  // first one found in this order wins.
  if (computed.gstr1) return gstr1Page(inputs, *computed.gstr1);
  if (computed.gstr2) return gstr2Page(inputs, *computed.gstr2);
  if (computed.gstr9) return gstr9Page(inputs, *computed.gstr9);
  // Reached when none of the three returns above is present, whatever report was asked for. If
  // computed holds no GSTR-3B either, the figures are worked out here from the inputs, so the page
  // is still filled.
  GstReturnPage p = gstr3bPage(computed.gstr3b ? *computed.gstr3b : report_data::periodGstr3B(inputs));
  // Puts the caller's name in place of the fixed one from gstr3bPage. The other three pages have
  // returned by now and keep their own names.
  p.report = report;
  return p;
}

// ---- Widgets ----------------------------------------------------------------------------

QWidget* sheetPill(const QString& name, const QString& value) {
  // The frame has no parent yet; the layout it is added to gives it one.
  auto* pill = new QFrame;
  pill->setObjectName(QStringLiteral("reports:pill"));
  // The label and the value are also kept as properties, so each can be read from the pill without
  // taking its child labels apart.
  pill->setProperty("pillLabel", name);
  pill->setProperty("pillValue", value);
  // The colon in the object name is escaped because a bare one starts a pseudo-state in a style
  // sheet. The rule names this object because QLabel is itself a QFrame, and a plain QFrame rule
  // would draw a border around both texts too.
  pill->setStyleSheet(QStringLiteral("QFrame#reports\\:pill { background: white; border: 1px solid %1;"
                                     " border-radius: 12px; }")
                          .arg(theme::kBorder.name()));
  auto* row = new QHBoxLayout(pill);
  row->setContentsMargins(10, 4, 10, 4);
  row->setSpacing(0);
  row->addWidget(label(name + QStringLiteral(": "), QStringLiteral("font-size: 11px; font-weight: 500; color: %1;")
                                                        .arg(theme::kMutedText.name())));
  row->addWidget(label(value, QStringLiteral("font-size: 11px; font-weight: 700; color: %1;").arg(theme::kText.name())));
  // Maximum makes the size hint the widest the pill may be, so it stays as wide as its text.
  pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return pill;
}

// Everything is built from the page during construction, and wide is read just once, so a change
// of page or of window class needs a new view. The callback may be empty.
GstReturnView::GstReturnView(const GstReturnPage& page, bool wide, std::function<void(ReportAction)> act,
                             QWidget* parent)
    : QWidget(parent), act_(std::move(act)) {
  setObjectName(QStringLiteral("reports:gstReturn"));
  setProperty("report", page.report);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  if (page.banner) column->addWidget(banner(page, wide));
  if (page.headerCard) column->addWidget(headerCard(page));
  // The figure section takes a compact flag, the opposite of wide.
  if (!page.figures.empty()) column->addWidget(new ReportFigureSection(page.figures, !wide));
  if (!page.barPills.empty()) column->addWidget(returnBar(page, wide));
  if (!page.warnings.isEmpty()) column->addWidget(warnings(page));
  // One card is added for each table, in the order the page function pushed them, so the order on
  // screen is settled there.
  for (const ReportTableSpec& t : page.tables) column->addWidget(new ReportCardTable(t));
}

// Makes the export and the share buttons alike. An action other than shareWithCa gets the export
// name and the download icon, so a new kind of button needs its own case in both places.
QPushButton* GstReturnView::actionButton(const QString& text, ReportAction action, bool filled) {
  // QPushButton reads a single ampersand as the mark of a shortcut key and does not show it, so
  // the caption is passed through literalAmpersands first.
  auto* b = new QPushButton(literalAmpersands(text));
  b->setObjectName(action == ReportAction::shareWithCa ? QStringLiteral("reports:gstShare")
                                                       : QStringLiteral("reports:gstExport"));
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(38);
  b->setIcon(symbolIcon(action == ReportAction::shareWithCa ? Symbol::chat : Symbol::download,
                        filled ? QColor(Qt::white) : theme::kSuccess, 16));
  // The outlined style uses %1 twice, for text and border; one arg call fills both places.
  b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                           " padding: 7px 14px; font-weight: 700; }")
                                .arg(theme::kSuccess.name())
                          : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                           " border-radius: 8px; padding: 7px 14px; font-weight: 700; }")
                                .arg(theme::kSuccess.name()));
  // Naming this as the context ends the connection when the view is destroyed, so the lambda
  // cannot run with a dead pointer. With an empty callback a click does nothing.
  connect(b, &QPushButton::clicked, this, [this, action] {
    if (act_) act_(action);
  });
  return b;
}

QWidget* GstReturnView::pills(const std::vector<GstSheetPill>& list) {
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("reports:pills"));
  auto* flow = new WrapLayout(holder, 8);
  for (const GstSheetPill& pill : list) flow->addWidget(sheetPill(pill.label, pill.value));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Tells the surrounding layout that the height depends on the width, so it makes room for the
  // second and later lines when the chips wrap.
  policy.setHeightForWidth(true);
  holder->setSizePolicy(policy);
  return holder;
}

// The icon, the texts and the button share one row when wide; otherwise the button goes below
// them. The button always asks for the spreadsheet, whichever return the page shows.
QWidget* GstReturnView::banner(const GstReturnPage& page, bool wide) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("reports:gstBanner"));
  box->setStyleSheet(QStringLiteral("QFrame#reports\\:gstBanner { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(theme::tint(theme::kSuccess, 0.08).name(), theme::tint(theme::kSuccess, 0.35).name()));
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(14, 12, 14, 12);
  outer->setSpacing(10);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* icon = new QLabel;
  // The pixmap is drawn for the screen's pixel ratio, so the icon stays sharp on a scaled display.
  icon->setPixmap(symbolPixmap(Symbol::verified, theme::kSuccess, 28, devicePixelRatioF()));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* titleLine = new QHBoxLayout;
  titleLine->setSpacing(8);
  // The short title is used only on a narrow window and only if the page has one. GSTR 9 sets one;
  // GSTR 2 does not, so its full title is shown and wraps.
  const QString titleText = !wide && !page.bannerNarrowTitle.isEmpty() ? page.bannerNarrowTitle : page.bannerTitle;
  auto* title = label(titleText, QStringLiteral("font-weight: 700; font-size: 14px; color: %1;").arg(theme::kText.name()));
  title->setObjectName(QStringLiteral("reports:gstBannerTitle"));
  title->setWordWrap(!wide);
  // When wide, the title does not wrap, and its full length would otherwise push the banner's
  // least width up. Ignored lets it take whatever width is left, which the stretch of 1 below
  // gives it.
  if (wide) title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titleLine->addWidget(title, wide ? 1 : 0);
  if (!page.bannerBadge.isEmpty()) {
    auto* badge = label(page.bannerBadge, QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 2px 8px;"
                                                         " font-size: 11px; font-weight: 700;")
                                              .arg(theme::kSuccess.name()));
    badge->setObjectName(QStringLiteral("reports:gstBadge"));
    titleLine->addWidget(badge, 0, Qt::AlignVCenter);
  }
  // Keeps title and badge together at the left on a narrow window, where the title has no stretch
  // of its own. When wide with a badge nothing is added, because the title already takes the free
  // width and the badge sits at the right end.
  if (!wide || page.bannerBadge.isEmpty()) titleLine->addStretch(wide ? 0 : 1);
  texts->addLayout(titleLine);
  auto* line = label(page.bannerLine, QStringLiteral("font-size: 12px; color: %1;").arg(theme::kMutedText.name()));
  line->setObjectName(QStringLiteral("reports:gstBannerLine"));
  line->setWordWrap(true);
  texts->addWidget(line);
  row->addLayout(texts, 1);
  QPushButton* button = actionButton(page.bannerButton, ReportAction::spreadsheet, true);
  if (wide) {
    row->addWidget(button, 0, Qt::AlignVCenter);
    outer->addLayout(row);
  } else {
    outer->addLayout(row);
    outer->addWidget(button);
  }
  return box;
}

// Shows the period and the tag in the first line, then a rule, the facts side by side and last the
// header pills. Of the four pages, GSTR 2 is the one that sets such pills; GSTR 1 uses the card
// without them.
QWidget* GstReturnView::headerCard(const GstReturnPage& page) {
  auto* card = new Card(nullptr, 14);
  card->setObjectName(QStringLiteral("reports:gstHeader"));
  auto* top = new QHBoxLayout;
  auto* period = label(page.periodLine, QStringLiteral("font-weight: 700; font-size: 14px; color: %1;").arg(theme::kPrimary.name()));
  period->setObjectName(QStringLiteral("reports:gstPeriod"));
  // The period line gives way when space is short, so the tag beside it keeps its full width.
  period->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  top->addWidget(period, 1);
  auto* tag = label(page.tag, QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 2px 8px; font-size: 11px;"
                                             " font-weight: 700;")
                                  .arg(theme::tint(theme::kPrimary, 0.1).name(), theme::kPrimary.name()));
  tag->setObjectName(QStringLiteral("reports:gstTag"));
  top->addWidget(tag, 0, Qt::AlignVCenter);
  card->body()->addLayout(top);
  // A frame one pixel high, filled with the border colour, serves as the dividing line.
  auto* rule = new QFrame;
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::kBorder.name()));
  card->body()->addWidget(rule);
  auto* facts = new QHBoxLayout;
  facts->setSpacing(24);
  for (const QString& f : page.facts) {
    auto* fact = label(f, QStringLiteral("font-size: 12px; color: %1;").arg(theme::kText.name()));
    fact->setObjectName(QStringLiteral("reports:gstFact"));
    // Each fact may wrap within its own column, so a long legal name grows downwards instead of
    // widening the card.
    fact->setWordWrap(true);
    facts->addWidget(fact);
  }
  facts->addStretch(1);
  card->body()->addLayout(facts);
  if (!page.headerPills.empty()) card->body()->addWidget(pills(page.headerPills));
  return card;
}

// Both branches offer the same two actions and differ in layout and caption length. The wide
// caption names GSTR-1 outright, so another page that filled barPills would need its own caption.
QWidget* GstReturnView::returnBar(const GstReturnPage& page, bool wide) {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("reports:gstBar"));
  bar->setStyleSheet(QStringLiteral("QFrame#reports\\:gstBar { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(theme::tint(theme::kPrimary, 0.05).name(), theme::kBorder.name()));
  auto* column = new QVBoxLayout(bar);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(10);
  if (wide) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(pills(page.barPills), 1);
    // The export button is outlined and the share button filled, which makes sharing the more
    // prominent of the two.
    row->addWidget(actionButton(QStringLiteral("Export Official GSTR-1 Excel (.xlsx)"), ReportAction::spreadsheet, false),
                   0, Qt::AlignVCenter);
    row->addWidget(actionButton(QStringLiteral("Share with CA (WhatsApp)"), ReportAction::shareWithCa, true), 0,
                   Qt::AlignVCenter);
    column->addLayout(row);
  } else {
    column->addWidget(pills(page.barPills));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Equal stretch gives the two buttons the same share of the line below the pills.
    row->addWidget(actionButton(QStringLiteral("Export Excel"), ReportAction::spreadsheet, false), 1);
    row->addWidget(actionButton(QStringLiteral("Share with CA"), ReportAction::shareWithCa, true), 1);
    column->addLayout(row);
  }
  return bar;
}

// Each warning gets a wrapping label of its own, in the order the page function added them. The
// constructor calls this only when there is at least one, so the box is not drawn empty.
QWidget* GstReturnView::warnings(const GstReturnPage& page) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("reports:gstWarnings"));
  box->setStyleSheet(QStringLiteral("QFrame#reports\\:gstWarnings { background: %1; border: 1px solid %2; border-radius: 8px; }")
                         .arg(theme::tint(theme::kWarning, 0.1).name(), theme::kWarning.name()));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(4);
  for (const QString& w : page.warnings) {
    auto* l = label(w, QStringLiteral("color: %1; font-weight: 600;").arg(theme::kWarning.name()));
    l->setObjectName(QStringLiteral("reports:gstWarning"));
    l->setWordWrap(true);
    column->addWidget(l);
  }
  return box;
}

}  // namespace zelk

#include "moc_report_gst_views.cpp"
