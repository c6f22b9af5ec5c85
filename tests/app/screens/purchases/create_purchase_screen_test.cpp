/*
 * Works the purchase editor through its widgets and checks the outcome in the book: stored
 * documents, stock, the supplier's balance, cash and bank rows, and the notices sent. A test opens
 * a page, fills it, saves, and often opens the stored bill again to see that nothing was lost on
 * the way. The fixture's counters for closing and for leave questions add up over a test, so they
 * are reset where a loop needs them afresh. Opening a page again replaces the one before, and
 * widgets are looked up anew after it.
 */
#include "purchase_fixture.h"
#include "core/billing/payment_accounts.h"
#include "services/http_client.h"
#include "support/fake_graph_api.h"

#include "screens/items/add_item_dialog.h"
#include "screens/purchases/add_item_to_purchase_screen.h"
#include "screens/purchases/purchase_cards_model.h"
#include "screens/purchases/purchases_register_rows.h"
#include "widgets/elided_label.h"
#include "support/mouse_drag.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"
#include "widgets/time_picker.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace zelk::test {
namespace {

// Gives the tests a supplier who is owed nothing and Sugar at 118 including 18% GST, so one unit
// splits into 100 and 18 and the expected amounts can be worked out by head.
class CreatePurchaseScreenTest : public PurchaseScreenTest {
 protected:
  Party supplier;
  Item sugar;

  void SetUp() override {
    PurchaseScreenTest::SetUp();
    supplier = party(QStringLiteral("Ravi Traders"), 0, PartyType::supplier);
    sugar = addItem(QStringLiteral("Sugar"), 118, 18, QStringLiteral("SUG-01"));
    state->updateSetting(QStringLiteral("wa_send_via_mode"), QStringLiteral("DizaDivaruz"));
  }

  // The walk of a new bill: the supplier, "sugar" typed, quantity 2, paid 100.
  void fillSugarBill(const QString& paymentType) {
    // The paid amount goes in before the payment type. A part payment survives the choice of a
    // type, so 100 stays 100; choosing "Cash" with nothing paid would fill in the whole total. The
    // supplier is read from the book, since an earlier bill may have moved the balance.
    screen->setSupplier(stored(supplier));
    typeName(0, QStringLiteral("sugar"));
    setCell(0, PurchaseRowsModel::Quantity, QStringLiteral("2"));
    typeInto("purchase:paid", QStringLiteral("100"));
    screen->setPaymentType(paymentType);
  }

  // Sums the cash rows tied to one document. COALESCE turns the NULL that SUM gives over no rows
  // into 0, so a bill paid from a bank reads 0 and not an error.
  double cashOut(qint64 invoiceId) {
    return db().queryOne("SELECT COALESCE(SUM(amount), 0) AS s FROM cash_transactions WHERE type = 'cash_out' AND "
                         "linkedInvoiceId = ?",
                         {invoiceId})["s"]
        .get<double>();
  }
};

TEST_F(CreatePurchaseScreenTest, ANewBillIsStoredWithItsStockBalanceCashAndNotice) {
  open(1366);
  EXPECT_EQ(find<QLineEdit>("purchase:billNumber")->text(), "PUR-001");
  fillSugarBill(QStringLiteral("Cash"));
  // Typed in small letters, the name still links to the stored item, and the row takes that item's
  // own spelling.
  EXPECT_EQ(screen->editor().rows()[0].name, "Sugar");
  EXPECT_TRUE(find<QLabel>("purchase:footer")->text().contains("Amount: ₹236.00"));
  // The total of 2 x 118 = 236 less the 100 paid.
  EXPECT_EQ(find<QLabel>("purchase:balance")->text(), "₹ 136.00");
  screenshot(QStringLiteral("purchase_editor_wide"));
  EXPECT_EQ(find<QLabel>("purchase:title")->text(), "Ravi Traders");

  click("purchase:save");
  EXPECT_EQ(message(), "Purchase Bill PUR-001 saved successfully!");
  EXPECT_EQ(closes, 1);
  const std::vector<Invoice> bills = docs(InvoiceType::purchase);
  ASSERT_EQ(bills.size(), 1u);
  const Invoice& bill = bills[0];
  EXPECT_EQ(bill.invoiceNumber, "PUR-001");
  EXPECT_EQ(bill.date, QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date().toString("yyyy-MM-dd"));
  // The GST is taken out of the entered price: 236 / 1.18 = 200 before tax and 36 of tax.
  EXPECT_DOUBLE_EQ(bill.subtotal, 200);
  EXPECT_DOUBLE_EQ(bill.taxAmount, 36);
  EXPECT_DOUBLE_EQ(bill.grandTotal, 236);
  EXPECT_DOUBLE_EQ(bill.paidAmount, 100);
  EXPECT_DOUBLE_EQ(bill.balanceDue, 136);
  EXPECT_EQ(bill.paymentMode, PaymentMode::cash);
  EXPECT_EQ(bill.partyId, supplier.id);
  EXPECT_EQ(bill.notes, "[ITC: Eligible for ITC - Input]");
  ASSERT_EQ(bill.items.size(), 1u);
  EXPECT_EQ(bill.items[0].itemId, sugar.id);
  EXPECT_DOUBLE_EQ(itemNamed("Sugar").stockQuantity, sugar.stockQuantity + 2);
  // What is owed to a supplier counts as negative: the balance starts at 0 and goes down by the
  // unpaid 136, not by the whole 236.
  EXPECT_DOUBLE_EQ(stored(supplier).currentBalance, -136);
  EXPECT_DOUBLE_EQ(cashOut(*bill.id), 100);
  const QStringList notices = noticeTexts();
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains("Bill No: PUR-001"));
  EXPECT_TRUE(notices[0].contains("Bill Amount: ₹236.00"));
  EXPECT_TRUE(notices[0].contains("Balance: ₹136.00"));
  EXPECT_TRUE(notices[0].startsWith("Hi Ravi Traders,\nYour Purchase Bill from Sharma Traders has been recorded."));
}

// The payment type shown is the one stored: a bill with nothing paid reads "Credit" in the
// editor, the register, the narrow cards and when opened again.
TEST_F(CreatePurchaseScreenTest, TheShownPaymentTypeIsTheStoredOne) {
  open(1366);
  // This pointer serves until the page is opened again at the end of the test, where the box is
  // looked up anew.
  auto* type = find<QComboBox>("purchase:paymentType");
  ASSERT_NE(type, nullptr);
  screen->setSupplier(stored(supplier));
  typeName(0, QStringLiteral("sugar"));
  setCell(0, PurchaseRowsModel::Quantity, QStringLiteral("2"));  // 236
  EXPECT_EQ(type->currentText(), "Cash") << "a new bill is paid in cash as it is written";
  screen->setPaymentType(QStringLiteral("Credit"));
  EXPECT_EQ(type->currentText(), "Credit");

  // Choosing how the bill was paid pays it; "Credit" takes that back.
  screen->setPaymentType(QStringLiteral("Cheque"));
  // With nothing paid, choosing a way of paying pays the full 236 and ticks the box. With a part
  // already paid, as further down, the same choice leaves the amount alone.
  EXPECT_TRUE(find<QCheckBox>("purchase:fullyPaid")->isChecked());
  EXPECT_EQ(find<QLineEdit>("purchase:paid")->text(), "236");
  EXPECT_EQ(type->currentText(), "Cheque");
  screen->setPaymentType(QStringLiteral("Credit"));
  EXPECT_FALSE(find<QCheckBox>("purchase:fullyPaid")->isChecked());
  EXPECT_EQ(find<QLineEdit>("purchase:paid")->text(), "0");
  EXPECT_EQ(type->currentText(), "Credit");
  // A part paid stays under either type.
  typeInto("purchase:paid", QStringLiteral("100"));
  EXPECT_EQ(type->currentText(), "Credit");
  screen->setPaymentType(QStringLiteral("Cash"));
  EXPECT_EQ(find<QLineEdit>("purchase:paid")->text(), "100");
  EXPECT_EQ(type->currentText(), "Cash");
  // A type that means money changed hands cannot stand beside a payment of 0, so the box falls
  // back to "Credit" although "Cash" was the last choice made. The bill is then stored with that
  // mode.
  typeInto("purchase:paid", QStringLiteral("0"));
  EXPECT_EQ(type->currentText(), "Credit") << "cleared: nothing paid again";

  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  const Invoice bill = docs(InvoiceType::purchase)[0];
  EXPECT_DOUBLE_EQ(bill.paidAmount, 0);
  EXPECT_EQ(bill.paymentMode, PaymentMode::credit);
  // The register and the narrow cards have a function each for this text, so both are held to the
  // same answer.
  EXPECT_EQ(purchaseTablePaymentType(bill.paymentMode), "Credit");
  EXPECT_EQ(purchaseCardPaymentType(bill.paymentMode), "Credit");
  open(1366, QStringLiteral("Purchase Bills"), bill);
  EXPECT_EQ(find<QComboBox>("purchase:paymentType")->currentText(), "Credit");
}

