/*
 * Turns a title into something on screen: openTitle looks it up in a fixed table and, by the kind
 * of the route, switches the frame's page, pushes an editor or a page over it, runs a create
 * action or shows a dialog. The page table with its builders stands here too, because routes and
 * rights checks refer to pages by index. Tabs travel both ways: some builders connect a screen's
 * signal to the shell's state, and the tab functions carry the state's tab into a screen already
 * built. A title without a route gets a page that says so instead of an error.
 */
#include "screens/shell/shell_routes.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/cash_bank_screen.h"
#include "screens/dashboard/business_dashboard_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/expenses/expenses_screen.h"
#include "screens/items/add_item_dialog.h"
#include "screens/items/godown_screen.h"
#include "screens/items/items_screen.h"
#include "screens/loyalty/loyalty_points_screen.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/parties/parties_screen.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/reports/reports_screen.h"
#include "screens/sales/sales_screen.h"
#include "screens/settings/business_profile_screen.h"
#include "screens/shell/menu_page.h"
#include "screens/shell/shell_screen.h"
#include "screens/store/my_online_store_screen.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "screens/whatsapp/whatsapp_connect_screen.h"
#include "widgets/unavailable_page.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace zelk {

// The screens of the shell's pages; a friend of the shell, whose services they take.
struct ShellPageBuilders {
  static QWidget* home(ShellScreen& s) { return new DashboardScreen(s.state_, s.dashboardServices()); }
  static QWidget* parties(ShellScreen& s) { return new PartiesScreen(s.state_, s.partiesServices()); }
  static QWidget* items(ShellScreen& s) { return new ItemsScreen(s.state_, s.itemsServices()); }
  static QWidget* sales(ShellScreen& s) {
    auto* page = new SalesScreen(s.state_, s.shell_.salesSubTab, s.salesHooks());
    // Tells the shell's state which tab the user chose inside the page, so the state can follow
    // it. With the state as receiver, Qt drops the connection when either side is destroyed.
    QObject::connect(page, &SalesScreen::featureShown, &s.shell_, &ShellState::followShownTab);
    return page;
  }
  static QWidget* settings(ShellScreen& s) {
    // Copied before it is changed, so the signOut and deny set here don't reach the services the
    // shell keeps.
    SettingsServices services = s.services_.settings;
    services.signOut = [&s] { s.signOut(); };
    services.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    auto* page =
        new BusinessProfileScreen(s.state_, s.shell_.settingsCategory, [&s] { s.shell_.navigateBack(); }, services);
    // The settings categories count as tabs here: the same slot follows them as follows the sales
    // features.
    QObject::connect(page, &BusinessProfileScreen::categoryShown, &s.shell_, &ShellState::followShownTab);
    return page;
  }
  static QWidget* godowns(ShellScreen& s) {
    GodownScreen::Services services;
    services.timers = &s.timers_;
    services.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    return new GodownScreen(s.state_, services);
  }
  static QWidget* purchases(ShellScreen& s) {
    auto* page = new PurchasesScreen(s.state_, s.shell_.purchasesSubTab, s.purchasesHooks());
    // Same link as on the Sales page, from the purchases tab to the shell's state.
    QObject::connect(page, &PurchasesScreen::featureShown, &s.shell_, &ShellState::followShownTab);
    return page;
  }
  static QWidget* cashBank(ShellScreen& s) {
    CashBankScreen::Services services;
    services.timers = &s.timers_;
    return new CashBankScreen(s.state_, s.shell_.cashBankSubTab, services);
  }
  // Hands the screen both its starting report and openOnReport from the shell's state. Both are
  // read once, when the page is built; a later change of report reaches a standing page through
  // reportsTab.
  static QWidget* reports(ShellScreen& s) {
    ReportsScreen::Hooks hooks;
    hooks.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    hooks.books = s.reportBooks();
    hooks.openOnReport = s.shell_.reportAsked;
    auto* page = new ReportsScreen(s.state_, s.shell_.reportsSubTab, [&s] { s.shell_.navigateBack(); }, hooks);
    QObject::connect(page, &ReportsScreen::reportSelected, &s.shell_, &ShellState::followShownTab);
    return page;
  }
  static QWidget* syncBackup(ShellScreen& s) {
    SyncBackupScreen::Services services;
    services.onBack = [&s] { s.shell_.navigateBack(); };
    services.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    // Queued: signing out replaces the shell, and this page with it.
    services.switchAccount = [&s] { QTimer::singleShot(0, &s, [&s] { s.switchAccount(); }); };
    // Used twice below: as the tab to open on, and to set the flag that is true for "Sync & Share"
    // only.
    const QString& tab = s.shell_.syncSubTab;
    return new SyncBackupScreen(s.state_, tab, tab == QLatin1String("Sync & Share"), services);
  }
  static QWidget* whatsApp(ShellScreen& s) {
    WhatsAppConnectScreen::Services services;
    services.timers = &s.timers_;
    services.onBack = [&s] { s.shell_.navigateBack(); };
    services.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    return new WhatsAppConnectScreen(s.state_, services);
  }
  // With an empty back the screen has no full page to pop; it sits in the frame.
  static QWidget* analytics(ShellScreen& s) { return new BusinessDashboardScreen(s.state_, s.insightsServices({})); }
  static QWidget* menu(ShellScreen& s) { return new MenuPage(s); }
  static QWidget* expenses(ShellScreen& s) { return new ExpensesScreen(s.state_, [&s] { s.shell_.navigateBack(); }); }
  // Its "View Party Profile" opens the party's page over the shell.
  static QWidget* loyalty(ShellScreen& s) {
    LoyaltyPointsScreen::Services services;
    QPointer<ShellScreen> self(&s);
    services.openPartyProfile = [self](const Party& party) {
      if (self) self->openPartyDetail(party);
    };
    return new LoyaltyPointsScreen(s.state_, std::move(services));
  }
  static QWidget* onlineStore(ShellScreen& s) { return new MyOnlineStoreScreen(s.state_, s.storeServices(true)); }

