/*
 * Checks how the sales register and the shell work together: a chosen sub-tab decides what the
 * register shows, and the register's buttons lead on to the counter or to settings. Each step
 * settles before looking, and pages are fetched from the shell by cast, so a wrong page shows up
 * as null.
 */
#include "shell_fixture.h"

#include "screens/sales/pos_screen.h"
#include "screens/sales/sales_screen.h"
#include "screens/shell/shell_state.h"
#include "widgets/unavailable_page.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>

namespace zelk::test {
namespace {

TEST_F(ShellTest, PageThreeIsTheSalesRegisterOfTheChosenSubTab) {
  auto& screen = makeShell();
  screen.shell().showSalesTab(QStringLiteral("Payment-In"));
  settle();
  auto* page = qobject_cast<SalesScreen*>(screen.currentPage());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->feature(), "Payment-In");
  screen.shell().showSalesTab(QStringLiteral("Estimate / Quotation"));
  settle();
  // Fetched again, as changing the sub-tab may replace the page.
  page = qobject_cast<SalesScreen*>(screen.currentPage());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->feature(), "Estimate / Quotation");
}

TEST_F(ShellTest, TheRegistersOpenPosOpensTheCounterAndItsBackArrowClosesIt) {
  auto& screen = makeShell();
  screen.shell().showSalesTab(QStringLiteral("ZelkBooks POS"));
  settle();
  auto* add = screen.currentPage()->findChild<QPushButton*>(QStringLiteral("sales:add"));
  ASSERT_TRUE(add);
  // The text is checked first because the button is named for adding in general and its label
  // depends on the sub-tab.
  EXPECT_EQ(add->text(), "Open POS");
  add->click();
  settle();
  auto* pos = qobject_cast<PosScreen*>(screen.topFullPage());
  ASSERT_TRUE(pos);
  // An empty counter closes without a question.
  pos->findChild<QPushButton*>(QStringLiteral("pos:back"))->click();
  settle();
  EXPECT_FALSE(screen.topFullPage());
}

TEST_F(ShellTest, TheCreateMenusCounterOpensTheCounter) {
  auto& screen = makeShell();
  // Reaches the counter without the register being opened first.
  screen.runCreateAction(QStringLiteral("pos"));
  settle();
  EXPECT_TRUE(qobject_cast<PosScreen*>(screen.topFullPage()));
}

TEST_F(ShellTest, TheRegistersSettingsButtonOpensTheTransactionSettings) {
  auto& screen = makeShell();
  screen.shell().showSalesTab(QStringLiteral("Sale Order"));
  settle();
  auto* settings = screen.currentPage()->findChild<QToolButton*>(QStringLiteral("sales:settings"));
  ASSERT_TRUE(settings);
  settings->click();
  settle();
  EXPECT_EQ(screen.shell().selectedIndex(), kPageSettings);
  // The page index alone would not tell which settings category was opened.
  EXPECT_EQ(screen.shell().settingsCategory, QStringLiteral("TRANSACTION"));
  EXPECT_TRUE(screen.currentPage()->findChild<QWidget*>(QStringLiteral("settingsPage:TRANSACTION")));
}

}  // namespace
}  // namespace zelk::test
