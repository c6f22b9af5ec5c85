/*
 * Drives the whole shell in a narrow window and checks its app bar, bottom bar, drawer, quick
 * create button and menu page. Each test fills the store or the user's rights first where it needs
 * them, then makes the shell and clicks widgets found by object name. What follows is read from
 * the shell state, from counters in the fixture's operations, or from the page on top of the
 * shell. Several tests resize the window across a width of 900, where the frame changes between
 * narrow and wide while the page and its history stay. The second fixture adds helpers for the
 * rows of the menu page.
 */
#include "shell_fixture.h"

#include "screens/items/add_item_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/reports/reports_screen.h"
#include "screens/shell/global_search.h"
#include "screens/reports/reports_screen.h"
#include "screens/shell/mobile_frame.h"
#include "support/fake_platform.h"
#include "widgets/unavailable_page.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace zelk::test {
namespace {

class MobileFrameTest : public ShellTest {
 protected:
  // Adds a company straight to the store, with ids counting up from 1. The tests call it before
  // makeShell(), so the shell finds the companies when it starts.
  void addCompany(const QString& name, const QString& phone = {}) {
    Business business;
    business.id = static_cast<qint64>(store.companies.size() + 1);
    business.name = name;
    business.phone = phone;
    store.companies.push_back(business);
  }
  MobileFrame& frame() { return *shell->mobileFrame(); }
  // Text of the first bottom bar button marked as highlighted, or an empty string if none is.
  QString highlighted() {
    for (auto* button : frame().bottomBar()->findChildren<QToolButton*>())
      if (button->property("highlighted").toBool()) return button->text();
    return {};
  }
  QString appBarTitle() {
    auto* title = frame().appBar()->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    // Reads the property with the full title, so the result does not depend on how much of it the
    // label shows.
    return title ? title->property("fullText").toString() : QString();
  }
  // Finds a drawer entry by its label. It gives null while the entry's group is folded, so unfold
  // the group first.
  template <typename T = QPushButton>
  T* drawerEntry(const QString& label) {
    return frame().drawer()->findChild<T*>(QStringLiteral("drawer:") + label);
  }
  // Opens the drawer and unfolds one of its groups.
  void openDrawerGroup(const QString& group) {
    frame().drawer()->open();
    // The group must exist for the current user, as the lookups are not checked. The head is
    // clicked once, which unfolds a group that was folded.
    frame().drawer()->findChild<QWidget*>(QStringLiteral("drawerGroup:") + group)
        ->findChild<QPushButton*>(QStringLiteral("drawerGroupHead"))->click();
    settle();
  }
  // Title of the page lying over the shell, or an empty string when there is none.
  QString topTitle() { return shell->topFullPage() ? shell->topFullPage()->property("title").toString() : QString(); }
};

TEST_F(MobileFrameTest, NarrowWindowShowsTheMobileFrameAndTheBottomBarFollowsThePage) {
  // 800 is below the width of 900 at which the wide frame begins.
  auto& screen = makeShell({800, 700});
  ASSERT_TRUE(screen.isNarrowFrame());
  EXPECT_TRUE(frame().appBar()->isVisible());
  EXPECT_TRUE(frame().bottomBar()->isVisible());
  EXPECT_FALSE(screen.findChild<QWidget*>(QStringLiteral("topBar"))->isVisible());
  EXPECT_FALSE(screen.findChild<QWidget*>(QStringLiteral("sidebar"))->isVisible());

  // The registers are reached from the menu page, so it stays lit on them.
  const std::pair<int, const char*> cases[] = {{0, "Home"},  {1, "Home"},   {2, "Items"},  {3, "Menu"},
                                               {4, "Menu"},  {5, "Menu"},   {6, "Menu"},   {7, "Menu"},
                                               {8, "Menu"},  {9, "Menu"},   {10, "Menu"},  {11, "Insights"},
                                               {12, "Menu"}, {13, "Menu"},  {14, "Menu"},  {15, "Home"}};
  for (const auto& [page, label] : cases) {
    // There is no settle() after the switch, so the bar has to follow the page at once.
    screen.shell().setSelectedIndex(page);
    EXPECT_EQ(highlighted(), QString::fromLatin1(label)) << page;
    // The function returns the position in this list: page 11 gives 1 for Insights, and page 5
    // gives 3 for Menu.
    EXPECT_EQ(mobile::bottomBarDestination(page), QStringList({"Home", "Insights", "Items", "Menu"}).indexOf(label));
  }
  // The settings and reports pages bring their own bars.
  screen.shell().openSettings();
  EXPECT_FALSE(frame().appBar()->isVisible());
  screen.shell().showReport(QStringLiteral("Cash flow"));
  EXPECT_FALSE(frame().appBar()->isVisible());
}

TEST_F(MobileFrameTest, BottomBarDestinationsSetTheirPage) {
  auto& screen = makeShell({800, 700});
  // Parties is reached first without the bar, so the history holds a page that has no button of
  // its own.
  screen.shell().setSelectedIndex(kPageParties);
  const std::pair<const char*, int> taps[] = {{"bottom:items", 2}, {"bottom:insights", 11}, {"bottom:menu", 12}};
  for (const auto& [name, page] : taps) {
    frame().bottomBar()->findChild<QToolButton*>(QString::fromLatin1(name))->click();
    settle();
    EXPECT_EQ(screen.shell().selectedIndex(), page);
  }
  // Each switch added the page that was left; page 12 is the one shown and so is not in the list.
  EXPECT_EQ(screen.shell().pageHistory(), (std::vector<int>{0, 1, 2, 11}));
  frame().bottomBar()->findChild<QToolButton*>(QStringLiteral("bottom:home"))->click();
  settle();
  EXPECT_EQ(screen.shell().selectedIndex(), 0);
  // Going home empties the history instead of adding a step, so there is nothing left to go back
  // to.
  EXPECT_TRUE(screen.shell().pageHistory().empty());
}

TEST_F(MobileFrameTest, SubPageTitles) {
  auto& screen = makeShell({800, 700});
  struct Case {
    std::function<void(ShellState&)> go;
    QString title;
  };
  // Pages with sub tabs mostly take the tab's name as title, but the restore tab reads "Backup &
  // Restore". Expenses and the online store have no title of their own here and show the product's
  // name.
  const Case cases[] = {
      {[](ShellState& s) { s.showSalesTab(QStringLiteral("Delivery Challan")); }, "Delivery Challan"},
      {[](ShellState& s) { s.showPurchasesTab(QStringLiteral("Payment-Out")); }, "Payment-Out"},
      {[](ShellState& s) { s.showCashBankTab(QStringLiteral("Cheques")); }, "Cheques"},
      {[](ShellState& s) { s.showSyncTab(QStringLiteral("Restore Backup")); }, "Backup & Restore"},
      {[](ShellState& s) { s.showSyncTab(QStringLiteral("Sync & Share")); }, "Sync & Share"},
      {[](ShellState& s) { s.setSelectedIndex(kPageGodowns); }, "Godown Management"},
      {[](ShellState& s) { s.setSelectedIndex(kPageWhatsApp); }, "WhatsApp Connect"},
      {[](ShellState& s) { s.setSelectedIndex(kPageExpenses); }, "ZelkBooks"},
      {[](ShellState& s) { s.setSelectedIndex(kPageLoyalty); }, "Loyalty Points & Rewards"},
      {[](ShellState& s) { s.setSelectedIndex(kPageOnlineStore); }, "ZelkBooks"},
  };
  for (const Case& c : cases) {
    c.go(screen.shell());
    EXPECT_EQ(appBarTitle(), c.title);
    // The bar is searched again for each page rather than keeping pointers, since its buttons
    // differ from page to page.
    EXPECT_NE(frame().appBar()->findChild<QToolButton*>(QStringLiteral("appBarBack")), nullptr);
    EXPECT_NE(frame().appBar()->findChild<QToolButton*>(QStringLiteral("appBarLanguage")), nullptr);
  }
  frame().appBar()->findChild<QToolButton*>(QStringLiteral("appBarRefresh"))->click();
  settle();
  // The refresh button must lead to exactly one check of the cloud.
  EXPECT_EQ(operations.cloudChecks, 1);
  // Top-level pages carry the business title and the drawer button instead.
  for (int page : {0, 1, 2, 11, 12}) {
    screen.shell().setSelectedIndex(page);
    EXPECT_NE(frame().appBar()->findChild<QToolButton*>(QStringLiteral("openDrawer")), nullptr) << page;
    // The drawer button and the back arrow exclude each other, so the second must not even exist
    // on these pages.
    EXPECT_EQ(frame().appBar()->findChild<QToolButton*>(QStringLiteral("appBarBack")), nullptr) << page;
  }
  frame().appBar()->findChild<QPushButton*>(QStringLiteral("appBarBusiness"))->click();
  settle();
  EXPECT_EQ(topTitle(), QStringLiteral("Manage Companies"));
}

TEST_F(MobileFrameTest, NotificationBadgeCountsUpToNine) {
  auto& screen = makeShell({800, 700});
  Q_UNUSED(screen);
  // Covers both sides of the limit: 12 is cut to "9+", while 9 is still written out.
  for (auto [count, text] : {std::pair{12, "9+"}, std::pair{9, "9"}, std::pair{0, ""}}) {
    operations.built.clear();
    for (int i = 0; i < count; ++i) {
      ZelkNotification n;
      n.id = QStringLiteral("n%1").arg(i);
      n.title = n.id;
      n.timestamp = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
      operations.built.push_back(n);
    }
    // The list is only the source; the badge changes when the notifications are refreshed.
    operations.refreshZelkNotifications();
    auto* badge = frame().appBar()->findChild<QLabel*>(QStringLiteral("appBarBellBadge"));
    // A missing badge counts as an empty text, so with no notifications the label may be gone or
    // blank.
    EXPECT_EQ(badge ? badge->text() : QString(), QString::fromLatin1(text)) << count;
  }
}

TEST_F(MobileFrameTest, AccountTextsWithoutATeamUser) {
  store.settings["user_phone"] = "9876543210";
  // The small first letter shows that the avatar turns it into a capital while the tooltip keeps
  // the name as stored.
  addCompany(QStringLiteral("sharma Traders"));
  auto& screen = makeShell({800, 700});
  auto* account = frame().appBar()->findChild<QToolButton*>(QStringLiteral("appBarAccount"));
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->findChild<QLabel*>(QStringLiteral("avatar"))->text(), QStringLiteral("S"));
  EXPECT_EQ(account->toolTip(), QStringLiteral("sharma Traders (Admin)"));
  EXPECT_EQ(mobile::accountLine(*state), QStringLiteral("9876543210"));
  // The caller owns the returned menu, so it is held in a unique_ptr.
  std::unique_ptr<QMenu> menu(frame().buildAccountMenu());
  EXPECT_TRUE(menu->findChild<QLabel*>(QStringLiteral("accountHeader"))->text().contains("9876543210"));
  QStringList entries;
  for (QAction* a : menu->actions())
    if (!a->text().isEmpty()) entries << a->text();
  // The doubled ampersand is how Qt writes a visible one; a single one would mark a shortcut key.
  EXPECT_EQ(entries, QStringList({"Settings && Profile", "Logout Account"}));