TEST_F(CreatePurchaseScreenTest, AnOverpaymentIsStoredAsTheTotalAndShownAsChange) {
  open(1366);
  fillSugarBill(QStringLiteral("Cash"));
  typeInto("purchase:paid", QStringLiteral("300"));
  EXPECT_TRUE(find<QLabel>("purchase:change")->isVisible());
  // The 300 typed against a total of 236 leaves 64 as change and no balance. The surplus is not
  // stored: the bill keeps 236 as paid.
  EXPECT_EQ(find<QLabel>("purchase:change")->text(), "₹ 64.00");
  EXPECT_EQ(find<QLabel>("purchase:balance")->text(), "₹ 0.00");
  click("purchase:save");
  EXPECT_EQ(closes, 1) << message().toStdString();
  const std::vector<Invoice> bills = docs(InvoiceType::purchase);
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_DOUBLE_EQ(bills[0].paidAmount, 236) << "capped at the total";
  EXPECT_DOUBLE_EQ(bills[0].balanceDue, 0);
}

TEST_F(CreatePurchaseScreenTest, LeavingWithUnsavedChangesAsksFirst) {
  struct Case {
    LeaveChoice answer;
    int asks;
    int closes;
    size_t stored;
  };
  // Staying closes nothing and stores nothing, discarding closes without a bill, and saving does
  // both. In each case the question comes once.
  const Case cases[] = {{LeaveChoice::stay, 1, 0, 0}, {LeaveChoice::discard, 1, 1, 0}, {LeaveChoice::save, 1, 1, 1}};
  for (const Case& c : cases) {
    closes = 0;
    leaveAsks = 0;
    leaveAnswer = c.answer;
    // The first half of a pass leaves an untouched page through its close button, which has to
    // work without a question. The second half repeats this with a filled page.
    open(1366);
    find<QToolButton>("purchase:close")->click();
    EXPECT_EQ(leaveAsks, 0) << "nothing typed: nothing to ask";
    EXPECT_EQ(closes, 1);
    closes = 0;
    open(1366);
    fillSugarBill(QStringLiteral("Cash"));
    screen->leave();
    EXPECT_EQ(leaveAsks, c.asks) << int(c.answer);
    EXPECT_EQ(closes, c.closes) << int(c.answer);
    EXPECT_EQ(docs(InvoiceType::purchase).size(), c.stored) << int(c.answer);
    // Removes the bill that the save case leaves behind, so the counts at the end of the test are
    // not carried by it.
    for (const Invoice& d : docs(InvoiceType::purchase)) state->deleteInvoice(*d.id);
  }
  // Escape leaves the same way.
  leaveAsks = 0;
  leaveAnswer = LeaveChoice::stay;
  open(1366);
  fillSugarBill(QStringLiteral("Cash"));
  find<QLineEdit>("purchase:paid")->setFocus();
  // The key is sent to a focused field, not to the page, so this also shows that the field lets
  // Escape through.
  QTest::keyClick(find<QLineEdit>("purchase:paid"), Qt::Key_Escape);
  EXPECT_EQ(leaveAsks, 1);
}

// Starts editing a row's item name in the grid, as a click on the cell does; answers the field.
static QLineEdit* editItemName(QTableView* grid, int row) {
  // The processed events let the cell's field open and take the focus. The result is null when the
  // focus ended up on something other than a line edit, so callers check it first.
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, PurchaseRowsModel::ItemName));
  grid->edit(grid->currentIndex());
  QApplication::processEvents();
  return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// Escape closes what is open over the page, a choice list or the item search's suggestions,
// and asks nothing; only the next Escape asks before leaving.
TEST_F(CreatePurchaseScreenTest, EscapeClosesAnOpenListBeforeThePageAsks) {
  const char* const lists[] = {"choice", "suggestions"};
  for (const char* what : lists) {
    open(1366);
    // The page needs unsaved changes here. On an untouched one no Escape would ask, and the last
    // check of the loop could not be met.
    fillSugarBill(QStringLiteral("Cash"));
    QWidget* list = nullptr;
    if (QLatin1String(what) == QLatin1String("choice")) {
      auto* box = find<QComboBox>("purchase:paymentType");
      ASSERT_NE(box, nullptr);
      box->setFocus();
      box->showPopup();
      list = box->view();
    } else {
      // Row 1 is the blank row below Sugar, so typing there leaves the filled row as it is.
      QLineEdit* field = editItemName(find<QTableView>("purchase:grid"), 1);
      ASSERT_NE(field, nullptr) << "the item name is being edited";
      QTest::keyClicks(field, QStringLiteral("Su"));
      list = QApplication::activePopupWidget();
    }
    QApplication::processEvents();
    ASSERT_TRUE(list && list->isVisible()) << what;
    // Looked up apart from the list, because the list of a combo box sits inside a popup window
    // and it is that window which has the keyboard.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << what;
    leaveAsks = 0;
    // Staying keeps the page in place through the last Escape of the pass.
    leaveAnswer = LeaveChoice::stay;
    // Keys go to the open popup, as the window system sends them.
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible()) << what << ": Escape closes the list";
    EXPECT_EQ(leaveAsks, 0) << what << ": and asks nothing";
    if (QLatin1String(what) == QLatin1String("suggestions")) {
      // The cell is still being edited: its edit is the next thing Escape closes, keeping the text.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(leaveAsks, 0) << what << ": the cell's edit ends first";
      // Escape ended the edit without undoing it: the row holds the two letters typed and is not
      // emptied again.
      EXPECT_EQ(screen->editor().rows()[1].name, QStringLiteral("Su"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(leaveAsks, 1) << what << ": the next Escape asks before leaving";
  }
}

// Enter on the item search takes its first match, never the new-item option listed before it;
// a row tied to no item is left only where no item matches what was typed.
TEST_F(CreatePurchaseScreenTest, EnterOnTheItemSearchTakesItsFirstMatch) {
  addItem(QStringLiteral("Basmati Rice"), 90, 5);
  // Counted after the rice is added, so the check at the end shows whether pressing Enter put a
  // further item into the book.
  const size_t items = state->items().size();
  struct Case {
    const char* typed;
    const char* rowName;
    bool linked;
  };
  // "Bas" begins the name of a stored item, so the row takes the full name and the link. Nothing
  // matches "Zzz", so the row keeps the typed text and has no item.
  const Case cases[] = {{"Bas", "Basmati Rice", true}, {"Zzz", "Zzz", false}};
  for (const Case& c : cases) {
    open(1366);
    QLineEdit* field = editItemName(find<QTableView>("purchase:grid"), 0);
    ASSERT_NE(field, nullptr) << c.typed;
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    // Enter goes to the suggestions when they are open and otherwise to the field, so the step
    // works whether or not the typed text brings up a list.
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(screen->editor().rows().empty());
    const auto& row = screen->editor().rows()[0];
    EXPECT_EQ(row.name, QString::fromLatin1(c.rowName)) << c.typed;
    EXPECT_EQ(row.item.has_value(), c.linked) << c.typed;
    // A dialog for a new item would be a window of its own, so it is looked for among the
    // application's top-level widgets and not below the page.
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(qobject_cast<AddItemDialog*>(w) && w->isVisible()) << c.typed << ": Enter opens no new item";
  }
  EXPECT_EQ(state->items().size(), items);
}

TEST_F(CreatePurchaseScreenTest, APaymentTypeNamingABankPostsTheWithdrawalThere) {
  BankAccount bank;
  bank.accountDisplayName = QStringLiteral("Main Bank");
  bank.bankName = QStringLiteral("HDFC");
  bank.openingBalance = bank.currentBalance = 5000;
  bank.printDetailsInInvoice = false;  // not the default account: only the tag leads there
  state->addBankAccount(bank);
  qint64 bankId = 0;
  // The book gives the account its id, so the id is found again by the display name.
  for (const BankAccount& a : state->bankAccounts())
    if (a.accountDisplayName == "Main Bank") bankId = *a.id;
  open(1366);
  // The account's display name serves as the payment type. The bill is then stored as a bank
  // transfer, with the account named by a tag in its notes.
  fillSugarBill(QStringLiteral("Main Bank"));
  click("purchase:save");
  const std::vector<Invoice> bills = docs(InvoiceType::purchase);
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0].paymentMode, PaymentMode::bankTransfer);
  EXPECT_TRUE(bills[0].notes->contains("\n[Bank: Main Bank]"));
  // The 100 must leave one place only: no cash row is tied to the bill, and the bank has a single
  // withdrawal of that amount.
  EXPECT_EQ(cashOut(*bills[0].id), 0);
  const RowMap row = db().queryOne(
      "SELECT COUNT(*) AS n, COALESCE(SUM(amount), 0) AS s FROM bank_transactions WHERE type = 'withdrawal' AND "
      "bankAccountId = ? AND linkedInvoiceId = ?",
      {bankId, *bills[0].id});
  EXPECT_EQ(row["n"].get<qint64>(), 1);
  EXPECT_DOUBLE_EQ(row["s"].get<double>(), 100);
}

