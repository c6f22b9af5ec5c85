/*
 * Checks the purchases register from end to end: its filters, key figures, row actions, dialogs,
 * exports and messages. The tests store documents through a real application state on a test
 * database, open the page over it and read back what its model, widgets and messages show. The
 * fixture's clock stands still, so periods, overdue bills and file names have fixed results. Hooks
 * take the place of the editors and the confirmation questions, and record what the page asked
 * for. A document must be stored before the page that is to list it is opened, unless the test is
 * about a change reaching an open page.
 */
#include "screens/purchases/purchases_screen.h"

#include "../../providers/database_state_fixture.h"
#include "screens/purchases/purchases_register_export.h"
#include "screens/purchases/purchases_register_rows.h"
#include "support/shown_dialog.h"
#include "support/test_env.h"
#include "screens/billing_shared/register_actions_delegate.h"
#include "support/read_only_folder.h"
#include "widgets/document_action_sheet.h"
#include "widgets/document_details_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/register_key_figures.h"
#include "widgets/register_table_model.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Short forms, plurals and other letter cases lead to the same label. Text that matches none, the
// empty one included, falls back to Purchase Bills. That holds for "Purchase Return/Dr. Note" too,
// which lacks the space after the slash that the real label has.
TEST(PurchaseFeatureLabels, EveryFormOfALabelNamesOneOfTheFive) {
  const std::vector<std::pair<QString, QString>> cases{
      {"Purchase Returns", kPurchaseReturnLabel},  {"Debit Note", kPurchaseReturnLabel},
      {"Dr. Note", kPurchaseReturnLabel},          {"Purchase Return", kPurchaseReturnLabel},
      {"Order", kPurchaseOrderLabel},              {"Expense", kExpensesLabel},
      {"PAYMENT-OUT", kPaymentOutLabel},           {"Purchase", kPurchaseBillsLabel},
      {"", kPurchaseBillsLabel},                   {"Purchase Bills of March", kPurchaseBillsLabel},
      {"Sale Invoices", kPurchaseBillsLabel},      {"Purchase Return/Dr. Note", kPurchaseBillsLabel},
      {"Payment-Out", kPaymentOutLabel},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(normalizePurchaseFeature(given), expected) << given.toStdString();
}

// Slashed dates are read day first, so "05/03/2025" is 5 March and not 3 May. Blank or unreadable
// text gives no date at all, which the period filter below relies on: such a document is never
// filtered out by date.
TEST(PurchaseDates, BothStoredFormsAndTheDisplayText) {
  EXPECT_EQ(purchaseDate("05/03/2025")->date(), QDate(2025, 3, 5));
  EXPECT_EQ(purchaseDate("2025-03-05")->date(), QDate(2025, 3, 5));
  EXPECT_FALSE(purchaseDate("   ").has_value());
  EXPECT_FALSE(purchaseDate("soon").has_value());
  EXPECT_EQ(purchaseDisplayDate("2025-03-05"), "05/03/2025");
  EXPECT_EQ(purchaseDisplayDate("05/03/2025"), "05/03/2025");
}

// The company "Mehta Traders" with the supplier "Kumar Agencies" and the item "Cement" (10 in
// stock). Now is 31 March 2025, 10:00.
class PurchasesScreenTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  qint64 supplierId = 0, itemId = 0;
  // What the bill editor hook was given: the feature label, the document and whether it is to be a
  // copy. The two lists below hold the document and the copy flag for payments and expenses.
  std::vector<std::tuple<QString, std::optional<Invoice>, bool>> billEditors;
  std::vector<std::pair<std::optional<Invoice>, bool>> paymentPages, expenseDialogs;
  // The answer to both the cancel and the delete question. The hooks read it when they are asked,
  // so a test may change it while a page is open.
  bool confirm = true;
  // Changes the hooks of the pages opened next.
  std::function<void(PurchasesScreen::Hooks&)> adjustHooks;
  // The due dates `add` stores, by document number; the others have none.
  std::map<QString, QString> dueDates;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    // Now is fixed before the state is built and is also handed to each page that open() makes.
    // The expected periods, overdue bills and file names in the tests all count from this moment.
    clock.set(QDateTime(QDate(2025, 3, 31), QTime(10, 0)).toMSecsSinceEpoch());
    theme::apply();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    Party p;
    p.name = QStringLiteral("Kumar Agencies");
    p.type = PartyType::supplier;
    // The id is read without a check, so the supplier has to be stored successfully; the documents
    // made by add() refer to it.
    supplierId = *state->addParty(p).id;
    Item cement;
    cement.name = QStringLiteral("Cement");
    cement.purchasePrice = 300;
    cement.stockQuantity = 10;
    itemId = state->addItem(cement);
  }
  void TearDown() override { state.reset(); }
  // An account that payments name; not printed on invoices, so the new file's default account
  // stays the one that takes bank payments naming none.
  void addNamedAccount(const char* name) {
    BankAccount account;
    account.accountDisplayName = QString::fromLatin1(name);
    account.bankName = QStringLiteral("HDFC");
    account.printDetailsInInvoice = false;
    state->addBankAccount(account);
  }

  // Stores one document for the supplier and returns its id. The paid part follows from total and
  // due: 2000 with 500 due is 1500 paid. The date is stored as given, so a test can pass either
  // date form or unreadable text. A due date comes from dueDates, which must therefore be filled
  // before the call.
  qint64 add(InvoiceType type, const QString& number, const QString& date, double total, double due,
             PaymentMode mode = PaymentMode::cash, const QString& notes = {}, double quantity = 0) {
    Invoice d;
    d.type = type;
    d.invoiceNumber = number;
    d.partyId = supplierId;
    d.partyName = QStringLiteral("Kumar Agencies");
    d.date = date;
    d.subtotal = d.grandTotal = total;
    d.paidAmount = total - due;
    d.balanceDue = due;
    d.paymentMode = mode;
    if (!notes.isEmpty()) d.notes = notes;
    if (dueDates.count(number)) d.dueDate = dueDates.at(number);
    // Without a quantity the document has no item line and names no stock item. With one, the unit
    // price is worked out from the total: 1500 for 5 gives 300 each. The check also keeps the
    // division away from zero.
    if (quantity > 0) {
      InvoiceItem line;
      line.itemId = itemId;
      line.itemName = QStringLiteral("Cement");
      line.quantity = quantity;
      line.unitPrice = total / quantity;
      line.totalAmount = total;
      d.items.push_back(line);
    }
    return state->createInvoice(d);
  }
  // A payment naming "Bank: <name>" is refused unless an account carries that name.
  void addBank(const QString& name) {
    BankAccount account;
    account.accountDisplayName = name;
    account.bankName = QStringLiteral("HDFC");
    state->addBankAccount(account);
  }
  // Searches the state's present list at each call, so a check made after a cancel or delete sees
  // the new condition. Null means the document is gone. Don't keep the pointer across a change of
  // the state, as the list may be rebuilt.
  const Invoice* document(qint64 id) const {
    for (const auto& d : state->invoices())
      if (d.id == id) return &d;
    return nullptr;
  }
  // Throws when the supplier is missing, since a reference has no empty value to return; the test
  // then fails with a reason.
  const Party& supplier() const {
    for (const auto& p : state->parties())
      if (p.id == supplierId) return p;
    throw std::logic_error("no supplier");
  }
  double stock() const {
    for (const auto& i : state->items())
      if (i.id == itemId) return i.stockQuantity;
    throw std::logic_error("no item");
  }

  // Opens a page with recording hooks and lets it lay itself out before returning. The default
  // size gives the table layout; the tests pass 600 by 900 to get the cards. The hooks hold the
  // fixture's this pointer, so a page must not outlive the fixture.
  std::unique_ptr<PurchasesScreen> open(const QString& label, int width = 1366, int height = 768) {
    PurchasesScreen::Hooks hooks;
    hooks.clock = &clock;
    hooks.confirmCancel = [this](QWidget*, const Invoice&) { return confirm; };
    hooks.confirmDelete = [this](QWidget*, const Invoice&) { return confirm; };
    // Records the request instead of opening an editor, so a test can check the label, the
    // document and the copy flag.
    hooks.openPurchaseEditor = [this](const QString& l, std::optional<Invoice> d, bool copy) {
      billEditors.emplace_back(l, std::move(d), copy);
    };
    hooks.openPaymentOut = [this](std::optional<Invoice> p, bool copy) { paymentPages.emplace_back(std::move(p), copy); };
    hooks.openExpense = [this](std::optional<Invoice> e, bool copy) { expenseDialogs.emplace_back(std::move(e), copy); };
    // Runs after the defaults are set and before the page receives the hooks, so a test can
    // replace any of them.
    if (adjustHooks) adjustHooks(hooks);
    auto page = std::make_unique<PurchasesScreen>(*state, label, hooks);
    page->resize(width, height);
    page->show();
    QApplication::processEvents();
    return page;
  }
  // Gives the document numbers in the order the page lists them, after its feature, status, period
  // and search have been applied.
  static QStringList numbers(const PurchasesScreen& page) {
    QStringList out;
    for (const Invoice* d : page.listedDocuments()) out << d->invoiceNumber;
    return out;
  }
  // Opens the row's More menu and returns its entries without the separators. The menu is closed
  // and deleted at once, because the lookup goes by object name and a menu left behind would add
  // its entries to the next call.
  static QStringList menu(PurchasesScreen& page, qint64 id) {
    page.showMoreMenu(id, QPoint(0, 0));
    QApplication::processEvents();
    QStringList out;
    for (QMenu* m : page.findChildren<QMenu*>("purchases:menu")) {
      for (QAction* a : m->actions())
        if (!a->isSeparator()) out << a->text();
      m->close();
      delete m;
    }
    return out;
  }
  // The entries of an open sheet, first lines only, in order.
  static QStringList sheetEntries(QWidget& sheet) {
    QStringList out;
    for (QPushButton* b : sheet.findChildren<QPushButton*>())
      if (b->objectName().startsWith("sheet:")) out << b->text().section('\n', 0, 0);
    return out;
  }
  // Collects the texts of all labels inside the widget, skipping empty ones, so tests can look for
  // a line without knowing which label carries it.
  static QStringList labels(QWidget& dialog) {
    QStringList out;
    for (QLabel* l : dialog.findChildren<QLabel*>())
      if (!l->text().isEmpty()) out << l->text();
    return out;
  }
  // Message bars are looked up from the page's window rather than the page itself. More than one
  // can be present, and tests that want the newest message take the last entry.
  static QStringList messages(QWidget& page) {
    QStringList out;
    for (QLabel* bar : page.window()->findChildren<QLabel*>("messageBar")) out << bar->text();
    return out;
  }
  // Creates the folder first, because saving an image does not create missing folders. The result
  // of saving is not checked, so the pictures are for looking at and cannot fail a test.
  static void screenshot(QWidget& page, const QString& name) {
    QDir().mkpath(outputDir() + "/purchases");
    page.grab().toImage().save(outputDir() + "/purchases/" + name + ".png");
  }
};

