/*
 * Checks that the loyalty index lists a customer with points, and that the profile entry opens
 * that party's page over the shell, where the back button closes it again.
 */
#include "screens/loyalty/loyalty_points_screen.h"
#include "screens/parties/party_detail_screen.h"
#include "shell_fixture.h"

#include <QToolButton>

namespace zelk::test {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ShellLoyaltyTest : public ShellTest {};

TEST_F(ShellLoyaltyTest, PageFourteenIsTheLoyaltyPageAndItsProfileEntryOpensThePartysPage) {
  Party asha;
  asha.id = 41;
  asha.name = QStringLiteral("Asha Stores");
  asha.phone = QStringLiteral("9876512345");
  asha.loyaltyPoints = 12;
  // Stored before makeShell so that the loyalty page finds one customer.
  store.company(1).parties.push_back(asha);
  auto& screen = makeShell();
  screen.shell().setSelectedIndex(kPageLoyalty);
  QApplication::processEvents();
  auto* loyalty = qobject_cast<LoyaltyPointsScreen*>(screen.currentPage());
  ASSERT_NE(loyalty, nullptr);
  ASSERT_EQ(loyalty->customers().size(), 1u);
  loyalty->viewProfile(41);
  auto* detail = qobject_cast<PartyDetailScreen*>(screen.topFullPage());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->party().name, "Asha Stores");
  detail->findChild<QToolButton*>("partyDetail:back")->click();
  QApplication::processEvents();
  EXPECT_EQ(screen.topFullPage(), nullptr);
}

}  // namespace
}  // namespace zelk::test
