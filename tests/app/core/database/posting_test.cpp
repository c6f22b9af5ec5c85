/*
 * Checks the store's posting operations against figures worked out by hand: stock, party balances,
 * cash rows, passbook rows and payment links. A test lays out its own items, parties and accounts,
 * posts through DBHelper, and then reads the tables back with the fixture's readers. Many tests
 * close with expectLedgersAgree, which also catches damage to a party or account the test did not
 * look at. Counts over whole tables hold because a test starts from empty books, and SetUp clears
 * the bank accounts for the same reason. The active company is shared state in DBHelper, so tests
 * that switch it do so in a fixed order.
 */
#include "posting_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace zelk::test;

class PostingTest : public ::testing::Test {
 protected:
  DBHelper& books = DBHelper::instance();
  sql::Connection& db() { return books.database(); }
  void SetUp() override {
    // A new file comes with a default account; these tests lay out their own.
    db().execute("DELETE FROM bank_accounts");
  }
  void expectLedgersAgree() {
    const auto faults = ledgerDisagreements();
    // front() is only evaluated when the expectation fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
  std::string text(const RowMap& row, const char* key) { return row[key].get<std::string>(); }
};

// The life of two sales and a receipt, checked after every step.
TEST_F(PostingTest, SaleCancelDeleteAndAReceiptSettlingTwoSales) {
  const qint64 item = addItem("Widget", 10);
  const qint64 party = addParty("Asha");

  const qint64 sale = books.createInvoice(
      documentOf(InvoiceType::sale, "INV-001", party, 500, 200, PaymentMode::cash, {lineOf(item, 2, 500)}));
  // Two of the ten pieces leave the stock. The party is charged only the unpaid 300 of 500,
  // because the other 200 was received in cash.
  EXPECT_EQ(stockOf(item), 8);
  EXPECT_EQ(balanceOf(party), 300);
  auto cash = rowsLinkedTo("cash_transactions", sale);
  ASSERT_EQ(cash.size(), 1u);
  EXPECT_EQ(text(cash[0], "type"), "cash_in");
  EXPECT_EQ(cash[0]["amount"], 200.0);
  EXPECT_EQ(text(cash[0], "description"), "SALE #INV-001");
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions"), 0);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoice_items WHERE invoiceId = ?", {sale}), 1);

  EXPECT_EQ(books.cancelInvoice(sale), 1);
  EXPECT_EQ(stockOf(item), 10);
  EXPECT_EQ(balanceOf(party), 0);
  EXPECT_TRUE(rowsLinkedTo("cash_transactions", sale).empty());
  // Cancelling keeps the document as a record: row, lines and paid amount stay, while the due
  // drops to 0 and the cash row disappears.
  const RowMap cancelled = documentRow(sale);
  EXPECT_EQ(cancelled["isCancelled"], 1);
  EXPECT_EQ(cancelled["balanceDue"], 0.0);
  EXPECT_EQ(cancelled["paidAmount"], 200.0);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoice_items WHERE invoiceId = ?", {sale}), 1);
  // A second cancellation finds nothing to do and gives nothing back twice.
  EXPECT_EQ(books.cancelInvoice(sale), 0);
  EXPECT_EQ(stockOf(item), 10);

  // The cancellation has already returned the two pieces, so deleting must leave the stock at 10
  // and not raise it to 12.
  EXPECT_EQ(books.deleteInvoice(sale), 1);
  EXPECT_EQ(stockOf(item), 10);
  EXPECT_EQ(balanceOf(party), 0);
  EXPECT_TRUE(documentRow(sale).is_null());
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoice_items WHERE invoiceId = ?", {sale}), 0);
  // The result is the number of documents removed, so a second deletion answers 0.
  EXPECT_EQ(books.deleteInvoice(sale), 0);

  const qint64 a = books.createInvoice(documentOf(InvoiceType::sale, "INV-002", party, 300, 0));
  const qint64 b = books.createInvoice(documentOf(InvoiceType::sale, "INV-003", party, 400, 0));
  EXPECT_EQ(balanceOf(party), 700);
  Invoice receipt = documentOf(InvoiceType::paymentIn, "REC-001", party, 500, 500);
  receipt.balanceDue = 0;
  // A date in another format than the bills carry; the links are expected to store the text just
  // as it was given.
  receipt.date = QStringLiteral("05/04/2026");
  const qint64 rec = books.createPaymentInWithLinks(receipt, allocations({{a, 300}, {b, 200}}));
  // The receipt of 500 is spent as 300 and 200. The first bill is settled and the second still
  // owes 200 of 400. Nothing of the receipt is left over, so the party owes exactly that 200.
  EXPECT_EQ(documentRow(a)["balanceDue"], 0.0);
  EXPECT_EQ(documentRow(a)["paidAmount"], 300.0);
  EXPECT_EQ(documentRow(b)["balanceDue"], 200.0);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM payment_links WHERE paymentInvoiceId = ? AND date = '05/04/2026'", {rec}), 2);
  cash = rowsLinkedTo("cash_transactions", rec);
  ASSERT_EQ(cash.size(), 1u);
  EXPECT_EQ(text(cash[0], "description"), "PAYMENT-IN #REC-001");
  EXPECT_EQ(cash[0]["amount"], 500.0);
  EXPECT_EQ(balanceOf(party), 200);

  Invoice edited = receipt;
  edited.id = rec;
  edited.subtotal = edited.grandTotal = edited.paidAmount = 400;
  // The store needs both versions: this one, with the id, names the payment to undo, and the
  // edited one is posted in its place.
  Invoice stored = receipt;
  stored.id = rec;
  EXPECT_EQ(books.updatePaymentInWithLinks(edited, stored, allocations({{b, 400}})), rec);
  // The old allocations are released before the new one is applied: the first bill owes its 300
  // again, and the second goes from 200 back to 400 and then to 0. The party is left with the 300
  // of the first bill.
  EXPECT_EQ(documentRow(a)["balanceDue"], 300.0);
  EXPECT_EQ(documentRow(a)["paidAmount"], 0.0);
  EXPECT_EQ(documentRow(b)["balanceDue"], 0.0);
  EXPECT_EQ(documentRow(b)["paidAmount"], 400.0);
  cash = rowsLinkedTo("cash_transactions", rec);
  ASSERT_EQ(cash.size(), 1u);
  EXPECT_EQ(cash[0]["amount"], 400.0);
  EXPECT_EQ(balanceOf(party), 300);

  EXPECT_EQ(books.cancelInvoice(rec), 1);
  // Cancelling the receipt releases its allocation, so both bills are open again and the party
  // owes 300 + 400.
  EXPECT_EQ(documentRow(b)["balanceDue"], 400.0);
  EXPECT_EQ(documentRow(b)["paidAmount"], 0.0);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM payment_links"), 0);
  EXPECT_TRUE(rowsLinkedTo("cash_transactions", rec).empty());
  EXPECT_EQ(balanceOf(party), 700);
  // The links went with the cancellation, so deleting the receipt must not raise the bill's due a
  // second time.
  EXPECT_EQ(books.deleteInvoice(rec), 1);
  EXPECT_EQ(documentRow(b)["balanceDue"], 400.0);
  EXPECT_EQ(balanceOf(party), 700);
  expectLedgersAgree();
}