  // With phone and companies gone and the data loaded again, the account line falls back to the
  // role, and an empty name gives the letter U.
  store.settings.clear();
  store.companies.clear();
  state->loadAllData();
  EXPECT_EQ(mobile::accountLine(*state), QStringLiteral("Role: Admin"));
  EXPECT_EQ(mobile::avatarLetter(QString()), QStringLiteral("U"));
  state->setCurrentUser(staffWith({{"Sale", {"view"}}}));
  // The button is looked up again instead of using the earlier pointer, which may no longer be
  // valid after the change of user.
  EXPECT_EQ(frame().appBar()->findChild<QToolButton*>(QStringLiteral("appBarAccount"))->toolTip(),
            QStringLiteral("Ravi (Salesman)"));
  Q_UNUSED(screen);
}

TEST_F(MobileFrameTest, DrawerListsWhatTheUserMayDoAndClosesBeforeActing) {
  makeState();
  // Set before the shell is made, so the drawer is built for this user from the start.
  state->setCurrentUser(staffWith({{"Sale", {"view"}}, {"Estimate", {"view"}}, {"Items", {"view"}}, {"Reports", {"view"}}}));
  auto& screen = makeShell({800, 700});
  frame().drawer()->open();
  EXPECT_TRUE(frame().drawer()->isOpen());
  // View-only sales rights: no "Sales" group; godowns come with the items right.
  EXPECT_EQ(frame().drawer()->findChild<QWidget*>(QStringLiteral("drawerGroup:Sales")), nullptr);
  // None of the four rights covers the settings, so their button must be absent and not merely
  // disabled.
  EXPECT_EQ(frame().drawer()->findChild<QToolButton*>(QStringLiteral("drawerSettings")), nullptr);
  auto* cash = frame().drawer()->findChild<QWidget*>(QStringLiteral("drawerGroup:Cash & Bank"));
  ASSERT_NE(cash, nullptr);
  EXPECT_EQ(drawerEntry(QStringLiteral("Godowns / Warehouses")), nullptr);  // closed group
  // Only unfolding the group creates its entries, which is why the lookup above gave null and the
  // one below does not.
  cash->findChild<QPushButton*>(QStringLiteral("drawerGroupHead"))->click();
  settle();
  ASSERT_NE(drawerEntry(QStringLiteral("Godowns / Warehouses")), nullptr);
  drawerEntry(QStringLiteral("Godowns / Warehouses"))->click();
  settle();
  // The drawer has to be closed by the time the chosen page is shown.
  EXPECT_FALSE(frame().drawer()->isOpen());
  EXPECT_EQ(screen.shell().selectedIndex(), kPageGodowns);

  // Balance Sheet while the reports page shows the day book: the report changes, the history does not.
  screen.shell().showReport(QStringLiteral("Day book"));
  const auto history = screen.shell().pageHistory();
  // Kept to compare addresses later: the same widget must still be shown after the report has
  // changed.
  QWidget* dayBook = screen.currentPage();
  openDrawerGroup(QStringLiteral("Reports"));
  drawerEntry(QStringLiteral("Balance Sheet"))->click();
  settle();
  EXPECT_EQ(screen.shell().reportsSubTab, QStringLiteral("Balance Sheet"));
  EXPECT_EQ(screen.shell().pageHistory(), history);
  // The page shown turns to the report; it is not made again.
  EXPECT_EQ(screen.currentPage(), dayBook);
  auto* reports = qobject_cast<ReportsScreen*>(screen.currentPage());
  ASSERT_NE(reports, nullptr);
  EXPECT_TRUE(reports->showsReportPage()) << "the report chosen, not the list";
  EXPECT_EQ(reports->selectedReport(), QStringLiteral("Balance Sheet"));
}

