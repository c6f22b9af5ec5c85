/*
 * Works through small books whose figures can be checked by hand, to pin the tax rules the returns
 * share. Documents are built from a few lines, passed to the engine's calculations, and the
 * entries and totals that come back are compared with sums written out in the checks. The cases
 * cover where a supply is placed, how credit notes lower sales, how debit notes lower input
 * credit, and how tax held inside a line's amount is taken out. The first also reads the text of a
 * printed bill, so paper and returns are held to one answer.
 */
#include "services/report_engine.h"

#include "invoice_fixtures.h"
#include "report_fixtures.h"
#include "support/pdf_tools.h"

#include <gtest/gtest.h>

#include <numeric>

using fixture::Doc;
using fixture::docWithLines;
using fixture::Line;
using fixture::taxed;

namespace {

namespace tools = zelk::test::pdf;

const QString kOwnGstin = "10AAACZ1234B1Z5";  // Bihar

// The party's name is made from the number, so a check can tell from "Party CN-1" which document
// an entry came from.
Invoice invoiceWithLines(const QString& number, const QString& date, std::optional<QString> gstin,
                  std::optional<QString> notes, QList<Line> lines, InvoiceType type = InvoiceType::sale) {
  return docWithLines({.number = number,
                       .date = date,
                       .party = "Party " + number,
                       .gstin = gstin,
                       .notes = notes,
                       .lines = lines,
                       .type = type});
}

// The state is passed as "Local", which names no state, so the home state has to come from the
// GSTIN; the b2cs row written as "10-Bihar" below depends on that.
Gstr1DetailedReport gstr1Report(const std::vector<Invoice>& sales, const std::vector<Invoice>& notes = {}) {
  return ReportEngine::calculateDetailedGstr1(kOwnGstin, "Zelk Traders", "September 2024", sales, "Zelk Traders", "Local",
                                              notes);
}

class SupplyPlaceRule : public invoice_fixtures::PdfInvoiceServiceTest {};

// The same document is intra- or inter-state in every return, summary and printed bill.
TEST_F(SupplyPlaceRule, OneDocumentIsIntraOrInterStateAlikeEverywhere) {
  struct Case {
    const char* what;
    std::optional<QString> gstin;
    std::optional<QString> notes;
    bool interState;
  };
  // A full GSTIN decides by its state code whatever the notes say. Without one the word in the
  // notes decides, in any letter case, and a text such as "URP (Consumer)" counts as no GSTIN.
  const Case cases[] = {
      {"registered in the home state; the GSTIN outweighs the note", "10BBBBB1234C1Z1", "Interstate delivery", false},
      {"registered in another state", "27ABCDE1234F1Z5", std::nullopt, true},
      {"unregistered, marked interstate", std::nullopt, "interstate supply", true},
      {"unregistered, unmarked", std::nullopt, std::nullopt, false},
      {"an unregistered text, marked", "URP (Consumer)", "InterState", true},
  };
  // The bill is printed for a seller with the same GSTIN as the returns, or the two could disagree
  // on the home state.
  Business bihar = invoice_fixtures::shreeTraders();
  bihar.gstin = kOwnGstin;
  bihar.state = "Bihar";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Invoice sale = invoiceWithLines("INV-1", "2024-09-02", c.gstin, c.notes, {taxed(1000, 18)});
    // The tax on 1000 at 18% is 180, either whole as IGST or halved into 90 of CGST and 90 of
    // SGST.
    const double igst = c.interState ? 180 : 0;
    const double half = c.interState ? 0 : 90;

    EXPECT_EQ(ReportEngine::placeOfSupply(kOwnGstin, "Local", sale).interState, c.interState);
    const Gstr1DetailedReport r1 = gstr1Report({sale});
    ASSERT_EQ(r1.invoices.size(), 1);
    EXPECT_DOUBLE_EQ(r1.invoices[0].igst, igst);
    EXPECT_DOUBLE_EQ(r1.invoices[0].cgst, half);
    const Gstr3BReportData r3 = ReportEngine::calculateGstr3B(kOwnGstin, "09/2024", {}, {sale});
    EXPECT_DOUBLE_EQ(r3.outwardIgst, igst);
    EXPECT_DOUBLE_EQ(r3.outwardCgst, half);
    const Gstr9ReportData r9 =
        ReportEngine::calculateGstr9(kOwnGstin, "L", {}, {}, {sale}, QDateTime(QDate(2024, 9, 30), QTime(0, 0)), "T");
    // A registered buyer's tax lands in the B2B figure and an unregistered one's in B2C; adding
    // them lets one check serve all the cases.
    EXPECT_DOUBLE_EQ(r9.b2bIgst + r9.b2cIgst, igst);
    EXPECT_DOUBLE_EQ(r9.b2bCgst + r9.b2cCgst, half);
    const GSTRReportData rates = ReportEngine::calculateGSTR1({sale}, kOwnGstin);
    // The sale has a single line at one rate, so the last row has to carry the whole tax.
    EXPECT_DOUBLE_EQ(rates.rateRows.last()["igst"].toDouble(), igst);
    EXPECT_DOUBLE_EQ(rates.rateRows.last()["cgst"].toDouble(), half);
    const QList<HsnSummaryEntry> hsn = ReportEngine::calculateHsnSummary({sale}, kOwnGstin);
    ASSERT_EQ(hsn.size(), 1);
    EXPECT_DOUBLE_EQ(hsn[0].igst, igst);
    EXPECT_DOUBLE_EQ(hsn[0].cgst, half);

    const QString printed = tools::text(PdfInvoiceService::generateTaxInvoicePdf(bihar, sale, "GST Theme 2"));
    // Each name must appear in its own case and be absent in the other, so a bill that printed
    // both would fail.
    EXPECT_EQ(printed.contains("IGST"), c.interState) << printed.toStdString();
    EXPECT_EQ(printed.contains("CGST"), !c.interState);
  }
}

