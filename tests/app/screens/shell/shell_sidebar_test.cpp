#include "shell_fixture.h"

#include "screens/purchases/purchases_screen.h"
#include "screens/reports/reports_screen.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/sales/sales_screen.h"
#include "screens/settings/business_profile_screen.h"
#include "screens/shell/mobile_frame.h"
#include "screens/shell/shell_sidebar.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace zelk::test {
namespace {

// Over books in a database of the test's own, which take the writes.
class ShellSidebarTest : public ShellTest {
 protected:
  QPointer<QWidget> shownList;
  int builds = 0;

  void SetUp() override {
    ShellTest::SetUp();
    state = std::make_unique<AppProvider>(scriptedServices(sync, identity, drive, clock, timers));
    statePtr = state.get();
    state->loadAllData();
  }

  // Counts the sidebar lists made since the last look.
  void look() {
    QWidget* list = shell->findChild<ShellSidebar*>()->findChild<QWidget*>(QStringLiteral("sidebarList"));
    if (list != shownList.data()) ++builds;
    shownList = list;
  }

  void saveSale(const char* number, std::optional<qint64> itemId = std::nullopt, double quantity = 0) {
    Invoice sale;
    sale.type = InvoiceType::sale;
    sale.invoiceNumber = QString::fromLatin1(number);
    sale.partyName = QStringLiteral("Asha Stores");
    sale.date = QStringLiteral("2026-12-14");
    sale.subtotal = sale.grandTotal = 500;
    sale.balanceDue = 500;
    if (itemId) {
      InvoiceItem line;
      line.itemId = *itemId;
      line.itemName = QStringLiteral("Phone X");
      line.quantity = quantity;
      line.unitPrice = 500 / quantity;
      line.totalAmount = 500;
      sale.items.push_back(line);
    }
    ASSERT_GT(state->createInvoice(sale), 0);
  }

