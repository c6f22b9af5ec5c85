/*
 * Drives the bank accounts page through its menus and dialogs over a database file, then compares
 * balances, passbook rows and cash rows with worked figures. The first test is one long sequence
 * over a single state, so a step's figures build on the steps before it and no step can be moved
 * or dropped alone. Its helpers find accounts by display name, open a money dialog through the
 * account's menu, and settle the timers so that notices reach the page before anything is read.
 * The other two tests start from fresh books and cover refused entries and a failing store.
 */
#include "cash_bank_fixture.h"
#include "screens/cash_bank/bank_account_dialog.h"
#include "screens/cash_bank/bank_accounts_view.h"
#include "screens/cash_bank/cash_ledger_rows.h"
#include "screens/cash_bank/money_move_dialog.h"
#include "screens/cash_bank/passbook_model.h"
#include "screens/cash_bank/passbook_rows.h"
#include "widgets/confirmation_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace zelk::test {
namespace {

// One sitting at the bank accounts page over a database file, step by step as a user would
// go, with the figures checked after every step.
class CashBankFlowTest : public CashBankTest {
 protected:
  BankAccountsView& bank() { return view<BankAccountsView>(); }

  // The reference points into the state's own account list, so use it before the next action that
  // reloads the accounts. An unknown name throws, which stops the test instead of letting it
  // compare the figures of a wrong account.
  const BankAccount& accountNamed(const QString& name) {
    for (const BankAccount& a : state->bankAccounts())
      if (a.accountDisplayName == name) return a;
    throw std::runtime_error("no account " + name.toStdString());
  }
  double balanceOf(const QString& name) { return accountNamed(name).currentBalance; }
  // Selecting the account is what makes the page's passbook show it, and the settle lets the model
  // rebuild before its rows are copied. The account stays selected afterwards.
  std::vector<PassbookRow> passbookOf(const QString& name) {
    state->selectBankAccount(accountNamed(name));
    settle();
    return bank().passbookModel()->rows();
  }
  // The newest cash row comes first, so this is the row written by the step just taken. At least
  // one cash row must exist, because front() on an empty list is undefined.
  CashLedgerRow lastCashRow() { return cashLedgerRows(state->cashTransactions()).front(); }

  // Presses the deposit, withdraw or transfer entry of the displayed account's menu.
  MoneyMoveDialog* openMoneyDialog(const QString& account, const QString& entry) {
    bank().tapAccount(*accountNamed(account).id);
    settle();
    // The menu is owned here and goes away on return, while the dialog its entry opened lives on
    // under the window. When the entry opens no dialog the result is null, which step 6 relies on.
    std::unique_ptr<QMenu> menu(bank().detailMenu(true));
    trigger(menu.get(), entry);
    settle();
    return openDialog<MoneyMoveDialog>();
  }

  // 0, -5 and "abc" leave the dialog open and change nothing.
  void refusesBadAmounts(MoneyMoveDialog* dialog) {
    const double cash = state->cashBalance();
    // A copy, not a reference, so the comparison below is against the figures from before the
    // attempts.
    const auto balances = state->bankAccounts();
    for (const char* bad : {"0", "-5", "abc"}) {
      fillAndConfirm(dialog, {{"field:amount", QString::fromLatin1(bad)}});
      EXPECT_TRUE(dialog->isVisible()) << bad;
    }
    EXPECT_EQ(state->cashBalance(), cash);
    // Stops here when the sizes differ, so the index loop cannot run past either list.
    ASSERT_EQ(state->bankAccounts().size(), balances.size());
    for (size_t i = 0; i < balances.size(); ++i)
      EXPECT_EQ(state->bankAccounts()[i].currentBalance, balances[i].currentBalance);
  }

