/*
 * Checks that a stored document gets the same tax heads and place of supply in the detailed GSTR-1
 * and GSTR-2, in GSTR-3B, in GSTR-9, in the rate summary and on the printed invoice. The helper
 * document() builds a one-line document at 18 %, and a test hands it to ReportEngine in the list
 * for its kind: sales, purchases, credit notes and debit notes travel as separate arguments. The
 * later tests fix figures by hand calculation: credit that turns negative, a business without a
 * GSTIN, zero-rated notes, HSN rows without a code and taxes with an odd paisa.
 */
#include "services/report_engine.h"

#include "services/period_gst.h"
#include "utils/money_format.h"

#include "invoice_fixtures.h"
#include "report_fixtures.h"
#include "support/pdf_tools.h"

#include <gtest/gtest.h>

using fixture::docWithLines;
using fixture::Line;
using fixture::taxed;

namespace {

namespace tools = zelk::test::pdf;

const QString kBiharGstin = "10AAACZ1234B1Z5";  // Bihar

// The date is the same for every kind of document and lies after 31 July 2024, so the lower B2CL
// limit of 100,000 applies to what this builds. An empty stateOfSupply stands for a document that
// has no state on record.
Invoice document(InvoiceType type, std::optional<QString> gstin, const QString& stateOfSupply,
                 std::optional<QString> notes, double taxable) {
  Invoice d = docWithLines({.number = "D-1",
                            .date = "2024-09-02",
                            .party = "Party",
                            .gstin = gstin,
                            .notes = notes,
                            .lines = {taxed(taxable, 18)},
                            .type = type});
  d.stateOfSupply = stateOfSupply;
  return d;
}

// The PDF fixture is the base because the sale cases below also print through PdfInvoiceService;
// the return figures alone would not need it.
class PlaceOfSupplyRecorded : public invoice_fixtures::PdfInvoiceServiceTest {};

// Who the buyer (or supplier) is, against the kind of document: the tax heads and the place
// of supply every return and every print states.
TEST_F(PlaceOfSupplyRecorded, TheRecordedStateDecidesForABuyerWithoutAGstin) {
  struct Buyer {
    const char* what;
    std::optional<QString> gstin;
    const char* stateOfSupply;
    std::optional<QString> notes;
    bool interState;
    const char* place;  // "" where an old document's place is not on record
  };
  // The rows show the order in which the sources decide. A full GSTIN comes first, then the
  // recorded state, and the "interstate" note counts just where neither is there: the second row
  // carries the note, yet Bihar on record keeps it intra-state. State names are matched without
  // regard to case or to "and" against "&", and the label takes the state list's own spelling.
  const Buyer buyers[] = {
      {"a GSTIN of another state outweighs the recorded state", "27ABCDE1234F1Z5", "Bihar", std::nullopt, true,
       "27-Maharashtra"},
      {"no GSTIN, in the home state", std::nullopt, "Bihar", "interstate", false, "10-Bihar"},
      {"no GSTIN, in another state", std::nullopt, "Karnataka", std::nullopt, true, "29-Karnataka"},
      {"no GSTIN, in a union territory", std::nullopt, "Chandigarh", std::nullopt, true, "04-Chandigarh"},
      {"no GSTIN, the other spelling", std::nullopt, "jammu and kashmir", std::nullopt, true, "01-Jammu & Kashmir"},
      {"stored before the state was kept, marked", std::nullopt, "", "interstate", true, ""},
      {"stored before the state was kept, unmarked", std::nullopt, "", std::nullopt, false, "10-Bihar"},
  };
  // The engine gets the home GSTIN and state as arguments, while the print reads them from this
  // Business, so both must name Bihar or the two would disagree on what is inter-state.
  Business bihar = invoice_fixtures::shreeTraders();
  bihar.gstin = kBiharGstin;
  bihar.state = "Bihar";
  for (const Buyer& b : buyers) {
    for (const InvoiceType type :
         {InvoiceType::sale, InvoiceType::saleReturn, InvoiceType::purchase, InvoiceType::purchaseReturn}) {
      SCOPED_TRACE(std::string(b.what) + " / " + invoiceTypeName(type).toStdString());
      // Above the B2CL limit, so an inter-state sale to an unregistered buyer is a row of its own.
      const Invoice d = document(type, b.gstin, b.stateOfSupply, b.notes, 300000);
      // 18 % of 300,000 is 54,000, charged whole as IGST or as two halves of 27,000 for CGST and
      // SGST.
      const double igst = b.interState ? 54000 : 0;
      const double half = b.interState ? 0 : 27000;
      const QString place = QString::fromLatin1(b.place);

      // The rule is asked directly first, so a failure here points at the rule itself and a
      // failure further down at the return that uses it.
      const SupplyPlace supply = ReportEngine::placeOfSupply(kBiharGstin, "Bihar", d);
      EXPECT_EQ(supply.interState, b.interState);
      EXPECT_EQ(supply.label, place);

      const bool sale = type == InvoiceType::sale || type == InvoiceType::saleReturn;
      const bool note = type == InvoiceType::saleReturn || type == InvoiceType::purchaseReturn;
      // The document goes either into the invoice list or into the note list and the other stays
      // empty, so each row and total below comes from this one document.
      const std::vector<Invoice> one = {d};
      const std::vector<Invoice> none;
      if (sale) {
        const Gstr1DetailedReport r1 = ReportEngine::calculateDetailedGstr1(
            kBiharGstin, "Shree", "Sep", note ? none : one, "Shree", "Bihar", note ? one : none);
        // With a GSTIN the buyer's row is in B2B or, for a credit note, in CDNR, whatever the
        // value; the 300,000 matters only for buyers without one.
        if (b.gstin) {
          if (note) {
            ASSERT_EQ(r1.cdnr.size(), 1);
            EXPECT_EQ(r1.cdnr[0].placeOfSupply, place);
          } else {
            ASSERT_EQ(r1.b2b.size(), 1);
            EXPECT_EQ(r1.b2b[0].placeOfSupply, place);
          }
        } else if (b.interState) {
          // A missing or doubled row becomes "none", which differs from each expected place, the
          // empty one included. A row that is absent can therefore not pass for a row whose place
          // is unknown.
          const QString listed = note ? (r1.cdnur.size() == 1 ? r1.cdnur[0].placeOfSupply : "none")
                                      : (r1.b2cl.size() == 1 ? r1.b2cl[0].placeOfSupply : "none");
          EXPECT_EQ(listed, place);
          const bool flagged = note ? r1.cdnur[0].placeOfSupplyUnknown : r1.b2cl[0].placeOfSupplyUnknown;
          EXPECT_EQ(flagged, place.isEmpty()) << "a row without a place is flagged for mending";
        } else {
          // An intra-state credit note to an unregistered buyer has no table of its own here: it
          // lands in B2CS just as the sale does.
          ASSERT_EQ(r1.b2cs.size(), 1);
          EXPECT_EQ(r1.b2cs[0].placeOfSupply, place);
        }
        const Gstr3BReportData r3 = ReportEngine::calculateGstr3B(kBiharGstin, "09/2024", {}, note ? none : one,
                                                                  note ? one : none);
        // A credit note takes outward tax back. As the only document of the period it drives the
        // totals below zero, to -54,000 or -27,000, and the return is expected to show that and
        // not stop at 0.
        const double sign = note ? -1 : 1;
        EXPECT_DOUBLE_EQ(r3.outwardIgst, sign * igst);
        EXPECT_DOUBLE_EQ(r3.outwardCgst, sign * half);
        // GSTR-3B lists supplies by place just for inter-state documents without a GSTIN, and a
        // credit note gets its row there too.
        if (b.interState && !b.gstin) {
          ASSERT_EQ(r3.interStateUnregistered.size(), 1);
          EXPECT_EQ(r3.interStateUnregistered[0].placeOfSupply, place);
        } else {
          EXPECT_TRUE(r3.interStateUnregistered.isEmpty());
        }
      } else {
        const Gstr2DetailedReport r2 = ReportEngine::calculateDetailedGstr2(
            kBiharGstin, "Shree", "Sep", note ? none : one, {}, {}, "Bihar", note ? one : none);
        if (note) {
          if (b.gstin) {
            ASSERT_EQ(r2.cdnr.size(), 1);
            EXPECT_EQ(r2.cdnr[0].placeOfSupply, place);
            // The note's own row keeps the tax positive, while the GSTR-3B credit below counts the
            // same 54,000 as negative.
            EXPECT_DOUBLE_EQ(r2.cdnr[0].igst, igst);
          }
        } else {
          ASSERT_EQ(r2.invoices.size(), 1);
          EXPECT_DOUBLE_EQ(r2.invoices[0].igst, igst);
          EXPECT_DOUBLE_EQ(r2.invoices[0].cgst, half);
        }
        const Gstr3BReportData r3 = ReportEngine::calculateGstr3B(kBiharGstin, "09/2024", note ? none : one, {}, {},
                                                                  note ? one : none);
        EXPECT_DOUBLE_EQ(r3.itcIgst, (note ? -1 : 1) * igst);
      }

      if (type == InvoiceType::sale) {
        for (const char* theme : {"GST Theme 1", "GST Theme 2", "GST Theme 3", "GST Theme 4",
                                  "GST Theme 2 (Landscape)", "Thermal Receipt"}) {
          // Simplified: a long state name may wrap in a narrow box or on the roll.
          const QString printed = tools::text(PdfInvoiceService::generateTaxInvoicePdf(bihar, d, theme)).simplified();
          // Drops the code and its hyphen, so "10-Bihar" is looked for as "Bihar"; a document
          // without a known place prints a dash.
          const QString shown = place.isEmpty() ? QStringLiteral("-") : place.mid(3);
          EXPECT_TRUE(printed.contains("Place of Supply: " + shown)) << theme << ": " << printed.toStdString();
          if (QLatin1String(theme) == QLatin1String("GST Theme 2")) {
            EXPECT_EQ(printed.contains("IGST"), b.interState) << theme;
          }
        }
      }
    }
  }
}

TEST(FilingFigures, CreditTakenBackBeyondThePurchasesIsOwed) {
  // A May with a CGST/SGST sale of 3,600 tax and a debit note taking back 9,000 of credit.
  const std::vector<Invoice> sales = {document(InvoiceType::sale, std::nullopt, "Bihar", std::nullopt, 20000)};
  const std::vector<Invoice> notes = {
      document(InvoiceType::purchaseReturn, "10BBBBB1234C1Z1", "", std::nullopt, 50000)};
  // The documents are dated in September although the period reads May: the period text alone
  // drops no document, and the figures come from the lists handed in.
  const Gstr3BReportData r = ReportEngine::calculateGstr3B(kBiharGstin, "05/2024", {}, sales, {}, notes);
  EXPECT_DOUBLE_EQ(r.itcCgst, -4500);
  // Of the 3,600 output tax 1,800 falls on each head, and the negative credit of 4,500 is added to
  // it, giving 6,300 a head and 12,600 together. Nothing negative is carried forward.
  EXPECT_DOUBLE_EQ(r.netCgstPayable, 1800 + 4500);
  EXPECT_DOUBLE_EQ(r.netSgstPayable, 1800 + 4500);
  EXPECT_DOUBLE_EQ(r.netIgstPayable, 0);
  EXPECT_DOUBLE_EQ(r.netTaxPayable, 12600);
  EXPECT_DOUBLE_EQ(r.itcCarriedForwardCgst, 0);

  // The set-off alone: a reversal under one head is owed there, credit of another head is
  // still used in the law's order.
  const struct {
    // Each set runs IGST, CGST, SGST. In the second case the reversed 200 lifts IGST from 1,000 to
    // 1,200, and the CGST credit of 100 lowers CGST only. In the third, CGST first grows to 800 by
    // its reversal of 300; the IGST credit of 2,000 then pays 800 and 500, and 700 stays as IGST
    // credit.
    TaxHeads output, credit, payable, carried;
  } cases[] = {
      {{0, 1800, 1800}, {0, -4500, -4500}, {0, 6300, 6300}, {0, 0, 0}},
      {{1000, 500, 500}, {-200, 100, 0}, {1200, 400, 500}, {0, 0, 0}},
      {{0, 500, 500}, {2000, -300, 0}, {0, 0, 0}, {700, 0, 0}},
  };
  for (const auto& c : cases) {
    const Gstr3BSetOff s = ReportEngine::setOffCredit(c.output, c.credit);
    EXPECT_DOUBLE_EQ(s.payable.igst, c.payable.igst);
    EXPECT_DOUBLE_EQ(s.payable.cgst, c.payable.cgst);
    EXPECT_DOUBLE_EQ(s.payable.sgst, c.payable.sgst);
    EXPECT_DOUBLE_EQ(s.carriedForward.igst, c.carried.igst);
    EXPECT_DOUBLE_EQ(s.carriedForward.cgst, c.carried.cgst);
    EXPECT_DOUBLE_EQ(s.carriedForward.sgst, c.carried.sgst);
  }
}

// With "-" for a GSTIN there is no state code to read, so the state name in the last argument has
// to make the business local to Tamil Nadu. The sale of 1,000 then carries 90 of CGST and no IGST
// in both returns.
TEST(FilingFigures, ABusinessWithoutAGstinIsAtHomeInItsOwnState) {
  const Invoice local = document(InvoiceType::sale, std::nullopt, "Tamil Nadu", std::nullopt, 1000);
  const Gstr3BReportData r3 =
      ReportEngine::calculateGstr3B("-", "09/2024", {}, {local}, {}, {}, std::nullopt, std::nullopt,
                                    zelk::systemClock(), "Tamil Nadu");
  EXPECT_DOUBLE_EQ(r3.outwardIgst, 0);
  EXPECT_DOUBLE_EQ(r3.outwardCgst, 90);
  const Gstr9ReportData r9 = ReportEngine::calculateGstr9("-", "L", {}, {}, {local},
                                                          QDateTime(QDate(2024, 9, 30), QTime(0, 0)), "T", "Tamil Nadu");
  EXPECT_DOUBLE_EQ(r9.b2cIgst, 0);
  EXPECT_DOUBLE_EQ(r9.b2cCgst, 90);
}

TEST(FilingFigures, ZeroRatedNotesLowerTheNilTableOnBothSides) {
  auto nil = [](InvoiceType type, std::optional<QString> gstin, double value) {
    Invoice d = document(type, gstin, "", std::nullopt, 0);
    // document() has built a line at 18 %, so the line is replaced and the document's totals are
    // rewritten to match it; otherwise line and totals would tell of different supplies.
    d.items[0] = fixture::line({.name = "Rice", .hsn = "1006", .unitPrice = value, .rate = 0, .total = value});
    d.subtotal = d.grandTotal = value;
    d.taxAmount = 0;
    return d;
  };
  const std::vector<Invoice> bills = {nil(InvoiceType::purchase, "10BBBBB1234C1Z1", 1000)};
  const std::vector<Invoice> debitNotes = {nil(InvoiceType::purchaseReturn, "10BBBBB1234C1Z1", 300),
                                           nil(InvoiceType::purchaseReturn, std::nullopt, 100)};
  const Gstr2DetailedReport r2 =
      ReportEngine::calculateDetailedGstr2(kBiharGstin, "Shree", "Sep", bills, {}, {}, "Bihar", debitNotes);
  EXPECT_TRUE(r2.cdnr.isEmpty()) << "a 0 % note has no tax to take back";
  ASSERT_EQ(r2.exemp.size(), 2);
  // Both debit notes count, the one without a GSTIN as well, so 600 of the 1,000 is left in the
  // intra-state row.
  EXPECT_DOUBLE_EQ(r2.exemp[1].exempted, 1000 - 300 - 100);

  const std::vector<Invoice> sales = {nil(InvoiceType::sale, "10BBBBB1234C1Z1", 1000)};
  const std::vector<Invoice> creditNotes = {nil(InvoiceType::saleReturn, "10BBBBB1234C1Z1", 300)};
  const Gstr1DetailedReport r1 =
      ReportEngine::calculateDetailedGstr1(kBiharGstin, "Shree", "Sep", sales, "Shree", "Bihar", creditNotes);
  ASSERT_EQ(r1.exemp.size(), 4);
  EXPECT_DOUBLE_EQ(r1.exemp[1].nilRated, 1000 - 300);
}

TEST(FilingFigures, HsnRowsWithoutACodeAreDescribedByTheirItem) {
  // Lines without a code are grouped by item name: the two Gift Wrap lines make one row of 100. A
  // blank code counts as none, a blank name is called "Other", and a row with a code carries no
  // description.
  Invoice sale = docWithLines({.number = "INV-1",
                               .date = "2024-09-02",
                               .lines = {{.name = "Gift Wrap", .unitPrice = 50, .tax = 9, .total = 59},
                                         {.name = "Ribbon", .hsn = " ", .unitPrice = 10, .tax = 1.8, .total = 11.8},
                                         {.name = " ", .unitPrice = 5, .tax = 0.9, .total = 5.9},
                                         {.name = "Widget", .hsn = "8471", .unitPrice = 100, .tax = 18, .total = 118},
                                         {.name = "Gift Wrap", .unitPrice = 50, .tax = 9, .total = 59}}});
  const Gstr1DetailedReport r = ReportEngine::calculateDetailedGstr1(kBiharGstin, "Shree", "Sep", {sale}, "Shree", "Bihar");
  ASSERT_EQ(r.hsnB2c.size(), 4);
  const struct {
    const char* code;
    const char* description;
    double taxable;
  } rows[] = {{"", "Gift Wrap", 100}, {"", "Ribbon", 10}, {"", "Other", 5}, {"8471", "", 100}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.hsnB2c[i].hsnCode.value_or("").trimmed(), rows[i].code);
    EXPECT_EQ(r.hsnB2c[i].description.value_or(""), rows[i].description);
    EXPECT_DOUBLE_EQ(r.hsnB2c[i].taxableValue, rows[i].taxable);
  }
}

