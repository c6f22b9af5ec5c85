/*
 * Takes loans through their life on the loan screen: added in a dialog, shown as a card, and paid
 * down by clicking the card's payment button. The helpers work through the same dialogs and clicks
 * as a user, while balances are read from the state. Cards are addressed by their row in the
 * proxy, so the right tab must be selected before a payment. Loans taken and loans given follow
 * the same arithmetic, and neither may add cash or bank rows.
 */
#include "screens/cash_bank/loan_accounts_view.h"
#include "cash_bank_fixture.h"
#include "screens/cash_bank/add_loan_dialog.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "screens/cash_bank/loan_accounts_model.h"
#include "widgets/chip.h"

#include <QListView>
#include <QPointer>
#include <QTabBar>

namespace zelk::test {
namespace {

class LoanAccountsViewTest : public CashBankTest {
 protected:
  LoanAccountsView& loans() { return view<LoanAccountsView>(); }
  void addLoan(bool given, const QString& name, const QString& party, const QString& principal, const QString& rate) {
    loans().openAddLoan();
    settle();
    // Guarded: a confirmed dialog deletes itself while the events settle.
    QPointer<AddLoanDialog> dialog = openDialog<AddLoanDialog>();
    // A failed ASSERT leaves this helper but not the test that called it, so the test runs on to
    // its own checks.
    ASSERT_NE(dialog, nullptr);
    // Index 1 is a loan given, 0 a loan taken.
    dialog->kind()->setSelectedIndex(given ? 1 : 0);
    fillAndConfirm(
        dialog, {{"field:name", name}, {"field:party", party}, {"field:principal", principal}, {"field:rate", rate}});
    // The null check comes first: once the dialog is deleted the QPointer is null and must not be
    // followed.
    EXPECT_TRUE(!dialog || !dialog->isVisible());
  }
  // Presses the card's "Record Payment" and pays `amount`.
  void pay(int card, const QString& amount) {
    QListView* cards = loans().cards();
    // The button's place is worked out from the card's rectangle, so the click follows the card
    // when the layout changes width.
    const QRect button = loanPaymentButtonRect(cards->visualRect(loans().proxy()->index(card, 0)));
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, button.center());
    settle();
    auto* dialog = openDialog<LoanPaymentDialog>();
    ASSERT_NE(dialog, nullptr);
    // Whether the payment was accepted is left to the caller, which allows a refused amount such
    // as "abc" to be tried too.
    fillAndConfirm(dialog, {{"field:amount", amount}});
  }
  double balanceOf(const QString& name) {
    for (const LoanAccount& l : state->loanAccounts())
      if (l.accountName == name) return l.currentBalance;
    // Marks a name that was not found. It cannot be taken for a repaid loan, whose balance is 0.
    return -1;
  }
  qint64 booksRows() {
    return db()
        .queryOne(
            "SELECT (SELECT COUNT(*) FROM cash_transactions) + (SELECT COUNT(*) FROM bank_transactions) AS n")["n"]
        .get<qint64>();
  }
};

TEST_F(LoanAccountsViewTest, ALoanTakenIsRepaidDownToZero) {
  makeScreen(QStringLiteral("Loan Accounts"));
  EXPECT_TRUE(child<QLabel>("noLoans")->isVisible());
  const qint64 rowsBefore = booksRows();
  loans().openAddLoan();
  settle();
  auto* dialog = openDialog<AddLoanDialog>();
  ASSERT_NE(dialog, nullptr);
  // The rate starts at 0, so the loop below need not fill it in and the principal is the value at
  // fault.
  EXPECT_EQ(dialog->field(QStringLiteral("field:rate"))->text(), QStringLiteral("0"));
  for (const char* bad : {"0", "-5", "abc"}) {
    fillAndConfirm(
        dialog, {{"field:name", "Car loan"}, {"field:party", "HDFC"}, {"field:principal", QString::fromLatin1(bad)}});
    EXPECT_TRUE(dialog->isVisible()) << bad;
  }
  screenshot(dialog, QStringLiteral("add_loan_dialog"));
  // This dialog served for the refusals alone. It is closed because addLoan opens one of its own
  // and looks it up by type.
  dialog->reject();
  addLoan(false, QStringLiteral("Car loan"), QStringLiteral("HDFC"), QStringLiteral("50000"), QStringLiteral("12"));
  ASSERT_EQ(state->loanAccounts().size(), 1u);
  const LoanRow row = loans().loansModel()->at(0);
  EXPECT_EQ(loanPartyLine(row), QStringLiteral("Party: HDFC | Interest: 12.0%"));
  EXPECT_EQ(row.principal, 50000);
  EXPECT_EQ(row.balance, 50000);
  EXPECT_EQ(QStringLiteral("Principal: ₹ ") + cash_bank::amountText(row.principal),
            QStringLiteral("Principal: ₹ 50,000.00"));
  screenshot(window.get(), QStringLiteral("loans_1366"));

  pay(0, QStringLiteral("abc"));
  EXPECT_NE(openDialog<LoanPaymentDialog>(), nullptr);
  // The refused payment left its dialog open; it is dismissed so that the next pay() finds the new
  // one.
  openDialog<LoanPaymentDialog>()->reject();
  // 50000 - 20000 leaves 30000. Paying 40000 against that stops at 0 instead of going to -10000,
  // and a further 10 changes nothing.
  for (const auto& [amount, left] : {std::pair{"20000", 30000.0}, std::pair{"40000", 0.0}, std::pair{"10", 0.0}}) {
    pay(0, QString::fromLatin1(amount));
    EXPECT_EQ(balanceOf(QStringLiteral("Car loan")), left) << amount;
  }
  EXPECT_EQ(booksRows(), rowsBefore);  // no cash or bank row
  // Payments lower the balance, while the principal keeps the sum first borrowed.
  EXPECT_EQ(state->loanAccounts().front().principalAmount, 50000);
}

TEST_F(LoanAccountsViewTest, ALoanGivenBehavesTheSameUnderItsOwnTab) {
  makeScreen(QStringLiteral("Loan Accounts"), {600, 800});
  EXPECT_FALSE(child<QLabel>("loansTitle")->isVisible());
  EXPECT_TRUE(loans().wideCards());
  addLoan(true, QStringLiteral("Staff advance"), QStringLiteral("Ravi"), QStringLiteral("8000"), QStringLiteral("0"));
  EXPECT_TRUE(child<QLabel>("noLoans")->isVisible());  // the taken tab stays empty
  loans().tabs()->setCurrentIndex(1);
  settle();
  // pay(0, ...) clicks on the first card, so exactly one card must be listed before it is called.
  ASSERT_EQ(loans().proxy()->rowCount(), 1);
  EXPECT_EQ(loanPartyLine(loans().loansModel()->at(0)), QStringLiteral("Party: Ravi | Interest: 0.0%"));
  screenshot(window.get(), QStringLiteral("loans_600"));
  pay(0, QStringLiteral("3000"));
  EXPECT_EQ(balanceOf(QStringLiteral("Staff advance")), 5000);
  makeScreen(QStringLiteral("Loan Accounts"), {480, 800});
  EXPECT_FALSE(loans().wideCards());
  // The rebuilt screen needs the given tab selected again before its card can be clicked.
  loans().tabs()->setCurrentIndex(1);
  settle();
  screenshot(window.get(), QStringLiteral("loans_480"));
  pay(0, QStringLiteral("1000"));
  // The loan outlived the rebuilt screen: 8000 - 3000 - 1000 = 4000. It also shows that the button
  // can be hit in the narrow card layout.
  EXPECT_EQ(balanceOf(QStringLiteral("Staff advance")), 4000);
}

}  // namespace
}  // namespace zelk::test
