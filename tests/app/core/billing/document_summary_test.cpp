#include "core/billing/document_summary.h"

#include "core/billing/notes_tags.h"

#include <gtest/gtest.h>

namespace {

using namespace billing;

InvoiceItem storedLine(double total, double tax, double rate) {
  InvoiceItem line;
  line.totalAmount = total;
  line.taxAmount = tax;
  line.taxRate = rate;
  return line;
}

double rowsOf(const DocumentSummary& s) {
  return s.subtotal - s.discount + s.tax() + s.freight.taxable + s.additionalCharges + s.otherCharges + s.roundOff;
}

// The summary rows add up to the grand total whatever the document holds: a bill discount
// inside the lines and beyond them, charges, a lineless document, whole rupees.
TEST(DocumentSummary, TheRowsAddUpToTheGrandTotal) {
  Invoice discounted;
  // 200 and 100 taxable before 30 off (20 and 10 of it), 18 % intra-state, freight 50 at 18 %.
  discounted.items = {storedLine(212.40, 32.40, 18), storedLine(106.20, 16.20, 18)};
  discounted.subtotal = 300;
  discounted.discountAmount = 30;
  discounted.taxAmount = 57.60;
  discounted.grandTotal = 378;
  QString notes;
  appendChargeTags(notes, {50, QStringLiteral("GST@18%"), 0, 0.4});
  discounted.notes = notes;
  const DocumentSummary s = documentSummary(discounted, false);
  EXPECT_DOUBLE_EQ(s.subtotal, 300);
  EXPECT_DOUBLE_EQ(s.discount, 30);
  EXPECT_DOUBLE_EQ(s.heads.cgst, 28.80);
  EXPECT_DOUBLE_EQ(s.heads.sgst, 28.80);
  EXPECT_DOUBLE_EQ(s.freight.taxable, 50);
  EXPECT_DOUBLE_EQ(s.otherCharges, 0.4);
  EXPECT_DOUBLE_EQ(s.roundOff, 0);
  EXPECT_NEAR(rowsOf(s), 378, 1e-9);
  ASSERT_EQ(moneyByRate(s).size(), 1u);  // the freight at 18 % joins the lines' rate
  EXPECT_DOUBLE_EQ(moneyByRate(s)[0].taxable, 320);

  // A discount beyond the items comes off the charges: what the lines do not carry is kept out
  // of the sub total, and the rows still make the total.
  Invoice beyond = discounted;
  beyond.items = {storedLine(0, 0, 18)};
  beyond.subtotal = 20;
  beyond.discountAmount = 25;
  beyond.grandTotal = 34;
  const DocumentSummary b = documentSummary(beyond, false);
  EXPECT_DOUBLE_EQ(b.subtotal, 20);
  EXPECT_NEAR(rowsOf(b), 34, 1e-9);

  // In whole rupees a line keeps its total and tax rounded, the odd rupee on the central head.
  Invoice small;
  small.items = {storedLine(21, 1, 5), storedLine(149.86, 22.86, 18)};
  small.subtotal = 147;
  small.taxAmount = 23.86;
  small.grandTotal = 171;
  const DocumentSummary w = documentSummary(small, false, true);
  EXPECT_DOUBLE_EQ(w.lines[0].cgst, 1);
  EXPECT_DOUBLE_EQ(w.lines[0].sgst, 0);
  EXPECT_DOUBLE_EQ(w.lines[0].taxable, 20);
  EXPECT_DOUBLE_EQ(w.lines[1].total(), 150);
  EXPECT_DOUBLE_EQ(w.lines[1].cgst, 12);
  EXPECT_DOUBLE_EQ(w.lines[1].sgst, 11);
  EXPECT_DOUBLE_EQ(w.roundOff, 0);
  EXPECT_NEAR(rowsOf(w), 171, 1e-9);

  // A document kept without lines reads from its totals.
  Invoice lineless;
  lineless.subtotal = 847.06;
  lineless.taxAmount = 152.54;
  lineless.grandTotal = 1000;
  const DocumentSummary l = documentSummary(lineless, true);
  EXPECT_DOUBLE_EQ(l.subtotal, 847.06);
  EXPECT_DOUBLE_EQ(l.heads.igst, 152.54);
  EXPECT_DOUBLE_EQ(l.roundOff, 0.4);
  ASSERT_EQ(moneyByRate(l).size(), 1u);
}

}  // namespace