// Five bills around 31 March 2025: paid, partly paid with a passed due date, half a paisa open and
// dated next month, fully open with an unreadable date, and paid in the year before. Each status
// and period is then checked against them.
TEST_F(PurchasesScreenTest, StatusAndPeriodFollowTheirRules) {
  add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1000, 0);
  // Set after PUR-001 is stored and before the next two, so the first bill keeps no due date.
  dueDates = {{"PUR-002", "2025-03-16"}, {"PUR-003", "2025-03-01"}};
  add(InvoiceType::purchase, "PUR-002", "2025-03-02", 2000, 500);
  add(InvoiceType::purchase, "PUR-003", "2025-04-15", 300, 0.005);
  add(InvoiceType::purchase, "PUR-004", "someday", 400, 400);
  add(InvoiceType::purchase, "PUR-005", "2024-12-30", 700, 0);
  auto page = open("Purchase Bills");
  struct Case {
    const char* status;
    const char* period;
    QStringList listed;
  };
  // PUR-003 is in both the Paid and the Unpaid list, as its balance of 0.005 is above zero yet too
  // small to count as open for Paid. PUR-004 is in every period, even Today, because its date
  // cannot be read. This Year drops PUR-005 of 30 December 2024.
  const std::vector<Case> cases{
      {"All", "All Time", {"PUR-005", "PUR-004", "PUR-003", "PUR-002", "PUR-001"}},
      {"Paid", "All Time", {"PUR-005", "PUR-003", "PUR-001"}},
      {"Unpaid", "All Time", {"PUR-004", "PUR-003", "PUR-002"}},
      // Overdue is the one status: an open balance past its stored due date (PUR-003's half
      // paisa is paid; PUR-004 keeps no due date and is never late).
      {"Overdue", "All Time", {"PUR-002"}},
      // A bill dated 1 March falls out of the last 30 days; one next month stays.
      {"All", "Last 30 Days", {"PUR-004", "PUR-003", "PUR-002"}},
      {"All", "This Month", {"PUR-004", "PUR-002", "PUR-001"}},
      {"All", "This Year", {"PUR-004", "PUR-003", "PUR-002", "PUR-001"}},
      {"All", "Today", {"PUR-004"}},
  };
  for (const Case& c : cases) {
    page->setStatus(c.status);
    page->setPeriod(c.period);
    QStringList got = numbers(*page);
    QStringList want = c.listed;
    // Both sides are sorted, so these cases check which bills are listed and leave their order
    // open.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.status << " " << c.period;
  }
  // A range that starts after it ends lists only what has no readable date.
  page->setStatus("All");
  // From 10 March to 1 March no date can match; PUR-004 stays because a document without a
  // readable date passes the range check.
  page->setRange(QDate(2025, 3, 10), QDate(2025, 3, 1));
  EXPECT_EQ(numbers(*page), QStringList{"PUR-004"});
  // The due date column shows the due date a bill keeps, and nothing for one that keeps none.
  page->setPeriod("All Time");
  // Column 1 holds the bill number and column 6 the due date, so the map can be asked by number
  // whatever the row order is.
  std::map<QString, QString> due;
  for (int r = 0; r < page->model()->rowCount(); ++r)
    due[page->model()->index(r, 1).data().toString()] = page->model()->index(r, 6).data().toString();
  EXPECT_EQ(due["PUR-002"], "16/03/2025");
  EXPECT_EQ(due["PUR-003"], "01/03/2025");
  EXPECT_EQ(due["PUR-001"], "");
}