  void confirmTheOpenQuestion() {
    auto* question = openDialog<ConfirmationDialog>();
    ASSERT_NE(question, nullptr);
    question->confirmButton()->click();
    settle();
  }
};

TEST_F(CashBankFlowTest, AccountsMoneyAndTheRebuildFromAddingToDeleting) {
  makeScreen(QStringLiteral("Bank Accounts"));
  ASSERT_EQ(state->bankAccounts().size(), 1u);  // the company's default account
  EXPECT_EQ(state->cashBalance(), 0);

  // 1. "Main" through the shared add dialog, as the payment editors open it.
  QTimer::singleShot(0, [this] {
    // showAddBankDialog holds the test until its dialog closes, so the typing is queued beforehand
    // and runs inside the dialog's own event loop, where the dialog is the active modal widget.
    auto* dialog = qobject_cast<BankAccountDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->field(QStringLiteral("field:displayName"))->setText(QStringLiteral("Main"));
    dialog->field(QStringLiteral("field:opening"))->setText(QStringLiteral("1000"));
    dialog->confirmButton()->click();
  });
  const std::optional<BankAccount> main = showAddBankDialog(screen, *state, clock);
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->id);
  // The bank name was left empty and takes the display name.
  EXPECT_EQ(main->bankName, QStringLiteral("Main"));
  EXPECT_TRUE(main->printDetailsInInvoice);
  EXPECT_EQ(main->currentBalance, 1000);
  // Adding an account also selects it in the state; the page follows only after the notices have
  // been run by settle().
  EXPECT_EQ(state->selectedBankAccount()->id, main->id);
  settle();
  EXPECT_EQ(bank().displayedAccount()->id, main->id);

  // 2. Deposit 2000 into Main.
  MoneyMoveDialog* deposit = openMoneyDialog(QStringLiteral("Main"), QStringLiteral("Deposit Cash into Bank"));
  ASSERT_NE(deposit, nullptr);
  EXPECT_EQ(deposit->windowTitle(), QStringLiteral("Deposit Cash to Main"));
  // The dialog is still open afterwards with "abc" in the amount field, which the next fill
  // overwrites.
  refusesBadAmounts(deposit);
  fillAndConfirm(deposit, {{"field:amount", "2000"}, {"field:notes", "  Counter cash "}});
  EXPECT_EQ(openDialog<MoneyMoveDialog>(), nullptr);
  // The deposit moves 2000 from cash to bank: cash goes 0 - 2000 = -2000, as a negative cash
  // balance is allowed, and Main goes 1000 + 2000 = 3000.
  EXPECT_EQ(state->cashBalance(), -2000);
  EXPECT_EQ(balanceOf(QStringLiteral("Main")), 3000);
  {
    const auto rows = passbookOf(QStringLiteral("Main"));
    // Only the deposit is listed; the opening balance of 1000 makes no passbook row of its own.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(bankTxTypeLabel(rows[0].type), QStringLiteral("Deposit"));
    EXPECT_EQ(passbookAmountText(rows[0]), QStringLiteral("+ ₹ 2,000.00"));
    EXPECT_EQ(rows[0].date, QStringLiteral("14/12/2026, 03:15 PM"));
    // The spaces typed around the note are trimmed.
    EXPECT_EQ(rows[0].notes, QStringLiteral("Counter cash"));
    // The same deposit is money in for the bank and money out for the cash ledger.
    EXPECT_FALSE(lastCashRow().inflow);
    EXPECT_EQ(lastCashRow().note, QStringLiteral("Cash deposited into Main"));
    EXPECT_EQ(lastCashRow().date, QStringLiteral("14/12/2026, 03:15 PM"));
  }

  // 3. "Second", then 1000 from Main to it.
  bank().openAddBank();
  fillAndConfirm(openDialog<BankAccountDialog>(), {{"field:displayName", "Second"}, {"field:bankName", "Axis"}});
  EXPECT_EQ(state->selectedBankAccount()->accountDisplayName, QStringLiteral("Second"));
  MoneyMoveDialog* transfer = openMoneyDialog(QStringLiteral("Main"), QStringLiteral("Transfer to Another Bank"));
  ASSERT_NE(transfer, nullptr);
  ASSERT_NE(transfer->accountChoice(), nullptr);
  EXPECT_EQ(transfer->accountChoice()->count(), 2);  // every account but Main
  EXPECT_EQ(transfer->accountChoice()->itemText(0), QStringLiteral("Primary Bank Account"));
  // Entry 0 is the default account, so entry 1 is Second.
  transfer->accountChoice()->setCurrentIndex(1);
  refusesBadAmounts(transfer);
  fillAndConfirm(transfer, {{"field:amount", "1000"}});
  // Main goes 3000 - 1000 = 2000 and Second, added without an opening balance, goes 0 + 1000 =
  // 1000. Each passbook row names the other side, and cash is untouched.
  EXPECT_EQ(balanceOf(QStringLiteral("Main")), 2000);
  EXPECT_EQ(balanceOf(QStringLiteral("Second")), 1000);
  EXPECT_EQ(passbookOf(QStringLiteral("Main")).front().name, QStringLiteral("Transfer to Second"));
  EXPECT_EQ(passbookOf(QStringLiteral("Second")).front().name, QStringLiteral("Transfer from Main"));
  EXPECT_EQ(state->cashBalance(), -2000);
  screenshot(window.get(), QStringLiteral("flow_after_transfer_1366"));

