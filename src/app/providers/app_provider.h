#pragma once

#include "core/database/row_map.h"
#include "core/utils/clock.h"
#include "providers/books_store.h"
#include "providers/notification_inbox.h"
#include "services/inventory_analytics_service.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DeviceIdentityService;
class GoogleDriveService;
class SyncService;

// The lifecycle states the application reports to the state object.
enum class AppLifecycleState { resumed, inactive, paused, hidden, detached };

// The one application state: the active company's records, the settings cache and the
// signed-in team user. Every screen reads from it and changes the books through it; after
// every change it emits changed() once, and every visible screen rebuilds from its lists.
// It needs no widget, so the whole state runs headless.
class AppProvider : public QObject {
  Q_OBJECT

 public:
  // What the state talks to; anything left null is the shared instance.
  struct Services {
    // The database file through the one database store when left null.
    BooksStore* store = nullptr;
    SyncService* sync = nullptr;
    DeviceIdentityService* deviceIdentity = nullptr;
    GoogleDriveService* drive = nullptr;
    zelk::Clock* clock = nullptr;
    zelk::TimerSource* timers = nullptr;
    // The first full load and the cloud poll start on their own; tests start them by hand.
    bool autoStart = true;
  };

  static constexpr int kFirstRunRestoreLimitMs = 4000;
  static constexpr int kCloudPushDebounceMs = 300;
  static constexpr int kCloudPollIntervalMs = 20000;
  static constexpr const char* kDefaultPrintTheme = "GST Theme 2";

  explicit AppProvider(QObject* parent = nullptr);
  explicit AppProvider(Services services, QObject* parent = nullptr);
  ~AppProvider() override;

  // ---- Loading ------------------------------------------------------------------------
  // The full load. A silent one does not show the loading state. Of overlapping loads only
  // the newest assigns what it read.
  void loadAllData(bool silent = false);
  // Reloads the company list and the active company and runs the company clean-up. Throws
  // when the clean-up fails.
  void loadBusinesses();
  void loadGodowns();
  // Reactions to the application's lifecycle (on the desktop: focus in and out).
  void handleLifecycleState(AppLifecycleState state);
  // Stops the timers; nothing fires afterwards.
  void dispose();

  bool isLoading() const { return isLoading_; }
  int loadGeneration() const { return loadGeneration_; }

  // ---- Records of the active company ---------------------------------------------------
  const std::optional<Business>& currentBusiness() const { return currentBusiness_; }
  const std::vector<Business>& businesses() const { return businesses_; }
  const std::vector<Party>& parties() const { return parties_; }
  const QHash<qint64, double>& paymentAllocations() const { return paymentAllocations_; }
  const std::vector<Item>& items() const { return items_; }
  const std::vector<QString>& categories() const { return categories_; }
  const std::vector<Invoice>& invoices() const { return invoices_; }
  const std::vector<Invoice>& sales() const { return byKind(InvoiceType::sale); }
  const std::vector<Invoice>& purchases() const { return byKind(InvoiceType::purchase); }
  const std::vector<Invoice>& estimates() const { return byKind(InvoiceType::estimate); }
  const std::vector<Invoice>& proformas() const { return byKind(InvoiceType::proforma); }
  const std::vector<Invoice>& paymentIns() const { return byKind(InvoiceType::paymentIn); }
  const std::vector<Invoice>& saleOrders() const { return byKind(InvoiceType::saleOrder); }
  const std::vector<Invoice>& deliveryChallans() const { return byKind(InvoiceType::deliveryChallan); }
  const std::vector<Invoice>& saleReturns() const { return byKind(InvoiceType::saleReturn); }
  const std::vector<Invoice>& jobWorks() const { return byKind(InvoiceType::jobWork); }
  const std::vector<Invoice>& paymentOuts() const { return byKind(InvoiceType::paymentOut); }
  const std::vector<Invoice>& purchaseOrders() const { return byKind(InvoiceType::purchaseOrder); }
  const std::vector<Invoice>& purchaseReturns() const { return byKind(InvoiceType::purchaseReturn); }
  const std::vector<Invoice>& expenses() const { return byKind(InvoiceType::expense); }
  const std::vector<Invoice>& invoicesOfKind(InvoiceType type) const { return byKind(type); }
  const std::vector<Item>& lowStockItems() const { return lowStockItems_; }
  const std::vector<Godown>& godowns() const { return godowns_; }
  const std::vector<StockTransfer>& stockTransfers() const { return stockTransfers_; }
  const std::vector<BankAccount>& bankAccounts() const { return bankAccounts_; }
  const std::optional<BankAccount>& selectedBankAccount() const { return selectedBankAccount_; }
  const std::vector<BankTransaction>& bankTransactions() const { return bankTransactions_; }
  double cashBalance() const { return cashBalance_; }
  const RowList& cashTransactions() const { return cashTransactions_; }
  const std::vector<Cheque>& cheques() const { return cheques_; }
  const std::vector<LoanAccount>& loanAccounts() const { return loanAccounts_; }
  const QMap<QString, double>& dashboardMetrics() const { return dashboardMetrics_; }

