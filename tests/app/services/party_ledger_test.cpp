/*
 * Tests the party ledger at two levels. The first tests hand-build documents and pass them to
 * buildLedger, checking row order, the change and running balance of rows, status text, the search
 * filter and date display. The later ones post real documents through the application state on a
 * fresh database, rebuild the ledger from what was stored, and compare its closing balance with
 * the party's stored balance. That equality is the central rule: the ledger is derived from the
 * documents and the stored balance is kept by the state's operations, and the two must agree.
 */
#include "services/party_ledger.h"

#include "party_books.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using party_ledger::LedgerDocument;

// The allocated sum is filed under the document's own id, and a sum of 0 adds no entry at all. No
// payment links are passed, so a test that needs them sets them on the returned document.
LedgerDocument doc(qint64 id, InvoiceType type, double total, double due, const QString& date = "2025-03-05",
                   double paid = 0, double allocated = 0) {
  Invoice invoice;
  invoice.id = id;
  invoice.type = type;
  invoice.invoiceNumber = QStringLiteral("N-%1").arg(id);
  invoice.date = date;
  invoice.grandTotal = total;
  invoice.balanceDue = due;
  invoice.paidAmount = paid;
  QHash<qint64, double> allocations;
  if (allocated) allocations.insert(id, allocated);
  return party_ledger::ledgerDocument(invoice, {&allocations, nullptr});
}

std::vector<double> runningOf(const party_ledger::Ledger& ledger) {
  std::vector<double> out;
  for (const auto& row : ledger.rows) out.push_back(row.running);
  return out;
}

TEST(PartyLedger, OneDaysSaleReturnAndPaymentRunInKindOrder) {
  // Entered in reverse, and with both stored date forms.
  const auto ledger = party_ledger::buildLedger(
      1000, {doc(3, InvoiceType::paymentIn, 300, 0, "05/03/2025", 300), doc(2, InvoiceType::saleReturn, 200, 200),
             doc(1, InvoiceType::sale, 500, 500)});
  // From an opening 1000 the sale adds 500 (1500), the return takes off 200 (1300) and the payment
  // takes off 300 (1000). The slash date must be read as the same day as the dashed ones for the
  // kinds to decide the order.
  EXPECT_EQ(runningOf(ledger), (std::vector<double>{1500, 1300, 1000}));
  EXPECT_EQ(ledger.rows.front().document.type, InvoiceType::sale);
  EXPECT_DOUBLE_EQ(ledger.closingBalance, 1000);
}

TEST(PartyLedger, EachKindMovesTheBalanceByTheOneRule) {
  struct Case {
    const char* what;
    LedgerDocument document;
    double change;
  } cases[] = {
      // Alone, a payment moves the balance by its unallocated part: the bills it settled took the
      // rest. Beside those bills its row takes all it paid (see the next test).
      {"payment-in, 600 of 1000 allocated", doc(1, InvoiceType::paymentIn, 1000, 0, "2025-03-05", 1000, 600), -400},
      {"payment-in, over-allocated", doc(1, InvoiceType::paymentIn, 500, 0, "2025-03-05", 500, 600), 0},
      {"payment-in, allocations below 0.001", doc(1, InvoiceType::paymentIn, 500, 0, "2025-03-05", 500, 0.0005), -500},
      {"payment-out, nothing allocated", doc(1, InvoiceType::paymentOut, 700, 0, "2025-03-05", 700), 700},
      {"purchase", doc(1, InvoiceType::purchase, 800, 800), -800},
      {"purchase return", doc(1, InvoiceType::purchaseReturn, 200, 200), 200},
      {"estimate", doc(1, InvoiceType::estimate, 900, 900), 0},
      {"delivery challan", doc(1, InvoiceType::deliveryChallan, 900, 900), 0},
  };
  // With one document the closing balance is the opening 100 plus its change. Allocating 600 of a
  // 500 payment gives 0 and not +100, and an allocation of 0.0005 counts as none, so the full 500
  // comes off.
  for (const Case& c : cases) {
    const auto ledger = party_ledger::buildLedger(100, {c.document});
    EXPECT_DOUBLE_EQ(ledger.rows.at(0).change, c.change) << c.what;
    EXPECT_DOUBLE_EQ(ledger.closingBalance, 100 + c.change) << c.what;
  }
}

TEST(PartyLedger, ACancelledDocumentIsListedWithThePreviousBalanceAndReadsCancelled) {
  LedgerDocument cancelled = doc(2, InvoiceType::sale, 400, 0, "2025-03-06");
  cancelled.isCancelled = true;
  const auto ledger = party_ledger::buildLedger(50, {doc(1, InvoiceType::sale, 100, 100), cancelled});
  ASSERT_EQ(ledger.rows.size(), 2u);
  // The opening 50 and the live sale of 100 make 150, and the cancelled 400 leaves it there.
  EXPECT_DOUBLE_EQ(ledger.rows[1].running, 150);
  EXPECT_EQ(party_ledger::statusText(party_ledger::statusOf(ledger.rows[1].document, QDate(2025, 3, 6))), "Cancelled");
}

