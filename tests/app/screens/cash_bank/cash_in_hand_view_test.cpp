/*
 * Drives the cash screen through its dialogs and through rows put straight into the database, then
 * compares three readings of the result: the state's balance and transactions, the labels, and the
 * ledger text. Each test calls makeScreen before it uses cash(), and settle() after opening a
 * dialog so that the dialog can be found. The fixture's state outlives a single dialog, so a later
 * step builds on the balance an earlier one left.
 */
#include "screens/cash_bank/cash_in_hand_view.h"
#include "../../providers/memory_books_store.h"
#include "cash_bank_fixture.h"
#include "screens/cash_bank/adjust_cash_dialog.h"
#include "screens/cash_bank/cash_ledger_model.h"
#include "screens/cash_bank/money_move_dialog.h"
#include "widgets/chip.h"

#include <QComboBox>
#include <QTableView>

namespace zelk::test {
namespace {

class CashInHandViewTest : public CashBankTest {
 protected:
  CashInHandView& cash() { return view<CashInHandView>(); }
  // The ledger as shown: date, type, note and amount of each row.
  std::vector<QStringList> ledger() {
    // Cells are read as display text in model order, so a comparison checks the formatting and the
    // sorting as well as the values. The front row is the top one on screen.
    std::vector<QStringList> rows;
    auto* model = cash().ledgerModel();
    for (int r = 0; r < model->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < CashLedgerModel::ColumnCount; ++c) cells << model->index(r, c).data().toString();
      rows.push_back(cells);
    }
    return rows;
  }
  AdjustCashDialog* adjust() {
    cash().openAdjustCash();
    settle();
    // The lookup can give null, so callers assert on the result before they fill in fields.
    return openDialog<AdjustCashDialog>();
  }
};

TEST_F(CashInHandViewTest, AddingAndReducingCashByHand) {
  makeScreen(QStringLiteral("Cash In Hand"));
  EXPECT_EQ(child<QLabel>("cashBalance")->text(), QStringLiteral("₹ 0.00"));
  EXPECT_TRUE(child<QLabel>("noCashRows")->isVisible());
  screenshot(window.get(), QStringLiteral("cash_in_hand_empty_1366"));

  AdjustCashDialog* dialog = adjust();
  ASSERT_NE(dialog, nullptr);
  // A refused amount shows by the dialog staying open, which also lets the next value go into the
  // same dialog. Zero, a negative number and plain text must each be turned down.
  for (const char* bad : {"0", "-5", "abc"}) {
    fillAndConfirm(dialog, {{"field:amount", QString::fromLatin1(bad)}});
    EXPECT_TRUE(dialog->isVisible()) << bad;
  }
  // One check after the loop covers the three refusals: had one of them stored a row, the list
  // would not be empty.
  EXPECT_TRUE(state->cashTransactions().empty());
  screenshot(dialog, QStringLiteral("adjust_cash_dialog"));
  // The reason is left out here, so the note falls back to "Cash Added", and the same text is
  // stored as partyName.
  fillAndConfirm(dialog, {{"field:amount", "500"}});
  EXPECT_EQ(state->cashBalance(), 500);
  EXPECT_EQ(ledger(), (std::vector<QStringList>{{"14/12/2026", "Cash Inflow", "Cash Added", "₹ 500.00"}}));
  EXPECT_EQ(QString::fromStdString(state->cashTransactions().front()["partyName"].get<std::string>()),
            QStringLiteral("Cash Added"));

  dialog = adjust();
  // Index 1 reduces cash. The amount is still typed as a positive number: 500 - 200 leaves 300.
  dialog->direction()->setSelectedIndex(1);
  fillAndConfirm(dialog, {{"field:amount", "200"}, {"field:reason", " Tea for staff "}});
  EXPECT_EQ(state->cashBalance(), 300);
  // Both rows carry the same date, so the date alone cannot put the newer one on top. The note has
  // also lost the spaces typed around it.
  EXPECT_EQ(ledger().front(), QStringList({"14/12/2026", "Cash Outflow", "Tea for staff", "₹ 200.00"}));
  EXPECT_EQ(child<QLabel>("cashBalance")->text(), QStringLiteral("₹ 300.00"));
  EXPECT_FALSE(child<QLabel>("noCashRows")->isVisible());
}

TEST_F(CashInHandViewTest, StoredRowTypesCountByTheirDirection) {
  // The rows bypass the dialogs to bring in types and date forms that those do not produce in
  // these tests. Inflows are 100 + 7 + 3 and outflows 30 + 20 + 5, which gives 55.
  db().exec(
      "INSERT INTO cash_transactions (type, amount, date, description, business_id) VALUES "
      "('cash_in', 100, '2026-12-01', 'Opening', 1), ('cash_out', 30, '2026-12-02', 'Tea', 1), "
      "('bank_deposit', 20, '02/12/2026, 10:00 AM', 'To bank', 1), ('expense', 5, '2026-12-03', 'Odd', 1), "
      "('sale', 7, '2026-12-04', 'Old sale', 1), ('payment_in', 3, '2026-12-04', NULL, 1)");
  makeScreen(QStringLiteral("Cash In Hand"));
  EXPECT_EQ(state->cashBalance(), 55);
  EXPECT_EQ(child<QLabel>("cashBalance")->text(), QStringLiteral("₹ 55.00"));
  const auto rows = ledger();
  ASSERT_EQ(rows.size(), 6u);
  // Newest first, across two stored date forms. Compared as plain text, "02/12/2026, 10:00 AM"
  // would sort below each "2026-..." date and land last; here it stands among the rows of its own
  // day. A NULL description shows as "-".
  const std::vector<QStringList> expected{
      {"04/12/2026", "Cash Inflow", "-", "₹ 3.00"},     {"04/12/2026", "Cash Inflow", "Old sale", "₹ 7.00"},
      {"03/12/2026", "Cash Outflow", "Odd", "₹ 5.00"},  {"02/12/2026, 10:00 AM", "Cash Outflow", "To bank", "₹ 20.00"},
      {"02/12/2026", "Cash Outflow", "Tea", "₹ 30.00"}, {"01/12/2026", "Cash Inflow", "Opening", "₹ 100.00"},
  };
  EXPECT_EQ(rows, expected);
  screenshot(window.get(), QStringLiteral("cash_in_hand_1366"));
  makeScreen(QStringLiteral("Cash In Hand"), {600, 800});
  screenshot(window.get(), QStringLiteral("cash_in_hand_600"));
}

TEST_F(CashInHandViewTest, TheHeadingShowsFrom650PixelsOn) {
  // 640 and 650 close in on the width where the heading appears. The two buttons must stay visible
  // at each width, since they start the screen's actions.
  for (const auto& [width, shown] : {std::pair{650, true}, std::pair{640, false}, std::pair{1366, true}}) {
    makeScreen(QStringLiteral("Cash In Hand"), {width, 700});
    EXPECT_EQ(child<QLabel>("cashHeading")->isVisible(), shown) << width;
    EXPECT_TRUE(child<QPushButton>("adjustCash")->isVisible());
    EXPECT_TRUE(child<QPushButton>("transferToBank")->isVisible());
  }
}

TEST_F(CashInHandViewTest, CashIntoABank) {
  // The state is made ahead of the screen so that the second account is already there when the
  // dialog lists its choices.
  makeState();
  BankAccount second;
  second.accountDisplayName = QStringLiteral("Second");
  second.bankName = QStringLiteral("Axis");
  state->addBankAccount(second);
  makeScreen(QStringLiteral("Cash In Hand"));
  cash().openTransferToBank();
  settle();
  auto* dialog = openDialog<MoneyMoveDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Transfer Cash to Bank"));
  // "Primary Bank Account" is there from the start, so one added account makes two.
  ASSERT_EQ(dialog->accountChoice()->count(), 2);
  EXPECT_EQ(dialog->accountChoice()->currentText(), QStringLiteral("Primary Bank Account"));
  screenshot(dialog, QStringLiteral("transfer_cash_to_bank_dialog"));
  for (const char* bad : {"0", "-5", "abc"}) {
    fillAndConfirm(dialog, {{"field:amount", QString::fromLatin1(bad)}});
    EXPECT_TRUE(dialog->isVisible()) << bad;
  }
  // Picks the account that is not preselected, to show that the choice decides where the money
  // goes.
  dialog->accountChoice()->setCurrentIndex(1);
  fillAndConfirm(dialog, {{"field:amount", "1000"}, {"field:notes", "Evening"}});
  // Cash starts at 0 and may go below it: moving 1000 is accepted and leaves -1000.
  EXPECT_EQ(state->cashBalance(), -1000);
  // The note is built from the account's name; the typed "Evening" does not appear in this row.
  EXPECT_EQ(ledger().front(),
            QStringList({"14/12/2026, 03:15 PM", "Cash Outflow", "Cash deposited into Second", "₹ 1,000.00"}));
  EXPECT_EQ(state->bankAccounts().back().currentBalance, 1000);
}

TEST_F(CashInHandViewTest, WithoutABankAccountTheTransferSaysSo) {
  MemoryBooksStore books;  // a store that keeps no default account
  books.companies = {company(1, QStringLiteral("Sharma Traders"))};
  makeStateOver(books);
  // Stops the test if an account exists, because the transfer would then open its dialog and the
  // message would not be reached.
  ASSERT_TRUE(state->bankAccounts().empty());
  makeScreen(QStringLiteral("Cash In Hand"), {600, 800});
  cash().openTransferToBank();
  settle();
  EXPECT_EQ(openDialog<MoneyMoveDialog>(), nullptr);
  EXPECT_EQ(messageBarText(), QStringLiteral("No bank accounts available. Please add a bank account first."));
}

}  // namespace
}  // namespace zelk::test
