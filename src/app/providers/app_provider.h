#pragma once

#include "models/row_map.h"
#include "core/utils/clock.h"
#include "core/utils/state_access.h"
#include "models/zelk_notification.h"
#include "providers/books_store.h"
#include "models/document_view.h"
#include "providers/notification_inbox.h"
#include "providers/state_change.h"
#include "services/inventory_analytics_service.h"
#include "services/sync_service.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <compare>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BackupRestoreService;
class DeviceIdentityService;
class GoogleDriveService;
class SyncService;

// The lifecycle states the application reports to the state object.
enum class AppLifecycleState { resumed, inactive, paused, hidden, detached };

// The one application state: the active company's records, the settings cache and the
// signed-in team user. Every screen reads from it and changes the books through it; after
// every change it emits changed() once, with lastChange() telling what changed (see there).
// A write brings the lists up to date from the records it changed, never by reading the books
// again: they are current when the operation returns. It needs no widget, so the whole state
// runs headless.
class AppProvider : public QObject, public zelk::StateAccess {
  Q_OBJECT

 public:
  // What the state talks to; anything left null is the shared instance.
  struct Services {
    // The database file through the one database store when left null.
    BooksStore* store = nullptr;
    SyncService* sync = nullptr;
    DeviceIdentityService* deviceIdentity = nullptr;
    GoogleDriveService* drive = nullptr;
    BackupRestoreService* backupRestore = nullptr;
    zelk::Clock* clock = nullptr;
    zelk::TimerSource* timers = nullptr;
    // The first full load and the cloud poll start on their own; tests start them by hand.
    bool autoStart = true;
    // Full loads read and build the books on a worker thread (when the store offers a reader
    // there), so the window answers while they run; the new books come in later, at once.
    // Off, a load reads where it is called and has ended when loadAllData returns: for states
    // made by hand (tests, benchmarks) that read the books right after. The application's own
    // state, made with the parent alone, has it on.
    bool fullLoadsOnWorker = false;
  };

  static constexpr int kFirstRunRestoreLimitMs = 4000;
  static constexpr int kCloudPushDebounceMs = 300;
  static constexpr int kCloudPollIntervalMs = 20000;
  // Pushes the cloud may refuse in one cycle, each after a pull and merge, before the cycle
  // gives up until the next poll.
  static constexpr int kCloudPushAttempts = 4;
  // The setting that marks changes the cloud has not accepted yet ("true").
  static constexpr const char* kCloudChangesPendingKey = "cloud_changes_pending";
  static constexpr const char* kDefaultPrintTheme = "GST Theme 2";

  // The application's own state: the shared instances, started on its own, full loads on a
  // worker.
  explicit AppProvider(QObject* parent = nullptr);
  explicit AppProvider(Services services, QObject* parent = nullptr);
  ~AppProvider() override;

  // ---- Loading ------------------------------------------------------------------------
  // The full load: reads everything again and swaps it in at once, with one changed(). A
  // silent one does not show the loading state. Of overlapping loads only the newest assigns
  // what it read. On a worker (see Services) it returns at once and readingBooks() holds until
  // the books are in; `done` then runs, on this thread, once the books of a load started at or
  // after this call are in, or that load failed (loadFailure() says why). Without a worker
  // `done` has run when this returns.
  void loadAllData(bool silent = false, std::function<void()> done = {});
  // A full load reads on a worker: writes are refused (they throw with kReadingBooksRefusal
  // and change nothing) until the new books are in, since the swap would put back lists
  // from before them. Settings may still be written. readingBooksChanged() follows it.
  bool readingBooks() const { return readingBooks_ || rewritingBooks_ > 0; }
  // Runs `rewrite`, a job that writes over the books through a connection of its own (a JSON
  // restore), on a worker, and reads the books again when it answers success. Until the books
  // it wrote are in, writes are refused as during a full load, so that none lands in books it
  // was not made for. `done` then runs here with the job's answer.
  void rewriteBooksBeside(std::function<RowMap()> rewrite, std::function<void(const RowMap&)> done);
  static constexpr const char* kReadingBooksRefusal =
      "The books are still being read (after a company switch, a restore or a reset). Nothing was changed; "
      "please try again in a moment.";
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
  // Why the last full load failed ("Could not read the parties: ..."), for the window to show;
  // the lists then stay those of the last good load. None after a load that succeeded.
  const std::optional<QString>& loadFailure() const { return loadFailure_; }

  // The time the state lives by, for screens that compute periods and ages.
  const zelk::Clock& clock() const { return clock_; }

