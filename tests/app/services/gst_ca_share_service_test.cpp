/*
 * Pins the text of the GST summaries that are handed to an accountant. The GSTR-1 message is
 * compared whole with one stored string, the GSTR-3B message by its line count and chosen lines,
 * and the rupee format on its own. The two builders and the stored string belong together, so a
 * figure changed in a builder has to be changed in the string as well. Variants of the GSTR-1 text
 * are derived from that string by removing or adding a line, which keeps the wording in one place.
 */
#include "services/gst_ca_share_service.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace zelk {
namespace {

// The totals are set by hand and do not add up from the rows, so a summary that summed the tables
// instead of printing the report's totals would fail.
Gstr1DetailedReport gstr1(bool withB2cl) {
  Gstr1DetailedReport r;
  r.period = "This Month (03/2026 - 03/2026)";
  r.gstin = "27AAAAA1234A1Z5";
  r.legalName = "Report Legal Name";
  r.totalInvoiceValue = 2345678.5;
  r.totalTaxableValue = 1987870.76;
  r.totalIgst = 180;
  r.totalCgst = 178717.87;
  r.totalSgst = 178717.87;
  // Tax is recomputed from the rate; the rows' cess is ignored.
  r.b2b = {{{"", 18, 1000, 7},
            "27BBBBB1234B1Z5",
            "Asha",
            "INV-1",
            "02-Mar-2026",
            1180,
            "27-Maharashtra",
            "N",
            "Regular B2B",
            ""},
           {{"", 5, 200, 0},
            "27BBBBB1234B1Z5",
            "Asha",
            "INV-1",
            "02-Mar-2026",
            1180,
            "27-Maharashtra",
            "N",
            "Regular B2B",
            ""}};
  // 12% of 267857.14 is 32142.8568, which the Table 5 line shows as ₹32,142.86.
  if (withB2cl) r.b2cl = {{{"", 12, 267857.14, 0}, "INV-9", "09-Mar-2026", 300000, "29-Karnataka", "", false}};
  r.b2cs = {{{"", 18, 1500, 0}, "OE", "27-Maharashtra", "", false}};
  // Default rows are enough here, because the Table 12 line shows just how many there are.
  r.itemSummary.resize(3);
  r.docs = {{"Invoices for outward supply", "INV-1", "INV-9", 12, 1}};
  return r;
}

// Table 4 says 2 items although both rows are of INV-1: it counts rate rows, not invoices. Its tax
// is 18% of 1000 plus 5% of 200, 180 + 10 = 190; adding the first row's cess would give 197.
const char* kGstr1WithB2cl =
    "📋 *GSTR-1 TAX FILING SUMMARY*\n"
    "━━━━━━━━━━━━━━━━━━━━━━━━━━\n"
    "🏢 *Business:* Zelk Traders\n"
    "🆔 *GSTIN:* 27ZZZZZ9999Z1Z5\n"
    "📅 *Tax Period:* This Month (03/2026 - 03/2026)\n"
    "\n"
    "📊 *TURNOVER & OUTWARD SUPPLIES*\n"
    "• Total Invoice Value: ₹23,45,678.50\n"
    "• Total Taxable Value: ₹19,87,870.76\n"
    "\n"
    "💰 *OUTPUT TAX LIABILITY*\n"
    "• IGST (Inter-state): ₹180.00\n"
    "• CGST (Central): ₹1,78,717.87\n"
    "• SGST (State): ₹1,78,717.87\n"
    "👉 *Total GST Output Tax:* ₹3,57,615.74\n"
    "\n"
    "📑 *GST PORTAL TABLE BREAKDOWN*\n"
    "• Table 4 (B2B Supplies): 2 Items (Taxable: ₹1,200.00, Tax: ₹190.00)\n"
    "• Table 5 (B2CL Large): 1 Invoices (Taxable: ₹2,67,857.14, Tax: ₹32,142.86)\n"
    "• Table 7 (B2CS Retail): 1 Buckets (Taxable: ₹1,500.00, Tax: ₹270.00)\n"
    "• Table 12 (HSN Summary): 3 HSN items itemized\n"
    "• Table 13 (Documents): Series INV-1 to INV-9 (12 issued, 1 cancelled)\n"
    "\n"
    "📎 *Official 14-Sheet GST Portal Offline Tool Excel (.xlsx) generated & ready for upload.*\n"
    "— Generated via ZelkBooks (100% Free GST Software)\n";

// Name and GSTIN differ from the report's own, so the expected text shows that the business's
// details win when it has them.
Business zelk() {
  Business b;
  b.name = "Zelk Traders";
  b.gstin = "27ZZZZZ9999Z1Z5";
  return b;
}

TEST(GstCaShareServiceTest, TheGstr1SummaryReadsAsTheAccountantGetsIt) {
  EXPECT_EQ(GstCaShareService::formatGstr1Summary(zelk(), gstr1(true)), QString::fromUtf8(kGstr1WithB2cl));

  // Without B2CL rows the Table 5 line is left out and nothing else changes.
  QString without = QString::fromUtf8(kGstr1WithB2cl);
  // The pattern takes the newline too, or an empty line would stay behind.
  without.remove(QRegularExpression("• Table 5[^\n]*\n"));
  EXPECT_EQ(GstCaShareService::formatGstr1Summary(zelk(), gstr1(false)), without);

  // Without a business (or with empty fields) the report's own names stand.
  for (const std::optional<Business>& business : {std::optional<Business>(), std::optional<Business>(Business())}) {
    const QStringList lines = GstCaShareService::formatGstr1Summary(business, gstr1(false)).split('\n');
    EXPECT_EQ(lines[2], "🏢 *Business:* Report Legal Name");
    EXPECT_EQ(lines[3], "🆔 *GSTIN:* 27AAAAA1234A1Z5");
  }

  // A second series of numbers has a line of its own.
  Gstr1DetailedReport two = gstr1(true);
  two.docs.append({"Invoices for outward supply", "POS-1", "POS-4", 4, 0});
  QString withTwo = QString::fromUtf8(kGstr1WithB2cl);
  withTwo.replace("(12 issued, 1 cancelled)\n",
                  "(12 issued, 1 cancelled)\n• Table 13 (Documents): Series POS-1 to POS-4 (4 issued, 0 cancelled)\n");
  EXPECT_EQ(GstCaShareService::formatGstr1Summary(zelk(), two), withTwo);
}

TEST(GstCaShareServiceTest, TheGstr3BSummaryHasItsTwentyEightLines) {
  // Output tax is 90 + 90 = 180 and input credit 120 + 30 + 30 = 180, the two sums expected below.
  Gstr3BReportData d;
  d.outwardTaxableValue = 1000;
  d.outwardCgst = 90;
  d.outwardSgst = 90;
  d.itcIgst = 120;
  d.itcCgst = 30;
  d.itcSgst = 30;
  d.netCgstPayable = 0;
  d.netSgstPayable = 0;
  d.netIgstPayable = 0;
  d.netTaxPayable = 0;
  const QString text = GstCaShareService::formatGstr3BSummary(zelk(), "This Month (03/2026 - 03/2026)", d);
  ASSERT_TRUE(text.endsWith('\n'));
  // Without cutting the last newline, split would return an empty 29th entry. The size is asserted
  // because the indexes below go up to 27.
  const QStringList lines = text.chopped(1).split('\n');
  ASSERT_EQ(lines.size(), 28);
  EXPECT_EQ(lines[0], "📋 *GSTR-3B MONTHLY RETURN SUMMARY*");
  EXPECT_EQ(lines[4], "📅 *Tax Period:* This Month (03/2026 - 03/2026)");
  EXPECT_EQ(lines[11], "👉 *Total Output Liability:* ₹180.00");
  EXPECT_EQ(lines[15], "  - IGST: ₹120.00");
  EXPECT_EQ(lines[18], "👉 *Net ITC Available (4C):* ₹180.00");
  EXPECT_EQ(lines[24], "👉 *Total Net GST Payable:* ₹0.00");
  EXPECT_EQ(lines[27], "— Generated via ZelkBooks");

  const QStringList none = GstCaShareService::formatGstr3BSummary(std::nullopt, "p", d).split('\n');
  EXPECT_EQ(none[2], "🏢 *Business:* My Business");
  EXPECT_EQ(none[3], "🆔 *GSTIN:* -");
}

TEST(GstCaShareServiceTest, AmountsAreWrittenInIndianGroupsAfterTheSign) {
  // The last three digits form one group and the rest go in twos.
  EXPECT_EQ(GstCaShareService::cur(2345678.5), "₹23,45,678.50");
  EXPECT_EQ(GstCaShareService::cur(0), "₹0.00");
  EXPECT_EQ(GstCaShareService::cur(-1250), "-₹1,250.00");
}

}  // namespace
}  // namespace zelk
