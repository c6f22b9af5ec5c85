/*
 * Pins how a team user's role and permission map are read from a row, written back, copied and
 * turned into yes or no answers. cellOf prints one module's entry as five letters, so whole grids
 * compare as short texts. The grid tables check what a role's default map holds, while the
 * canAccess tables check the answer after the admin shortcut, the key lookup and the "All
 * Transactions" fallback. The two can differ for one module: the accountant's map has no "Sale
 * Order" entry ("-"), yet canAccess answers "V..S." for it.
 */
#include "models/sync_user.h"

#include "app/models/record_test_support.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Leaving permissions out means the role's default grid decides. Passing an empty map is something
// else: it is a stored map that allows nothing, as the "empty stored map" case below shows.
SyncUser withRole(const QString& role, std::optional<PermissionMap> permissions = std::nullopt) {
  SyncUser u{.name = "Meena", .phone = "9811111111", .role = role, .createdAt = "2024-01-01T00:00:00.000"};
  u.permissions = std::move(permissions);
  return u;
}

// "VCESD" letters of the allowed actions, a dot for each refused one, "-" when the module
// has no entry of its own.
std::string cellOf(const PermissionMap& map, const QString& module) {
  const ActionPermissions* actions = map.find(module);
  if (!actions) return "-";
  std::string cell;
  // The letters line up by position with SyncUser::allActions(): view, create, edit, share,
  // delete. A change in that order would shift the cells of each table below.
  const char letters[] = "VCESD";
  for (int i = 0; i < 5; ++i) {
    // A missing action gives a null pointer and a refused one points to false; both print a dot,
    // so {"view":true,"delete":1.0} becomes "V...D".
    const bool* allowed = actions->find(SyncUser::allActions()[i]);
    cell += allowed && *allowed ? letters[i] : '.';
  }
  return cell;
}

TEST(SyncUserRecord, RoundTripKeepsThePermissionOrder) {
  // The permissions sit in the row as JSON text, so the comparison of whole rows further down also
  // depends on the order in which modules and actions are written out.
  const RowMap row = {{"id", 4},           {"name", "Meena"},  {"phone", "9811111111"}, {"email", "m@x.in"},
                      {"status", "Joined"}, {"role", "Biller"}, {"createdAt", "2024-01-01T00:00:00.000"},
                      {"permissions", R"({"Sale":{"view":true,"create":false},"Items":{"view":true}})"}};
  const SyncUser u = SyncUser::fromMap(row);
  ASSERT_TRUE(u.permissions.has_value());
  // "Items" sorts before "Sale", so a map that ordered its keys by name would fail here.
  EXPECT_EQ(u.permissions->begin()->first, "Sale");
  const RowMap out = u.toMap();
  EXPECT_EQ(keysOf(out), keysOf(row));
  EXPECT_EQ(out, row);
  // The column is still written for a user without a map, holding null; `at` needs the key to
  // exist.
  EXPECT_TRUE(withRole("Biller").toMap().at("permissions").is_null());
}

TEST(SyncUserRecord, ReadingDefaultsAndPermissionForms) {
  // An empty row still gives a usable user: the texts have defaults and createdAt is filled in.
  // Only the permissions stay unset, which leaves the decision to the role.
  const SyncUser bare = SyncUser::fromMap(RowMap::object());
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.status, "Joined");
  EXPECT_EQ(bare.role, "Salesman");
  EXPECT_FALSE(bare.createdAt.isEmpty());
  EXPECT_FALSE(bare.permissions.has_value());

  struct Case {
    const char* label;
    RowMap stored;
    bool hasMap;
    std::string saleCell;
  };
  // In this lenient reading true and the number 1 (or 1.0) allow an action, while 0 and the text
  // "true" refuse it. "{}" is a valid map without modules, but text that is not JSON, a wrong
  // outer type or one module that is not an object leaves no map at all. The difference matters:
  // with no map the role's defaults apply, with an empty one they do not.
  const Case cases[] = {
      {"text", R"({"Sale":{"view":true,"create":1,"edit":"true","share":0}})", true, "VC..."},
      {"object", {{"Sale", {{"view", true}, {"delete", 1.0}}}}, true, "V...D"},
      {"empty object", "{}", true, "-"},
      {"not JSON", "{view", false, ""},
      {"array", "[1,2]", false, ""},
      {"module not an object", R"({"Sale":true})", false, ""},
      {"number", 5, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const SyncUser u = SyncUser::fromMap({{"permissions", c.stored}});
    // ASSERT leaves the test on a mismatch, so the optional below is not dereferenced while empty.
    ASSERT_EQ(u.permissions.has_value(), c.hasMap);
    if (c.hasMap) {
      EXPECT_EQ(cellOf(*u.permissions, "Sale"), c.saleCell);
    }
  }
  // The signed-in session's copy counts only true.
  const auto strict = SyncUser::permissionsFromJson(R"({"Sale":{"view":true,"create":1}})", true);
  ASSERT_TRUE(strict.has_value());
  // The create value is 1, which the lenient reading in the table accepts ("VC..."); the strict
  // flag turns it into a refusal.
  EXPECT_EQ(cellOf(*strict, "Sale"), "V....");
}