  // ---- Records of the active company ---------------------------------------------------
  const std::optional<Business>& currentBusiness() const { return currentBusiness_; }
  const std::vector<Business>& businesses() const { return businesses_; }
  const std::vector<Party>& parties() const { return parties_; }
  const QHash<qint64, double>& paymentAllocations() const { return paymentAllocations_; }
  // By document id: what payments' allocations settled of it, so a document's own payment
  // (its paid amount less this) is told apart from later receipts.
  const QHash<qint64, double>& documentAllocations() const { return documentAllocations_; }
  // By payment id: the document each of its links settled, and how much.
  const QHash<qint64, std::vector<std::pair<qint64, double>>>& paymentLinks() const { return linksOfPayment_; }
  const std::vector<Item>& items() const { return items_; }
  const std::vector<QString>& categories() const { return categories_; }
  // Every document, newest first. The state holds each document once; this list and the
  // per-kind lists below are views of them.
  const DocumentView& invoices() const { return invoices_; }
  const DocumentView& sales() const { return byKind(InvoiceType::sale); }
  const DocumentView& purchases() const { return byKind(InvoiceType::purchase); }
  const DocumentView& estimates() const { return byKind(InvoiceType::estimate); }
  const DocumentView& proformas() const { return byKind(InvoiceType::proforma); }
  const DocumentView& paymentIns() const { return byKind(InvoiceType::paymentIn); }
  const DocumentView& saleOrders() const { return byKind(InvoiceType::saleOrder); }
  const DocumentView& deliveryChallans() const { return byKind(InvoiceType::deliveryChallan); }
  const DocumentView& saleReturns() const { return byKind(InvoiceType::saleReturn); }
  const DocumentView& jobWorks() const { return byKind(InvoiceType::jobWork); }
  const DocumentView& paymentOuts() const { return byKind(InvoiceType::paymentOut); }
  const DocumentView& purchaseOrders() const { return byKind(InvoiceType::purchaseOrder); }
  const DocumentView& purchaseReturns() const { return byKind(InvoiceType::purchaseReturn); }
  const DocumentView& expenses() const { return byKind(InvoiceType::expense); }
  const DocumentView& invoicesOfKind(InvoiceType type) const { return byKind(type); }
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

  // Documents of one kind that carry one number: a merge of two PCs' books may bring in two
  // that each PC numbered alike. Each group holds the ids, oldest first, until all but one
  // are renumbered.
  const std::vector<std::vector<qint64>>& documentsSharingANumber() const { return sharedNumbers_; }
  bool sharesItsNumber(qint64 documentId) const { return sharedNumberIds_.contains(documentId); }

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
  const QHash<QString, QString>& settings() const override { return settings_; }
  QString getSetting(const QString& key, const QString& defaultValue = QString()) const override;
  bool getBoolSetting(const QString& key, bool defaultValue) const;
  // False when the store refused a write; the cache then keeps the old value of that key.
  bool updateSetting(const QString& key, const QString& value) override;
  // Written in the given order, listeners told once at the end. False when any write failed.
  bool updateSettings(const std::vector<std::pair<QString, QString>>& values);
  // The same in one transaction of the store, for keys that only make sense together: all are
  // stored, or none and the cache keeps its values. False when any write failed.
  bool updateSettingsTogether(const std::vector<std::pair<QString, QString>>& values);
  // What the key and its partner hold now: each name with its text, none for no row.
  using SettingSnapshot = std::vector<std::pair<QString, std::optional<QString>>>;
  SettingSnapshot settingSnapshot(const QString& key) const;
  // Puts every name of `snapshot` back as it was: its text, or no row at all, so a switch that
  // was never set reads its default again. Listeners told once. False when the store refused.
  bool restoreSettings(const SettingSnapshot& snapshot);

  const QString& selectedPrintTheme() const { return selectedPrintTheme_; }
  void setSelectedPrintTheme(const QString& theme) override;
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
  // A team user of any role (an admin too) works in the owner's books, or one has just left
  // and nobody has signed in since. Ending such a session ends it alone: the owner's books,
  // keys, identity file and settings stay as they are.
  bool isTeamSession() const { return currentUser_.has_value() || requiresSignIn_; }
  bool canAccess(const QString& module, const QString& action = QStringLiteral("view")) const override;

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
  // One poll step: push pending changes, else pull when the cloud's tag moved on. `done` runs
  // once the step has settled (also when there was nothing to do).
  void checkForCloudUpdates(std::function<void()> done = {});
  // The manual two-way sync: pull, push, reload. Answers `success` and a `message` to show.
  void syncWithCloud(std::function<void(const RowMap&)> done);
  bool hasPendingCloudChanges() const { return hasPendingCloudChanges_; }
  // What the books' cloud copy is known to be: unverified while a cloud address is set and the
  // signed-in number waits for a code (nothing goes up until then), offline while no push can go
  // out (no server address or access, nobody signed in), syncing while a push or pull runs or
  // changes wait, failed after a failed push or pull until the next success, synced only after
  // one succeeded with the current data. cloudStatusChanged() follows it.
  enum class CloudStatus { unverified, offline, syncing, synced, failed };
  CloudStatus cloudStatus() const;
  const std::optional<QString>& lastSyncedCloudEtag() const { return lastSyncedCloudEtag_; }

