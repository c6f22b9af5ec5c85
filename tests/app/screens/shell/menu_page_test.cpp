/*
 * Checks the rows of the menu page as plain data, without building any widget. The Menu helper
 * holds a ShellState and the values a MenuContext needs, and builds the sections anew for each
 * lookup, so a changed field shows in the next one. Tapping a row runs its act(), which changes
 * the shell state or reaches one of the recording callbacks. The tests then read the page, the sub
 * tab, the history and the recorded names.
 */
#include "screens/shell/menu_page.h"

#include "widgets/theme.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The menu page's rows in English, over a shell state of its own.
struct Menu {
  ShellState shell;
  bool wide = false;
  QString syncPhone;
  int companies = 1;
  bool cloudOn = true;
  QStringList pushed, utilities;

  std::vector<MenuSection> sections() {
    MenuContext c;
    // Returns the key itself, so translated rows are looked up by key, such as "sale", while fixed
    // titles are found by their text.
    c.tr = [](const QString& key) { return key; };
    c.syncPhone = syncPhone;
    c.companyCount = companies;
    c.cloudOn = cloudOn;
    // The callbacks hold this and read the fields when called, so a Menu must not be copied or
    // moved while rows built from it are in use.
    c.isWide = [this] { return wide; };
    c.push = [this](const QString& title) { pushed << title; };
    c.runUtility = [this](const QString& key) { utilities << key; };
    // These actions are not checked here, but they are filled in so that no row is left with an
    // empty function to call.
    c.desktopSoftware = c.companionApp = c.help = c.about = c.rate = [] {};
    return buildMenuSections(shell, c);
  }
  // Searches the sections in order and returns a copy of the first row with this title. Sub rows
  // of a closed expander are not built, so they give nullopt.
  std::optional<MenuRow> row(const QString& title) {
    for (const auto& s : sections())
      for (const auto& r : s.rows)
        if (r.title == title) return r;
    return std::nullopt;
  }
  void tap(const QString& title) {
    // The row is a snapshot: after act() the caller has to look it up again to see a changed
    // state.
    auto r = row(title);
    ASSERT_TRUE(r.has_value()) << title.toStdString();
    r->act();
  }
};

TEST(MenuPageTest, SectionsAndClosedExpandersShowOnlyTheirHeads) {
  Menu m;
  QStringList headings, firstSection;
  const auto sections = m.sections();
  for (const auto& s : sections) headings << s.heading;
  for (const auto& r : sections[0].rows) firstSection << r.title;
  EXPECT_EQ(headings, QStringList({"my_business", "Cash & Bank", "important_utilities", "others"}));
  // Sale and purchase are closed expanders, so they add only their own heads to these seven rows.
  EXPECT_EQ(firstSection, QStringList({"sale", "purchase", "expenses", "Godown Management", "My Online Store", "Reports",
                                       "Loyalty Points"}));
  EXPECT_EQ(m.row("My Online Store")->tag, "LIVE");
  EXPECT_EQ(m.row("desktop_billing_software")->tag, "PC / Mac");
  EXPECT_EQ(m.row("staff_attendance_payroll")->tag, "OPEN");
  EXPECT_EQ(m.row("Rate 5 Stars on Play Store ⭐")->subtitle, "Support ZelkBooks on Google Play");
}

TEST(MenuPageTest, BooksOutOfTouchWithTheCloudAreMarkedNeitherLiveNorOn) {
  Menu m;
  m.cloudOn = false;
  EXPECT_TRUE(m.row("My Online Store")->tag.isEmpty());
  EXPECT_TRUE(m.row("Sync & Share")->tag.isEmpty());
  EXPECT_EQ(m.row("Sync & Share")->iconColor, theme::kMutedText) << "no green sync mark";
  m.cloudOn = true;
  EXPECT_EQ(m.row("Sync & Share")->iconColor, theme::kSuccess);
}

TEST(MenuPageTest, ExpandersOpenTheirSubRowsAndKeepTheirState) {
  Menu m;
  // Utilities is opened first, yet the sale rows come first below: the order follows the sections,
  // not the taps.
  m.tap("Utilities");
  m.tap("sale");
  EXPECT_TRUE(m.row("Utilities")->open);
  EXPECT_TRUE(m.row("sale")->open);
  EXPECT_FALSE(m.row("purchase")->open);
  QStringList subs;
  for (const auto& s : m.sections())
    for (const auto& r : s.rows)
      if (r.kind == MenuRow::SubRow) subs << r.title;
  // Seven rows of sale and seven of Utilities. The other expanders are closed and add none.
  EXPECT_EQ(subs, QStringList({"sales_invoices", "estimate_quotation", "payment_in", "sale_order", "delivery_challan",
                               "credit_note", "ZelkBooks POS", "Import Items (Excel / CSV)", "Export Items (Excel / CSV)",
                               "Barcode Generator & Print", "Import Parties (Excel / CSV)", "Export Parties (Excel / CSV)",
                               "Close Financial Year", "Open Financial Year"}));
  // Leaving the page and coming back changes nothing of them.
  m.shell.setSelectedIndex(kPageItems);
  m.shell.setSelectedIndex(kPageMenu);
  EXPECT_TRUE(m.row("Utilities")->open);
  m.tap("Utilities");
  EXPECT_FALSE(m.row("Utilities")->open);
  EXPECT_FALSE(m.row("Open Financial Year").has_value());
}

