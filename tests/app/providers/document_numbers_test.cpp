/*
 * Saves go through a real AppProvider over the database file, and the tests look at whether one
 * throws NumberTaken and, for invoices, how many rows carry the number afterwards. The fixture
 * adds a second company and loads the state; documents are then written either through the
 * provider, where the number is checked, or straight into the table, where it is not. The cases
 * cover new documents, edits, merged duplicates and receipts, and the last test asks SQLite how it
 * would find a number.
 */
#include "database_state_fixture.h"

#include "core/database/document_numbers.h"

#include <optional>

namespace zelk::test {
namespace {

// A save by the user that would repeat the number (prefix and number) of another document of
// its kind and company is refused, naming that document; cancelled documents keep their
// numbers, deleted ones free them.
class DocumentNumbersTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> app;

  // The base fixture goes first so that the owner's settings are in the database when the provider
  // loads. Company 2 gives the tests a place outside company 1.
  void SetUp() override {
    DatabaseStateTest::SetUp();
    db().exec("INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (2, 'Other Co', '', "
              "'Goa', 'INV-', '')");
    app = std::make_unique<AppProvider>(databaseServices());
    app->loadAllData(true);
  }

  static Invoice document(InvoiceType kind, const QString& number, const QString& party = QStringLiteral("Ramesh")) {
    Invoice doc;
    doc.type = kind;
    doc.invoiceNumber = number;
    doc.partyName = party;
    doc.date = QStringLiteral("2026-04-01");
    doc.subtotal = doc.grandTotal = doc.balanceDue = 100;
    doc.paymentMode = PaymentMode::credit;
    return doc;
  }

  // A document written as books merged from another PC write it: beside the save path.
  qint64 insertRow(qint64 company, InvoiceType kind, const QString& number) {
    // No number check runs on this path, so it can put a second INV-009 into company 1 or a holder
    // into company 2.
    db().execute(
        "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, taxAmount, discountAmount, roundOff, "
        "grandTotal, paidAmount, balanceDue, paymentMode, business_id) VALUES (?, ?, 'Elsewhere', '2026-04-02', 1, 0, "
        "0, 0, 1, 0, 1, 'credit', ?)",
        {number.toStdString(), invoiceTypeName(kind).toStdString(), company});
    return db().queryOne("SELECT last_insert_rowid() AS id")["id"].get<qint64>();
  }

  long long carrying(const QString& number) {
    // Counts across companies, kinds and cancelled rows alike, so a holder in company 2 is
    // included.
    return db().queryOne("SELECT COUNT(*) AS n FROM invoices WHERE invoiceNumber = ?",
                         {number.toStdString()})["n"].get<long long>();
  }

