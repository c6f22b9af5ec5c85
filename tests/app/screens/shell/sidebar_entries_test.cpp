/*
 * Checks the rows that buildSidebarEntries makes from a ShellState and a SidebarContext. The
 * Sidebar helper holds the shell, settings and rights, and builds the whole list anew for each
 * question, so a test changes one input and simply asks again. Rows are told apart by key, kind
 * and highlight, and a tap runs the row's own callback, whose effect is then read from the same
 * shell.
 */
#include "screens/shell/sidebar_entries.h"

#include <QMap>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The owner's view in English keys: every right allowed, settings as given.
struct Sidebar {
  ShellState shell;
  QMap<QString, QString> settings;
  bool cloudOn = false;
  std::function<bool(const QString&, const QString&)> access = [](const QString&, const QString&) { return true; };

  std::vector<SidebarEntry> entries() {
    SidebarContext c;
    // Rights and settings are looked up through this struct when the callback runs, so a test may
    // replace access or edit settings between two builds. The struct has to stay alive and in
    // place while these callbacks can run.
    c.canAccess = [this](const QString& m, const QString& a) { return access(m, a); };
    // Three keys get a readable label and any other key is its own label, which is why the tests
    // can count rows labelled "expenses" without a translation table.
    c.tr = [](const QString& key) { return key == "sales_invoices" ? QStringLiteral("Sale Invoices")
                                          : key == "sale_order"   ? QStringLiteral("Sale Order")
                                          : key == "credit_note"  ? QStringLiteral("Sale Return / Cr. Note")
                                                                  : key; };
    c.setting = [this](const QString& key, const QString& fallback) { return settings.value(key, fallback); };
    c.companyCount = 2;
    c.cloudOn = cloudOn;
    c.runUtility = [](const QString&) {};
    return buildSidebarEntries(shell, c);
  }
  // Keys of the top-level rows (no titles, gaps or sub-entries).
  QStringList topKeys() {
    QStringList keys;
    for (const auto& e : entries())
      if (e.kind == SidebarEntry::PageTile || e.kind == SidebarEntry::ActionTile || e.kind == SidebarEntry::Accordion)
        keys << e.key;
    return keys;
  }
  QStringList keysOf(SidebarEntry::Kind kind) {
    QStringList keys;
    for (const auto& e : entries())
      if (e.kind == kind) keys << e.key;
    return keys;
  }
  QStringList highlighted() {
    QStringList keys;
    for (const auto& e : entries())
      if (e.highlighted) keys << e.key;
    return keys;
  }
  // The rows live in a static vector so that the returned pointer outlasts the call. The next
  // find(), on whichever Sidebar, replaces them, so use the pointer at once and never hold two.
  // The first row with the key wins; an unknown key gives null.
  const SidebarEntry* find(const QString& key) {
    static std::vector<SidebarEntry> kept;
    kept = entries();
    for (const auto& e : kept)
      if (e.key == key) return &e;
    return nullptr;
  }
};

const QStringList kNeverFiltered{"companion", "language", "help", "about"};

TEST(SidebarEntriesTest, QueryKeepsEntriesWhoseKeywordContainsIt) {
  struct Case {
    const char* typed;
    QStringList kept;  // of rows 1 to 17
  };
  // "  Ban " finds cashbank, so the query is trimmed and its case ignored. The match runs against
  // a keyword, not the key: "dash" finds overview and analytics, while "sal" finds sales but the
  // longer "sales" does not.
  const Case cases[] = {
      {"", {"overview", "analytics", "parties", "items", "sales", "purchases", "expenses", "cashbank", "store",
            "loyalty", "whatsapp", "backup", "sync", "reports", "utilities", "companies", "settings"}},
      {"  Ban ", {"cashbank"}},
      {"bank accounts", {}},
      {"dash", {"overview", "analytics"}},
      {"sal", {"sales"}},
      {"sales", {}},
      {"e", {"parties", "items", "sales", "purchases", "expenses", "store", "loyalty", "backup", "sync", "reports",
             "utilities", "settings"}},
  };
  for (const Case& c : cases) {
    Sidebar s;
    s.shell.setSearchText(QString::fromUtf8(c.typed));
    EXPECT_EQ(s.topKeys(), c.kept + kNeverFiltered) << "query '" << c.typed << "'";
  }
}