  // ---- Derived lists ---------------------------------------------------------------------
  std::vector<Party> customers() const;
  std::vector<Party> suppliers() const;
  // The cached analysis; before the first rebuild one computed on the spot and not kept.
  InventoryAnalyticsSummary inventoryAnalytics() const;
  std::vector<DeadStockItem> deadStockItems() const { return inventoryAnalytics().deadStockItems; }
  double totalDeadStockBlockedCapital() const { return inventoryAnalytics().totalDeadStockBlockedCapital; }
  std::vector<Item> expiredItems() const { return inventoryAnalytics().expiredItems; }
  std::vector<Item> expiringSoonItems() const { return inventoryAnalytics().expiringSoonItems; }
  double totalExpiryRiskAmount() const { return inventoryAnalytics().totalExpiryRiskAmount; }

  // ---- Settings cache ------------------------------------------------------------------
  // Pairs of keys that name one switch: a write puts both, a read falls back to the partner.
  static const QHash<QString, QStringList>& settingAliases();
  const QHash<QString, QString>& settings() const { return settings_; }
  QString getSetting(const QString& key, const QString& defaultValue = QString()) const;
  bool getBoolSetting(const QString& key, bool defaultValue) const;
  // False when the store refused a write; the cache then keeps the old value of that key.
  bool updateSetting(const QString& key, const QString& value);
  // Written in the given order, listeners told once at the end. False when any write failed.
  bool updateSettings(const std::vector<std::pair<QString, QString>>& values);

  const QString& selectedPrintTheme() const { return selectedPrintTheme_; }
  void setSelectedPrintTheme(const QString& theme);
  bool isPasscodeEnabled() const;
  QString passcodePin() const;
  bool isPasscodeUnlocked() const { return isPasscodeUnlocked_; }
  void unlockPasscode();
  void lockPasscode();

  // ---- Interface language ------------------------------------------------------------
  QString appLanguage() const;
  QString secondaryLanguage() const;
  bool isDualLanguageMode() const;
  void setAppLanguage(const QString& code);
  void setSecondaryLanguage(const QString& code);
  void setDualLanguageMode(bool on);
  // The label of an interface key in the chosen languages. Q_OBJECT's static tr(const char*)
  // would take a bare literal and return it untranslated, so that call is made ambiguous and
  // fails to compile: keys are passed as QString (QStringLiteral).
  QString tr(const QString& key) const;
  QString tr(const char* key) const = delete;

  // ---- In-app notices ----------------------------------------------------------------
  const std::vector<ZelkNotification>& zelkNotifications() const { return notificationInbox_.notices(); }
  int unreadNotificationCount() const { return notificationInbox_.unreadCount(); }
  // Takes freshly built notices (the refresh's last step), keeping read and dismissed marks.
  void setZelkNotifications(std::vector<ZelkNotification> built);
  void markNotificationAsRead(const QString& id);
  void markAllNotificationsAsRead();
  void dismissNotification(const QString& id);
  void clearNotifications();

  // ---- Team user and access ------------------------------------------------------------
  const std::optional<SyncUser>& currentUser() const { return currentUser_; }
  void setCurrentUser(const SyncUser& user);
  bool isSecondaryUser() const;
  bool canAccess(const QString& module, const QString& action = QStringLiteral("view")) const;