  // ---- Master data and companies (app_provider_operations.cpp) -----------------------
  // Adds answer the new record's id. Errors of the store reach the caller.
  qint64 addItem(const Item& item);
  void updateItem(const Item& item);
  // Adds `delta` to the item's stored stock, keeping any sale or edit made since the caller read
  // it. Answers the item as stored afterwards. Throws when the company has no such item or the
  // store refuses.
  Item adjustItemStock(qint64 id, double delta);
  void deleteItem(qint64 id);
  qint64 addCategory(const QString& name);
  void deleteCategory(const QString& name);
  Party addParty(const Party& party);
  void updateParty(const Party& party);
  void deleteParty(qint64 id);
  qint64 addGodown(const Godown& godown);
  void updateGodown(const Godown& godown);
  void deleteGodown(qint64 id);
  qint64 recordStockTransfer(const StockTransfer& transfer);
  qint64 addBusiness(const Business& business);
  void updateBusiness(const Business& business);
  // Deletes a company with its books and reads the active company's again. With full loads on
  // a worker both run there, as clearing all transactions does.
  void deleteBusiness(qint64 id, std::function<void(const std::optional<QString>& failure)> done = {});
  void switchBusiness(qint64 id);
  // Starts a push of the books now (after a pull and merge when the cloud moved on), without
  // waiting; its failure shows in the cloud status. Without force nothing goes up for empty
  // books. `done`, when given, answers whether the cloud took the books as they stand now: a
  // push asked while another runs goes after it, and answers for itself.
  void pushToCloudNow(bool force, std::function<void(bool)> done = {});

  // ---- Records written outside these operations (app_provider_refresh.cpp) -----------
  // What an import stored, by id.
  struct StoredRecords {
    std::vector<qint64> parties;
    std::vector<qint64> items;
  };
  // Runs `write`, which stores all or nothing (an import of parties or items) and answers what
  // it stored; the state follows those records like any write of its own: one change notice
  // and a cloud push. A throw from `write` reaches the caller with the state untouched.
  void followStoredRecords(const std::function<StoredRecords()>& write);
  // Brings the state up to what the sync client's last import that succeeded wrote into the
  // books: record by record where the client can tell what it wrote into the company shown
  // (read beside the window, then put in place at once), else by reading the books again.
  // `done` runs on this thread once the state holds what was merged, or the read failed and a
  // full load took its place.
  void followCloudImport(std::function<void()> done = {});

  // ---- Documents, payments, expenses (app_provider_documents.cpp) ---------------------
  // What a sale does to its customer's points: it redeems `redeemed` of them (as far as the
  // customer holds them and the minimum allows) and earns its own. Given to a save, the points
  // are written in the bill's own transaction, so a bill never stands without them.
  struct SalePoints {
    double redeemed = 0;
  };
  qint64 createInvoice(const Invoice& invoice, const std::optional<SalePoints>& points = std::nullopt);
  qint64 updateInvoice(const Invoice& newVersion, const Invoice& oldVersion,
                       const std::optional<SalePoints>& points = std::nullopt);
  void deleteInvoice(qint64 id);
  void cancelInvoice(qint64 id);
  // Clears the active company's transactions and reads its books again. With full loads on a
  // worker both run there and `done` answers, once the cleared books are in, the failure or
  // none; otherwise a failure throws and `done` has been answered none when this returns.
  void resetAllTransactions(std::function<void(const std::optional<QString>& failure)> done = {});
  struct PaymentArgs {
    std::optional<qint64> bankAccountId;
    QString date;
    std::optional<QString> notes;
    std::optional<qint64> partyId;
    QString partyName;
    double amount = 0;
    std::optional<QString> partyPhone;
    PaymentMode paymentMode = PaymentMode::cash;
    std::optional<QString> invoiceNumber;
    RowList allocations;
    std::optional<QString> time;  // the time of day it was made at ("HH:mm")
    // The files kept with the payment (its receipt); none keeps none.
    std::optional<std::vector<DocumentAttachment>> attachments;
  };
  qint64 recordPaymentIn(const PaymentArgs& payment);
  qint64 recordPaymentOut(const PaymentArgs& payment);
  qint64 updatePaymentIn(std::optional<qint64> bankAccountId, const Invoice& newVersion, const Invoice& oldVersion,
                         const RowList& allocations);
  qint64 updatePaymentOut(std::optional<qint64> bankAccountId, const Invoice& newVersion, const Invoice& oldVersion,
                          const RowList& allocations);
  qint64 recordExpense(const QString& category, const QString& date, const QString& notes, const QString& payee,
                       PaymentMode paymentMode, double amount, const QString& reference);
  QString getNextInvoiceNumber(const QString& prefix);
  // The number prefix of a payment: the receipt prefix of the settings for money in, "PAY-"
  // for money out.
  QString paymentNumberPrefix(bool moneyIn) const;
  RowList getPaymentLinksForInvoice(qint64 invoiceId);
  // The bank account that holds the document's passbook row (a payment's deposit account),
  // whichever account is selected; none when no passbook row is linked to it.
  std::optional<qint64> bankAccountOfDocument(qint64 documentId);
  // The files kept with a document, in the order they were attached; their bytes only when
  // asked (an editor that shows and saves them again). Throws when the books cannot be read.
  std::vector<DocumentAttachment> documentAttachments(qint64 documentId, bool withContent = false);
  // The bytes of one of them; none when the company keeps no such file.
  std::optional<QByteArray> attachmentContent(qint64 attachmentId);
  const DocumentView& getInvoicesByFeature(const QString& label) const;
  const DocumentView& getInvoicesByPurchaseFeature(const QString& label) const;
  std::vector<Invoice> getUnpaidInvoicesForParty(std::optional<qint64> partyId, const QSet<qint64>& keep) const;
  std::vector<Invoice> getUnpaidPurchasesForParty(std::optional<qint64> partyId, const QSet<qint64>& keep) const;