TEST(SyncUserRecord, CopyWithKeepsIdAndCreation) {
  // The email is set here so that clearing it can be seen in the copy.
  const SyncUser u = SyncUser::fromMap({{"id", 4}, {"email", "m@x.in"}, {"createdAt", "2024-01-01T00:00:00.000"}});
  // clearField empties an optional field, whereas the id and createdAt, which are not named here,
  // carry over from the source.
  const SyncUser c = u.copyWith({.name = "Asha", .email = clearField, .status = "Joined",
                                 .permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}}}}});
  EXPECT_EQ(c.id, 4);
  EXPECT_EQ(c.createdAt, u.createdAt);
  EXPECT_EQ(c.name, "Asha");
  EXPECT_FALSE(c.email.has_value());
  ASSERT_TRUE(c.permissions.has_value());
  EXPECT_FALSE(c.copyWith({.permissions = clearField}).permissions.has_value());
}

TEST(SyncUserRoles, DefaultGrids) {
  // Both "Payment-Out" and "Payment Out" are listed, making 21 names, because the Stock Manager's
  // map holds an entry under each spelling. The other roles in the table have only the one without
  // the hyphen.
  const QStringList modules = {"Sale",           "Purchase",   "Payment In",     "Payment-Out", "Payment Out",
                               "Sale Order",     "Purchase Order", "Estimate",   "Delivery Challan",
                               "Credit Note",    "Debit Note", "Stock Transfer", "Expenses",    "Parties",
                               "Items",          "Godown",     "Cash & Bank",    "Reports",     "Settings",
                               "Sync Settings",  "All Transactions"};
  struct Column {
    const char* role;
    // Needs one cell for each of the 21 modules, since the loop indexes the vector without a
    // bounds check.
    std::vector<std::string> cells;  // in the order of `modules`
  };
  // "-" and "....." are not interchangeable. A missing entry lets canAccess fall back to "All
  // Transactions", while an entry that refuses everything ends the search: the accountant's
  // "....." for Settings keeps that module closed although "All Transactions" allows view.
  const Column columns[] = {
      {"Admin", {"VCESD", "VCESD", "VCESD", "-", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD",
                 "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD"}},
      {"Secondary Admin", {"VCESD", "VCESD", "VCESD", "-", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD",
                           "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "VCESD", "V.E..", "VCESD",
                           "VCESD"}},
      {"Salesman", {"VCES.", ".....", "VCES.", "-", ".....", "VCES.", ".....", "VCES.", "VCES.", "VCES.", ".....",
                    "-", "VCES.", "VCES.", "V..S.", ".....", ".....", ".....", ".....", "-", "-"}},
      {"Biller", {"VCES.", ".....", "VCES.", "-", ".....", ".....", ".....", "VC.S.", ".....", "VC.S.", ".....",
                  "-", ".....", "VC.S.", "V..S.", ".....", ".....", ".....", ".....", "-", "-"}},
      {"Biller & Salesman", {"VCES.", ".....", "VCES.", "-", ".....", "VCES.", ".....", "VCES.", "VCES.", "VCES.",
                             ".....", "-", "VCES.", "VCES.", "VCES.", ".....", ".....", ".....", ".....", "-", "-"}},
      {"Stock Manager", {"-", "VC...", "-", "VC...", "VC...", "-", "VC...", "-", "-", "-", "VC...", "VC.S.", "-",
                         "-", "VCES.", "VCES.", "-", "V..S.", ".....", "-", "-"}},
      {"CA / Accountant", {"V..S.", "V..S.", "V..S.", "-", "V..S.", "-", "-", "-", "-", "-", "-", "V..S.", "V..S.",
                           "V..S.", "V..S.", "-", "V..S.", "VCESD", ".....", ".....", "V..S."}},
      {"Delivery Boy", {"V..S.", "V..S.", "V..S.", "-", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.",
                        "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.",
                        "V..S."}},
  };
  for (const auto& column : columns) {
    SCOPED_TRACE(column.role);
    const PermissionMap grid = SyncUser::defaultPermissionsForRole(QString::fromLatin1(column.role));
    for (int i = 0; i < modules.size(); ++i) {
      EXPECT_EQ(cellOf(grid, modules[i]), column.cells[i]) << modules[i].toStdString();
    }
  }
  // The stock keeper's "Payment-Out" comes right before its "Payment Out"; the accountant's
  // map starts with "All Transactions".
  const PermissionMap keeper = SyncUser::defaultPermissionsForRole(" stock keeper ");
  // The role is given in lower case with spaces around it and under its other name, and still
  // finds the Stock Manager's grid.
  EXPECT_EQ(std::next(keeper.begin())->first, "Payment-Out");
  EXPECT_EQ(SyncUser::defaultPermissionsForRole("ca").begin()->first, "All Transactions");
}