// The documents are written as raw rows because some of these states, an over-allocated payment
// for one, do not come out of the posting calls. recalculatePartyBalance has to return the balance
// and store it as well.
TEST_F(PostingTest, PartyBalanceCountsDuesAndOnlyTheUnallocatedRestOfPayments) {
  // Only the columns the balance depends on; the insert below fills the others with fixed values.
  struct Doc {
    const char* type;
    double paid;
    double due;
    int cancelled;
    double allocated;  // links of this payment, written as raw rows
  };
  struct Case {
    const char* name;
    double opening;
    std::vector<Doc> docs;
    double expected;
  };
  // Opening balance plus the dues of sales and purchase returns, minus those of purchases and sale
  // returns, with payments counted by their unallocated rest. The first case is 1000 + 300 - 50 =
  // 1250. The purchase return case is 100 + 40 + (300 - 100) = 340.
  const std::vector<Case> cases = {
      {"sale and sale return on an opening balance", 1000, {{"sale", 0, 300, 0, 0}, {"saleReturn", 0, 50, 0, 0}}, 1250},
      {"payment in without links", 0, {{"paymentIn", 500, 0, 0, 0}}, -500},
      {"payment in partly allocated", 0, {{"paymentIn", 500, 0, 0, 300}}, -200},
      {"over-allocated payment counts nothing", 0, {{"paymentIn", 500, 0, 0, 600}}, 0},
      {"allocations of almost nothing count as none", 0, {{"paymentIn", 500, 0, 0, 0.0005}}, -500},
      {"cancelled sale counts nothing", 0, {{"sale", 0, 900, 1, 0}}, 0},
      {"purchase settled by a payment out", 0, {{"purchase", 0, 800, 0, 0}, {"paymentOut", 800, 0, 0, 0}}, 0},
      {"purchase return and payment out with links", 100,
       {{"purchaseReturn", 0, 40, 0, 0}, {"paymentOut", 300, 0, 0, 100}}, 340},
      {"orders, estimates and expenses count nothing", 0,
       {{"estimate", 0, 70, 0, 0}, {"saleOrder", 0, 70, 0, 0}, {"deliveryChallan", 0, 70, 0, 0},
        {"expense", 70, 0, 0, 0}, {"somethingElse", 0, 70, 0, 0}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Not committed, so the party, documents and links of a case vanish at the end of the
    // iteration and cannot influence the next one.
    sql::Transaction scratch(db());
    const qint64 party = addParty("P", c.opening);
    for (const auto& d : c.docs) {
      db().execute(
          "INSERT INTO invoices (invoiceNumber, type, partyId, partyName, date, subtotal, discountAmount, taxAmount, "
          "roundOff, grandTotal, paidAmount, balanceDue, paymentMode, isCancelled) "
          "VALUES ('N', ?, ?, 'P', '2026-04-01', 0, 0, 0, 0, 0, ?, ?, 'cash', ?)",
          {d.type, party, d.paid, d.due, d.cancelled});
      // The link points at bill 0 because only the payment's side matters to the balance.
      // lastInsertRowId must be read before another insert, while it still means the document just
      // written.
      if (d.allocated > 0) {
        db().execute("INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date) VALUES (?, 0, ?, '')",
                     {db().lastInsertRowId(), d.allocated});
      }
    }
    EXPECT_DOUBLE_EQ(books.recalculatePartyBalance(party, db()), c.expected);
    EXPECT_DOUBLE_EQ(balanceOf(party), c.expected);
  }
  // An unknown party gives 0 and no error.
  EXPECT_EQ(books.recalculatePartyBalance(987654, db()), 0);
}

// Posts the same document as each kind: two pieces, 40 of 100 paid in cash, no party. Estimates,
// orders and the like leave the stock alone but still book the money they received or paid.
TEST_F(PostingTest, EachKindMovesStockAndMoneyItsOwnWay) {
  // stockChange is what creating the document does to the stock; cashType is the type of the
  // single cash row for its paid amount.
  struct Case {
    InvoiceType type;
    double stockChange;
    const char* cashType;
  };
  const std::vector<Case> cases = {
      {InvoiceType::sale, -2, "cash_in"},           {InvoiceType::purchase, 2, "cash_out"},
      {InvoiceType::saleReturn, 2, "cash_out"},     {InvoiceType::purchaseReturn, -2, "cash_in"},
      {InvoiceType::deliveryChallan, -2, "cash_out"}, {InvoiceType::estimate, 0, "cash_in"},
      {InvoiceType::proforma, 0, "cash_in"},        {InvoiceType::saleOrder, 0, "cash_in"},
      {InvoiceType::jobWork, 0, "cash_in"},         {InvoiceType::purchaseOrder, 0, "cash_out"},
      {InvoiceType::expense, 0, "cash_out"},
  };
  const qint64 item = addItem("Widget", 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(invoiceTypeName(c.type).toStdString());
    const qint64 id =
        books.createInvoice(documentOf(c.type, "D-1", std::nullopt, 100, 40, PaymentMode::cash, {lineOf(item, 2, 100)}));
    EXPECT_EQ(stockOf(item), 10 + c.stockChange);
    const auto cash = rowsLinkedTo("cash_transactions", id);
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(text(cash[0], "type"), c.cashType);
    // The description is the kind's name in capitals, without a separator, followed by the number.
    // Payments created with links use the form PAYMENT-IN instead.
    EXPECT_EQ(text(cash[0], "description"), invoiceTypeName(c.type).toUpper().toStdString() + " #D-1");
    // The deletion also brings the item back to 10, which the next kind's expectation starts from.
    EXPECT_EQ(books.deleteInvoice(id), 1);
    EXPECT_EQ(stockOf(item), 10);
    EXPECT_TRUE(rowsLinkedTo("cash_transactions", id).empty());
  }
}

// The limit itself is excluded: 0.001 writes no cash row, 0.0011 writes one.
TEST_F(PostingTest, OnlyAPaidAmountAboveAThousandthIsBooked) {
  for (const auto& [paid, rows] : std::vector<std::pair<double, long long>>{{0.001, 0}, {0.0011, 1}, {0, 0}}) {
    SCOPED_TRACE(paid);
    const qint64 id = books.createInvoice(
        documentOf(InvoiceType::sale, QString::number(paid), std::nullopt, 10, paid));
    EXPECT_EQ(static_cast<long long>(rowsLinkedTo("cash_transactions", id).size()), rows);
  }
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions"), 0);
}

// Follows a non-cash payment to its account in three stages: with no account it is refused, with
// one account that account takes it, and with several the tag in the notes or the printed account
// decides. A refusal has to leave neither document nor stock change behind.
TEST_F(PostingTest, NonCashMoneyGoesToTheAccountNamedOrIsRefused) {
  // Without accounts a bank payment has nowhere to go: nothing of the document is stored.
  const qint64 item = addItem("Widget", 10);
  EXPECT_THROW(books.createInvoice(documentOf(InvoiceType::sale, "S-0", std::nullopt, 100, 100, PaymentMode::upi,
                                              {lineOf(item, 1, 100)})),
               std::runtime_error);
  EXPECT_EQ(stockOf(item), 10);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices"), 0);

  // The receiving account takes every untagged payment.
  const qint64 first = addAccount("Current", "HDFC Bank", 5000);
  const qint64 only = books.createInvoice(documentOf(InvoiceType::sale, "S-1", std::nullopt, 100, 100, PaymentMode::upi));
  ASSERT_EQ(rowsLinkedTo("bank_transactions", only).size(), 1u);
  EXPECT_EQ(rowsLinkedTo("bank_transactions", only)[0]["bankAccountId"], first);

  // From here on this is the only account printed on invoices, so payments without a tag go to it
  // and no longer to the first account.
  const qint64 printed = addAccount("Savings", "ICICI Bank", 2000, true);
  // The per cent sign is a wildcard in SQL's LIKE, so this name is matched correctly only if names
  // are compared as plain text.
  const qint64 odd = addAccount("Fund 100% X", "SBI", 0);
  // "HDFC Bank" is this account's display name and the first one's bank name.
  const qint64 named = addAccount("HDFC Bank", "Axis", 0);
  // One payment and where it should go; rowType is the passbook type expected and stays empty for
  // refused cases.
  struct Case {
    const char* name;
    InvoiceType type;
    PaymentMode mode;
    std::optional<QString> notes;
    std::optional<qint64> account;  // none: refused
    const char* rowType;
  };
  // The tags cover several ways of writing it: in square brackets, bare, with the name on the line
  // after "Bank:", and as one part of a text divided by bars. The name must match in full after
  // trimming, so "icici" does not find "ICICI Bank", and the underscore in "H_FC Bank" does not
  // stand for a D.
  const std::vector<Case> cases = {
      {"no tag: the one printed account", InvoiceType::purchase, PaymentMode::bankTransfer, std::nullopt, printed,
       "withdrawal"},
      {"the bank name, exactly", InvoiceType::sale, PaymentMode::upi, QStringLiteral("[Bank: ICICI Bank]"), printed,
       "deposit"},
      {"the display name", InvoiceType::sale, PaymentMode::cheque, QStringLiteral("x\nBank:\n Current\nRef"), first,
       "deposit"},
      {"a display name wins over another account's bank name", InvoiceType::sale, PaymentMode::upi,
       QStringLiteral("Bank: HDFC Bank"), named, "deposit"},
      {"a payment's tag ends at its next part", InvoiceType::paymentIn, PaymentMode::upi,
       QStringLiteral("Advance | Bank: Fund 100% X | Ref: 42"), odd, "deposit"},
      {"part of a name matches nothing", InvoiceType::sale, PaymentMode::upi, QStringLiteral("Bank: icici"),
       std::nullopt, ""},
      {"a wildcard is a plain character", InvoiceType::sale, PaymentMode::upi, QStringLiteral("Bank: H_FC Bank"),
       std::nullopt, ""},
      {"a name of no account", InvoiceType::expense, PaymentMode::upi, QStringLiteral("Bank: Nowhere]"), std::nullopt,
       ""},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a document of its own, under a number of its own.
    const std::string docNumber = "B-" + std::to_string(++number);
    Invoice doc = documentOf(c.type, QString::fromStdString(docNumber), std::nullopt, 1000, 1000, c.mode);
    doc.notes = c.notes;
    if (!c.account) {
      // Compared with the count just before, because the accepted cases leave their documents in
      // the table.
      const long long documents = countOf("SELECT COUNT(*) FROM invoices");
      EXPECT_THROW(books.createInvoice(doc), std::runtime_error);
      EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices"), documents);
      continue;
    }
    // Read anew for each case because balances carry over: the purchase takes the printed account
    // from 2000 to 1000, and the next case puts it back to 2000.
    const double before = accountBalance(*c.account);
    const qint64 id = books.createInvoice(doc);
    const auto bank = rowsLinkedTo("bank_transactions", id);
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(bank[0]["bankAccountId"], *c.account);
    EXPECT_EQ(text(bank[0], "type"), c.rowType);
    const double after = before + (std::string(c.rowType) == "deposit" ? 1000 : -1000);
    // The row keeps the account's balance after its own movement, so it must equal the stored
    // balance right after the posting.
    EXPECT_EQ(bank[0]["balanceAfter"], after);
    EXPECT_EQ(accountBalance(*c.account), after);
    EXPECT_EQ(text(bank[0], "referenceNumber"), docNumber);
    EXPECT_EQ(text(bank[0], "notes"),
              (invoiceTypeName(c.type).toUpper() + " payment via " + paymentModeName(c.mode)).toStdString());
  }

  // Two accounts answering to one name: neither is taken.
  addAccount("Twin", "ICICI Bank", 0);
  Invoice twin = documentOf(InvoiceType::sale, "S-9", std::nullopt, 10, 10, PaymentMode::upi);
  twin.notes = QStringLiteral("[Bank: ICICI Bank]");
  EXPECT_THROW(books.createInvoice(twin), std::runtime_error);
  expectLedgersAgree();
}

// A bank payment that names no account goes where it can only have gone, or is refused: it
// never lands on the first of several accounts. An edit keeps the account it was booked on.
TEST_F(PostingTest, AnUntaggedBankPaymentTakesNoGuessedAccount) {
  const qint64 a = addAccount("Current", "HDFC", 0);
  const qint64 b = addAccount("Savings", "ICICI", 0);
  int number = 0;
  auto upiSale = [&](double amount) {
    return documentOf(InvoiceType::sale, QStringLiteral("U-%1").arg(++number), std::nullopt, amount, amount,
                      PaymentMode::upi);
  };
  // Expects the refusal with its exact text and no document left behind. ADD_FAILURE records the
  // failure without throwing or returning, so the count below is checked in either case.
  auto refused = [&](const Invoice& doc) {
    const long long documents = countOf("SELECT COUNT(*) FROM invoices");
    try {
      books.createInvoice(doc);
      ADD_FAILURE() << "stored on a guessed account";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                "Several bank accounts could have taken this UPI payment: choose the account it went into, or Cash.");
    }
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices"), documents);
  };
  refused(upiSale(100));  // two accounts, neither prints on invoices

  // With two accounts and no tag, a single printed account settles the choice; the next update
  // makes both printed and the choice is open again.
  db().execute("UPDATE bank_accounts SET printDetailsInInvoice = 1 WHERE id = ?", {b});
  Invoice sale = upiSale(100);
  // The id is kept in the struct because the later edits pass it as the stored version and are
  // found by it.
  sale.id = books.createInvoice(sale);
  ASSERT_EQ(rowsLinkedTo("bank_transactions", *sale.id).size(), 1u);
  EXPECT_EQ(rowsLinkedTo("bank_transactions", *sale.id)[0]["bankAccountId"], b);

  db().execute("UPDATE bank_accounts SET printDetailsInInvoice = 1 WHERE id = ?", {a});
  refused(upiSale(50));  // both print on invoices

  // The edit still names no account: its money stays on the account it was booked on.
  Invoice edited = sale;
  edited.grandTotal = edited.subtotal = edited.paidAmount = 80;
  books.updateInvoiceWithReversal(edited, sale);
  ASSERT_EQ(rowsLinkedTo("bank_transactions", *sale.id).size(), 1u);
  EXPECT_EQ(rowsLinkedTo("bank_transactions", *sale.id)[0]["bankAccountId"], b);
  // The 100 first booked is taken back and 80 is posted to the same account, although by now a new
  // payment without a tag would be refused.
  EXPECT_EQ(accountBalance(b), 80);
  // Named, it moves.
  Invoice moved = edited;
  // A tag given in the edit outranks the account booked before, so the 80 leaves one account and
  // arrives on the other.
  moved.notes = QStringLiteral("[Bank: Current]");
  books.updateInvoiceWithReversal(moved, edited);
  EXPECT_EQ(rowsLinkedTo("bank_transactions", *sale.id)[0]["bankAccountId"], a);
  EXPECT_EQ(accountBalance(a), 80);
  EXPECT_EQ(accountBalance(b), 0);
  expectLedgersAgree();
}

// Accounts that no name tells apart: the account an editor chose is taken as it is, over any
// tag, by a new document and by an edit; one no longer of the company's is refused.
TEST_F(PostingTest, TheAccountAnEditorChoseTakesTheMoney) {
  const qint64 a = addAccount("Current", "HDFC", 0);
  const qint64 b = addAccount("Current", "HDFC", 0);
  Invoice sale = documentOf(InvoiceType::sale, "A-1", std::nullopt, 300, 300, PaymentMode::cheque);
  // Both accounts answer to this name, so the tag alone would be refused; the account id set next
  // decides.
  sale.notes = QStringLiteral("[Bank: Current]");
  sale.bankAccountId = b;
  sale.id = books.createInvoice(sale);
  ASSERT_EQ(rowsLinkedTo("bank_transactions", *sale.id).size(), 1u);
  EXPECT_EQ(rowsLinkedTo("bank_transactions", *sale.id)[0]["bankAccountId"], b);
  EXPECT_EQ(accountBalance(b), 300);

  Invoice moved = sale;
  // Only the chosen account changes. The notes still hold the ambiguous tag, which must not get in
  // the way of the move.
  moved.bankAccountId = a;
  books.updateInvoiceWithReversal(moved, sale);
  EXPECT_EQ(rowsLinkedTo("bank_transactions", *sale.id)[0]["bankAccountId"], a);
  EXPECT_EQ(accountBalance(a), 300);
  EXPECT_EQ(accountBalance(b), 0);

  // Documents are posted for the active company, so from here the first company's account is out
  // of reach.
  useCompany(2);
  Invoice elsewhere = documentOf(InvoiceType::purchase, "A-2", std::nullopt, 50, 50, PaymentMode::upi);
  elsewhere.bankAccountId = a;  // the first company's
  const long long documents = countOf("SELECT COUNT(*) FROM invoices");
  try {
    books.createInvoice(elsewhere);
    ADD_FAILURE() << "stored on another company's account";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "The bank account chosen is no longer on file: choose another account, or Cash.");
  }
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices"), documents);
  useCompany(1);
  expectLedgersAgree();
}

