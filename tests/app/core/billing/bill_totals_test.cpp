/*
 * Checks how rows and bill fields are added up into the totals of a bill. Most cases hand
 * computeTotals rows whose money is already filled in, so they test the adding up apart from the
 * row arithmetic. The later tests start from typed texts and go through recalculateAll, which
 * gives the rows the bill's tax mode, recalculates them and can fill the totals as well. For a
 * cash sale it also returns the text for the received field.
 */
#include "core/billing/bill_totals.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using billing::BillInputs;
using billing::BillRowData;
using billing::BillTotals;

// A named row that already carries its computed money, as the totals read it: intra-state,
// the tax in two equal heads, at the rate the amounts show.
BillRowData computed(double total, double tax = 0, const char* qty = "1") {
  // The rate text stays empty, so these rows suit computeTotals but not recalculateAll, which
  // would work the amounts out again from that empty rate and lose them.
  BillRowData r;
  r.name = QStringLiteral("Item");
  r.qty = QString::fromUtf8(qty);
  r.total = total;
  r.taxAmount = tax;
  r.money.taxable = total - tax;
  r.money.cgst = r.money.sgst = tax / 2;
  // The rate is found from the amounts: 36 on 236 - 36 = 200 is 18 %. The condition keeps the
  // divisor above 0.
  r.money.rate = tax > 0 && total > tax ? tax / (total - tax) * 100 : 0;
  r.countedQuantity = r.quantity();  // as a recalculation counts it
  return r;
}