TEST(SidebarEntriesTest, CollapsingKeepsOpenAccordionsAndAHiddenAccordionHidesItsEntries) {
  Sidebar s;
  s.shell.toggle(ShellState::Sales);
  s.shell.toggle(ShellState::Reports);
  s.shell.setSidebarCollapsed(true);
  // Collapsing only stops the rows from being listed. The expanded flags stay in the shell, so
  // both accordions come back open with their entries.
  EXPECT_TRUE(s.keysOf(SidebarEntry::SubEntry).isEmpty());
  EXPECT_TRUE(s.keysOf(SidebarEntry::GroupTitle).isEmpty());
  s.shell.setSidebarCollapsed(false);
  EXPECT_TRUE(s.shell.isExpanded(ShellState::Sales));
  EXPECT_TRUE(s.shell.isExpanded(ShellState::Reports));
  EXPECT_TRUE(s.keysOf(SidebarEntry::SubEntry).contains("reports/GSTR 1"));
  // "bank" filters out the sales header, and its entries go with it although Sales is still
  // expanded; clearing the query brings them back without another toggle.
  s.shell.setSearchText(QStringLiteral("bank"));
  EXPECT_FALSE(s.keysOf(SidebarEntry::SubEntry).contains("sales/Sale Invoices"));
  s.shell.setSearchText(QString());
  EXPECT_TRUE(s.keysOf(SidebarEntry::SubEntry).contains("sales/Sale Invoices"));
}

TEST(SidebarEntriesTest, SubEntriesFollowSettingsAndRights) {
  Sidebar s;
  s.shell.toggle(ShellState::Sales);
  EXPECT_TRUE(s.keysOf(SidebarEntry::SubEntry).contains("sales/Proforma Invoice"));  // key absent: shown
  s.settings["tx_proforma"] = "false";
  EXPECT_FALSE(s.keysOf(SidebarEntry::SubEntry).contains("sales/Proforma Invoice"));
  EXPECT_TRUE(s.keysOf(SidebarEntry::SubEntry).contains("sales/pos"));
  s.access = [](const QString& m, const QString& a) { return !(m == "Sale" && a == "create"); };
  EXPECT_FALSE(s.keysOf(SidebarEntry::SubEntry).contains("sales/pos"));
  // Items hidden without its right; godowns still reachable through "Items".
  s.access = [](const QString& m, const QString&) { return m == "Items"; };
  EXPECT_EQ(s.topKeys(), QStringList({"overview", "analytics", "items", "store", "loyalty", "utilities", "companies"}) +
                             kNeverFiltered);
  // The 2 is the companyCount that entries() puts into the context.
  EXPECT_EQ(s.find("companies")->badge, QStringLiteral("2/5"));
}

TEST(SidebarEntriesTest, BadgesSayOnlyWhatIsSoAndExpensesStandOnce) {
  Sidebar s;
  EXPECT_TRUE(s.find("sync")->badge.isEmpty()) << "no cloud, no sync";
  EXPECT_TRUE(s.find("store")->badge.isEmpty());
  s.cloudOn = true;
  EXPECT_EQ(s.find("sync")->badge, QStringLiteral("ON"));
  EXPECT_EQ(s.find("store")->badge, QStringLiteral("LIVE"));

  s.shell.toggle(ShellState::Purchases);
  // Counts by label over rows of every kind, so a tile and a sub-entry for the same page would
  // give 2. The find() calls then tell which is left: the plain key is the tile, the key with a
  // prefix the sub-entry.
  const auto labelled = [&s](const QString& label) {
    int n = 0;
    for (const auto& e : s.entries()) n += e.label == label;
    return n;
  };
  EXPECT_EQ(labelled("expenses"), 1);
  EXPECT_NE(s.find("expenses"), nullptr);
  // A search that hides the tile leaves them in the purchases list.
  s.shell.setSearchText(QStringLiteral("purchase"));
  EXPECT_EQ(labelled("expenses"), 1);
  EXPECT_NE(s.find("purchases/expenses"), nullptr);
}