  // The way opposite to featureShown: brings a Sales page that already stands to the tab the state
  // names, without building it anew. The cast gives null for a null page or one of another class,
  // and then nothing happens.
  static void salesTab(ShellScreen& s, QWidget* page) {
    if (auto* sales = qobject_cast<SalesScreen*>(page)) sales->setFeature(s.shell_.salesSubTab);
  }
  static void purchasesTab(ShellScreen& s, QWidget* page) {
    if (auto* purchases = qobject_cast<PurchasesScreen*>(page)) purchases->setFeature(s.shell_.purchasesSubTab);
  }
  // Works like the two above, but through selectReport, since a report takes the place of the tab
  // here.
  static void reportsTab(ShellScreen& s, QWidget* page) {
    if (auto* reports = qobject_cast<ReportsScreen*>(page)) reports->selectReport(s.shell_.reportsSubTab);
  }
};

const std::vector<ShellPageEntry>& shellPages() {
  using B = ShellPageBuilders;
  // Rows are looked up by position and must keep the order of the page constants. The Sales,
  // Purchases and Reports rows also name the function that sets the tab of a page already built;
  // the other rows name none. An empty module list shows the page to every user.
  static const std::vector<ShellPageEntry> pages{
      {kPageHome, "Home Dashboard", {}, &B::home},
      {kPageParties, "Parties", {"Parties"}, &B::parties},
      {kPageItems, "Items", {"Items"}, &B::items},
      {kPageSales, "Sales", {"Sale", "Estimate", "Payment In", "Sale Order", "Delivery Challan", "Credit Note"}, &B::sales, &B::salesTab},
      {kPageSettings, "Settings", {"Settings"}, &B::settings},
      {kPageGodowns, "Godowns", {"Godown", "Items"}, &B::godowns},
      {kPagePurchases, "Purchases", {"Purchase", "Payment Out", "Expenses", "Purchase Order", "Debit Note"}, &B::purchases, &B::purchasesTab},
      {kPageCashBank, "Cash & Bank", {"Cash & Bank"}, &B::cashBank},
      {kPageReports, "Reports", {"Reports"}, &B::reports, &B::reportsTab},
      // Backups and restores replace the books, so the sync rights guard them.
      {kPageSyncBackup, "Sync & Backup", {"Sync Settings"}, &B::syncBackup},
      {kPageWhatsApp, "WhatsApp Center", {"Settings"}, &B::whatsApp},
      {kPageBusinessAnalytics, "Business Analytics", {}, &B::analytics},
      {kPageMenu, "Menu", {}, &B::menu},
      {kPageExpenses, "Expenses", {"Expenses"}, &B::expenses},
      {kPageLoyalty, "Loyalty Points", {}, &B::loyalty},
      {kPageOnlineStore, "My Online Store", {"Sale"}, &B::onlineStore},
  };
  return pages;
}