  // 4. 400 out of Second: cash flows in.
  MoneyMoveDialog* withdraw = openMoneyDialog(QStringLiteral("Second"), QStringLiteral("Withdraw Cash from Bank"));
  ASSERT_NE(withdraw, nullptr);
  refusesBadAmounts(withdraw);
  fillAndConfirm(withdraw, {{"field:amount", "400"}});
  // Second goes 1000 - 400 = 600 and cash goes -2000 + 400 = -1600.
  EXPECT_EQ(balanceOf(QStringLiteral("Second")), 600);
  EXPECT_EQ(state->cashBalance(), -1600);
  EXPECT_TRUE(lastCashRow().inflow);
  EXPECT_EQ(passbookOf(QStringLiteral("Second")).front().name, QStringLiteral("Cash Withdrawal"));

  // 5. Main's opening balance to 1500 and back; an unreadable one changes nothing.
  for (const auto& [typed, opening, current] :
       {std::tuple{"1500", 1500.0, 2500.0}, std::tuple{"1000", 1000.0, 2000.0}, std::tuple{"abc", 1000.0, 2000.0}}) {
    bank().openEditBank(accountNamed(QStringLiteral("Main")));
    fillAndConfirm(openDialog<BankAccountDialog>(), {{"field:opening", QString::fromLatin1(typed)}});
    // The current balance moves by the change in the opening one: 2000 + (1500 - 1000) = 2500,
    // then 2500 - 500 = 2000. For "abc" the stored opening of 1000 is kept, and the edit still
    // reports success.
    EXPECT_EQ(accountNamed(QStringLiteral("Main")).openingBalance, opening) << typed;
    EXPECT_EQ(balanceOf(QStringLiteral("Main")), current) << typed;
    EXPECT_EQ(messageBarText(), QStringLiteral("Bank \"Main\" updated successfully!"));
  }
  // The deposit and the outgoing transfer; changing the opening balance adds no row.
  EXPECT_EQ(passbookOf(QStringLiteral("Main")).size(), 2u);

  // 6. With Main alone a transfer has nowhere to go.
  for (const char* gone : {"Second", "Primary Bank Account"}) {
    bank().confirmDelete(accountNamed(QString::fromLatin1(gone)));
    confirmTheOpenQuestion();
  }
  ASSERT_EQ(state->bankAccounts().size(), 1u);
  EXPECT_EQ(openMoneyDialog(QStringLiteral("Main"), QStringLiteral("Transfer to Another Bank")), nullptr);
  EXPECT_EQ(messageBarText(), QStringLiteral("Please add another bank account first to transfer funds."));

  // 7. The rebuild: Main's 2000 (opening 1000 and its own rows), then a sale of 1000, a sale
  // of 500 and a purchase of 300 paid by bank transfer.
  const char* documents[][3] = {
      {"sale", "1000", "2026-12-01"}, {"sale", "500", "2026-12-02"}, {"purchase", "300", "2026-12-03"}};
  int number = 0;
  for (const auto& [type, amount, date] : documents) {
    // The documents go straight into the table, past the state, so Main's balance stays at 2000
    // until the rebuild reads them. One amount fills the subtotal, grand total and paid amount,
    // which makes each document fully paid.
    db().execute(
        "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
        "grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, business_id) "
        "VALUES (?, ?, 'Ramesh', ?, ?, 0, 0, 0, ?, ?, 0, 'bankTransfer', 0, 1)",
        {"DOC-" + std::to_string(++number), type, date, std::stod(amount), std::stod(amount), std::stod(amount)});
  }
  bank().confirmSync(accountNamed(QStringLiteral("Main")));
  {
    // The question says what the rebuild takes.
    auto* question = openDialog<ConfirmationDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>("confirmationText")->text(),
              "This will take every document paid into this account by a non-cash mode and reconstruct the "
              "complete passbook ledger for \"Main\".\n\nYour calculated bank balance from invoices will be "
              "credited automatically.");
  }
  confirmTheOpenQuestion();
  // The rebuild runs beside the window and speaks once the state holds its rows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return messageBarText().startsWith(QStringLiteral("Synced")); }, 20000));
  // Sales add and the purchase takes away: 2000 + 1000 + 500 - 300 = 3200.
  EXPECT_EQ(messageBarText(), QStringLiteral("Synced successfully! Current Bank Balance: ₹ 3,200.00"));
  EXPECT_EQ(balanceOf(QStringLiteral("Main")), 3200);
  std::vector<double> after;
  // The state lists the newest row first, so inserting at the front puts the balances in document
  // order: 2000 + 1000 = 3000, then 3500, then 3200. Rows without a linked document, such as the
  // deposit, are left out.
  for (const BankTransaction& t : state->bankTransactions())
    if (t.linkedInvoiceId) after.insert(after.begin(), t.balanceAfter);
  EXPECT_EQ(after, (std::vector<double>{3000, 3500, 3200}));

  // 8. Deleting the only account leaves the company's default one.
  bank().confirmDelete(accountNamed(QStringLiteral("Main")));
  confirmTheOpenQuestion();
  ASSERT_EQ(state->bankAccounts().size(), 1u);
  // The default account was deleted in step 6, so this is a new one, made because no account was
  // left.
  EXPECT_EQ(state->bankAccounts().front().accountDisplayName, QStringLiteral("Primary Bank Account"));
  EXPECT_EQ(bank().displayedAccount()->accountDisplayName, QStringLiteral("Primary Bank Account"));
  // The cash rows of the deleted accounts stay.
  EXPECT_EQ(state->cashBalance(), -1600);
}