TEST(MenuPageTest, RowsSwitchToTheirPageAndTab) {
  struct Case {
    const char* expander;  // opened first, if any
    const char* row;
    int page;
    std::function<QString(const ShellState&)> tab;
    const char* expected;
  };
  auto sales = [](const ShellState& s) { return s.salesSubTab; };
  auto purchases = [](const ShellState& s) { return s.purchasesSubTab; };
  auto cash = [](const ShellState& s) { return s.cashBankSubTab; };
  auto sync = [](const ShellState& s) { return s.syncSubTab; };
  const Case cases[] = {
      {"sale", "credit_note", kPageSales, sales, "Sale Return / Credit Note"},
      {"sale", "ZelkBooks POS", kPageSales, sales, "ZelkBooks POS"},
      {"purchase", "debit_note", kPagePurchases, purchases, "Purchase Return/ Dr. Note"},
      {nullptr, "cash_in_hand", kPageCashBank, cash, "Cash In Hand"},
      {nullptr, "Sync & Share", kPageSyncBackup, sync, "Sync & Share"},
      {"Backup/Restore", "Backup to Google Drive", kPageSyncBackup, sync, "Backup To Drive"},
      {"Backup/Restore", "Backup to Phone", kPageSyncBackup, sync, "Backup to Phone"},
      {nullptr, "expenses", kPageExpenses, sales, "Sale Invoices"},
      {nullptr, "Godown Management", kPageGodowns, sales, "Sale Invoices"},
  };
  // Each case gets a fresh Menu, so no expander, tab or history is left from the one before.
  for (const Case& c : cases) {
    Menu m;
    m.shell.setSelectedIndex(kPageMenu);
    if (c.expander) m.tap(c.expander);
    m.tap(c.row);
    EXPECT_EQ(m.shell.selectedIndex(), c.page) << c.row;
    // Expenses and godowns have no sub tab of their own; for them the sales tab must still be at
    // its starting value.
    EXPECT_EQ(c.tab(m.shell), c.expected) << c.row;
    // One tap adds one step: the shell starts on page 0, went to the menu, and only the menu was
    // added when the row was tapped.
    EXPECT_EQ(m.shell.pageHistory(), (std::vector<int>{0, kPageMenu})) << c.row;
  }
}

TEST(MenuPageTest, AnotherSalesTabWhileTheHubIsShownAddsNoHistory) {
  Menu m;
  m.tap("sale");
  m.tap("sales_invoices");
  // Taken when the sales page is already shown, so the next tap changes the sub tab and nothing
  // else.
  const auto history = m.shell.pageHistory();
  m.tap("estimate_quotation");
  EXPECT_EQ(m.shell.salesSubTab, "Estimate / Quotation");
  EXPECT_EQ(m.shell.pageHistory(), history);
}

TEST(MenuPageTest, ReportsKeepsTheReportLastChosen) {
  Menu m;
  // Chosen before going to the menu, so the tap on Reports has an earlier choice that it could
  // wrongly reset.
  m.shell.showReport(QStringLiteral("Balance Sheet"));
  m.shell.setSelectedIndex(kPageMenu);
  m.tap("Reports");
  EXPECT_EQ(m.shell.selectedIndex(), kPageReports);
  EXPECT_EQ(m.shell.reportsSubTab, "Balance Sheet");
}

TEST(MenuPageTest, StoreAndLoyaltyOpenOverTheShellOnlyOnNarrowWindows) {
  Menu m;
  m.shell.setSelectedIndex(kPageMenu);
  m.tap("My Online Store");
  m.tap("Loyalty Points");
  EXPECT_EQ(m.pushed, QStringList({"My Online Store", "Loyalty Points & Rewards"}));
  // On a narrow window the two pages are pushed by title and the selected page stays the menu.
  EXPECT_EQ(m.shell.selectedIndex(), kPageMenu);
  m.wide = true;  // read at the tap, not when the rows were built
  m.tap("My Online Store");
  EXPECT_EQ(m.shell.selectedIndex(), kPageOnlineStore);
  m.tap("Loyalty Points");
  EXPECT_EQ(m.shell.selectedIndex(), kPageLoyalty);
  // Still the two narrow taps: the wide ones switched pages and pushed nothing.
  EXPECT_EQ(m.pushed.size(), 2);
}

TEST(MenuPageTest, CompaniesCountAndSyncPhone) {
  Menu m;
  m.companies = 3;
  EXPECT_EQ(m.row("Manage Companies")->subtitle, "3/5 Companies");
  EXPECT_EQ(m.row("Manage Companies")->tag, "3/5");
  EXPECT_TRUE(m.row("Sync & Share")->subtitle.isEmpty());
  EXPECT_EQ(m.row("Sync & Share")->tag, "ON");
  m.syncPhone = "9876543210";
  EXPECT_EQ(m.row("Sync & Share")->subtitle, "9876543210");
  m.tap("Manage Companies");
  EXPECT_EQ(m.pushed, QStringList({"Manage Companies"}));
}

TEST(MenuPageTest, UtilitySubRowsRunTheShellUtilities) {
  Menu m;
  m.tap("Utilities");
  // The expander stays open through the loop, so its sub rows can be tapped one after another. The
  // keys below come in the same order as the titles.
  for (const char* title : {"Import Items (Excel / CSV)", "Export Items (Excel / CSV)", "Barcode Generator & Print",
                            "Import Parties (Excel / CSV)", "Export Parties (Excel / CSV)", "Close Financial Year",
                            "Open Financial Year"})
    m.tap(QString::fromUtf8(title));
  EXPECT_EQ(m.utilities, QStringList({"import_items_excel", "export_items_excel", "Barcode Generator", "import_parties_excel",
                                      "export_parties_excel", "close_financial_year", "open_financial_year"}));
}

}  // namespace
}  // namespace zelk
