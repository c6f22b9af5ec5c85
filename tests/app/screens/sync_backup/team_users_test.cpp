/*
 * Checks how team users are added, edited, given another role and removed, and what each step
 * leaves in the sync_users and user_activities tables. The tests fill in the editor through its
 * widgets or call the screen's methods, then compare three places: the message shown, the lists
 * held by the screen and the rows stored. The permission grid is followed from a role's defaults
 * through clicks on its cells to the stored JSON. The last two tests sign in as a Salesman and
 * check that refused actions change nothing.
 */
#include "sync_backup_fixture.h"

#include "widgets/message_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace zelk::test {
namespace {

class TeamUsersTest : public SyncBackupTest {
 protected:
  // Types key by key as a user would. Selecting the old text first makes the typing replace it. An
  // empty value sends no keys, so the field then keeps whatever it held; this clears nothing and
  // suits only a field that is already empty.
  void fill(const QString& name, const QString& phone) {
    auto* n = child<QLineEdit>("editName");
    auto* p = child<QLineEdit>("editPhone");
    n->setFocus();
    n->selectAll();
    QTest::keyClicks(n, name);
    p->selectAll();
    QTest::keyClicks(p, phone);
  }
  // setCurrentIndex() does not emit activated(), which QComboBox sends only for a choice made by
  // the user, so the signal is emitted by hand. If the role is not in the list, findText() gives
  // -1 and the ASSERT leaves only this helper; the calling test carries on with the old role.
  void chooseRole(const QString& role) {
    auto* combo = child<QComboBox>("editRole");
    const int index = combo->findText(role);
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    settle();
  }
  // Cells are found by module and action, for example "cell:Purchase:edit". Both parts must match
  // the grid's spelling exactly.
  QToolButton* cell(const QString& module, const QString& action) {
    return child<QToolButton>(QStringLiteral("cell:") + module + ":" + action);
  }
  // Parses the stored text back into a map, so tests compare permissions by content and not by how
  // the JSON is spaced. The lookup is by name, so a test should not store two users with the same
  // one.
  RowMap storedPermissions(const QString& name) {
    const RowMap row = db().queryOne("SELECT permissions FROM sync_users WHERE name = ?", {name.toStdString()});
    return RowMap::parse(row["permissions"].get<std::string>());
  }
};

TEST_F(TeamUsersTest, AStockKeeperAddedWithoutTouchingTheGridStoresTheRoleDefaults) {
  open();
  EXPECT_TRUE(child<QLabel>("noTeamUsers")->isVisible());
  click("addUsers");
  EXPECT_EQ(child<QLabel>("editorTitle")->text(), "Add User");
  EXPECT_EQ(child<QComboBox>("editRole")->currentText(), "CA / Accountant");
  // The spaces around the contact are there on purpose: the ends are trimmed on saving, while the
  // space between the two groups of digits stays.
  fill("Meena Gupta", " 98765 11111 ");
  chooseRole("Stock Keeper");
  EXPECT_EQ(child<QLabel>("permissionsHeading")->text(), "Stock Keeper Permissions");
  click("saveUser");

  EXPECT_EQ(lastMessage(), "User Meena Gupta saved successfully!");
  EXPECT_FALSE(screen->isEditingUser());
  const RowMap stored = storedPermissions("Meena Gupta");
  EXPECT_EQ(stored, SyncUser::permissionsToJson(SyncUser::defaultPermissionsForRole("Stock Keeper")));
  // Guards the next line, which steps past the first entry and reads the second.
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(std::next(stored.begin()).key(), "Payment-Out");
  EXPECT_EQ(db().queryOne("SELECT phone FROM sync_users")["phone"], "98765 11111") << "the contact as typed, trimmed";

  ASSERT_EQ(screen->userActivities().size(), 1u);
  const UserActivity& entry = screen->userActivities().front();
  EXPECT_EQ(entry.userName + " - " + entry.action, "Admin - User Added");
  EXPECT_EQ(entry.details, "Invited Meena Gupta (Stock Keeper)");
  EXPECT_EQ(screen->teamUsersModel().rowCount(), 1);
  EXPECT_FALSE(child<QLabel>("noTeamUsers")->isVisible());

  click("seeUserActivity");
  QDialog* log = dialog("userActivityDialog");
  ASSERT_NE(log, nullptr);
  auto* table = log->findChild<QTableView*>("activityTable");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->model()->index(0, UserActivityModel::kEntry).data().toString(),
            "Admin - User Added\nInvited Meena Gupta (Stock Keeper)");
  EXPECT_EQ(table->model()->index(0, UserActivityModel::kInitial).data().toString(), "A");
}