// Two accounts of one bank besides the fresh book's own: each mode is stored with the account
// shown beside it, whose balance and passbook give the money, and reopens on both.
TEST_F(CreatePurchaseScreenTest, EveryBankModePaysFromTheAccountChosenBesideIt) {
  // Adds an account and gives back the book's copy of it, which has the id that the cases compare.
  // If it is not found, the failure is reported and the returned account has no id.
  const auto account = [this](const char* name, const char* number) {
    BankAccount a;
    a.accountDisplayName = QString::fromUtf8(name);
    a.bankName = QStringLiteral("HDFC");
    a.accountNumber = QString::fromLatin1(number);
    a.openingBalance = a.currentBalance = 5000;
    a.printDetailsInInvoice = false;
    state->addBankAccount(a);
    for (const BankAccount& added : state->bankAccounts())
      if (added.accountDisplayName == a.accountDisplayName) return added;
    ADD_FAILURE() << name;
    return a;
  };
  // Both accounts have the same bank name and differ in display name and number, so an account
  // picked by its bank alone would not pass for the right one.
  const BankAccount current = account("HDFC Current", "5010");
  const BankAccount savings = account("HDFC Savings", "5020");
  const BankAccount primary = state->bankAccounts().front();
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so it is emitted by hand. The assertion inside leaves this lambda alone; the test itself
  // goes on.
  const auto pick = [](QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
    QApplication::processEvents();
  };
  // A bank transfer reopens under the account's name, so "Bank Transfer" from HDFC Current comes
  // back as "HDFC Current". A cheque keeps its own type and shows the account in the box beside
  // it. The cheque with no account picked is drawn on the first account of the book.
  struct Case {
    const char* type;
    const char* chosen;  // the account picked beside the type; none keeps the one shown
    PaymentMode mode;
    const BankAccount* from;  // none: no bank row
    const char* reopened;
  } cases[] = {
      {"Cheque", "HDFC Savings (HDFC)", PaymentMode::cheque, &savings, "Cheque"},
      {"Bank Transfer", "HDFC Current (HDFC)", PaymentMode::bankTransfer, &current, "HDFC Current"},
      {"HDFC Savings", nullptr, PaymentMode::bankTransfer, &savings, "HDFC Savings"},
      {"Cheque", nullptr, PaymentMode::cheque, &primary, "Cheque"},
      {"Cash", nullptr, PaymentMode::cash, nullptr, "Cash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + (c.chosen ? c.chosen : "as shown"));
    // Balances are noted afresh on each pass, since the bills of the earlier cases stay stored and
    // have already lowered some of them by 100.
    std::map<qint64, double> before;
    for (const BankAccount& a : state->bankAccounts()) before[*a.id] = a.currentBalance;
    open(1366);
    fillSugarBill(QStringLiteral("Cash"));
    pick(find<QComboBox>("purchase:paymentType"), QString::fromUtf8(c.type));
    auto* box = find<QComboBox>("purchase:paymentAccount");
    // Cash comes from no account, so the box beside the type is hidden for it.
    ASSERT_EQ(box->isVisible(), c.from != nullptr);
    if (c.chosen) pick(box, QString::fromUtf8(c.chosen));
    if (c.from) {
      EXPECT_EQ(box->currentText(), billing::paymentAccountLabel(*c.from));
    }
    click("purchase:save");
    Invoice bill;
    // Finds the newest bill by the highest id. The ids are optionals and an empty one sorts below
    // a set one, so the first bill replaces the blank start value.
    for (const Invoice& stored : docs(InvoiceType::purchase))
      if (stored.id > bill.id) bill = stored;
    EXPECT_EQ(bill.paymentMode, c.mode);
    EXPECT_DOUBLE_EQ(bill.paidAmount, 100);
    for (const BankAccount& a : state->bankAccounts()) {
      const bool from = c.from && c.from->id == a.id;
      const RowMap rows = db().queryOne(
          "SELECT COUNT(*) AS n FROM bank_transactions WHERE type = 'withdrawal' AND bankAccountId = ? AND "
          "linkedInvoiceId = ?",
          {*a.id, *bill.id});
      EXPECT_EQ(rows["n"].get<qint64>(), from ? 1 : 0) << a.accountDisplayName.toStdString();
      // Checked for every account, so money taken from the wrong one, or from two at once, is
      // noticed: the chosen account falls by 100 and the others do not move.
      EXPECT_NEAR(a.currentBalance, before[*a.id] - (from ? 100 : 0), 1e-9) << a.accountDisplayName.toStdString();
    }

    open(1366, QStringLiteral("Purchase Bills"), bill);
    EXPECT_EQ(find<QComboBox>("purchase:paymentType")->currentText(), QString::fromUtf8(c.reopened));
    if (c.from) {
      EXPECT_EQ(find<QComboBox>("purchase:paymentAccount")->currentText(), billing::paymentAccountLabel(*c.from));
    }
    // Showing the stored type and account must not count as a change, or leaving an untouched bill
    // would raise the question about saving.
    EXPECT_FALSE(screen->isModified());
  }
}

TEST_F(CreatePurchaseScreenTest, ReopeningAndSavingUnchangedStoresTheSameRecord) {
  open(1366);
  fillSugarBill(QStringLiteral("Cash"));
  // These values go straight into the draft, so the page's widgets do not show them until
  // refreshFromDraft below.
  purchase::PurchaseDraft& d = screen->editor().draft();
  d.rows[0].discountAmount = QStringLiteral("10");
  d.discountPercent = QStringLiteral("10");
  d.freight = QStringLiteral("100");
  d.freightGstOption = QStringLiteral("GST@12%");
  d.otherCharges = QStringLiteral("20");
  d.vehicleNumber = QStringLiteral("BR01 AB 1234");
  d.poNumber = QStringLiteral("PO-77");
  d.poDate = QDate(2025, 2, 27);
  d.referenceNumber = QStringLiteral("SUP/INV/908");
  d.freightSac = QStringLiteral("996511");
  d.billDescription = QStringLiteral("Rack 4");
  screen->setPaymentTerm(QStringLiteral("Net 15"));
  // The rows were priced with GST included: switching the view keeps each line's total, so the
  // lines are stored at the prices entered, with GST in them.
  screen->setPriceIncludesTax(false);
  screen->refreshFromDraft();
  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  const Invoice first = docs(InvoiceType::purchase)[0];
  EXPECT_GT(first.discountAmount, 0);
  EXPECT_EQ(first.poNumber, "PO-77");
  EXPECT_EQ(first.poDate, "2025-02-27");
  EXPECT_EQ(first.referenceNo, "SUP/INV/908");
  EXPECT_EQ(first.freightSac, "996511");
  EXPECT_EQ(first.paymentTerms, "Net 15");
  // The due date is worked out from the stored bill date, so the test holds on whatever day the
  // clock gives.
  EXPECT_EQ(first.dueDate, formatIsoDate(QDate::fromString(first.date, Qt::ISODate).addDays(15)));
  EXPECT_EQ(first.godown, "Main Godown");

  open(1366, QStringLiteral("Purchase Bills"), first);
  EXPECT_EQ(find<QLabel>("purchase:title")->text(), "Edit Bill (PUR-001)");
  // The view was switched to prices without tax before the save, yet the bill reopens with tax
  // included, because that is how its lines were stored.
  EXPECT_TRUE(screen->editor().draft().priceIncludesTax);
  EXPECT_EQ(screen->editor().draft().rows[0].discountAmount, "10.00");
  EXPECT_EQ(screen->editor().draft().terms, "");
  click("purchase:save");
  EXPECT_EQ(message(), "Purchase Bill PUR-001 updated successfully!");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  const Invoice again = docs(InvoiceType::purchase)[0];
  // The same id together with a count of one shows that the stored bill was updated and no second
  // one made.
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.invoiceNumber, first.invoiceNumber);
  EXPECT_EQ(again.type, first.type);
  EXPECT_EQ(again.partyId, first.partyId);
  EXPECT_EQ(again.partyName, first.partyName);
  EXPECT_EQ(again.partyPhone, first.partyPhone);
  EXPECT_EQ(again.date, first.date);
  EXPECT_DOUBLE_EQ(again.subtotal, first.subtotal);
  EXPECT_DOUBLE_EQ(again.discountAmount, first.discountAmount);
  EXPECT_DOUBLE_EQ(again.taxAmount, first.taxAmount);
  EXPECT_DOUBLE_EQ(again.roundOff, first.roundOff);
  EXPECT_DOUBLE_EQ(again.grandTotal, first.grandTotal);
  EXPECT_DOUBLE_EQ(again.paidAmount, first.paidAmount);
  EXPECT_DOUBLE_EQ(again.balanceDue, first.balanceDue);
  EXPECT_EQ(again.paymentMode, first.paymentMode);
  EXPECT_EQ(again.notes, first.notes);
  // Pairs a short name with a pointer to the member, so one loop compares the text fields and a
  // failure still says which field differs.
  for (const auto& [name, field] : {std::pair{"terms", &Invoice::paymentTerms},
                                    {"due", &Invoice::dueDate},
                                    {"PO", &Invoice::poNumber},
                                    {"PO date", &Invoice::poDate},
                                    {"reference", &Invoice::referenceNo},
                                    {"SAC", &Invoice::freightSac},
                                    {"godown", &Invoice::godown}})
    EXPECT_EQ(again.*field, first.*field) << name;
  // These values are kept as tags inside the notes. Reading them back and saving again must write
  // each tag once; tags left in the text would otherwise double with each save.
  for (const char* tag : {"[ITC: ", "[Description: Rack 4]", "[Vehicle: BR01 AB 1234]", "[Freight: 100.0, GST@12%]",
                          "[Other Charges: 20.0]"})
    EXPECT_EQ(again.notes->count(QString::fromUtf8(tag)), 1) << tag;
  ASSERT_EQ(again.items.size(), first.items.size());
  EXPECT_EQ(again.items[0].itemName, first.items[0].itemName);
  EXPECT_DOUBLE_EQ(again.items[0].discount, 10);
  EXPECT_DOUBLE_EQ(again.items[0].totalAmount, first.items[0].totalAmount);
  EXPECT_DOUBLE_EQ(again.items[0].taxAmount, first.items[0].taxAmount);
  // The stock is up by 2 and not by 4: saving the bill a second time must not add its quantity
  // again.
  EXPECT_DOUBLE_EQ(itemNamed("Sugar").stockQuantity, sugar.stockQuantity + 2);
}