TEST_F(MobileFrameTest, ANarrowReportHasOneHeaderWithOneBackArrow) {
  auto& screen = makeShell({600, 760});
  // Names of the visible buttons whose tooltip begins with "Back". It searches the whole window,
  // so a second arrow in another bar would be found too.
  auto backArrows = [&] {
    QStringList shown;
    for (auto* button : window->findChildren<QToolButton*>())
      if (button->isVisible() && button->toolTip().startsWith(QLatin1String("Back"))) shown << button->objectName();
    return shown;
  };
  // Asks for the current page each time, because the test leaves the reports page and returns;
  // null means another page is shown.
  auto reports = [&] { return qobject_cast<ReportsScreen*>(screen.currentPage()); };
  openDrawerGroup(QStringLiteral("Reports"));
  drawerEntry(QStringLiteral("Profit & Loss"))->click();
  settle();
  ASSERT_NE(reports(), nullptr);
  EXPECT_TRUE(reports()->showsReportPage()) << "the drawer's entry opens the report itself";
  // The entry's label and the report's name differ, so this also checks the step from one to the
  // other.
  EXPECT_EQ(reports()->selectedReport(), QStringLiteral("Profit And Loss"));
  EXPECT_FALSE(frame().appBar()->isVisible());
  EXPECT_EQ(backArrows(), QStringList{QStringLiteral("reports:back")});
  // No scroll bar stands above the figures with nothing to scroll.
  for (auto* bar : reports()->findChildren<QScrollBar*>()) {
    if (bar->orientation() == Qt::Horizontal && bar->isVisible()) {
      EXPECT_GT(bar->maximum(), 0) << bar->parent()->objectName().toStdString();
    }
  }
  screenshot(window.get(), QStringLiteral("narrow_report_600"));

  // Back goes to the list, which has its own way back to the menu; the menu's "Reports" opens the list.
  window->findChild<QToolButton*>(QStringLiteral("reports:back"))->click();
  settle();
  // The back arrow stays on the same page and only turns from the report to the list.
  EXPECT_FALSE(reports()->showsReportPage());
  EXPECT_EQ(backArrows(), QStringList{QStringLiteral("reports:menuBack")});
  screen.shell().setSelectedIndex(kPageMenu);
  settle();
  screen.currentPage()->findChild<QPushButton*>(QStringLiteral("menuRow:Reports"))->click();
  settle();
  ASSERT_NE(reports(), nullptr);
  EXPECT_FALSE(reports()->showsReportPage());
}