// With "Audit Trail" off the user is saved and the activity list gains nothing.
TEST_F(TeamUsersTest, WithTheAuditTrailOffAnAddedUserLeavesNoActivity) {
  // Stored before open(), so the page already works with the trail switched off when the user is
  // saved.
  helper.setSetting(QStringLiteral("audit_trail"), QStringLiteral("false"));
  open();
  click("addUsers");
  fill("Meena Gupta", "9876511111");
  click("saveUser");
  EXPECT_EQ(lastMessage(), "User Meena Gupta saved successfully!");
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM user_activities")["n"].get<qint64>(), 0);
  EXPECT_TRUE(screen->userActivities().empty());
}

TEST_F(TeamUsersTest, WarningCellsAskBeforeTheyTickAndChangeRoleRestartsTheGrid) {
  open();
  click("addUsers");
  chooseRole("Stock Keeper");
  struct Case {
    const char* module;
    const char* action;
    const char* state;
  };
  // Covers the four states a cell can show: "warning" for conditional access, "na" for an action
  // the module does not have, and "allowed" and "refused" for plain defaults.
  const Case cases[] = {{"Purchase", "edit", "warning"},       {"Payment-Out", "edit", "warning"},
                        {"Purchase Order", "edit", "warning"}, {"Debit Note", "edit", "warning"},
                        {"Stock Transfer", "view", "warning"}, {"Stock Transfer", "edit", "na"},
                        {"Purchase", "view", "allowed"},       {"Purchase", "delete", "refused"}};
  for (const Case& c : cases) {
    QToolButton* b = cell(c.module, c.action);
    ASSERT_NE(b, nullptr) << c.module;
    EXPECT_EQ(b->property("cellState").toString(), c.state) << c.module << ":" << c.action;
  }
  EXPECT_EQ(cell("Stock Transfer", "view")->toolTip(), "Conditional Access (Click to Allow or Disallow)");
  // A warning cell still has a default behind it. Here that default is allowed, so the first click
  // turns it into a refusal, and the cell then shows the plain state instead of the warning.
  cell("Stock Transfer", "view")->click();
  settle();
  EXPECT_EQ(cell("Stock Transfer", "view")->property("cellState"), "refused") << "default allowed, now refused";
  // A cell marked "na" ignores the click and stays as it was.
  cell("Stock Transfer", "edit")->click();
  settle();
  EXPECT_EQ(cell("Stock Transfer", "edit")->property("cellState"), "na");

  // Choosing a role starts the grid again from that role's defaults. A module without a default
  // entry reads as refused, and the click below creates the entry.
  chooseRole("Biller and Salesman");
  EXPECT_EQ(cell("All Transactions", "view")->property("cellState"), "refused") << "no default entry";
  cell("All Transactions", "view")->click();
  settle();
  EXPECT_EQ(cell("All Transactions", "view")->property("cellState"), "allowed");
  ASSERT_NE(screen->editPermissions().find("All Transactions"), nullptr);
  click("resetDefaults");
  // Resetting removes the added entry altogether. Leaving it behind as refused would look the same
  // in the grid but would store a permission that the role's defaults do not have.
  EXPECT_EQ(screen->editPermissions().find("All Transactions"), nullptr);
}

TEST_F(TeamUsersTest, ChangeRoleReplacesTheGridAndDeleteAsksFirst) {
  SyncUser user;
  user.name = QStringLiteral("Ravi");
  user.phone = QStringLiteral("9811111111");
  user.role = QStringLiteral("Salesman");
  PermissionMap custom;
  // A setting of the user's own, so the test can tell replacing from merging: after the change of
  // role the stored map must equal the Biller defaults exactly.
  custom["Sale"]["view"] = false;
  user.permissions = custom;
  user.createdAt = QStringLiteral("2024-03-05T10:00:00.000");
  helper.insertSyncUser(user);
  open();
  ASSERT_EQ(screen->teamUsers().size(), 1u);
  screen->changeRole(screen->teamUsers().front(), QStringLiteral("Biller"));
  settle();
  EXPECT_EQ(lastMessage(), "Updated Ravi's role to Biller");
  const RowMap row = db().queryOne("SELECT role, permissions FROM sync_users");
  EXPECT_EQ(row["role"], "Biller");
  EXPECT_EQ(RowMap::parse(row["permissions"].get<std::string>()),
            SyncUser::permissionsToJson(SyncUser::defaultPermissionsForRole("Biller")));
  // The list runs from newest to oldest, so front() is the entry just written. A change of role is
  // logged under the user's own name, a removal under "Admin".
  EXPECT_EQ(screen->userActivities().front().userName, "Ravi");
  EXPECT_EQ(screen->userActivities().front().details, "Role updated to Biller");

  // Answers the confirmation with no first. The row must survive that, and only the second call,
  // answered with yes, removes it.
  answer = false;
  screen->confirmDeleteUser(screen->teamUsers().front());
  EXPECT_EQ(count("sync_users"), 1);
  answer = true;
  screen->confirmDeleteUser(screen->teamUsers().front());
  settle();
  EXPECT_EQ(questions.back(), "Delete User Ravi?|Are you sure you want to remove this user from company access?");
  EXPECT_EQ(count("sync_users"), 0);
  EXPECT_EQ(screen->userActivities().front().userName, "Admin");
  EXPECT_EQ(screen->userActivities().front().details, "Removed Ravi access");
}

