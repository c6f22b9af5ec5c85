/*
 * Drives the expense dialog and the expense register over real books in a test database, and
 * checks what each action leaves behind: the stored voucher and its notes, cash rows, account
 * balances and the message shown. The tests fill widgets found by object name and call save
 * directly or click. Dialogs and register share one AppProvider, so a voucher saved by one dialog
 * can be reopened in the next or listed in the register. The register catches up with a change
 * only when the test advances the timers.
 */
#include "screens/expenses/expense_dialog.h"
#include "screens/expenses/expense_register_model.h"
#include "screens/expenses/expenses_screen.h"

#include "app/providers/database_state_fixture.h"
#include "models/date_format.h"
#include "support/leave_question.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace zelk::test {
namespace {

// Holds one set of books per test and a page that is the parent of every dialog.
class ExpenseDialogBooksTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  QWidget page;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData();
    page.resize(1366, 768);
  }

  // Without an invoice the dialog starts a new expense, with one it edits that expense. The
  // unique_ptr owns the dialog although the page is its Qt parent; a dialog destroyed first takes
  // itself off the parent's list, so it is not deleted twice.
  std::unique_ptr<ExpenseDialog> dialog(std::optional<Invoice> expense = std::nullopt) {
    return std::make_unique<ExpenseDialog>(*state, std::move(expense), &page, clock);
  }
  template <class T>
  T* field(ExpenseDialog& d, const char* name) {
    auto* w = d.findChild<T*>(QString::fromLatin1(name));
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; the missing
    // name is printed before the caller gets the null pointer.
    EXPECT_TRUE(w) << name;
    return w;
  }
  int cashRows(const char* type) {
    int n = 0;
    for (const auto& row : state->cashTransactions())
      if (row.value("type", std::string()) == type) ++n;
    return n;
  }
  // The search goes through all descendants, so a bar inside an open dialog is found as well as
  // one on the page.
  QString messageText() {
    // An older bar is only scheduled for deletion when a newer one arrives.
    const auto bars = page.window()->findChildren<QLabel*>("messageBar");
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  // Read together with a single account's balance, the sum shows that no other account moved.
  double bankTotal() {
    double total = 0;
    for (const BankAccount& a : state->bankAccounts()) total += a.currentBalance;
    return total;
  }
};

TEST_F(ExpenseDialogBooksTest, ANewCashExpenseGoesToTheBooksAndAnUnchangedUpdateKeepsIt) {
  // Taken from the books rather than assumed to be zero, so the check below is on the difference.
  const double cashBefore = state->cashBalance();
  auto d = dialog();
  field<QLineEdit>(*d, "expense:amount")->setText("500");
  d->save();
  ASSERT_EQ(state->expenses().size(), 1u);
  Invoice stored = state->expenses().front();
  EXPECT_EQ(stored.invoiceNumber, "EXP-001");
  EXPECT_EQ(stored.partyName, "Office & Shop Rent");
  // No category or type was chosen, so these are the values a fresh dialog starts with.
  EXPECT_EQ(stored.notes.value_or(""), "Category: Office & Shop Rent | Type: Indirect");
  EXPECT_EQ(cashRows("cash_out"), 1);
  EXPECT_DOUBLE_EQ(state->cashBalance(), cashBefore - 500);
  EXPECT_EQ(messageText(), "Indirect Expense of ₹500.00 for Office & Shop Rent saved successfully!");
  EXPECT_EQ(state->cashTransactions().front().value("description", std::string()), "EXPENSE #EXP-001");

  // A second one with a reference and notes, then re-saved unchanged from the edit form.
  auto second = dialog();
  field<QLineEdit>(*second, "expense:amount")->setText("500");
  field<QLineEdit>(*second, "expense:reference")->setText("R-17");
  field<QPlainTextEdit>(*second, "expense:notes")->setPlainText("March rent");
  second->save();
  ASSERT_EQ(state->expenses().size(), 2u);
  const Invoice* withRef = nullptr;
  for (const Invoice& e : state->expenses())
    if (e.invoiceNumber == "EXP-002") withRef = &e;
  ASSERT_TRUE(withRef);
  EXPECT_EQ(withRef->notes.value_or(""), "Category: Office & Shop Rent | Ref: R-17 | Type: Indirect | March rent");
  // A copy, because the update may replace the list that withRef points into.
  const Invoice before = *withRef;
  auto edit = dialog(before);
  EXPECT_EQ(field<QPushButton>(*edit, "expense:save")->text(), "Update Expense");
  edit->save();
  const Invoice* after = nullptr;
  for (const Invoice& e : state->expenses())
    if (e.id == before.id) after = &e;
  ASSERT_TRUE(after);
  // Updating writes the same parts in another order: Type now comes first, while a new expense
  // starts with Category. Anything that reads notes has to accept both.
  EXPECT_EQ(after->notes.value_or(""), "Type: Indirect | Category: Office & Shop Rent | Ref: R-17 | March rent");
  EXPECT_EQ(after->invoiceNumber, before.invoiceNumber);
  EXPECT_EQ(after->grandTotal, before.grandTotal);
  EXPECT_EQ(after->date, before.date);
  // One row for each of the two expenses; the update must not add a third.
  EXPECT_EQ(cashRows("cash_out"), 2);
  EXPECT_EQ(messageText(), "Indirect Expense EXP-002 updated successfully!");
}

