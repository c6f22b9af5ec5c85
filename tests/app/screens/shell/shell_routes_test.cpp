/*
 * Checks that what the navigation offers and what the route table knows agree. The first tests
 * treat titles, routes and page indexes as plain data; the walk fixture then runs the entries in a
 * full shell, wide and narrow, looking for a placeholder page or a "not available" message. Each
 * step resets the shell, makes one tap, lets events settle and notes a failure as text, so one bad
 * entry does not hide the next. A timer rejects modal dialogs, which would otherwise hold up the
 * walk.
 */
#include "screens/shell/shell_routes.h"

#include "shell_fixture.h"

#include "screens/shell/drawer_entries.h"
#include "screens/shell/menu_page.h"
#include "screens/shell/mobile_frame.h"
#include "screens/shell/shell_create_actions.h"
#include "screens/shell/zelk_notification_sheet.h"
#include "support/fake_platform.h"
#include "widgets/bottom_sheet.h"
#include "widgets/unavailable_page.h"

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidgetAction>

namespace zelk::test {
namespace {

// Every title the drawer and the menu page hand to the shell, with every right and every
// expander open.
QStringList pushedTitles() {
  // The callbacks only record titles, so running an entry here opens nothing.
  QStringList titles;
  ShellState shell;
  DrawerContext drawer;
  drawer.canAccess = [](const QString&, const QString&) { return true; };
  drawer.push = [&titles](const QString& title) { titles << title; };
  // Entries are run without asking which callback they use, so these two need something callable
  // that does nothing.
  drawer.logout = [] {};
  drawer.help = [] {};
  for (const DrawerGroup& group : buildDrawerGroups(shell, drawer))
    for (const DrawerEntry& entry : group.entries) entry.act();
  // A toggle only flips, so this counts on the four being closed in a new ShellState. It comes
  // before the sections are built, which read that state.
  for (auto e : {ShellState::MenuSales, ShellState::MenuPurchases, ShellState::MenuBackup, ShellState::MenuUtilities})
    shell.toggleMenu(e);
  // Built for both widths so that a title offered at just one of them is collected too; repeats do
  // no harm, as each title is looked up by itself.
  for (bool wide : {false, true}) {
    MenuContext menu;
    menu.tr = [](const QString& key) { return key; };
    menu.isWide = [wide] { return wide; };
    menu.push = [&titles](const QString& title) { titles << title; };
    menu.runUtility = [](const QString&) {};
    // Expandable rows are passed over because they are there to open their group, as are rows
    // without an action.
    for (const MenuSection& section : buildMenuSections(shell, menu))
      for (const MenuRow& row : section.rows)
        if (row.kind != MenuRow::Expandable && row.act) row.act();
  }
  return titles;
}

TEST(ShellRoutesTest, EveryTitleTheNavigationUsesHasARoute) {
  QStringList titles = pushedTitles();
  // These two show that the collecting reached the entries; from an empty list the loop below
  // would have fewer titles to test and still pass.
  EXPECT_TRUE(titles.contains("Purchase Bills"));
  EXPECT_TRUE(titles.contains("Sync & Share"));
  // The create menu's, the quick-create button's and the notification sheet's titles.
  titles << "Sale Invoice"
         << "Payment-In"
         << "ZelkBooks POS"
         << "Estimate / Quotation"
         << "Purchase Bill"
         << "Payment-Out"
         << "Expense Voucher"
         << "Add Party"
         << "Add New Item"
         << "Items"
         << "Parties"
         << "Auto Backup";
  for (const CreateAction& action : createActions()) titles << QString::fromLatin1(action.title);
  for (const QString& title : titles) EXPECT_TRUE(routeForTitle(title).has_value()) << title.toStdString();
  // A title nobody routes must give no value, or the loop above would prove nothing.
  EXPECT_FALSE(routeForTitle("Stock Journal").has_value());
  // Every title leads to a page the page table has.
  for (const QString& title : routedTitles()) {
    const int page = routeForTitle(title)->page;
    EXPECT_TRUE(page >= 0 && page < int(shellPages().size())) << title.toStdString();
  }
}

TEST(ShellRoutesTest, EditorTitlesKeepTheirDocumentKind) {
  using Kind = ShellRoute::Kind;
  // Two titles may share a route: "Purchase Bill" and "Purchase Bills" both carry the plural as
  // their third field. "Parties" leaves that field out, so its route must hold the default there.
  const std::pair<const char*, ShellRoute> cases[] = {
      {"Sale Order", {Kind::saleEditor, kPageSales, "Sale Order"}},
      {"Sale Return / Credit Note", {Kind::saleEditor, kPageSales, "Sale Return / Credit Note"}},
      {"Purchase Bills", {Kind::purchaseEditor, kPagePurchases, "Purchase Bills"}},
      {"Purchase Bill", {Kind::purchaseEditor, kPagePurchases, "Purchase Bills"}},
      {"Purchase Order", {Kind::purchaseEditor, kPagePurchases, "Purchase Order"}},
      {"Purchase Return/ Dr. Note", {Kind::purchaseEditor, kPagePurchases, "Purchase Return/ Dr. Note"}},
      {"Sync & Share", {Kind::showPage, kPageSyncBackup, "Sync & Share"}},
      {"Auto Backup", {Kind::showPage, kPageSyncBackup, "Auto Backup"}},
      {"Parties", {Kind::overPage, kPageParties}},
  };
  // A missing route compares unequal to any route, so an unknown title fails here without being
  // dereferenced.
  for (const auto& [title, route] : cases) EXPECT_EQ(routeForTitle(title), route) << title;
}

TEST(ShellRoutesTest, ThePageTableHoldsEveryPageInIndexOrder) {
  const auto& pages = shellPages();
  // Indexes start at 0 and kPageOnlineStore is the last, hence one entry more than its value. The
  // loop then ties position to index, so a page inserted out of order fails.
  ASSERT_EQ(pages.size(), size_t(kPageOnlineStore + 1));
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].index, int(i));
    EXPECT_NE(pages[i].build, nullptr) << pages[i].title;
  }
  // An index outside the table falls back to the home page.
  EXPECT_EQ(shellPage(99).index, kPageHome);
}