// A sale of 1000 part paid by a later payment of 600 linked to it: the sale's row shows the
// 1000 it added, the payment's the 600 it took off, and the last balance is the stored one.
TEST(PartyLedger, TheRunningBalanceAfterEachRowIsTheBalanceAfterThatRow) {
  // The sale is given as it stands after the payment, with 400 of 1000 still due. The payment's
  // link of 600 to document 1 is what lets the sale's row show 400 + 600 = 1000 and the payment's
  // row the full -600.
  LedgerDocument sale = doc(1, InvoiceType::sale, 1000, 400, "2025-03-05", 600);
  sale.dueDate = QStringLiteral("2025-03-05");
  LedgerDocument payment = doc(2, InvoiceType::paymentIn, 600, 0, "2025-03-06", 600, 600);
  payment.links = {{1, 600}};
  const auto ledger = party_ledger::buildLedger(0, {payment, sale});
  EXPECT_EQ(runningOf(ledger), (std::vector<double>{1000, 400}));
  EXPECT_DOUBLE_EQ(ledger.closingBalance, 400);
  const struct {
    QDate today;
    // A part-paid bill is not late on its due date itself; it turns overdue the day after.
    const char* status;
  } days[] = {{QDate(2025, 3, 5), "Partial"}, {QDate(2025, 3, 6), "Overdue"}};
  for (const auto& d : days)
    EXPECT_EQ(party_ledger::statusText(party_ledger::statusOf(ledger.rows[0].document, d.today)), d.status);
  // Without a due date it is never late.
  LedgerDocument undated = ledger.rows[0].document;
  undated.dueDate.reset();
  EXPECT_EQ(party_ledger::statusText(party_ledger::statusOf(undated, QDate(2026, 1, 1))), "Partial");
}

TEST(PartyLedger, SameDayOrderIsChallanReturnPaymentOrder) {
  // The input is the exact reverse of the expected order and mixes both date forms for the same
  // day. A purchase order comes after the payment.
  const auto ledger = party_ledger::buildLedger(
      0, {doc(4, InvoiceType::purchaseOrder, 1, 1), doc(3, InvoiceType::paymentOut, 1, 0, "05/03/2025", 1),
          doc(2, InvoiceType::saleReturn, 1, 1, "05/03/2025"), doc(1, InvoiceType::deliveryChallan, 1, 1)});
  std::vector<InvoiceType> order;
  for (const auto& row : ledger.rows) order.push_back(row.document.type);
  EXPECT_EQ(order, (std::vector<InvoiceType>{InvoiceType::deliveryChallan, InvoiceType::saleReturn,
                                             InvoiceType::paymentOut, InvoiceType::purchaseOrder}));
}

TEST(PartyLedger, TheFilterMatchesNumberTotalAndKindAndIgnoresBlanks) {
  const LedgerDocument sale = doc(1, InvoiceType::sale, 1500, 0);
  const LedgerDocument bigSale = doc(2, InvoiceType::sale, 11500, 0);
  const LedgerDocument paymentIn = doc(3, InvoiceType::paymentIn, 20, 0);
  const LedgerDocument paymentOut = doc(4, InvoiceType::paymentOut, 30, 0);
  const struct {
    QString filter;
    std::vector<bool> passes;  // sale, bigSale, paymentIn, paymentOut
  } cases[] = {
      {"1500", {true, true, false, false}},
      {"payment", {false, false, true, true}},
      {"   ", {true, true, true, true}},
      {"N-3", {false, false, true, false}},  // both sides compared in lower case
      {"in-1", {false, false, false, false}},
      {"credit", {false, false, false, false}},
  };
  for (const auto& c : cases) {
    const std::vector<bool> got{party_ledger::filterAccepts(sale, c.filter), party_ledger::filterAccepts(bigSale, c.filter),
                                party_ledger::filterAccepts(paymentIn, c.filter),
                                party_ledger::filterAccepts(paymentOut, c.filter)};
    EXPECT_EQ(got, c.passes) << c.filter.toStdString();
  }
}

// A year-month-day text has its pieces turned round to day/month/year; text without three dashed
// pieces comes back unchanged.
TEST(PartyLedger, DisplayDatesTurnOnlyThreeDashedPieces) {
  EXPECT_EQ(party_ledger::displayDate("2025-03-05"), "05/03/2025");
  EXPECT_EQ(party_ledger::displayDate("05/03/2025"), "05/03/2025");
  EXPECT_EQ(party_ledger::displayDate("abc"), "abc");
}

// Adds a ledger built from the state's current invoices, allocations and links to the posting
// helpers of the base class.
class PartyLedgerBooksTest : public PartyBooksTest {
 protected:
  // The party is read again from the state, since the caller's copy dates from when it was added.
  // The index is rebuilt on each call because postings change the invoice list. The party must
  // have an id, as it is dereferenced here.
  party_ledger::Ledger ledgerOf(const Party& p) {
    const auto index = party_ledger::indexByParty(state->invoices());
    return party_ledger::buildLedger(stored(p), state->invoices(), index.value(*p.id),
                                     {&state->paymentAllocations(), &state->paymentLinks()});
  }
};