// A printed account is on file, so a bank payment would have somewhere to go. The 500 received on
// a credit bill of 1000 must still be booked as cash, in for a sale and out for a purchase.
TEST_F(PostingTest, TheReceivedPartOfACreditBillIsCash) {
  addAccount("Current", "HDFC", 5000, true);
  for (const InvoiceType type : {InvoiceType::sale, InvoiceType::purchase}) {
    SCOPED_TRACE(invoiceTypeName(type).toStdString());
    const qint64 id = books.createInvoice(documentOf(type, "C-1", std::nullopt, 1000, 500, PaymentMode::credit));
    EXPECT_TRUE(rowsLinkedTo("bank_transactions", id).empty());
    const auto cash = rowsLinkedTo("cash_transactions", id);
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0]["amount"], 500.0);
    EXPECT_EQ(text(cash[0], "type"), type == InvoiceType::sale ? "cash_in" : "cash_out");
  }
  expectLedgersAgree();
}

TEST_F(PostingTest, AFailingDocumentLeavesNoRowOfItself) {
  const qint64 item = addItem("Widget", 10);
  const qint64 party = addParty("Asha");
  const qint64 kept = books.createInvoice(
      documentOf(InvoiceType::sale, "OK", party, 100, 50, PaymentMode::cash, {lineOf(item, 1, 100)}));
  // The key of a stored line, reused below to make an insert fail on the table's primary key.
  const long long lineId = db().queryOne("SELECT id FROM invoice_items WHERE invoiceId = ?", {kept})["id"].get<long long>();

  // The two documents fail at different points. One clashes on its own id, the other only on its
  // second line, when part of it may already be written and has to be rolled back.
  Invoice duplicateLine =
      documentOf(InvoiceType::sale, "BAD", party, 900, 300, PaymentMode::cash, {lineOf(item, 3, 900), lineOf(item, 1)});
  duplicateLine.items[1].id = lineId;
  Invoice duplicateId = documentOf(InvoiceType::sale, "BAD", party, 900, 300, PaymentMode::cash, {lineOf(item, 3)});
  duplicateId.id = kept;
  for (const Invoice& bad : {duplicateLine, duplicateId}) {
    EXPECT_THROW(books.createInvoice(bad), sql::Error);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoice_items"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM cash_transactions"), 1);
    // These are the figures of the sale that succeeded: one piece gone from ten and 50 of 100
    // still due.
    EXPECT_EQ(stockOf(item), 9);
    EXPECT_EQ(balanceOf(party), 50);
  }
}

