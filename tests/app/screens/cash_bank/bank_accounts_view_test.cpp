/*
 * Works the cash and bank page through its widgets and checks what a user would see: listed rows,
 * labels, menus, dialogs and the message bar. Tests that need accounts of their own call
 * makeState, add them to the provider and then build the page with makeScreen. The lists are read
 * through the proxy models, so expected rows are those left after the search, in display order.
 * Further tests cover narrow windows, the back key inside the shell, and users with limited
 * rights.
 */
#include "screens/cash_bank/bank_accounts_view.h"
#include "cash_bank_fixture.h"
#include "screens/cash_bank/bank_account_dialog.h"
#include "screens/cash_bank/bank_accounts_model.h"
#include "screens/cash_bank/cash_in_hand_view.h"
#include "screens/cash_bank/cheques_view.h"
#include "screens/cash_bank/loan_accounts_view.h"
#include "screens/cash_bank/money_move_dialog.h"
#include "screens/cash_bank/passbook_detail_dialog.h"
#include "screens/cash_bank/passbook_model.h"

#include <QFrame>
#include <QListView>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace zelk::test {
namespace {

class BankAccountsViewTest : public CashBankTest {
 protected:
  // Looked up at each use instead of being kept, because a test may call makeScreen several times
  // and replace the page.
  BankAccountsView& bank() { return view<BankAccountsView>(); }

  // Gets the new id from the selected account, which relies on addBankAccount selecting what it
  // adds. The last account added is therefore also the one on display when the page opens.
  qint64 addAccount(const QString& name, const QString& bankName, double opening, const QString& branch = {}) {
    BankAccount a;
    a.accountDisplayName = name;
    a.bankName = bankName;
    a.branchName = branch;
    a.openingBalance = opening;
    // An account without entries stands at its opening balance, so both start equal.
    a.currentBalance = opening;
    state->addBankAccount(a);
    return *state->selectedBankAccount()->id;
  }