TEST(TaxRules, CreditNotesEnterGstr1AndLowerOutwardSupplies) {
  // One buyer for each outward table: registered in another state, a walk-in at home, and an
  // inter-state buyer whose incomplete GSTIN leaves him unregistered but still gives state 29.
  // With tax the last bill is 295000, which puts it among the large ones.
  const std::vector<Invoice> sales = {
      invoiceWithLines("INV-1", "2024-09-02", "27ABCDE1234F1Z5", {}, {taxed(1000, 18)}),
      invoiceWithLines("INV-2", "2024-09-03", {}, {}, {taxed(500, 18)}),
      invoiceWithLines("INV-3", "2024-09-05", "29ABC", "interstate", {taxed(250000, 18)}),
  };
  Invoice cancelled = invoiceWithLines("CN-4", "2024-09-12", "27ABCDE1234F1Z5", {}, {taxed(700, 18)}, InvoiceType::saleReturn);
  cancelled.isCancelled = true;
  // CN-1 has its GSTIN in small letters with spaces around it, and must still be matched as
  // registered. CN-5 has to stay last, because the GSTR-3B part below drops the final note to
  // leave it out.
  const std::vector<Invoice> notes = {
      invoiceWithLines("CN-1", "2024-09-10", " 27abcde1234f1z5 ", {}, {taxed(200, 18), taxed(100, 5)},
                InvoiceType::saleReturn),
      invoiceWithLines("CN-2", "2024-09-11", {}, {}, {taxed(100, 18)}, InvoiceType::saleReturn),
      invoiceWithLines("CN-3", "2024-09-11", "29ABC", "Interstate", {taxed(200000, 18)}, InvoiceType::saleReturn),
      cancelled,
      invoiceWithLines("CN-5", "32/07/2024", "27ABCDE1234F1Z5", {}, {taxed(900, 18)}, InvoiceType::saleReturn),
  };

  const Gstr1DetailedReport r = gstr1Report(sales, notes);
  struct Row {
    QString number;
    double rate, taxable;
  };
  const Row cdnr[] = {{"CN-1", 18, 200}, {"CN-1", 5, 100}};
  ASSERT_EQ(r.cdnr.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const Gstr1CdnrEntry& e = r.cdnr[i];
    EXPECT_EQ(e.recipientGstin, "27ABCDE1234F1Z5");
    EXPECT_EQ(e.receiverName, "Party CN-1");
    EXPECT_EQ(e.noteNumber, cdnr[i].number);
    EXPECT_EQ(e.noteDate, "10-Sep-2024");
    EXPECT_EQ(e.noteType, "C");
    EXPECT_EQ(e.placeOfSupply, "27-Maharashtra");
    EXPECT_EQ(e.reverseCharge, "N");
    EXPECT_EQ(e.supplyType, "Regular B2B");
    // A note with two rates gives two entries, and both show the value of the whole note: 200 + 36
    // + 100 + 5 = 341.
    EXPECT_DOUBLE_EQ(e.noteValue, 341);
    EXPECT_DOUBLE_EQ(e.rate, cdnr[i].rate);
    EXPECT_DOUBLE_EQ(e.taxableValue, cdnr[i].taxable);
  }
  ASSERT_EQ(r.cdnur.size(), 1);
  EXPECT_EQ(r.cdnur[0].urType, "B2CL");
  EXPECT_EQ(r.cdnur[0].noteNumber, "CN-3");
  EXPECT_EQ(r.cdnur[0].placeOfSupply, "29-Karnataka");
  EXPECT_DOUBLE_EQ(r.cdnur[0].taxableValue, 200000);
  // The walk-in buyer's return lowers the home-state B2CS row.
  ASSERT_EQ(r.b2cs.size(), 1);
  EXPECT_EQ(r.b2cs[0].placeOfSupply, "10-Bihar");
  EXPECT_DOUBLE_EQ(r.b2cs[0].taxableValue, 400);
  // The note dated on a day that does not exist is listed, not counted in August.
  ASSERT_EQ(r.unreadableDates.size(), 1);
  EXPECT_EQ(r.unreadableDates[0].invoiceNumber, "CN-5");
  EXPECT_EQ(r.unreadableDates[0].date, "32/07/2024");

  // GSTR-3B reads no dates: its callers pass the period's documents.
  const std::vector<Invoice> periodNotes(notes.begin(), notes.end() - 1);
  const Gstr3BReportData b = ReportEngine::calculateGstr3B(kOwnGstin, "09/2024", {}, sales, periodNotes);
  EXPECT_DOUBLE_EQ(b.outwardTaxableValue, 1000 + 500 + 250000 - 300 - 100 - 200000);
  // CN-1 takes off 36 at 18% and 5 at 5%, which is the 41 here; CN-3 takes off 36000.
  EXPECT_DOUBLE_EQ(b.outwardIgst, 180 + 45000 - 41 - 36000);
  // Only the home-state walk-in has CGST: half of 90 on the sale, less half of 18 on the return.
  EXPECT_DOUBLE_EQ(b.outwardCgst, 45 - 9);
  ASSERT_EQ(b.interStateUnregistered.size(), 1);
  EXPECT_EQ(b.interStateUnregistered[0].placeOfSupply, "29-Karnataka");
  // Sales of 250000 less the note of 200000, with 9000 of IGST at 18%. INV-1 is inter-state too
  // but its buyer is registered, so it is not listed here.
  EXPECT_DOUBLE_EQ(b.interStateUnregistered[0].taxableValue, 50000);
  EXPECT_DOUBLE_EQ(b.interStateUnregistered[0].igst, 9000);
}