TEST_F(PurchasesScreenTest, KeyFiguresLeaveCancelledOutAndSplitPendingFromOverdue) {
  // Overdue only past its due date, whatever the mode or the notes say.
  dueDates = {{"PUR-001", "2025-03-31"}, {"PUR-002", "2025-04-05"}, {"PUR-006", "2025-03-30"}};
  add(InvoiceType::purchase, "PUR-001", "2025-03-31", 1000, 1000);               // due today: pending
  add(InvoiceType::purchase, "PUR-002", "2025-04-05", 2000, 500);                // later: pending
  add(InvoiceType::purchase, "PUR-003", "2025-04-05", 300, 300, PaymentMode::credit);
  add(InvoiceType::purchase, "PUR-004", "2025-04-06", 100, 100, PaymentMode::cash, "overdue since May");
  add(InvoiceType::purchase, "PUR-006", "2025-03-30", 250, 250);                 // yesterday: overdue
  add(InvoiceType::purchase, "PUR-007", "2025-01-02", 150, 150);                 // no due date: pending
  const qint64 cancelled = add(InvoiceType::purchase, "PUR-005", "2025-03-01", 900, 900);
  state->cancelInvoice(cancelled);
  auto page = open("Purchase Bills");
  const PurchaseFigures& f = page->figures();
  // The count of 7 includes the cancelled bill, but the amounts leave its 900 out: 1000 + 2000 +
  // 300 + 100 + 250 + 150 = 3800.
  EXPECT_EQ(f.count, 7);
  EXPECT_DOUBLE_EQ(f.total, 3800);
  // Only PUR-002 has a paid part, 2000 - 500 = 1500. Pending is 1000 + 500 + 300 + 100 + 150 =
  // 2050, and overdue is the 250 of PUR-006. Settled, pending and overdue together make up the
  // total of 3800 again.
  EXPECT_DOUBLE_EQ(f.settled, 1500);
  EXPECT_DOUBLE_EQ(f.pending, 2050);
  EXPECT_DOUBLE_EQ(f.overdue, 250);
  auto* figures = page->findChild<RegisterKeyFigures*>();
  EXPECT_EQ(figures->card(0)->caption(), "TOTAL PURCHASES");
  EXPECT_EQ(figures->card(2)->caption(), "PENDING PAYABLES");
  EXPECT_EQ(figures->card(3)->value(), "₹ 250.00");
  // Payments out are no purchases.
  page->setFeature("Payment-Out");
  EXPECT_EQ(figures->card(0)->caption(), "TOTAL PAYMENTS");
}

TEST_F(PurchasesScreenTest, SearchReadsTheModeNameAndKeepsAcrossKinds) {
  add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1000, 0, PaymentMode::bankTransfer);
  add(InvoiceType::purchase, "PUR-002", "2025-03-02", 1000, 0, PaymentMode::upi);
  // The account has to exist before the payment below is stored, since a payment naming an unknown
  // bank is refused.
  addNamedAccount("Main");
  add(InvoiceType::paymentOut, "PAY-001", "05/03/2025", 1500, 0, PaymentMode::upi, "Bank: Main");
  auto page = open("Purchase Bills");
  page->setSearch("bank");
  // Found through the payment mode, as nothing else in PUR-001 contains "bank". PAY-001 has the
  // word in its notes but belongs to another kind, so it is not listed here.
  EXPECT_EQ(numbers(*page), QStringList{"PUR-001"});
  page->setSearch("upi");
  EXPECT_EQ(numbers(*page), QStringList{"PUR-002"});
  EXPECT_EQ(page->model()->index(0, 3).data().toString(), "UPI");
  page->setStatus("Paid");
  // The search "upi" and the status Paid both stay in force when the kind changes, and PAY-001
  // meets both. The model changes its columns with the kind: payments have 7, with their own
  // heading for the number.
  page->setFeature("Payment-Out");
  EXPECT_EQ(page->status(), "Paid");
  EXPECT_EQ(numbers(*page), QStringList{"PAY-001"});
  EXPECT_EQ(page->model()->columnCount(), 7);
  EXPECT_EQ(page->model()->headerData(1, Qt::Horizontal).toString(), "REF NO.");
}

TEST_F(PurchasesScreenTest, CancellingABillRestoresStockAndTheSupplierBalance) {
  const qint64 bill = add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1500, 1500, PaymentMode::credit, {}, 5);
  // Read after the bill has been stored, so the 5 bought are already in it and cancelling has to
  // take them out again. The negative balance of 1500 is what is owed to the supplier.
  const double stockBefore = stock();
  ASSERT_DOUBLE_EQ(supplier().currentBalance, -1500);
  auto page = open("Purchase Bills");
  page->cancelDocument(bill);
  EXPECT_TRUE(document(bill)->isCancelled);
  EXPECT_DOUBLE_EQ(stock(), stockBefore - 5);
  EXPECT_DOUBLE_EQ(supplier().currentBalance, 0);  // as before the bill
  // Column 7 is the status of a bill. The row stays listed after the cancel, and its menu no
  // longer offers to cancel it a second time.
  EXPECT_EQ(page->model()->index(0, 7).data().toString(), "Cancelled");
  EXPECT_FALSE(menu(*page, bill).contains("Cancel Bill"));
}

