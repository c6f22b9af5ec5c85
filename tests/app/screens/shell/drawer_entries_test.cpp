/*
 * Checks which drawer groups and entries a user is offered and what tapping each kind of entry
 * does, without creating any widgets. The helper struct stands in for the app: it answers the
 * questions about rights, records pushed screens, logouts and help requests, and owns the shell
 * state that entries change. The groups are built again on every read or tap, so rights set on the
 * helper take effect at the next call.
 */
#include "screens/shell/drawer_entries.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The drawer for a grid of rights given as "Module/action" strings; none means the owner.
struct Drawer {
  ShellState shell;
  // No value lets everything through, while an empty set would refuse every right.
  std::optional<QSet<QString>> rights;
  QStringList pushed;
  int logouts = 0, helps = 0;

  // The callbacks capture this, so the entries returned must not outlive the Drawer they came
  // from.
  std::vector<DrawerGroup> groups() {
    DrawerContext c;
    // The module and action are joined as the test cases write them: "Sale" and "view" are looked
    // up as "Sale/view".
    c.canAccess = [this](const QString& m, const QString& a) { return !rights || rights->contains(m + "/" + a); };
    c.push = [this](const QString& title) { pushed << title; };
    c.logout = [this] { ++logouts; };
    c.help = [this] { ++helps; };
    return buildDrawerGroups(shell, c);
  }
  QStringList titles() {
    QStringList out;
    for (const auto& g : groups()) out << g.title;
    return out;
  }
  // A group that is not offered gives an empty list, the same as a group without entries.
  QStringList labels(const QString& group) {
    QStringList out;
    for (const auto& g : groups())
      if (g.title == group)
        for (const auto& e : g.entries) out << e.label;
    return out;
  }
  // Runs the first entry that matches both names and returns at once. An entry that is not offered
  // is recorded as a failure, but the calling test goes on.
  void tap(const QString& group, const QString& label) {
    for (const auto& g : groups())
      if (g.title == group)
        for (const auto& e : g.entries)
          if (e.label == label) return e.act();
    ADD_FAILURE() << "no entry " << label.toStdString();
  }
};

TEST(DrawerEntriesTest, OwnerSeesEveryGroupAndOnlySalesStartsOpen) {
  Drawer d;
  const auto groups = d.groups();
  // Has to be an ASSERT: the lines below index into the groups and need them to be there.
  ASSERT_EQ(d.titles(), QStringList({"Sales", "Purchases", "Cash & Bank", "Reports", "Utilities & Settings"}));
  EXPECT_TRUE(groups[0].initiallyExpanded);
  for (size_t i = 1; i < groups.size(); ++i) EXPECT_FALSE(groups[i].initiallyExpanded);
  EXPECT_EQ(d.labels("Sales"), QStringList({"Sale Invoices", "Estimate / Quotation", "Payment-In", "Sale Order",
                                            "Delivery Challan", "Sale Return / Cr. Note"}));
  EXPECT_EQ(d.labels("Purchases"),
            QStringList({"Purchase Bills", "Payment-Out", "Purchase Order", "Purchase Return", "Expenses"}));
  EXPECT_EQ(d.labels("Utilities & Settings"), QStringList({"POS Quick Billing", "Sync & Backup", "Loyalty Points & Rewards",
                                                           "Switch User / Logout", "Help & Support"}));
}