  // The rows the account list shows, by name.
  QStringList listedAccounts() {
    QStringList names;
    auto* proxy = bank().accountsProxy();
    for (int r = 0; r < proxy->rowCount(); ++r) names << proxy->index(r, 0).data().toString();
    return names;
  }
  // The amounts as the passbook shows them, with sign and grouping, such as "+ ₹ 1,500.00". They
  // identify the rows and their order in the checks below.
  QStringList listedPassbook() {
    QStringList amounts;
    auto* proxy = bank().passbookProxy();
    for (int r = 0; r < proxy->rowCount(); ++r) amounts << proxy->index(r, PassbookModel::Amount).data().toString();
    return amounts;
  }
  // Gives null for a name that is not on the page, so check it first where the label may be
  // absent.
  QLabel* label(const char* name) { return child<QLabel>(name); }
};

// Both spellings of the cash title lead to the same view, and an empty title falls back to the
// bank accounts.
TEST_F(BankAccountsViewTest, TheTitleChoosesTheView) {
  const std::pair<const char*, const char*> cases[] = {
      {"Bank Accounts", "bankAccountsView"}, {"Cash In Hand", "cashInHandView"},
      {"Cash-In-Hand", "cashInHandView"},    {"Cheques", "chequesView"},
      {"Loan Accounts", "loanAccountsView"}, {"", "bankAccountsView"}};
  for (const auto& [title, name] : cases) {
    makeScreen(QString::fromLatin1(title));
    EXPECT_EQ(screen->view()->objectName(), QString::fromLatin1(name)) << title;
    // Without the third argument of makeScreen the page is embedded and must not bring a bar of
    // its own.
    EXPECT_EQ(child<QFrame>("cashBankAppBar"), nullptr);
  }
}

TEST_F(BankAccountsViewTest, OpenedOnItsOwnThePageHasAnAppBarWithTheTitleAndABackAction) {
  // The last argument opens the page on its own instead of inside another one.
  makeScreen(QStringLiteral("Bank Accounts"), {1366, 768}, true);
  ASSERT_NE(label("cashBankAppBarTitle"), nullptr);
  EXPECT_EQ(label("cashBankAppBarTitle")->text(), QStringLiteral("Bank Accounts"));
  child<QToolButton>("cashBankBack")->click();
  EXPECT_EQ(backs, 1);
  const QImage shot = screenshot(window.get(), QStringLiteral("bank_accounts_pushed_1366"));
  EXPECT_FALSE(shot.isNull());
}

// Covers the list first and the passbook second, on the same page. The search cases depend on the
// exact balances and on the order in which accounts and entries are added, so changing one figure
// changes several expected lists.
TEST_F(BankAccountsViewTest, ListSearchesDetailsAndTheEmptyPassbook) {
  makeState();
  const qint64 hdfc =
      addAccount(QStringLiteral("HDFC Current"), QStringLiteral("HDFC Bank"), 1500, QStringLiteral("Fort"));
  // The bank repeats the account's name on purpose, for the second line that must stay empty.
  addAccount(QStringLiteral("Overdrawn"), QStringLiteral("Overdrawn"), -2500);
  const qint64 empty = addAccount(QStringLiteral("Fresh"), QStringLiteral("Axis"), 750);
  makeScreen(QStringLiteral("Bank Accounts"));
  auto* model = bank().accountsModel();
  // The books start with one account, "Primary Bank Account" at row 0. The three added here follow
  // at rows 1 to 3 in the order they were added.
  ASSERT_EQ(model->rowCount(), 4);
  // Second lines: the bank and branch; none where the bank repeats the name; no bar without a branch.
  EXPECT_EQ(model->at(1).secondLine, QStringLiteral("HDFC Bank | Fort"));
  EXPECT_EQ(model->at(2).secondLine, QString());
  EXPECT_EQ(model->at(3).secondLine, QStringLiteral("Axis"));
  // -2500 is shown as its magnitude in red; 0 in green.
  EXPECT_EQ(model->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), theme::kDanger);
  EXPECT_EQ(model->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), theme::kSuccess);

  // Mend: the empty passbook states the displayed account's own opening balance.
  EXPECT_EQ(bank().displayedAccount()->id, empty);
  EXPECT_EQ(label("openingSentence")->text(),
            QStringLiteral("Opening balance is currently ₹ 750.00. You can set an opening balance or sync past "
                           "bank-paid invoices into this ledger."));
  EXPECT_TRUE(child<QWidget>("emptyPassbook")->isVisible());
  screenshot(window.get(), QStringLiteral("bank_accounts_empty_passbook_1366"));

  struct Case {
    const char* query;
    QStringList listed;
  };
  // Balances are searched as plain numbers, not as displayed: "1500" finds HDFC Current but
  // "1,500" finds nothing, and "-2500" matches although the list shows no minus. Text matches the
  // account or the bank name in either case, so "axis" finds Fresh.
  const Case cases[] = {
      {"1500", {"HDFC Current"}}, {"1,500", {}},
      {"hdfc", {"HDFC Current"}}, {"axis", {"Fresh"}},
      {"-2500", {"Overdrawn"}},   {"", {"Primary Bank Account", "HDFC Current", "Overdrawn", "Fresh"}}};
  auto* search = child<QLineEdit>("accountSearch");
  for (const Case& c : cases) {
    search->setText(QString::fromLatin1(c.query));
    settle();
    EXPECT_EQ(listedAccounts(), c.listed) << c.query;
    // The "no accounts" label must follow the search result, not the number of accounts in the
    // books.
    EXPECT_EQ(label("noAccounts")->isVisible(), c.listed.isEmpty()) << c.query;
    // Hidden or not, the selected account stays on show.
    EXPECT_EQ(bank().displayedAccount()->id, empty) << c.query;
    EXPECT_EQ(label("accountCardName")->text(), QStringLiteral("Fresh")) << c.query;
  }
  search->setText(QStringLiteral("zzz"));
  settle();
  screenshot(window.get(), QStringLiteral("bank_accounts_nothing_found_1366"));
  search->clear();

  // The passbook search over rows of 1500 and 500.
  for (double amount : {1500.0, 500.0, 20.0})
    state->depositCashToBank(hdfc, QStringLiteral("14/12/2026, 03:15 PM"), {}, amount);
  // Has the same date and time as the three deposits, so only the order of entry can put it first
  // in the passbook.
  state->transferBetweenBanks(QStringLiteral("14/12/2026, 03:15 PM"), hdfc, {}, empty, 300);
  // Fresh is still on display from being added last; the passbook checks need the account that
  // received the deposits.
  bank().tapAccount(hdfc);
  settle();
  EXPECT_EQ(label("accountCardName")->text(), QStringLiteral("HDFC Current"));
  EXPECT_EQ(label("accountBankName")->text(), QStringLiteral("HDFC Bank"));
  // No account number was given, and a dash stands in its place.
  EXPECT_EQ(label("accountNumber")->text(), QStringLiteral("-"));
  EXPECT_FALSE(child<QWidget>("emptyPassbook")->isVisible());
  auto* passbookSearch = child<QLineEdit>("passbookSearch");
  // The digits 500 also occur in 1500, so "500" lists both deposits but neither 20 nor 300.
  // Amounts with a comma are not found here either. The three deposits come back as 20, 500,
  // 1,500, the latest entry first.
  const std::pair<const char*, QStringList> searches[] = {
      {"500", {"+ ₹ 500.00", "+ ₹ 1,500.00"}},
      {"1,500", {}},
      {"transfer", {"- ₹ 300.00"}},
      {"cash deposit", {"+ ₹ 20.00", "+ ₹ 500.00", "+ ₹ 1,500.00"}},
  };
  for (const auto& [query, listed] : searches) {
    passbookSearch->setText(QString::fromLatin1(query));
    settle();
    EXPECT_EQ(listedPassbook(), listed) << query;
  }
  passbookSearch->setText(QStringLiteral("1,500"));
  settle();
  // A search without hits shows the same panel as an account without entries.
  EXPECT_TRUE(child<QWidget>("emptyPassbook")->isVisible());
  // The sentence states the opening balance, not the current one: deposits of 2,020 and a transfer
  // of 300 have not changed the 1,500. The first 42 characters reach just past the amount.
  EXPECT_EQ(label("openingSentence")->text().left(42), QStringLiteral("Opening balance is currently ₹ 1,500.00. Y"));
  passbookSearch->clear();
  settle();
  screenshot(window.get(), QStringLiteral("bank_accounts_passbook_1366"));

  // A row's menu opens its details.
  std::unique_ptr<QMenu> menu(bank().passbookRowMenu(bank().passbookModel()->at(0)));
  // The menu was built for row 0 of the model, the latest entry, which is the transfer of 300 to
  // Fresh.
  EXPECT_EQ(actionTexts(menu.get()), QStringList({"View Details"}));
  trigger(menu.get(), QStringLiteral("View Details"));
  auto* detail = openDialog<PassbookDetailDialog>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->windowTitle(), QStringLiteral("Transfer Out"));
  QStringList lines;
  for (auto* line : detail->findChildren<QLabel*>(QStringLiteral("detailLine"))) lines << line->text();
  // The other account is named as the party, and the Notes line stays even when it is empty.
  EXPECT_EQ(lines, QStringList({"Party / Description: Transfer to Fresh", "Date: 14/12/2026, 03:15 PM",
                                "Amount: ₹ 300.00", "Notes: "}));
  screenshot(detail, QStringLiteral("passbook_detail_dialog"));
}