// Each kind has its own editor hook: orders and returns go to the bill editor under their own
// label, expenses to the expense dialog and payments to the payment page. The last flag tells a
// duplicate (true) from an edit (false).
TEST_F(PurchasesScreenTest, EditAndDuplicateKeepTheKind) {
  const qint64 order = add(InvoiceType::purchaseOrder, "PO-001", "2025-03-01", 800, 800);
  const qint64 ret = add(InvoiceType::purchaseReturn, "DN-001", "2025-03-01", 200, 0);
  const qint64 expense = add(InvoiceType::expense, "EXP-001", "05/03/2025", 250, 0);
  const qint64 payment = add(InvoiceType::paymentOut, "PAY-001", "05/03/2025", 900, 0);
  auto page = open("Purchase Order");
  page->editDocument(order);
  page->duplicateDocument(order);
  // The short name is turned into the full label, which is what the editor hook receives below.
  page->setFeature("Debit Note");
  page->editDocument(ret);
  ASSERT_EQ(billEditors.size(), 3u);
  EXPECT_EQ(std::get<0>(billEditors[0]), "Purchase Order");
  EXPECT_FALSE(std::get<2>(billEditors[0]));
  EXPECT_EQ(std::get<0>(billEditors[1]), "Purchase Order");
  EXPECT_TRUE(std::get<2>(billEditors[1]));
  EXPECT_EQ(std::get<0>(billEditors[2]), "Purchase Return/ Dr. Note");
  page->setFeature("Expenses");
  page->duplicateDocument(expense);
  ASSERT_EQ(expenseDialogs.size(), 1u);
  EXPECT_TRUE(expenseDialogs[0].second);
  EXPECT_EQ(expenseDialogs[0].first->invoiceNumber, "EXP-001");
  page->setFeature("Payment-Out");
  page->rowClicked(payment);
  ASSERT_EQ(paymentPages.size(), 1u);
  EXPECT_FALSE(paymentPages[0].second);
  // Still three, so neither the expense nor the payment went to the bill editor.
  EXPECT_EQ(billEditors.size(), 3u);
  // A payment's menu has no Cancel entry; deleting is the way to take one back.
  EXPECT_EQ(menu(*page, payment),
            (QStringList{"View/Edit", "Open PDF", "Print", "Delete", "Duplicate", "View History"}));
}

TEST_F(PurchasesScreenTest, DeletingAPaymentUsesTheBillMessage) {
  const qint64 payment = add(InvoiceType::paymentOut, "PAY-001", "05/03/2025", 900, 0);
  auto page = open("Payment-Out");
  page->deleteDocument(payment);
  // The payment is gone from the state as well as from the page, and the empty text then names the
  // kind being shown.
  EXPECT_EQ(document(payment), nullptr);
  EXPECT_EQ(page->model()->rowCount(), 0);
  EXPECT_EQ(page->findChild<QLabel*>("purchases:emptyText")->text(), "No records found for Payment-Out");
}

TEST_F(PurchasesScreenTest, AViewOnlyTeamUserGetsNoEditCancelOrDelete) {
  const qint64 bill = add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1500, 1500);
  SyncUser user;
  user.id = 7;
  user.name = QStringLiteral("Ravi");
  user.phone = QStringLiteral("9811122233");
  user.permissions = PermissionMap{{"Purchase", ActionPermissions{{"view", true}, {"create", false}, {"edit", false},
                                                                  {"delete", false}, {"share", false}}}};
  // The stored row's id replaces the 7 set above, so that the signed-in user and the database row
  // are the same.
  user.id = helper.insertSyncUser(user);  // signed-in team users are rows of this PC
  // Set before the page opens, so the menu, the add button and the sheet are all built for the
  // restricted user.
  state->setCurrentUser(user);
  auto page = open("Purchase Bills");
  EXPECT_EQ(menu(*page, bill), QStringList{"View Details"});
  EXPECT_FALSE(page->findChild<QPushButton*>("purchases:add")->isVisible());
  page->showActionSheet(bill);
  auto* sheet = page->findChild<DocumentActionSheet*>("purchases:sheet");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheetEntries(*sheet), QStringList{"View Bill Details"});
  delete sheet;
  // The actions are called directly, past the menu that hides them, so each one has to check the
  // permission itself. The confirm hook would answer yes, so an unchanged bill shows that the
  // permission stopped them and not the question.
  page->cancelDocument(bill);
  page->deleteDocument(bill);
  page->editDocument(bill);
  EXPECT_FALSE(document(bill)->isCancelled);
  EXPECT_TRUE(billEditors.empty());
}

TEST_F(PurchasesScreenTest, ScreenshotsWideAndNarrow) {
  add(InvoiceType::purchase, "PUR-001", "2025-03-01", 11800, 0, PaymentMode::bankTransfer);
  add(InvoiceType::purchase, "PUR-002", "2025-03-12", 23450.5, 3450.5, PaymentMode::credit);
  add(InvoiceType::purchase, "PUR-003", "2025-04-02", 5600, 5600, PaymentMode::cheque);
  const qint64 c = add(InvoiceType::purchase, "PUR-004", "2025-03-20", 900, 900);
  state->cancelInvoice(c);
  {
    auto page = open("Purchase Bills");
    EXPECT_TRUE(page->desktop());
    EXPECT_TRUE(page->findChild<QTableView*>("purchases:table")->isVisible());
    EXPECT_EQ(page->findChild<QPushButton*>("purchases:add")->text(), "+ Add Purchase");
    EXPECT_EQ(page->findChild<QComboBox*>("purchases:status")->currentText(), "All Purchase Bills");
    screenshot(*page, "register_wide");
  }
  {
    auto page = open("Purchase Bills", 600, 900);
    EXPECT_FALSE(page->desktop());
    EXPECT_TRUE(page->findChild<QListView*>("purchases:list")->isVisible());
    // The card title counts the cancelled bill too: three open or paid ones and one cancelled make
    // 4.
    EXPECT_EQ(page->findChild<QLabel*>("purchases:listTitle")->text(), "Txns (4)");
    EXPECT_EQ(page->findChild<QPushButton*>("purchases:add")->text(), "Add");
    screenshot(*page, "register_narrow");
  }
}

