/*
 * Checks that a signed-in team user's rights follow the user's row in the database. Tests change
 * or delete that row through the helper, behind the state's back, and then reload, which is when
 * the state picks the change up. Sign-in and logout are also followed across a rebuilt state,
 * where what carries over has to come from the database.
 */
#include "database_state_fixture.h"

namespace zelk::test {
namespace {

// The signed-in team user answers from the owner's current row, not from the copy taken at sign-in.
class TeamSessionTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;

  SyncUser storedUser(const QString& role, std::optional<PermissionMap> permissions = std::nullopt) {
    SyncUser user{.name = "Ravi", .phone = "9811122233", .role = role, .createdAt = "2024-01-01T00:00:00.000"};
    user.permissions = std::move(permissions);
    // The new row's id goes into the returned copy, since later updates and deletes find the row
    // by it.
    user.id = helper.insertSyncUser(user);
    return user;
  }
  void SetUp() override {
    DatabaseStateTest::SetUp();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData();
  }
};

TEST_F(TeamSessionTest, ADeletedUserIsSignedOutAtTheNextLoad) {
  const SyncUser ravi = storedUser("Biller");
  state->setCurrentUser(ravi);
  ASSERT_TRUE(state->canAccess("Sale", "create"));

  helper.deleteSyncUser(*ravi.id);
  state->loadAllData(true);
  EXPECT_FALSE(state->currentUser());
  EXPECT_TRUE(state->requiresSignIn());
  EXPECT_FALSE(state->canAccess("Sale", "view"));
  // The stored session goes too, not just the user held in memory.
  EXPECT_FALSE(helper.getCurrentUserSession());
}

TEST_F(TeamSessionTest, AChangedRoleOrGridAppliesAtOnce) {
  SyncUser ravi = storedUser("Admin");
  state->setCurrentUser(ravi);
  ASSERT_TRUE(state->canAccess("Settings", "delete"));

  ravi.role = "Salesman";
  helper.updateSyncUser(ravi);
  state->loadAllData(true);
  EXPECT_FALSE(state->canAccess("Settings", "view"));
  EXPECT_TRUE(state->canAccess("Sale", "create"));

  // The grid overrides the role: a Salesman could create sales a moment ago, and a grid granting
  // view alone takes that away.
  ravi.permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}}}};
  helper.updateSyncUser(ravi);
  state->loadAllData(true);
  EXPECT_TRUE(state->canAccess("Sale"));
  EXPECT_FALSE(state->canAccess("Sale", "create"));
  ASSERT_TRUE(state->currentUser());
  EXPECT_FALSE(state->requiresSignIn());
}

// A restart is no way past the sign-in a team user's logout asks for; a sign-in lifts it.
TEST_F(TeamSessionTest, ALogoutHoldsTheSignInAcrossARestartUntilSomeoneSignsIn) {
  // The new state is built before the assignment destroys the old one, so both exist briefly over
  // the same database.
  const auto restart = [this] {
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData();
  };
  state->setCurrentUser(storedUser("Admin"));
  state->logoutCurrentUser();
  restart();
  EXPECT_TRUE(state->requiresSignIn());
  EXPECT_FALSE(state->canAccess("Sale", "view"));

  // Another team user signs in: their session is the one a restart finds.
  SyncUser asha{.name = "Asha", .phone = "9822233344", .role = "Salesman", .createdAt = "2024-01-01T00:00:00.000"};
  asha.id = helper.insertSyncUser(asha);
  state->setCurrentUser(asha);
  restart();
  EXPECT_FALSE(state->requiresSignIn());
  ASSERT_TRUE(state->currentUser());
  EXPECT_EQ(state->currentUser()->name, "Asha");

  state->logoutCurrentUser();
  // The owner's sign-in lifts the demand without any team user being set.
  state->ownerSignedIn();
  restart();
  EXPECT_FALSE(state->requiresSignIn());
  EXPECT_TRUE(state->canAccess("Sale", "create"));
}

}  // namespace
}  // namespace zelk::test