TEST_F(BankAccountsViewTest, MenusHoldTheirEntries) {
  makeScreen(QStringLiteral("Bank Accounts"));
  const BankAccount primary = state->bankAccounts().front();
  // The menu is built but not opened, and the caller owns it, hence the unique_ptr.
  std::unique_ptr<QMenu> row(bank().accountRowMenu(primary));
  EXPECT_EQ(actionTexts(row.get()), QStringList({"Edit / Opening Balance", "Sync Past Invoices", "Delete Account"}));
  std::unique_ptr<QMenu> wide(bank().detailMenu(true));
  // actionTexts leaves separators out, so they are counted on their own below.
  EXPECT_EQ(actionTexts(wide.get()),
            QStringList({"Edit Account / Opening Balance", "Sync Past Bank Invoices", "Deposit Cash into Bank",
                         "Withdraw Cash from Bank", "Transfer to Another Bank", "Delete Bank Account"}));
  int separators = 0;
  // A separator adds 1 and an ordinary entry 0.
  for (QAction* a : wide->actions()) separators += a->isSeparator();
  EXPECT_EQ(separators, 2);
  std::unique_ptr<QMenu> narrow(bank().detailMenu(false));
  // The narrow menu offers the same six actions in the same order, with shorter texts for some.
  EXPECT_EQ(actionTexts(narrow.get()), QStringList({"Edit / Opening Balance", "Sync Past Bank Invoices", "Deposit Cash",
                                                    "Withdraw Cash", "Transfer Bank Funds", "Delete Account"}));
}