TEST(SyncUserRoles, CanAccess) {
  // Sale view is refused outright, so the owner case passes only if the role is judged before the
  // stored map.
  PermissionMap refuseAll;
  refuseAll["Sale"] = ActionPermissions{{"view", false}};
  PermissionMap allButSettings;
  // A copy of the admin's entry, with the five actions allowed, as the only key: whatever this map
  // allows comes through the fallback.
  allButSettings["All Transactions"] = SyncUser::defaultPermissionsForRole("admin")["All Transactions"];
  PermissionMap lacksAction;
  // Sale has an entry but no "edit" in it, while "All Transactions" does allow edit. The expected
  // refusal shows that a found entry is final, even when it says nothing about the action.
  lacksAction["Sale"] = ActionPermissions{{"view", true}};
  lacksAction["All Transactions"] = ActionPermissions{{"edit", true}};

  struct Case {
    const char* label;
    SyncUser user;
    const char* module;
    const char* action;
    bool allowed;
  };
  // Settings and Sync Settings are not served by the fallback: the same map that opens Godown for
  // delete refuses both. An empty stored map refuses Sale to a salesman whose default cell is
  // "VCES.". "Helper", a role with no column in these tables, may view but not edit.
  const Case cases[] = {
      {"owner with a refusing map", withRole(" OWNER ", refuseAll), "Sale", "view", true},
      {"admin anything", withRole("Admin"), "Whatever", "fly", true},
      {"keeper Payment Out reads Payment-Out", withRole("Stock Keeper"), "payment out", "CREATE", true},
      {"keeper Payment-Out", withRole("Stock Keeper"), "PAYMENT-OUT", "Edit", false},
      {"accountant sale order via All Transactions", withRole("CA"), "Sale Order", "view", true},
      {"accountant settings entry refuses", withRole("Accountant"), "Settings", "view", false},
      {"stored map without settings refuses settings", withRole("Biller", allButSettings), "Settings", "view", false},
      {"... and sync settings", withRole("Biller", allButSettings), "sync settings", "view", false},
      {"... but answers other modules", withRole("Biller", allButSettings), "Godown", "delete", true},
      {"salesman stock transfer", withRole("Salesman"), "Stock Transfer", "view", false},
      {"empty stored map", withRole("Salesman", PermissionMap{}), "Sale", "view", false},
      {"found entry without the action", withRole("Biller", lacksAction), "Sale", "edit", false},
      {"secondary admin edits settings", withRole("Secondary Admin"), "Settings", "edit", true},
      {"secondary admin cannot delete settings", withRole("Secondary Admin"), "Settings", "delete", false},
      {"secondary admin elsewhere", withRole("secondary admin"), "Cash & Bank", "delete", true},
      {"other role views settings", withRole("Helper"), "Settings", "view", true},
      {"other role cannot edit", withRole("Helper"), "Sale", "edit", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.user.canAccess(QString::fromLatin1(c.module), QString::fromLatin1(c.action)), c.allowed);
  }
  // The role is trimmed and compared without case, but as a whole: "Secondary Admin" contains the
  // word and is still not an admin.
  EXPECT_TRUE(withRole("  aDmIn ").isAdmin());
  EXPECT_FALSE(withRole("Secondary Admin").isAdmin());
}

