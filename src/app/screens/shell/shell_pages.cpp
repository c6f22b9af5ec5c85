/*
 * Holds the table of the shell's pages and the functions that build their screens. An index leads
 * to an entry with the page's title, the modules whose view right shows it, and a build function
 * that takes the shell and returns a new screen. Where a screen opens on a tab, its builder reads
 * that tab from the shell's state at the moment it runs. The callbacks given to the screens lead
 * back into the shell, so a screen must not outlive the shell it was built for.
 */
#include "screens/shell/shell_pages.h"

#include "providers/app_provider.h"
#include "screens/cash_bank/cash_bank_screen.h"
#include "screens/dashboard/business_dashboard_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/expenses/expenses_screen.h"
#include "screens/items/godown_screen.h"
#include "screens/items/items_screen.h"
#include "screens/loyalty/loyalty_points_screen.h"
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

#include <QPointer>
#include <QTimer>

namespace zelk {

// The screens of the shell's pages; a friend of the shell, whose services they take.
struct ShellPageBuilders {
  // Makes a new screen on each call. The caller takes over the pointer and has to give the widget
  // a place and a parent.
  static QWidget* home(ShellScreen& s) { return new DashboardScreen(s.state_, s.dashboardServices()); }
  static QWidget* parties(ShellScreen& s) { return new PartiesScreen(s.state_, s.partiesServices()); }
  static QWidget* items(ShellScreen& s) { return new ItemsScreen(s.state_, s.itemsServices()); }
  static QWidget* sales(ShellScreen& s) { return new SalesScreen(s.state_, s.shell_.salesSubTab, s.salesHooks()); }
  static QWidget* settings(ShellScreen& s) {
    // A copy, so that signOut and deny are set for this screen alone and the shell's stored
    // settings services stay as they were.
    SettingsServices services = s.services_.settings;
    // These lambdas hold the shell by reference and have no test for its end, unlike those that go
    // through a QPointer.
    services.signOut = [&s] { s.signOut(); };
    services.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    return new BusinessProfileScreen(s.state_, s.shell_.settingsCategory, [&s] { s.shell_.navigateBack(); }, services);
  }
  static QWidget* godowns(ShellScreen& s) {
    GodownScreen::Services services;
    services.timers = &s.timers_;
    services.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    return new GodownScreen(s.state_, services);
  }
  static QWidget* purchases(ShellScreen& s) {
    return new PurchasesScreen(s.state_, s.shell_.purchasesSubTab, s.purchasesHooks());
  }
  static QWidget* cashBank(ShellScreen& s) {
    CashBankScreen::Services services;
    // services.back stays unset: this is a page of the frame, while the bank page opened from the
    // insights gets a callback that pops it.
    services.timers = &s.timers_;
    return new CashBankScreen(s.state_, s.shell_.cashBankSubTab, services);
  }
  static QWidget* reports(ShellScreen& s) {
    ReportsScreen::Hooks hooks;
    hooks.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    return new ReportsScreen(s.state_, s.shell_.reportsSubTab, [&s] { s.shell_.navigateBack(); }, hooks);
  }
  static QWidget* syncBackup(ShellScreen& s) {
    SyncBackupScreen::Services services;
    services.onBack = [&s] { s.shell_.navigateBack(); };
    services.deny = [&s](const QString& action) { s.showAccessDenied(action); };
    // Queued: signing out replaces the shell, and this page with it.
    services.switchAccount = [&s] { QTimer::singleShot(0, &s, [&s] { s.switchAccount(); }); };
    // The tab decides two arguments: the screen opens on it, and the flag after it is true for
    // "Sync & Share" alone. "Auto Backup", for example, gives false.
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
  // The empty back marks the screen as a page of the frame, with no full page to pop.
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
  // true gives the store an onBack that leads to the shell's previous page.
  static QWidget* onlineStore(ShellScreen& s) { return new MyOnlineStoreScreen(s.state_, s.storeServices(true)); }
};

// The table is built on the first call and lives until the program ends, so references to it and
// to its entries stay valid.
const std::vector<ShellPageEntry>& shellPages() {
  using B = ShellPageBuilders;
  // A row is found by its position, not by its index field, so rows must stand in the order of the
  // page constants: shellPage(3) returns the fourth row, Sales. A row moved or put in between
  // shifts every page after it. Where several modules are named, one is enough: a user with only
  // the Items right sees Godowns.
  static const std::vector<ShellPageEntry> pages{
      {kPageHome, "Home Dashboard", {}, &B::home},
      {kPageParties, "Parties", {"Parties"}, &B::parties},
      {kPageItems, "Items", {"Items"}, &B::items},
      {kPageSales, "Sales", {"Sale", "Estimate", "Payment In", "Sale Order", "Delivery Challan", "Credit Note"}, &B::sales},
      {kPageSettings, "Settings", {"Settings"}, &B::settings},
      {kPageGodowns, "Godowns", {"Godown", "Items"}, &B::godowns},
      {kPagePurchases, "Purchases", {"Purchase", "Payment Out", "Expenses", "Purchase Order", "Debit Note"}, &B::purchases},
      {kPageCashBank, "Cash & Bank", {"Cash & Bank"}, &B::cashBank},
      {kPageReports, "Reports", {"Reports"}, &B::reports},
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

// Never fails: with sixteen rows, 0 to 15 give their own entry, while -1 and 16 both give the
// first, the dashboard's.
const ShellPageEntry& shellPage(int index) {
  const auto& pages = shellPages();
  // The lower bound is tested first, and the size is cast to int so that both comparisons are
  // signed.
  return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index] : pages.front();
}

}  // namespace zelk