// An index outside the table gives the dashboard's entry, so callers need no check of their own.
// That entry names no modules, so canViewPage is also true for such an index.
const ShellPageEntry& shellPage(int index) {
  const auto& pages = shellPages();
  return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index] : pages.front();
}

namespace {

using RouteKind = ShellRoute::Kind;

// What the last field means depends on the kind: a document label for the editors, an action's
// value for create, a tab for showPage. Kinds that need none leave it out. Several titles may
// share a target: "Sale Invoices" opens the editor with the label "Sale Invoice", and "Purchase
// Bill" the one with "Purchase Bills".
const std::vector<std::pair<QString, ShellRoute>>& titleRoutes() {
  static const std::vector<std::pair<QString, ShellRoute>> table{
      // The sale editor's labels; the editor takes its document kind from the label.
      {"Sale Invoice", {RouteKind::saleEditor, kPageSales, "Sale Invoice"}},
      {"Sale Invoices", {RouteKind::saleEditor, kPageSales, "Sale Invoice"}},
      {"Estimate / Quotation", {RouteKind::saleEditor, kPageSales, "Estimate / Quotation"}},
      {"Proforma Invoice", {RouteKind::saleEditor, kPageSales, "Proforma Invoice"}},
      {"Sale Order", {RouteKind::saleEditor, kPageSales, "Sale Order"}},
      {"Delivery Challan", {RouteKind::saleEditor, kPageSales, "Delivery Challan"}},
      {"Sale Return / Credit Note", {RouteKind::saleEditor, kPageSales, "Sale Return / Credit Note"}},
      {"Sale Return", {RouteKind::saleEditor, kPageSales, "Sale Return / Credit Note"}},
      {"Job Work Out (Challan)", {RouteKind::saleEditor, kPageSales, "Job Work Out (Challan)"}},
      // The purchase editor's labels.
      {"Purchase Bill", {RouteKind::purchaseEditor, kPagePurchases, "Purchase Bills"}},
      {"Purchase Bills", {RouteKind::purchaseEditor, kPagePurchases, "Purchase Bills"}},
      {"Purchase Order", {RouteKind::purchaseEditor, kPagePurchases, "Purchase Order"}},
      {"Purchase Return/ Dr. Note", {RouteKind::purchaseEditor, kPagePurchases, "Purchase Return/ Dr. Note"}},
      {"Purchase Return", {RouteKind::purchaseEditor, kPagePurchases, "Purchase Return/ Dr. Note"}},
      // The create menu's other actions, with their rights checks.
      {"Payment-In", {RouteKind::create, kPageSales, "payment_in"}},
      {"Payment-Out", {RouteKind::create, kPagePurchases, "payment_out"}},
      {"ZelkBooks POS", {RouteKind::create, kPageSales, "pos"}},
      {"Expense Voucher", {RouteKind::create, kPageExpenses, "expense"}},
      // Pages.
      {"Sync & Share", {RouteKind::showPage, kPageSyncBackup, "Sync & Share"}},
      // The notice of a failed automatic backup leads to the page's history.
      {"Auto Backup", {RouteKind::showPage, kPageSyncBackup, "Auto Backup"}},
      {"Parties", {RouteKind::overPage, kPageParties}},
      {"Items", {RouteKind::overPage, kPageItems}},
      {"Loyalty Points & Rewards", {RouteKind::overPage, kPageLoyalty}},
      {"My Online Store", {RouteKind::onlineStore, kPageOnlineStore}},
      {"Manage Companies", {RouteKind::manageCompanies}},
      {"Add Party", {RouteKind::addParty, kPageParties}},
      {"Add New Item", {RouteKind::addItem, kPageItems}},
  };
  return table;
}

}  // namespace