TEST_F(PostingTest, AnEditUndoesTheStoredVersionAndPostsTheNewOne) {
  const qint64 item = addItem("Widget", 10);
  const qint64 a = addParty("A");
  const qint64 b = addParty("B");
  const qint64 account = addAccount("Current", "HDFC", 1000, true);

  // Stock moves by the difference in each kind's direction.
  for (const auto& [type, afterEdit] : std::vector<std::pair<InvoiceType, double>>{
           {InvoiceType::sale, 7}, {InvoiceType::deliveryChallan, 7}, {InvoiceType::saleReturn, 13},
           {InvoiceType::purchaseReturn, 7}}) {
    SCOPED_TRACE(invoiceTypeName(type).toStdString());
    Invoice doc = documentOf(type, "E-1", std::nullopt, 50, 0, PaymentMode::cash, {lineOf(item, 5, 50)});
    doc.id = books.createInvoice(doc);
    Invoice edited = doc;
    edited.items = {lineOf(item, 3, 30)};
    // The edit is an undo followed by a new posting. A sale of 5 leaves 5, the undo brings back
    // 10, and 3 pieces sold leave 7. A sale return goes the other way, to 15, back to 10 and then
    // to 13.
    EXPECT_EQ(books.updateInvoiceWithReversal(edited, doc), *doc.id);
    EXPECT_EQ(stockOf(item), afterEdit);
    // Deleting the edited document must return the 3 pieces of the new version, not the 5 of the
    // first one.
    books.deleteInvoice(*doc.id);
    EXPECT_EQ(stockOf(item), 10);
  }

  // Cash to bank and party A to B.
  Invoice sale = documentOf(InvoiceType::sale, "E-2", a, 500, 200, PaymentMode::cash, {lineOf(item, 1, 500)});
  sale.id = books.createInvoice(sale);
  Invoice edited = sale;
  edited.partyId = b;
  edited.paymentMode = PaymentMode::bankTransfer;
  edited.paidAmount = 300;
  // The due is set by hand: changing a field of the copied struct does not recompute it from total
  // and paid amount.
  edited.balanceDue = 200;
  EXPECT_EQ(books.updateInvoiceWithReversal(edited, sale), *sale.id);
  EXPECT_TRUE(rowsLinkedTo("cash_transactions", *sale.id).empty());
  const auto bank = rowsLinkedTo("bank_transactions", *sale.id);
  ASSERT_EQ(bank.size(), 1u);
  EXPECT_EQ(text(bank[0], "type"), "deposit");
  // The cash row is gone and the 300 now paid is on the account, 1000 + 300. The first party loses
  // its due of 300 and the second takes over the new due of 200.
  EXPECT_EQ(accountBalance(account), 1300);
  EXPECT_EQ(balanceOf(a), 0);
  EXPECT_EQ(balanceOf(b), 200);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoice_items WHERE invoiceId = ?", {*sale.id}), 1);

  // Editing it again takes the bank money back before posting anew.
  Invoice again = edited;
  again.paidAmount = 100;
  again.balanceDue = 400;
  books.updateInvoiceWithReversal(again, edited);
  // 1300 less the 300 booked before, plus the new 100. Without the undo it would be 1400, with two
  // passbook rows.
  EXPECT_EQ(accountBalance(account), 1100);
  EXPECT_EQ(rowsLinkedTo("bank_transactions", *sale.id).size(), 1u);

  Invoice missing = sale;
  // A stored version without an id, or with one that is not on file, gives 0, and nothing may be
  // written under that id.
  missing.id.reset();
  EXPECT_EQ(books.updateInvoiceWithReversal(again, missing), 0);
  missing.id = 424242;
  EXPECT_EQ(books.updateInvoiceWithReversal(again, missing), 0);
  EXPECT_TRUE(documentRow(424242).is_null());
  EXPECT_TRUE(rowsLinkedTo("bank_transactions", 424242).empty());
  expectLedgersAgree();
}

// An allocation raises the bill's paid amount, yet that money is already in the books under the
// receipt. An edit has to tell the sale's own payment from the allocated part, or the receipt
// would be counted twice.
TEST_F(PostingTest, EditingASettledSaleDoesNotBookTheReceiptsMoneyAgain) {
  const qint64 party = addParty("A");
  Invoice sale = documentOf(InvoiceType::sale, "S-1", party, 1000, 100);
  sale.id = books.createInvoice(sale);
  Invoice receipt = documentOf(InvoiceType::paymentIn, "R-1", party, 600, 600);
  receipt.balanceDue = 0;
  books.createPaymentInWithLinks(receipt, allocations({{*sale.id, 600}}));
  // 100 received with the sale itself and 600 with the receipt.
  const double cashBefore = books.getCashBalance();
  EXPECT_EQ(cashBefore, 700);

  // The editor opens the sale as stored: paid 700 (100 of its own, 600 from the receipt).
  Invoice stored = Invoice::fromMap(documentRow(*sale.id));
  Invoice edited = stored;
  edited.notes = QStringLiteral("changed note");
  books.updateInvoiceWithReversal(edited, stored);
  // Booking the full paid amount of 700 for the sale would bring the cash to 1300; its row has to
  // stay at its own 100.
  EXPECT_EQ(books.getCashBalance(), 700);
  const auto cash = rowsLinkedTo("cash_transactions", *sale.id);
  ASSERT_EQ(cash.size(), 1u);
  EXPECT_EQ(cash[0]["amount"], 100.0);
  EXPECT_EQ(balanceOf(party), 300);
  expectLedgersAgree();
}

// Cancelling has already undone the document's effects. A second cancellation or an edit would
// undo them again, so the first answers 0 and the second throws, and the stored row stays the same
// in each column.
TEST_F(PostingTest, ACancelledDocumentIsNeitherCancelledAgainNorEdited) {
  const qint64 item = addItem("Widget", 10);
  const qint64 party = addParty("A");
  Invoice sale = documentOf(InvoiceType::sale, "S-1", party, 500, 200, PaymentMode::cash, {lineOf(item, 2, 500)});
  sale.id = books.createInvoice(sale);
  ASSERT_EQ(books.cancelInvoice(*sale.id), 1);
  const RowMap before = documentRow(*sale.id);
  EXPECT_EQ(books.cancelInvoice(*sale.id), 0);
  EXPECT_EQ(documentRow(*sale.id), before);

  Invoice edited = sale;
  edited.items = {lineOf(item, 1, 250)};
  try {
    books.updateInvoiceWithReversal(edited, sale);
    // FAIL leaves the test at once, so the checks below are not reached when the edit goes
    // through.
    FAIL() << "the edit of a cancelled document went through";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), DBHelper::kCancelledEditMessage);
  }
  EXPECT_EQ(documentRow(*sale.id), before);
  EXPECT_EQ(stockOf(item), 10);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM cash_transactions"), 0);

  Invoice payment = documentOf(InvoiceType::paymentIn, "R-1", party, 50, 50);
  payment.id = books.createPaymentInWithLinks(payment, {});
  books.cancelInvoice(*payment.id);
  // Payments follow the same rule through their own edit call, and the refused edit must not book
  // cash.
  EXPECT_THROW(books.updatePaymentInWithLinks(payment, payment, {}), std::runtime_error);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM cash_transactions"), 0);
  EXPECT_EQ(balanceOf(party), 0);
}