// Cancel, the close mark and Escape ask before typed entries go; an untouched dialog just closes.
TEST_F(ExpenseDialogBooksTest, LeavingWithTypedEntriesAsksFirst) {
  struct Case {
    const char* how;
    const char* answer;
    bool stays;
    size_t stored;
  };
  // Each way out is paired with a different answer. The stored counts run on through the loop:
  // cancel and discard leave 0, and the last case saves its 120 and makes it 1.
  const Case cases[] = {{"expense:cancel", "unsavedChanges:cancel", true, 0},
                        {"escape", "unsavedChanges:discard", false, 0},
                        {"expense:close", "unsavedChanges:save", false, 1}};
  for (const Case& c : cases) {
    // Has to exist before the dialog is left, since it answers the question while the click or key
    // is still being handled.
    LeaveQuestion question(c.answer);
    auto leave = [&c](ExpenseDialog& d) {
      if (QLatin1String(c.how) == QLatin1String("escape")) QTest::keyClick(&d, Qt::Key_Escape);
      else d.findChild<QAbstractButton*>(QString::fromLatin1(c.how))->click();
      QApplication::processEvents();
    };
    auto untouched = dialog();
    untouched->show();
    leave(*untouched);
    // The same object watches both dialogs, so 0 here and 1 further down show that only the typed
    // entry led to a question.
    EXPECT_EQ(question.asked(), 0) << c.how;
    EXPECT_FALSE(untouched->isVisible()) << c.how;
    auto d = dialog();
    d->show();
    field<QLineEdit>(*d, "expense:amount")->setText("120");
    leave(*d);
    EXPECT_EQ(question.asked(), 1) << c.how;
    EXPECT_EQ(d->isVisible(), c.stays) << c.how;
    EXPECT_EQ(state->expenses().size(), c.stored) << c.how;
  }
}