// At 600 pixels the list and the detail take turns: one is hidden while the other shows. The test
// leaves the detail once by its back button and once by the back key, and each must bring the list
// back.
TEST_F(BankAccountsViewTest, NarrowWindowsOpenTheDetailScreenAndBothBacksReturn) {
  makeState();
  addAccount(QStringLiteral("Main"), QStringLiteral("SBI"), 100);
  makeScreen(QStringLiteral("Bank Accounts"), {600, 800});
  ASSERT_TRUE(bank().isNarrow());
  EXPECT_FALSE(child<QWidget>("bankDetailHeader")->isVisible());
  EXPECT_FALSE(label("accountCardName")->isVisible());
  EXPECT_FALSE(child<QPushButton>("depositWithdraw")->isVisible());
  screenshot(window.get(), QStringLiteral("bank_accounts_600"));

  auto* list = bank().accountList();
  // Clicks a quarter of the row's width left of its centre, well away from the menu at the right
  // edge. In a row 400 pixels wide that is 100 pixels from the left.
  auto tapRow = [&](int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(rect.width() / 4, 0));
    settle();
  };
  // Row 1 is Main, since Primary Bank Account holds row 0.
  tapRow(1);
  EXPECT_TRUE(bank().isDetailShown());
  EXPECT_TRUE(child<QWidget>("bankDetailHeader")->isVisible());
  EXPECT_EQ(label("bankDetailTitle")->text(), QStringLiteral("Main"));
  EXPECT_TRUE(label("accountCardName")->isVisible());
  EXPECT_FALSE(child<QWidget>("accountPanel")->isVisible());
  screenshot(window.get(), QStringLiteral("bank_account_detail_600"));
  child<QToolButton>("bankDetailBack")->click();
  EXPECT_FALSE(bank().isDetailShown());
  EXPECT_TRUE(child<QWidget>("accountPanel")->isVisible());

  tapRow(0);
  EXPECT_EQ(label("bankDetailTitle")->text(), QStringLiteral("Primary Bank Account"));
  // The key goes to the search field, not to the page, because a focused field must not keep Back
  // from closing the detail.
  QTest::keyClick(child<QLineEdit>("passbookSearch"), Qt::Key_Back);
  EXPECT_FALSE(bank().isDetailShown());

  // The "⋮" of a row opens its menu instead of the account.
  const QRect rect = list->visualRect(list->model()->index(1, 0));
  // Lands 47 pixels left of the row's right edge, at half its height, where the "⋮" is. The offset
  // depends on the row's layout and has to follow if that changes.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 10 - 22 - 15, rect.center().y()));
  settle();
  EXPECT_FALSE(bank().isDetailShown());
  auto* menu = list->findChild<QMenu*>(QStringLiteral("menu:accountRow"));
  // The menu may have the list or the whole view as its parent, so both are searched.
  if (!menu) menu = bank().findChild<QMenu*>(QStringLiteral("menu:accountRow"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // Closed here so that no popup is left open when the window goes away.
  menu->close();
}

// Inside the narrow shell the system back closes the detail screen first and only then
// leaves the page.
TEST_F(ShellTest, TheSystemBackClosesTheBankDetailBeforeLeavingThePage) {
  BankAccount main;
  main.id = 1;
  main.accountDisplayName = QStringLiteral("Main");
  main.bankName = QStringLiteral("SBI");
  // Put into the store before makeShell, so the account is there when the shell loads its books.
  store.company(1).bankAccounts = {main};
  auto& screen = makeShell({600, 800});
  // Gives the shell an earlier page to return to; the last check expects Back to end up there.
  screen.shell().setSelectedIndex(kPageParties);
  screen.shell().showCashBankTab(QStringLiteral("Bank Accounts"));
  settle();
  auto* bank = screen.currentPage()->findChild<BankAccountsView*>();
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(screen.currentPage()->findChild<QFrame*>(QStringLiteral("cashBankAppBar")), nullptr);
  bank->tapAccount(1);
  // Runs the timers that are due with no delay, so work put off to the next turn is done before
  // the check.
  timers.advance(0);
  settle();
  ASSERT_TRUE(bank->isDetailShown());
  auto* field = bank->findChild<QLineEdit*>(QStringLiteral("passbookSearch"));
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Back);
  EXPECT_FALSE(bank->isDetailShown());
  // The first Back is used up by the detail, and the shell must still be on the cash and bank
  // page.
  EXPECT_EQ(screen.shell().selectedIndex(), kPageCashBank);
  // Sent to the account search this time, because the passbook search went out of sight with the
  // detail.
  QTest::keyClick(bank->findChild<QLineEdit*>(QStringLiteral("accountSearch")), Qt::Key_Back);
  EXPECT_EQ(screen.shell().selectedIndex(), kPageParties);
}