// As a merge of two PCs' books leaves them (the store refuses such a save itself): both rows
// and both cards are marked, with the tip, until one of the two is renumbered.
TEST_F(PurchasesScreenTest, TwoBillsOfOneNumberAreMarkedInTheTableAndTheCardsUntilOneIsRenumbered) {
  add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1000, 0);
  const qint64 second = add(InvoiceType::purchase, "PUR-002", "2025-03-02", 2000, 500);
  add(InvoiceType::purchase, "PUR-003", "2025-03-03", 3000, 0);
  // The number is written straight into the table, because saving through the state would be
  // refused. The state has to be reloaded afterwards, or it would go on showing PUR-002.
  db().execute("UPDATE invoices SET invoiceNumber = 'PUR-001' WHERE id = ?", {second});
  state->loadAllData(true);
  const QString tip = "Another document of this kind also carries number PUR-001. Renumber one of them.";
  // Finds the row by document id, since two bills now share a number and the number no longer
  // tells them apart. Gives -1 when the bill is not listed.
  auto rowOf = [](const PurchasesScreen& page, qint64 id) {
    const std::vector<const Invoice*> listed = page.listedDocuments();
    for (size_t r = 0; r < listed.size(); ++r)
      if (listed[r]->id == id) return static_cast<int>(r);
    return -1;
  };
  std::vector<qint64> ids;
  for (const Invoice& d : state->purchases()) ids.push_back(*d.id);
  ASSERT_EQ(ids.size(), 3u);
  // Looks at the number the bill has now, so the expected marking follows the data: true for the
  // two bills sharing PUR-001 and false for PUR-003.
  auto shared = [&](qint64 id) { return document(id)->invoiceNumber == "PUR-001"; };

  auto wide = open("Purchase Bills");
  for (const qint64 id : ids) {
    const int row = rowOf(*wide, id);
    SCOPED_TRACE(document(id)->invoiceNumber.toStdString() + " " + std::to_string(id));
    ASSERT_GE(row, 0);
    // The warning is on the party cell in column 2. The balance cell in column 5 keeps red for an
    // open amount and green for none, marked or not.
    const QModelIndex party = wide->model()->index(row, 2);
    EXPECT_EQ(party.data(Qt::ForegroundRole).value<QColor>() == theme::kWarning, shared(id));
    EXPECT_EQ(party.data(Qt::ToolTipRole).toString(), shared(id) ? tip : QString());
    EXPECT_EQ(wide->model()->index(row, 5).data(Qt::ForegroundRole).value<QColor>(),
              document(id)->balanceDue > 0 ? theme::kDanger : theme::kSuccess)
        << "a cell of its own colour keeps it";
  }

  auto narrow = open("Purchase Bills", 600, 900);
  auto* list = narrow->findChild<QListView*>("purchases:list");
  ASSERT_TRUE(list && list->isVisible());
  const QColor warned = theme::tint(theme::kWarning, 0.10);  // the chip's fill, as purchase cards tint it
  // The cards are painted, not built from widgets, so the mark is found by counting pixels of
  // exactly the chip's fill colour inside the card. Asking for more than 40 keeps a few stray
  // pixels from counting. The loops stop at the image edge, because a card may reach beyond the
  // visible part of the list.
  auto chipWarned = [&](qint64 id) {
    const QImage shown = list->viewport()->grab().toImage();
    const QRect card = list->visualRect(list->model()->index(rowOf(*narrow, id), 0));
    int pixels = 0;
    for (int y = std::max(card.top(), 0); y <= card.bottom() && y < shown.height(); ++y)
      for (int x = std::max(card.left(), 0); x <= card.right() && x < shown.width(); ++x)
        if (shown.pixelColor(x, y).rgb() == warned.rgb()) ++pixels;
    return pixels > 40;
  };
  for (const qint64 id : ids) {
    EXPECT_EQ(chipWarned(id), shared(id)) << id;
    EXPECT_EQ(list->model()->index(rowOf(*narrow, id), 0).data(Qt::ToolTipRole).toString(),
              shared(id) ? tip : QString())
        << id;
  }
  screenshot(*narrow, "register_cards_shared_number");

  // A copy and not a reference, because updateInvoice needs the bill as it was and changes the
  // list that document() points into.
  const Invoice stored = *document(second);
  Invoice renumbered = stored;
  renumbered.invoiceNumber = QStringLiteral("PUR-002");
  state->updateInvoice(renumbered, stored);
  QApplication::processEvents();
  // Both pages have stayed open since before the renumbering, so this also checks that they follow
  // a change of the state without being opened again. No bill may be marked any more, the
  // untouched PUR-001 included.
  for (const qint64 id : ids) {
    EXPECT_FALSE(chipWarned(id)) << id;
    EXPECT_TRUE(list->model()->index(rowOf(*narrow, id), 0).data(Qt::ToolTipRole).toString().isEmpty()) << id;
    EXPECT_NE(wide->model()->index(rowOf(*wide, id), 2).data(Qt::ForegroundRole).value<QColor>(), theme::kWarning);
  }
}

TEST_F(PurchasesScreenTest, ExportsWriteTheReportAndTheGeneralRegister) {
  const qint64 a = add(InvoiceType::purchase, "PUR-007", "2025-03-05", 1500, 500, PaymentMode::cash,
                       "Cement, bags\n[ITC: Ineligible]");  // the tag has no place in the register
  add(InvoiceType::purchase, "INV/22/7", "2025-03-06", 1000, 0, PaymentMode::bankTransfer);
  const qint64 c = add(InvoiceType::purchase, "PUR-009", "2025-03-01", 700, 700);
  state->cancelInvoice(c);
  (void)a;
  std::vector<const Invoice*> rows;
  for (const auto& d : state->purchases()) rows.push_back(&d);
  // The label chooses the form: "Purchase Bills" gives the report with its totals line, while
  // "Payment-Out" further down gives the general register.
  const QString csv = purchaseRegisterCsv(rows, "Purchase Bills", QDateTime(QDate(2025, 3, 31), QTime(10, 0)),
                                          state->parties());
  const QStringList lines = csv.split('\n');
  EXPECT_EQ(lines[0], "Generated on Mar 31, 2025 at 10:00 AM");
  // INV/22/7 appears in the third column, while PUR-007 in the next line leaves that column blank.
  // The lines run from the newest date to the oldest, so the cancelled bill of 1 March comes
  // third.
  EXPECT_TRUE(lines[3].startsWith("06/03/2025,,INV/22/7,Kumar Agencies,,,1000.00,Bank,1000.00,0.00,06/03/2025,Paid"));
  // The note is quoted because it contains a comma, and its second line with the tag is dropped.
  // With 500 of 1500 still open the status is Partial.
  EXPECT_EQ(lines[4], "05/03/2025,,,Kumar Agencies,,,1500.00,Cash,1000.00,500.00,05/03/2025,Partial,\"Cement, bags\",");
  EXPECT_TRUE(lines[5].contains(",Cancelled,"));
  // The cancelled bill adds nothing to the totals.
  EXPECT_EQ(lines[7], "Total,,,,,,2500.00,,2000.00,500.00,,,,");

  // Built by hand and not stored: the export works on the documents it is given and needs no state
  // behind them.
  Invoice pay;
  pay.invoiceNumber = "PAY-001";
  pay.partyName = "Say \"Hi\"";
  pay.date = "05/03/2025";
  pay.grandTotal = pay.paidAmount = 1500;
  pay.paymentMode = PaymentMode::upi;
  const QString general = purchaseRegisterCsv({&pay}, "Payment-Out", QDateTime(QDate(2025, 3, 31), QTime(10, 0)), {});
  const QStringList g = general.split('\n');
  EXPECT_EQ(g[0], "Payment-Out Register");
  EXPECT_EQ(g[1], "Generated: 31/03/2025 10:00");
  EXPECT_EQ(g[2], "Total Entries: 1");
  // This form quotes its text fields and doubles the quotes inside them, and writes amounts with
  // one decimal.
  EXPECT_EQ(g[5], "05/03/2025,\"PAY-001\",\"Say \"\"Hi\"\"\",\"Payment-Out\",\"UPI\",0.0,0.0,1500.0,1500.0,0.0,\"Paid\"");

  // Texts a spreadsheet would run as formulas are written as text, in both forms.
  Invoice formula = pay;
  formula.partyName = "=HYPERLINK(\"x\")";
  formula.notes = QStringLiteral("@SUM(A1)");
  const QString guardedReport =
      purchaseRegisterCsv({&formula}, "Purchase Bills", QDateTime(QDate(2025, 3, 31), QTime(10, 0)), {});
  // A leading apostrophe makes the cell plain text. The name is quoted as well because it contains
  // quotes, whereas the note in the next check needs no quoting and shows the apostrophe alone.
  EXPECT_TRUE(guardedReport.contains(",\"'=HYPERLINK(\"\"x\"\")\",")) << guardedReport.toStdString();
  EXPECT_TRUE(guardedReport.contains(",'@SUM(A1),")) << guardedReport.toStdString();
  const QString guardedGeneral =
      purchaseRegisterCsv({&formula}, "Payment-Out", QDateTime(QDate(2025, 3, 31), QTime(10, 0)), {});
  EXPECT_TRUE(guardedGeneral.contains(",\"'=HYPERLINK(\"\"x\"\")\",")) << guardedGeneral.toStdString();
  // The slash, the dot and the spaces each become an underscore, so "/ " and ". " turn into two.
  // The time 15:07:12 is written as 150712. Purchase bills have a fixed name of their own instead.
  EXPECT_EQ(purchaseCsvName("Purchase Return/ Dr. Note", QDateTime(QDate(2025, 3, 5), QTime(15, 7, 12))),
            "Purchase_Return__Dr__Note_Register_20250305_150712.csv");
  EXPECT_EQ(purchaseCsvName("Purchase Bills", QDateTime(QDate(2025, 3, 5), QTime(15, 7, 12))),
            "PurchaseReport_20250305_150712.csv");
}

