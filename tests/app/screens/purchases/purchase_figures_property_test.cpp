// Random purchase bills: the editor's totals are the sums of its rows, the stored bill says the
// same figures line by line, and the bill opened again works out to the same totals.

#include "screens/purchases/purchase_draft.h"

#include "support/random_bills.h"

#include <gtest/gtest.h>

namespace zelk::purchase {
namespace {

using test::inPaise;

// Turns one random bill into the draft the editor would hold. The index n numbers the bill and its
// supplier from 1, and the supplier is set for each bill because the round trip dereferences it
// later.
PurchaseDraft draftOf(const test::RandomBill& b, int n) {
  PurchaseDraft d;
  d.number = QStringLiteral("BILL-%1").arg(n + 1);
  // The remainder keeps the day between 1 and 15, so each index gives a valid date: n = 29 gives
  // 15 December.
  d.billDate = QDate(2026, 12, 1 + n % 15);
  Party supplier;
  supplier.id = n + 1;
  supplier.name = QStringLiteral("Supplier %1").arg(n + 1);
  supplier.type = PartyType::supplier;
  if (b.registered) supplier.gstin = b.gstin();
  supplier.state = b.state();
  d.supplier = supplier;
  d.stateOfSupply = b.state();
  d.interState = b.interState;
  d.priceIncludesTax = b.priceIncludesTax;
  d.rows = b.rows;
  d.discountAmount = b.discountAmount;
  d.discountPercent = b.discountPercent;
  d.freight = b.freight;
  d.freightGstOption = b.freightGstOption;
  d.otherCharges = b.otherCharges;
  d.roundOffEnabled = b.roundOff;
  d.paymentType = QStringLiteral("Credit");
  return d;
}

// Compares the two results through inPaise, so the check is on money amounts and not on raw
// doubles.
void expectSameTotals(const billing::BillTotals& a, const billing::BillTotals& b) {
  EXPECT_EQ(test::billFigures(a), test::billFigures(b));
  EXPECT_EQ(inPaise(a.itemsSubtotal), inPaise(b.itemsSubtotal));
  EXPECT_EQ(inPaise(a.totalBillDiscount), inPaise(b.totalBillDiscount));
  EXPECT_EQ(inPaise(a.totalGstAmount), inPaise(b.totalGstAmount));
  EXPECT_EQ(inPaise(a.otherCharges), inPaise(b.otherCharges));
  EXPECT_EQ(inPaise(a.roundOff), inPaise(b.roundOff));
  EXPECT_EQ(inPaise(a.grandTotal), inPaise(b.grandTotal));
}

class PurchaseFiguresProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(PurchaseFiguresProperty, TheBillStoresWhatTheEditorShowsAndReopensToIt) {
  test::RandomBills random(GetParam());
  for (int n = 0; n < 30; ++n) {
    SCOPED_TRACE("bill " + std::to_string(n + 1));
    PurchaseDraft draft = draftOf(random.next(), n);
    billing::BillTotals totals;
    // Works out the rows in place as well as the totals. It has to run before the invoice is
    // built, since the invoice takes its lines from these rows.
    billing::recalculateAll(draft.rows, draft.billInputs(), &totals);
    test::expectEditorAddsUp(draft.rows, totals, draft.interState);

    const Invoice stored = buildPurchaseInvoice(draft, draft.number, {}, {});
    test::expectStoredAsWorkedOut(stored, totals);

    PurchaseDraft reopened = draftFromStored(stored, {}, {*draft.supplier}, {});
    reopened.interState = draft.interState;  // the editor keeps it from the supplier and state
    // Starts from empty totals, so the figures compared come from the reopened draft alone.
    billing::BillTotals again;
    billing::recalculateAll(reopened.rows, reopened.billInputs(), &again);
    expectSameTotals(again, totals);
  }
}

// Three fixed seeds at 30 bills each make 90 bills. The seed in the test's name and the traced
// bill number together point to a failing bill.
INSTANTIATE_TEST_SUITE_P(Seeds, PurchaseFiguresProperty, ::testing::Values(5u, 17u, 23u));

}  // namespace
}  // namespace zelk::purchase