  QString badgeOf(const QString& key) const {
    auto* button = shell->findChild<QPushButton*>(QStringLiteral("sidebar:") + key);
    auto* badge = button ? button->findChild<Badge*>(QStringLiteral("badge")) : nullptr;
    return badge ? badge->text() : QString();
  }
};

TEST_F(ShellSidebarTest, ChangesTheSidebarDoesNotShowLeaveItsButtonsAlone) {
  makeShell();
  shell->shell().setExpanded(ShellState::Sales, true);
  look();
  builds = 0;
  saveSale("INV-1");
  look();
  ASSERT_TRUE(state->updateSetting(QStringLiteral("print_signature_text"), QStringLiteral("Thank you")));
  look();
  saveSale("INV-2");
  look();
  // The same value stored again is a change of settings too.
  ASSERT_TRUE(state->updateSetting(QStringLiteral("tx_estimate"), QStringLiteral("true")));
  look();
  EXPECT_EQ(builds, 0);
  // The saves went to the cloud: the online store is "LIVE", on the same list.
  EXPECT_NE(state->cloudStatus(), AppProvider::CloudStatus::offline);
  EXPECT_EQ(badgeOf(QStringLiteral("store")), QStringLiteral("LIVE"));

  // A setting that hides a row changes the list.
  ASSERT_TRUE(state->updateSetting(QStringLiteral("tx_estimate"), QStringLiteral("false")));
  look();
  EXPECT_EQ(shell->findChild<QPushButton*>(QStringLiteral("sidebar:sales/Estimate / Quotation")), nullptr);
  EXPECT_EQ(builds, 1);

  // Moving to another page lights its row and darkens the one before; the other rows stay.
  auto button = [this](const char* key) {
    return shell->findChild<QPushButton*>(QStringLiteral("sidebar:") + QLatin1String(key));
  };
  const QPointer<QPushButton> items = button("items");
  ASSERT_TRUE(button("overview")->property("highlighted").toBool());
  shell->shell().setSelectedIndex(kPageParties);
  look();
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(button("parties")->property("highlighted").toBool());
  EXPECT_FALSE(button("overview")->property("highlighted").toBool());
  EXPECT_EQ(button("items"), items.data());
  // The remade row answers as the first one did.
  QTest::mouseClick(button("overview"), Qt::LeftButton);
  QTRY_COMPARE(shell->shell().selectedIndex(), kPageHome);
  EXPECT_TRUE(button("overview")->property("highlighted").toBool());
}

TEST_F(ShellSidebarTest, TheCompanyCountAndTheBusinessNameChangeInPlace) {
  makeShell();
  look();
  builds = 0;
  auto* footer = shell->findChild<QLabel*>(QStringLiteral("footerBusiness"));
  Business renamed = *state->currentBusiness();
  renamed.name = QStringLiteral("Sharma Traders & Sons");
  state->updateBusiness(renamed);
  settle();
  look();
  EXPECT_EQ(footer->text(), QStringLiteral("Sharma Traders & Sons"));
  EXPECT_EQ(badgeOf(QStringLiteral("companies")), QStringLiteral("1/5"));

  // A second company becomes the current one.
  Business second;
  second.name = QStringLiteral("Gupta Hardware");
  state->addBusiness(second);
  state->loadAllData();
  settle();
  look();
  EXPECT_EQ(badgeOf(QStringLiteral("companies")), QStringLiteral("2/5"));
  EXPECT_EQ(footer->text(), QStringLiteral("Gupta Hardware"));
  EXPECT_EQ(builds, 0);
}

// The narrow frame's bars likewise: a setting that neither shows keeps their buttons; a new
// business name makes the app bar again.
TEST_F(ShellSidebarTest, TheNarrowBarsKeepTheirButtonsOverAChangeTheyDoNotShow) {
  makeShell({800, 700});
  ASSERT_TRUE(shell->isNarrowFrame());
  QPointer<QWidget> drawerButton = shell->findChild<QWidget*>(QStringLiteral("openDrawer"));
  ASSERT_NE(drawerButton, nullptr);
  auto* home = shell->mobileFrame()->bottomBar()->findChildren<QToolButton*>().value(0);
  ASSERT_NE(home, nullptr);
  const QString homeSheet = home->styleSheet();
  ASSERT_TRUE(state->updateSetting(QStringLiteral("print_signature_text"), QStringLiteral("For Sharma Traders")));
  settle();
  EXPECT_EQ(shell->findChild<QWidget*>(QStringLiteral("openDrawer")), drawerButton.data());
  EXPECT_EQ(home->styleSheet(), homeSheet);

  Business renamed = *state->currentBusiness();
  renamed.name = QStringLiteral("Sharma Traders & Sons");
  state->updateBusiness(renamed);
  settle();
  EXPECT_TRUE(drawerButton.isNull());
  auto* title = shell->findChild<QPushButton*>(QStringLiteral("appBarBusiness"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("fullText").toString(), QStringLiteral("Sharma Traders & Sons"));
  // Another page moves the bottom bar's mark.
  shell->shell().setSelectedIndex(kPageMenu);
  settle();
  EXPECT_FALSE(home->property("highlighted").toBool());
  EXPECT_NE(home->styleSheet(), homeSheet);
}

// The open drawer likewise: a sale, a setting and a new business name keep its groups (the
// name is set in place); an accordion makes them again.
TEST_F(ShellSidebarTest, TheOpenDrawerKeepsItsGroupsOverAChangeTheyDoNotShow) {
  makeShell({800, 700});
  ASSERT_TRUE(shell->isNarrowFrame());
  MobileDrawer* drawer = shell->mobileFrame()->drawer();
  drawer->open();
  QPointer<QWidget> shownGroups;
  int groupBuilds = 0;
  const auto lookAtDrawer = [&] {
    QWidget* list = drawer->findChild<QWidget*>(QStringLiteral("drawerList"));
    if (list != shownGroups.data()) ++groupBuilds;
    shownGroups = list;
  };
  lookAtDrawer();
  groupBuilds = 0;
  saveSale("INV-1");
  settle();
  lookAtDrawer();
  ASSERT_TRUE(state->updateSetting(QStringLiteral("print_signature_text"), QStringLiteral("For Sharma Traders")));
  settle();
  lookAtDrawer();
  Business renamed = *state->currentBusiness();
  renamed.name = QStringLiteral("Gupta Hardware & Sons");
  state->updateBusiness(renamed);
  settle();
  lookAtDrawer();
  ASSERT_TRUE(drawer->isOpen());
  EXPECT_EQ(groupBuilds, 0);
  EXPECT_EQ(drawer->findChild<QLabel*>(QStringLiteral("drawerBusinessTile"))->text(), QStringLiteral("G"));
  EXPECT_TRUE(
      drawer->findChild<QPushButton*>(QStringLiteral("drawerBusiness"))->text().startsWith(QStringLiteral("Gupta")));

  drawer->findChild<QWidget*>(QStringLiteral("drawerGroup:Purchases"))
      ->findChild<QPushButton*>(QStringLiteral("drawerGroupHead"))
      ->click();
  settle();
  lookAtDrawer();
  EXPECT_EQ(groupBuilds, 1);
  EXPECT_NE(drawer->findChild<QPushButton*>(QStringLiteral("drawer:Purchase Bills")), nullptr);
}

// A sale that takes an item below its low-stock mark raises a notice: the bell of either
// frame counts it, and nothing else of the frame is made again.
struct BellCase {
  const char* frame;
  QSize size;
  const char* badge;
};
// The listing of the cases names each by its value, the same on every run.
void PrintTo(const BellCase& c, std::ostream* os) { *os << c.frame; }

class ShellBellTest : public ShellSidebarTest, public ::testing::WithParamInterface<BellCase> {};

TEST_P(ShellBellTest, ASaleThatRaisesANoticeCountsItOnTheBellInPlace) {
  const BellCase& c = GetParam();
  Item phone;
  phone.name = QStringLiteral("Phone X");
  phone.stockQuantity = 10;
  phone.lowStockThreshold = 5;
  const qint64 itemId = state->addItem(phone);
  makeShell(c.size);
  const int unread = state->unreadNotificationCount();
  QPointer<QWidget> appBarBell = shell->findChild<QWidget*>(QStringLiteral("appBarBell"));
  look();
  builds = 0;
  saveSale("INV-9", itemId, 8);
  settle();
  look();
  ASSERT_GT(state->unreadNotificationCount(), unread);
  auto* badge = shell->findChild<Badge*>(QString::fromLatin1(c.badge));
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->isVisible());
  EXPECT_EQ(badge->text(), Badge::countText(state->unreadNotificationCount()));
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(shell->findChild<QWidget*>(QStringLiteral("appBarBell")), appBarBell.data());
}

INSTANTIATE_TEST_SUITE_P(BothFrames, ShellBellTest,
                         ::testing::Values(BellCase{"Desktop", {1366, 768}, "bellBadge"},
                                           BellCase{"Narrow", {800, 700}, "appBarBellBadge"}),
                         [](const auto& info) { return std::string(info.param.frame); });

// A click gives the sidebar button the focus, and the change it makes builds the sidebar again:
// the focus must not go with the deleted button, or the F keys wait for another click.
TEST_F(ShellSidebarTest, TheFKeysActRightAfterASidebarClick) {
  makeShell();
  settle();
  // A page, an accordion that opens, the page of its sub-entry, another page.
  for (const char* key : {"parties", "items", "items/items", "expenses"}) {
    SCOPED_TRACE(key);
    auto* button = shell->findChild<QPushButton*>(QStringLiteral("sidebar:") + QString::fromLatin1(key));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the focus went nowhere";
    EXPECT_EQ(focused->objectName(), QStringLiteral("sidebar:") + QString::fromLatin1(key));
    // As the window delivers a key: to whatever holds the focus.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_F2);
    settle();
    ASSERT_NE(qobject_cast<CreateSaleScreen*>(shell->topFullPage()), nullptr);
    shell->popFullPage();
    settle();
  }
  EXPECT_EQ(shell->shell().selectedIndex(), kPageExpenses);
}

// The page shown changes its own tab (a report picked in its list, another settings category,
// another register): the sidebar lights the entry of what is shown, not of what was asked for,
// and the page is not made again.
TEST_F(ShellSidebarTest, TheLitEntryIsTheTabThePageShows) {
  struct Case {
    const char* what;
    std::function<void(ShellState&)> open;
    const char* asked;  // the entry lit on opening
    std::function<void(QWidget* page)> pick;
    const char* shown;  // the entry lit after the page's own pick
  };
  const Case cases[] = {
      {"a report", [](ShellState& s) { s.showReport(QStringLiteral("Profit And Loss")); }, "reports/Profit And Loss",
       [](QWidget* page) { qobject_cast<ReportsScreen*>(page)->selectReport(QStringLiteral("Day book")); },
       "reports/Day book"},
      {"a settings category", [](ShellState& s) { s.openSettings(); }, "settings/GENERAL",
       [](QWidget* page) { qobject_cast<BusinessProfileScreen*>(page)->selectCategory(QStringLiteral("PRINT")); },
       "settings/PRINT"},
      {"a sales register", [](ShellState& s) { s.showSalesTab(QStringLiteral("Sale Invoices")); },
       "sales/Sale Invoices",
       [](QWidget* page) { qobject_cast<SalesScreen*>(page)->setFeature(QStringLiteral("Payment-In")); },
       "sales/Payment-In"},
      {"a purchases register", [](ShellState& s) { s.showPurchasesTab(QStringLiteral("Purchase Bills")); },
       "purchases/Purchase Bills",
       [](QWidget* page) { qobject_cast<PurchasesScreen*>(page)->setFeature(QStringLiteral("Purchase Order")); },
       "purchases/Purchase Order"},
  };
  makeShell();
  ShellState& s = shell->shell();
  for (ShellState::Accordion a : {ShellState::Sales, ShellState::Purchases, ShellState::Reports, ShellState::Settings})
    s.setExpanded(a, true);
  auto lit = [this] {
    QStringList keys;
    for (auto* button : shell->findChildren<QPushButton*>()) {
      const QString name = button->objectName();
      if (name.startsWith(QLatin1String("sidebar:")) && name.contains(QLatin1Char('/')) &&
          button->property("highlighted").toBool())
        keys << name.mid(8);
    }
    return keys.join(QStringLiteral(", ")).toStdString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.setSelectedIndex(kPageHome);
    c.open(s);
    settle();
    EXPECT_EQ(lit(), c.asked);
    QWidget* page = shell->currentPage();
    ASSERT_NE(page, nullptr);
    c.pick(page);
    settle();
    EXPECT_EQ(lit(), c.shown);
    EXPECT_EQ(shell->currentPage(), page) << "the page is not made again for a tab it already shows";
  }
}

}  // namespace
}  // namespace zelk::test