  // ---- Bank, cash, cheques, loans, financial years (app_provider_money.cpp) -----------
  void addBankAccount(const BankAccount& account);
  void updateBankAccount(const BankAccount& account);
  void deleteBankAccount(qint64 id);
  void selectBankAccount(const BankAccount& account);
  // The balance an operation on the bank answers (none when it failed), or why it failed.
  using BankDone = std::function<void(std::optional<double> balance, const QString& failure)>;
  // Rebuilds the account's passbook from the documents paid into it beside the window (one
  // transaction), then takes the accounts and the shown passbook as they are after it, with one
  // change notice; `done` gets the account's new balance. A failed rebuild changes nothing.
  void syncBankTransactionsFromInvoices(qint64 accountId, BankDone done);
  // Reads the accounts and the shown passbook again beside the window (the bank page's
  // refresh); one change notice once they are in.
  void reloadBankAccounts(std::function<void()> done = {});
  void transferBetweenBanks(const QString& date, qint64 fromAccountId, const QString& notes, qint64 toAccountId,
                            double amount);
  void depositCashToBank(qint64 accountId, const QString& date, const QString& notes, double amount);
  void withdrawCashFromBank(qint64 accountId, const QString& date, const QString& notes, double amount);
  void adjustCash(bool add, const QString& note, double amount);
  void addCheque(const Cheque& cheque);
  void updateChequeStatus(qint64 id, ChequeStatus status);
  void addLoanAccount(const LoanAccount& loan);
  void recordLoanPayment(qint64 loanId, double amount);
  void openFinancialYear(const QDateTime& startDate, const QString& remarks);
  void closeFinancialYear();
  // The prefix of the 1 April to 31 March year that holds the date: "INV-25-26-".
  static QString financialYearInvoicePrefix(const QDate& start);

  // ---- Loyalty (app_provider_loyalty.cpp) ---------------------------------------------
  bool loyaltyEnabled() const;
  double loyaltyEarnRate() const;
  double loyaltyRedeemRate() const;
  double loyaltyMinRedeemPoints() const;
  // False when the store did not take every value.
  bool updateLoyaltySettings(bool enabled, double earnRate, double minRedeemPoints, double redeemRate);
  // The points a bill may redeem of those asked: none below the minimum, never more than the
  // party holds. The bill's discount is these points times the redeem rate.
  double redeemablePoints(qint64 partyId, double requested) const;
  void processInvoiceLoyalty(const QString& date, std::optional<qint64> invoiceId, const QString& invoiceNumber,
                             qint64 partyId, const QString& partyName, double saleAmount, double redeemedPoints);
  void adjustPartyLoyaltyPoints(qint64 partyId, const QString& note, double points);
  RowList getLoyaltyTransactions(const std::optional<QString>& type = std::nullopt);
  RowMap getLoyaltyMetrics();

  // ---- Restore and logout (app_provider_session.cpp) ----------------------------------
  // Brings another product's backup into the books, reloads and pushes. Answers `success`
  // and `message`; on success the import's own map (company name and counts), once the
  // restored books are in the state.
  void restoreFromBackupBytes(const QByteArray& bytes, std::function<void(const RowMap&)> done);
  void restoreFromBackupFile(const QString& path, std::function<void(const RowMap&)> done);
  void logoutCurrentUser();
  // How an account logout treats changes the server has not accepted yet.
  enum class LogoutMode { pushFirst, discardUnsent };
  // Answers `success`; with unsent changes that could not be pushed, `success` false and
  // `unsentChanges` true, and the books are left as they were, for the caller to offer a
  // choice (keep the books, save a backup first, or log out anyway with discardUnsent).
  // During a team session it ends that session alone and answers `success`.
  void logoutAccount(std::function<void(const RowMap&)> done, LogoutMode mode = LogoutMode::pushFirst);
  static constexpr int kLogoutPushTimeoutMs = 30000;
  // Nobody is signed in: after a team user's logout, until someone signs in again.
  bool requiresSignIn() const { return requiresSignIn_; }
  // The owner proved who they are (sign-in or passcode) after a team user left.
  void ownerSignedIn();
  // Hands the PC to another number without touching the books: the registration settings
  // and the owner identity files are forgotten. Throws when the settings cannot be written.
  // During a team session it ends that session alone.
  void forgetRegistration();
  // Writes the full backup of the books to `path`, all or nothing; throws on failure.
  void saveBackupFile(const QString& path);