TEST_F(MobileFrameTest, DrawerOpensEditorsOverTheShellAndSignsOut) {
  addCompany(QStringLiteral("Sharma Traders"));
  auto& screen = makeShell({800, 700});
  frame().appBar()->findChild<QToolButton*>(QStringLiteral("openDrawer"))->click();
  settle();
  ASSERT_TRUE(frame().drawer()->isOpen());
  EXPECT_EQ(frame().drawer()->findChild<QLabel*>(QStringLiteral("drawerBusinessTile"))->text(), QStringLiteral("S"));
  EXPECT_EQ(frame().drawer()->findChild<QLabel*>(QStringLiteral("drawerRole"))->text(), QStringLiteral("Admin"));
  // The drawer slides in, and a picture taken at once would show it halfway.
  QTest::qWait(260);  // the slide
  screenshot(window.get(), QStringLiteral("narrow_drawer"));
  drawerEntry(QStringLiteral("Payment-In"))->click();
  settle();
  EXPECT_FALSE(frame().drawer()->isOpen());
  EXPECT_EQ(topTitle(), QStringLiteral("Payment-In"));
  // Takes the payment page away again, so the sign-out part starts with the shell on top.
  screen.popFullPage();

  int signedOut = 0;
  QObject::connect(&screen, &ShellScreen::signedOut, [&] { ++signedOut; });
  QTimer answer;
  // Looks every 10 ms for a visible confirmation and accepts it. It has to run before the sign-out
  // click, which may not return until the dialog is answered, and it keeps running for the second
  // log-out below.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = window->findChild<ConfirmationDialog*>();
    if (dialog && dialog->isVisible()) dialog->confirmButton()->click();
  });
  answer.start(10);
  frame().drawer()->open();
  frame().drawer()->findChild<QToolButton*>(QStringLiteral("drawerSignOut"))->click();
  // Waits in steps of 20 ms for at most two seconds, so a sign-out that does not come fails the
  // check instead of hanging the test.
  for (int waited = 0; signedOut < 1 && waited < 2000; waited += 20) QTest::qWait(20);
  EXPECT_EQ(signedOut, 1);
  EXPECT_EQ(operations.accountLogouts, 1);
  // The footer's button waits for the drawer to be gone first.
  std::optional<bool> drawerShownAtLogout;
  // Runs when the log-out is carried out and notes the drawer's state then. The optional separates
  // "not called" from "called with the drawer open"; only a stored false passes.
  operations.beforeAccountLogout = [&] { drawerShownAtLogout = frame().drawer()->isOpen(); };
  frame().drawer()->open();
  frame().drawer()->findChild<QPushButton*>(QStringLiteral("drawerLogOut"))->click();
  settle();
  EXPECT_FALSE(frame().drawer()->isOpen());
  // The counter already stands at 1 from the first sign-out, so this waits for the second.
  for (int waited = 0; operations.accountLogouts < 2 && waited < 2000; waited += 20) QTest::qWait(20);
  EXPECT_EQ(operations.accountLogouts, 2);
  EXPECT_EQ(drawerShownAtLogout, std::optional<bool>(false)) << "asked while the drawer was still shown";
  // The hook refers to a local variable and must not stay behind when the test ends.
  operations.beforeAccountLogout = nullptr;
}