// Bills whose tax has an odd paisa: every return splits each tax into halves that add up to it,
// so the returns state the same GST as the profit and loss (253.81, not 253.80).
TEST(FilingFigures, OddPaiseReachTheReturnsAsTheProfitAndLossCountsThem) {
  // The tax of 23.81 splits into 11.91 and 11.90, and 230 into 115 twice, which gives 126.91
  // central and 126.90 state. Rounding both halves alike would lose or add a paisa.
  std::vector<Invoice> sales = {
      docWithLines({.number = "INV-002", .date = "2024-09-02", .lines = {{.name = "Rice", .rate = 18, .tax = 23.81, .total = 156.09}}}),
      docWithLines({.number = "INV-003", .date = "2024-09-03", .lines = {{.name = "Dal", .rate = 18, .tax = 230, .total = 1507.78}}}),
  };
  DocumentView view;
  // The view holds pointers into the sales vector, so the vector must not grow or go away while
  // the view is in use.
  for (const Invoice& d : sales) view.entries().push_back(&d);
  ReportInputs in;
  in.sales = &view;
  const double collected = report_data::periodGst(in).collected;
  // Sums of doubles are compared as text with two decimals, since the total in paise matters here
  // and not the last binary digit.
  EXPECT_EQ(fixedDecimals(collected, 2), "253.81");

  const Gstr3BReportData r3 = ReportEngine::calculateGstr3B(kBiharGstin, "09/2024", {}, sales);
  EXPECT_DOUBLE_EQ(r3.outwardCgst, 126.91);
  EXPECT_DOUBLE_EQ(r3.outwardSgst, 126.90);
  const Gstr1DetailedReport r1 = ReportEngine::calculateDetailedGstr1(kBiharGstin, "Shree", "Sep", sales, "Shree", "Bihar");
  EXPECT_EQ(fixedDecimals(r1.totalCgst + r1.totalSgst, 2), "253.81");
  EXPECT_EQ(fixedDecimals(r1.totalCgst, 2), "126.91");
  const Gstr9ReportData r9 =
      ReportEngine::calculateGstr9(kBiharGstin, "L", {}, {}, sales, QDateTime(QDate(2024, 9, 30), QTime(0, 0)), "T", "Bihar");
  EXPECT_EQ(fixedDecimals(r9.b2cCgst + r9.b2cSgst, 2), "253.81");
  const GSTRReportData rates = ReportEngine::calculateGSTR1(sales, kBiharGstin, "Bihar");
  double halves = 0;
  // The halves are added over all rate rows, so the check holds however the summary groups the two
  // invoices.
  for (const QVariantMap& row : rates.rateRows) halves += row.value("cgst").toDouble() + row.value("sgst").toDouble();
  EXPECT_EQ(fixedDecimals(halves, 2), "253.81");
}

}  // namespace