TEST_F(CashBankFlowTest, TheAddAndEditDialogsRefuseARepeatedAccountAndKeepTheirEntries) {
  makeScreen(QStringLiteral("Bank Accounts"));
  bank().openAddBank();
  auto* add = openDialog<BankAccountDialog>();
  fillAndConfirm(add, {{"field:displayName", "  "}});
  EXPECT_TRUE(add->isVisible());
  // The message is looked up inside the dialog, not on the page behind it.
  EXPECT_EQ(messageBarText(add), QStringLiteral("Please enter Account Display Name"));
  // Names are compared without regard to case, so this repeats "Primary Bank Account".
  fillAndConfirm(add, {{"field:displayName", "primary bank account"}});
  EXPECT_TRUE(add->isVisible());
  EXPECT_EQ(messageBarText(add), QStringLiteral("A bank account with this name already exists."));
  fillAndConfirm(add, {{"field:displayName", "HDFC"}, {"field:accountNumber", "501-XYZ"}});
  EXPECT_EQ(state->bankAccounts().size(), 2u);
  bank().openAddBank();
  auto* again = openDialog<BankAccountDialog>();
  // The name is new, but the number matches "501-XYZ" once case is ignored.
  fillAndConfirm(again, {{"field:displayName", "HDFC 2"}, {"field:accountNumber", "501-xyz"}});
  EXPECT_EQ(messageBarText(again), QStringLiteral("A bank account with this account number already exists."));
  EXPECT_EQ(again->field(QStringLiteral("field:displayName"))->text(), QStringLiteral("HDFC 2"));
  // Closes this dialog before the edit one opens, because openDialog() picks among the visible
  // dialogs of the same type.
  again->reject();
  bank().openEditBank(state->bankAccounts().front());
  auto* edit = openDialog<BankAccountDialog>();
  // An edit is checked against the other accounts as well: this number belongs to HDFC, so the
  // default account keeps its empty one.
  fillAndConfirm(edit, {{"field:accountNumber", "501-XYZ"}});
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(state->bankAccounts().size(), 2u);
  EXPECT_EQ(state->bankAccounts().front().accountNumber.value_or(QString()), QString());
}

TEST_F(CashBankFlowTest, AStoreErrorKeepsTheDialogOpenAndSaysWhy) {
  makeScreen(QStringLiteral("Bank Accounts"));
  MoneyMoveDialog* deposit =
      openMoneyDialog(QStringLiteral("Primary Bank Account"), QStringLiteral("Deposit Cash into Bank"));
  ASSERT_NE(deposit, nullptr);
  // Dropped only after the page has loaded and the dialog is open, so that the failure comes from
  // the deposit itself, which also has to write a cash row.
  db().exec("DROP TABLE cash_transactions");
  fillAndConfirm(deposit, {{"field:amount", "25"}});
  EXPECT_TRUE(deposit->isVisible());
  EXPECT_FALSE(messageBarText(deposit).isEmpty());
  EXPECT_EQ(deposit->field(QStringLiteral("field:amount"))->text(), QStringLiteral("25"));
  // The button must be usable again so the user can retry with the amount still in the field.
  EXPECT_TRUE(deposit->confirmButton()->isEnabled());
  // The bank side is not credited when the cash side cannot be written.
  EXPECT_EQ(balanceOf(QStringLiteral("Primary Bank Account")), 0);
}

}  // namespace
}  // namespace zelk::test