TEST_F(PostingTest, UndoingADocumentRestoresStockExactlyWhateverTheQuantities) {
  const qint64 item = addItem("Widget", 10);
  // A sale of -3 raises the stock to 13, its edit to -6 brings 16, and cancelling returns it to
  // 10. With 2.5 the stock goes through 7.5 and 5 back to 10. The undo therefore has to reverse
  // the signed quantity and must not skip lines that are zero or negative.
  for (const double quantity : {-3.0, 0.0, 2.5}) {
    SCOPED_TRACE(quantity);
    // The second line names no item and moves no stock; the edit drops it.
    Invoice doc = documentOf(InvoiceType::sale, "Q", std::nullopt, 0, 0, PaymentMode::cash,
                             {lineOf(item, quantity), lineOf(std::nullopt, 4)});
    doc.id = books.createInvoice(doc);
    EXPECT_DOUBLE_EQ(stockOf(item), 10 - quantity);
    Invoice edited = doc;
    edited.items = {lineOf(item, quantity * 2)};
    books.updateInvoiceWithReversal(edited, doc);
    EXPECT_DOUBLE_EQ(stockOf(item), 10 - quantity * 2);
    books.cancelInvoice(*doc.id);
    EXPECT_DOUBLE_EQ(stockOf(item), 10);
    // The document is already cancelled, so the delete has no stock to return.
    books.deleteInvoice(*doc.id);
    EXPECT_DOUBLE_EQ(stockOf(item), 10);
  }
}

// A line may name an item of another company. Creating the sale skips that item's stock, so
// deleting has to skip it too; otherwise it would climb from 10 to 14.
TEST_F(PostingTest, StockMovesOnlyOnItemsOfTheDocumentsCompany) {
  useCompany(2);
  const qint64 foreign = addItem("Other company's widget", 10);
  useCompany(1);
  const qint64 own = addItem("Widget", 10);
  Invoice doc = documentOf(InvoiceType::sale, "S", std::nullopt, 0, 0, PaymentMode::cash,
                           {lineOf(own, 1), lineOf(foreign, 4)});
  doc.id = books.createInvoice(doc);
  EXPECT_EQ(stockOf(own), 9);
  EXPECT_EQ(stockOf(foreign), 10);
  books.deleteInvoice(*doc.id);
  EXPECT_EQ(stockOf(own), 10);
  EXPECT_EQ(stockOf(foreign), 10);
}

// A document can have several passbook rows of different types. Removing it must reverse each one
// in the direction in which it moved the account, whether the document is cancelled or deleted.
TEST_F(PostingTest, RemovingADocumentGivesEveryLinkedBankRowBackToItsAccount) {
  const qint64 account = addAccount("Current", "HDFC", 1000, true);
  const qint64 party = addParty("A");
  for (const char* type : {"deposit", "withdrawal", "withdraw", "paymentIn", "paymentOut", "sale", "purchase",
                           "transferIn", "transferOut", "expense", "adjustment"}) {
    SCOPED_TRACE(type);
    for (const bool cancel : {false, true}) {
      // This posting already books a deposit of 100 on the account; the 70 below is a second row
      // of the same document.
      const qint64 doc = books.createInvoice(documentOf(InvoiceType::paymentIn, "P", party, 100, 100, PaymentMode::upi));
      BankTransaction row;
      row.bankAccountId = account;
      row.type = bankTxTypeFromName(QString::fromLatin1(type));
      row.amount = 70;
      row.linkedInvoiceId = doc;
      books.insertBankTransaction(row);
      // Puts this spelling into the stored row itself, because the removal reads the type's name
      // back from the table. The amount of 70 tells the row from the document's own 100.
      if (std::string(type) == "withdrawal") {
        db().execute("UPDATE bank_transactions SET type = 'withdrawal' WHERE linkedInvoiceId = ? AND amount = 70", {doc});
      }
      if (cancel) {
        books.cancelInvoice(doc);
      } else {
        books.deleteInvoice(doc);
      }
      // With a deposit the account went to 1000 + 100 + 70 = 1170, with a withdrawal to 1000 + 100
      // - 70 = 1030. Both have to come back to 1000.
      EXPECT_EQ(accountBalance(account), 1000);
      EXPECT_TRUE(rowsLinkedTo("bank_transactions", doc).empty());
      // Clears the cancelled document away before the next round; after a delete it finds nothing.
      books.deleteInvoice(doc);
    }
  }
  expectLedgersAgree();
}

TEST_F(PostingTest, AllocationsSettleNoMoreThanIsDue) {
  const qint64 party = addParty("A");
  const qint64 sale = books.createInvoice(documentOf(InvoiceType::sale, "S", party, 300, 0));
  const qint64 cancelled = books.createInvoice(documentOf(InvoiceType::sale, "C", party, 300, 0));
  books.cancelInvoice(cancelled);
  Invoice receipt = documentOf(InvoiceType::paymentIn, "R", party, 500, 500);
  receipt.balanceDue = 0;
  // Just one of the five links has an effect. The 450 is cut to the 300 due, which leaves nothing
  // for the 10; the cancelled sale, the unknown id and the amount of 0 are passed over without an
  // error.
  receipt.id = books.createPaymentInWithLinks(
      receipt, allocations({{sale, 450}, {sale, 10}, {cancelled, 100}, {999999, 50}, {sale, 0}}));
  const RowList links = db().query("SELECT salesInvoiceId, amount FROM payment_links");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["amount"], 300.0);
  EXPECT_EQ(documentRow(sale)["balanceDue"], 0.0);
  EXPECT_EQ(documentRow(sale)["paidAmount"], 300.0);
  // The bill is settled and 200 of the 500 remains unallocated, which stands in the party's
  // favour.
  EXPECT_EQ(balanceOf(party), -200);

  // An edit with no links releases the allocation. The bill owes 300 again but the full 500 now
  // counts against it, so the balance is still -200.
  books.updatePaymentInWithLinks(receipt, receipt, {});
  EXPECT_EQ(documentRow(sale)["balanceDue"], 300.0);
  EXPECT_EQ(documentRow(sale)["paidAmount"], 0.0);
  EXPECT_EQ(balanceOf(party), -200);

  receipt.id.reset();
  receipt.invoiceNumber = QStringLiteral("R-2");
  RowList bad;
  // An id given as text is a malformed link and throws, unlike an unknown id, which is skipped.
  // The payment itself must not be stored either, so the count stays at 1.
  bad.push_back(RowMap{{"invoiceId", "12"}, {"amount", 10}});
  EXPECT_THROW(books.createPaymentInWithLinks(receipt, bad), std::invalid_argument);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices WHERE type = 'paymentIn'"), 1);
  expectLedgersAgree();
}