TEST(TaxRules, DebitNotesEnterGstr2AndLowerTheCredit) {
  const std::vector<Invoice> bills = {
      invoiceWithLines("B-1", "2024-09-02", "27ABCDE1234F1Z5", {}, {taxed(1000, 18)}, InvoiceType::purchase),
      invoiceWithLines("B-2", "2024-09-03", "10BBBBB1234C1Z1", {}, {taxed(500, 18)}, InvoiceType::purchase),
  };
  Invoice cancelled =
      invoiceWithLines("DN-3", "2024-09-12", "27ABCDE1234F1Z5", {}, {taxed(300, 18)}, InvoiceType::purchaseReturn);
  cancelled.isCancelled = true;
  // The set has a supplier in another state, one at home, one unregistered and a cancelled note,
  // so each must find its own treatment below.
  const std::vector<Invoice> notes = {
      invoiceWithLines("DN-1", "2024-09-10", "27ABCDE1234F1Z5", {}, {taxed(200, 18)}, InvoiceType::purchaseReturn),
      invoiceWithLines("DN-2", "2024-09-11", "10BBBBB1234C1Z1", {}, {taxed(100, 18)}, InvoiceType::purchaseReturn),
      invoiceWithLines("DN-4", "2024-09-11", "URP (Supplier)", {}, {taxed(50, 18)}, InvoiceType::purchaseReturn),
      cancelled,
  };

  const Gstr3BReportData b = ReportEngine::calculateGstr3B(kOwnGstin, "09/2024", bills, {}, {}, notes);
  // DN-1 and DN-2 take off 300 and DN-4 another 50. The unregistered supplier's note lowers the
  // credit although the cdnr list leaves it out.
  EXPECT_DOUBLE_EQ(b.itcTaxableValue, 1500 - 300 - 50);
  EXPECT_DOUBLE_EQ(b.itcIgst, 180 - 36);
  // The home bill gives 45, DN-2 takes back 9 and DN-4 takes back 4.5, which is half of the 9 of
  // tax on 50.
  EXPECT_DOUBLE_EQ(b.itcCgst, 45 - 9 - 4.5);
  EXPECT_DOUBLE_EQ(b.itcSgst, 45 - 9 - 4.5);

  const Gstr2DetailedReport r =
      ReportEngine::calculateDetailedGstr2(kOwnGstin, "Zelk Traders", "September 2024", bills, {}, {}, "Local", notes);
  ASSERT_EQ(r.cdnr.size(), 2) << "registered suppliers only; the cancelled note counts nowhere";
  EXPECT_EQ(r.cdnr[0].noteNumber, "DN-1");
  EXPECT_EQ(r.cdnr[0].noteType, "D");
  EXPECT_EQ(r.cdnr[0].supplyType, "Inter State");
  EXPECT_EQ(r.cdnr[0].placeOfSupply, "27-Maharashtra");
  EXPECT_DOUBLE_EQ(r.cdnr[0].taxableValue, 200);
  EXPECT_DOUBLE_EQ(r.cdnr[0].igst, 36);
  EXPECT_EQ(r.cdnr[1].supplyType, "Intra State");
  EXPECT_DOUBLE_EQ(r.cdnr[1].cgst, 9);
  EXPECT_DOUBLE_EQ(r.cdnr[1].sgst, 9);
  // Debit notes have their own list and do not touch this total, unlike the GSTR-3B figure of 1150
  // above.
  EXPECT_DOUBLE_EQ(r.totalTaxableValue, 1500) << "the bill list shows the bills as they were";
}

