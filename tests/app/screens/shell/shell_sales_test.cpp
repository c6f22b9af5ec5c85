#include "shell_fixture.h"

#include "screens/sales/sales_screen.h"
#include "screens/shell/shell_state.h"
#include "screens/shell/unavailable_page.h"

#include <QApplication>
#include <QPushButton>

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
  page = qobject_cast<SalesScreen*>(screen.currentPage());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->feature(), "Estimate / Quotation");
}

TEST_F(ShellTest, TheRegistersOpenPosSaysTheCounterIsNotAvailableYet) {
  auto& screen = makeShell();
  screen.shell().showSalesTab(QStringLiteral("ZelkBooks POS"));
  settle();
  auto* add = screen.currentPage()->findChild<QPushButton*>(QStringLiteral("sales:add"));
  ASSERT_TRUE(add);
  EXPECT_EQ(add->text(), "Open POS");
  add->click();
  settle();
  ASSERT_TRUE(screen.topFullPage());
  auto* unavailable = screen.topFullPage()->findChild<UnavailablePage*>();
  ASSERT_TRUE(unavailable);
  EXPECT_EQ(unavailable->title(), "ZelkBooks POS");
}

}  // namespace
}  // namespace zelk::test