// A payment settles only what its own party owes on its own side of the books, and never more
// than the payment itself: links beyond it would settle money no one paid.
TEST_F(PostingTest, AllocationsSettleNoMoreThanThePaymentAndOnlyItsPartysDocuments) {
  const qint64 party = addParty("A");
  const qint64 other = addParty("B");
  const qint64 supplier = addParty("S", 0, PartyType::supplier);
  struct Case {
    const char* name;
    InvoiceType payment;
    double amount;
    std::vector<std::pair<std::string, double>> links;  // bill name → wanted amount
    std::map<std::string, double> settled;              // what each bill is left settled by
  };
  // A payment is spent on its links in the order given: with 250, the first bill named gets
  // everything and the second nothing, while 500 over two bills of 300 gives 300 and 200. Links to
  // another party's bill or to a kind the payment cannot settle take nothing from it.
  const std::vector<Case> cases = {
      {"two bills linked beyond the receipt", InvoiceType::paymentIn, 500, {{"sale1", 300}, {"sale2", 300}},
       {{"sale1", 300}, {"sale2", 200}}},
      {"links in their order until the receipt is spent", InvoiceType::paymentIn, 250,
       {{"sale2", 300}, {"sale1", 300}}, {{"sale2", 250}, {"sale1", 0}}},
      {"another party's bill", InvoiceType::paymentIn, 500, {{"otherSale", 100}, {"sale1", 100}},
       {{"otherSale", 0}, {"sale1", 100}}},
      {"a receipt settles no purchase", InvoiceType::paymentIn, 500, {{"purchase", 100}}, {{"purchase", 0}}},
      {"a receipt settles the party's debit note", InvoiceType::paymentIn, 500, {{"debitNote", 80}},
       {{"debitNote", 80}}},
      {"a payment out settles no sale", InvoiceType::paymentOut, 500, {{"sale1", 100}}, {{"sale1", 0}}},
      {"an estimate owes nothing", InvoiceType::paymentIn, 500, {{"estimate", 100}}, {{"estimate", 0}}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string run = std::to_string(++number);
    auto bill = [&](InvoiceType type, const char* prefix, qint64 who, double total) {
      return books.createInvoice(documentOf(type, QString::fromStdString(prefix + run), who, total, 0));
    };
    // Each case gets bills of its own, so what an earlier case settled does not show up in its
    // figures.
    std::map<std::string, qint64> bills{{"sale1", bill(InvoiceType::sale, "S1-", party, 300)},
                                        {"sale2", bill(InvoiceType::sale, "S2-", party, 300)},
                                        {"otherSale", bill(InvoiceType::sale, "OS-", other, 300)},
                                        {"estimate", bill(InvoiceType::estimate, "E-", party, 300)}};
    const qint64 payer = c.payment == InvoiceType::paymentOut ? supplier : party;
    // The purchase-side bills are the supplier's, or this party's when it pays in.
    bills["purchase"] = bill(InvoiceType::purchase, "P-", payer, 300);
    bills["debitNote"] = bill(InvoiceType::purchaseReturn, "DN-", payer, 80);
    std::vector<std::pair<qint64, double>> links;
    // at() throws on a misspelt bill name, where the map's index operator would quietly add a bill
    // with id 0.
    for (const auto& [name, amount] : c.links) links.emplace_back(bills.at(name), amount);
    Invoice payment = documentOf(c.payment, QString::fromStdString("PAY-" + run), payer, c.amount, c.amount);
    payment.balanceDue = 0;
    const qint64 id = c.payment == InvoiceType::paymentIn ? books.createPaymentInWithLinks(payment, allocations(links))
                                                          : books.createPaymentOutWithLinks(payment, allocations(links));
    double total = 0;
    for (const auto& [name, amount] : c.settled) {
      SCOPED_TRACE(name);
      const qint64 settledBill = bills.at(name);
      // countOf drops fractions, which does no harm here because all amounts in the cases are
      // whole.
      EXPECT_EQ(countOf("SELECT COALESCE(SUM(amount), 0) FROM payment_links WHERE salesInvoiceId = ?", {settledBill}),
                static_cast<long long>(amount));
      // The bills were created unpaid, so the paid amount is exactly what was allocated to them.
      EXPECT_EQ(documentRow(settledBill)["paidAmount"], amount);
      total += amount;
    }
    EXPECT_LE(total, c.amount);
    // Counts from the payment's side, which would reveal a link to a bill that the case does not
    // list.
    EXPECT_EQ(countOf("SELECT COALESCE(SUM(amount), 0) FROM payment_links WHERE paymentInvoiceId = ?", {id}),
              static_cast<long long>(total));
    expectLedgersAgree();
  }
}

TEST_F(PostingTest, PaymentsOutMirrorPaymentsIn) {
  const qint64 supplier = addParty("S", 0, PartyType::supplier);
  const qint64 other = addParty("T", 0, PartyType::supplier);
  const qint64 account = addAccount("Current", "HDFC", 1000, true);
  const qint64 bill = books.createInvoice(documentOf(InvoiceType::purchase, "B", supplier, 800, 0));
  // Signs are reversed on the purchase side: a negative balance is what the company owes. Paying
  // 500 of the 800 brings it to -300.
  EXPECT_EQ(balanceOf(supplier), -800);
  Invoice payment = documentOf(InvoiceType::paymentOut, "PO-1", supplier, 500, 500);
  payment.balanceDue = 0;
  payment.id = books.createPaymentOutWithLinks(payment, allocations({{bill, 500}}));
  EXPECT_EQ(documentRow(bill)["balanceDue"], 300.0);
  EXPECT_EQ(balanceOf(supplier), -300);
  auto cash = rowsLinkedTo("cash_transactions", *payment.id);
  ASSERT_EQ(cash.size(), 1u);
  EXPECT_EQ(text(cash[0], "type"), "cash_out");
  EXPECT_EQ(text(cash[0], "description"), "PAYMENT-OUT #PO-1");

  // The application state books a bank payment's passbook row itself; the edit takes it off.
  Invoice byBank = payment;
  byBank.paymentMode = PaymentMode::upi;
  // Going from cash to UPI removes the cash row, and this call adds no passbook row of its own;
  // the test then inserts one by hand.
  books.updatePaymentOutWithLinks(byBank, payment, allocations({{bill, 500}}));
  EXPECT_TRUE(rowsLinkedTo("cash_transactions", *payment.id).empty());
  EXPECT_TRUE(rowsLinkedTo("bank_transactions", *payment.id).empty());
  BankTransaction row;
  row.bankAccountId = account;
  row.type = BankTxType::paymentOut;
  row.amount = 500;
  row.linkedInvoiceId = payment.id;
  books.insertBankTransaction(row);
  EXPECT_EQ(accountBalance(account), 500);

  Invoice moved = byBank;
  moved.partyId = other;
  books.updatePaymentOutWithLinks(moved, byBank, {});
  // The edit takes the payment's passbook row back, so the account returns from 500 to 1000. With
  // no links the bill is fully due again, and the other supplier gets the whole 500 as an
  // unallocated payment.
  EXPECT_EQ(accountBalance(account), 1000);
  EXPECT_EQ(documentRow(bill)["balanceDue"], 800.0);
  EXPECT_EQ(balanceOf(supplier), -800);
  EXPECT_EQ(balanceOf(other), 500);
  Invoice noId = moved;
  // An old version without an id cannot be found, so the edit answers 0.
  noId.id.reset();
  EXPECT_EQ(books.updatePaymentOutWithLinks(moved, noId, {}), 0);
  expectLedgersAgree();
}

TEST_F(PostingTest, PassbookRowsMoveTheirAccountByType) {
  const qint64 account = addAccount("Current", "HDFC", 1000);
  // Walks through the enum by number, which relies on its values being consecutive and on
  // adjustment being the last. A type added after it would not be tested here.
  for (int t = 0; t <= static_cast<int>(BankTxType::adjustment); ++t) {
    const auto type = static_cast<BankTxType>(t);
    SCOPED_TRACE(bankTxTypeName(type).toStdString());
    const double before = accountBalance(account);
    BankTransaction row;
    row.bankAccountId = account;
    row.type = type;
    row.amount = 10;
    books.insertBankTransaction(row);
    EXPECT_EQ(accountBalance(account), before + (bankTxTypeAddsMoney(type) ? 10 : -10));
  }
  BankTransaction orphan;
  // A row for an account that is not on file is still stored; it simply moves no balance.
  orphan.bankAccountId = 777;
  orphan.amount = 5;
  EXPECT_GT(books.insertBankTransaction(orphan), 0);
  // The fixture decides the direction from the type's stored name, the store from the enum, so
  // this also shows that the two rules agree for each type.
  expectLedgersAgree();
}

TEST_F(PostingTest, TransfersDepositsAndWithdrawalsWriteBothSides) {
  const qint64 hdfc = addAccount("HDFC Current", "HDFC", 1000);
  const qint64 sbi = addAccount("SBI Savings", "SBI", 0);
  books.transferBetweenBanks("01/04/2026, 10:00 AM", hdfc, "rent", sbi, 300);
  EXPECT_EQ(accountBalance(hdfc), 700);
  EXPECT_EQ(accountBalance(sbi), 300);
  const RowList rows = db().query("SELECT * FROM bank_transactions ORDER BY id");
  // One transfer writes two rows, the outgoing one first, and each names the account on the other
  // side.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(text(rows[0], "type"), "transferOut");
  EXPECT_EQ(text(rows[0], "partyName"), "Transfer to SBI Savings");
  EXPECT_EQ(text(rows[1], "type"), "transferIn");
  EXPECT_EQ(text(rows[1], "partyName"), "Transfer from HDFC Current");
  EXPECT_EQ(text(rows[1], "notes"), "rent");

  useCompany(2);
  const qint64 foreign = addAccount("Elsewhere", "Axis", 0);
  useCompany(1);
  // An unknown target, an unknown source and an account of another company are all refused, and
  // neither side of the transfer may remain.
  for (const auto& [from, to] : std::vector<std::pair<qint64, qint64>>{{hdfc, 9999}, {9999, hdfc}, {hdfc, foreign}}) {
    EXPECT_THROW(books.transferBetweenBanks("d", from, "", to, 50), std::invalid_argument);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions"), 2);
    EXPECT_EQ(accountBalance(hdfc), 700);
    EXPECT_EQ(accountBalance(foreign), 0);
  }

  books.depositCashToBank(sbi, "02/04/2026, 11:00 AM", "", 200);
  books.withdrawCashFromBank(hdfc, "03/04/2026, 11:00 AM", "", 50);
  // The deposit lifts this account from 300 to 500 and the withdrawal lowers the other from 700 to
  // 650. Cash moves the opposite way, -200 + 50 = -150; it is not stopped at zero.
  EXPECT_EQ(accountBalance(sbi), 500);
  EXPECT_EQ(accountBalance(hdfc), 650);
  EXPECT_EQ(books.getCashBalance(), -150);
  const RowList cash = db().query("SELECT * FROM cash_transactions ORDER BY id");
  ASSERT_EQ(cash.size(), 2u);
  EXPECT_EQ(text(cash[0], "description"), "Cash deposited into SBI Savings");
  EXPECT_EQ(cash[0]["linkedBankAccountId"], sbi);
  EXPECT_EQ(text(cash[1], "type"), "bank_withdrawal");
  EXPECT_EQ(text(cash[1], "description"), "Cash withdrawn from HDFC Current");
  expectLedgersAgree();

  // Deleting an account takes its passbook; the cash rows that named it stay.
  EXPECT_EQ(books.deleteBankAccount(sbi), 1);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions WHERE bankAccountId = ?", {sbi}), 0);
  EXPECT_EQ(books.getCashBalance(), -150);
}

TEST_F(PostingTest, AnOpeningBalanceEditShiftsTheCurrentBalance) {
  const qint64 id = addAccount("Current", "HDFC", 1000);
  BankTransaction row;
  row.bankAccountId = id;
  // No type is set, so the struct's default applies; the 1200 expected below shows that it adds
  // money.
  row.amount = 200;
  books.insertBankTransaction(row);
  BankAccount account = books.getAllBankAccounts().front();
  ASSERT_EQ(account.currentBalance, 1200);
  // The opening balance rises by 500, and the stored balance has to rise by the same amount, from
  // 1200 to 1700.
  account.openingBalance = 1500;
  account.currentBalance = 0;  // a stale screen copy does not decide the balance
  EXPECT_EQ(books.updateBankAccount(account), 1);
  EXPECT_EQ(accountBalance(id), 1700);
  // With the opening balance unchanged, the current balance given is stored as it is. That leaves
  // it 10 below what opening balance and rows add up to, so the ledger check would not pass at
  // this point.
  account.openingBalance = 1500;
  account.currentBalance = 1690;
  account.accountDisplayName = QStringLiteral("Renamed");
  books.updateBankAccount(account);
  EXPECT_EQ(accountBalance(id), 1690);
}

TEST_F(PostingTest, ThePassbookRebuildKeepsItsOwnRowsAndRebuildsOnlyThisAccountsDocuments) {
  const qint64 main = addAccount("Main", "HDFC", 1000, true);
  const qint64 other = addAccount("Other", "SBI", 0);
  // These two rows belong to no document. The rebuild cannot derive them again and must therefore
  // keep them.
  books.transferBetweenBanks("d", main, "", other, 100);
  books.depositCashToBank(main, "d", "", 50);

  const qint64 party = addParty("A");
  // Posts a fully paid document with its own date and notes. Untagged bank payments go to the
  // printed account, which is the one rebuilt below.
  auto bankDoc = [&](InvoiceType type, const char* number, const char* date, double paid, PaymentMode mode,
                     std::optional<QString> notes = std::nullopt) {
    Invoice doc = documentOf(type, number, party, paid, paid, mode);
    doc.date = date;
    doc.notes = notes;
    return books.createInvoice(doc);
  };
  const qint64 purchase = bankDoc(InvoiceType::purchase, "P-1", "2026-04-02", 1000, PaymentMode::bankTransfer);
  const qint64 sale = bankDoc(InvoiceType::sale, "S-1", "2026-04-02", 1500, PaymentMode::upi);
  const qint64 order = bankDoc(InvoiceType::saleOrder, "SO-1", "2026-04-01", 200, PaymentMode::cheque);
  bankDoc(InvoiceType::sale, "S-2", "2026-04-01", 700, PaymentMode::upi, QStringLiteral("Bank: SBI"));
  // Neither this cash sale nor the tagged one before it nor the cancelled one after it may turn up
  // in the rebuilt passbook.
  bankDoc(InvoiceType::sale, "S-3", "2026-04-01", 900, PaymentMode::cash);
  const qint64 gone = bankDoc(InvoiceType::sale, "S-4", "2026-04-03", 400, PaymentMode::upi);
  books.cancelInvoice(gone);
  // A stale row of a deleted document and a balance knocked off by hand.
  db().execute("INSERT INTO bank_transactions (bankAccountId, type, date, amount, linkedInvoiceId) "
               "VALUES (?, 'deposit', '', 999, 88888)",
               {main});
  db().execute("UPDATE bank_accounts SET currentBalance = 0 WHERE id = ?", {main});

  const double rebuilt = books.syncBankTransactionsFromInvoices(main);
  // Opening balance, transfer, cash deposit, then purchase, sale and order: 1650. The stale 999
  // and the balance forced to 0 have no influence, so the rebuild does not start from the stored
  // balance.
  EXPECT_DOUBLE_EQ(rebuilt, 1000 - 100 + 50 - 1000 + 1500 + 200);
  EXPECT_DOUBLE_EQ(accountBalance(main), rebuilt);
  const RowList docs =
      db().query("SELECT * FROM bank_transactions WHERE bankAccountId = ? AND linkedInvoiceId IS NOT NULL ORDER BY id",
                 {main});
  ASSERT_EQ(docs.size(), 3u);
  // The order was created last of the three but has the earliest date, and the rebuilt rows follow
  // the date.
  EXPECT_EQ(docs[0]["linkedInvoiceId"], order);
  EXPECT_EQ(text(docs[0], "type"), "deposit");
  EXPECT_EQ(text(docs[0], "notes"), "SALEORDER #SO-1 payment via Bank");
  // The running balance starts after the rows that were kept: 1000 - 100 + 50 = 1150, and the
  // order adds 200.
  EXPECT_EQ(docs[0]["balanceAfter"], 1000 - 100 + 50 + 200.0);
  EXPECT_EQ(docs[1]["linkedInvoiceId"], purchase);
  // A rebuilt purchase row carries the type "purchase", where the posting itself writes
  // "withdrawal". Both take money out, so the balance is the same.
  EXPECT_EQ(text(docs[1], "type"), "purchase");
  EXPECT_EQ(docs[2]["linkedInvoiceId"], sale);
  EXPECT_EQ(docs[2]["balanceAfter"], rebuilt);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions WHERE bankAccountId = ? AND linkedInvoiceId IS NULL",
                    {main}),
            2);
  // The other account's document row was not this rebuild's to touch.
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions WHERE bankAccountId = ? AND linkedInvoiceId IS NOT NULL",
                    {other}),
            1);
  // An unknown account gives 0 and no error.
  EXPECT_EQ(books.syncBankTransactionsFromInvoices(4242), 0);
  expectLedgersAgree();
}