// Taps every entry of the sidebar, drawer, menu page, create menu, quick-create button and
// notification sheet, one at a time from the dashboard, and looks for anything that says the
// screen does not exist.
class ShellRoutesWalkTest : public ShellTest {
 protected:
  ScopedFakePlatform platform;
  QTimer closer;
  QStringList failures;

  void SetUp() override {
    ShellTest::SetUp();
    // Dialogs that run their own loop are answered "no" so the walk goes on.
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    // Fires every 5 ms, also inside a dialog's own loop, where the tap that opened it has not
    // returned yet.
    closer.start(5);
  }

  // Gives the text of the first dead end found, or an empty string. A visible placeholder page in
  // any top-level window comes before a message bar.
  QString placeholder() const {
    for (QWidget* top : QApplication::topLevelWidgets())
      for (auto* page : top->findChildren<UnavailablePage*>())
        if (page->isVisible()) return QStringLiteral("placeholder page ") + page->findChild<QLabel*>("pageTitle")->text();
    // Bars are matched whether visible or not, so reset() has to remove old ones or their text
    // would be blamed on the next entry.
    for (auto* bar : window->findChildren<QLabel*>(QStringLiteral("messageBar")))
      if (bar->text().contains(QStringLiteral("not available"))) return bar->text();
    return {};
  }

