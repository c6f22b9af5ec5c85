/*
 * Checks the functions that decide what can be done with a party's document: the menu entries it
 * gets, the editor that opens or copies it, the texts for sharing and history, and the right each
 * action asks for. Every test builds its invoices in memory and compares plain return values, so
 * no window or store takes part. Most expectations sit in tables with one row per case, and the
 * row's name, kind or action is printed when it fails. The tables depend on each other: the kind a
 * copy becomes in the editor table also decides which right "duplicate" needs.
 */
#include "screens/parties/party_document_actions.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using namespace party_documents;

// An entry without a value is written as "-", so its position is compared along with the order of
// the real entries.
QStringList values(const Invoice& d) {
  QStringList out;
  for (const MenuEntry& e : menuEntries(d)) out << (e.value.isEmpty() ? QStringLiteral("-") : e.value);
  return out;
}

// The due is independent of the total, which stays 500: document(InvoiceType::sale, 0.01) is a
// sale of 500 with 0.01 still open.
Invoice document(InvoiceType type, double due = 0, bool cancelled = false) {
  Invoice d;
  d.type = type;
  d.invoiceNumber = "INV-001";
  d.grandTotal = 500;
  d.balanceDue = due;
  d.isCancelled = cancelled;
  return d;
}

TEST(PartyDocumentMenu, EntriesFollowTheKindTheCancelFlagAndTheDue) {
  // Payments have a list of their own: no "cancel", and the same entries whether or not the
  // payment is cancelled.
  const QStringList payment{"view_edit", "open_pdf", "preview", "print", "-", "delete", "duplicate", "history", "-",
                            "share_whatsapp"};
  // Ends with "-", so the entries a kind adds come after it as a group of their own.
  const QStringList head{"view_edit", "cancel", "delete", "-", "duplicate", "open_pdf", "preview", "print", "-"};
  // Only "cancel" goes; the entries without a value keep their places.
  QStringList cancelledHead = head;
  cancelledHead.removeAll("cancel");
  // A due of 0.01 is enough for "receive_payment" and a due of 0 drops it. The cancelled sale
  // still has 300 open but loses both "cancel" and "receive_payment", so the flag outweighs the
  // due.
  const struct {
    const char* name;
    Invoice document;
    QStringList expected;
  } cases[] = {
      {"sale with 0.01 due", document(InvoiceType::sale, 0.01), head + QStringList{"challan", "return", "receive_payment", "history"}},
      {"paid sale", document(InvoiceType::sale, 0), head + QStringList{"challan", "return", "history"}},
      {"cancelled sale with a balance", document(InvoiceType::sale, 300, true),
       cancelledHead + QStringList{"challan", "return", "history"}},
      {"purchase", document(InvoiceType::purchase, 200), head + QStringList{"return", "history"}},
      {"estimate", document(InvoiceType::estimate, 200), head + QStringList{"history"}},
      {"delivery challan", document(InvoiceType::deliveryChallan), head + QStringList{"history"}},
      {"sale return", document(InvoiceType::saleReturn, 50), head + QStringList{"history"}},
      {"payment in", document(InvoiceType::paymentIn), payment},
      {"cancelled payment out", document(InvoiceType::paymentOut, 0, true), payment},
  };
  for (const auto& c : cases) EXPECT_EQ(values(c.document), c.expected) << c.name;
  EXPECT_EQ(menuTooltip(document(InvoiceType::paymentOut)), "Payment Actions");
  EXPECT_EQ(menuTooltip(document(InvoiceType::sale)), "Invoice Actions");
}