  // ---- Sign-in (app_provider_sign_in.cpp) ---------------------------------------------
  // The team user of this PC whose number ends in the same ten digits, or none. Throws when
  // the store cannot be read.
  std::optional<SyncUser> teamUserByPhone(const QString& phone);
  // Lets the team user in: stores it as "Joined" and makes it the current user with its
  // session. The owner's sign-in keys, number and identity file stay as they are: the books,
  // their companies and their cloud account remain the owner's. Answers the user as stored.
  // Throws when the store refuses; nobody is then let in.
  SyncUser enterAsTeamUser(const SyncUser& user);
  // Hands this PC to another number: removes the books, team users and logs, the team user's
  // session and the owner identity files, and reads the emptied books (on a worker they come
  // in after this returns). Throws when the store refuses the removal, and during a team
  // session, whose end never takes the owner's books.
  void clearBooksForNewUser();
  // Keeps the number as the owner identity that survives a reinstall; a failure is only logged.
  void saveOwnerIdentity(const QString& phone);
  // Downloads the account's cloud snapshot without importing it (the sync client's fetch).
  void fetchCloudSnapshot(const QString& phone, const std::optional<QString>& email,
                          SyncService::SnapshotCallback done);
  // Imports a fetched snapshot, takes its change tag as the last synced one and reads the books
  // again (on a worker they come in after this returns). False when the import failed or was
  // refused; the state then reads nothing.
  bool restoreCloudSnapshot(const RowMap& snapshot);

  // ---- Notices built from the books and the broadcast (app_provider_notice_refresh.cpp)
  const std::optional<QString>& broadcastNotice() const { return broadcastNotice_; }
  // Rebuilds the notices, asks the feed for the broadcast, then tells listeners.
  void refreshZelkNotifications(std::function<void()> done = {});
  void dismissBroadcastNotice();

  // What the last changed() changed. Read it in the slot of changed(); it holds until the
  // next emission. A list screen whose area is not touched keeps its rows; one whose area
  // rebuilds() resets its model from the list; otherwise it updates just the rows of the
  // named ids: an id still in the list was added or edited (find it there), one no longer in
  // it was removed. Full loads, company switches and restores name everything.
  const StateChange& lastChange() const { return lastChange_; }

 signals:
  // Emitted once per change; lastChange() says what changed.
  void changed();
  void cloudStatusChanged();
  void readingBooksChanged();

 private:
  void notifyEverythingChanged() { notifyListeners(StateChange{}); }
  // Every notice names what it changed (a notice without a name would have every list
  // rebuilt); a full read says so with notifyEverythingChanged().
  void notifyListeners(StateChange change) {
    lastChange_ = std::move(change);
    emit changed();
  }
  const DocumentView& byKind(InvoiceType type) const { return invoicesByKind_[static_cast<int>(type)]; }

  static Services applicationServices();
  // What one full load read and built, swapped into the state at once; after the swap it holds
  // the state's earlier lists, to be freed away from the window.
  struct FullLoad;
  // Reads and builds everything a full load replaces from `store`, touching nothing of the
  // state: it may run on a worker. A failed read is answered in the load, not thrown.
  // `writeFirst`, when given, changes the books through `store` before they are read; its
  // failure is answered in the load and nothing is read.
  static std::shared_ptr<FullLoad> readFullLoad(BooksStore& store, int generation, std::optional<qint64> shownAccount,
                                                qint64 nowMs, const std::function<void(BooksStore&)>& writeFirst);
  // The store to read a full load through on a worker; none to read here.
  std::unique_ptr<BooksStore> workerReader();
  void startFullLoad(bool silent, std::function<void()> done, std::unique_ptr<BooksStore> reader,
                     std::function<void(BooksStore&)> writeFirst);
  void finishFullLoad(const std::shared_ptr<FullLoad>& load, bool silent);
  void adoptFullLoad(FullLoad& load);
  static void freeAwayFromTheWindow(std::shared_ptr<FullLoad> load);
  void setReadingBooks(bool reading);
  void runLoadWaiters();
  // Throws kReadingBooksRefusal while a full load reads on a worker.
  void refuseWhileReading() const;
  // Runs `write` on the worker through `reader`'s own connection, then reads the books there
  // and swaps them in; `done` answers the write's failure or none once the books are in.
  void writeThenReadBeside(std::unique_ptr<BooksStore> reader, std::function<void(BooksStore&)> write,
                           std::function<void(const std::optional<QString>& failure)> done);
  // The team user changed here: a load reading now must not put back the session it read.
  void noteSessionChange();
  void finishLoad(bool silent);
  void rebuildInvoiceCaches();
  // `passbook` is what the load read for the account `passbookOf`, used when that account is
  // the one chosen.
  void selectBankAccountAfterLoad(std::optional<qint64> passbookOf = std::nullopt,
                                  std::vector<BankTransaction>* passbook = nullptr);
  void purgeForeignAndDummyCompaniesIfNeeded();
  void makeFirstCompanyActiveIfRemoved(qint64 removedId);
  void triggerBackgroundInit(bool silent);
  void continueBackgroundInit();
  void triggerAutoBackups();
  void setSettingInCacheAndStore(const QString& key, const QString& value);
  bool storeSetting(const QString& key, const QString& value);
  bool writeSettingWithAliases(const QString& key, const QString& value);
  // Stores `before` for one key, or removes its row; the cache follows what was stored.
  bool restoreOneSetting(const QString& key, const std::optional<QString>& before);
  void startRealtimeSyncPoller();
  void performAutoCloudPush();
  // The one way the books reach the cloud (see app_provider.cpp): with `push` false it only
  // pulls when the cloud moved on (and pushes what only this PC holds, or changes waiting).
  // `done` runs once, with whether the cycle succeeded; a push asked while a cycle runs is
  // answered by the cycle that carries it.
  void runCloudCycle(bool push, bool force, std::function<void(bool)> done);
  void cloudCycleStep(bool push, bool force, int attempt);
  void pullInCycle(const QString& seenTag, bool push, bool force, int attempt);
  void pushInCycle(const std::optional<QString>& ifMatch, bool force, int attempt);
  void finishCloudCycle(bool succeeded);
  // True when some company of the books holds a document, party or item.
  bool booksHoldRecords();
  void markCloudChangesPending();
  void clearCloudChangesPending();
  void keepMergedCloudTag(const std::optional<QString>& tag);
  void completeManualSync(bool synced, std::function<void(const RowMap&)> done);
  void reportManualSync(bool synced, const std::function<void(const RowMap&)>& done);