TEST(DrawerEntriesTest, EntriesFollowTheUsersRights) {
  struct Case {
    const char* name;
    QSet<QString> rights;
    QStringList groups;
    QString group;
    QStringList labels;
  };
  // Viewing sales, estimates and payments does not bring up the Sales group; with "Sale/create"
  // added to "Sale/view" it appears, holding just Sale Invoices. The same create right on its own
  // also offers POS Quick Billing. A group with nothing to offer is left out altogether, as the
  // lists of titles show.
  const Case cases[] = {
      {"view-only sales", {"Sale/view", "Estimate/view", "Payment In/view"},
       {"Utilities & Settings"}, "Utilities & Settings", {"Loyalty Points & Rewards", "Switch User / Logout", "Help & Support"}},
      {"sale create alone", {"Sale/view", "Sale/create"},
       {"Sales", "Utilities & Settings"}, "Sales", {"Sale Invoices"}},
      {"sale create alone offers the counter", {"Sale/create"},
       {"Sales", "Utilities & Settings"}, "Utilities & Settings",
       {"POS Quick Billing", "Loyalty Points & Rewards", "Switch User / Logout", "Help & Support"}},
      {"items without godown", {"Items/view"}, {"Cash & Bank", "Utilities & Settings"}, "Cash & Bank", {"Godowns / Warehouses"}},
      {"expenses view alone", {"Expenses/view"}, {"Purchases", "Utilities & Settings"}, "Purchases", {"Expenses"}},
      {"backups follow the sync rights", {"Sync Settings/view"}, {"Utilities & Settings"}, "Utilities & Settings",
       {"Sync & Backup", "Loyalty Points & Rewards", "Switch User / Logout", "Help & Support"}},
  };
  for (const Case& c : cases) {
    Drawer d;
    d.rights = c.rights;
    EXPECT_EQ(d.titles(), c.groups) << c.name;
    // The titles are compared in full, but the entries are checked for the one group the case
    // names.
    EXPECT_EQ(d.labels(c.group), c.labels) << c.name;
  }
}

TEST(DrawerEntriesTest, EntriesOpenTheirScreenOrPage) {
  struct Case {
    const char* group;
    const char* label;
    QString pushed;
    int page;
  };
  const Case cases[] = {
      {"Sales", "Sale Return / Cr. Note", "Sale Return / Credit Note", 0},
      {"Purchases", "Purchase Return", "Purchase Return/ Dr. Note", 0},
      {"Purchases", "Expenses", {}, kPageExpenses},
      {"Cash & Bank", "Cash & Bank Accounts", {}, kPageCashBank},
      {"Cash & Bank", "Godowns / Warehouses", {}, kPageGodowns},
      {"Utilities & Settings", "POS Quick Billing", "ZelkBooks POS", 0},
      {"Utilities & Settings", "Sync & Backup", "Sync & Share", 0},
  };
  // An entry either pushes a screen or selects a page. A new Drawer starts on page 0, so an entry
  // that pushes must leave it there. For an entry that selects a page nothing is pushed, and
  // value(0) on the empty list gives the empty string the case expects. The pushed title can
  // differ from the label: "Sync & Backup" opens "Sync & Share".
  for (const Case& c : cases) {
    Drawer d;
    d.tap(c.group, c.label);
    EXPECT_EQ(d.pushed.value(0), c.pushed) << c.label;
    EXPECT_EQ(d.shell.selectedIndex(), c.page) << c.label;
  }
  Drawer d;
  d.tap("Utilities & Settings", "Switch User / Logout");
  d.tap("Utilities & Settings", "Help & Support");
  EXPECT_EQ(d.logouts, 1);
  EXPECT_EQ(d.helps, 1);
}

TEST(DrawerEntriesTest, ReportEntriesSwitchTheReportWithoutAHistoryEntryOnceShown) {
  Drawer d;
  d.tap("Reports", "Day Book");
  EXPECT_EQ(d.shell.selectedIndex(), kPageReports);
  EXPECT_EQ(d.shell.reportsSubTab, "Day book");
  // A copy, so that it can be compared after the next tap. Coming from page 0 put that page in the
  // history; changing from one report to another must add nothing.
  const auto history = d.shell.pageHistory();
  EXPECT_EQ(history, (std::vector<int>{0}));
  const QString before = d.shell.pageIdentity();
  d.tap("Reports", "Balance Sheet");
  EXPECT_EQ(d.shell.reportsSubTab, "Balance Sheet");
  EXPECT_EQ(d.shell.pageHistory(), history);
  EXPECT_NE(d.shell.pageIdentity(), before);  // the reports page restarts on the new report
  d.tap("Reports", "GST Reports");
  // The label is not the name of the tab: "GST Reports" opens "GSTR 1", just as "Day Book" opens
  // "Day book".
  EXPECT_EQ(d.shell.reportsSubTab, "GSTR 1");
}

}  // namespace
}  // namespace zelk
