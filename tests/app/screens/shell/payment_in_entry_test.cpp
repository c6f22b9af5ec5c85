/*
 * Drives the payment entry page through the shell, opening it by F4, by the create action, by a
 * direct call and from a selected party. Each test builds its shell with makeShell and then reads
 * topFullPage(), which is null when no full page is open. Inner pages are found by type and
 * controls by object name, so renaming a control breaks its lookup.
 */
#include "screens/parties/parties_screen.h"
#include "screens/payments/payment_in_screen.h"
#include "shell_fixture.h"
#include "support/leave_question.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace zelk::test {
namespace {

using PaymentInEntryTest = ShellTest;

TEST_F(PaymentInEntryTest, F4AndTheCreateMenuOpenTheEditorWithTheCreateRight) {
  auto& screen = makeShell();
  QTest::keyClick(screen.frame(), Qt::Key_F4);
  ASSERT_NE(screen.topFullPage(), nullptr);
  EXPECT_EQ(screen.topFullPage()->property("title").toString(), QStringLiteral("Payment-In"));
  auto* page = screen.topFullPage()->findChild<CreatePaymentInScreen*>();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->party());
  EXPECT_EQ(screen.topFullPage()->findChild<QWidget*>(QStringLiteral("unavailablePage")), nullptr);
  screen.popFullPage();

  // The page opened by F4 was popped first, so a page found here can only come from the create
  // action.
  screen.runCreateAction(QStringLiteral("payment_in"));
  ASSERT_NE(screen.topFullPage(), nullptr);
  EXPECT_NE(screen.topFullPage()->findChild<CreatePaymentInScreen*>(), nullptr);
  screen.popFullPage();

  // The user changes after the shell is built, so the right must be checked at the key press. With
  // "view" alone, F4 opens nothing and leaves a message.
  state->setCurrentUser(staffWith({{"Payment In", {"view"}}}));
  QTest::keyClick(screen.frame(), Qt::Key_F4);
  EXPECT_EQ(screen.topFullPage(), nullptr);
  EXPECT_EQ(messageBarText(),
            QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Create Payment-In\"."));
}

// The page's back row and closing the window ask the payment page first.
TEST_F(PaymentInEntryTest, BackAndClosingTheWindowAskBeforeTypedEntriesGo) {
  auto& screen = makeShell();
  // The count runs on through the test: back, window close, then back again give 1, 2 and 3.
  LeaveQuestion question("unsavedChanges:cancel");
  screen.openPaymentIn(std::nullopt);
  ASSERT_NE(screen.topFullPage(), nullptr);
  screen.topFullPage()->findChild<QLineEdit*>(QStringLiteral("receivedAmount"))->setText("40");
  auto* back = screen.topFullPage()->findChild<QPushButton*>(QStringLiteral("fullPageBack"));
  back->click();
  QApplication::processEvents();
  EXPECT_EQ(question.asked(), 1);
  ASSERT_NE(screen.topFullPage(), nullptr) << "Cancel stays";
  // A QCloseEvent starts out accepted, so finding it unaccepted below shows that the close was
  // refused.
  QCloseEvent close;
  QApplication::sendEvent(&screen, &close);
  EXPECT_EQ(question.asked(), 2);
  EXPECT_FALSE(close.isAccepted()) << "the window stays while the page does";
  question.answer("unsavedChanges:discard");
  back->click();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(question.asked(), 3);
  EXPECT_EQ(screen.topFullPage(), nullptr);
  // A fresh event is needed because the first one still carries its refusal.
  QCloseEvent again;
  QApplication::sendEvent(&screen, &again);
  EXPECT_TRUE(again.isAccepted());
}

TEST_F(PaymentInEntryTest, ThePartiesPageReceivesAPaymentFromTheSelectedParty) {
  Party asha;
  asha.id = 41;
  asha.name = QStringLiteral("Asha Stores");
  asha.phone = QStringLiteral("9876512345");
  store.company(1).parties.push_back(asha);
  auto& screen = makeShell();
  // Index 1 must lead to the parties page; the cast below stops the test if it doesn't.
  screen.shell().setSelectedIndex(1);
  settle();
  auto* parties = qobject_cast<PartiesScreen*>(screen.currentPage());
  ASSERT_NE(parties, nullptr);
  parties->openParty(41);
  settle();
  auto* got = parties->findChild<QPushButton*>(QStringLiteral("parties:youGot"));
  ASSERT_NE(got, nullptr);
  got->click();
  ASSERT_NE(screen.topFullPage(), nullptr);
  auto* page = screen.topFullPage()->findChild<CreatePaymentInScreen*>();
  ASSERT_NE(page, nullptr);
  // Asserted, not expected, because the next line dereferences the party.
  ASSERT_TRUE(page->party());
  EXPECT_EQ(page->party()->name, QStringLiteral("Asha Stores"));
}

}  // namespace
}  // namespace zelk::test
