/*
 * Runs long random sequences of postings over two companies and compares the stored balances with
 * the fixture's recomputation after each step. SetUp lays out items, parties and accounts and
 * remembers their starting figures. step then picks one operation, drawing its documents, payments
 * and allocations from the random helpers. The first test finally removes the documents in random
 * order and expects the starting figures back. The second test reuses the same setup for fixed
 * cases in which the tables are changed by other means between two postings.
 */
#include "posting_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>

namespace {

using namespace zelk::test;

// The two payment kinds are left out because they are created through their own calls with
// allocations, in randomPayment and step.
constexpr InvoiceType kDocumentKinds[] = {
    InvoiceType::sale,        InvoiceType::purchase,      InvoiceType::saleReturn, InvoiceType::purchaseReturn,
    InvoiceType::deliveryChallan, InvoiceType::estimate,  InvoiceType::saleOrder,  InvoiceType::jobWork,
    InvoiceType::purchaseOrder, InvoiceType::expense,     InvoiceType::proforma};

struct Company {
  qint64 id = 0;
  std::vector<qint64> items, parties, accounts;
};

// Random books driven through every posting operation; the stored balances must agree with
// the books after every step, and undoing everything must give back the starting state.
class PostingPropertyTest : public ::testing::Test {
 protected:
  DBHelper& books = DBHelper::instance();
  // The fixed seed makes a run repeatable with the same standard library, so a reported step
  // number can be reached again. Adding or removing a single draw changes everything that follows
  // it.
  std::mt19937 random{20260415};
  std::vector<Company> companies;
  // Starting figures by row id, taken over both companies and compared again once the documents
  // are gone.
  std::map<qint64, double> startStock, startBalance, startAccount;
  int counter = 0;

  template <typename T>
  const T& pick(const std::vector<T>& list) {
    // The list must not be empty: size() - 1 would wrap round to a huge number and the index would
    // run past the end. The result refers into the list, which therefore has to outlive it.
    return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(random)];
  }
  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  double money() { return std::round(std::uniform_real_distribution<double>(0, 1000)(random) * 100) / 100; }

  void SetUp() override {
    // A new file comes with a default account; each company here lays out its own two, one of
    // them printed on invoices, which takes the bank payments that name no account.
    books.database().execute("DELETE FROM bank_accounts");
    for (const qint64 id : {1, 2}) {
      useCompany(id);
      Company c;
      c.id = id;
      for (int i = 0; i < 3; ++i) c.items.push_back(addItem(QStringLiteral("Item %1").arg(i), 50));
      for (int i = 0; i < 3; ++i) c.parties.push_back(addParty(QStringLiteral("Party %1").arg(i), 100.0 * i));
      c.accounts.push_back(addAccount(QStringLiteral("Main %1").arg(id), QStringLiteral("HDFC"), 1000, true));
      c.accounts.push_back(addAccount(QStringLiteral("Spare %1").arg(id), QStringLiteral("SBI"), 200));
      companies.push_back(c);
    }
    auto& db = books.database();
    // Read back from the tables instead of assumed, so the final comparison is against what was
    // really stored.
    for (const auto& r : db.query("SELECT id, stockQuantity FROM items")) {
      startStock[r["id"].get<qint64>()] = r["stockQuantity"].get<double>();
    }
    for (const auto& r : db.query("SELECT id, currentBalance FROM parties")) {
      startBalance[r["id"].get<qint64>()] = r["currentBalance"].get<double>();
    }
    for (const auto& r : db.query("SELECT id, currentBalance FROM bank_accounts")) {
      startAccount[r["id"].get<qint64>()] = r["currentBalance"].get<double>();
    }
  }