  // Operations (app_provider_*.cpp).
  struct BankRead;
  // Runs `write` (when given) and reads the accounts and the shown passbook beside the window,
  // then takes them, or reads once more when a write of the window moved them meanwhile.
  void readBankBeside(std::function<double(BooksStore&)> write, BankDone done);
  // The active company and the company list read again (the prefix a year gave it).
  void followCompanies();
  void afterMasterWrite(unsigned areas);
  void reloadItemsAndDerived();
  void reloadPartiesAndMetrics();
  void reloadAfterDocumentWrite();

  // Following writes from the records they changed (app_provider_refresh.cpp).
  // What a write may change, named before it runs and completed from the state.
  struct Touched {
    QSet<qint64> documents;
    QSet<qint64> parties;
    QSet<qint64> items;
    // Payments whose allocations may change.
    QSet<qint64> payments;
    // Documents whose payment links to look up before the write: what they settled, or the
    // payments that settled them, change with them.
    QSet<qint64> linksOf;
    // The write moves nothing of the items but their stock (a document's lines, a payment):
    // only their stock is read back.
    bool stockOnly = false;
    // Cash rows, bank accounts and the passbook may change.
    bool money = false;
    // Set by the write once its first store call returned: from then on the books may differ.
    bool wrote = false;
    // Lines of documents written, as the store stored them: they are not read back.
    QHash<qint64, std::vector<InvoiceItem>> storedLines;
  };
  // Runs `write`, then brings the state up to date from what `touched` names (a store that
  // cannot read records back gets a full load instead) and tells listeners. A write that
  // fails before anything was written leaves the state exactly as it was; the failure always
  // reaches the caller.
  void followWrite(Touched& touched, const std::function<void(Touched&)>& write);
  void collectBefore(Touched& touched);
  // `alongside`, when given, assigns what its caller read beside the records, once they are
  // read and before listeners hear; it answers the areas it replaced whole.
  void refreshFrom(Touched& touched, const std::function<unsigned()>& alongside = {});
  // The two halves of refreshFrom: what to read back for `touched`, and putting what was read
  // in place.
  BooksChangeQuery changeQueryOf(const Touched& touched);
  void applyChanges(Touched& touched, const BooksChangeQuery& query, BooksChanges changes,
                    const std::function<unsigned()>& alongside);
  // What a merge wrote, read on a worker; `attempt` counts the reads that a write of the window
  // overtook, after which the records are read here.
  struct MergeRead;
  void followMergeBeside(Touched touched, int attempt, std::function<void()> done);
  void rebuildDerivedAfterLoad();
  // A payment link (a row of payment_links) into both allocation sums; the other takes all of
  // a payment's links out again.
  void addAllocationLink(const RowMap& link);
  void dropAllocationsOf(qint64 payment);
  // The same work on lists given, for a load built away from the state.
  using SaleMomentsById = QHash<qint64, std::map<qint64, int>>;
  using SaleMomentsByName = QHash<QString, std::map<qint64, int>>;
  using PaymentLinks = QHash<qint64, std::vector<std::pair<qint64, double>>>;
  static void addAllocationLinkTo(QHash<qint64, double>& byPayment, QHash<qint64, double>& byDocument,
                                  PaymentLinks& links, const RowMap& link);
  static void placeLoadedDocuments(const std::vector<Invoice>& documents, DocumentView& all, DocumentView (&byKind)[13]);
  static void countSaleDatesIn(QHash<QString, std::optional<qint64>>& saleMoments, SaleMomentsById& byId,
                               SaleMomentsByName& byName, const Invoice& document, int sign);
  static void countDueIn(int& dueCount, int& partPaidCount, const Invoice& document, int sign);
  static std::vector<Item> lowStockOf(const std::vector<Item>& items);
  static InventoryAnalyticsSummary analyzeInventoryOf(const std::vector<Item>& items, const SaleMomentsById& byId,
                                                      const SaleMomentsByName& byName, qint64 nowMs);
  // A document's kind and number as a hash, beside its id. Kept in hash order, the documents
  // that share a number stand side by side, so a write hashes only the documents it touched
  // instead of reading every document's number again.
  struct NumberHash {
    std::uint64_t hash = 0;
    qint64 id = 0;
    friend auto operator<=>(const NumberHash&, const NumberHash&) = default;
  };
  // Most in hash order, the few added since beside them in no order: a new document's save
  // does not move 100,000 entries to make room for its one.
  struct NumberHashes {
    std::vector<NumberHash> ordered;
    std::vector<NumberHash> recent;
  };
  static std::optional<NumberHash> numberHashOf(const Invoice& document);
  static NumberHashes hashNumbersOf(const DocumentView& documents);
  // Takes `gone` out of `hashes` and `added` in; answers whether the hash of one added is now
  // held more than once.
  static bool updateNumberHashes(NumberHashes& hashes, std::vector<NumberHash> gone, std::vector<NumberHash> added);
  static void orderNumberHashes(NumberHashes& hashes);
  static void groupSharedNumbers(const std::vector<NumberHash>& hashes, const std::function<const Invoice*(qint64)>& documentOf,
                                 std::vector<std::vector<qint64>>& groups, QSet<qint64>& ids);
  // Takes the documents of a full load, newest first.
  void setDocuments(std::vector<Invoice> documents);
  void placeDocument(Invoice document);
  void removeDocument(Invoice* document);
  Invoice* documentWithId(qint64 id);
  qint64 listingMomentOf(const QString& date);
  void insertInOrder(DocumentView::Entries& list, const Invoice* document);
  void eraseFromOrder(DocumentView::Entries& list, const Invoice* document);
  InventoryAnalyticsSummary analyzeInventory() const;
  void ensureCashRowIndex();
  void countSaleDates(const Invoice& document, int sign);
  void countDue(const Invoice& document, int sign);
  void refreshItemDerived();
  void refreshMetricsFromLists(bool partiesChanged);
  qint64 recordPayment(bool moneyIn, const PaymentArgs& payment);
  // The party's advance a paid order, estimate or challan stands for, taking its paid amount
  // off the document; none when it takes no money. Throws when it has no party to hold it.
  std::optional<Invoice> advanceOf(Invoice& document);
  qint64 updatePayment(bool moneyIn, std::optional<qint64> bankAccountId, const Invoice& newVersion,
                       const Invoice& oldVersion, const RowList& allocations);
  // Brings the points the bill earned to `earnedPoints`; `giveBackRedeemed` also returns what its
  // redemptions took (a cancelled or deleted bill). Points it takes back that the party has
  // spent are written off in a row of their own. Answers the party's points balance after it.
  double settleLoyaltyOfBill(const Invoice& bill, double earnedPoints, bool giveBackRedeemed = false);
  // Redeems and earns the bill's points from the party's `balance` (the one held in memory when
  // none is given: nothing has moved it since the last load).
  void writeInvoiceLoyalty(Touched& touched, const QString& date, std::optional<qint64> invoiceId,
                           const QString& invoiceNumber, qint64 partyId, const QString& partyName, double saleAmount,
                           double redeemedPoints, std::optional<double> balance = std::nullopt);
  // The sale's points written with it, inside its transaction.
  void writeSalePoints(Touched& touched, const Invoice& sale, qint64 id, const SalePoints& points,
                       std::optional<double> balance);
  double heldLoyaltyPoints(qint64 partyId) const;
  double redeemableFrom(double balance, double requested) const;
  double pointsEarnedFor(double saleAmount) const;
  void buildLocalNotifications();
  // Groups the documents whose numbers agree again; after a write only when a document it
  // touched was in a group or now shares its number's hash.
  void findSharedNumbers();
  void refreshNotificationsQuietly(std::function<void()> done);
  void finishAccountLogout(std::function<void(const RowMap&)> done);
  // `kind` ("bytes" or "file") names the variant in the log.
  void restoreFromBackup(const std::function<std::optional<BackupMigratedData>()>& read, const char* kind,
                         std::function<void(const RowMap&)> done);

