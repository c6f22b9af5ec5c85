/*
 * Checks what the loaded state lets the current user do: without a team user, with an admin or
 * owner role, and with a restricted one. A user placed in store.session has to be there before
 * loadedState(), which picks it up; setCurrentUser works the other way, changing the state and
 * writing the session.
 */
#include "state_fixture.h"

namespace zelk::test {
namespace {

SyncUser teamUser(const QString& role, std::optional<PermissionMap> permissions = std::nullopt) {
  SyncUser user;
  user.id = 7;
  user.name = QStringLiteral("Ravi");
  user.phone = QStringLiteral("9811122233");
  user.role = role;
  user.permissions = std::move(permissions);
  return user;
}

class AccessTest : public StateTest {};

TEST_F(AccessTest, WithoutATeamUserTheOwnerMayDoEverything) {
  loadedState();
  EXPECT_FALSE(state->isSecondaryUser());
  for (const char* module : {"Sale", "Settings", "Sync Settings", "Reports", "Anything"}) {
    for (const char* action : {"view", "create", "edit", "share", "delete"}) {
      EXPECT_TRUE(state->canAccess(module, action)) << module << " " << action;
    }
  }
}

TEST_F(AccessTest, AnAdminOrOwnerRoleMayDoEverything) {
  for (const char* role : {"Admin", " Owner ", "owner"}) {
    SCOPED_TRACE(role);
    // For a restricted role this map would refuse both checks below, as it has no "create", no
    // Settings and no "All Transactions". The role alone opens them.
    store.session = teamUser(role, PermissionMap{{"Sale", ActionPermissions{{"view", false}}}});
    loadedState();
    EXPECT_FALSE(state->isSecondaryUser());
    EXPECT_TRUE(state->canAccess("Sale", "create"));
    EXPECT_TRUE(state->canAccess("Settings"));
  }
}

TEST_F(AccessTest, ARestrictedUserGetsOnlyWhatTheGridAllows) {
  store.session = teamUser("Salesman", PermissionMap{{"Sale", ActionPermissions{{"view", true}, {"create", false}}},
                                                    {"All Transactions", ActionPermissions{{"view", true}}}});
  loadedState();
  EXPECT_TRUE(state->isSecondaryUser());
  EXPECT_TRUE(state->canAccess("Sale"));  // the action defaults to view
  EXPECT_FALSE(state->canAccess("Sale", "create"));
  EXPECT_TRUE(state->canAccess("Purchase", "view"));    // falls back to All Transactions
  EXPECT_FALSE(state->canAccess("Settings", "view"));   // never by fallback
  // The fallback entry allows view only, so reaching it does not open delete.
  EXPECT_FALSE(state->canAccess("Purchase", "delete"));
}

TEST_F(AccessTest, SetCurrentUserStoresTheSessionAndAnswersAtOnce) {
  loadedState();
  // Taken after the load, so that only the notification from setCurrentUser is counted.
  const int before = notifications;
  state->setCurrentUser(teamUser("Salesman", PermissionMap{{"Sale", ActionPermissions{{"view", true}}}}));
  EXPECT_EQ(notifications, before + 1);
  // The map has neither Reports nor "All Transactions", so nothing can allow this module.
  EXPECT_FALSE(state->canAccess("Reports"));
  ASSERT_TRUE(store.session);
  EXPECT_EQ(store.session->name, "Ravi");

  // The next full load reads the same user back from the stored session.
  state->loadAllData(true);
  ASSERT_TRUE(state->currentUser());
  EXPECT_EQ(state->currentUser()->phone, "9811122233");
  EXPECT_FALSE(state->canAccess("Reports"));
}

}  // namespace
}  // namespace zelk::test
