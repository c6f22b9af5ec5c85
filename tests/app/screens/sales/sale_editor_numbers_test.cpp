/*
 * Tests how the sale editor numbers a bill and how its tab names the document being worked on.
 * Each test opens editors on the inherited app, fills the draft and its first row, saves, and then
 * checks the outcome and the stored sales. A draft carries the bare number, such as 002, while a
 * stored bill carries it with its prefix, INV-002. For the failing case the app is rebuilt over a
 * store that cannot give the next number until the test lets it.
 */
#include "sale_editor_fixture.h"

#include "providers/database_books_store.h"
#include "screens/sales/create_sale_screen.h"

#include <QLabel>

#include <stdexcept>

namespace zelk::test {
namespace {

using Status = CreateSaleScreenState::SaveOutcome::Status;

// The books, except that the next number cannot be read while `failing` is set.
class UnnumberedStore : public DatabaseBooksStore {
 public:
  using DatabaseBooksStore::DatabaseBooksStore;
  // Starts set, so the first editor opened over this store already meets the failure.
  bool failing = true;
  // Only the reading of the next number fails; saving goes through the base class, so a bill with
  // a typed number can still be stored meanwhile.
  QString generateNextInvoiceNumber(const QString& prefix) override {
    if (failing) throw std::runtime_error("the books are in use by another program");
    return DatabaseBooksStore::generateNextInvoiceNumber(prefix);
  }
};

class SaleEditorNumbersTest : public SaleEditorTest {
 protected:
  // A member of this class is destroyed before those of SaleEditorTest, so the inherited app must
  // not outlive the test body with a pointer to it.
  UnnumberedStore store{helper};
  // The state goes before the store it may hold.
  void TearDown() override {
    app.reset();
    SaleEditorTest::TearDown();
  }

  // Saves a one-row bill for asha and returns the stored document. An empty number keeps the one
  // the editor proposed. A failed save is reported here, and the caller gets a default Invoice.
  Invoice saveBill(const QString& number = QString()) {
    auto editor = openLabel(QStringLiteral("Sale Invoice"));
    choose(*editor, asha);
    if (!number.isEmpty()) editor->draft().number = number;
    setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    const auto saved = saveAndSettle(*editor);
    EXPECT_EQ(saved.status, Status::saved) << saved.message.toStdString();
    return saved.document.value_or(Invoice{});
  }
};

TEST_F(SaleEditorNumbersTest, ATypedNumberAnotherBillCarriesIsRefusedNamingThatBill) {
  const Invoice first = saveBill();
  // The clash below is typed as 001, so the test means nothing unless this bill holds that number.
  ASSERT_EQ(first.invoiceNumber, "INV-001");

  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  EXPECT_EQ(editor->draft().number, "002");
  editor->draft().number = QStringLiteral("001");
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("2"), QStringLiteral("100"));
  const auto refused = saveAndSettle(*editor);
  EXPECT_EQ(refused.status, Status::refused);
  EXPECT_TRUE(refused.message.contains(
      "Number INV-001 is already taken by Sale Invoice INV-001 (Asha, " + QDate::currentDate().toString("dd/MM/yyyy") +
      "). Choose another number."))
      << refused.message.toStdString();
  // The refused save added nothing to the sales; only the first bill is there.
  EXPECT_EQ(app->sales().size(), 1u);
  // The draft stays as the user left it, to be given another number.
  EXPECT_FALSE(editor->isEditingStored());
  EXPECT_EQ(editor->draft().rows[0].qty, "2");
  editor->draft().number = QStringLiteral("002");
  EXPECT_EQ(saveAndSettle(*editor).status, Status::saved);
  EXPECT_EQ(app->sales().size(), 2u);