// Lines stored without tax at a positive rate hold their tax inside the amount: the HSN
// summary counts the same net value as the outward tables.
TEST(TaxRules, HsnTaxableTotalEqualsTheOutwardTablesWithTaxInclusiveLines) {
  // Builds a line with a positive rate and no tax recorded, so its total is what the buyer paid
  // with tax inside.
  auto inclusive = [](double total, double rate, const char* hsn) {
    return Line{.name = "Sweets", .hsn = QString(hsn), .unitPrice = total, .rate = rate, .tax = 0, .total = total};
  };
  // The amounts do not divide evenly, so the order of rounding shows. At 5%, 10.01 and 33.33 come
  // to 9.53 and 31.74, or 41.27 together, while their sum of 43.34 would come to 41.28. Both sides
  // must therefore round line by line.
  const std::vector<Invoice> sales = {
      invoiceWithLines("INV-1", "2024-09-02", "27ABCDE1234F1Z5", {},
                {inclusive(118, 18, "1704"), inclusive(99.99, 12, "2106")}),
      invoiceWithLines("INV-2", "2024-09-03", {}, {},
                {inclusive(10.01, 5, "1704"), inclusive(33.33, 5, "1704"), taxed(100, 18)}),
      invoiceWithLines("INV-3", "2024-09-04", {}, "interstate", {inclusive(150000.07, 28, "2202")}),
  };
  const Gstr1DetailedReport r = gstr1Report(sales);
  // There are no nil lines and no notes here, so these three tables between them hold every sale.
  double outward = 0;
  for (const Gstr1B2bEntry& e : r.b2b) outward += e.taxableValue;
  for (const Gstr1B2clEntry& e : r.b2cl) outward += e.taxableValue;
  for (const Gstr1B2csEntry& e : r.b2cs) outward += e.taxableValue;
  const QList<HsnSummaryEntry> hsn = ReportEngine::calculateHsnSummary(sales, kOwnGstin);
  const double summary = std::accumulate(hsn.begin(), hsn.end(), 0.0,
                                         [](double sum, const HsnSummaryEntry& e) { return sum + e.taxableValue; });
  EXPECT_NEAR(summary, outward, 0.001);
  // Equality alone would pass if both sides kept the tax in. The stored totals come to 150361.40
  // and the limit is 30000 below that; the 28% line alone holds over 32000 of tax, so a true net
  // value stays under it.
  EXPECT_LT(summary, 118 + 99.99 + 10.01 + 33.33 + 100 + 150000.07 - 30000) << "the tax is not in the taxable value";
}

}  // namespace
