/*
 * Checks that GST money on bills is kept in whole paise and that documents add up from it. Fixed
 * tables pin how one amount splits into taxable value and tax, how a discount is shared over
 * lines, and how the same split is read back from saved lines, notes tags or bare totals. The last
 * test joins these steps: random rows go through recalculateAll, the result is stored as lines and
 * tags, and the document is read again and compared with the totals it came from.
 */
#include "core/billing/line_money.h"

#include "core/billing/bill_totals.h"
#include "core/billing/notes_tags.h"
#include "utils/money_format.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using billing::LineMoney;

// True when the value is a whole number of paise.
bool wholePaise(double v) { return std::abs(v * 100 - std::round(v * 100)) < 1e-6; }

void expectWholeLine(const LineMoney& m) {
  EXPECT_TRUE(wholePaise(m.taxable)) << m.taxable;
  EXPECT_TRUE(wholePaise(m.cgst)) << m.cgst;
  EXPECT_TRUE(wholePaise(m.sgst)) << m.sgst;
  EXPECT_TRUE(wholePaise(m.igst)) << m.igst;
}

// With tax included, the heads are rounded and the taxable value takes what is left. 240 at 5 %
// holds 11.4286 of tax, so each head is 5.714, kept as 5.71, and 240 − 11.42 leaves 228.58.
// Inter-state the tax is rounded once to 11.43, which leaves 228.57. Without tax in the price, the
// amount is the taxable value and the tax comes on top.
TEST(LineMoney, EachLineIsWholePaiseWithEqualHeads) {
  struct Case {
    const char* what;
    double amount;
    double rate;
    bool withTax;
    bool inter;
    double taxable, cgst, sgst, igst;
  };
  const Case cases[] = {
      {"rice at 5 % with tax", 240.00, 5, true, false, 228.58, 5.71, 5.71, 0},
      {"the same inter-state", 240.00, 5, true, true, 228.57, 0, 0, 11.43},
      {"1,349.99 at 18 % with tax", 1349.99, 18, true, false, 1144.05, 102.97, 102.97, 0},
      {"without tax at 18 %", 1000, 18, false, false, 1000, 90, 90, 0},
      {"without tax inter-state", 1000, 18, false, true, 1000, 0, 0, 180},
      {"0.25 % on a hundred: half a paisa each way up", 100, 0.25, false, false, 100, 0.13, 0.13, 0},
      {"3 % gold with tax", 51500, 3, true, false, 50000, 750, 750, 0},
      {"3 % on an odd amount", 1234.56, 3, true, false, 1198.60, 17.98, 17.98, 0},
      {"28 % fractional amount", 333.333, 28, false, false, 333.33, 46.67, 46.67, 0},
      {"rate 0 is all taxable", 99.999, 0, true, false, 100, 0, 0, 0},
      {"nothing is no tax", 0, 18, true, false, 0, 0, 0, 0},
      {"a negative value is nothing", -5, 18, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LineMoney m = billing::lineMoney(c.amount, c.rate, c.withTax, c.inter);
    expectWholeLine(m);
    EXPECT_DOUBLE_EQ(m.taxable, c.taxable);
    EXPECT_DOUBLE_EQ(m.cgst, c.cgst);
    EXPECT_DOUBLE_EQ(m.sgst, c.sgst);
    EXPECT_DOUBLE_EQ(m.igst, c.igst);
    EXPECT_EQ(m.cgst, m.sgst);
    // A price with tax is what the customer pays, to the paisa.
    if (c.withTax && c.amount > 0) {
      EXPECT_DOUBLE_EQ(m.total(), roundTo2(c.amount));
    }
  }
}

// Shares are whole paise, and leftover paise are handed out so the parts still sum to the amount:
// 100 over three equal weights is 33.33 each, and the missing paisa goes to the first. 0.05 over 3
// and 1 is 3.75 and 1.25 paise, kept as 4 and 1. A zero weight gets nothing, and with only zero
// weights nothing is spread.
TEST(LineMoney, ADiscountSpreadInPaiseAddsUpToItself) {
  struct Case {
    double amount;
    std::vector<double> weights;
    std::vector<double> parts;
  };
  const Case cases[] = {
      {100, {1, 1, 1}, {33.34, 33.33, 33.33}},
      {0.05, {3, 1}, {0.04, 0.01}},
      {10, {0, 5, 0}, {0, 10, 0}},
      {10, {0, 0}, {0, 0}},
      {1000.01, {1142.86, 254.24}, {818.03, 181.98}},
      {0, {1, 2}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(billing::spreadInPaise(c.amount, c.weights), c.parts);
  }
}

// The stored tax is rounded to paise and split, and the taxable value is the total less that tax.
// 11.428571 becomes 1143 paise, which is odd, so CGST takes 572 and SGST 571. A tax of 0 at a
// positive rate means the total includes it: 118 at 18 % reads as 100, 9 and 9. With rate 0 but a
// tax of 18 on 100, the rate is worked out as 18.
TEST(LineMoney, StoredLinesReadAsTheyWereKeptOrRoundedLineByLine) {
  struct Case {
    const char* what;
    double rate, tax, total;
    bool inter;
    LineMoney read;
  };
  const Case cases[] = {
      {"a line kept in paise reads back exactly", 5, 11.42, 240, false, {5, 228.58, 5.71, 5.71, 0}},
      {"an older unrounded line, the odd paisa central", 5, 11.428571428571, 240, false, {5, 228.57, 5.72, 5.71, 0}},
      {"inter-state all IGST", 18, 180.004, 1180.004, true, {18, 1000, 0, 0, 180}},
      {"untaxed at a positive rate holds its tax", 18, 0, 118, false, {18, 100, 9, 9, 0}},
      {"rate 0 is all taxable", 0, 0, 50.125, false, {0, 50.13, 0, 0, 0}},
      {"no stored rate: the amounts tell it", 0, 18, 118, false, {18, 100, 9, 9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InvoiceItem line;
    line.taxRate = c.rate;
    line.taxAmount = c.tax;
    line.totalAmount = c.total;
    const LineMoney m = billing::storedLineMoney(line, c.inter);
    EXPECT_DOUBLE_EQ(m.rate, c.read.rate);
    EXPECT_DOUBLE_EQ(m.taxable, c.read.taxable);
    EXPECT_DOUBLE_EQ(m.cgst, c.read.cgst);
    EXPECT_DOUBLE_EQ(m.sgst, c.read.sgst);
    EXPECT_DOUBLE_EQ(m.igst, c.read.igst);
  }
}

TEST(LineMoney, ADocumentReadsItsLinesFreightAndRoundOff) {
  Invoice doc;
  doc.items.resize(2);
  doc.items[0].taxRate = 18;
  doc.items[0].taxAmount = 174.32;
  doc.items[0].totalAmount = 1142.86 + 174.32;
  doc.items[1].taxRate = 12;
  doc.items[1].taxAmount = 30.5;
  doc.items[1].totalAmount = 284.74;
  QString notes = QStringLiteral("Thanks");
  // The third figure is the additional charge and the fourth the other charges; readDocumentMoney
  // gives the 20 back as otherCharges.
  billing::appendChargeTags(notes, {500, QStringLiteral("GST@18%"), 20, 0});
  doc.notes = notes;
  doc.grandTotal = 2212;
  const billing::DocumentMoney money = billing::readDocumentMoney(doc, false);
  ASSERT_EQ(money.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(money.freight.taxable, 500);
  EXPECT_DOUBLE_EQ(money.freight.cgst, 45);
  EXPECT_DOUBLE_EQ(money.otherCharges, 20);
  // taxed() joins the lines and the freight but leaves out the 20 of other charges.
  const LineMoney all = money.taxed();
  EXPECT_DOUBLE_EQ(all.taxable, 1142.86 + 254.24 + 500);
  // 1,317.18 + 284.74 + 590 + 20 = 2,211.92: the 0.08 to the whole rupee is the round-off.
  EXPECT_DOUBLE_EQ(money.roundOff, 0.08);

  // Without lines the document's own totals stand in. 18001 paise of tax is odd, so CGST gets the
  // extra one, and 180.01 on 1000 still reads as a rate of 18, not 18.001.
  Invoice lineless;
  lineless.subtotal = 1000;
  lineless.taxAmount = 180.01;
  lineless.grandTotal = 1180.01;
  const billing::DocumentMoney totals = billing::readDocumentMoney(lineless, false);
  EXPECT_TRUE(totals.fromTotals);
  EXPECT_DOUBLE_EQ(totals.items().rate, 18);
  EXPECT_DOUBLE_EQ(totals.items().cgst, 90.01);
  EXPECT_DOUBLE_EQ(totals.items().sgst, 90);
  EXPECT_DOUBLE_EQ(totals.roundOff, 0);
}

// Random bills through the bill arithmetic: every total is the sum of its lines as kept, every
// line whole paise with equal heads, and the stored document reads back to the same lines.
TEST(LineMoney, EveryBillTotalIsTheSumOfItsLines) {
  // A fixed seed with plain remainders instead of library distributions gives the same 400 bills
  // on each run, so a failing bill can be reproduced by its number.
  std::mt19937 random(20261217);
  const double rates[] = {0, 0.25, 3, 5, 12, 18, 28};
  const char* quantities[] = {"1", "2", "0.5", "1.125", "3", "10", "0.333"};
  for (int bill = 0; bill < 400; ++bill) {
    SCOPED_TRACE(bill);
    billing::BillInputs in;
    in.priceIncludesTax = random() % 2;
    in.interState = random() % 3 == 0;
    in.roundOff = random() % 2;
    if (random() % 3 == 0) in.discountPercent = QString::number(random() % 30);
    if (random() % 4 == 0) in.discountAmount = QString::number((random() % 10000) / 100.0, 'f', 2);
    if (random() % 3 == 0) in.freight = QString::number((random() % 100000) / 100.0, 'f', 2);
    in.freightGstRate = random() % 2 ? 18 : 5;
    std::vector<billing::BillRowData> rows(1 + random() % 6);
    for (billing::BillRowData& row : rows) {
      row.name = QStringLiteral("Item");
      row.qty = QString::fromLatin1(quantities[random() % std::size(quantities)]);
      row.rate = QString::number((random() % 500000) / 100.0, 'f', 2);
      row.taxRate = rates[random() % std::size(rates)];
      if (random() % 4 == 0) row.discountPercent = QString::number(random() % 20);
    }
    billing::BillTotals t;
    billing::recalculateAll(rows, in, &t);
    LineMoney sum;
    for (const LineMoney& line : t.lines) {
      expectWholeLine(line);
      if (!in.interState) {
        EXPECT_EQ(line.cgst, line.sgst);
      }
      sum += line;
    }
    // Freight is kept outside t.lines, yet its tax is part of the bill's GST, so it joins the sum
    // before the totals are compared.
    sum += t.freight;
    EXPECT_DOUBLE_EQ(t.totalGstAmount, sum.tax());
    EXPECT_DOUBLE_EQ(t.cgst, sum.cgst);
    EXPECT_DOUBLE_EQ(t.igst, sum.igst);
    const double charges = t.additionalCharges + t.otherCharges;
    // A bill discount above the items' worth cannot be taken off in full, so the plain sum is
    // checked only for bills where it fits.
    if (t.rawGrandTotal > 0 && t.totalBillDiscount <= t.itemsSubtotal) {
      EXPECT_DOUBLE_EQ(t.rawGrandTotal, roundTo2(sum.total() + charges));
    }
    EXPECT_DOUBLE_EQ(t.grandTotal, roundTo2(t.rawGrandTotal + t.roundOff));

    // The stored lines read back to the same money.
    Invoice doc;
    // Every row is stored, in order and without a filter, because the lines are compared by index
    // further down.
    for (const billing::BillRowData& row : rows) {
      InvoiceItem line;
      line.quantity = row.quantity();
      line.unitPrice = row.pricedRate();
      line.taxRate = row.taxRate;
      doc.items.push_back(line);
    }
    billing::applyLineMoney(doc.items, t);
    QString notes;
    billing::appendChargeTags(notes, {t.freightCharges, in.freightGstRate == 18 ? QStringLiteral("GST@18%")
                                                                                : QStringLiteral("GST@5%"),
                                      0, 0});
    doc.notes = notes;
    doc.grandTotal = t.grandTotal;
    const billing::DocumentMoney read = billing::readDocumentMoney(doc, in.interState);
    for (size_t i = 0; i < read.lines.size(); ++i) {
      if (t.lines[i].taxable == 0 && t.lines[i].tax() == 0) continue;
      EXPECT_DOUBLE_EQ(read.lines[i].taxable, t.lines[i].taxable);
      EXPECT_DOUBLE_EQ(read.lines[i].cgst, t.lines[i].cgst);
      EXPECT_DOUBLE_EQ(read.lines[i].igst, t.lines[i].igst);
    }
    if (t.rawGrandTotal > 0 && t.totalBillDiscount <= t.itemsSubtotal) {
      EXPECT_DOUBLE_EQ(read.roundOff, t.roundOff);
    }
  }
}

}  // namespace