TEST_F(PostingTest, ThePassbookRebuildPutsEachDocumentOnItsOwnAccountInCalendarOrder) {
  // One name is the beginning of the other, so a tag matched by prefix or by containment would put
  // documents on the wrong account.
  const qint64 hdfc = addAccount("HDFC", "HDFC", 0);
  const qint64 hdfcBank = addAccount("HDFC Bank", "HDFC Bank", 0, true);
  const qint64 party = addParty("A");
  auto sale = [&](const char* number, const char* date, double paid, const char* notes) {
    Invoice doc = documentOf(InvoiceType::sale, number, party, paid, paid, PaymentMode::upi);
    doc.date = date;
    doc.notes = QString::fromUtf8(notes);
    return books.createInvoice(doc);
  };
  // A receipt's row is booked by the application state on the account chosen in its editor.
  Invoice receipt = documentOf(InvoiceType::paymentIn, "R-1", party, 300, 300, PaymentMode::upi);
  // Day first, unlike the sales. Compared as text it would come before all dates that start with
  // 2026, so the expected order comes out only if the dates are parsed.
  receipt.date = QStringLiteral("03/04/2026");
  receipt.notes = QStringLiteral("Advance | Bank: HDFC | Ref: 42");
  const qint64 rec = books.createPaymentInWithLinks(receipt, {});
  BankTransaction row;
  row.bankAccountId = hdfc;
  row.type = BankTxType::paymentIn;
  row.amount = 300;
  row.linkedInvoiceId = rec;
  books.insertBankTransaction(row);
  const qint64 other = sale("S-1", "2026-04-02", 1000, "[Bank: HDFC Bank]");
  const qint64 later = sale("S-2", "2026-04-05", 50, "[Bank: HDFC]");
  const qint64 lost = sale("S-3", "2026-04-01", 20, "[Bank: HDFC]");
  // The document stays but its passbook row is gone, so the rebuild has to create the row again
  // from the document.
  db().execute("DELETE FROM bank_transactions WHERE linkedInvoiceId = ?", {lost});

  // The receipt's 300, the later sale's 50 and the restored 20.
  EXPECT_DOUBLE_EQ(books.syncBankTransactionsFromInvoices(hdfc), 370);
  const RowList rows = db().query(
      "SELECT linkedInvoiceId, balanceAfter FROM bank_transactions WHERE bankAccountId = ? ORDER BY id", {hdfc});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["linkedInvoiceId"], lost);
  EXPECT_EQ(rows[1]["linkedInvoiceId"], rec);
  // The restored sale of 1 April comes first with 20, then the receipt of 3 April brings the
  // balance to 320.
  EXPECT_EQ(rows[1]["balanceAfter"], 320.0);
  EXPECT_EQ(rows[2]["linkedInvoiceId"], later);
  ASSERT_EQ(rowsLinkedTo("bank_transactions", other).size(), 1u);
  EXPECT_EQ(rowsLinkedTo("bank_transactions", other)[0]["bankAccountId"], hdfcBank);

  // Rebuilding the second account finds its single sale again and must leave the three rows of the
  // first one alone.
  EXPECT_DOUBLE_EQ(books.syncBankTransactionsFromInvoices(hdfcBank), 1000);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions WHERE bankAccountId = ?", {hdfcBank}), 1);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions WHERE bankAccountId = ?", {hdfc}), 3);
  expectLedgersAgree();
}