// Compares the whole title, with case and spaces: "Purchase Return/ Dr. Note" matches only with
// its single space after the slash. The first match wins, so a second row with the same title
// would never be reached. The route is returned as a copy.
std::optional<ShellRoute> routeForTitle(const QString& title) {
  for (const auto& [known, route] : titleRoutes())
    if (known == title) return route;
  return std::nullopt;
}

// Gives the titles in table order, with the alternative spellings as entries of their own.
QStringList routedTitles() {
  QStringList titles;
  for (const auto& entry : titleRoutes()) titles << entry.first;
  return titles;
}

// One module with the view right is enough, and an empty list lets everyone in. For Godowns, a
// user without the Godown right but with the Items right fails the first test, passes the second
// and may see the page. With no match at all the answer is false.
bool ShellScreen::canViewPage(const AppProvider& state, int index) {
  const auto& modules = shellPage(index).modules;
  if (modules.empty()) return true;
  for (const char* module : modules)
    if (state.canAccess(QString::fromLatin1(module))) return true;
  return false;
}

void ShellScreen::openTitle(const QString& title) {
  const std::optional<ShellRoute> route = routeForTitle(title);
  // An unknown title is logged and still answered with a framed page under that title, so the user
  // sees that the request arrived and can go back.
  if (!route) {
    debugLog(QStringLiteral("No screen answers to the title ") + title);
    pushFramedPage(title, new UnavailablePage(title));
    return;
  }
  // Every case returns by itself, so none runs on into the next.
  switch (route->kind) {
    case ShellRoute::showPage:
      // Pages with tabs go through the state's own method, which takes the route's argument; the
      // rest are only selected by index. "Auto Backup", for example, ends in showSyncTab("Auto
      // Backup").
      switch (route->page) {
        case kPageSales: return shell_.showSalesTab(route->argument);
        case kPagePurchases: return shell_.showPurchasesTab(route->argument);
        case kPageCashBank: return shell_.showCashBankTab(route->argument);
        case kPageSyncBackup: return shell_.showSyncTab(route->argument);
        case kPageReports: return shell_.showReport(route->argument);
        default: return shell_.setSelectedIndex(route->page);
      }
    // The page comes on top of the current one with a back row, so the frame's selected page stays
    // as it is.
    case ShellRoute::overPage: return pushPageOver(route->page, title);
    case ShellRoute::saleEditor: {
      SaleEditorInputs inputs;
      inputs.documentLabel = route->argument;
      openSaleEditor(std::move(inputs));
      // openSaleEditor returns nothing, so the editor just pushed is fetched from the top of the
      // stack. It gets the title that was asked for, which can differ from its label: "Sale
      // Return" stays the title while the label is "Sale Return / Credit Note".
      if (QWidget* editor = topFullPage()) editor->setProperty("title", title);
      return;
    }
    case ShellRoute::purchaseEditor:
      // No document and saveAsNew false: the editor starts on a new document of the route's label.
      openPurchaseEditor(route->argument, std::nullopt, false);
      if (QWidget* editor = topFullPage()) editor->setProperty("title", title);
      return;
    // The argument is a create action's value, such as "pos", and not the title.
    case ShellRoute::create: return runCreateAction(route->argument);
    case ShellRoute::onlineStore: return openOnlineStore();
    case ShellRoute::manageCompanies: return openManageCompanies();
    case ShellRoute::addParty:
      // The dialog is opened straight from here, so the create right has to be checked first. A
      // refusal names the title the user asked for.
      if (!state_.canAccess(QStringLiteral("Parties"), QStringLiteral("create"))) return showAccessDenied(title);
      return showAddPartyDialog(this, state_, {}, PartyType::customer);
    case ShellRoute::addItem:
      if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) return showAccessDenied(title);
      showAddItemDialog(this, state_);
      return;
  }
}

// The builders don't look at rights, so the view right is checked here before anything is made.
// Unlike showPage routes, this makes a new screen each time, apart from the one the frame may
// already hold.
void ShellScreen::pushPageOver(int index, const QString& title) {
  if (!canViewPage(state_, index)) return showAccessDenied(QStringLiteral("View ") + title);
  // The frame takes over the new screen, and its back row pops and deletes both together.
  pushFramedPage(title, shellPage(index).build(*this));
}

}  // namespace zelk