TEST_F(TeamUsersTest, EditingKeepsAnAdminAndMapsUnknownRolesToTheAccountant) {
  struct Case {
    const char* stored;
    const char* shown;
    const char* firstRow;
  };
  // "Admin" is kept although the combo box does not offer it, which is why the box shows no text.
  // The match is exact: "admin" and "CA/Accountant" without spaces are unknown roles and fall back
  // to "CA / Accountant".
  const Case cases[] = {{"Admin", "", "All Transactions"},
                        {"admin", "CA / Accountant", "All Transactions"},
                        {"CA/Accountant", "CA / Accountant", "All Transactions"},
                        {"Stock Keeper", "Stock Keeper", "Purchase"}};
  open();
  for (const Case& c : cases) {
    SyncUser user;
    // This user exists only in memory and is never stored; the editor is filled from the object it
    // is given.
    user.id = 7;
    user.name = QStringLiteral("X");
    user.phone = QStringLiteral("1");
    user.role = QString::fromLatin1(c.stored);
    screen->openUserEditor(user);
    settle();
    EXPECT_EQ(child<QLabel>("editorTitle")->text(), "Edit User");
    EXPECT_EQ(child<QComboBox>("editRole")->currentText(), c.shown) << c.stored;
    EXPECT_EQ(SyncUser::modulesForRole(screen->editRole()).front(), c.firstRow) << c.stored;
    click("editorClose");
    EXPECT_FALSE(screen->isEditingUser());
  }
}

TEST_F(TeamUsersTest, TheNameAndContactAreRequired) {
  open();
  click("addUsers");
  fill("Only Name", "");
  click("saveUser");
  EXPECT_EQ(lastMessage(), "Please enter Full Name and Phone Number.");
  // A refused save leaves the editor open, so what was typed is not lost.
  EXPECT_TRUE(screen->isEditingUser());
  EXPECT_EQ(count("sync_users"), 0);
}

TEST_F(TeamUsersTest, ASalesmanCannotChangeTeamUsers) {
  // No role is set here, so the row gets the one a new SyncUser starts with. That is the
  // "Salesman" expected at the end, and it is separate from the role signed in below.
  SyncUser user;
  user.name = QStringLiteral("Ravi");
  user.phone = QStringLiteral("9811111111");
  user.createdAt = QStringLiteral("2024-03-05T10:00:00.000");
  helper.insertSyncUser(user);
  signInAs("Salesman");
  open();
  click("addUsers");
  EXPECT_FALSE(screen->isEditingUser());
  screen->changeRole(screen->teamUsers().front(), QStringLiteral("Biller"));
  screen->confirmDeleteUser(screen->teamUsers().front());
  screen->openUserEditor(screen->teamUsers().front());
  // No editor is open at this point because both attempts to open one were refused, so this call
  // adds nothing: five attempts leave four names in the list.
  screen->saveUserFromEditor();
  EXPECT_EQ(denied, QStringList({"Add User", "Change Role", "Delete User", "Edit User"}));
  EXPECT_EQ(count("sync_users"), 1);
  EXPECT_EQ(db().queryOne("SELECT role FROM sync_users")["role"], "Salesman");
  EXPECT_EQ(count("user_activities"), 0);
}

TEST_F(TeamUsersTest, TheShellShowsItsOwnRefusalForAddUsers) {
  // Through the shell's message: the text a signed-in Salesman sees.
  signInAs("Salesman");
  denied.clear();
  window = std::make_unique<QWidget>();
  // The page is built by hand instead of through open(), with only the store and the drive
  // supplied. The refusal then takes the screen's own path and appears as a message, where the
  // test above collected it in a list.
  SyncBackupScreen::Services services;
  services.store = &store;
  services.drive = &pageDrive;
  screen = new SyncBackupScreen(*state, QStringLiteral("Sync & Share"), true, services, window.get());
  window->resize(1000, 700);
  window->show();
  settle();
  child<QPushButton>("addUsers")->click();
  settle();
  EXPECT_EQ(lastMessage(), accessDeniedMessage("Add User"));
  EXPECT_TRUE(lastMessage().endsWith("Access Denied: Your assigned role cannot perform \"Add User\"."));
  EXPECT_EQ(count("sync_users"), 0);
}

}  // namespace
}  // namespace zelk::test
