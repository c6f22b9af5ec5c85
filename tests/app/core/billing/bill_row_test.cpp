/*
 * Checks a single bill row: how its texts become discount, tax and total, how its price is shown
 * with or without tax, and how stored figures are turned back into text. The texts are the input
 * and recalculate() derives the amounts from them, so a changed text has no effect on the amounts
 * until it is called again. Switching the price view rewrites the rate text, and the row holds on
 * to the price as entered so that rounding cannot creep into the total.
 */
#include "core/billing/bill_row.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using billing::BillRowData;

// Gives back a row that is already recalculated, so its amounts can be read at once. The defaults
// are 18 % tax contained in the price and no discount.
BillRowData row(const char* qty, const char* rate, double taxRate = 18, bool withTax = true, const char* amountOff = "",
                const char* percentOff = "") {
  BillRowData r;
  r.name = QStringLiteral("Pen");
  r.qty = QString::fromUtf8(qty);
  r.rate = QString::fromUtf8(rate);
  r.taxRate = taxRate;
  r.priceIncludesTax = withTax;
  r.discountAmount = QString::fromUtf8(amountOff);
  r.discountPercent = QString::fromUtf8(percentOff);
  r.recalculate();
  return r;
}

TEST(BillRow, ArithmeticFollowsTheTextsTheModeAndTheRate) {
  struct Case {
    const char* what;
    BillRowData row;
    double discount, taxAmount, total;
  };
  // A total with tax is split backwards: 200 / 1.18 leaves about 30.51 of tax, halved and rounded
  // to 15.25 a head, so the tax is 30.50 and the taxable value 169.50. A discount above the value
  // is still reported as typed, 500, while the total stops at 0.
  const Case cases[] = {
      {"empty quantity counts one", row("", "100", 0), 0, 0, 100},
      {"unreadable quantity counts nothing (the save refuses it)", row("two", "100", 0), 0, 0, 0},
      {"with tax", row("2", "100"), 0, 30.50, 200},
      {"without tax", row("2", "100", 18, false), 0, 36, 236},
      {"amount beats percent", row("2", "100", 18, true, "15", "50"), 15, 28.22, 185},
      {"zero amount leaves the percent", row("2", "100", 18, true, "0", "10"), 20, 27.46, 180},
      {"discount above the value", row("2", "100", 18, true, "500"), 500, 0, 0},
      {"negative quantity", row("-2", "100"), 0, 0, 0},
      {"negative rate", row("2", "-100", 18, false), 0, 0, 0},
      {"no GST with tax", row("2", "100", 0), 0, 0, 200},
      {"blank-padded texts", row(" 2 ", " 100 ", 0), 0, 0, 200},
      {"no rate yet", row("1", ""), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(c.row.discount, c.discount);
    EXPECT_DOUBLE_EQ(c.row.taxAmount, c.taxAmount);
    EXPECT_DOUBLE_EQ(c.row.total, c.total);
  }
  // Whole paise, the two heads equal: 15.25 + 15.25 on a taxable 169.50.
  const BillRowData withTax = row("2", "100");
  EXPECT_EQ(withTax.money.cgst, 15.25);
  EXPECT_EQ(withTax.money.sgst, 15.25);
  EXPECT_EQ(withTax.taxableValue(), 169.50);
}

TEST(BillRow, ANewRowHasTheDefaults) {
  BillRowData fresh;
  fresh.recalculate();
  EXPECT_EQ(fresh.qty, "1");
  EXPECT_EQ(fresh.unit, "Pcs");
  EXPECT_EQ(fresh.taxRate, 18);
  EXPECT_TRUE(fresh.priceIncludesTax);
  EXPECT_EQ(fresh.total, 0);
  EXPECT_FALSE(fresh.isNamed());
}

TEST(BillRow, SerialsComeFromThePickedListElseTheTypedText) {
  BillRowData r;
  r.serial = QStringLiteral("A1, ,A2,");
  EXPECT_EQ(r.currentSerials(), QStringList({"A1", "A2"}));
  // The picked list replaces the typed text, which is still there, and is not merged with it.
  r.serials = {QStringLiteral("P9")};
  EXPECT_EQ(r.currentSerials(), QStringList({"P9"}));
  r.serials.clear();
  r.serial = QStringLiteral("  ");
  EXPECT_TRUE(r.currentSerials().isEmpty());
}

TEST(BillRow, SwitchingThePriceViewNeverChangesALineTotal) {
  struct Case {
    const char* rate;
    double taxRate;
    bool withTax;
    double total;
  };
  // 390.00 with tax at 5 % shows 371.43 without; computed from that it would be 390.01.
  const Case cases[] = {{"390", 5, true, 390}, {"1349.99", 18, true, 1349.99}, {"100", 0.25, false, 100.26},
                        {"371.43", 5, false, 390.01}, {"99.99", 3, true, 99.99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    std::vector<BillRowData> rows{row("1", c.rate, c.taxRate, c.withTax)};
    ASSERT_DOUBLE_EQ(rows[0].total, c.total);
    // Switches away, back and away again, because an error from rounding the shown rate could
    // build up over repeated switches. The loop ends in the other view, which the rate check after
    // it relies on.
    for (const bool mode : {!c.withTax, c.withTax, !c.withTax}) {
      billing::convertRowsToTaxMode(rows, mode);
      rows[0].recalculate();
      EXPECT_DOUBLE_EQ(rows[0].total, c.total) << "shown as " << rows[0].rate.toStdString();
    }
    EXPECT_EQ(rows[0].rate != QString::fromUtf8(c.rate), true);
    billing::convertRowsToTaxMode(rows, c.withTax);
    EXPECT_EQ(rows[0].rate, QString::fromUtf8(c.rate));  // back as typed
  }
  // A rate typed in the switched view is the price from then on.
  std::vector<BillRowData> rows{row("2", "390", 5, true)};
  billing::convertRowsToTaxMode(rows, false);
  rows[0].rate = QStringLiteral("100");
  rows[0].recalculate();
  // 2 × 100 plus 5 % is 210. The held price of 390 must be gone, or it would override the newly
  // typed rate.
  EXPECT_DOUBLE_EQ(rows[0].total, 210);
  EXPECT_FALSE(rows[0].heldPrice.has_value());
}

TEST(BillRow, ARateFromTheOtherTaxModeKeepsTheLineTotal) {
  // The third argument says whether the given rate contains tax, the fourth whether the result
  // should. Equal flags return the rate unchanged.
  EXPECT_EQ(billing::rateInBillMode(100, 18, false, true), 118);
  EXPECT_EQ(billing::rateInBillMode(118, 18, true, false), 100);
  EXPECT_EQ(billing::rateInBillMode(100, 18, true, false), 84.75);  // 84.7457… to two decimals
  EXPECT_EQ(billing::rateInBillMode(100, 18, true, true), 100);
}

// A stored line's figures read back in the forms a typed line takes, and exactly where those
// forms would change them.
TEST(StoredFigures, ShowAsEnteredLinesAndKeepTheirValue) {
  // Two decimals are used where they keep the exact value, more digits where they would not. A
  // whole quantity takes no decimals, while a whole price still shows two.
  const std::pair<double, const char*> quantities[] = {{10, "10"}, {2.5, "2.50"}, {1.125, "1.125"}, {0.1234, "0.1234"}};
  for (const auto& [qty, text] : quantities) EXPECT_EQ(billing::storedQuantityText(qty), text) << qty;
  const std::pair<double, const char*> prices[] = {
      {105, "105.00"}, {120.5, "120.50"}, {99.999, "99.999"}, {0.1 + 0.2, "0.30000000000000004"}};
  for (const auto& [price, text] : prices) EXPECT_EQ(billing::storedPriceText(price), text) << price;
}

}  // namespace