  Invoice randomDocument(const Company& c) {
    const InvoiceType type = kDocumentKinds[roll(std::size(kDocumentKinds))];
    std::vector<InvoiceItem> lines;
    for (int n = roll(4); n > 0; --n) {
      // Now and then a line without item, of zero or negative quantity, or of the other
      // company's item.
      const int shape = roll(10);
      std::optional<qint64> item = pick(c.items);
      if (shape == 0) item.reset();
      // companies holds ids 1 and 2 in that order, so company 1 finds the other one at index 1 and
      // company 2 at index 0.
      if (shape == 1) item = pick(companies[c.id == 1 ? 1 : 0].items);
      const double quantity = shape == 2 ? 0 : shape == 3 ? -1 : 1 + roll(5);
      lines.push_back(lineOf(item, quantity, 10 * quantity));
    }
    // The total is drawn independently of the lines, so the two need not add up. Capping the paid
    // amount at the total keeps the due from going below zero, which the test asserts after each
    // step.
    const double total = money();
    const double paid = roll(3) == 0 ? 0 : std::min(total, money());
    // Covers the whole range of modes. Modes that need a bank account can be posted because each
    // company has exactly one printed account to fall back on.
    const PaymentMode mode = static_cast<PaymentMode>(roll(kPaymentModeCount));
    Invoice doc = documentOf(type, QStringLiteral("D-%1").arg(++counter), roll(5) ? std::optional(pick(c.parties))
                                                                                 : std::nullopt,
                             total, paid, mode, std::move(lines));
    // This tag matches the spare account by its bank name, so some bank money leaves the default
    // route.
    if (roll(3) == 0) doc.notes = QStringLiteral("[Bank: SBI]");
    return doc;
  }

  // Live documents of the company by kind ("payment" for both payment kinds).
  std::vector<Invoice> live(const Company& c, bool payments) {
    std::vector<Invoice> found;
    auto& db = books.database();
    // The IN test yields 1 or 0 in SQLite and is compared with the flag, so one query serves both
    // payments and other documents.
    for (const auto& row : db.query(
             "SELECT * FROM invoices WHERE business_id = ? AND isCancelled = 0 AND "
             "(type IN ('paymentIn', 'paymentOut')) = ?",
             {c.id, payments ? 1 : 0})) {
      std::vector<InvoiceItem> lines;
      for (const auto& l : db.query("SELECT * FROM invoice_items WHERE invoiceId = ?", {row["id"]})) {
        lines.push_back(InvoiceItem::fromMap(l));
      }
      found.push_back(Invoice::fromMap(row, lines));
    }
    return found;
  }

  // Offers roughly half of the party's live bills of one kind. The amounts, up to 500, ignore both
  // the bill's due and the size of the payment, so the store has to cut them down itself.
  RowList randomAllocations(const Company& c, qint64 party, InvoiceType settles) {
    RowList list;
    for (const auto& row : books.database().query(
             "SELECT id FROM invoices WHERE business_id = ? AND partyId = ? AND type = ? AND isCancelled = 0",
             {c.id, party, invoiceTypeName(settles).toStdString()})) {
      if (roll(2)) list.push_back(RowMap{{"invoiceId", row["id"]}, {"amount", money() / 2}});
    }
    return list;
  }

  Invoice randomPayment(const Company& c, bool in) {
    const double amount = money();
    Invoice p = documentOf(in ? InvoiceType::paymentIn : InvoiceType::paymentOut, QStringLiteral("P-%1").arg(++counter),
                           pick(c.parties), amount, amount, roll(2) ? PaymentMode::cash : PaymentMode::upi);
    p.balanceDue = 0;
    return p;
  }