  // ---- Owner account -------------------------------------------------------------------
  // The owner's 10-digit number, a shorter run of digits, or empty when nothing is known.
  QString ownerAccountPhone() const;
  // The same answer from the given state: sign-in settings, then the team user, then the
  // companies' owner phones, then their phones, then the active company.
  static QString ownerAccountPhoneOf(const QHash<QString, QString>& settings,
                                     const std::optional<SyncUser>& currentUser,
                                     const std::vector<Business>& businesses,
                                     const std::optional<Business>& currentBusiness);
  // Digits only, the last 10 when there are more.
  static QString normalizePhone(const QString& phone);

  // ---- Cloud scheduling ----------------------------------------------------------------
  void scheduleAutoCloudSync();
  // The manual two-way sync: pull, push, reload. Answers `success` and a `message` to show.
  void syncWithCloud(std::function<void(const RowMap&)> done);
  bool hasPendingCloudChanges() const { return hasPendingCloudChanges_; }
  const std::optional<QString>& lastSyncedCloudEtag() const { return lastSyncedCloudEtag_; }

 signals:
  // Listeners rebuild from the state; emitted once per change.
  void changed();

 private:
  void notifyListeners() { emit changed(); }
  const std::vector<Invoice>& byKind(InvoiceType type) const { return invoicesByKind_[static_cast<int>(type)]; }

  void finishLoad(bool silent);
  void restoreAfterReinstall(const QString& phone, bool silent);
  void rebuildInvoiceCaches();
  void selectBankAccountAfterLoad();
  void purgeForeignAndDummyCompaniesIfNeeded();
  void makeFirstCompanyActiveIfRemoved(qint64 removedId);
  void triggerBackgroundInit(bool silent);
  void continueBackgroundInit();
  void triggerAutoBackups();
  void setSettingInCacheAndStore(const QString& key, const QString& value);
  bool storeSetting(const QString& key, const QString& value);
  bool writeSettingWithAliases(const QString& key, const QString& value);
  void startRealtimeSyncPoller();
  void performAutoCloudPush();
  void checkForCloudUpdates();
  void pushForManualSync(std::shared_ptr<bool> synced, std::function<void(const RowMap&)> done);
  void finishManualSync(bool synced, std::function<void(const RowMap&)> done);

  std::unique_ptr<BooksStore> ownStore_;
  BooksStore& store_;
  SyncService& sync_;
  DeviceIdentityService& deviceIdentity_;
  GoogleDriveService& drive_;
  zelk::Clock& clock_;
  zelk::TimerSource& timers_;

  std::unique_ptr<zelk::TimerHandle> cloudPushTimer_;
  std::unique_ptr<zelk::TimerHandle> cloudPollTimer_;
  std::unique_ptr<zelk::TimerHandle> firstRunRestoreDeadline_;
  bool isCloudPushing_ = false;
  bool cloudPushQueued_ = false;
  std::optional<QString> lastSyncedCloudEtag_;
  bool hasPendingCloudChanges_ = false;
  bool isLoading_ = true;
  bool disposed_ = false;

  std::optional<SyncUser> currentUser_;
  std::optional<Business> currentBusiness_;
  std::vector<Business> businesses_;
  std::vector<Party> parties_;
  QHash<qint64, double> paymentAllocations_;
  std::vector<Item> items_;
  std::vector<QString> categories_;
  std::vector<Invoice> invoices_;
  std::vector<Invoice> invoicesByKind_[13];
  std::vector<Item> lowStockItems_;
  std::optional<InventoryAnalyticsSummary> inventoryAnalytics_;
  std::vector<Godown> godowns_;
  std::vector<StockTransfer> stockTransfers_;
  std::vector<BankAccount> bankAccounts_;
  std::optional<BankAccount> selectedBankAccount_;
  std::vector<BankTransaction> bankTransactions_;
  double cashBalance_ = 0;
  RowList cashTransactions_;
  std::vector<Cheque> cheques_;
  std::vector<LoanAccount> loanAccounts_;
  QMap<QString, double> dashboardMetrics_;
  QHash<QString, QString> settings_;
  int loadGeneration_ = 0;
  QString selectedPrintTheme_ = QString::fromLatin1(kDefaultPrintTheme);
  bool storedPrintThemeRead_ = false;
  bool isPasscodeUnlocked_ = false;
  NotificationInbox notificationInbox_;
};