  // The message of the refusal, or none when the write went through.
  template <typename Write>
  std::optional<QString> refusalOf(Write write) {
    // Only NumberTaken counts as a refusal; another exception, such as a database error, passes
    // through and fails the test instead of looking like a taken number.
    try {
      write();
    } catch (const document_numbers::NumberTaken& taken) {
      return QString::fromStdString(taken.what());
    }
    return std::nullopt;
  }
};

struct Kind {
  InvoiceType type;
  const char* title;
  InvoiceType other;  // a kind whose numbers never clash with it
};
const Kind kKinds[] = {
    {InvoiceType::sale, "Sale Invoice", InvoiceType::estimate},
    {InvoiceType::saleReturn, "Credit Note", InvoiceType::sale},
    {InvoiceType::purchase, "Purchase Bill", InvoiceType::purchaseReturn},
    {InvoiceType::purchaseReturn, "Debit Note", InvoiceType::purchase},
    {InvoiceType::estimate, "Estimate", InvoiceType::sale},
};

// Runs the six cases for each of the five kinds, 30 rounds in all: set up the holder of X-7, then
// try to save another X-7.
TEST_F(DocumentNumbersTest, ANewDocumentIsRefusedOnlyANumberALiveOrCancelledDocumentOfItsKindCarries) {
  enum class Holder { none, live, cancelled, deleted, otherCompany, otherKind };
  struct Case {
    const char* name;
    Holder holder;
    const char* refusal;  // with %1 the holder's kind; null: stored
  };
  const Case cases[] = {
      {"a free number", Holder::none, nullptr},
      {"a live holder", Holder::live, "Number X-7 is already taken by %1 X-7 (Ramesh, 01/04/2026). Choose another number."},
      {"a cancelled holder", Holder::cancelled,
       "Number X-7 is already taken by %1 X-7 (Ramesh, 01/04/2026, cancelled). Choose another number."},
      {"a deleted holder", Holder::deleted, nullptr},
      {"a holder in another company", Holder::otherCompany, nullptr},
      {"a holder of another kind", Holder::otherKind, nullptr},
  };
  const QString number = QStringLiteral("X-7");
  for (const Kind& kind : kKinds) {
    for (const Case& c : cases) {
      const std::string name = std::string(kind.title) + ", " + c.name;
      // Every round uses X-7 again, so the rows of the last round must go, and the reload brings
      // the state in line with the emptied table.
      db().exec("DELETE FROM invoices");
      app->loadAllData(true);
      switch (c.holder) {
        case Holder::none: break;
        case Holder::live: app->createInvoice(document(kind.type, number)); break;
        case Holder::cancelled: app->cancelInvoice(app->createInvoice(document(kind.type, number))); break;
        case Holder::deleted: app->deleteInvoice(app->createInvoice(document(kind.type, number))); break;
        case Holder::otherCompany: insertRow(2, kind.type, number); break;
        case Holder::otherKind: app->createInvoice(document(kind.other, number)); break;
      }
      // Taken after the holder is set up, so a row that already carries X-7, such as the one in
      // company 2, does not upset the check: a stored save adds one, a refused save adds none.
      const long long before = carrying(number);
      // The new document is for Asha while the holder is for Ramesh, so the expected text proves
      // that the refusal names the holder.
      const auto refused = refusalOf([&] { app->createInvoice(document(kind.type, number, QStringLiteral("Asha"))); });
      if (c.refusal) {
        EXPECT_EQ(refused.value_or("stored"), QString::fromLatin1(c.refusal).arg(kind.title)) << name;
        EXPECT_EQ(carrying(number), before) << name << ": nothing of the refused document is stored";
      } else {
        EXPECT_EQ(refused, std::nullopt) << name;
        EXPECT_EQ(carrying(number), before + 1) << name;
      }
    }
  }
}

TEST_F(DocumentNumbersTest, AnEditKeepsItsOwnNumberAndMayNotTakeAnothers) {
  for (const Kind& kind : kKinds) {
    const std::string name = kind.title;
    db().exec("DELETE FROM invoices");
    app->loadAllData(true);
    Invoice first = document(kind.type, QStringLiteral("X-1"));
    first.id = app->createInvoice(first);
    Invoice second = document(kind.type, QStringLiteral("X-2"));
    second.id = app->createInvoice(second);

    // Only the amounts change, from 100 to 250, and the number stays X-1. The check must leave out
    // the document being edited, or every edit under an unchanged number would be refused.
    Invoice changed = first;
    changed.grandTotal = changed.subtotal = changed.balanceDue = 250;
    EXPECT_EQ(refusalOf([&] { app->updateInvoice(changed, first); }), std::nullopt) << name;

    Invoice renumbered = second;
    renumbered.invoiceNumber = QStringLiteral("X-1");
    const auto refused = refusalOf([&] { app->updateInvoice(renumbered, second); });
    ASSERT_TRUE(refused) << name;
    EXPECT_TRUE(refused->startsWith(QStringLiteral("Number X-1 is already taken by ") + kind.title)) << name;
    EXPECT_EQ(carrying(QStringLiteral("X-2")), 1) << name << ": the refused edit left the document as it was";

    // Once the holder is deleted its number is free for the edit.
    app->deleteInvoice(*first.id);
    // The same edit as before, still with second as the old version, because the refusal changed
    // nothing. The single row under X-1 is then the renumbered document.
    EXPECT_EQ(refusalOf([&] { app->updateInvoice(renumbered, second); }), std::nullopt) << name;
    EXPECT_EQ(carrying(QStringLiteral("X-1")), 1) << name;
  }
}

// Books merged from two PCs may hold two documents with one number; each can still be edited
// under it (the user renumbers one of them when told).
TEST_F(DocumentNumbersTest, TwoDocumentsAMergeLeftWithOneNumberCanEachStillBeEdited) {
  // The order matters: the provider would refuse INV-009 once the pulled row was there, so its own
  // document is saved first and the row is then written past the check.
  const qint64 mine = app->createInvoice(document(InvoiceType::sale, QStringLiteral("INV-009")));
  const qint64 pulled = insertRow(1, InvoiceType::sale, QStringLiteral("INV-009"));
  app->loadAllData(true);
  for (const qint64 id : {mine, pulled}) {
    Invoice stored = document(InvoiceType::sale, QStringLiteral("INV-009"));
    stored.id = id;
    // Both versions carry INV-009, so the edit takes no new number and passes although the other
    // row holds the same one.
    Invoice changed = stored;
    changed.notes = QStringLiteral("checked");
    EXPECT_EQ(refusalOf([&] { app->updateInvoice(changed, stored); }), std::nullopt) << id;
  }
  EXPECT_EQ(carrying(QStringLiteral("INV-009")), 2);
}

TEST_F(DocumentNumbersTest, ReceiptsFollowTheRuleAsEveryOtherDocument) {
  AppProvider::PaymentArgs args;
  args.partyName = QStringLiteral("Ramesh");
  args.date = QStringLiteral("2026-04-01");
  args.amount = 50;
  args.paymentMode = PaymentMode::cash;
  args.invoiceNumber = QStringLiteral("REC-001");
  const qint64 receipt = app->recordPaymentIn(args);
  EXPECT_EQ(refusalOf([&] { app->recordPaymentIn(args); }),
            "Number REC-001 is already taken by Payment-In REC-001 (Ramesh, 01/04/2026). Choose another number.");
  // A payment out is another kind: its numbers are its own.
  EXPECT_EQ(refusalOf([&] { app->recordPaymentOut(args); }), std::nullopt);

  args.invoiceNumber = QStringLiteral("REC-002");
  const qint64 other = app->recordPaymentIn(args);
  // recordPaymentIn gives back only an id, so the full receipt is looked up in the state's list;
  // the ASSERT ends the test before the edits if it is not there.
  Invoice stored;
  for (const Invoice& doc : app->paymentIns()) {
    if (doc.id == other) stored = doc;
  }
  ASSERT_EQ(stored.id, other);
  Invoice renumbered = stored;
  renumbered.invoiceNumber = QStringLiteral("REC-001");
  EXPECT_TRUE(refusalOf([&] { app->updatePaymentIn(std::nullopt, renumbered, stored, {}); }));
  Invoice kept = stored;
  kept.notes = QStringLiteral("kept");
  EXPECT_EQ(refusalOf([&] { app->updatePaymentIn(std::nullopt, kept, stored, {}); }), std::nullopt);
  EXPECT_NE(receipt, other);
}

// Every save asks whether its number is taken: with 100,000 documents that must be one look-up
// on an index, not a pass over the company's documents.
TEST_F(DocumentNumbersTest, TheNumberLookUpUsesAnIndex) {
  const RowList plan = db().query(
      "EXPLAIN QUERY PLAN SELECT id FROM invoices WHERE business_id = ? AND invoiceNumber = ? AND type = ? AND id <> ?",
      {1, "INV-001", "sale", 0});
  std::string steps;
  for (const RowMap& step : plan) steps += step["detail"].get<std::string>() + "; ";
  // The index must serve both the company and the number; type and id are then checked only on the
  // rows it finds. Naming the columns rules out a plan that uses the index for the company alone
  // and walks all its documents.
  EXPECT_NE(steps.find("USING INDEX idx_invoices_biz_number (business_id=? AND invoiceNumber=?)"), std::string::npos)
      << steps;
}

}  // namespace
}  // namespace zelk::test