// Paid by UPI while the company has two accounts (the new file's default and SBI): the dialog
// asks which, the expense moves that account once, and back when it becomes cash.
TEST_F(ExpenseDialogBooksTest, AUpiExpenseMovesTheAccountItNamesOnceAndBackWhenItBecomesCash) {
  BankAccount account;
  account.accountDisplayName = "SBI Current";
  account.bankName = "SBI";
  account.openingBalance = 10000;
  state->addBankAccount(account);
  ASSERT_EQ(state->bankAccounts().size(), 2u);
  const auto balanceOf = [this](const char* name) {
    for (const BankAccount& a : state->bankAccounts())
      if (a.accountDisplayName == QLatin1String(name)) return a.currentBalance;
    // Marks an unknown name, so a missing account does not look like an empty one.
    return -1.0;
  };
  const double opening = bankTotal(), sbi = balanceOf("SBI Current");
  auto d = dialog();
  field<QLineEdit>(*d, "expense:amount")->setText("700");
  auto* box = field<QComboBox>(*d, "expense:account");
  // The dialog is never shown in this test, so isVisible would be false in any case; isVisibleTo
  // tells whether the box would appear with the dialog.
  EXPECT_FALSE(box->isVisibleTo(d.get())) << "cash names no account";
  auto* mode = field<QComboBox>(*d, "expense:mode");
  mode->setCurrentIndex(mode->findText("UPI / QR"));
  EXPECT_TRUE(box->isVisibleTo(d.get()));
  // With two accounts nothing is chosen for the user: this save is refused, and the same dialog
  // succeeds once an account is set.
  d->save();
  EXPECT_EQ(messageText(), "Choose the account this expense was paid from.");
  EXPECT_TRUE(state->expenses().empty());
  box->setCurrentIndex(box->findData("SBI Current"));
  d->save();
  ASSERT_EQ(state->expenses().size(), 1u);
  EXPECT_DOUBLE_EQ(balanceOf("SBI Current"), sbi - 700);
  // Both the account and the sum fall by exactly 700, so the expense was booked once and on no
  // other account.
  EXPECT_DOUBLE_EQ(bankTotal(), opening - 700);
  EXPECT_EQ(cashRows("cash_out"), 0);
  // The chosen account must not turn up in the text the user typed as notes, which was left empty
  // here.
  EXPECT_EQ(expense_notes::description(state->expenses().front()), "");

  // Reopened, it shows its account; made cash, the account gets the money back.
  auto edit = dialog(state->expenses().front());
  EXPECT_EQ(field<QComboBox>(*edit, "expense:account")->currentData().toString(), "SBI Current");
  auto* editMode = field<QComboBox>(*edit, "expense:mode");
  editMode->setCurrentIndex(editMode->findText("Cash"));
  edit->save();
  // Changing to cash takes back the bank entry and adds one cash row, so the expense is never
  // counted in both places.
  EXPECT_DOUBLE_EQ(bankTotal(), opening);
  EXPECT_DOUBLE_EQ(balanceOf("SBI Current"), sbi);
  EXPECT_EQ(cashRows("cash_out"), 1);
}