  // Performs one random operation and returns its name for the failure message, or "none" when
  // there is no document to act on. Of nine equal chances, creating and allocating get two each
  // and the other five operations one each.
  std::string step(const Company& c) {
    switch (roll(9)) {
      case 0:
      case 1:
        books.createInvoice(randomDocument(c));
        return "create";
      case 2: {
        const auto docs = live(c, false);
        if (docs.empty()) return "none";
        const Invoice& old = pick(docs);
        Invoice edited = randomDocument(c);
        // The id tells the store which document to replace. Everything except id and number is
        // drawn anew, so party, kind, mode and lines can all change in one edit.
        edited.id = old.id;
        edited.invoiceNumber = old.invoiceNumber;
        books.updateInvoiceWithReversal(edited, old);
        return "edit";
      }
      case 3: {
        const auto docs = live(c, roll(2) == 0);
        if (docs.empty()) return "none";
        books.cancelInvoice(*pick(docs).id);
        return "cancel";
      }
      case 4: {
        const auto docs = live(c, roll(2) == 0);
        if (docs.empty()) return "none";
        books.deleteInvoice(*pick(docs).id);
        return "delete";
      }
      case 5:
      case 6: {
        const bool in = roll(2);
        const Invoice p = randomPayment(c, in);
        const RowList links = randomAllocations(c, *p.partyId, in ? InvoiceType::sale : InvoiceType::purchase);
        in ? books.createPaymentInWithLinks(p, links) : books.createPaymentOutWithLinks(p, links);
        return "allocate";
      }
      case 7: {
        const auto payments = live(c, true);
        if (payments.empty()) return "none";
        const Invoice& old = pick(payments);
        const bool in = old.type == InvoiceType::paymentIn;
        Invoice edited = randomPayment(c, in);
        // Only the id is carried over; the edited payment may go to another party, with a new
        // amount, mode and allocations.
        edited.id = old.id;
        const RowList links = randomAllocations(c, *edited.partyId, in ? InvoiceType::sale : InvoiceType::purchase);
        in ? books.updatePaymentInWithLinks(edited, old, links) : books.updatePaymentOutWithLinks(edited, old, links);
        return "reallocate";
      }
      default: {
        // The application state's passbook row for a bank payment.
        const auto payments = live(c, true);
        if (payments.empty()) return "none";
        // The payment may be a cash one and may already have such rows, and the account is random
        // too. One payment can thus gather several passbook rows on different accounts, all of
        // which a later edit, cancel or delete has to give back.
        const Invoice& p = pick(payments);
        BankTransaction row;
        row.bankAccountId = pick(c.accounts);
        row.type = p.type == InvoiceType::paymentIn ? BankTxType::paymentIn : BankTxType::paymentOut;
        row.amount = p.paidAmount;
        row.linkedInvoiceId = p.id;
        books.insertBankTransaction(row);
        return "bank row";
      }
    }
  }
};

TEST_F(PostingPropertyTest, BalancesAlwaysAgreeWithTheBooksAndUndoingEverythingRestoresTheStart) {
  auto& db = books.database();
  // Durability is the crash test's subject; here it would only cost time.
  db.exec("PRAGMA synchronous = OFF");
  for (int i = 0; i < 2500; ++i) {
    const Company& c = pick(companies);
    books.setActiveBusinessId(c.id);
    const std::string what = step(c);
    const auto faults = ledgerDisagreements();
    // Stops at the first bad step, because a wrong balance would be carried into the steps after
    // it and hide where it arose.
    ASSERT_TRUE(faults.empty()) << "step " << i << " (" << what << "): " << faults.front();
    ASSERT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM invoices WHERE balanceDue < -1e-9 OR paidAmount < -1e-9")["n"], 0)
        << "step " << i << " (" << what << ")";
  }
  // Makes sure allocations are still present when the undoing starts; otherwise it would not have
  // to release any.
  EXPECT_GT(db.queryOne("SELECT COUNT(*) AS n FROM payment_links")["n"].get<int>(), 0);

  for (const Company& c : companies) {
    books.setActiveBusinessId(c.id);
    std::vector<qint64> ids;
    // Cancelled documents are included, since their rows are still there and have to go as well.
    for (const auto& row : db.query("SELECT id FROM invoices WHERE business_id = ?", {c.id})) {
      ids.push_back(row["id"].get<qint64>());
    }
    // In shuffled order some bills go before the payments that settled them and some after, so
    // both directions of releasing an allocation are met.
    std::shuffle(ids.begin(), ids.end(), random);
    for (const qint64 id : ids) {
      // About half are cancelled first. The delete that follows must then give nothing back a
      // second time.
      if (roll(2)) books.cancelInvoice(id);
      books.deleteInvoice(id);
      const auto faults = ledgerDisagreements();
      ASSERT_TRUE(faults.empty()) << "undoing " << id << ": " << faults.front();
    }
  }
  for (const auto& [id, stock] : startStock) EXPECT_NEAR(stockOf(id), stock, 1e-6) << "item " << id;
  for (const auto& [id, balance] : startBalance) EXPECT_NEAR(balanceOf(id), balance, 1e-6) << "party " << id;
  for (const auto& [id, balance] : startAccount) EXPECT_NEAR(accountBalance(id), balance, 1e-6) << "account " << id;
  for (const char* table : {"invoice_items", "cash_transactions", "bank_transactions", "payment_links"}) {
    EXPECT_EQ(db.queryOne(std::string("SELECT COUNT(*) AS n FROM ") + table)["n"], 0) << table;
  }
}

}  // namespace