TEST_F(MobileFrameTest, QuickCreateButtonOnPartiesAndItemsWithTheCreateRight) {
  makeState();
  auto& screen = makeShell({800, 700});
  QPushButton* fab = frame().quickCreateButton();
  // The shell starts on the home page, which has no quick create button.
  EXPECT_FALSE(fab->isVisible());
  screen.shell().setSelectedIndex(kPageItems);
  ASSERT_TRUE(fab->isVisible());
  EXPECT_EQ(fab->text().trimmed(), QStringLiteral("Add New Item"));
  // On the items page the button is centred, at 400 for a width of 800, with two pixels allowed
  // for rounding.
  EXPECT_NEAR(fab->geometry().center().x(), screen.width() / 2, 2);
  // The bar's top edge is mapped to the screen's coordinates, because the two positions have
  // different parents.
  EXPECT_LT(fab->geometry().bottom(), frame().bottomBar()->mapTo(&screen, QPoint(0, 0)).y());
  screen.shell().setSelectedIndex(kPageParties);
  EXPECT_EQ(fab->text().trimmed(), QStringLiteral("Add Party"));
  // On the parties page the button sits in the right half instead.
  EXPECT_GT(fab->geometry().left(), screen.width() / 2);
  fab->click();
  settle();
  auto* editor = screen.window()->findChild<AddPartyDialog*>();
  ASSERT_NE(editor, nullptr) << "the party editor opens over the shell";
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->partyType(), PartyType::customer);
  editor->close();
  settle();

  // The parties page is still shown, so losing the create right must hide the button without a
  // change of page. The items page, where the right is given, shows it again.
  state->setCurrentUser(staffWith({{"Parties", {"view"}}, {"Items", {"view", "create"}}}));
  EXPECT_FALSE(fab->isVisible());
  screen.shell().setSelectedIndex(kPageItems);
  EXPECT_TRUE(fab->isVisible());
}

TEST_F(MobileFrameTest, QuickCreateOnTheItemsPageOpensTheItemEditor) {
  makeState();
  auto& screen = makeShell({700, 800});
  screen.shell().setSelectedIndex(kPageItems);
  frame().quickCreateButton()->click();
  settle();
  // Searched below the screen, so the editor must have been opened as part of the shell.
  auto* editor = screen.findChild<AddItemDialog*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  // At a width of 700 the editor has to choose its compact layout.
  EXPECT_EQ(editor->editorLayout(), item_editor::Layout::compact);
  editor->reject();
}