TEST_F(CreatePurchaseScreenTest, AnEditKeepsTheTimeOfDayTheBillWasMadeAt) {
  const QDate day = QDate::currentDate();
  const auto setClock = [&](const QTime& time) { clock.set(QDateTime(day, time).toMSecsSinceEpoch()); };
  const auto shownTime = [&] { return find<QPushButton>("purchase:billTime")->text(); };
  // The seconds are there to be dropped: 4:37:12 is shown as 4:37 AM and stored as 04:37.
  setClock(QTime(4, 37, 12));
  open(1366);
  EXPECT_EQ(shownTime(), "4:37 AM");
  fillSugarBill(QStringLiteral("Cash"));
  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  const Invoice made = docs(InvoiceType::purchase)[0];
  EXPECT_EQ(made.date, day.toString(Qt::ISODate)) << "the date stays a plain day for every reader";
  EXPECT_EQ(made.time, QStringLiteral("04:37"));

  // Moving the clock on by four minutes tells the two times apart. An editor that took the current
  // time would show 4:41.
  setClock(QTime(4, 41));
  open(1366, QStringLiteral("Purchase Bills"), made);
  EXPECT_EQ(screen->editor().draft().billTime, QTime(4, 37));
  EXPECT_EQ(shownTime(), "4:37 AM");
  EXPECT_FALSE(screen->isModified());
  // A change to the bill itself, so the save really rewrites the record, and the time still has to
  // stay at 04:37.
  setCell(0, PurchaseRowsModel::Quantity, QStringLiteral("3"));
  click("purchase:save");
  EXPECT_EQ(docs(InvoiceType::purchase)[0].time, QStringLiteral("04:37"));

  // A time the user picks is a change, and it is what is kept.
  open(1366, QStringLiteral("Purchase Bills"), docs(InvoiceType::purchase)[0]);
  screen->editor().draft().billTime = QTime(18, 5);
  screen->refreshFromDraft();
  EXPECT_EQ(shownTime(), "6:05 PM");
  EXPECT_TRUE(screen->isModified());
  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  EXPECT_EQ(docs(InvoiceType::purchase)[0].time, QStringLiteral("18:05"));

  // A copy is a new bill, made now.
  open(1366, QStringLiteral("Purchase Bills"), docs(InvoiceType::purchase)[0], true);
  // Opened as a copy, the bill takes the clock's 4:41 and not the 18:05 of the bill it was made
  // from.
  EXPECT_EQ(screen->editor().draft().billTime, QTime(4, 41));

  // Bills stored before the time was kept: a date stored as a moment shows its time; a plain
  // day has none to show and opens at the time of opening.
  struct Older {
    const char* date;
    QTime shown;
  };
  for (const Older& older : {Older{"2026-03-10T09:15:00", QTime(9, 15)}, Older{"2026-03-10", QTime(4, 41)}}) {
    SCOPED_TRACE(older.date);
    // Altered in memory and passed to the editor without being saved, which gives a record in the
    // older form while the book stays as it is.
    Invoice stored = docs(InvoiceType::purchase)[0];
    stored.date = QString::fromLatin1(older.date);
    stored.time.reset();
    open(1366, QStringLiteral("Purchase Bills"), stored);
    EXPECT_EQ(screen->editor().draft().billTime, older.shown);
  }
}