// What each role may do with its own defaults, module by module in the master order, once the
// key walk and the "All Transactions" fallback have answered. Every spelling of a role answers
// the same, and the action is matched in any case.
TEST(SyncUserRoles, CanAccessOverEveryRoleModuleAndAction) {
  struct Column {
    std::vector<const char*> roles;
    std::vector<std::string> cells;  // in the order of SyncUser::allModules()
  };
  const std::string all = "VCESD";
  const std::string none = ".....";
  // The cells follow allModules(), which has 20 names against the 21 of the grid table, so they
  // cannot be copied across by position. There is no "-" here because canAccess gives a plain yes
  // or no: the salesman's missing Stock Transfer entry, with no "All Transactions" to fall back
  // on, becomes ".....".
  const Column columns[] = {
      {{"Admin", "  OWNER ", "admin"}, std::vector<std::string>(20, all)},
      {{"Secondary Admin", " secondary ADMIN"},
       {all, all, all, all, all, all, all, all, all, all, all, all, all, all, all, all, all, "V.E..", all, all}},
      {{"Salesman", "SALESMAN "},
       {"VCES.", none, "VCES.", none, "VCES.", none, "VCES.", "VCES.", "VCES.", none, none, "VCES.", "VCES.", "V..S.",
        none, none, none, none, none, none}},
      {{"Biller"},
       {"VCES.", none, "VCES.", none, none, none, "VC.S.", none, "VC.S.", none, none, none, "VC.S.", "V..S.", none,
        none, none, none, none, none}},
      {{"Biller and Salesman", "biller & salesman"},
       {"VCES.", none, "VCES.", none, "VCES.", none, "VCES.", "VCES.", "VCES.", none, none, "VCES.", "VCES.", "VCES.",
        none, none, none, none, none, none}},
      {{"Stock Keeper", "stock manager"},
       {none, "VC...", none, "VC...", none, "VC...", none, none, none, "VC...", "VC.S.", none, none, "VCES.", "VCES.",
        none, "V..S.", none, none, none}},
      {{"CA / Accountant", "ca/accountant", "Accountant", "CA"},
       {"V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.", "V..S.",
        "V..S.", "V..S.", "V..S.", "V..S.", all, none, none, "V..S."}},
      {{"Delivery Boy", ""}, std::vector<std::string>(20, "V..S.")},
  };
  const QStringList& modules = SyncUser::allModules();
  ASSERT_EQ(modules.size(), 20);
  const char letters[] = "VCESD";
  for (const auto& column : columns) {
    // Guards the indexing by module below; a row with a missing cell stops the test instead of
    // reading past the end.
    ASSERT_EQ(column.cells.size(), 20u);
    for (const char* role : column.roles) {
      SCOPED_TRACE(role);
      const SyncUser user = withRole(QString::fromLatin1(role));
      for (int m = 0; m < modules.size(); ++m) {
        std::string cell;
        for (int a = 0; a < 5; ++a) {
          const QString action = SyncUser::allActions()[a];
          const bool allowed = user.canAccess(modules[m], action);
          EXPECT_EQ(allowed, user.canAccess(modules[m].toUpper(), action.toUpper()));
          cell += allowed ? letters[a] : '.';
        }
        EXPECT_EQ(cell, column.cells[m]) << modules[m].toStdString();
      }
    }
  }
}

TEST(SyncUserRoles, EditorRowsAndCells) {
  // The editor's rows are a list of their own and not the keys of the default map: the Stock
  // Manager's map also has entries for Items and Godown, which are absent here.
  EXPECT_EQ(SyncUser::modulesForRole("Stock Manager"),
            (QStringList{"Purchase", "Payment-Out", "Purchase Order", "Debit Note", "Stock Transfer"}));
  EXPECT_EQ(SyncUser::modulesForRole("ca/accountant").first(), "All Transactions");
  EXPECT_EQ(SyncUser::modulesForRole("Biller").size(), 8);
  EXPECT_EQ(SyncUser::modulesForRole("Salesman").size(), 10);
  EXPECT_EQ(SyncUser::modulesForRole("Biller and Salesman").size(), 12);
  // The role and the action are matched in any case.
  EXPECT_TRUE(SyncUser::isCellWarning("stock keeper", "Payment-Out", "EDIT"));
  EXPECT_TRUE(SyncUser::isCellWarning("Stock Keeper", "Stock Transfer", "view"));
  // Only the hyphenated spelling carries the warning, although canAccess finds this role's entry
  // for either one.
  EXPECT_FALSE(SyncUser::isCellWarning("Stock Keeper", "Payment Out", "edit"));
  EXPECT_FALSE(SyncUser::isCellWarning("Biller", "Purchase", "edit"));
  // Names count as written here: the same pair in lower case, checked next, is not recognised,
  // unlike in canAccess.
  EXPECT_TRUE(SyncUser::isCellNA("Stock Transfer", "Edit"));
  EXPECT_FALSE(SyncUser::isCellNA("stock transfer", "edit"));
}

}  // namespace
