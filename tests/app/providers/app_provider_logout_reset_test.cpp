/*
 * Checks that a logout whose reset of the books fails changes nothing for the owner: the callback
 * reports the failure with its reason, and the business and the registration stay as they were.
 */
#include "state_fixture.h"

namespace zelk::test {
namespace {

class LogoutResetTest : public StateTest {};

TEST_F(LogoutResetTest, BooksThatCannotBeClearedKeepTheOwnerSignedIn) {
  store.companies = {company(1, QStringLiteral("Sharma Traders"), QStringLiteral("9876543210"))};
  store.settings = {{"user_phone", "9876543210"}, {"is_registered", "true"}};
  loadedState();
  std::optional<RowMap> result;
  // The books in memory refuse the reset, as a locked database would.
  state->logoutAccount([&](const RowMap& r) { result = r; }, AppProvider::LogoutMode::discardUnsent);
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], false);
  EXPECT_TRUE(QString::fromStdString((*result)["message"].get<std::string>())
                  .startsWith("The books on this PC could not be cleared, so you stay signed in: "));
  // Asserted because the next line dereferences it.
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->name, "Sharma Traders");
  EXPECT_EQ(state->getSetting(QStringLiteral("is_registered")), "true");
  // The settings above lack this key, so "false" must have been written and is not just a default.
  EXPECT_EQ(store.settings.value("user_logged_out"), "false");
}

}  // namespace
}  // namespace zelk::test