// Rights are checked at two levels: the widgets offer no changing action, and the methods behind
// them refuse when called directly. The second level matters because a call can reach a method
// without its button.
TEST_F(BankAccountsViewTest, AUserWhoMayOnlyViewSeesNoAddEditDeleteOrMoneyEntries) {
  makeState();
  state->setCurrentUser(staffWith({{"Cash & Bank", {"view"}}}));
  for (const char* title : {"Bank Accounts", "Cash In Hand", "Cheques", "Loan Accounts"}) {
    makeScreen(QString::fromLatin1(title));
    const QString suffix = QString::fromLatin1(title).replace(' ', '_').toLower();
    screenshot(window.get(), QStringLiteral("view_only_") + suffix);
    // The list covers all four pages, so most names are missing on any one of them. A button
    // passes if it is absent or hidden.
    for (const char* button : {"addBank", "depositWithdraw", "emptySync", "emptyOpening", "adjustCash",
                               "transferToBank", "addCheque", "addLoan"}) {
      if (auto* b = child<QPushButton>(button)) {
        EXPECT_FALSE(b->isVisible()) << title << " " << button;
      }
    }
  }
  makeScreen(QStringLiteral("Bank Accounts"));
  const BankAccount primary = state->bankAccounts().front();
  // Without the right, entries are left out rather than greyed, so the menus come back empty. They
  // are plain pointers owned by this loop, which deletes each after its check.
  for (QMenu* menu : {bank().accountRowMenu(primary), bank().detailMenu(true), bank().detailMenu(false)}) {
    EXPECT_TRUE(menu->isEmpty()) << menu->objectName().toStdString();
    delete menu;
  }
  // A menu with no entries must not leave its button behind.
  EXPECT_FALSE(child<QToolButton>("bankDetailMenu")->isVisible());
  // A refused call says so and opens nothing.
  bank().openDeposit(primary);
  settle();
  // The refusal comes before the dialog is made: there is a message but no dialog.
  EXPECT_EQ(openDialog<MoneyMoveDialog>(), nullptr);
  EXPECT_EQ(messageBarText(), QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Deposit Cash\"."));
  // Reports the refusal in its result as well as in the message bar.
  EXPECT_FALSE(showAddBankDialog(screen, *state, clock));
  EXPECT_EQ(messageBarText(),
            QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Add Bank Account\"."));
  bank().confirmDelete(primary);
  EXPECT_EQ(openDialog<ConfirmationDialog>(), nullptr);
  // The one account the books started with is still there after the refused delete.
  EXPECT_EQ(state->bankAccounts().size(), 1u);

  // Without the view right a page opened on its own shows nothing of the books.
  state->setCurrentUser(staffWith({{"Sale", {"view"}}}));
  makeScreen(QStringLiteral("Bank Accounts"), {1366, 768}, true);
  // The cast also gives null when there is no view at all, so the check holds whether the page
  // shows something else or nothing.
  EXPECT_EQ(qobject_cast<BankAccountsView*>(screen->view()), nullptr);
}

}  // namespace
}  // namespace zelk::test