  // Brings the shell back to the dashboard with nothing on top and every expander open, so that a
  // tap does not depend on the one before it.
  void reset() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) dialog->reject();
    // Only marked for deletion here; the sheets and bars go when the deferred deletes are sent at
    // the end.
    for (auto* sheet : window->findChildren<BottomSheet*>()) sheet->deleteLater();
    while (shell->topFullPage()) shell->popFullPage();
    for (auto* bar : window->findChildren<QLabel*>(QStringLiteral("messageBar"))) bar->deleteLater();
    shell->shell().setSelectedIndex(kPageHome);
    for (int a = 0; a < ShellState::AccordionCount; ++a) shell->shell().setExpanded(ShellState::Accordion(a), true);
    // Toggled only when closed, since a second toggle would shut a group and hide its rows from
    // the walk.
    for (auto e : {ShellState::MenuSales, ShellState::MenuPurchases, ShellState::MenuBackup, ShellState::MenuUtilities})
      if (!shell->shell().isMenuExpanded(e)) shell->shell().toggleMenu(e);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void walk(const QString& source, const QString& name, const std::function<void()>& tap) {
    reset();
    tap();
    // A tap may show its page a few turns of the event loop later, or from a short timer, so three
    // rounds with a 5 ms wait come before the check.
    for (int i = 0; i < 3; ++i) {
      settle();
      QTest::qWait(5);
    }
    const QString found = placeholder();
    if (!found.isEmpty()) failures << source + " › " + name + ": " + found;
  }

  // Names are kept instead of pointers because each walk step resets the shell and may replace the
  // buttons. A repeated name is listed once.
  QStringList buttonNames(QWidget* root, const QString& prefix) const {
    QStringList names;
    for (auto* button : root->findChildren<QPushButton*>())
      if (button->objectName().startsWith(prefix) && !names.contains(button->objectName())) names << button->objectName();
    return names;
  }

  void walkEverything() {
    reset();
    // The button is found by name inside the tap, after the reset. A failed assertion there leaves
    // only the lambda, and the walk goes on.
    for (const QString& name : buttonNames(shell, QStringLiteral("sidebar:")))
      walk("sidebar", name, [&] {
        auto* button = shell->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
      });

    DrawerContext drawer;
    // Unlike in pushedTitles(), the rights are the provider's own and a title really opens.
    drawer.canAccess = [this](const QString& m, const QString& a) { return state->canAccess(m, a); };
    drawer.push = [this](const QString& title) { shell->openTitle(title); };
    drawer.logout = [this] { shell->handleUserLogout(); };
    drawer.help = [] {};
    for (const DrawerGroup& group : buildDrawerGroups(shell->shell(), drawer))
      for (const DrawerEntry& entry : group.entries) walk("drawer", entry.label, entry.act);

    reset();
    shell->shell().setSelectedIndex(kPageMenu);
    settle();
    QStringList menuNames = buttonNames(shell->currentPage(), QStringLiteral("menuRow:")) +
                            buttonNames(shell->currentPage(), QStringLiteral("menuSub:"));
    // Guards against an empty walk: a closed expander or a changed name prefix would shorten the
    // list and let the loop pass with little tested.
    EXPECT_GT(menuNames.size(), 25);
    for (const QString& name : menuNames)
      walk("menu page", name, [&] {
        // The reset in walk() went back to the dashboard, so the menu page has to be chosen again
        // before its button can be found.
        shell->shell().setSelectedIndex(kPageMenu);
        auto* button = shell->currentPage()->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
      });

    std::unique_ptr<QMenu> menu(shell->buildCreateMenu());
    QStringList creates;
    for (QAction* action : menu->actions())
      if (action->objectName().startsWith(QStringLiteral("create:"))) creates << action->objectName();
    // This menu served only to read the names; each tap below builds and owns a fresh one.
    menu.reset();
    EXPECT_EQ(creates.size(), 7);
    for (const QString& name : creates)
      walk("create menu", name, [&] {
        std::unique_ptr<QMenu> fresh(shell->buildCreateMenu());
        fresh->findChild<QAction*>(name)->trigger();
      });

    for (int page : {kPageParties, kPageItems})
      walk("quick create", QString::number(page), [&] {
        // The page is chosen before the click, so the same button is tried once with parties and
        // once with items showing.
        shell->shell().setSelectedIndex(page);
        settle();
        shell->mobileFrame()->quickCreateButton()->click();
      });

    // The two print-page links that nothing stands behind keep their message.
    const std::pair<const char*, const char*> kept[] = {
        {"print:transactionNames", "Changing transaction names is not available yet."},
        {"print:itemTableColumns", "Item table customization is not available yet."}};
    // These do not go through walk(), which would record their message as a failure; here that
    // exact text is what must appear.
    for (const auto& [name, message] : kept) {
      reset();
      shell->shell().openSettings(QStringLiteral("PRINT"));
      settle();
      auto* link = shell->currentPage()->findChild<QPushButton*>(QString::fromLatin1(name));
      ASSERT_NE(link, nullptr) << name;
      link->click();
      settle();
      EXPECT_EQ(placeholder(), QString::fromUtf8(message)) << name;
    }

    for (const char* target : {"items", "parties"})
      walk("notification sheet", target, [&] {
        ZelkNotification notice;
        notice.id = QString::fromLatin1(target);
        notice.title = notice.id;
        notice.timestamp = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
        notice.targetPage = notice.id;
        // The single notice is put in place before the refresh, and the sheet is shown after it,
        // so the row clicked below, such as notice_items, comes from this notice.
        operations.built = {notice};
        operations.refreshZelkNotifications();
        shell->showNotificationSheet();
        auto* sheet = window->findChild<ZelkNotificationSheet*>();
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->findChild<QFrame*>(QStringLiteral("notice_") + notice.id), Qt::LeftButton);
      });
  }
};