TEST(SidebarEntriesTest, HighlightFollowsPageAndTab) {
  Sidebar s;
  s.shell.toggle(ShellState::Sales);
  s.shell.setSelectedIndex(6);
  s.shell.showSalesTab(QStringLiteral("Payment-In"));
  // Switching tabs on the page already selected adds nothing to the history: the start page 0 and
  // the sales page 6 are each there once.
  EXPECT_EQ(s.shell.pageHistory(), (std::vector<int>{0, 6}));
  s.shell.showSalesTab(QStringLiteral("Sale Order"));
  EXPECT_EQ(s.highlighted(), QStringList({"sales", "sales/Sale Order"}));
  EXPECT_FALSE(s.find("sales")->filledBackground);  // open accordions show no fill
  // Labels that share a first word ("Sale …", "Purchase …") light up one at a time.
  s.shell.toggle(ShellState::Purchases);
  const std::pair<const char*, const char*> tabs[] = {
      {"sales", "Sale Invoices"},       {"sales", "Sale Return / Credit Note"},   {"sales", "Estimate / Quotation"},
      {"purchases", "Purchase Bills"},  {"purchases", "Purchase Order"},        {"purchases", "Purchase Return/ Dr. Note"},
  };
  for (const auto& [hub, tab] : tabs) {
    if (QLatin1String(hub) == QLatin1String("sales")) s.shell.showSalesTab(QString::fromUtf8(tab));
    else s.shell.showPurchasesTab(QString::fromUtf8(tab));
    // The exact list allows just the hub and one tab. The part of the key after the slash is the
    // tab name, not the translated label: the credit note row is labelled "Sale Return / Cr. Note"
    // but keyed with "Credit Note".
    EXPECT_EQ(s.highlighted(), QStringList({hub, QString::fromUtf8(hub) + "/" + QString::fromUtf8(tab)})) << tab;
  }

  Sidebar sync;
  sync.shell.showSyncTab(QStringLiteral("Sync & Share"));
  // With the sidebar open and its accordion closed no row stands for this tab. Once collapsed, the
  // backup tile does, and lights up.
  EXPECT_TRUE(sync.highlighted().isEmpty());
  sync.shell.setSidebarCollapsed(true);
  EXPECT_EQ(sync.highlighted(), QStringList({"backup"}));
}

TEST(SidebarEntriesTest, SettingsHeaderOpensTheHubAndNeverClosesItself) {
  Sidebar s;
  // Each tap counts as one more opening and leaves the accordion expanded. Settings becomes the
  // selected page without entering the history, and only the arrow closes the accordion here.
  s.find("settings")->tap();
  s.find("settings")->tap();
  EXPECT_TRUE(s.shell.isExpanded(ShellState::Settings));
  EXPECT_EQ(s.shell.selectedIndex(), 4);
  EXPECT_EQ(s.shell.settingsOpenCount, 2);
  EXPECT_EQ(s.shell.pageHistory(), (std::vector<int>{0}));
  EXPECT_EQ(s.highlighted(), QStringList({"settings", "settings/GENERAL"}));
  s.find("settings")->arrowTap();
  EXPECT_FALSE(s.shell.isExpanded(ShellState::Settings));
}

TEST(SidebarEntriesTest, CollapsedUtilitiesLeadToTheMenuPage) {
  Sidebar s;
  s.shell.setSidebarCollapsed(true);
  // A collapsed sidebar lists no sub-entries, so the tap has to select a page instead of just
  // unfolding the accordion.
  s.find("utilities")->tap();
  EXPECT_EQ(s.shell.selectedIndex(), 12);
  EXPECT_EQ(s.highlighted(), QStringList({"utilities"}));
}

}  // namespace
}  // namespace zelk