  // An edit keeps its own number.
  auto reopened = edit(first);
  reopened->draft().rows[0].qty = QStringLiteral("3");
  reopened->recalculateAll();
  EXPECT_EQ(saveAndSettle(*reopened).status, Status::saved);
}

TEST_F(SaleEditorNumbersTest, ANumberThatCannotBeReadIsShownAndNeverGuessed) {
  // Only the store is swapped; the other services stay those of the fixture's database.
  AppProvider::Services withStore = databaseServices();
  withStore.store = &store;
  // This app replaces the fixture's and starts with nothing loaded, hence the full load that
  // follows.
  app = std::make_unique<AppProvider>(withStore);
  app->loadAllData(true);

  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  EXPECT_EQ(editor->draft().number, "");
  EXPECT_EQ(editor->numberProblem().value_or(QString()),
            "The next number could not be read: the books are in use by another program. Type the number before "
            "saving.");
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  const auto refused = saveAndSettle(*editor);
  EXPECT_EQ(refused.status, Status::refused);
  EXPECT_EQ(refused.message, *editor->numberProblem());
  EXPECT_TRUE(app->sales().empty());

  // A typed number needs no proposal, so this save succeeds although the store is still failing.
  editor->draft().number = QStringLiteral("050");
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  EXPECT_EQ(onlyDocument(InvoiceType::sale).invoiceNumber, "INV-050");

  // Start New asks again: once the books answer, the problem is gone.
  editor->resetNewInvoice();
  // The store still fails, so the number is empty again and is not counted on from the 050 just
  // saved.
  EXPECT_EQ(editor->draft().number, "");
  EXPECT_TRUE(editor->numberProblem());
  store.failing = false;
  editor->resetNewInvoice();
  EXPECT_EQ(editor->draft().number, "051");
  EXPECT_FALSE(editor->numberProblem());
}

// The tab names what a save would write over: only a stored document is "Edit <number>".
TEST_F(SaleEditorNumbersTest, TheTabNamesTheDocumentBeingEdited) {
  const Invoice sale = saveBill();
  Invoice estimate = sale;
  // Without its id the copy is stored as a document of its own. The id that createInvoice returns
  // is then put back, so the editor can open the estimate as a stored one.
  estimate.id.reset();
  estimate.type = InvoiceType::estimate;
  estimate.invoiceNumber = QStringLiteral("EST-004");
  estimate.id = app->createInvoice(estimate);

  // The expected tab follows saveAsNew: without it a save would write over the source, so its
  // number is shown; with it the source only supplies the contents and the customer's name is
  // shown.
  struct Case {
    const char* name;
    QString label;
    Invoice source;
    bool saveAsNew;
    QString tab;
  };
  const Case cases[] = {
      {"an edit", QStringLiteral("Sale Invoice"), sale, false, QStringLiteral("Edit INV-001")},
      {"a duplicate", QStringLiteral("Sale Invoice"), sale, true, QStringLiteral("Asha")},
      {"a conversion", QStringLiteral("Sale Invoice"), estimate, true, QStringLiteral("Asha")},
      {"an edited estimate", QStringLiteral("Estimate / Quotation"), estimate, false, QStringLiteral("Edit EST-004")},
  };
  for (const Case& c : cases) {
    SaleEditorInputs in;
    in.documentLabel = c.label;
    in.invoice = c.source;
    in.saveAsNew = c.saveAsNew;
    CreateSaleScreen screen(*app, in, services());
    screen.state().load();
    EXPECT_EQ(screen.tabText(), c.tab) << c.name;
    // The label is checked beside the accessor, so a label left behind by a change is caught too.
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("sale:tabText"))->text(), c.tab) << c.name;
  }

  SaleEditorInputs in;
  in.documentLabel = QStringLiteral("Sale Invoice");
  in.invoice = sale;
  CreateSaleScreen screen(*app, in, services());
  screen.state().load();
  screen.startNew();
  EXPECT_EQ(screen.tabText(), "Sharma Traders") << "after Start New";
  setRow(screen.state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  ASSERT_EQ(saveAndSettle(screen.state()).status, Status::saved);
  // The save makes the new draft a stored document, so the tab turns to "Edit" without a reload.
  EXPECT_EQ(screen.tabText(), "Edit INV-002") << "after a new save";
}

}  // namespace
}  // namespace zelk::test