TEST_F(MobileFrameTest, SystemBackStepsBackOnlyOnNarrowWindows) {
  auto& screen = makeShell({800, 700});
  screen.shell().setSelectedIndex(kPageSales);
  QTest::keyClick(screen.frame(), Qt::Key_Back);
  // One step back leads from sales to the page it was reached from, which is home.
  EXPECT_EQ(screen.shell().selectedIndex(), kPageHome);
  QTest::keyClick(screen.frame(), Qt::Key_Back);  // page 0, empty history: nothing to step back to
  EXPECT_EQ(screen.shell().selectedIndex(), kPageHome);
  window->resize(1366, 768);
  settle();
  screen.shell().setSelectedIndex(kPageSales);
  // In the wide frame the same key must do nothing, although the history has a page to return to.
  QTest::keyClick(screen.frame(), Qt::Key_Back);
  EXPECT_EQ(screen.shell().selectedIndex(), kPageSales);
}

TEST_F(MobileFrameTest, SearchButtonOpensTheGlobalSearch) {
  auto& screen = makeShell({800, 700});
  frame().appBar()->findChild<QToolButton*>(QStringLiteral("appBarSearch"))->click();
  settle();
  auto* dialog = screen.findChild<GlobalSearchDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // Sent by hand in place of choosing a result, so this checks the connection from the dialog to
  // the shell without any data to search.
  emit dialog->pageChosen(kPageItems);
  EXPECT_EQ(screen.shell().selectedIndex(), kPageItems);
  dialog->close();
}

TEST_F(MobileFrameTest, ResizingAcrossTheBreakpointKeepsPageAndHistory) {
  auto& screen = makeShell({1366, 768});
  ASSERT_FALSE(screen.isNarrowFrame());
  EXPECT_FALSE(frame().appBar()->isVisible());
  screen.shell().setSelectedIndex(kPageParties);
  // Page and sub tab are both set away from their starting values, so a frame that was built
  // afresh would be noticed.
  screen.shell().showSalesTab(QStringLiteral("Payment-In"));
  QWidget* page = screen.currentPage();
  const auto history = screen.shell().pageHistory();
  // Each step crosses the border, and 899 and 900 lie on either side of it: 899 is still narrow,
  // 900 is already wide.
  for (int width : {800, 1366, 899, 900}) {
    window->resize(width, 700);
    settle();
    EXPECT_EQ(screen.isNarrowFrame(), width < 900) << width;
    EXPECT_EQ(frame().bottomBar()->isVisible(), width < 900) << width;
    EXPECT_EQ(screen.findChild<QWidget*>(QStringLiteral("sidebar"))->isVisible(), width >= 900) << width;
    EXPECT_EQ(screen.shell().selectedIndex(), kPageSales);
    EXPECT_EQ(screen.shell().salesSubTab, QStringLiteral("Payment-In"));
    EXPECT_EQ(screen.shell().pageHistory(), history);
    EXPECT_EQ(screen.currentPage(), page);  // the same page, not a new one
  }
}

TEST_F(MobileFrameTest, ScreenshotOfTheNarrowFrame) {
  store.settings["user_phone"] = "9876543210";
  addCompany(QStringLiteral("Sharma Traders & Sons"), QStringLiteral("9876543210"));
  auto& screen = makeShell({420, 780});
  operations.built.resize(3);
  // The ids are made distinct, "0" to "2", so the three notifications count as three.
  for (size_t i = 0; i < operations.built.size(); ++i) operations.built[i].id = QString::number(i);
  operations.refreshZelkNotifications();
  settle();
  screenshot(window.get(), QStringLiteral("narrow_frame"));
  screen.shell().setSelectedIndex(kPageItems);
  settle();
  screenshot(window.get(), QStringLiteral("narrow_items_quick_create"));
  screen.shell().showSalesTab(QStringLiteral("Sale Order"));
  settle();
  screenshot(window.get(), QStringLiteral("narrow_sub_page"));
  EXPECT_EQ(appBarTitle(), QStringLiteral("Sale Order"));
}

}  // namespace
}  // namespace zelk::test