  std::optional<QString> broadcastNotice_;
  bool requiresSignIn_ = false;
  std::unique_ptr<zelk::TimerHandle> logoutPushDeadline_;

  std::unique_ptr<BooksStore> ownStore_;
  BooksStore& store_;
  SyncService& sync_;
  DeviceIdentityService& deviceIdentity_;
  GoogleDriveService& drive_;
  BackupRestoreService& backupRestore_;
  zelk::Clock& clock_;
  zelk::TimerSource& timers_;

  std::unique_ptr<zelk::TimerHandle> cloudPushTimer_;
  std::unique_ptr<zelk::TimerHandle> cloudPollTimer_;
  std::unique_ptr<zelk::TimerHandle> firstRunRestoreDeadline_;
  // A cloud cycle runs.
  bool isCloudPushing_ = false;
  bool cloudPushQueued_ = false;
  bool cloudPushQueuedForced_ = false;
  std::vector<std::function<void(bool)>> cycleWaiters_;
  // Waiting for the queued push: the running cycle read the books before they were asked for.
  std::vector<std::function<void(bool)>> queuedPushWaiters_;
  // Counts the changes of the books, so a push clears the pending mark only when nothing
  // changed while it ran.
  int pendingGeneration_ = 0;
  std::optional<QString> lastSyncedCloudEtag_;
  bool hasPendingCloudChanges_ = false;
  enum class CloudOutcome { none, succeeded, failed };
  CloudOutcome cloudOutcome_ = CloudOutcome::none;
  bool manualSyncRunning_ = false;
  std::optional<CloudStatus> shownCloudStatus_;
  void setCloudOutcome(CloudOutcome outcome);
  // The printed logo and signature are the plain keys: before a switch the outgoing company
  // keeps them under its own keys (when it has none yet), after it the incoming company's
  // own values (empty when none) become the plain keys.
  void keepCompanyImagesOf(std::optional<qint64> outgoing);
  void showCompanyImagesOf(qint64 incoming);
  void cloudStatusMayHaveMoved();
  bool isLoading_ = true;
  bool disposed_ = false;
  bool fullLoadsOnWorker_ = false;
  bool readingBooks_ = false;
  // Jobs of rewriteBooksBeside whose books are not in yet.
  int rewritingBooks_ = 0;
  std::vector<std::function<void()>> loadWaiters_;
  // Settings written while a load read on a worker, with the generation of the load then
  // newest: the swap of that load keeps the cache's value of these over what it read.
  QHash<QString, int> settingsWrittenWhileReading_;
  // A load that wrote before it read was overtaken while a newer one still read.
  bool rereadWhenIn_ = false;
  // The generation of the load that was newest when the team user changed, 0 for none.
  int sessionChangedWhileReading_ = 0;