// The state of supply follows the supplier's GSTIN (never a fixed state), is stored with the
// bill and shown again when the bill is opened.
TEST_F(CreatePurchaseScreenTest, TheStateOfSupplyFollowsTheSupplierAndIsStored) {
  Party fromMumbai = stored(supplier);
  // The first two digits of a GSTIN are the code of the state, and 27 is Maharashtra. The party is
  // updated before the page opens, and fillSugarBill then reads that stored version.
  fromMumbai.gstin = QStringLiteral("27AAPFU0939F1ZV");
  state->updateParty(fromMumbai);
  open(1366);
  fillSugarBill(QStringLiteral("Cash"));
  auto* choice = find<QComboBox>("purchase:stateOfSupply");
  EXPECT_EQ(screen->editor().draft().stateOfSupply, "Maharashtra");
  EXPECT_EQ(choice->currentText(), "27-Maharashtra");
  // The list shows the code and the name, while the draft and the bill keep the name alone:
  // "32-Kerala" is stored as "Kerala".
  const int kerala = choice->findText(QStringLiteral("32-Kerala"));
  ASSERT_GE(kerala, 0);
  choice->setCurrentIndex(kerala);
  emit choice->activated(kerala);
  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  const Invoice bill = docs(InvoiceType::purchase)[0];
  EXPECT_EQ(bill.stateOfSupply, "Kerala");

  open(1366, QStringLiteral("Purchase Bills"), bill);
  EXPECT_EQ(find<QComboBox>("purchase:stateOfSupply")->currentText(), "32-Kerala");
}

TEST_F(CreatePurchaseScreenTest, AnOrderKeepsItsKindAndItsOwnNumbering) {
  open(1366, QStringLiteral("Purchase Order"));
  EXPECT_EQ(find<QLineEdit>("purchase:billNumber")->text(), "PO-001");
  // An order takes no money: no payment is offered on it.
  for (const char* payment : {"purchase:paymentType", "purchase:addPaymentType", "purchase:fullyPaid", "purchase:paid"})
    EXPECT_FALSE(find<QWidget>(payment)->isVisible()) << payment;
  typeName(0, QStringLiteral("sugar"));
  click("purchase:save");
  EXPECT_EQ(message(), "Purchase Order PO-001 saved successfully!");
  ASSERT_EQ(docs(InvoiceType::purchaseOrder).size(), 1u);
  const Invoice order = docs(InvoiceType::purchaseOrder)[0];
  // An order moves no goods, so the stock is still what it was when the item was added.
  EXPECT_DOUBLE_EQ(itemNamed("Sugar").stockQuantity, sugar.stockQuantity);

  // Opened under the label for bills on purpose. The type of the stored document decides, so after
  // the save there is still one order and no bill.
  open(1366, QStringLiteral("Purchase Bills"), order);
  setCell(0, PurchaseRowsModel::Quantity, QStringLiteral("3"));
  click("purchase:save");
  EXPECT_EQ(message(), "Purchase Order PO-001 updated successfully!");
  ASSERT_EQ(docs(InvoiceType::purchaseOrder).size(), 1u);
  EXPECT_TRUE(docs(InvoiceType::purchase).empty());
  EXPECT_DOUBLE_EQ(itemNamed("Sugar").stockQuantity, sugar.stockQuantity);

  // An emptied number field takes the next number of the kind's own prefix.
  open(1366, QStringLiteral("Purchase Order"));
  typeName(0, QStringLiteral("sugar"));
  // An empty number is not refused: the save fills in PO-002, the one after the stored order.
  typeInto("purchase:billNumber", QString());
  click("purchase:save");
  QStringList numbers;
  for (const Invoice& doc : docs(InvoiceType::purchaseOrder)) numbers << doc.invoiceNumber;
  // Sorted so that the comparison does not depend on the order in which the book lists the two
  // orders.
  numbers.sort();
  EXPECT_EQ(numbers, QStringList({"PO-001", "PO-002"}));
}

TEST_F(CreatePurchaseScreenTest, AnOpenedBillKeepsItsPartyWhateverItsType) {
  const Party customer = party(QStringLiteral("Walk-in Kumar"), 0, PartyType::customer);
  open(1366);
  screen->setSupplier(stored(customer));
  typeName(0, QStringLiteral("sugar"));
  click("purchase:save");
  const Invoice bill = docs(InvoiceType::purchase)[0];
  open(1366, QStringLiteral("Purchase Bills"), bill);
  ASSERT_TRUE(screen->editor().draft().supplier);
  EXPECT_EQ(screen->editor().draft().supplier->id, customer.id);

  // A party no longer among the parties stays as stored.
  Invoice orphan = bill;
  // No party has this id, so the editor has just the name and GSTIN on the bill to go by. It is
  // opened as a copy, which makes the save write a new bill beside the first.
  orphan.partyId = 9999;
  orphan.partyName = QStringLiteral("Gone Traders");
  orphan.partyGstin = QStringLiteral("10ABCDE1234F1Z5");
  open(1366, QStringLiteral("Purchase Bills"), orphan, true);
  EXPECT_EQ(buttonFullText(find<QPushButton>("purchase:supplierPicker")), "Gone Traders");
  click("purchase:save");
  bool found = false;
  for (const Invoice& doc : docs(InvoiceType::purchase)) {
    if (doc.partyName != "Gone Traders") continue;
    found = true;
    EXPECT_EQ(doc.partyId, 9999);
    EXPECT_EQ(doc.partyGstin, "10ABCDE1234F1Z5");
  }
  // Without this the checks inside the loop would pass unnoticed if no such bill had been stored.
  EXPECT_TRUE(found);
}