TEST_F(ShellRoutesWalkTest, NoEntryOpensAPlaceholderOrSaysItIsNotAvailableAtEitherWidth) {
  // One size on each side of 900: 1366 gives the wide frame and 800 the narrow one, which the
  // assertion confirms before the walk.
  for (const QSize size : {QSize(1366, 768), QSize(800, 700)}) {
    makeShell(size);
    ASSERT_EQ(shell->isNarrowFrame(), size.width() < 900);
    walkEverything();
    EXPECT_TRUE(failures.isEmpty()) << size.width() << " px:\n" << failures.join("\n").toStdString();
    // Emptied so that the second width reports only its own failures.
    failures.clear();
  }
}

TEST_F(ShellRoutesWalkTest, DrawerPurchaseEntriesOpenThePurchaseEditorOfTheirKind) {
  makeShell({800, 700});
  // Title and heading can differ: "Purchase Bills" opens an editor headed "Purchase", while the
  // other two keep their title.
  const std::pair<const char*, const char*> cases[] = {
      {"Purchase Bills", "Purchase"}, {"Purchase Order", "Purchase Order"},
      {"Purchase Return/ Dr. Note", "Purchase Return/ Dr. Note"}};
  for (const auto& [title, heading] : cases) {
    reset();
    shell->openTitle(QString::fromUtf8(title));
    settle();
    QWidget* top = shell->topFullPage();
    ASSERT_NE(top, nullptr) << title;
    // Compared by class name through the meta-object, so the test needs no header for the screen;
    // a subclass with its own Q_OBJECT would not match.
    EXPECT_STREQ(top->metaObject()->className(), "zelk::CreatePurchaseScreen") << title;
    bool headed = false;
    // One label with exactly the heading's text is enough, wherever it sits in the editor.
    for (auto* label : top->findChildren<QLabel*>()) headed = headed || label->text() == QString::fromUtf8(heading);
    EXPECT_TRUE(headed) << title;
  }
  reset();
  shell->openTitle(QStringLiteral("Sync & Share"));
  settle();
  EXPECT_EQ(shell->shell().selectedIndex(), kPageSyncBackup);
  // A page title must also choose the tab within the page, not just the page.
  EXPECT_EQ(shell->shell().syncSubTab, QStringLiteral("Sync & Share"));
  screenshot(window.get(), QStringLiteral("narrow_drawer_sync_and_share"));
}

}  // namespace
}  // namespace zelk::test