  std::optional<SyncUser> currentUser_;
  std::optional<Business> currentBusiness_;
  std::vector<Business> businesses_;
  std::vector<Party> parties_;
  QHash<qint64, double> paymentAllocations_;
  QHash<qint64, double> documentAllocations_;
  // Each payment's links (document id, amount), taken back when its links are read again.
  QHash<qint64, std::vector<std::pair<qint64, double>>> linksOfPayment_;
  std::vector<Item> items_;
  std::vector<QString> categories_;
  // The documents: those of the last full load where it put them, those written since in
  // slots that never move (freed slots are used again), so that views can point at them.
  std::vector<Invoice> loadedDocuments_;
  std::deque<Invoice> addedDocuments_;
  std::vector<Invoice*> freeDocumentSlots_;
  DocumentView invoices_;
  DocumentView invoicesByKind_[13];
  // Bookkeeping to follow writes (app_provider_refresh.cpp), built on the first write.
  QHash<qint64, Invoice*> documentById_;
  bool documentIndexBuilt_ = false;
  // What each date text means as a moment, for the document order and for the analysis.
  QHash<QString, qint64> listingMoments_;
  QHash<QString, std::optional<qint64>> saleMoments_;
  QMultiHash<qint64, qint64> cashRowsOfDocument_;
  bool cashRowIndexBuilt_ = false;
  // Per item id and per item name key: how many sale lines of each moment, for the analysis.
  QHash<qint64, std::map<qint64, int>> saleMomentsById_;
  QHash<QString, std::map<qint64, int>> saleMomentsByName_;
  // The open sales of the payment-due notice, and of them those with a payment received.
  int dueCount_ = 0;
  int partPaidDueCount_ = 0;
  StateChange lastChange_;
  std::optional<QString> loadFailure_;
  std::vector<Item> lowStockItems_;
  std::optional<InventoryAnalyticsSummary> inventoryAnalytics_;
  std::vector<Godown> godowns_;
  std::vector<StockTransfer> stockTransfers_;
  std::vector<BankAccount> bankAccounts_;
  std::optional<BankAccount> selectedBankAccount_;
  // Moves whenever the accounts, the shown account or its passbook are assigned, so a read made
  // beside the window is taken only over the lists it was read from.
  int bankGeneration_ = 0;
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
  NumberHashes numberHashes_;
  std::vector<std::vector<qint64>> sharedNumbers_;
  QSet<qint64> sharedNumberIds_;
};
