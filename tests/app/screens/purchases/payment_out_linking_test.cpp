/*
 * Checks how a payment-out is split over a supplier's bills, first in the allocation object alone
 * and then through the payment page. The table test builds an allocation from bills, earlier links
 * and a paid amount, runs a list of acts on it and compares the rows, the last message, the footer
 * and the linked sum. The page tests take candidates from the page, hand them to an allocation,
 * pass its entries back with applyLinks and save. Links must be applied before the save, because
 * the stored bills, notes and payment links are read from the state afterwards.
 */
#include "payment_out_fixture.h"
#include "screens/payments/payment_allocation.h"

#include <QStringList>

#include <functional>

namespace zelk::test {
namespace {

// The bills in the state's order, newest first: PUR-003 (10 Jan, owes 3000), PUR-002 (5 Jan,
// 2000), PUR-001 (2 Jan, 1500).
std::vector<PaymentLinkCandidate> threeBills() {
  // In each row the fifth value is what the bill still owes, and the last is what the edited
  // payment already settles on it. Both matter to the most a row may take: a settled bill with 0
  // owed and 500 linked can still hold 500.
  return {{3, "PUR-003", "2025-01-10", 3000, 3000, 0},
          {2, "PUR-002", "2025-01-05", 2000, 2000, 0},
          {1, "PUR-001", "2025-01-02", 1500, 1500, 0}};
}

// The tick and the amount go into one string so that a ticked row without an amount, or an
// unticked row that kept one, fails the comparison. A correct unticked row is just "-".
QStringList texts(const PaymentAllocation& a) {
  QStringList out;
  for (const auto& row : a.rows()) out << (row.ticked ? "x" : "-") + row.text;
  return out;
}

using Act = std::function<std::optional<QString>(PaymentAllocation&)>;

// The lambda keeps the pointer, not a copy of the characters, so pass string literals only. Typing
// reports no message; amounts that are too large are cut, not refused.
Act typing(std::size_t row, const char* text) {
  return [row, text](PaymentAllocation& a) {
    a.type(row, QString::fromLatin1(text));
    return std::optional<QString>();
  };
}

// Hands on what setTicked returns: a refusal text, or nothing when the tick was accepted.
Act ticking(std::size_t row, bool on = true) {
  return [row, on](PaymentAllocation& a) { return a.setTicked(row, on); };
}

TEST(PaymentOutLinkingTest, TheRulesOfTheBillLinkDialog) {
  struct Case {
    const char* name;
    std::vector<PaymentLinkCandidate> bills;
    std::vector<PaymentLinkEntry> entries;
    // 0 stands for an empty paid amount. There is then no payment to cap the links by, only the
    // dues.
    double paid;
    std::vector<Act> acts;
    QStringList rows;                // "x" ticked / "-" not, then the settle amount text
    std::optional<QString> message;  // of the last act
    // Left empty where the case does not check the footer.
    QString footer;
    double linked;
  };
  const auto fifo = [](PaymentAllocation& a) { return a.autoAllocate(); };
  const auto clear = [](PaymentAllocation& a) {
    a.clear();
    return std::optional<QString>();
  };
  // Worked through for 4000: PUR-001 takes 1500 and PUR-002 2000, which leaves 500 for PUR-003, so
  // the rows read 500, 2000, 1500 from the top. With 7000 all bills are filled for 6500 and 500
  // remains as an advance. For typed amounts with 1000 paid, 5000 on a bill owing 800 becomes 800,
  // and 900 on the next becomes 200.
  const std::vector<Case> cases = {
      {"fifo settles the oldest bills first, the list stays newest first",
       threeBills(),
       {},
       4000,
       {fifo},
       {"x500", "x2000", "x1500"},
       {},
       "✓ ₹4,000.00 will settle selected bills.",
       4000},
      {"fifo beyond every bill leaves an advance",
       threeBills(),
       {},
       7000,
       {fifo},
       {"x3000", "x2000", "x1500"},
       {},
       "✓ ₹6,500.00 will settle selected bills. (₹500.00 advance on account)",
       6500},
      {"fifo with paise allocates exactly the payment",
       {{2, "PUR-002", "2025-01-05", 400.5, 400.5, 0}, {1, "PUR-001", "2025-01-02", 599.5, 599.5, 0}},
       {},
       1000,
       {fifo},
       {"x400.50", "x599.50"},
       {},
       "✓ ₹1,000.00 will settle selected bills.",
       1000},
      {"fifo needs a paid amount",
       threeBills(),
       {},
       0,
       {fifo},
       {"-", "-", "-"},
       "Please enter paid amount first to auto-allocate.",
       "Select bills and enter amounts to link.",
       0},
      {"fifo overwrites what was typed",
       threeBills(),
       {{3, "PUR-003", 3000, 0}},
       1000,
       {fifo},
       {"-", "-", "x1000"},
       {},
       {},
       1000},
      {"without a paid amount a tick fills the exact due",
       {{7, "PUR-007", "2025-01-12", 1234.56, 1234.56, 0}},
       {},
       0,
       {ticking(0)},
       {"x1234.56"},
       {},
       "✓ ₹1,234.56 will settle selected bills.",
       1234.56},
      {"a tick beyond the paid amount is refused",
       threeBills(),
       {},
       1000,
       {ticking(2), ticking(1)},
       {"-", "-", "x1000"},
       "Cannot link more than entered amount (₹ 1,000.00).",
       {},
       1000},
      {"a tick proposes what is left of the payment",
       threeBills(),
       {},
       1000,
       {typing(2, "400"), ticking(1)},
       {"-", "x600", "x400"},
       {},
       {},
       1000},
      {"typed amounts are cut to the due, then to what the others leave",
       {{2, "PUR-002", "2025-01-05", 800, 800, 0}, {1, "PUR-001", "2025-01-02", 2000, 2000, 0}},
       {},
       1000,
       {typing(0, "5000"), typing(1, "900")},
       {"x800", "x200"},
       {},
       {},
       1000},
      {"typing ticks a bill, deleting the amount unticks it",
       threeBills(),
       {},
       0,
       {typing(1, "750")},
       {"-", "x750", "-"},
       {},
       {},
       750},
      {"deleting the amount unticks",
       threeBills(),
       {},
       0,
       {typing(1, "750"), typing(1, "")},
       {"-", "-", "-"},
       {},
       {},
       0},
      {"unticking empties the row",
       threeBills(),
       {{2, "PUR-002", 2000, 0}},
       0,
       {ticking(1, false)},
       {"-", "-", "-"},
       {},
       {},
       0},
      {"an edited payment's fully settled bill opens ticked with its amount",
       {{1, "PUR-001", "2025-01-02", 1500, 0, 500}},
       {{1, "PUR-001", 500, 0}},
       500,
       {},
       {"x500"},
       {},
       {},
       500},
      {"opening caps the links by the paid amount",
       threeBills(),
       {{3, "PUR-003", 3000, 0}, {2, "PUR-002", 2000, 0}},
       3500,
       {},
       {"x3000", "x500", "-"},
       {},
       {},
       3500},
      {"clear unticks every bill", threeBills(), {}, 4000, {fifo, clear}, {"-", "-", "-"}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier links are capped while the object is built. With 3500 paid, links of 3000 and 2000
    // open as 3000 and 500.
    PaymentAllocation a(PaymentSide::paid(), c.bills, c.entries, c.paid);
    std::optional<QString> message;
    // Each act overwrites the message, so a successful act after a refusal leaves none.
    for (const Act& act : c.acts) message = act(a);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(texts(a), c.rows);
    EXPECT_NEAR(totalSettled(a.entries()), c.linked, 1e-9);
    // Whatever the acts, no bill takes more than it owes and the links never pass the payment.
    if (c.paid > 0) {
      // The small margin absorbs rounding in sums of doubles such as 400.5 + 599.5.
      EXPECT_LE(totalSettled(a.entries()), c.paid + 1e-9);
    }
    // Entries are matched to rows by bill id, since unticked rows give no entry and positions
    // therefore differ.
    for (const auto& entry : a.entries()) {
      for (const auto& row : a.rows()) {
        if (row.invoice.id == entry.invoiceId) {
          EXPECT_LE(entry.amount, PaymentAllocation::limitOf(row.invoice));
        }
      }
    }
    if (!c.footer.isEmpty()) {
      EXPECT_EQ(a.footer(false), c.footer);
    }
  }
}

using PaymentOutLinkingStateTest = PaymentOutTest;

// With no paid amount the tick takes the full due, and applying the links writes their sum into
// the empty field. Any rounding of 1234.56 on the way would leave a balance on the bill.
TEST_F(PaymentOutLinkingStateTest, AnEmptyAmountTakesTheExactLinksAndTheBillIsPaidInFull) {
  ScopedFakePlatform platform;
  // The latest date puts this bill at index 0, the row ticked below.
  const qint64 odd = addBill("PUR-004", "2025-01-12", 1234.56);
  auto& p = open(supplier());
  const auto bills = p.linkCandidates();
  ASSERT_EQ(bills.size(), 4u);
  EXPECT_EQ(bills[0].number, "PUR-004");
  PaymentAllocation allocation(p.side(), bills, p.linkedInvoices(), 0);
  EXPECT_EQ(allocation.setTicked(0, true), std::nullopt);
  p.applyLinks(allocation.entries());
  EXPECT_EQ(field("paidAmount")->text(), "1234.56");
  EXPECT_EQ(p.lastMessage(), "Linked 1 purchase bill(s) for ₹1,234.56");
  ASSERT_TRUE(p.save());
  EXPECT_NEAR(bill(odd).balanceDue, 0, 1e-9);
  EXPECT_DOUBLE_EQ(bill(odd).paidAmount, bill(odd).grandTotal);
  EXPECT_EQ(payments()[0].notes.value_or(""), "Settled Bills: PUR-004 (₹1234.56)");

  // "Done" with nothing selected empties the links.
  auto& again = open(supplier());
  again.applyLinks({});
  EXPECT_EQ(again.lastMessage(), "Linked 0 purchase bill(s) for ₹0.00");
  EXPECT_TRUE(again.linkedInvoices().empty());
}

// Once settled, PUR-001 owes nothing and would not count as an open bill. The edit must still list
// it, or pressing "Done" would lose the link.
TEST_F(PaymentOutLinkingStateTest, AnEditOffersTheBillItSettledAndDoneKeepsTheLink) {
  ScopedFakePlatform platform;
  auto& p = open(supplier());
  field("paidAmount")->setText("1500");
  PaymentAllocation allocation(p.side(), p.linkCandidates(), {}, 1500);
  allocation.autoAllocate();
  p.applyLinks(allocation.entries());
  ASSERT_TRUE(p.save());
  ASSERT_NEAR(bill(pur1).balanceDue, 0, 1e-9);

  auto& edit = open({}, payments()[0]);
  const auto bills = edit.linkCandidates();
  ASSERT_EQ(bills.size(), 3u);
  EXPECT_EQ(bills[2].number, "PUR-001");
  EXPECT_DOUBLE_EQ(bills[2].balanceDue, 0);
  PaymentAllocation reopened(edit.side(), bills, edit.linkedInvoices(), 1500);
  EXPECT_EQ(texts(reopened), (QStringList{"-", "-", "x1500"}));
  edit.applyLinks(reopened.entries());
  ASSERT_TRUE(edit.save());
  EXPECT_NEAR(bill(pur1).balanceDue, 0, 1e-9);
  EXPECT_NEAR(bill(pur1).paidAmount, 1500, 1e-9);
  // Still one link after the second save: the edit replaces the old link and does not add another.
  EXPECT_EQ(state->getPaymentLinksForInvoice(*payments()[0].id).size(), 1u);
}

TEST_F(PaymentOutLinkingStateTest, OnlyTheSuppliersOpenPurchaseBillsAreOfferedNewestFirst) {
  Party customer;
  customer.name = QStringLiteral("Asha Stores");
  const qint64 customerId = *state->addParty(customer).id;
  Invoice sale;
  sale.type = InvoiceType::sale;
  sale.invoiceNumber = "INV-001";
  sale.partyId = customerId;
  sale.date = "2025-01-03";
  sale.grandTotal = sale.balanceDue = 900;
  state->createInvoice(sale);
  // An order of the same supplier with the latest date of all; if orders were let in, it would
  // head the list.
  Invoice order;
  order.type = InvoiceType::purchaseOrder;
  order.invoiceNumber = "PO-001";
  order.partyId = supplierId;
  order.date = "2025-01-20";
  order.grandTotal = order.balanceDue = 700;
  state->createInvoice(order);
  // Two bills of one day, with the later added expected first. Sorting the numbers as text,
  // highest first, would put PUR-9 ahead of PUR-10.
  addBill("PUR-9", "2025-01-15", 100);
  addBill("PUR-10", "2025-01-15", 100);

  auto& p = open(supplier());
  QStringList numbers;
  for (const auto& b : p.linkCandidates()) numbers << b.number;
  EXPECT_EQ(numbers, (QStringList{"PUR-10", "PUR-9", "PUR-003", "PUR-002", "PUR-001"}));

  // The customer has an open sale of 900, so the empty list below comes from the bill's type and
  // not from a lack of documents.
  for (const auto& party : state->parties()) {
    if (party.id == customerId) p.setParty(party);
  }
  EXPECT_TRUE(p.linkCandidates().empty()) << "a customer has no purchase bills to link";
}

}  // namespace
}  // namespace zelk::test