TEST_F(PostingTest, ChequesLoansAndLoyaltyPoints) {
  Cheque cheque;
  cheque.chequeNumber = QStringLiteral("000123");
  cheque.partyName = QStringLiteral("A");
  cheque.bankName = QStringLiteral("HDFC");
  cheque.amount = 900;
  cheque.issueDate = QStringLiteral("2026-04-01");
  cheque.createdAt = QStringLiteral("2026-04-01");
  const qint64 chequeId = books.insertCheque(cheque);
  EXPECT_EQ(books.updateChequeStatus(chequeId, ChequeStatus::cleared), 1);
  EXPECT_EQ(text(db().queryOne("SELECT status FROM cheques WHERE id = ?", {chequeId}), "status"), "cleared");
  // Clearing a cheque changes its status only; no passbook row is written for it.
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions"), 0);

  LoanAccount loan;
  loan.accountName = QStringLiteral("Car");
  loan.lenderBorrowerName = QStringLiteral("Bank");
  loan.principalAmount = loan.currentBalance = 500;
  loan.startDate = loan.createdAt = QStringLiteral("2026-04-01");
  const qint64 loanId = books.insertLoanAccount(loan);
  EXPECT_EQ(books.recordLoanPayment(loanId, 200), 1);
  EXPECT_EQ(books.getAllLoanAccounts().front().currentBalance, 300);
  // Paying more than is owed stops at zero: 300 - 700 leaves 0, not -400.
  books.recordLoanPayment(loanId, 700);
  EXPECT_EQ(books.getAllLoanAccounts().front().currentBalance, 0);
  EXPECT_EQ(books.recordLoanPayment(9999, 1), 0);

  const qint64 party = addParty("A");
  books.recordLoyaltyTransaction("2026-04-01", "", party, "A", "earned", 1000, 10, 5, QStringLiteral("INV-5"));
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM loyalty_transactions WHERE invoiceNumber = 'INV-5' AND points = 10"), 1);
  // Recording a loyalty entry only writes the entry. The party's own points change through the
  // separate call below.
  EXPECT_EQ(books.getPartyById(party)->loyaltyPoints, 0);
  books.updatePartyLoyaltyPoints(party, 12);
  EXPECT_EQ(books.getPartyById(party)->loyaltyPoints, 12);
  // The call sets the points and does not add to them: -3 after 12 gives 0, not 9, because
  // negative values are raised to zero.
  books.updatePartyLoyaltyPoints(party, -3);
  EXPECT_EQ(books.getPartyById(party)->loyaltyPoints, 0);
}

TEST_F(PostingTest, AMigratedImportThatReplacesDocumentsKeepsAccountsEqualToTheirRows) {
  const qint64 hdfc = addAccount("HDFC", "HDFC", 1000, true);
  const qint64 sbi = addAccount("SBI", "SBI", 500);
  // Without parties: the import itself leaves party balances to the caller's reload.
  const std::optional<qint64> party;
  Invoice sale = documentOf(InvoiceType::sale, "S-1", party, 800, 800, PaymentMode::upi);
  books.createInvoice(sale);
  Invoice purchase = documentOf(InvoiceType::purchase, "P-1", party, 300, 300, PaymentMode::bankTransfer);
  purchase.notes = QStringLiteral("Bank: SBI");
  books.createInvoice(purchase);
  const qint64 receipt = books.createPaymentInWithLinks(documentOf(InvoiceType::paymentIn, "R-1", party, 100, 100,
                                                                   PaymentMode::upi),
                                                        {});
  // The passbook row for the receipt is written by hand, since creating a payment with links does
  // not write one.
  BankTransaction row;
  row.bankAccountId = hdfc;
  row.type = BankTxType::paymentIn;
  row.amount = 100;
  row.linkedInvoiceId = receipt;
  books.insertBankTransaction(row);
  books.transferBetweenBanks("d", hdfc, "", sbi, 50);
  // The UPI sale and the receipt came in here, while the tagged purchase went to the other
  // account, which stands at 500 - 300 + 50 = 250.
  ASSERT_EQ(accountBalance(hdfc), 1000 + 800 + 100 - 50);

  BackupMigratedData data;
  data.invoices = {documentOf(InvoiceType::sale, "M-1", std::nullopt, 10, 0)};
  // The import replaces the stored documents, so the passbook rows linked to them have to go and
  // give back their amounts.
  const RowMap result = books.importBackupMigratedData(data);
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM bank_transactions WHERE linkedInvoiceId IS NOT NULL"), 0);
  // Only the transfer of 50 is left on both accounts, 1000 - 50 and 500 + 50, because it belongs
  // to no document.
  EXPECT_EQ(accountBalance(hdfc), 950);
  EXPECT_EQ(accountBalance(sbi), 550);
  expectLedgersAgree();
}

TEST_F(PostingTest, BackupForwardsCompleteTheSchemaAndRoundTrip) {
  const qint64 party = addParty("A", 100);
  books.createInvoice(documentOf(InvoiceType::sale, "S-1", party, 50, 0));
  // Gives the books an incomplete schema, so that export and restore both have to cope with a
  // table that is not there.
  db().exec("DROP TABLE loyalty_transactions");
  // The export only reads: it carries the books as they are and adds no table.
  const QString backup = books.exportFullDatabaseJson();
  EXPECT_TRUE(backup.contains(QStringLiteral("\"S-1\"")));
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM sqlite_master WHERE name = 'loyalty_transactions'"), 0);
  // Removed after the export, so the sale found below can only have come from the backup.
  books.deleteInvoice(db().queryOne("SELECT id FROM invoices")["id"].get<qint64>());
  const RowMap restored = books.restoreDatabaseFromJson(backup);
  ASSERT_TRUE(restored["success"].get<bool>()) << restored.dump();
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices WHERE invoiceNumber = 'S-1'"), 1);
  // This query would fail without the table, so it shows that the restore has put the table back,
  // empty.
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM loyalty_transactions"), 0);
  // An empty snapshot is accepted and still answers with a result object.
  const RowMap snapshot = books.importMultiCompanySnapshot(RowMap::array(), std::nullopt);
  EXPECT_TRUE(snapshot.is_object());
}

}  // namespace