TEST_F(ExpenseDialogBooksTest, BadAmountsAreRefusedAndStoreNothing) {
  for (const char* bad : {"0", "-5", "abc", ""}) {
    SCOPED_TRACE(bad);
    auto d = dialog();
    field<QLineEdit>(*d, "expense:amount")->setText(bad);
    d->save();
    EXPECT_TRUE(state->expenses().empty());
    // Searched in the dialog itself, since a refusal is shown there and the dialog stays in use.
    auto* bar = d->findChild<QLabel*>("messageBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), "Please enter a valid expense amount");
    EXPECT_EQ(field<QLineEdit>(*d, "expense:amount")->text(), bad);  // entries stay as typed
  }
  // The limit is above zero, not one: half a rupee is accepted.
  auto d = dialog();
  field<QLineEdit>(*d, "expense:amount")->setText("0.5");
  d->save();
  ASSERT_EQ(state->expenses().size(), 1u);
  EXPECT_DOUBLE_EQ(state->expenses().front().grandTotal, 0.5);
}

TEST_F(ExpenseDialogBooksTest, TypeCardsResetTheCategoryAndTheCustomEntry) {
  auto d = dialog();
  auto* category = field<QComboBox>(*d, "expense:category");
  auto* customBox = field<QWidget>(*d, "expense:customCategoryBox");
  d->show();
  field<QPushButton>(*d, "expense:type:Direct")->click();
  EXPECT_EQ(category->currentText(), "Freight & Transportation (Inward)");
  category->setCurrentIndex(category->count() - 1);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
  // has to emit it.
  emit category->activated(category->count() - 1);
  EXPECT_TRUE(customBox->isVisible());
  EXPECT_EQ(d->fields().type, "Direct");
  // The custom entry is open but empty, so the category falls back to the first one of the Direct
  // type instead of being stored blank.
  EXPECT_EQ(expense_notes::savedCategory(d->fields()), "Freight & Transportation (Inward)");  // no name typed
  field<QPushButton>(*d, "expense:type:Indirect")->click();
  EXPECT_EQ(category->currentText(), "Office & Shop Rent");
  EXPECT_FALSE(customBox->isVisible());
}

TEST_F(ExpenseDialogBooksTest, ACustomCategoryIsSavedUnchangedOnUpdate) {
  auto d = dialog();
  auto* category = field<QComboBox>(*d, "expense:category");
  emit category->activated(category->count() - 1);
  field<QLineEdit>(*d, "expense:customCategory")->setText("Machine Lubricants");
  field<QLineEdit>(*d, "expense:amount")->setText("120");
  d->save();
  ASSERT_EQ(state->expenses().size(), 1u);
  auto edit = dialog(state->expenses().front());
  // The stored name is not in the list, so the edit form selects the custom entry. Saving without
  // touching anything must keep the typed name, not the label of that entry.
  EXPECT_EQ(field<QComboBox>(*edit, "expense:category")->currentText(), "+ Add Custom Category");
  edit->save();
  EXPECT_EQ(state->expenses().front().notes.value_or(""), "Type: Indirect | Category: Machine Lubricants");
  EXPECT_EQ(state->expenses().front().partyName, "Machine Lubricants");
}

TEST_F(ExpenseDialogBooksTest, DeletingFromTheRegisterAsksFirstAndRemovesTheCashRow) {
  auto d = dialog();
  field<QLineEdit>(*d, "expense:amount")->setText("500");
  d->save();
  ASSERT_EQ(cashRows("cash_out"), 1);
  // Copied out now, because the voucher it comes from is deleted below.
  const qint64 id = *state->expenses().front().id;
  std::vector<QString> asked;
  bool answer = false;
  ExpensesScreen::Hooks hooks;
  hooks.clock = &clock;
  hooks.timers = &timers;
  // Records each question and returns whatever answer holds at that moment, so the same hook first
  // refuses and later agrees.
  hooks.confirmDelete = [&](QWidget*, const QString& text) {
    asked.push_back(text);
    return answer;
  };
  ExpensesScreen register_(*state, [] {}, hooks, &page);
  page.show();
  register_.resize(1366, 700);
  register_.setPeriod("All Time");
  register_.deleteExpense(id);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "Are you sure you want to delete expense voucher EXP-001 (Office & Shop Rent - ₹ 500.00)? This action "
            "cannot be undone.");
  EXPECT_EQ(state->expenses().size(), 1u);
  answer = true;
  register_.deleteExpense(id);
  EXPECT_TRUE(state->expenses().empty());
  EXPECT_EQ(cashRows("cash_out"), 0);
  EXPECT_EQ(messageText(), "Expense EXP-001 deleted successfully.");
  // The books change at once, but the register's list is refreshed by a timer that has to be
  // advanced first.
  timers.advance(1);
  EXPECT_EQ(register_.model()->rowCount(), 0);
}

