#pragma once

#include "models/row_map.h"
#include "screens/store/store_catalog.h"
#include "screens/store/store_order_delegate.h"
#include "screens/store/store_orders.h"
#include "screens/store/store_rules.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class AppProvider;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class SyncService;

namespace zelk {

class StoreCatalogDelegate;
class StoreCatalogModel;
class StoreOrdersModel;
class StoreQrDialog;
class TimerHandle;
class TimerSource;

// The owner's side of the company's online store: the store link with its QR code and the
// store rules, the incoming orders with their status changes and the conversion into a sale
// invoice, and which items the store shows. Orders live on the store server only. A company
// without phone digits has no store, and while cloud sync is off (no address or access on this
// PC, or a number no code confirmed) the store is off: the page says which and why, offers no
// link, QR code or share, and makes no store call.
class MyOnlineStoreScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    SyncService* sync = nullptr;    // the shared client when null
    TimerSource* timers = nullptr;  // the system timers when null
    // The shell's back step on its page 15; without it the back button asks to be closed.
    std::function<void()> onBack;
    // Shows the refusal of `action` (the shell's access-denied message).
    std::function<void(const QString& action)> deny;
    // Opens the sale editor on the order; `closed` runs once its page has gone, saved or not.
    std::function<void(const QVariantMap& order, std::function<void()> closed)> openSaleEditor;
  };

  enum Tab { kStoreTab = 0, kOrdersTab = 1, kCatalogTab = 2 };
  static constexpr const char* kNoStoreNote =
      "Add your company phone number in Business Profile to open your online store. "
      "The store link, its QR code and the orders use that number.";
  static constexpr const char* kPushFailed = "Online store not updated. Check the connection and try again.";
  static constexpr const char* kPausedHere = "Store paused on this PC.";
  static constexpr const char* kPausedNotSent =
      "Store paused on this PC, but the store server could not be reached: customers still see the store "
      "until the next successful sync.";

  MyOnlineStoreScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~MyOnlineStoreScreen() override;

  void selectTab(int tab);
  QTabBar* tabBar() const { return tabs_; }
  StoreOrdersModel* ordersModel() const { return orders_; }
  StoreCatalogModel* catalogModel() const { return catalog_; }
  QListView* ordersList() const { return ordersList_; }
  QListView* catalogList() const { return catalogList_; }
  StoreOrderDelegate* orderDelegate() const { return orderDelegate_; }
  const StoreRules& rules() const { return rules_; }
  // Of the active company: the digits of its phone; empty when it has no store.
  QString storeId() const;
  // Why the store is off (no phone, cloud sync off and why); empty while it can run.
  QString storeOffNote() const;
  // The store id while the store can run, else empty: what the order calls and pushes use.
  QString runningStore() const;
  // Empty while the store cannot run.
  QString storeLink() const;
  QString storeName() const;
  bool isLoadingOrders() const { return loadingOrders_; }

  void fetchOrders();
  // The actions of the order shown in `row` of the orders list, as its card runs them.
  void pressOrderButton(int row, StoreOrderDelegate::Button button, QPoint at = {});
  // Runs the status menu entry `value` (PREPARING … CANCELLED, or MARK_PAID) on an order.
  void chooseOrderStatus(const QString& orderId, const QString& value);
  // The store switch of one catalogue item, as pressing it does.
  void toggleItem(qint64 itemId);
  void setAllItemsVisibility(bool show);
  void saveSettings();
  void copyStoreLink();
  void shareStoreOnWhatsApp();
  // Opens the QR dialog (not modal) and answers it; none without a store.
  StoreQrDialog* showStoreQr();

 signals:
  // Opened as a page of its own: the back button asks whoever pushed it to take it away.
  void closeRequested();

 private:
  QWidget* buildTopBar();
  QWidget* buildStoreTab();
  QWidget* buildOrdersTab();
  QWidget* buildCatalogTab();
  QPushButton* chipButton(const QString& objectName, const QColor& fill);
  // A chip of a filter bar; `value` is the filter it chooses.
  struct FilterChip {
    int value;
    QString objectName;
    QColor fill;
  };
  // The row of filter chips over a list, then its divider; `choose` gets a tapped chip's value.
  void addChipBar(QVBoxLayout* page, QHash<int, QPushButton*>& chips, std::initializer_list<FilterChip> rows,
                  const std::function<void(int)>& choose);
  // What a filter chip reads: its caption and count.
  struct ChipCount {
    int value;
    const char* caption;
    int count;
  };
  // Names each chip with its count and checks the chosen one.
  static void showChipCounts(const QHash<int, QPushButton*>& chips, std::initializer_list<ChipCount> rows, int chosen);
  void followState();
  void loadRules();
  void refreshTopBar();
  void refreshStoreTab();
  void refreshOrders();
  void refreshCatalog();
  void refreshTabTexts();
  void flipStore(bool on);
  void updateOrderStatus(int source, const QString& status, const std::optional<QString>& paymentStatus);
  void convertOrder(int source);
  void callCustomer(const QString& phone);
  void messageCustomer(int source);
  void showStatusMenu(int source, QPoint at);
  // Stores both hidden-item keys; false (with a red message) when the store refused.
  bool saveHiddenItems();
  std::vector<qint64> effectiveHidden() const;
  // Sends the rules with the hidden items; `done` gets the server's answer, while the page lives.
  void push(std::function<void(bool)> done);
  bool allowed(const QString& module, const QString& action, const QString& refusal);
  SyncService& sync() const;

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  std::optional<qint64> companyId_;
  QString companyStore_;
  StoreRules rules_;
  bool loadingOrders_ = false;
  OrderChip orderChip_ = OrderChip::all;
  CatalogFilter catalogFilter_ = CatalogFilter::all;
  QString catalogQuery_;
  std::unique_ptr<TimerHandle> refreshFold_;
  std::unique_ptr<TimerHandle> firstPush_;

  QLabel* storeNameLabel_ = nullptr;
  QLabel* stateLabel_ = nullptr;
  QCheckBox* storeSwitch_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QLabel* ordersPill_ = nullptr;
  QStackedWidget* pages_ = nullptr;

  QLabel* livePill_ = nullptr;
  QLabel* cardName_ = nullptr;
  QLabel* linkLabel_ = nullptr;
  QLabel* noStoreNote_ = nullptr;
  QWidget* linkRow_ = nullptr;
  QWidget* linkButtons_ = nullptr;
  QToolButton* openButton_ = nullptr;
  QLineEdit* deliveryCharge_ = nullptr;
  QLineEdit* freeDelivery_ = nullptr;
  QLineEdit* minOrder_ = nullptr;
  QPlainTextEdit* notice_ = nullptr;
  QCheckBox* autoOutOfStock_ = nullptr;
  QCheckBox* autoLowStock_ = nullptr;

  StoreOrdersModel* orders_ = nullptr;
  StoreOrderDelegate* orderDelegate_ = nullptr;
  QHash<int, QPushButton*> orderChips_;
  QStackedWidget* ordersStack_ = nullptr;
  QListView* ordersList_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
  QLabel* emptyText_ = nullptr;

  StoreCatalogModel* catalog_ = nullptr;
  StoreCatalogDelegate* catalogDelegate_ = nullptr;
  QLabel* catalogHeader_ = nullptr;
  QLabel* outOfStockBadge_ = nullptr;
  QLineEdit* search_ = nullptr;
  QHash<int, QPushButton*> catalogChips_;
  QStackedWidget* catalogStack_ = nullptr;
  QListView* catalogList_ = nullptr;
  QLabel* catalogEmpty_ = nullptr;
};

}  // namespace zelk