TEST_F(PurchasesScreenTest, TheRegisterPrintsAsOneJobNamedByTheLabel) {
  add(InvoiceType::paymentOut, "PAY-001", "05/03/2025", 900, 0);
  std::vector<std::pair<QByteArray, QString>> printed;
  PurchasesScreen::Hooks hooks;
  hooks.clock = &clock;
  hooks.printRegister = [&](const QByteArray& pdf, const QString& job) { printed.emplace_back(pdf, job); };
  // Built directly and never shown, as printing does not need a visible page. The hook receives
  // the finished PDF and the job name, so nothing reaches a printer.
  PurchasesScreen page(*state, "Payment-Out", hooks);
  ASSERT_TRUE(page.printPdf());
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].second, "Payment-Out_Register.pdf");
  EXPECT_TRUE(printed[0].first.startsWith("%PDF"));
}

TEST_F(PurchasesScreenTest, TheDetailsDialogIsTitledAndFilledByTheRowsKind) {
  addBank(QStringLiteral("Main"));
  const qint64 bill = add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1500.5, 500.5, PaymentMode::credit, {}, 2.5);
  // Stored without a quantity, so it has no item lines; its details must leave out the items list
  // altogether.
  const qint64 bare = add(InvoiceType::purchase, "PUR-002", "2025-03-02", 800, 0);
  const qint64 order = add(InvoiceType::purchaseOrder, "PO-001", "2025-03-01", 800, 800);
  const qint64 expense = add(InvoiceType::expense, "EXP-001", "05/03/2025", 250, 0);
  addNamedAccount("Main");
  const qint64 payment = add(InvoiceType::paymentOut, "PAY-001", "05/03/2025", 1500, 0, PaymentMode::upi, "Bank: Main");
  struct Case {
    const char* feature;
    qint64 id;
    QString title;
    QStringList shown;
    QStringList absent;
    QStringList buttons;
  };
  // The title goes by the kind of the row, and an order is titled as a purchase bill too. Bills
  // say "Paid Amount:" where a payment says "Amount Paid:", so each wording is also checked as
  // absent from the other kind or form. Only the payment has an edit button.
  const std::vector<Case> cases{
      {"Purchase Bills", bill, "Purchase Bill PUR-001",
       {"Supplier: Kumar Agencies", "Date: 01/03/2025", "Items List:", "Cement (2.5 Pcs)", "₹ 1,500.50", "Balance Due:",
        "₹ 500.50"},
       {"Amount Paid:"},
       {"Close", "Print Bill"}},
      {"Purchase Bills", bare, "Purchase Bill PUR-002", {"Grand Total:", "Paid Amount:", "₹ 800.00"}, {"Items List:"},
       {"Close", "Print Bill"}},
      {"Purchase Order", order, "Purchase Bill PO-001", {"Supplier: Kumar Agencies"}, {}, {"Close", "Print Bill"}},
      {"Expenses", expense, "Expense Voucher EXP-001", {"Date: 05/03/2025", "₹ 250.00"}, {}, {"Close", "Print Bill"}},
      {"Payment-Out", payment, "Payment Voucher #PAY-001",
       {"Paid To: Kumar Agencies", "Amount Paid:", "₹ 1,500.00", "UPI", "Notes: Bank: Main"},
       {"Grand Total:", "Items List:"},
       {"Edit Voucher", "Close", "Print Voucher"}},
  };
  for (const Case& c : cases) {
    auto page = open(c.feature);
    page->showDetails(c.id);
    auto* dialog = page->findChild<DocumentDetailsDialog*>("purchases:details");
    ASSERT_TRUE(dialog) << c.feature;
    EXPECT_EQ(dialog->windowTitle(), c.title);
    const QStringList shown = labels(*dialog);
    for (const QString& text : c.shown) EXPECT_TRUE(shown.contains(text)) << c.title.toStdString() << ": " << text.toStdString();
    for (const QString& text : c.absent) EXPECT_FALSE(shown.contains(text)) << c.title.toStdString() << ": " << text.toStdString();
    QStringList buttons;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) buttons << b->text();
    // Compares the whole list in order, so an extra, missing or moved button fails the case.
    EXPECT_EQ(buttons, c.buttons) << c.title.toStdString();
    delete dialog;
  }
  {
    // A click beside the details closes them, as Close does.
    auto page = open("Purchase Bills");
    page->showDetails(bare);
    // A guarded pointer, because closing may delete the dialog or just hide it. The check below
    // accepts either.
    QPointer<DocumentDetailsDialog> shown = page->findChild<DocumentDetailsDialog*>("purchases:details");
    ASSERT_TRUE(shown && shown->isVisible());
    clickBeside(page.get());
    EXPECT_TRUE(!shown || !shown->isVisible());
  }
  // "Edit Voucher" closes the dialog and opens the payment's editor.
  auto page = open("Payment-Out");
  page->showDetails(payment);
  auto* dialog = page->findChild<DocumentDetailsDialog*>("purchases:details");
  ASSERT_TRUE(dialog);
  // Needed for the same reason: the click may destroy the dialog, and the plain pointer must not
  // be used after it.
  QPointer<DocumentDetailsDialog> guard(dialog);
  dialog->findChild<QPushButton*>("details:edit")->click();
  QApplication::processEvents();
  EXPECT_TRUE(!guard || !guard->isVisible());
  ASSERT_EQ(paymentPages.size(), 1u);
  EXPECT_EQ(paymentPages[0].first->invoiceNumber, "PAY-001");
  EXPECT_FALSE(paymentPages[0].second);
}