namespace zelk::test {
namespace {

// Every dialog of the page, opened in a narrow window: its title, its width and a picture.
TEST_F(BankAccountsViewTest, EveryDialogOpensInANarrowWindow) {
  makeState();
  addAccount(QStringLiteral("Second"), QStringLiteral("Axis"), 0);
  // A copy, so the cases below keep a valid account whatever happens to the selection while they
  // run.
  const BankAccount second = *state->selectedBankAccount();
  struct Case {
    const char* title;
    const char* name;
    // Called after makeScreen has built the page for the case, so bank() and view() inside it find
    // the new page and not an earlier one.
    std::function<void()> open;
  };
  // The lambdas capture by reference, so second must live as long as this list. Each expected name
  // is the full window title, which for money moves includes the account's name.
  const std::vector<Case> cases{
      {"Bank Accounts", "Add Bank Account", [&] { bank().openAddBank(); }},
      {"Bank Accounts", "Edit Bank Account", [&] { bank().openEditBank(second); }},
      {"Bank Accounts", "Deposit Cash to Second", [&] { bank().openDeposit(second); }},
      {"Bank Accounts", "Withdraw Cash from Second", [&] { bank().openWithdraw(second); }},
      {"Bank Accounts", "Transfer from Second", [&] { bank().openTransfer(second); }},
      {"Bank Accounts", "Sync Past Bank Invoices?", [&] { bank().confirmSync(second); }},
      {"Bank Accounts", "Delete Bank Account?", [&] { bank().confirmDelete(second); }},
      {"Cash In Hand", "Adjust Cash Balance", [&] { view<CashInHandView>().openAdjustCash(); }},
      {"Cash In Hand", "Transfer Cash to Bank", [&] { view<CashInHandView>().openTransferToBank(); }},
      {"Cheques", "Add Cheque Record", [&] { view<ChequesView>().openAddCheque(); }},
      {"Loan Accounts", "Add Loan Account", [&] { view<LoanAccountsView>().openAddLoan(); }},
  };
  for (const Case& c : cases) {
    makeScreen(QString::fromLatin1(c.title), {600, 800});
    c.open();
    settle();
    // Dialogs closed before may still exist as hidden children, so only a visible one counts.
    QDialog* dialog = nullptr;
    for (QDialog* d : window->findChildren<QDialog*>())
      if (d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr) << c.name;
    EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.name));
    // Only dialogs built on CashBankDialog have the fixed width of 440, which leaves 160 of the
    // window's 600 pixels free. Other dialogs, such as plain confirmations, are checked by title
    // alone.
    if (qobject_cast<CashBankDialog*>(dialog)) {
      EXPECT_EQ(dialog->width(), 440) << c.name;
    }
    // The title becomes a file name: "Delete Bank Account?" gives dialog_600_Delete_Bank_Account.
    // The question mark has to go because Windows does not allow it in file names.
    screenshot(dialog, QStringLiteral("dialog_600_") + QString::fromLatin1(c.name).replace(' ', '_').remove('?'));
    // Closed before the next case builds its page, so no dialog is left open over a page being
    // replaced.
    dialog->reject();
    settle();
  }
}

}  // namespace
}  // namespace zelk::test
