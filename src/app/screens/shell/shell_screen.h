#pragma once

#include "models/party.h"
#include "providers/state_change.h"
#include "screens/parties/parties_screen.h"
#include "screens/parties/party_document_actions.h"
#include "screens/dashboard/business_dashboard_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/items/items_screen.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/sales/sales_screen.h"
#include "screens/settings/settings_services.h"
#include "screens/shell/shell_state.h"
#include "screens/store/my_online_store_screen.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppProvider;
class AppLanguageSettings;
class QBoxLayout;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;

class QTimer;

namespace report_data {
class ReportBooksSource;
}

namespace zelk {

class MenuPage;
class MobileDrawer;
class MobileFrame;
class PaymentEditor;
class ShellOperations;
class ShellSidebar;
class UtilityActions;
struct SidebarContext;
enum class UnsentChanges;
class TimerSource;
class TimerHandle;

// The frame in which every page is shown: on wide windows a top bar over the sidebar and the
// page; the keyboard shortcuts act while the focus is in the frame. Pages are created afresh
// whenever the page or its tab changes (the routing table in shell_routes.h builds them); the
// shell keeps no pointer to them beyond the one shown. The frame is refreshed when the
// navigation changes or the state changes what it shows (kFrameAreas).
//
// The class is spread over the files it holds: shell_screen.cpp (the frame, its bars and
// keys), shell_routes.cpp (the routing table), shell_full_pages.cpp (the stack of pages over
// the frame), shell_page_services.cpp (what the pages' screens are handed),
// shell_create_actions.cpp (the create menu) and shell_account.cpp (account and cloud).
class ShellScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    // The state's cloud, notice and sign-out operations; none yet means "not available".
    ShellOperations* operations = nullptr;
    TimerSource* timers = nullptr;  // the system timers when null
    // The update check: silent 3 s after the first frame, not silent from "Check Updates".
    std::function<void(QWidget* context, bool silent)> checkForUpdates;
    // Picks the file an import reads; a file dialog when empty.
    std::function<std::optional<QString>(QWidget* parent, const QString& title)> chooseImportFile;
    // Opens a link in the browser (the companion app's store page).
    std::function<void(const QString& url)> openUrl;
    // Asks where to save a backup file, starting at `suggested`; empty when cancelled. A file
    // dialog when null.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseBackupPath;
    // What the sale editor's follow-ups reach; the shared services when left empty.
    SaleEditorServices saleEditor;
    // What the settings page (page 4) reaches; its log-out and refusals are the shell's own.
    SettingsServices settings;
    // Confirms the owner's number with a code (the cloud chip while the number is unverified);
    // none leaves the chip on the cloud dialog.
    std::function<void(QWidget* context)> verifyNumber;
  };

  // What the frame (bars, sidebar, drawer) shows of the state: the business and the
  // companies, the user and rights, the language and settings, the notices' count.
  static constexpr unsigned kFrameAreas =
      StateChange::settings | StateChange::companies | StateChange::session | StateChange::notices;
  static constexpr int kNotificationRefreshMs = 30000;
  static constexpr int kUpdateCheckDelayMs = 3000;
  static constexpr const char* kCompanionAppUrl = "https://play.google.com/store/apps/details?id=com.zelkbooks.staff";
  static constexpr const char* kCompanionAppLink = "market://details?id=com.zelkbooks.staff";

  ShellScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~ShellScreen() override;

  ShellState& shell() { return shell_; }
  QWidget* currentPage() const { return page_; }
  // Pages opened over the shell (editors, registers), topmost last.
  QWidget* topFullPage() const;
  QLineEdit* searchField() const { return search_; }
  QWidget* frame() const { return frame_; }
  // Small enough for the window to narrow past the desktop frame into the narrow one.
  QSize minimumSizeHint() const override;
  // Below the desktop breakpoint the narrow frame (app bar, drawer, bottom bar) is shown.
  bool isNarrowFrame() const { return narrow_; }
  MobileFrame* mobileFrame() const { return mobile_.get(); }

  // The create menu as it would open now.
  QMenu* buildCreateMenu();
  QMenu* buildAccountMenu();
  // An empty account menu of either frame, headed by the display name over `secondLine`.
  static QMenu* accountMenuWithHead(ShellScreen& shell, const QString& objectName, const QString& secondLine);
  // Runs a create action ("sale", "payment_out", ...) as its menu entry does.
  void runCreateAction(const QString& value);
  // The payment-in editor over the shell, for a new payment from `party` (or none).
  void openPaymentIn(const std::optional<Party>& party);
  // The point-of-sale counter over the shell; refused without the right to create sales.
  void openPos();
  // The payment-out editor over the shell, for a new payment to `supplier` (or none).
  void openPaymentOut(const std::optional<Party>& supplier);
  void showAccessDenied(const QString& action);
  void showShortcutsDialog();
  // Ctrl+P: the page shown prints what it has open; a message says when it has nothing to print.
  void printOpenDocument();
  void showAccountCloudSyncDialog();
  // Forgets this PC's registration and ends the session, so another number can sign in;
  // refused without the right to change the sync settings. A team user only signs out.
  void switchAccount();
  void showNotificationSheet();
  void showMobileSearchDialog();
  // A utility of parties, items or financial years by its key ("import_items_excel", ...).
  void runUtility(const QString& key);
  // Every sign-out entry of both frames (the account menus, the drawer, the menu page).
  void handleUserLogout();
  // Signs out after asking: a signed-in team user (an admin too) leaves the staff session and
  // the books stay; only the owner logs the account out, which clears this PC's books once the
  // cloud has every change (else the person chooses what becomes of them).
  void signOut();
  // Opens a full page over the shell; Escape or its back button closes it.
  void pushFullPage(QWidget* page);
  // `content` under a back row titled `title`; back takes it off.
  void pushFramedPage(const QString& title, QWidget* content);
  // Pushes a page whose closeRequested signal takes it off again.
  template <class Page>
  void pushSelfClosingPage(Page* page);
  // Takes a pushed page off and deletes it later; the frame gets the focus when none is left.
  void closeFullPage(QWidget* page);
  void popFullPage();
  // A payment editor in a full page titled `title`; back asks before unsaved changes go.
  void pushPaymentPage(PaymentEditor* page, const QString& title);
  // The sale editor over the shell, for every sale-side label and opening.
  void openSaleEditor(SaleEditorInputs inputs);
  // The sale editor for an online order; `closed` runs once it has gone.
  void openOrderSale(const QVariantMap& order, std::function<void()> closed);
  // Opens what a title of the drawer, the menu page, the create menu, the quick-create button
  // or the notification sheet names (the routing table); a title it does not know opens the
  // placeholder page (the routing tests walk every entry and fail on it).
  void openTitle(const QString& title);
  // The companies page over the shell; its back control closes it.
  void openManageCompanies();
  // The full page of one party over the shell; its back arrow closes it.
  void openPartyDetail(const Party& party);
  // What the party pages' document actions open over the shell.
  PartyDocumentHooks partyDocumentHooks();
  // The parties page's services, on page 2 and pushed from the analytics page alike.
  PartiesScreen::Services partiesServices();
  // The business analytics page over the shell, with its own back arrow.
  void openBusinessInsights();
  // The online store page over the shell; `closed` runs once it has gone. Refused without the
  // right to view sales.
  void openOnlineStore(std::function<void()> closed = {});

  static QString businessName(const AppProvider& state);
  static QString displayName(const AppProvider& state);
  static QString roleName(const AppProvider& state);
  // Whether the current team user may see the page of `index`.
  static bool canViewPage(const AppProvider& state, int index);

 signals:
  // The session has ended; the sign-in screen takes the shell's place.
  void signedOut();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class MenuPage;
  friend class MobileDrawer;
  friend class MobileFrame;
  friend struct ShellPageBuilders;

  void rebuild();
  void applyFrameMode();
  // Opens a screen built elsewhere over the shell as a full page.
  SalesScreenHooks salesHooks();
  PurchasesScreenHooks purchasesHooks();
  DashboardScreen::Services dashboardServices();
  BusinessDashboardScreen::Services insightsServices(std::function<void()> back);
  // The purchase editor over the shell: a new document of `label`, or `document` to edit (to
  // copy when `saveAsNew`).
  void openPurchaseEditor(const QString& label, std::optional<Invoice> document, bool saveAsNew);
  // The TRANSACTION settings as a page over the open pages (an editor's gear); its back
  // arrow returns to them.
  void openTransactionSettingsOver();
  // A page of the shell over the shell, under a back row titled `title`.
  void pushPageOver(int index, const QString& title);
  // The online store page's services: with the shell's back step on page 15 (`onPage`).
  MyOnlineStoreScreen::Services storeServices(bool onPage);
  void showHelpAndSupportSheet();
  void showAboutUsDialog();
  void showDesktopSoftwareSheet();
  void showBarcodeGenerator();
  void openCompanionApp();
  void showRatingDialog();
  // The cloud chip shows the state's cloud status.
  void showCloudStatus();
  void rebuildTopBar();
  // The unread count on the bell.
  void showNoticeCount();
  SidebarContext sidebarContext();
  void rebuildSidebar();
  void rebuildPage();
  QWidget* buildPage();
  QWidget* buildAccessDeniedScreen();
  ItemsScreen::Services itemsServices();
  void installShortcuts();
  void onFirstFrame();
  void refreshNotifications();
  void refreshAndSync();
  void notAvailable(const QString& what);
  void openLanguage();
  void layoutOverlays();
  void logoutAccountWith(UnsentChanges mode);
  void offerUnsentChangesChoice(const QString& message);
  // Runs `closed` once the page on top of the shell has gone.
  void whenTopPageCloses(std::function<void()> closed);
  // The copy of the books the report pages read, made on first use and kept while report pages
  // follow one another; let go a while after the last one closed.
  std::shared_ptr<report_data::ReportBooksSource> reportBooks();

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  ShellState shell_;
  std::unique_ptr<AppLanguageSettings> languageSettings_;

  struct TopBar;
  std::unique_ptr<TopBar> bar_;
  QWidget* frame_ = nullptr;
  QLineEdit* search_ = nullptr;
  ShellSidebar* sidebar_ = nullptr;
  QVBoxLayout* pageArea_ = nullptr;
  QPointer<QWidget> page_;
  QString pageKey_;
  int pageIndex_ = -1;
  QList<QPointer<QWidget>> fullPages_;
  QWidget* loading_ = nullptr;
  QFrame* reading_ = nullptr;
  bool narrow_ = false;
  QString shownLoadFailure_;
  std::unique_ptr<MobileFrame> mobile_;
  std::unique_ptr<UtilityActions> utilities_;

  bool started_ = false;
  std::unique_ptr<TimerHandle> notificationTimer_;
  std::unique_ptr<TimerHandle> firstFrame_;
  std::unique_ptr<TimerHandle> updateCheck_;
  std::shared_ptr<report_data::ReportBooksSource> reportBooks_;
  QTimer* reportBooksRelease_ = nullptr;
};

}  // namespace zelk