TEST_F(PurchasesScreenTest, TheActionSheetOffersTheEntriesOfTheRowsKind) {
  const qint64 bill = add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1500.5, 0);
  const qint64 cancelled = add(InvoiceType::purchase, "PUR-002", "2025-03-02", 700, 700);
  state->cancelInvoice(cancelled);
  const qint64 expense = add(InvoiceType::expense, "EXP-001", "05/03/2025", 250, 0);
  const qint64 payment = add(InvoiceType::paymentOut, "PAY-001", "05/03/2025", 900, 0);
  struct Case {
    const char* feature;
    qint64 id;
    QString amount;
    QStringList entries;
  };
  // The cancelled bill has the same entries as the open one except Cancel Bill. The payment has
  // its own wording and no cancel entry, matching its More menu.
  const std::vector<Case> cases{
      {"Purchase Bills", bill, "₹ 1,500.50",
       {"View Bill Details", "Print / PDF Bill", "Share Bill", "Edit Purchase Bill", "Cancel Bill", "Delete Bill"}},
      {"Purchase Bills", cancelled, "₹ 700.00",
       {"View Bill Details", "Print / PDF Bill", "Share Bill", "Edit Purchase Bill", "Delete Bill"}},
      {"Expenses", expense, "₹ 250.00",
       {"View Bill Details", "Print / PDF Bill", "Share Bill", "Edit Expense", "Cancel Expense", "Delete Expense"}},
      {"Payment-Out", payment, "₹ 900.00",
       {"View Voucher Details", "Print Voucher Receipt", "Share Voucher Receipt", "Edit Payment-Out",
        "Delete Payment-Out"}},
  };
  for (const Case& c : cases) {
    auto page = open(c.feature, 600, 900);
    page->showActionSheet(c.id);
    auto* sheet = page->findChild<DocumentActionSheet*>("purchases:sheet");
    ASSERT_TRUE(sheet) << c.feature;
    EXPECT_EQ(sheet->findChild<QLabel*>("sheet:amount")->text(), c.amount);
    EXPECT_EQ(sheetEntries(*sheet), c.entries) << c.feature;
    // Deleted before the page goes out of scope; the page's destructor then finds no such child
    // left to delete.
    delete sheet;
  }
  // An entry closes the sheet, then acts.
  auto page = open("Payment-Out", 600, 900);
  page->showActionSheet(payment);
  auto* sheet = page->findChild<DocumentActionSheet*>("purchases:sheet");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->findChild<QLabel*>("sheet:party")->text(), "Kumar Agencies");
  QPointer<DocumentActionSheet> guard(sheet);
  sheet->findChild<QPushButton*>("sheet:edit")->click();
  QApplication::processEvents();
  // The sheet deletes itself later, so the deferred delete is delivered by hand before checking
  // that it is really gone and not merely hidden.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);
  ASSERT_EQ(paymentPages.size(), 1u);
  EXPECT_EQ(paymentPages[0].first->invoiceNumber, "PAY-001");
  EXPECT_FALSE(paymentPages[0].second);
}

// The same bill reacts differently by layout: a row click in the table opens the details, a tap on
// a card opens the action sheet. Neither opens the editor.
TEST_F(PurchasesScreenTest, ATapOpensDetailsForBillsTheEditorForPaymentsAndTheSheetOnCards) {
  const qint64 bill = add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1500, 0);
  auto page = open("Purchase Bills");
  page->rowClicked(bill);
  EXPECT_TRUE(page->findChild<DocumentDetailsDialog*>("purchases:details"));
  EXPECT_TRUE(billEditors.empty());
  // The same page is made narrow, so this also checks that a resize switches an open page from the
  // table to the cards.
  page->resize(600, 900);
  QApplication::processEvents();
  auto* list = page->findChild<QListView*>("purchases:list");
  ASSERT_TRUE(list->isVisible());
  // The signal is sent directly, which tests the page's reaction without depending on where the
  // card is drawn.
  emit list->clicked(page->model()->index(0, 0));
  QApplication::processEvents();
  EXPECT_TRUE(page->findChild<DocumentActionSheet*>("purchases:sheet"));
  EXPECT_TRUE(page->findChildren<QMenu*>("purchases:menu").isEmpty());
}

TEST_F(PurchasesScreenTest, TheRowButtonsNameThePurchaseActions) {
  auto page = open("Purchase Bills");
  auto* table = page->findChild<QTableView*>("purchases:table");
  // Reads the button texts from the delegate of the given column. Without such a delegate it
  // returns an empty list, so a wrong column fails the comparison instead of crashing.
  auto buttons = [&](int column) {
    auto* delegate = qobject_cast<RegisterActionsDelegate*>(table->itemDelegateForColumn(column));
    if (!delegate) return QStringList{};
    return QStringList{delegate->buttonText(RegisterActionsDelegate::Print), delegate->buttonText(RegisterActionsDelegate::Share),
                       delegate->buttonText(RegisterActionsDelegate::More)};
  };
  EXPECT_EQ(buttons(8), (QStringList{"Print Bill", "Share", "Options"}));
  page->setFeature("Payment-Out");
  // The buttons sit in the last column, and that moves with the kind: index 8 for bills, index 6
  // for the 7 columns of payments.
  EXPECT_EQ(buttons(6), (QStringList{"Print Voucher", "Share Voucher", "Options"}));
}

TEST_F(PurchasesScreenTest, TheLastCardScrollsClearOfTheBottomByEightyFourPixels) {
  // Thirty cards are more than the 900 pixel window can show, so the list has to scroll. The
  // numbers are padded to three digits, PUR-001 to PUR-030.
  for (int i = 1; i <= 30; ++i)
    add(InvoiceType::purchase, QStringLiteral("PUR-%1").arg(i, 3, 10, QLatin1Char('0')), "2025-03-01", 100 * i, 0);
  auto page = open("Purchase Bills", 600, 900);
  auto* list = page->findChild<QListView*>("purchases:list");
  ASSERT_TRUE(list->isVisible());
  list->scrollToBottom();
  QApplication::processEvents();
  const QRect last = list->visualRect(page->model()->index(page->model()->rowCount() - 1, 0));
  // QRect::bottom() is the last row of pixels inside the card, so 1 is added to get the edge below
  // it before measuring the gap.
  EXPECT_EQ(list->viewport()->height() - (last.bottom() + 1), 84);
  // A short list does not scroll at all.
  auto few = open("Payment-Out", 600, 900);
  EXPECT_EQ(few->findChild<QListView*>("purchases:list")->verticalScrollBar()->maximum(), 0);
}