TEST_F(ExpenseDialogBooksTest, AFailingStoreKeepsTheDialogOpenWithItsEntries) {
  auto first = dialog();
  field<QLineEdit>(*first, "expense:amount")->setText("500");
  first->save();
  ASSERT_EQ(state->expenses().size(), 1u);
  // Saved while the store still works, so the update case has something to edit and both cases
  // have an amount that must survive.
  const Invoice stored = state->expenses().front();
  struct Case {
    const char* what;
    const char* trigger;
    bool edit;
  };
  // RAISE(ABORT) makes SQLite undo the statement and report an error, which plays a store that
  // refuses the write.
  const Case cases[] = {
      {"a new expense", "CREATE TRIGGER refuse BEFORE INSERT ON invoices BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
       false},
      {"an update", "CREATE TRIGGER refuse BEFORE UPDATE ON invoices BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db().execute(c.trigger);
    auto d = c.edit ? dialog(stored) : dialog();
    d->show();
    field<QLineEdit>(*d, "expense:amount")->setText("750");
    field<QLineEdit>(*d, "expense:reference")->setText("R-9");
    d->save();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(field<QLineEdit>(*d, "expense:amount")->text(), "750");
    EXPECT_EQ(field<QLineEdit>(*d, "expense:reference")->text(), "R-9");
    // The button must work again, so the user can retry with the same entries.
    EXPECT_TRUE(field<QPushButton>(*d, "expense:save")->isEnabled());
    const auto bars = d->findChildren<QLabel*>("messageBar");
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_TRUE(bars.last()->text().startsWith("The expense could not be saved: ")) << bars.last()->text().toStdString();
    // Nothing is left half written: still one voucher at 500, not 750, and its single cash row.
    ASSERT_EQ(state->expenses().size(), 1u);
    EXPECT_DOUBLE_EQ(state->expenses().front().grandTotal, 500);
    EXPECT_EQ(cashRows("cash_out"), 1);
    // Both triggers have the same name, so the next case could not create its own while this one
    // exists.
    db().execute("DROP TRIGGER refuse");
  }
}

// The register follows each write from the state's notice: a new expense joins the list, an
// edit repaints its own row without resetting the list, a delete leaves it.
TEST_F(ExpenseDialogBooksTest, TheRegisterFollowsEachWriteRowByRow) {
  for (const char* amount : {"500", "250"}) {
    auto d = dialog();
    field<QLineEdit>(*d, "expense:amount")->setText(amount);
    d->save();
  }
  ExpensesScreen::Hooks hooks;
  hooks.clock = &clock;
  hooks.timers = &timers;
  ExpensesScreen register_(*state, [] {}, hooks, &page);
  register_.setPeriod("All Time");
  auto* model = register_.model();
  // Checks the model's signals against its contents on every change and aborts the run on a
  // contradiction.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_DOUBLE_EQ(register_.totals().total, 750);
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy repaints(model, &QAbstractItemModel::dataChanged);

  const QString today = formatDayMonthYear(QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date());
  const qint64 added = state->recordExpense("Courier & Shipping", today, "Type: Indirect", "Blue Dart",
                                            PaymentMode::cash, 120, "C-1");
  timers.advance(1);
  ASSERT_EQ(model->rowCount(), 3);
  // A new expense may reset the list, but once only: 750 + 120 = 870.
  EXPECT_EQ(resets.count(), 1);
  EXPECT_DOUBLE_EQ(register_.totals().total, 870);
  bool listed = false;
  for (int r = 0; r < model->rowCount(); ++r) listed = listed || model->rowAt(r)->id == added;
  EXPECT_TRUE(listed);

  resets.clear();
  const Invoice* before = nullptr;
  for (const Invoice& e : state->expenses())
    if (e.invoiceNumber == "EXP-001") before = &e;
  ASSERT_TRUE(before);
  const Invoice old = *before;
  Invoice::Changes changes;
  // The three amounts change together, so the expense stays fully paid.
  changes.grandTotal = changes.subtotal = changes.paidAmount = 600.0;
  state->updateInvoice(old.copyWith(changes), old);
  timers.advance(1);
  EXPECT_EQ(resets.count(), 0);
  // The edit must arrive as one change of one row. The first argument of dataChanged is the top
  // left index, which gives that row.
  ASSERT_EQ(repaints.count(), 1);
  const int row = repaints.first().first().value<QModelIndex>().row();
  EXPECT_EQ(model->rowAt(row)->id, *old.id);
  EXPECT_DOUBLE_EQ(model->rowAt(row)->amount, 600);
  // 870 - 500 + 600 = 970; the delete below then takes off the new 600, leaving 250 + 120 = 370.
  EXPECT_DOUBLE_EQ(register_.totals().total, 970);

  state->deleteInvoice(*old.id);
  timers.advance(1);
  EXPECT_EQ(model->rowCount(), 2);
  for (int r = 0; r < model->rowCount(); ++r) EXPECT_NE(model->rowAt(r)->id, *old.id);
  EXPECT_DOUBLE_EQ(register_.totals().total, 370);
}

}  // namespace
}  // namespace zelk::test