namespace zelk::test {
namespace {

// Adds row helpers to the fixture above. That class is reachable here because unnamed namespaces
// within the same enclosing namespace and source file are one and the same.
class MenuPageScreenTest : public MobileFrameTest {
 protected:
  // Searches only the page now shown, so a sub row of a folded expander, or a row while another
  // page is open, gives null.
  QPushButton* row(const QString& name) { return shell->currentPage()->findChild<QPushButton*>(name); }
  void tap(const QString& name) {
    QPushButton* button = row(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
    settle();
  }
};

TEST_F(MenuPageScreenTest, MenuPageFollowsTheStateAndKeepsItsExpanders) {
  store.settings["user_phone"] = "9876543210";
  // The phone has blanks around and inside it: the sync row must cut the outer ones and keep the
  // inner one.
  addCompany(QStringLiteral("Sharma Traders"), QStringLiteral("  98765 43210 "));
  addCompany(QStringLiteral("Gupta Stores"));
  addCompany(QStringLiteral("Verma & Co"));
  auto& screen = makeShell({420, 900});
  frame().bottomBar()->findChild<QToolButton*>(QStringLiteral("bottom:menu"))->click();
  settle();
  ASSERT_EQ(screen.currentPage()->objectName(), QStringLiteral("menuPage"));
  auto* companies = row(QStringLiteral("menuRow:Manage Companies"));
  EXPECT_EQ(companies->findChild<QLabel*>(QStringLiteral("subtitle"))->text(), QStringLiteral("3/5 Companies"));
  EXPECT_EQ(companies->findChild<QLabel*>(QStringLiteral("tag"))->text(), QStringLiteral("3/5"));
  EXPECT_EQ(row(QStringLiteral("menuRow:Sync & Share"))->findChild<QLabel*>(QStringLiteral("subtitle"))->text(),
            QStringLiteral("98765 43210"));
  // The account line shows the phone from the settings, which has no blank, while the sync row
  // above shows the company's.
  EXPECT_EQ(screen.currentPage()->findChild<QLabel*>(QStringLiteral("menuAccountLine"))->text(), QStringLiteral("9876543210"));
  EXPECT_EQ(screen.currentPage()->findChild<QLabel*>(QStringLiteral("menuAvatar"))->text(), QStringLiteral("S"));

  tap(QStringLiteral("menuExpand:Utilities"));
  ASSERT_NE(row(QStringLiteral("menuSub:Open Financial Year")), nullptr);
  tap(QStringLiteral("menuExpand:Backup/Restore"));
  screenshot(window.get(), QStringLiteral("menu_page"));
  QWidget* content = screen.currentPage()->findChild<QWidget*>(QStringLiteral("menuContent"));
  screenshot(content, QStringLiteral("menu_page_whole"));
  // The lower 760 pixels of the content, so the end of a page that is longer than the window can
  // be looked at too.
  content->grab(QRect(0, content->height() - 760, content->width(), 760)).save(outputDir() + "/shell/menu_page_end.png");
  tap(QStringLiteral("menuSub:Backup to Google Drive"));
  // The sub row's title and the tab's name differ: "Backup to Google Drive" selects the tab
  // "Backup To Drive".
  EXPECT_EQ(screen.shell().selectedIndex(), kPageSyncBackup);
  EXPECT_EQ(screen.shell().syncSubTab, QStringLiteral("Backup To Drive"));
  EXPECT_EQ(appBarTitle(), QStringLiteral("Backup & Restore"));
  // Back on the menu, the open expander must have survived, and the untouched sale group must
  // still be folded.
  screen.shell().navigateBack();
  EXPECT_NE(row(QStringLiteral("menuSub:Open Financial Year")), nullptr);  // still open
  EXPECT_EQ(row(QStringLiteral("menuSub:Sale Invoices")), nullptr);

  tap(QStringLiteral("checkUpdates"));
  // A check asked for by the user has its own counter; the other one must not move.
  EXPECT_EQ(manualUpdateChecks, 1);
  EXPECT_EQ(updateChecks, 0);

  // Narrow: the store opens over the shell, hiding the bottom bar until the user returns.
  tap(QStringLiteral("menuRow:My Online Store"));
  EXPECT_EQ(topTitle(), QStringLiteral("My Online Store"));
  EXPECT_EQ(screen.shell().selectedIndex(), kPageMenu);
  // The pushed page is removed before the window grows, so the later check for a page on top
  // concerns only the second tap.
  screen.popFullPage();
  window->resize(1366, 768);
  settle();
  ASSERT_EQ(screen.currentPage()->objectName(), QStringLiteral("menuPage"));  // the menu stays in the wide frame
  tap(QStringLiteral("menuRow:My Online Store"));
  // The same row now switches the page inside the frame, where the narrow window opened it on top.
  EXPECT_EQ(screen.shell().selectedIndex(), kPageOnlineStore);
  EXPECT_EQ(screen.topFullPage(), nullptr);
}

TEST_F(MenuPageScreenTest, OthersRowsOpenTheSheetsOverTheShell) {
  const std::pair<const char*, const char*> cases[] = {
      {"desktop_billing_software", "desktopSoftwareSheet"},
      {"help_and_support", "helpAndSupportSheet"},
      {"About Us", "aboutUsDialog"},
  };
  for (const auto& [rowKey, sheet] : cases) {
    // A new shell for each row, so a sheet left open by the row before can't cover the menu or be
    // found in its place.
    auto& screen = makeShell({420, 900});
    screen.shell().setSelectedIndex(kPageMenu);
    // A key with a blank in it, like "About Us", is already the title shown; the others are
    // translated first.
    const QString title = QString::fromLatin1(rowKey).contains(' ') ? QString::fromLatin1(rowKey)
                                                                       : state->tr(QString::fromLatin1(rowKey));
    tap(QStringLiteral("menuRow:") + title);
    auto* shown = window->findChild<QWidget*>(QString::fromLatin1(sheet));
    ASSERT_NE(shown, nullptr) << sheet;
    EXPECT_TRUE(shown->isVisible()) << sheet;
  }
  // The drawer's entry opens the same help sheet.
  auto& screen = makeShell({420, 900});
  openDrawerGroup(QStringLiteral("Utilities & Settings"));
  drawerEntry(QStringLiteral("Help & Support"))->click();
  settle();
  EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("helpAndSupportSheet")), nullptr);
  Q_UNUSED(screen);
}

TEST_F(MenuPageScreenTest, CompanionAppOpensTheStoreAppOrElseItsWebPage) {
  ScopedFakePlatform platform;
  auto& screen = makeShell({420, 900});
  screen.shell().setSelectedIndex(kPageMenu);
  const QString row = QStringLiteral("menuRow:") + state->tr(QStringLiteral("staff_attendance_payroll"));
  // The fake launcher accepts the address at first, so the store app counts as opened and no web
  // page may follow.
  tap(row);
  ASSERT_EQ(platform.urls->launched.size(), 1);
  EXPECT_EQ(platform.urls->launched[0].scheme(), QStringLiteral("market"));
  EXPECT_TRUE(openedUrls.isEmpty());
  // From here the launcher reports failure, and the same tap has to fall back to the web address.
  platform.urls->answer = false;
  tap(row);
  EXPECT_EQ(openedUrls, QStringList({QString::fromLatin1(ShellScreen::kCompanionAppUrl)}));
}

TEST_F(MenuPageScreenTest, PrivacyPolicyAndAccountCard) {
  auto& screen = makeShell({420, 900});
  screen.shell().setSelectedIndex(kPageMenu);
  // No phone is stored in this test, so the line shows the role.
  EXPECT_EQ(screen.currentPage()->findChild<QLabel*>(QStringLiteral("menuAccountLine"))->text(), QStringLiteral("Role: Admin"));
  EXPECT_EQ(screen.currentPage()->findChild<QLabel*>(QStringLiteral("appVersion"))->text(), QStringLiteral("1.0.9"));
  QString text;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("privacyPolicyDialog"));
    if (!dialog || !dialog->isVisible()) return;
    // Stopped first, so the timer can't fire again on the same dialog while it is being closed.
    answer.stop();
    text = dialog->findChild<QLabel*>(QStringLiteral("privacyText"))->text();
    dialog->findChild<QPushButton*>(QStringLiteral("privacyClose"))->click();
  });
  // Started before the tap, because the tap may not return until the dialog is closed.
  answer.start(10);
  tap(QStringLiteral("privacyPolicy"));
  // Gives the timer time to find the dialog in case the tap returned while it was still open.
  QTest::qWait(50);
  EXPECT_TRUE(text.contains(QStringLiteral("It is not encrypted"))) << text.toStdString();

  // The menu page is already shown, so its labels must follow the change of user without a switch
  // of page.
  state->setCurrentUser(staffWith({{"Sale", {"view"}}}));
  EXPECT_EQ(screen.currentPage()->findChild<QLabel*>(QStringLiteral("menuAccountName"))->text(), QStringLiteral("Ravi"));
  EXPECT_EQ(screen.currentPage()->findChild<QLabel*>(QStringLiteral("menuAccountLine"))->text(),
            QStringLiteral("Role: Salesman"));
  // Switching to a page the user may not view shows the restricted page inside the frame.
  tap(QStringLiteral("menuRow:cash_in_hand").replace("cash_in_hand", state->tr(QStringLiteral("cash_in_hand"))));
  EXPECT_EQ(screen.currentPage()->objectName(), QStringLiteral("accessDenied"));
  // The refusal replaces the page only; the bottom bar stays, so the user can go elsewhere.
  EXPECT_TRUE(frame().bottomBar()->isVisible());
}

}  // namespace
}  // namespace zelk::test
