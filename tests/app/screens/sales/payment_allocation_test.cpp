/*
 * Checks how a received amount is spread over open invoices and how the result is written into a
 * payment's notes and read back. A table of cases builds an allocation, performs one action on it
 * and compares the rows, the message and, where given, the footer. Further tests take the finished
 * entries on to stored rows and to the notes text, which must survive composing and parsing
 * unchanged.
 */
#include "screens/payments/payment_allocation.h"
#include "screens/payments/payment_notes.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace zelk::test {
namespace {

// Two invoices in the state's order, newest first: INV-002 (5 Mar, owes 1,000), INV-001 (1 Mar, 800).
std::vector<PaymentLinkCandidate> twoInvoices(double newerDue = 1000, double olderDue = 800) {
  // Only the amount due varies; the 1000 and 800 before it stay. A case with 1200 due therefore
  // shows that the limit comes from the due amount.
  return {{2, "INV-002", "2026-03-05", 1000, newerDue, 0}, {1, "INV-001", "2026-03-01", 800, olderDue, 0}};
}

QStringList texts(const PaymentAllocation& a) {
  QStringList out;
  // The mark and the text are joined so that one string shows both: "-5abc" is a row that lost its
  // tick but kept what was typed.
  for (const auto& row : a.rows()) out << (row.ticked ? "x" : "-") + row.text;
  return out;
}

struct Case {
  const char* name;
  std::vector<PaymentLinkCandidate> candidates;
  std::vector<PaymentLinkEntry> entries;
  double received;
  // Returns the message the action gives, if there is one. Actions without a result return an
  // empty optional, so they are expected to say nothing.
  std::function<std::optional<QString>(PaymentAllocation&)> act;
  QStringList rows;  // "x" ticked / "-" not, then the row's text
  std::optional<QString> message;
  // Empty means that the footer is not checked in this case.
  QString footer;
};

TEST(PaymentAllocationTest, RulesOfTheLinkDialog) {
  const auto none = [](PaymentAllocation&) { return std::optional<QString>(); };
  const auto fifo = [](PaymentAllocation& a) { return a.autoAllocate(); };
  // Rows are listed newest first but settled oldest first: 1500 fills INV-001 with 800 and leaves
  // 700 for INV-002. With 3000 both are filled by 1800, and 1200 stays as an advance. For an
  // edited payment the earlier amount counts as open again: INV-002 owes 0 but had 1000 from this
  // payment, so it can take the 200 left after INV-001.
  const std::vector<Case> cases = {
      {"fifo settles the oldest first", twoInvoices(), {}, 1500, fifo, {"x700", "x800"}, {},
       "✓ ₹1,500.00 will be linked across selected invoices."},
      {"fifo beyond every balance leaves an advance", twoInvoices(), {}, 3000, fifo, {"x1000", "x800"}, {},
       "✓ ₹1,800.00 will be linked across selected invoices. (₹1,200.00 advance on account)"},
      {"fifo keeps the paise of a balance", twoInvoices(1000.60), {}, 5000, fifo, {"x1000.60", "x800"}, {}, {}},
      {"fifo overwrites what was typed", twoInvoices(), {{2, "INV-002", 1000, 0}}, 500, fifo, {"-", "x500"}, {}, {}},
      {"fifo on one date settles the smaller number first",
       {{15, "INV-015", "2026-03-05", 400, 400, 0}, {14, "INV-014", "2026-03-05", 400, 400, 0}}, {}, 500, fifo,
       {"x100", "x400"}, {}, {}},
      {"fifo needs a received amount", twoInvoices(), {}, 0, fifo, {"-", "-"},
       "Please enter received amount first to auto-allocate.", "Select invoices and enter settling amounts to link."},
      {"ticking with nothing left is refused", twoInvoices(), {{2, "INV-002", 1000, 0}}, 1000,
       [](PaymentAllocation& a) { return a.setTicked(1, true); }, {"x1000", "-"},
       "Cannot link more than entered amount (₹ 1,000.00).", {}},
      {"ticking proposes what is left", twoInvoices(), {{2, "INV-002", 1000, 0}}, 1250.40,
       [](PaymentAllocation& a) { return a.setTicked(1, true); }, {"x1000", "x250.40"}, {}, {}},
      {"ticking without a received amount proposes the balance", twoInvoices(1200), {}, 0,
       [](PaymentAllocation& a) { return a.setTicked(0, true); }, {"x1200", "-"}, {}, {}},
      {"unticking empties the row", twoInvoices(), {{2, "INV-002", 1000, 0}}, 0,
       [](PaymentAllocation& a) { return a.setTicked(0, false); }, {"-", "-"}, {}, {}},
      {"typing is capped by the balance", twoInvoices(1200), {}, 0,
       [](PaymentAllocation& a) { a.type(0, "5000"); return std::optional<QString>(); }, {"x1200", "-"}, {}, {}},
      {"typing is capped by what the others leave", twoInvoices(1200), {{1, "INV-001", 800, 0}}, 1500,
       [](PaymentAllocation& a) { a.type(0, "5000"); return std::optional<QString>(); }, {"x700", "x800"}, {}, {}},
      {"typing what is not a number unticks", twoInvoices(), {{2, "INV-002", 500, 0}}, 0,
       [](PaymentAllocation& a) { a.type(0, "5abc"); return std::optional<QString>(); }, {"-5abc", "-"}, {}, {}},
      {"grouped digits read", twoInvoices(), {{2, "INV-002", 500, 0}}, 0,
       [](PaymentAllocation& a) { a.type(0, "1,000"); return std::optional<QString>(); }, {"x1,000", "-"}, {}, {}},
      {"prefill is capped by the received amount", twoInvoices(), {{2, "INV-002", 1000, 0}, {1, "INV-001", 800, 0}},
       1200, none, {"x1000", "x200"}, {}, {}},
      {"an edited payment may settle its invoice again",
       {{2, "INV-002", "2026-03-05", 1000, 0, 1000}, {1, "INV-001", "2026-03-01", 800, 800, 0}}, {}, 1000, fifo,
       {"x200", "x800"}, {}, {}},
      {"an edited payment's row takes its earlier amount by typing",
       {{2, "INV-002", "2026-03-05", 1000, 0, 1000}}, {{2, "INV-002", 1000, 0}}, 0,
       [](PaymentAllocation& a) { a.type(0, "1500"); return std::optional<QString>(); }, {"x1000"}, {}, {}},
      {"clear unticks every row", twoInvoices(), {{2, "INV-002", 1000, 0}}, 0,
       [](PaymentAllocation& a) { a.clear(); return std::optional<QString>(); }, {"-", "-"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Existing entries are cut to the received amount already here, in table order and not by age:
    // 1000 and 800 against 1200 become 1000 and 200.
    PaymentAllocation a(PaymentSide::received(), c.candidates, c.entries, c.received);
    // The action runs inside this check and changes the rows, so it has to come before the texts
    // are read.
    EXPECT_EQ(c.act(a), c.message);
    EXPECT_EQ(texts(a), c.rows);
    if (!c.footer.isEmpty()) {
      EXPECT_EQ(a.footer(false), c.footer);
    }
  }
}

// The order of filling and the order of the result differ: INV-001 is settled first but comes
// second in the entries.
TEST(PaymentAllocationTest, DoneListsTickedRowsInTableOrder) {
  PaymentAllocation a(PaymentSide::received(), twoInvoices(), {}, 1500);
  a.autoAllocate();
  const auto entries = a.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].invoiceNumber, "INV-002");
  EXPECT_DOUBLE_EQ(entries[0].amount, 700);
  // The balance is what was owed before this payment, 1000, not the 300 left after it.
  EXPECT_DOUBLE_EQ(entries[0].balanceDue, 1000);
  EXPECT_EQ(entries[1].invoiceNumber, "INV-001");
  EXPECT_DOUBLE_EQ(totalSettled(entries), 1500);
  const RowList rows = linkEntriesToRows(entries);
  // The row keeps the invoice's id beside its amount, so the link does not depend on the number
  // shown.
  EXPECT_EQ(rows[1]["invoiceId"].get<qint64>(), 1);
  EXPECT_DOUBLE_EQ(rows[1]["amount"].get<double>(), 800);
}

TEST(PaymentInNotesTest, ComposeAndParseRoundTrip) {
  const std::vector<PaymentLinkEntry> entries = {{2, "INV-002", 700, 1000}, {1, "INV-001", 800, 800}};
  // The blanks around the description and the reference are there to be trimmed. Amounts keep at
  // least one decimal, so 700 is written as ₹700.0.
  const QString notes = PaymentNotes::compose(PaymentSide::received(), " Advance for March ", "Main Current", " UTR88123", entries);
  EXPECT_EQ(notes,
            "Advance for March | Bank: Main Current | Ref: UTR88123 | Settled Invoices: INV-002 (₹700.0), INV-001 "
            "(₹800.0)");
  // The settled part comes back as plain text, commas included, and is not split into entries
  // again.
  const PaymentNotes parsed = PaymentNotes::parse(PaymentSide::received(), notes);
  EXPECT_EQ(parsed.description, "Advance for March");
  EXPECT_EQ(parsed.bank, "Main Current");
  EXPECT_EQ(parsed.reference, "UTR88123");
  EXPECT_EQ(parsed.settled, "INV-002 (₹700.0), INV-001 (₹800.0)");
  // A re-save writes each tag once.
  EXPECT_EQ(PaymentNotes::compose(PaymentSide::received(), parsed.description, parsed.bank, parsed.reference, entries), notes);

  // Empty parts leave out their tag and separator, so blank input gives an empty note and not a
  // row of bars.
  EXPECT_EQ(PaymentNotes::compose(PaymentSide::received(), "  ", "", "", {}), "");
  EXPECT_EQ(PaymentNotes::compose(PaymentSide::received(), "", "", "R1", {{5, "INV-9", 1250.5, 0}}), "Ref: R1 | Settled Invoices: INV-9 (₹1250.5)");
  // Notes that begin with a tag have no description; the tag must not be taken for one.
  EXPECT_EQ(PaymentNotes::parse(PaymentSide::received(), "Ref: R1").description, "");
}

}  // namespace
}  // namespace zelk::test