TEST_F(CreatePurchaseScreenTest, TheGridLinksRetypesAndSwitchesTheTaxMode) {
  // At 3% GST the price of 103 splits into 100 and 3, which keeps the change of tax mode below
  // free of rounding.
  const Item turmeric = addItem(QStringLiteral("Turmeric"), 103, 3, QStringLiteral("TUR-3"));
  open(1366);
  auto* model = screen->rowsModel();
  typeName(0, QStringLiteral("sugar"));
  ASSERT_TRUE(screen->editor().rows()[0].item);
  typeName(0, QStringLiteral("salt"));  // over Sugar: the link goes
  // Typing another name over a linked row has to drop the link, or the bill would move Sugar's
  // stock under the name of salt. The row keeps its price and tax rate, as the totals further down
  // show.
  EXPECT_FALSE(screen->editor().rows()[0].item);
  EXPECT_EQ(screen->editor().rows()[0].name, "salt");
  setCell(1, PurchaseRowsModel::ItemName, QStringLiteral("tur-3"));  // an item code links its item
  ASSERT_TRUE(screen->editor().rows()[1].item);
  EXPECT_EQ(screen->editor().rows()[1].item->id, turmeric.id);
  EXPECT_TRUE(model->index(1, PurchaseRowsModel::Tax).data().toString().startsWith("GST@3%"));
  // The rate of the row's own item has to be among the choices offered for it, or the cell could
  // not show the tax it has.
  EXPECT_TRUE(PurchaseRowsModel::taxChoices(3).contains(3));
  EXPECT_EQ(PurchaseRowsModel::taxChoices(18).size(), 7);

  EXPECT_EQ(model->index(1, PurchaseRowsModel::Amount).data().toString(), "103.00");
  // The switch converts the prices on the bill, as it does for items added after it: the amounts stay.
  screen->setPriceIncludesTax(false);
  // 103 / 1.03 = 100. The shown price changes with the mode and the line's amount does not.
  EXPECT_EQ(screen->editor().rows()[1].rate, "100.00");
  EXPECT_EQ(model->index(1, PurchaseRowsModel::Amount).data().toString(), "103.00");
  // The salt row still counts 118 with 18 of tax and turmeric 103 with 3, which makes 21 and 221.
  EXPECT_TRUE(find<QLabel>("purchase:footer")->text().endsWith("Tax: ₹21.00    Amount: ₹221.00"))
      << find<QLabel>("purchase:footer")->text().toStdString();
  EXPECT_TRUE(model->headerData(PurchaseRowsModel::Price, Qt::Horizontal, Qt::DisplayRole).toString().contains("Without Tax"));
  screen->setPriceIncludesTax(true);
  EXPECT_EQ(model->index(1, PurchaseRowsModel::Amount).data().toString(), "103.00");

  // Deleting rows down to the last leaves one blank row.
  auto* grid = find<QTableView>("purchase:grid");
  // Both clicks aim at the first row, because the rows below move up after a removal. The cell's
  // place is worked out anew on each pass.
  for (int i = 0; i < 2; ++i) {
    const QRect cell = grid->visualRect(model->index(0, PurchaseRowsModel::Remove));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_FALSE(screen->editor().rows()[0].isNamed());
  EXPECT_EQ(find<QLabel>("purchase:footer")->text(), "TOTAL    Qty: 0    Tax: ₹0.00    Amount: ₹0.00");
}

TEST_F(CreatePurchaseScreenTest, TheNarrowPageAddsRowsThroughTheAddItemPage) {
  open(700);
  ASSERT_TRUE(screen->isNarrow());
  EXPECT_EQ(find<QLabel>("purchase:title")->text(), "New Purchase Bill");
  EXPECT_EQ(find<QLabel>("purchase:cardsHead")->text(), "Billed Items (0)");
  click("purchase:addItems");
  const char* names[] = {"Ghee", "Oil", "Rice"};
  // The first two items are saved with the button that asks for another and the third with the one
  // that goes back to the bill. The page is fetched anew on each pass, since saving may put a new
  // one in its place.
  for (int i = 0; i < 3; ++i) {
    AddItemToPurchaseScreen* page = screen->addItemPage();
    ASSERT_NE(page, nullptr) << i;
    auto* name = page->findChild<QLineEdit*>("addItem:name");
    name->setText(QString::fromLatin1(names[i]));
    page->findChild<QLineEdit*>("addItem:rate")->setText("118");
    if (i == 0) {
      auto* mode = page->findChild<QComboBox*>("addItem:taxMode");
      // Index 1 enters the price without tax, so 118 becomes 118 x 1.18 = 139.24 while the
      // subtotal stays 118. As in the other tests, the signal is emitted by hand because setting
      // the index does not send it.
      mode->setCurrentIndex(1);
      emit mode->activated(1);
      EXPECT_EQ(page->findChild<QLabel*>("addItem:total")->text(), "₹ 139.24");
      EXPECT_EQ(page->findChild<QLabel*>("addItem:subtotal")->text(), "₹ 118.00");
      screenshot(QStringLiteral("purchase_add_item_page"));
    }
    page->findChild<QPushButton*>(i < 2 ? "addItemPage:saveAndNew" : "addItemPage:save")->click();
    QApplication::processEvents();
  }
  EXPECT_EQ(screen->addItemPage(), nullptr);
  const auto& rows = screen->editor().rows();
  // The two blank rows of a new bill stay in front, and the three items are added behind them.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_FALSE(rows[0].isNamed());
  EXPECT_FALSE(rows[1].isNamed());
  EXPECT_EQ(rows[2].name, "Ghee");
  EXPECT_EQ(rows[3].name, "Oil");
  EXPECT_EQ(rows[4].name, "Rice");
  EXPECT_NEAR(rows[2].total, 139.24, 1e-9);
  // The page hands over a price with tax in it: the Ghee entered as 118 without tax arrives as
  // 139.24 with tax, so its amount is unchanged.
  EXPECT_TRUE(rows[2].priceIncludesTax);
  EXPECT_EQ(find<QLabel>("purchase:cardsHead")->text(), "Billed Items (3)");
  EXPECT_EQ(screen->cardsModel()->index(0, 0).data(PurchaseCardsModel::SubtotalLineRole).toString(),
            "1.0 Pcs x 139.24 = ₹ 139.24");
  screen->setSupplier(stored(supplier));
  screenshot(QStringLiteral("purchase_editor_narrow"));
  window->resize(600, 768);
  QApplication::processEvents();
  EXPECT_TRUE(screen->isNarrow());
  EXPECT_EQ(find<QLabel>("purchase:subtitle")->text(), "Ravi Traders");
  // 139.24 + 118 + 118 = 375.24, rounded off to 375.
  EXPECT_EQ(find<QLabel>("purchase:summary")->text(), "Total Amount  ₹ 375.00");
  EXPECT_EQ(find<QLabel>("purchase:dueBadge")->text(), "Fully Paid") << "a new bill is paid in cash";
  screenshot(QStringLiteral("purchase_editor_600"));

  // A blank name is refused on the page, which stays open.
  click("purchase:addItems");
  AddItemToPurchaseScreen* page = screen->addItemPage();
  ASSERT_NE(page, nullptr);
  page->findChild<QPushButton*>("addItemPage:save")->click();
  EXPECT_EQ(message(), "Please enter an item name");
  // The same page object is still there, so the refused save closed nothing and a user could go on
  // typing.
  EXPECT_EQ(screen->addItemPage(), page);
  page->findChild<QToolButton*>("addItemPage:back")->click();
  EXPECT_EQ(screen->editor().rows().size(), 5u);

  // A card swiped from its end towards the start goes, as the sale editor's do; a short drag
  // opens nothing and removes nothing.
  auto* cards = find<QListView>("purchase:cards");
  // Cards leave out the blank rows, so card 1 is Oil, which is row 3 of the editor. That is why
  // the row checked after the swipe has index 3.
  const QRect oil = cards->visualRect(screen->cardsModel()->index(1, 0));
  const QPoint start(oil.right() - 60, oil.center().y());
  // A sixth of the card's width is too little to remove it, and it must not be taken for a tap
  // that opens the item either.
  drag(cards->viewport(), start, start - QPoint(oil.width() / 6, 0));
  EXPECT_EQ(screen->addItemPage(), nullptr);
  EXPECT_EQ(screen->cardsModel()->rowCount(), 3);
  // The last argument holds back the release, so the picture can be taken in the middle of the
  // swipe. The release is then sent separately from the same point, half a card's width away.
  drag(cards->viewport(), start, start - QPoint(oil.width() / 2, 0), false);
  const QImage band = cards->viewport()->grab().toImage();
  EXPECT_EQ(band.pixelColor(oil.right() - 12, oil.top() + 12), theme::kDanger) << "the red band behind the card";
  mouse(cards->viewport(), QEvent::MouseButtonRelease, start - QPoint(oil.width() / 2, 0));
  EXPECT_EQ(message(), "✓ Oil removed from bill");
  EXPECT_EQ(screen->editor().rows()[3].name, "Rice");
  EXPECT_EQ(screen->cardsModel()->rowCount(), 2);

  click("purchase:saveBill");
  EXPECT_EQ(message(), "Bill #PUR-001 saved successfully!");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  // The bill has Ghee and Rice: the blank rows of the editor are not stored as items.
  EXPECT_EQ(docs(InvoiceType::purchase)[0].items.size(), 2u);
}

TEST_F(CreatePurchaseScreenTest, RefusedSavesStoreNothingAndKeepThePage) {
  open(1366);
  click("purchase:save");
  EXPECT_EQ(message(), "Please add at least one item with a name.");
  // Index 1 is the row the user knows as row 2. It has a price and no name, so the save is refused
  // instead of dropping the amount without a word.
  setCell(1, PurchaseRowsModel::Price, QStringLiteral("50"));
  typeName(0, QStringLiteral("sugar"));
  click("purchase:save");
  EXPECT_EQ(message(), "Row 2 has an amount but no item name.");
  setCell(1, PurchaseRowsModel::Price, QString());
  typeInto("purchase:paid", QStringLiteral("-5"));
  click("purchase:save");
  EXPECT_EQ(message(), "Paid: \"-5\" cannot be negative.");
  EXPECT_TRUE(docs(InvoiceType::purchase).empty());
  EXPECT_EQ(closes, 0);

  // A store that fails: its error in red, the page and its values kept, the buttons usable.
  typeInto("purchase:paid", QStringLiteral("0"));
  // The trigger makes SQLite abort the insert of the invoice, so the failure comes from the store
  // itself after the page's own checks have passed.
  db().execute("CREATE TRIGGER refuse BEFORE INSERT ON invoices BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  click("purchase:save");
  EXPECT_TRUE(message().startsWith("Could not save the purchase: ")) << message().toStdString();
  EXPECT_TRUE(message().contains("disk is full"));
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(screen->editor().rows()[0].name, "Sugar");
  EXPECT_TRUE(find<QPushButton>("purchase:save")->isEnabled());
  db().execute("DROP TRIGGER refuse");

  // A double click stores one bill.
  auto* save = find<QPushButton>("purchase:save");
  // The first click saves and disables the button, and Qt ignores a click on a disabled button, so
  // the second does nothing.
  save->click();
  save->click();
  QApplication::processEvents();
  EXPECT_EQ(docs(InvoiceType::purchase).size(), 1u);
  EXPECT_FALSE(save->isEnabled());
}

TEST_F(CreatePurchaseScreenTest, StartNewClearsTheBillAndTakesTheNextNumber) {
  open(1366);
  screen->setSupplier(stored(supplier));
  typeName(0, QStringLiteral("sugar"));
  typeInto("purchase:discountAmount", QStringLiteral("5"));
  typeInto("purchase:vehicle", QStringLiteral("BR01"));
  screen->startNew();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the form made anew
  EXPECT_FALSE(screen->editor().draft().supplier);
  EXPECT_EQ(screen->editor().rows().size(), 2u);
  EXPECT_EQ(find<QLineEdit>("purchase:discountAmount")->text(), "");
  EXPECT_EQ(find<QLineEdit>("purchase:vehicle")->text(), "");
  // Nothing was saved, so the number is still free and the new bill takes PUR-001 again.
  EXPECT_EQ(find<QLineEdit>("purchase:billNumber")->text(), "PUR-001");
  EXPECT_EQ(find<QLabel>("purchase:title")->text(), "Purchase Bill #1");
}

TEST_F(CreatePurchaseScreenTest, FullscreenTogglesTheWindowAcrossAHeaderMadeAnew) {
  open(1366);
  auto* first = find<QToolButton>("purchase:fullscreen");
  first->click();
  EXPECT_TRUE(window->isFullScreen());
  // The full screen has another width, for which the header is made anew; its button still
  // knows the state.
  QApplication::processEvents();
  // The old header is really deleted here, so the first button must not be used after this point
  // and is looked up again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* button = find<QToolButton>("purchase:fullscreen");
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_FALSE(window->isFullScreen());
  // Puts the window back into full screen, so that hiding the editor has something to undo.
  button->click();
  screen->hide();
  EXPECT_FALSE(window->isFullScreen()) << "a closed editor gives the window its frame back";
}

TEST_F(CreatePurchaseScreenTest, RightsAreCheckedForTheKindAndMode) {
  // The result names the refused action and is empty when the user may go on.
  EXPECT_FALSE(CreatePurchaseScreen::refusedAction(*state, "Purchase Bills", std::nullopt, false));
  SyncUser clerk;
  clerk.role = QStringLiteral("Salesman");
  state->setCurrentUser(clerk);
  EXPECT_EQ(CreatePurchaseScreen::refusedAction(*state, "Purchase Return", std::nullopt, false), "Create Debit Note");
  SyncUser keeper;
  keeper.role = QStringLiteral("Stock Keeper");  // creates purchases, edits none
  state->setCurrentUser(keeper);
  Invoice bill;
  bill.type = InvoiceType::purchase;
  // With the last argument true the bill is opened as a copy, which needs the right to create.
  // With false the same bill would be changed, and that needs the right to edit.
  EXPECT_FALSE(CreatePurchaseScreen::refusedAction(*state, "Purchase Bills", bill, true));
  EXPECT_EQ(CreatePurchaseScreen::refusedAction(*state, "Purchase Bills", bill, false), "Edit Purchase Bill");

  // A page opened without the right says so and closes; its save stores nothing.
  SyncUser salesman;
  salesman.role = QStringLiteral("Salesman");
  state->setCurrentUser(salesman);
  open(1366);
  // The refused page does not close on the spot in every case, so the events are processed before
  // the count of closings is read.
  QApplication::processEvents();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(message().contains("Create Purchase Bill")) << message().toStdString();
  // With a named item the bill could be stored, so the false from the save comes from the missing
  // right and not from an empty bill.
  typeName(0, QStringLiteral("sugar"));
  EXPECT_FALSE(screen->savePurchaseInvoice());
  EXPECT_TRUE(docs(InvoiceType::purchase).empty());
}

}  // namespace
}  // namespace zelk::test