TEST(BillTotals, EveryValueFollowsTheRowsAndTheBillFields) {
  struct Case {
    const char* what;
    std::vector<BillRowData> rows;
    std::function<void(BillInputs&)> set;
    std::function<void(const BillTotals&)> check;
  };
  // Each case starts from default inputs, changes what it needs through set and examines the
  // result through check. Round-off is on by default, so cases that look at fractions of a rupee
  // must turn it off.
  const Case cases[] = {
      {"one taxed row",
       {computed(236, 36)},
       [](BillInputs&) {},
       [](const BillTotals& t) {
         EXPECT_EQ(t.itemsSubtotal, 200);
         EXPECT_EQ(t.totalGstAmount, 36);
         EXPECT_EQ(t.grandTotal, 236);
         EXPECT_EQ(t.roundOff, 0);
       }},
      {"999.60 rounds up",
       {computed(999.60)},
       [](BillInputs&) {},
       [](const BillTotals& t) {
         EXPECT_EQ(t.grandTotal, 1000);
         // The round-off is what was added to reach the whole rupee, 1000 - 999.60 = 0.40, and it
         // is negative when rounding down. It is compared with a tolerance because 999.60 has no
         // exact binary form.
         EXPECT_NEAR(t.roundOff, 0.40, 1e-9);
       }},
      {"999.40 rounds down",
       {computed(999.40)},
       [](BillInputs&) {},
       [](const BillTotals& t) {
         EXPECT_EQ(t.grandTotal, 999);
         EXPECT_NEAR(t.roundOff, -0.40, 1e-9);
       }},
      {"a half rounds away from zero",
       {computed(100.50)},
       [](BillInputs&) {},
       [](const BillTotals& t) { EXPECT_EQ(t.grandTotal, 101); }},
      {"round-off off",
       {computed(100.50)},
       [](BillInputs& in) { in.roundOff = false; },
       [](const BillTotals& t) {
         EXPECT_EQ(t.grandTotal, 100.50);
         EXPECT_EQ(t.roundOff, 0);
       }},
      {"bill discount amount beats percent",
       {computed(1000)},
       [](BillInputs& in) {
         // Ten per cent would be 100, so a result of 50 shows that the amount was used and the two
         // were not added together.
         in.discountAmount = "50";
         in.discountPercent = "10";
       },
       [](const BillTotals& t) { EXPECT_EQ(t.discountAmount, 50); }},
      {"bill discount percent alone",
       {computed(1000)},
       [](BillInputs& in) { in.discountPercent = "10"; },
       [](const BillTotals& t) { EXPECT_EQ(t.discountAmount, 100); }},
      {"loyalty at half a rupee a point",
       {computed(1000)},
       [](BillInputs& in) {
         in.redeemLoyalty = true;
         in.redeemPoints = "20";
         in.loyaltyRedeemRate = 0.5;
       },
       [](const BillTotals& t) {
         // 20 points at 0.5 are worth 10, which counts as part of the bill discount and lowers the
         // total to 990.
         EXPECT_EQ(t.loyaltyDiscountAmount, 10);
         EXPECT_EQ(t.totalBillDiscount, 10);
         EXPECT_EQ(t.grandTotal, 990);
       }},
      {"loyalty at the default rate",
       {computed(1000)},
       [](BillInputs& in) {
         in.redeemLoyalty = true;
         in.redeemPoints = "20";
       },
       [](const BillTotals& t) { EXPECT_EQ(t.loyaltyDiscountAmount, 20); }},
      {"points without the redeem box",
       {computed(1000)},
       [](BillInputs& in) { in.redeemPoints = "20"; },
       [](const BillTotals& t) { EXPECT_EQ(t.loyaltyDiscountAmount, 0); }},
      {"freight at 12 %",
       {computed(236, 36)},
       [](BillInputs& in) {
         in.freight = "100";
         in.freightGstRate = billing::freightGstRate("GST@12%");
       },
       [](const BillTotals& t) {
         // The freight's own tax of 12 joins the 36 of the row, so the bill comes to 236 + 100 +
         // 12 = 348.
         EXPECT_EQ(t.freightTaxAmount, 12);
         EXPECT_EQ(t.totalGstAmount, 48);
         EXPECT_EQ(t.grandTotal, 348);
       }},
      {"freight without GST",
       {computed(236, 36)},
       [](BillInputs& in) {
         in.freight = "100";
         in.freightGstRate = billing::freightGstRate("None");
       },
       [](const BillTotals& t) { EXPECT_EQ(t.freightTaxAmount, 0); }},
      {"charges count as typed, negative too",
       {computed(1000)},
       [](BillInputs& in) {
         in.additionalCharges = "50";
         in.otherCharges = "-20";
       },
       [](const BillTotals& t) { EXPECT_EQ(t.grandTotal, 1030); }},
      {"a discount beyond everything",
       {computed(100)},
       [](BillInputs& in) { in.discountAmount = "500"; },
       [](const BillTotals& t) {
         // 100 - 500 would be -400. The total stops at 0 even before rounding, so the bill never
         // owes the customer money.
         EXPECT_EQ(t.rawGrandTotal, 0);
         EXPECT_EQ(t.grandTotal, 0);
         EXPECT_EQ(t.balanceDue, 0);
       }},
      {"cash sale with an empty received text",
       {computed(1000)},
       [](BillInputs& in) {
         // An empty received text means different things by kind of sale: paid in full for cash,
         // nothing paid for credit, as the next case shows.
         in.isCashSale = in.isReceived = true;
         in.received = "";
       },
       [](const BillTotals& t) {
         EXPECT_EQ(t.paidAmount, 1000);
         EXPECT_EQ(t.balanceDue, 0);
       }},
      {"credit sale with an empty received text",
       {computed(1000)},
       [](BillInputs& in) {
         in.isReceived = true;
         in.received = "";
       },
       [](const BillTotals& t) {
         EXPECT_EQ(t.paidAmount, 0);
         EXPECT_EQ(t.balanceDue, 1000);
       }},
      {"received without the box counts nothing",
       {computed(1000)},
       [](BillInputs& in) { in.received = "500"; },
       [](const BillTotals& t) { EXPECT_EQ(t.paidAmount, 0); }},
      {"overpayment is capped and handed back",
       {computed(1000)},
       [](BillInputs& in) {
         in.isReceived = true;
         in.received = "1200";
       },
       [](const BillTotals& t) {
         // Of the 1200 handed over the bill takes 1000. The other 200 appear as change and not as
         // a negative balance.
         EXPECT_EQ(t.paidAmount, 1000);
         EXPECT_EQ(t.changeAmount, 200);
         EXPECT_EQ(t.balanceDue, 0);
       }},
      {"a difference within 0.001 is no balance",
       {computed(1000.0005)},
       [](BillInputs& in) {
         // With round-off on, the total would become 1000 and the 0.0005 left over would never
         // reach the balance check.
         in.roundOff = false;
         in.isReceived = true;
         in.received = "1000";
       },
       [](const BillTotals& t) { EXPECT_EQ(t.balanceDue, 0); }},
      {"quantities keep fractions; unreadable count 0",
       {computed(10, 0, "0.25"), computed(10, 0, "x")},
       [](BillInputs&) {},
       [](const BillTotals& t) { EXPECT_EQ(t.totalQuantity, 0.25); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BillInputs in;
    c.set(in);
    c.check(billing::computeTotals(c.rows, in));
  }
}

TEST(BillTotals, OnlyNamedRowsCount) {
  BillRowData nameless;
  nameless.rate = QStringLiteral("500");
  nameless.recalculate();
  // Confirms that the nameless row has money of its own; without it the totals below would prove
  // nothing about skipping such rows.
  ASSERT_EQ(nameless.total, 500);
  BillRowData blank = nameless;
  blank.name = QStringLiteral("   ");
  // A name made of blanks counts as no name. The two skipped rows add neither their 500 each nor
  // their quantity.
  const BillTotals t = billing::computeTotals({computed(100, 0, "2"), nameless, blank}, {});
  EXPECT_EQ(t.itemsTotalAmount, 100);
  EXPECT_EQ(t.grandTotal, 100);
  EXPECT_EQ(t.totalQuantity, 2);
}

TEST(BillTotals, TenPercentOffATaxInclusiveBill) {
  std::vector<BillRowData> rows(1);
  rows[0].name = QStringLiteral("Kettle");
  rows[0].rate = QStringLiteral("1180");
  BillInputs in;
  in.discountPercent = QStringLiteral("10");
  BillTotals t;
  // The price of 1180 holds 1000 taxable and 180 tax. Ten per cent off leaves 900 and 162, which
  // is 1062, the same as ten per cent off the full price. The discount is therefore reported as
  // 100 and not 118.
  billing::recalculateAll(rows, in, &t);
  EXPECT_EQ(t.grandTotal, 1062);
  EXPECT_EQ(t.roundOff, 0);
  EXPECT_NEAR(t.itemsSubtotal, 1000, 1e-9);
  EXPECT_NEAR(t.itemsTaxAmount, 180, 1e-9);
  // Ten per cent of the taxable value, and of its tax with it.
  EXPECT_NEAR(t.discountAmount, 100, 1e-9);
  EXPECT_NEAR(t.totalGstAmount, 162, 1e-9);
}

TEST(BillTotals, RecalculatingGivesEveryRowTheBillModeAndFollowsACashSale) {
  std::vector<BillRowData> rows(2);
  rows[0].name = QStringLiteral("Pen");
  rows[0].qty = QStringLiteral("2");
  rows[0].rate = QStringLiteral("100");
  rows[1] = rows[0];
  // Set against the bill's mode on purpose: the recalculation must overwrite it, giving 2 × 100
  // plus 18 % = 236 for this row too.
  rows[1].priceIncludesTax = true;
  BillInputs in;
  in.priceIncludesTax = false;
  EXPECT_EQ(billing::recalculateAll(rows, in), std::nullopt);  // credit: the field stays as typed
  EXPECT_FALSE(rows[1].priceIncludesTax);
  EXPECT_EQ(rows[1].total, 236);

  // For a cash sale the returned text is what the received field should now show, so the payment
  // keeps up with a changing total.
  in.isCashSale = in.isReceived = true;
  in.roundOff = false;
  rows[0].rate = QStringLiteral("100.26");
  // The grand total as a field shows it, each line in paise: 200.52 + 18.05 + 18.05 + 236 =
  // 472.62, not "473".
  EXPECT_EQ(billing::recalculateAll(rows, in), QStringLiteral("472.62"));
  in.roundOff = true;
  // With round-off on, 472.62 becomes 473, and a whole amount is written without decimals.
  EXPECT_EQ(billing::recalculateAll(rows, in), QStringLiteral("473"));
}

TEST(BillTotals, FreightLabelsMapOntoRates) {
  // The rate is looked up by label and not read out of its digits, so a label outside the known
  // ones, such as GST@28%, gives 0.
  const std::pair<const char*, double> cases[] = {
      {"GST@18%", 18}, {"GST@12%", 12}, {"GST@5%", 5}, {"GST@0%", 0}, {"None", 0}, {"GST@28%", 0}, {"", 0},
  };
  for (const auto& [label, rate] : cases) EXPECT_EQ(billing::freightGstRate(label), rate) << label;
}

}  // namespace