TEST_F(PartyLedgerBooksTest, TheNewestRunningBalanceIsTheStoredBalance) {
  const Party p = party("Mehta Stores", 1000);
  post(p, InvoiceType::sale, 500);
  post(p, InvoiceType::saleReturn, 200);
  pay(p, true, 300);
  const auto ledger = ledgerOf(p);
  EXPECT_EQ(runningOf(ledger), (std::vector<double>{1500, 1300, 1000}));
  EXPECT_DOUBLE_EQ(stored(p).currentBalance, 1000);
}

// A payment of 1000 with 600 linked to a sale of 1000: the sale's row adds the 1000 it left due
// when it was made, the payment's row takes off all it paid.
TEST_F(PartyLedgerBooksTest, AnAllocatedPaymentsRowTakesOffAllItPaid) {
  const Party p = party("Mehta Stores");
  const qint64 sale = post(p, InvoiceType::sale, 1000);
  pay(p, true, 1000, {link(sale, 600)});
  const auto ledger = ledgerOf(p);
  ASSERT_EQ(ledger.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(ledger.rows[0].running, 1000);
  EXPECT_DOUBLE_EQ(ledger.rows[1].change, -1000);
  // The 600 linked to the sale and the 400 left unlinked both count against the balance: 1000 -
  // 1000 = 0.
  EXPECT_DOUBLE_EQ(ledger.rows[1].running, 0);
  EXPECT_DOUBLE_EQ(ledger.closingBalance, stored(p).currentBalance);
}

// Mixes postings, payments, cancellations and edits over three parties and compares ledger and
// stored balance after the steps. The fixed seed repeats the same sequence on each run, so a
// failing step number can be reproduced.
TEST_F(PartyLedgerBooksTest, RandomPostingsKeepEveryLedgerEqualToItsStoredBalance) {
  QRandomGenerator random(20250305);
  std::vector<Party> parties{party("A", 100), party("B", -50, PartyType::supplier), party("C")};
  const InvoiceType kinds[] = {InvoiceType::sale,     InvoiceType::purchase,       InvoiceType::saleReturn,
                               InvoiceType::purchaseReturn, InvoiceType::estimate, InvoiceType::deliveryChallan};
  for (int step = 0; step < 240; ++step) {
    const Party& p = parties[random.bounded(int(parties.size()))];
    // Out of ten draws, 0 to 4 post a document, 5 and 6 record a payment, 7 cancels and 8 and 9
    // edit.
    const int what = random.bounded(10);
    const double amount = 10 + random.bounded(990);
    const QString date = QStringLiteral("2025-03-%1").arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'));
    // These pointers lead into the state's own invoice list, so they are used only up to the one
    // operation that changes it in this step and collected afresh in the next.
    std::vector<const Invoice*> mine;
    for (const Invoice& i : state->invoices())
      if (i.partyId == p.id && !i.isCancelled) mine.push_back(&i);
    // A party without live documents gets a posting whatever was drawn, since the other branches
    // would have nothing to pick from.
    if (what < 5 || mine.empty()) {
      post(p, kinds[random.bounded(6)], amount, random.bounded(2) ? amount / 2 : 0, date);
    } else if (what < 7) {
      RowList links;
      // At most one link is made, to the first live sale with more than 1 due and for half of
      // that. It can exceed the payment: a sale with 900 due asks for 450 even when only 10 is
      // paid.
      for (const Invoice* i : mine)
        if (i->type == InvoiceType::sale && i->balanceDue > 1 && links.empty()) links.push_back(link(*i->id, i->balanceDue / 2));
      pay(p, true, amount, links, date.mid(8, 2) + "/03/2025");
    } else if (what < 8) {
      state->cancelInvoice(*mine[random.bounded(int(mine.size()))]->id);
    } else {
      const Invoice old = *mine[random.bounded(int(mine.size()))];
      // Payments are not edited here. Skipping the check below loses nothing, as this step changed
      // no data.
      if (old.type == InvoiceType::paymentIn || old.type == InvoiceType::paymentOut) continue;
      Invoice edited = old;
      edited.grandTotal = edited.subtotal = amount;
      edited.paidAmount = 0;
      edited.balanceDue = amount;
      state->updateInvoice(edited, old);
    }
    // All three parties are checked, not just the one touched, so a change that leaks into another
    // party's balance shows up at once. The tolerance absorbs rounding from the halved amounts.
    for (const Party& q : parties)
      ASSERT_NEAR(ledgerOf(q).closingBalance, stored(q).currentBalance, 1e-6) << "step " << step << " party " << q.name.toStdString();
  }
}

}  // namespace
}  // namespace zelk::test