TEST(PartyDocumentMenu, EditorLabelsAndTheDuplicateMap) {
  // Returns, estimates and proformas keep their own label for editing but are copied as a sale or
  // a purchase. An empty target means that no editor opens: orders and challans can be edited but
  // not copied, job work and expenses neither. Payments have an editor but an empty label.
  const struct {
    InvoiceType type;
    EditorTarget edit;
    EditorTarget copy;
  } cases[] = {
      {InvoiceType::sale, {Editor::sale, "Sale Invoice"}, {Editor::sale, "Sale Invoice"}},
      {InvoiceType::saleReturn, {Editor::sale, "Sale Return / Credit Note"}, {Editor::sale, "Sale Invoice"}},
      {InvoiceType::estimate, {Editor::sale, "Estimate / Quotation"}, {Editor::sale, "Sale Invoice"}},
      {InvoiceType::proforma, {Editor::sale, "Proforma Invoice"}, {Editor::sale, "Sale Invoice"}},
      {InvoiceType::saleOrder, {Editor::sale, "Sale Order"}, {}},
      {InvoiceType::deliveryChallan, {Editor::sale, "Delivery Challan"}, {}},
      {InvoiceType::purchase, {Editor::purchase, "Purchase Bills"}, {Editor::purchase, "Purchase Bills"}},
      {InvoiceType::purchaseReturn, {Editor::purchase, "Purchase Return/ Dr. Note"}, {Editor::purchase, "Purchase Bills"}},
      {InvoiceType::purchaseOrder, {Editor::purchase, "Purchase Order"}, {}},
      {InvoiceType::paymentIn, {Editor::paymentIn, {}}, {Editor::paymentIn, {}}},
      {InvoiceType::paymentOut, {Editor::paymentOut, {}}, {Editor::paymentOut, {}}},
      {InvoiceType::jobWork, {}, {}},
      {InvoiceType::expense, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(editorFor(c.type), c.edit) << invoiceTypeName(c.type).toStdString();
    EXPECT_EQ(duplicateFor(c.type), c.copy) << invoiceTypeName(c.type).toStdString();
    // duplicateKind and duplicateFor answer separately, so this holds them together: a kind has a
    // copy editor exactly when it has a kind to become.
    EXPECT_EQ(duplicateKind(c.type).has_value(), c.copy.editor != Editor::none);
  }
}

TEST(PartyDocumentTexts, PaymentShareAndHistoryRows) {
  // Without a business name the message is signed "Our Business". The amount gets two decimals,
  // and the date appears just as the document holds it.
  Invoice pay = document(InvoiceType::paymentIn);
  pay.partyName = "Mehta Stores";
  pay.invoiceNumber = "PI-007";
  pay.paidAmount = 500;
  pay.date = "05/03/2025";
  EXPECT_EQ(paymentShareMessage(pay, std::nullopt),
            "Dear Mehta Stores,\n\nWe have recorded your Payment-In Receipt of ₹500.00 on 05/03/2025.\n"
            "Ref No: PI-007\n\nThank you,\nOur Business");
  pay.type = InvoiceType::paymentOut;
  EXPECT_TRUE(paymentShareMessage(pay, QStringLiteral("Sharma Traders"))
                  .endsWith("Payment-Out Voucher of ₹500.00 on 05/03/2025.\nRef No: PI-007\n\nThank you,\nSharma Traders"));

  // Joins label and value, so that one contains() checks that the value stands in the right row.
  auto labels = [](const Invoice& d) {
    QStringList out;
    for (const auto& [label, value] : historyRows(d)) out << label + "=" + value;
    return out;
  };
  const QStringList paymentRows = labels(pay);
  EXPECT_EQ(paymentRows.size(), 9) << "a payment has no lines and no notes";
  EXPECT_EQ(paymentRows[0], "Transaction Type=PAYMENTOUT");
  Invoice credit = document(InvoiceType::saleReturn, 120.5);
  // One default line is enough, since only the number of lines is shown.
  credit.items.resize(1);
  credit.notes = QStringLiteral("   ");
  credit.paymentMode = PaymentMode::bankTransfer;
  const QStringList rows = labels(credit);
  EXPECT_EQ(rows[0], "Transaction Type=SALERETURN");
  EXPECT_TRUE(rows.contains("Balance Due=₹ 120.50"));
  EXPECT_TRUE(rows.contains("Payment Mode=BANKTRANSFER"));
  EXPECT_TRUE(rows.contains("Status=UNPAID"));  // the one status; a credit note never falls due
  EXPECT_TRUE(rows.contains("Items Count=1 items"));
  EXPECT_EQ(rows.last(), "Notes=   ") << "notes of blanks still get their row";
  // The flag replaces the status even though 120.50 is still open.
  credit.isCancelled = true;
  EXPECT_TRUE(labels(credit).contains("Status=CANCELLED"));
}

TEST(PartyDocumentRights, EachActionNeedsItsRightOnTheKindItTouchesOrMakes) {
  const Invoice estimate = document(InvoiceType::estimate);
  const Invoice purchase = document(InvoiceType::purchase);
  // The right follows the kind the action creates, if it creates one: duplicating an estimate asks
  // for "create" on Sale, returning a purchase for "create" on Debit Note. The other actions ask
  // on the document's own kind. rightFor doesn't check whether the menu offers the action, so an
  // estimate gets an answer for "receive_payment" too.
  const struct {
    const char* value;
    const Invoice* document;
    const char* module;
    const char* action;
  } cases[] = {
      {"view_edit", &estimate, "Estimate", "edit"},     {"cancel", &estimate, "Estimate", "delete"},
      {"delete", &purchase, "Purchase", "delete"},      {"duplicate", &estimate, "Sale", "create"},
      {"return", &purchase, "Debit Note", "create"},    {"receive_payment", &estimate, "Payment In", "create"},
      {"open_pdf", &purchase, "Purchase", "share"},     {"challan", &estimate, "Estimate", "share"},
  };
  for (const auto& c : cases) {
    const std::optional<Right> right = rightFor(c.value, *c.document);
    // Stops here when there is no right, because the next lines dereference it.
    ASSERT_TRUE(right) << c.value;
    EXPECT_EQ(right->module, c.module) << c.value;
    EXPECT_EQ(right->action, c.action) << c.value;
  }
  EXPECT_FALSE(rightFor("duplicate", document(InvoiceType::saleOrder))) << "nothing is made, nothing is asked";
}

}  // namespace
}  // namespace zelk::test
