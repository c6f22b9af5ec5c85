/*
 * Draws random bills from a seeded generator and checks worked-out totals against the lines they
 * come from. Money is compared in whole paise, each amount rounded before it is added, so sums are
 * exact and free of floating-point drift. RandomBills::next() makes the input, billFigures()
 * reduces the totals to tax figures, and the two expect functions compare totals with the editor's
 * rows and with a stored invoice.
 */
#include "support/random_bills.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelk::test {

// Each amount is rounded to paise on its own before it is added, so the sum is that of the figures
// as shown, not of their unrounded values.
void Figures::add(const billing::LineMoney& m) {
  taxable += inPaise(m.taxable);
  igst += inPaise(m.igst);
  cgst += inPaise(m.cgst);
  sgst += inPaise(m.sgst);
}

void Figures::add(const Figures& f) {
  taxable += f.taxable;
  igst += f.igst;
  cgst += f.cgst;
  sgst += f.sgst;
}

std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << "taxable " << f.taxable << ", IGST " << f.igst << ", CGST " << f.cgst << ", SGST " << f.sgst;
}

namespace {
// Gives the text an owner would type: 12345 becomes "123.45" and 5 becomes "0.05".
QString money(int paise) { return QString::number(paise / 100.0, 'f', 2); }
}  // namespace

// Every draw advances the one generator, so a bill depends on the seed and on all draws before it.
// Adding, removing or reordering a draw changes the bills that follow for the same seed.
RandomBill RandomBills::next() {
  RandomBill b;
  b.priceIncludesTax = chance(50);
  const int party = pick(0, 3);  // registered at home or beyond, unregistered at home or beyond
  b.registered = party < 2;
  b.interState = party == 1 || party == 3;
  static const char* const names[] = {"Basmati", "Cashew", "Diamond", "Bangle", "Ghee", "Cement", "Milk"};
  static const double rates[] = {0, 0.25, 3, 5, 12, 18, 28};
  static const char* const quantities[] = {"1", "2", "0.5", "1.25", "3.333", "7", "12"};
  std::vector<int> order = {0, 1, 2, 3, 4, 5, 6};
  // Names are taken from a shuffled order, and at most six of the seven are used, so no name comes
  // twice in a bill.
  std::shuffle(order.begin(), order.end(), random_);
  const int lines = pick(1, 6);
  for (int i = 0; i < lines; ++i) {
    billing::BillRowData row;
    row.name = QString::fromLatin1(names[order[i]]);
    row.qty = QString::fromLatin1(quantities[pick(0, 6)]);
    // Rates run from 1.00 to 5000.00 rupees; in about 15 of 100 rows the upper end is 150000.00
    // instead.
    row.rate = money(pick(100, chance(15) ? 15000000 : 500000));
    row.taxRate = rates[pick(0, 6)];
    if (chance(20)) row.discountAmount = money(pick(1, 2000));
    b.rows.push_back(row);
  }
  // A bill has a discount amount or a percentage, never both. The second draw happens only when
  // the first fails, so about 30 % get an amount, 14 % a percentage (0.1 to 15) and 56 % neither.
  if (chance(30))
    b.discountAmount = money(pick(1, 30000));
  else if (chance(20))
    b.discountPercent = QString::number(pick(1, 150) / 10.0);
  if (chance(35)) {
    static const char* const options[] = {"GST@18%", "GST@12%", "GST@5%"};
    b.freight = money(pick(1000, 90000));
    b.freightGstOption = QString::fromLatin1(options[pick(0, 2)]);
  }
  if (chance(20)) b.otherCharges = money(pick(1, 5000));
  b.roundOff = chance(60);
  return b;
}

Figures billFigures(const billing::BillTotals& totals) {
  Figures f;
  for (const billing::LineMoney& line : totals.lines) f.add(line);
  // Freight carries tax of its own and is counted like a line; other charges are left out.
  f.add(totals.freight);
  return f;
}

void expectEditorAddsUp(const std::vector<billing::BillRowData>& rows, const billing::BillTotals& t, bool interState) {
  // A mismatch ends only this function, and the caller's test goes on.
  ASSERT_EQ(t.lines.size(), rows.size());
  Paise shown = 0, taxable = 0, tax = 0, totals = 0;
  for (const billing::BillRowData& row : rows) shown += inPaise(row.money.total());
  for (const billing::LineMoney& line : t.lines) {
    taxable += inPaise(line.taxable);
    tax += inPaise(line.tax());
    totals += inPaise(line.total());
    if (interState) {
      EXPECT_EQ(line.cgst + line.sgst, 0);
    } else {
      // Within a state the tax is split into two equal halves with no IGST; between states the
      // whole tax is IGST.
      EXPECT_EQ(inPaise(line.cgst), inPaise(line.sgst)) << "at " << line.rate << " %";
      EXPECT_EQ(line.igst, 0);
    }
    EXPECT_EQ(inPaise(line.taxable) + inPaise(line.tax()), inPaise(line.total()));
  }
  EXPECT_EQ(shown, inPaise(t.itemsTotalAmount));
  // The lines carry their taxable value after the bill discount, so they add up to the subtotal
  // less that discount.
  EXPECT_EQ(taxable, inPaise(t.itemsSubtotal) - inPaise(t.discountAmount));
  EXPECT_EQ(tax + inPaise(t.freight.tax()), inPaise(t.totalGstAmount));
  EXPECT_EQ(inPaise(t.cgst) + inPaise(t.sgst) + inPaise(t.igst), inPaise(t.totalGstAmount));
  EXPECT_EQ(totals + inPaise(t.freight.total()) + inPaise(t.otherCharges), inPaise(t.rawGrandTotal));
  // A raw total of 1234.56 with a round-off of 0.44 must give 1235.00.
  EXPECT_EQ(inPaise(t.rawGrandTotal) + inPaise(t.roundOff), inPaise(t.grandTotal));
}

void expectStoredAsWorkedOut(const Invoice& stored, const billing::BillTotals& t) {
  // The sizes must agree first, since the loop uses one index for both lists.
  ASSERT_EQ(stored.items.size(), t.lines.size());
  for (size_t i = 0; i < t.lines.size(); ++i) {
    EXPECT_EQ(inPaise(stored.items[i].taxAmount), inPaise(t.lines[i].tax())) << i;
    EXPECT_EQ(inPaise(stored.items[i].totalAmount), inPaise(t.lines[i].total())) << i;
  }
  EXPECT_EQ(inPaise(stored.taxAmount), inPaise(t.totalGstAmount));
  EXPECT_EQ(inPaise(stored.roundOff), inPaise(t.roundOff));
  EXPECT_EQ(inPaise(stored.grandTotal), inPaise(t.grandTotal));
}

}  // namespace zelk::test