namespace zelk::test {
namespace {

class PurchaseSharingTest : public PurchaseScreenTest {
 protected:
  void SetUp() override {
    PurchaseScreenTest::SetUp();
    addItem(QStringLiteral("Sugar"), 118, 18);
    state->updateSetting(QStringLiteral("wa_send_via_mode"), QStringLiteral("DizaDivaruz"));
  }
};

// "Share ▾" offers what the sale editor offers: its "Save & Print" (the preview) and a save
// that shares the PDF.
TEST_F(PurchaseSharingTest, ShareOffersSaveAndPrintAndSaveAndSharePdf) {
  ScopedDesktop desktop;
  open(1366);
  typeName(0, QStringLiteral("sugar"));
  click("purchase:share");
  auto* menu = screen->findChild<QMenu*>("purchase:shareMenu");
  ASSERT_NE(menu, nullptr) << "a menu opens; nothing is saved yet";
  EXPECT_TRUE(docs(InvoiceType::purchase).empty());
  QStringList labels;
  // Qt writes a literal ampersand in an action's text as two, since one alone marks the shortcut
  // key.
  for (QAction* action : menu->actions()) labels << action->text().replace("&&", "&");
  EXPECT_EQ(labels, QStringList({"Save & Print", "Save & Share PDF"}));
  menu->findChild<QAction*>("purchase:saveAndSharePdf")->trigger();
  QApplication::processEvents();
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  ASSERT_EQ(desktop.shell.revealed.size(), 1);
  EXPECT_EQ(QFileInfo(desktop.shell.revealed[0]).fileName(), "PUR-001.pdf");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Purchase Bill #PUR-001") << "a bill is no invoice";
  EXPECT_EQ(message(),
            "The text \"Purchase Bill #PUR-001\" is on the clipboard and PUR-001.pdf is shown in its folder.");
  EXPECT_TRUE(platform->printing->jobNames.isEmpty());
  EXPECT_EQ(closes, 1);
}

TEST_F(PurchaseSharingTest, SaveAndPrintOpensThePreviewThenCloses) {
  open(1366);
  typeName(0, QStringLiteral("sugar"));
  QString previewed;
  // The preview is modal, so saveAndPrint does not return while it is open. The timer fires inside
  // the preview's own event loop, notes its class and closes it; without that the test would hang.
  // If no dialog is open, previewed stays empty and the check below fails.
  QTimer::singleShot(0, [&] {
    if (auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      previewed = preview->metaObject()->className();
      preview->reject();
    }
  });
  screen->saveAndPrint();
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  EXPECT_EQ(previewed, "InvoicePrintPreviewDialog");
  EXPECT_TRUE(platform->printing->jobNames.isEmpty()) << "closing the preview prints nothing";
  EXPECT_EQ(closes, 1);
}

TEST_F(PurchaseSharingTest, WithoutTheShareRightNeitherChoiceStoresTheBill) {
  open(1366);
  typeName(0, QStringLiteral("sugar"));
  // The user changes after the page is open. Creating is granted, so the refusals concern sharing
  // and printing, and they come before the save: neither choice leaves a bill behind or closes the
  // page.
  SyncUser buyer;
  buyer.role = QStringLiteral("Custom");
  buyer.permissions =
      PermissionMap{{"Purchase", ActionPermissions{{"view", true}, {"create", true}, {"share", false}}}};
  state->setCurrentUser(buyer);
  screen->saveAndSharePdf();
  EXPECT_EQ(message(), accessDeniedMessage("Share Purchase Bill"));
  screen->saveAndPrint();
  EXPECT_EQ(message(), accessDeniedMessage("Print Purchase Bill"));
  EXPECT_TRUE(docs(InvoiceType::purchase).empty());
  EXPECT_EQ(closes, 0);
}

TEST_F(PurchaseSharingTest, TheGearOpensTheTransactionSettingsItIsGiven) {
  open(1366);
  EXPECT_FALSE(find<QToolButton>("purchase:settings")->isVisibleTo(screen)) << "no gear that does nothing";
  int opened = 0;
  // The page is built by hand in a new window, because the callback for the settings has to be
  // among the services when the page is made.
  window = std::make_unique<QWidget>();
  CreatePurchaseScreen::Services services;
  services.clock = &clock;
  services.openTransactionSettings = [&] { ++opened; };
  screen =
      new CreatePurchaseScreen(*state, QStringLiteral("Purchase Bills"), std::nullopt, false, services, window.get());
  screen->resize(1366, 768);
  window->show();
  QApplication::processEvents();
  auto* gear = screen->findChild<QToolButton*>("purchase:settings");
  ASSERT_TRUE(gear->isVisibleTo(screen));
  gear->click();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(message(), "") << "no message stands in for the settings";
}

TEST_F(PurchaseSharingTest, SaveAndShareSendsTheBillToTheTypedPhone) {
  open(700);
  typeName(0, QStringLiteral("sugar"));
  typeInto("purchase:supplierPhone", QStringLiteral("98765 43210"));
  {
    // A letter typed into the phone never gets in.
    auto* phone = find<QLineEdit>("purchase:supplierPhone");
    // The key is sent like one from the keyboard, so it passes the field's own checks; setting the
    // text from code would not go through the validator.
    QTest::keyClicks(phone, QStringLiteral("x"));
    EXPECT_EQ(phone->text(), "98765 43210");
  }
  click("purchase:saveAndShare");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  EXPECT_EQ(docs(InvoiceType::purchase)[0].partyName, "Cash Supplier");
  EXPECT_EQ(docs(InvoiceType::purchase)[0].partyPhone, "98765 43210");
  const QStringList texts = noticeTexts();
  // The save sends its notice first and the share follows, so the share is the second text and
  // also the second address launched.
  ASSERT_EQ(texts.size(), 2);  // the automatic notice, then the share
  EXPECT_TRUE(texts[0].startsWith("Hi Cash Supplier,"));
  EXPECT_EQ(texts[1], "Purchase Bill #PUR-001 recorded. Total: ₹ 118.00.");
  EXPECT_EQ(platform->urls->launched[1].host(), "wa.me");
  // The space is dropped and the country code 91 put in front of the ten digits.
  EXPECT_EQ(platform->urls->launched[1].path(), "/919876543210");
}

TEST_F(PurchaseSharingTest, ItemsSavedInOneEditorOpeningFillTheNextRows) {
  // Keeps the callback that the editor gives out when the dialog opens. Calling it three times
  // stands for a user who saves three items before closing that dialog.
  std::function<void(const Item&)> created;
  window = std::make_unique<QWidget>();
  CreatePurchaseScreen::Services services;
  services.clock = &clock;
  services.addItem = [&](QWidget*, const QString&, std::function<void(const Item&)> onCreated) {
    created = std::move(onCreated);
  };
  screen = new CreatePurchaseScreen(*state, QStringLiteral("Purchase Bills"), std::nullopt, false, services,
                                    window.get());
  screen->addItemFromHeader();
  ASSERT_TRUE(created);
  for (const char* name : {"Tea", "Coffee", "Jaggery"}) {
    Item item;
    item.name = QString::fromLatin1(name);
    item.purchasePrice = 50;
    // The item is stored before it is reported, so the editor gets one with the id it has in the
    // book.
    item.id = state->addItem(item);
    created(item);
  }
  const auto& rows = screen->editor().rows();
  // A new bill has two blank rows: Tea and Coffee fill them and Jaggery is added as a third. A row
  // used twice would leave fewer names, and a blank one passed over would leave more rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Tea");
  EXPECT_EQ(rows[1].name, "Coffee");
  EXPECT_EQ(rows[2].name, "Jaggery");
}

}  // namespace
}  // namespace zelk::test

