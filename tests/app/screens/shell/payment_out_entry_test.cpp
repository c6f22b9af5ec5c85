/*
 * Checks that the payment-out editor can be reached from the F5 key, the create menu, the drawer
 * and the parties page. The first test runs three entries with the starting user and again with a
 * staff user who may only view, who must get a refusal message and no page. The second starts from
 * a selected party and expects the editor to carry that party. Both build the shell through the
 * shared fixture.
 */
#include "screens/parties/parties_screen.h"
#include "screens/payments/create_payment_out_screen.h"
#include "shell_fixture.h"

#include <QPushButton>

#include <functional>

namespace zelk::test {
namespace {

using PaymentOutEntryTest = ShellTest;

TEST_F(PaymentOutEntryTest, F5TheCreateMenuAndTheDrawerOpenTheEditorWithTheCreateRight) {
  auto& screen = makeShell();
  const std::pair<const char*, std::function<void()>> entries[] = {
      {"F5", [&] { QTest::keyClick(screen.frame(), Qt::Key_F5); }},
      {"create menu", [&] { screen.runCreateAction(QStringLiteral("payment_out")); }},
      {"drawer", [&] { screen.openTitle(QStringLiteral("Payment-Out")); }},
  };
  // The starting user gets a blank new document from the three entries: no party and not in edit
  // mode.
  for (const auto& [name, run] : entries) {
    SCOPED_TRACE(name);
    run();
    ASSERT_NE(screen.topFullPage(), nullptr);
    EXPECT_EQ(screen.topFullPage()->property("title").toString(), QStringLiteral("Payment-Out"));
    auto* page = screen.topFullPage()->findChild<CreatePaymentOutScreen*>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->party());
    EXPECT_FALSE(page->isEdit());
    EXPECT_EQ(screen.topFullPage()->findChild<QWidget*>(QStringLiteral("unavailablePage")), nullptr);
    // Closing the page keeps it from satisfying the next entry's checks, and leaves no page open
    // when the refusal loop starts.
    screen.popFullPage();
  }

  // The running shell is kept and its user swapped, so the refusal has to follow the current user
  // at the moment an entry is used.
  state->setCurrentUser(staffWith({{"Payment Out", {"view"}}}));
  for (const auto& [name, run] : entries) {
    SCOPED_TRACE(name);
    run();
    EXPECT_EQ(screen.topFullPage(), nullptr);
    EXPECT_EQ(messageBarText(),
              QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Create Payment-Out\"."));
  }
}

TEST_F(PaymentOutEntryTest, ThePartiesPagePaysTheSelectedParty) {
  Party mehta;
  mehta.id = 42;
  mehta.name = QStringLiteral("Mehta Suppliers");
  mehta.type = PartyType::supplier;
  // The party must be in the store before makeShell, which loads the state from it.
  store.company(1).parties.push_back(mehta);
  auto& screen = makeShell();
  screen.shell().setSelectedIndex(1);
  settle();
  auto* parties = qobject_cast<PartiesScreen*>(screen.currentPage());
  ASSERT_NE(parties, nullptr);
  parties->openParty(42);
  settle();
  auto* gave = parties->findChild<QPushButton*>(QStringLiteral("parties:youGave"));
  ASSERT_NE(gave, nullptr);
  gave->click();
  ASSERT_NE(screen.topFullPage(), nullptr);
  auto* page = screen.topFullPage()->findChild<CreatePaymentOutScreen*>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->party());
  EXPECT_EQ(page->party()->id, 42);
}

}  // namespace
}  // namespace zelk::test