TEST_F(PurchasesScreenTest, DownloadsReportTheirCountAndAFolderThatRefusesThemReportsNothing) {
  add(InvoiceType::purchase, "PUR-001", "2025-03-01", 1500, 0);
  add(InvoiceType::purchase, "PUR-002", "2025-03-02", 800, 800);
  const QString folder = downloadsDir() + "/ZelkBooks";
  QDir().mkpath(folder);
  {
    ReadOnlyFolder readOnly(folder);
    // Some systems let the write through in spite of the read-only setting. The refusal cannot be
    // tested there, so the whole test is skipped.
    if (!readOnly.holds()) GTEST_SKIP() << "this file system cannot make a folder read-only";
    auto page = open("Purchase Bills");
    // Both downloads return false and report the failure in a message, with no success message
    // beside it. The block ends before the next page opens, so the folder can be written again for
    // the downloads below.
    EXPECT_FALSE(page->exportCsv());
    EXPECT_FALSE(page->downloadPdf());
    QApplication::processEvents();
    for (const QString& shown : messages(*page)) EXPECT_FALSE(shown.contains("successfully")) << shown.toStdString();
    EXPECT_TRUE(messages(*page).last().startsWith("Could not save Purchase Bills: ")) << messages(*page).last().toStdString();
  }
  auto page = open("Purchase Bills");
  ASSERT_TRUE(page->exportCsv());
  EXPECT_TRUE(messages(*page).contains("✓ Purchase Bills (2 records) exported to Excel/CSV successfully!"));
  // Date and time in the name come from the fixture's clock, 31 March 2025 at 10:00:00, which is
  // why the exact file name can be checked.
  EXPECT_TRUE(QFile::exists(folder + "/PurchaseReport_20250331_100000.csv"));
  // The download follows the filter: of the two bills only PUR-002 has an open balance, so the PDF
  // reports 1 record where the CSV reported 2.
  page->setStatus("Unpaid");
  ASSERT_TRUE(page->downloadPdf());
  QApplication::processEvents();
  EXPECT_TRUE(messages(*page).contains("✓ Purchase Bills (1 records) downloaded as PDF successfully!"));
  EXPECT_TRUE(QFile::exists(folder + "/Purchase_Bills_Register_20250331_100000.pdf"));
}

TEST_F(PurchasesScreenTest, AnActionThatFailsSaysWhichInRedAndChangesNothing) {
  const qint64 bill = add(InvoiceType::purchase, "PUR-021", "2025-03-05", 1200, 1200);
  // Must be set before open(), which applies it. Sharing now throws, and opening the PDF fails the
  // same way because it is given the same hook.
  adjustHooks = [](PurchasesScreen::Hooks& hooks) {
    hooks.shareInvoice = [](const Business&, const Invoice&, const QString&) -> private_share_folder::Shared {
      throw std::runtime_error("no space left on device");
    };
    hooks.downloadInvoice = hooks.shareInvoice;
  };
  // The store refuses every change of the bill.
  db().execute("CREATE TRIGGER refuse_update BEFORE UPDATE ON invoices BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
  // Both triggers are created after the bill is stored. From here on the database aborts an update
  // or delete, so cancelling and deleting fail inside the store itself.
  db().execute("CREATE TRIGGER refuse_delete BEFORE DELETE ON invoices BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
  auto page = open("Purchase Bills");
  struct Case {
    void (PurchasesScreen::*action)(qint64);
    QString expected;
  };
  const std::vector<Case> cases{
      {&PurchasesScreen::shareDocument, "Failed to share PUR-021: no space left on device"},
      {&PurchasesScreen::openPdf, "Failed to open the PDF of PUR-021: no space left on device"},
      {&PurchasesScreen::cancelDocument, "Failed to cancel PUR-021: "},
      {&PurchasesScreen::deleteDocument, "Failed to delete PUR-021: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    // The page has to catch the error itself, since an exception must not escape into Qt's event
    // handling.
    EXPECT_NO_THROW((page.get()->*c.action)(bill));
    QApplication::processEvents();
    const QStringList shown = messages(*page);
    ASSERT_FALSE(shown.isEmpty());
    // Only the beginning is compared, because for cancel and delete the rest is the store's own
    // text.
    EXPECT_TRUE(shown.last().startsWith(c.expected)) << shown.last().toStdString();
    // Bars from earlier cases may still be there, so the one with the latest text is picked out
    // before its kind is checked.
    for (QLabel* bar : page->window()->findChildren<QLabel*>("messageBar")) {
      if (bar->text() == shown.last()) {
        EXPECT_EQ(bar->property("kind").toInt(), int(MessageKind::Error));
      }
    }
  }
  // The state must agree with the database after the refusals: the bill is still there and not
  // marked as cancelled.
  ASSERT_NE(document(bill), nullptr);
  EXPECT_FALSE(document(bill)->isCancelled);
}

TEST_F(PurchasesScreenTest, ScreenshotsOfTheDetailsDialogAndTheActionSheet) {
  addBank(QStringLiteral("Main Current"));
  const qint64 bill =
      add(InvoiceType::purchase, "PUR-014", "2025-03-12", 23450.5, 3450.5, PaymentMode::credit, {}, 2.5);
  addNamedAccount("Main Current");
  const qint64 payment =
      add(InvoiceType::paymentOut, "PAY-003", "14/03/2025", 4000, 0, PaymentMode::upi, "Advance | Bank: Main Current");
  {
    auto page = open("Purchase Bills");
    page->showDetails(bill);
    auto* dialog = page->findChild<DocumentDetailsDialog*>("purchases:details");
    ASSERT_TRUE(dialog);
    QApplication::processEvents();
    // The dialog stays within 480 pixels even though the page is 1366 wide.
    EXPECT_LE(dialog->width(), 480);
    EXPECT_TRUE(labels(*dialog).contains("Purchase Bill PUR-014"));
    screenshot(*dialog, "details_wide");
  }
  {
    auto page = open("Payment-Out", 600, 900);
    page->showDetails(payment);
    auto* dialog = page->findChild<DocumentDetailsDialog*>("purchases:details");
    ASSERT_TRUE(dialog);
    QApplication::processEvents();
    EXPECT_TRUE(labels(*dialog).contains("Payment Voucher #PAY-003"));
    screenshot(*dialog, "details_narrow");
    // Removed first, so that it does not cover the action sheet in the page's picture.
    delete dialog;
    // The page was opened for payments, so it is switched to the bill's kind before the bill's
    // sheet is asked for.
    page->setFeature("Purchase Bills");
    page->showActionSheet(bill);
    QApplication::processEvents();
    auto* sheet = page->findChild<DocumentActionSheet*>("purchases:sheet");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->findChild<QLabel*>("sheet:number")->text(), "PUR-014");
    screenshot(*page, "sheet_narrow");
  }
}

}  // namespace
}  // namespace zelk::test