namespace zelk::test {
namespace {

TEST_F(PurchaseScreenTest, TheCloudApiNoticeOfASavedBillOutlivesTheEditor) {
  FakeGraphApi graph;
  ASSERT_TRUE(graph.ok());
  const FakeGraphApi::SharedClient client(graph);
  addItem(QStringLiteral("Sugar"), 118, 18);
  for (const auto& [key, value] : graph.settings()) state->updateSetting(key, value);
  // A refused message is followed by a second request, so that case waits for two. The bill is
  // stored either way; what differs is the text shown once the answers are in.
  const struct {
    const char* what;
    int status;  // of every message request
    size_t requests;
    const char* told;  // in the window once WhatsApp has answered; null: the save's own message
  } cases[] = {
      {"accepted", 200, 1, nullptr},
      {"refused", 400, 2, " is saved, but WhatsApp did not accept its notice."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    graph.failAllMessages({c.status, "{}"});
    // The server's list of calls grows over both cases, so each pass counts from where the one
    // before it ended.
    const size_t before = graph.calls().size();
    open(1366);
    typeName(0, QStringLiteral("sugar"));
    typeInto("purchase:supplierPhone", QStringLiteral("98765 43210"));
    // The shell deletes the editor as soon as it has saved, before the service answers.
    find<QPushButton>("purchase:save")->click();
    // The answer comes back when this object is gone, so nothing that runs on it may use the
    // editor. Clearing the pointer keeps the fixture from using it too.
    delete screen;
    screen = nullptr;
    const std::vector<Invoice> bills = docs(InvoiceType::purchase);
    ASSERT_FALSE(bills.empty());
    // The bill of the first case is still stored on the second pass, so the one with the highest
    // id is the bill just saved.
    const Invoice bill = *std::max_element(bills.begin(), bills.end(),
                                           [](const Invoice& a, const Invoice& b) { return *a.id < *b.id; });
    // Waits for the number of requests the case expects, for up to 20 seconds, and goes on as soon
    // as they are there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph.calls().size() >= before + c.requests; }, 20000));
    // The answer is read, and whatever follows it, with the editor gone.
    QTest::qWait(300);
    const auto calls = graph.calls();
    ASSERT_GT(calls.size(), before);
    // Looks at the first request of this pass: the typed phone has lost its space and gained the
    // country code on the way to the service.
    EXPECT_NE(calls[before].body.find("919876543210"), std::string::npos) << calls[before].body;
    if (c.told) {
      EXPECT_EQ(message(), "Purchase Bill " + bill.invoiceNumber + c.told);
    } else {
      EXPECT_EQ(message(), "Purchase Bill " + bill.invoiceNumber + " saved successfully!");
    }
  }
}

}  // namespace
}  // namespace zelk::test