// A posting moves a stored balance by its own change only while nothing else has changed the
// party's documents since; every other way of changing them must lead to the full derivation.
TEST_F(PostingPropertyTest, ChangesMadeOutsideThePostingsAreNotBuiltUpon) {
  auto& db = books.database();
  const Company& c = companies[0];
  books.setActiveBusinessId(c.id);
  const qint64 party = c.parties[1];
  // One way of changing the tables without a posting; the callback gets the sale just created for
  // the case.
  struct Case {
    const char* what;
    std::function<void(qint64 sale)> change;
  };
  const Case cases[] = {
      {"a document's due set by a statement",
       [&](qint64 sale) { db.execute("UPDATE invoices SET balanceDue = balanceDue + 7 WHERE id = ?", {sale}); }},
      {"a document inserted by a statement",
       [&](qint64 sale) {
         db.execute("INSERT INTO invoices (invoiceNumber, type, partyId, partyName, date, subtotal, discountAmount, "
                    "taxAmount, roundOff, grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, business_id) "
                    "SELECT 'X' || id, type, partyId, partyName, date, 11, 0, 0, 0, 11, 0, 11, paymentMode, 0, "
                    "business_id FROM invoices WHERE id = ?",
                    {sale});
       }},
      {"an allocation removed by a statement",
       [&](qint64) { db.execute("DELETE FROM payment_links WHERE salesInvoiceId IN (SELECT id FROM invoices)"); }},
      {"the opening balance set by a statement",
       [&](qint64) { db.execute("UPDATE parties SET openingBalance = openingBalance + 5 WHERE id = ?", {party}); }},
      {"the stored balance overwritten",
       [&](qint64) { db.execute("UPDATE parties SET currentBalance = 12345 WHERE id = ?", {party}); }},
      {"a document changed through another connection",
       [&](qint64 sale) {
         // A connection of its own to the same file, so nothing that this connection tracks about
         // its own statements notices the change.
         sql::Connection other(db.path());
         other.execute("UPDATE invoices SET balanceDue = balanceDue + 3 WHERE id = ?", {sale});
       }},
      {"a posting undone with the transaction around it",
       [&](qint64) {
         // The transaction is not committed, so it rolls back at the end of the callback and takes
         // the whole posting with it. Whatever the store remembered about that posting must not
         // survive either.
         sql::Transaction outer(db);
         books.createInvoice(documentOf(InvoiceType::sale, QStringLiteral("UNDONE"), party, 90, 0));
       }},
  };
  int n = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const qint64 sale =
        books.createInvoice(documentOf(InvoiceType::sale, QStringLiteral("S-%1").arg(++n), party, 400, 100));
    Invoice receipt = documentOf(InvoiceType::paymentIn, QStringLiteral("R-%1").arg(n), party, 150, 150);
    receipt.balanceDue = 0;
    books.createPaymentInWithLinks(receipt, allocations({{sale, 120}}));
    // Cases share one party and build on each other's documents, so the books have to agree before
    // the next change or a failure would be blamed on the wrong case.
    ASSERT_TRUE(ledgerDisagreements().empty());
    each.change(sale);
    // The next posting is what exposes a stale balance. In the first case the party stands at 100
    // + 180 - 30 = 250; the statement adds 7 to the due and this sale 50, so 307 is right. Adding
    // 50 to the stored 250 would give 300.
    books.createInvoice(documentOf(InvoiceType::sale, QStringLiteral("T-%1").arg(n), party, 50, 0));
    const auto faults = ledgerDisagreements();
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
}
