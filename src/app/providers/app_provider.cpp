#include "providers/app_provider.h"

#include "core/database/db_helper.h"
#include "providers/database_books_store.h"
#include "providers/sale_moments.h"
#include "providers/verified_owner.h"
#include "core/utils/debug_log.h"
#include "core/utils/device_only_settings.h"
#include "core/utils/owner_verification.h"
#include "core/utils/security_helper.h"
#include "models/document_status.h"
#include "services/backup_restore_service.h"
#include "services/device_identity_service.h"
#include "services/google_drive_service.h"
#include "services/push_notification_service.h"
#include "services/sync_service.h"
#include "utils/item_settings_keys.h"
#include "core/utils/run_on_worker.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace {

// A company with the maker's contact address stands for no real business.
constexpr const char* kMakerContactEmail = "support@zelkbooks.com";
constexpr const char* kSampleGstin = "07AAAAA0000A1Z5";

QString digitsOf(const QString& text) {
  QString digits;
  for (QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  return digits;
}

// The last 10 digits when the text holds at least 10, else nothing.
std::optional<QString> lastTenDigits(const QString& text) {
  const QString digits = digitsOf(text);
  if (digits.size() < 10) return std::nullopt;
  return digits.right(10);
}

bool isPlaceholderCompany(const Business& business) {
  const QString name = business.name.trimmed().toLower();
  if (name == QLatin1String("zelkbooks store") || name == QLatin1String("my business")) return true;
  if (business.email && business.email->trimmed().toLower() == QLatin1String(kMakerContactEmail)) return true;
  return business.gstin && business.gstin->trimmed().toUpper() == QLatin1String(kSampleGstin);
}

// Only a complete number can name another owner: a short or garbled one says nothing.
bool isForeignCompany(const Business& business, const QString& ownerPhone) {
  const QString owner = AppProvider::normalizePhone(business.ownerPhone.value_or(QString()));
  return owner.size() == 10 && owner != ownerPhone;
}

}  // namespace

// ---- Construction ------------------------------------------------------------------------

AppProvider::AppProvider(QObject* parent) : AppProvider(applicationServices(), parent) {}

AppProvider::Services AppProvider::applicationServices() {
  Services services;
  services.fullLoadsOnWorker = true;
  return services;
}

AppProvider::AppProvider(Services services, QObject* parent)
    : QObject(parent),
      ownStore_(services.store ? nullptr : std::make_unique<DatabaseBooksStore>(DBHelper::instance())),
      store_(services.store ? *services.store : *ownStore_),
      sync_(services.sync ? *services.sync : SyncService::instance()),
      deviceIdentity_(services.deviceIdentity ? *services.deviceIdentity : DeviceIdentityService::instance()),
      drive_(services.drive ? *services.drive : GoogleDriveService::instance()),
      backupRestore_(services.backupRestore ? *services.backupRestore : BackupRestoreService::instance()),
      clock_(services.clock ? *services.clock : zelk::systemClock()),
      timers_(services.timers ? *services.timers : zelk::systemTimers()),
      fullLoadsOnWorker_(services.fullLoadsOnWorker) {
  for (const char* key : {"totalSales", "totalReceivables", "totalPayables", "lowStockCount"}) {
    dashboardMetrics_.insert(QString::fromLatin1(key), 0.0);
  }
  // Lists and cards read statuses on the day of the clock the books live by.
  setStatusDaySource([&clock = clock_] { return localDayOfMs(clock.nowMs()); });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      switch (state) {
        case Qt::ApplicationActive: handleLifecycleState(AppLifecycleState::resumed); break;
        case Qt::ApplicationInactive: handleLifecycleState(AppLifecycleState::inactive); break;
        case Qt::ApplicationSuspended: handleLifecycleState(AppLifecycleState::paused); break;
        case Qt::ApplicationHidden: handleLifecycleState(AppLifecycleState::hidden); break;
      }
    });
  }
  if (services.autoStart) {
    // Queued, so that whoever created the state is connected before the first load reports.
    QMetaObject::invokeMethod(this, [this] { loadAllData(false); }, Qt::QueuedConnection);
    startRealtimeSyncPoller();
  }
}

AppProvider::~AppProvider() {
  setStatusDaySource({});
  dispose();
}

void AppProvider::dispose() {
  if (disposed_) return;
  disposed_ = true;
  for (auto* timer : {&cloudPushTimer_, &cloudPollTimer_, &firstRunRestoreDeadline_}) {
    if (*timer) (*timer)->cancel();
    timer->reset();
  }
  if (auto* app = QCoreApplication::instance()) disconnect(app, nullptr, this, nullptr);
}

// ---- Loading -----------------------------------------------------------------------------

struct AppProvider::FullLoad {
  int generation = 0;
  // Why the write made before the read failed; nothing was read then.
  std::optional<QString> writeFailure;
  bool wrote = false;
  // Why the read failed; nothing else is set then.
  std::optional<QString> failure;
  BooksSnapshot books;
  QHash<QString, QString> settings;
  // The documents, newest first, with the views and the index into them: the vector's
  // buffer moves with it into the state, so the pointers stay good.
  std::vector<Invoice> documents;
  DocumentView invoices;
  DocumentView byKind[13];
  QHash<qint64, Invoice*> documentById;
  QHash<qint64, double> paymentAllocations;
  QHash<qint64, double> documentAllocations;
  PaymentLinks linksOfPayment;
  QHash<QString, std::optional<qint64>> saleMoments;
  SaleMomentsById saleMomentsById;
  SaleMomentsByName saleMomentsByName;
  int dueCount = 0;
  int partPaidCount = 0;
  QMultiHash<qint64, qint64> cashRowsOfDocument;
  std::vector<Item> lowStockItems;
  std::optional<InventoryAnalyticsSummary> inventoryAnalytics;
  NumberHashes numberHashes;
  std::vector<std::vector<qint64>> sharedNumbers;
  QSet<qint64> sharedNumberIds;
  // The passbook of the account that was shown when the load started (else the first).
  std::optional<qint64> passbookOf;
  std::vector<BankTransaction> passbook;
  // What the state wrote since its last full load, handed out with its earlier lists.
  std::deque<Invoice> retiredDocuments;
};

namespace {

qint64 cashRowNumber(const RowMap& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

}  // namespace

std::shared_ptr<AppProvider::FullLoad> AppProvider::readFullLoad(BooksStore& store, int generation,
                                                                 std::optional<qint64> shownAccount, qint64 nowMs,
                                                                 const std::function<void(BooksStore&)>& writeFirst) {
  auto load = std::make_shared<FullLoad>();
  load->generation = generation;
  if (writeFirst) {
    try {
      writeFirst(store);
      load->wrote = true;
    } catch (const std::exception& error) {
      load->writeFailure = QString::fromUtf8(error.what());
      return load;
    }
  }
  try {
    load->books = store.readBooks();
    BooksSnapshot& books = load->books;
    // The passbook of the account that will be shown: the one shown before when it is still
    // there, else the first.
    const BankAccount* chosen = books.bankAccounts.empty() ? nullptr : &books.bankAccounts.front();
    for (const BankAccount& account : books.bankAccounts) {
      if (shownAccount && account.id == shownAccount) chosen = &account;
    }
    if (chosen && chosen->id) {
      load->passbookOf = chosen->id;
      try {
        load->passbook = store.getBankTransactions(*chosen->id);
      } catch (const std::exception& error) {
        throw BooksReadError(QStringLiteral("the passbook"), error.what());
      }
    }
  } catch (const std::exception& error) {
    load->failure = QString::fromUtf8(error.what());
    if (!dynamic_cast<const BooksReadError*>(&error)) load->failure = QStringLiteral("Could not read the books: ") + *load->failure;
    load->books = BooksSnapshot{};
    return load;
  }
  BooksSnapshot& books = load->books;
  load->settings.reserve(books.settings.size());
  for (auto it = books.settings.cbegin(); it != books.settings.cend(); ++it) load->settings.insert(it.key(), it.value());
  books.settings.clear();

  load->documents = std::move(books.invoices);
  placeLoadedDocuments(load->documents, load->invoices, load->byKind);
  load->documentById.reserve(static_cast<qsizetype>(load->documents.size()));
  for (Invoice& document : load->documents) {
    if (document.id) load->documentById.insert(*document.id, &document);
  }
  for (const RowMap& link : books.paymentLinks) {
    addAllocationLinkTo(load->paymentAllocations, load->documentAllocations, load->linksOfPayment, link);
  }
  books.paymentLinks = RowList();
  const DocumentView& sales = load->byKind[static_cast<int>(InvoiceType::sale)];
  sale_moments::countAll(sales, load->saleMoments, load->saleMomentsById, load->saleMomentsByName);
  for (const Invoice& sale : sales) countDueIn(load->dueCount, load->partPaidCount, sale, 1);
  for (const RowMap& row : books.cashTransactions) {
    if (const qint64 linked = cashRowNumber(row, "linkedInvoiceId")) {
      load->cashRowsOfDocument.insert(linked, cashRowNumber(row, "id"));
    }
  }
  load->lowStockItems = lowStockOf(books.items);
  load->inventoryAnalytics = analyzeInventoryOf(books.items, load->saleMomentsById, load->saleMomentsByName, nowMs);
  load->numberHashes = hashNumbersOf(load->invoices);
  groupSharedNumbers(
      load->numberHashes.ordered, [&byId = load->documentById](qint64 id) -> const Invoice* { return byId.value(id, nullptr); },
      load->sharedNumbers, load->sharedNumberIds);
  return load;
}

void AppProvider::loadAllData(bool silent, std::function<void()> done) {
  startFullLoad(silent, std::move(done), workerReader(), {});
}

std::unique_ptr<BooksStore> AppProvider::workerReader() {
  if (!fullLoadsOnWorker_) return nullptr;
  try {
    return store_.readerForAnotherThread();
  } catch (const std::exception& error) {
    // The books can still be read here, as before.
    debugLog(QStringLiteral("The books could not be opened for reading beside the window: "), error);
    return nullptr;
  }
}

void AppProvider::startFullLoad(bool silent, std::function<void()> done, std::unique_ptr<BooksStore> reader,
                                std::function<void(BooksStore&)> writeFirst) {
  const int generation = ++loadGeneration_;
  if (done) loadWaiters_.push_back(std::move(done));
  if (!silent) {
    isLoading_ = true;
    notifyListeners(StateChange::whole(StateChange::session));
  }
  const std::optional<qint64> shownAccount = selectedBankAccount_ ? selectedBankAccount_->id : std::nullopt;
  if (!reader) {
    finishFullLoad(readFullLoad(store_, generation, shownAccount, clock_.nowMs(), writeFirst), silent);
    return;
  }
  setReadingBooks(true);
  const qint64 nowMs = clock_.nowMs();
  std::shared_ptr<BooksStore> own(std::move(reader));
  QPointer<AppProvider> self(this);
  zelk::runOnWorker<std::shared_ptr<FullLoad>>(
      this,
      [own, generation, shownAccount, nowMs, writeFirst] {
        return readFullLoad(*own, generation, shownAccount, nowMs, writeFirst);
      },
      [self, silent](std::shared_ptr<FullLoad> load) {
        if (self) self->finishFullLoad(load, silent);
        freeAwayFromTheWindow(std::move(load));
      });
}

void AppProvider::finishFullLoad(const std::shared_ptr<FullLoad>& load, bool silent) {
  if (load->failure) debugLog(QStringLiteral("Error loading ZelkBooks data: ") + *load->failure);
  // A newer load (or a party or company write) started while these reads ran: its lists
  // are the ones to show.
  if (disposed_) return;
  if (load->generation != loadGeneration_) {
    // Its write may have gone in after the newer load read: the books are read once more.
    if (load->wrote) {
      if (readingBooks_) {
        rereadWhenIn_ = true;
      } else {
        loadAllData(true);
      }
    }
    return;
  }
  setReadingBooks(false);
  if (load->writeFailure) {
    // Nothing was written and nothing read: the state stays as it is; the writer's own answer
    // says what failed.
    isLoading_ = false;
    runLoadWaiters();
    return;
  }
  if (load->failure) {
    // The lists stay those of the last good load; an empty company would look like lost books.
    loadFailure_ = load->failure;
    isLoading_ = false;
    notifyListeners(StateChange::whole(StateChange::session));
    runLoadWaiters();
    return;
  }
  try {
    loadFailure_.reset();
    adoptFullLoad(*load);
    // The clean-up writes to the store; it runs once every list is assigned, so that its
    // failure leaves whole lists behind.
    purgeForeignAndDummyCompaniesIfNeeded();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error loading ZelkBooks data: "), error);
    isLoading_ = false;
    notifyEverythingChanged();
    runLoadWaiters();
    return;
  }
  finishLoad(silent);
}

void AppProvider::adoptFullLoad(FullLoad& load) {
  BooksSnapshot& books = load.books;
  // What was written while this load read stands over what it read; what was written before
  // it started, it has read.
  for (auto it = settingsWrittenWhileReading_.cbegin(); it != settingsWrittenWhileReading_.cend(); ++it) {
    if (it.value() != load.generation) continue;
    const auto written = settings_.constFind(it.key());
    if (written != settings_.cend()) {
      load.settings.insert(it.key(), written.value());
    } else {
      load.settings.remove(it.key());
    }
  }
  settingsWrittenWhileReading_.clear();
  // The clean-up asks for the account number, which must come from the sign-in settings
  // just read: the previous cache is empty at the first load, and the number would then
  // fall back to whichever company carries an owner phone, possibly another account's,
  // and get stamped onto the owner's own companies.
  std::swap(settings_, load.settings);
  // What the books say of the cloud: changes still waiting to go up, and the tag merged last.
  if (settings_.value(QString::fromLatin1(kCloudChangesPendingKey)) == QLatin1String("true"))
    hasPendingCloudChanges_ = true;
  if (!lastSyncedCloudEtag_) {
    const auto cached = settings_.constFind(QStringLiteral("last_synced_cloud_etag"));
    if (cached != settings_.cend()) lastSyncedCloudEtag_ = cached.value();
  }
  // Books from before the fact keep the number their sign-in code confirmed; written once,
  // empty too, so that a backup restored later never brings another PC's confirmation.
  if (const std::optional<QString> verified = zelk::earlierVerification(settings_))
    setSettingInCacheAndStore(QString::fromLatin1(zelk::settings_keys::kOwnerVerified), *verified);
  // Read at the start only: the stored print theme, and a team user's logout no sign-in followed.
  if (!storedPrintThemeRead_) {
    storedPrintThemeRead_ = true;
    const auto stored = settings_.constFind(QStringLiteral("print_theme"));
    if (stored != settings_.cend() && !stored.value().trimmed().isEmpty()) selectedPrintTheme_ = stored.value();
    const QString hold = settings_.value(QString::fromLatin1(device_only_settings::kSignedOutHold));
    if (!books.currentUser && hold == QLatin1String("true")) requiresSignIn_ = true;
  }
  // A sign-in or sign-out while the load read is newer than the session it read.
  if (sessionChangedWhileReading_ != load.generation) {
    // The store answers no user for a session whose team user the owner removed: whoever sits
    // at the PC must sign in again before anything is allowed.
    if (currentUser_ && !books.currentUser) {
      requiresSignIn_ = true;
      isPasscodeUnlocked_ = false;
    }
    currentUser_ = std::move(books.currentUser);
  }
  sessionChangedWhileReading_ = 0;

  // Swapped, not moved: the load takes the earlier lists with it, to be freed elsewhere.
  currentBusiness_ = std::move(books.currentBusiness);
  std::swap(businesses_, books.businesses);
  std::swap(parties_, books.parties);
  std::swap(items_, books.items);
  std::swap(categories_, books.categories);
  std::swap(loadedDocuments_, load.documents);
  std::swap(load.retiredDocuments, addedDocuments_);
  addedDocuments_.clear();
  freeDocumentSlots_.clear();
  std::swap(invoices_, load.invoices);
  for (int kind = 0; kind < 13; ++kind) std::swap(invoicesByKind_[kind], load.byKind[kind]);
  std::swap(documentById_, load.documentById);
  documentIndexBuilt_ = true;
  std::swap(godowns_, books.godowns);
  std::swap(stockTransfers_, books.stockTransfers);
  std::swap(bankAccounts_, books.bankAccounts);

  std::swap(paymentAllocations_, load.paymentAllocations);
  std::swap(documentAllocations_, load.documentAllocations);
  std::swap(linksOfPayment_, load.linksOfPayment);

  cashBalance_ = books.cashBalance;
  std::swap(cashTransactions_, books.cashTransactions);
  std::swap(cashRowsOfDocument_, load.cashRowsOfDocument);
  cashRowIndexBuilt_ = true;
  std::swap(cheques_, books.cheques);
  std::swap(loanAccounts_, books.loanAccounts);
  std::swap(dashboardMetrics_, books.dashboardMetrics);

  // The derived lists were built with the load.
  std::swap(saleMoments_, load.saleMoments);
  std::swap(saleMomentsById_, load.saleMomentsById);
  std::swap(saleMomentsByName_, load.saleMomentsByName);
  dueCount_ = load.dueCount;
  partPaidDueCount_ = load.partPaidCount;
  std::swap(lowStockItems_, load.lowStockItems);
  std::swap(inventoryAnalytics_, load.inventoryAnalytics);
  std::swap(numberHashes_, load.numberHashes);
  std::swap(sharedNumbers_, load.sharedNumbers);
  std::swap(sharedNumberIds_, load.sharedNumberIds);

  selectBankAccountAfterLoad(load.passbookOf, &load.passbook);
  buildLocalNotifications();
}

void AppProvider::freeAwayFromTheWindow(std::shared_ptr<FullLoad> load) {
  if (!load) return;
  // A whole company's records take a while to give back; the window need not wait for it.
  // Moved out, as the finished task may still hold the load itself.
  auto held = std::make_shared<FullLoad>(std::move(*load));
  QThreadPool::globalInstance()->start([held]() mutable { held.reset(); });
}

void AppProvider::setReadingBooks(bool reading) {
  if (readingBooks_ == reading) return;
  readingBooks_ = reading;
  emit readingBooksChanged();
}

void AppProvider::runLoadWaiters() {
  auto waiters = std::move(loadWaiters_);
  loadWaiters_.clear();
  for (auto& waiter : waiters) waiter();
  if (rereadWhenIn_ && !readingBooks_) {
    rereadWhenIn_ = false;
    loadAllData(true);
  }
}

void AppProvider::noteSessionChange() {
  if (readingBooks_) sessionChangedWhileReading_ = loadGeneration_;
}

void AppProvider::refuseWhileReading() const {
  if (readingBooks()) throw std::runtime_error(kReadingBooksRefusal);
}

void AppProvider::finishLoad(bool silent) {
  try {
    const QString owner = ownerAccountPhone();
    if (owner.size() == 10) {
      if (settings_.value(QStringLiteral("user_phone")).isEmpty()) {
        setSettingInCacheAndStore(QStringLiteral("user_phone"), owner);
      }
      if (settings_.value(QStringLiteral("app_login_phone")).isEmpty()) {
        setSettingInCacheAndStore(QStringLiteral("app_login_phone"), owner);
      }
      // Only a number a code confirmed is remembered past a reinstall.
      if (settings_.value(QStringLiteral("is_registered")) == QLatin1String("true") && zelk::isOwnerVerified(*this)) {
        deviceIdentity_.savePersistentOwnerIdentity(owner);
      }
    }
    if (!owner.isEmpty()) businesses_ = store_.getAllBusinesses(owner);
    purgeForeignAndDummyCompaniesIfNeeded();

    // Dual display switched on by an older version, not by the user, goes back off.
    if (settings_.value(QStringLiteral("app_dual_lang_mode")) == QLatin1String("true") &&
        settings_.value(QStringLiteral("app_dual_lang_user_chosen")) != QLatin1String("true")) {
      setSettingInCacheAndStore(QStringLiteral("app_dual_lang_mode"), QStringLiteral("false"));
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error loading ZelkBooks data: "), error);
    isLoading_ = false;
    notifyEverythingChanged();
    runLoadWaiters();
    return;
  }
  isLoading_ = false;
  notifyEverythingChanged();
  runLoadWaiters();
  triggerBackgroundInit(silent);
}

void AppProvider::rebuildInvoiceCaches() { rebuildDerivedAfterLoad(); }

void AppProvider::selectBankAccountAfterLoad(std::optional<qint64> passbookOf, std::vector<BankTransaction>* passbook) {
  ++bankGeneration_;
  if (bankAccounts_.empty()) {
    selectedBankAccount_.reset();
    bankTransactions_.clear();
    return;
  }
  const BankAccount* chosen = &bankAccounts_.front();
  if (selectedBankAccount_ && selectedBankAccount_->id) {
    for (const BankAccount& account : bankAccounts_) {
      if (account.id == selectedBankAccount_->id) {
        chosen = &account;
        break;
      }
    }
  }
  selectedBankAccount_ = *chosen;
  if (passbook && chosen->id && chosen->id == passbookOf) {
    std::swap(bankTransactions_, *passbook);
    return;
  }
  bankTransactions_ = chosen->id ? store_.getBankTransactions(*chosen->id) : std::vector<BankTransaction>{};
}

void AppProvider::loadBusinesses() {
  const QString owner = ownerAccountPhone();
  businesses_ = owner.isEmpty() ? store_.getAllBusinesses() : store_.getAllBusinesses(owner);
  currentBusiness_ = store_.getBusiness();
  purgeForeignAndDummyCompaniesIfNeeded();
  notifyListeners(StateChange::whole(StateChange::companies));
}

void AppProvider::loadGodowns() {
  godowns_ = store_.getAllGodowns();
  stockTransfers_ = store_.getAllStockTransfers();
  notifyListeners(StateChange::whole(StateChange::godowns));
}

// ---- Background steps and lifecycle ---------------------------------------------------

void AppProvider::triggerBackgroundInit(bool silent) {
  if (disposed_) return;
  try {
    if (!silent && invoices_.empty() && parties_.empty() && items_.empty()) {
      const QString owner = zelk::verifiedCloudAccount(*this);
      if (owner.size() == 10) {
        // The pull may take longer than the user should wait; past the limit the load carries
        // on while the pull goes on. Until it has finished nothing is pushed: the cycle it runs
        // in holds every push back.
        auto settled = std::make_shared<bool>(false);
        QPointer<AppProvider> self(this);
        if (firstRunRestoreDeadline_) firstRunRestoreDeadline_->cancel();
        firstRunRestoreDeadline_ = timers_.singleShot(kFirstRunRestoreLimitMs, [self, settled] {
          if (!self || *settled) return;
          *settled = true;
          self->continueBackgroundInit();
        });
        runCloudCycle(false, false, [self, settled](bool) {
          if (!self || *settled) return;
          *settled = true;
          if (self->firstRunRestoreDeadline_) self->firstRunRestoreDeadline_->cancel();
          self->continueBackgroundInit();
        });
        return;
      }
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks background init error: "), error);
    return;
  }
  continueBackgroundInit();
}

void AppProvider::continueBackgroundInit() {
  if (disposed_) return;
  try {
    QPointer<AppProvider> self(this);
    refreshNotificationsQuietly([self] {
      if (self) self->notifyListeners(StateChange::whole(StateChange::notices));
    });
    if (currentBusiness_ && !currentBusiness_->phone.trimmed().isEmpty()) {
      PushNotificationService::instance().subscribeToStoreTopic();
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks background init error: "), error);
  }
}

void AppProvider::handleLifecycleState(AppLifecycleState state) {
  if (disposed_) return;
  switch (state) {
    case AppLifecycleState::resumed: checkForCloudUpdates(); break;
    case AppLifecycleState::paused:
    case AppLifecycleState::inactive: triggerAutoBackups(); break;
    case AppLifecycleState::hidden:
    case AppLifecycleState::detached: break;
  }
}

void AppProvider::triggerAutoBackups() {
  try {
    if (!invoices_.empty()) scheduleAutoCloudSync();
    drive_.backupDatabase(true, {});
  } catch (const std::exception&) {
    // A failed background backup is tried again at the next deactivation.
  }
}

// ---- Derived lists -------------------------------------------------------------------------

std::vector<Party> AppProvider::customers() const {
  std::vector<Party> result;
  std::copy_if(parties_.begin(), parties_.end(), std::back_inserter(result),
               [](const Party& party) { return party.type == PartyType::customer; });
  return result;
}

std::vector<Party> AppProvider::suppliers() const {
  std::vector<Party> result;
  std::copy_if(parties_.begin(), parties_.end(), std::back_inserter(result),
               [](const Party& party) { return party.type == PartyType::supplier; });
  return result;
}

InventoryAnalyticsSummary AppProvider::inventoryAnalytics() const {
  if (inventoryAnalytics_) return *inventoryAnalytics_;
  return analyzeInventory();
}

// ---- Settings cache ------------------------------------------------------------------------

const QHash<QString, QStringList>& AppProvider::settingAliases() {
  static const QHash<QString, QStringList> aliases = [] {
    std::vector<std::pair<const char*, const char*>> pairs;
    for (const item_settings::BoolKey& s : item_settings::kAliasedSwitches) pairs.emplace_back(s.alias, s.key);
    pairs.insert(pairs.end(), {
        {"msg_trigger_sales", "wa_auto_sales"},
        {"msg_trigger_payment_in", "wa_auto_payment_in"},
        {"msg_trigger_payment_out", "wa_auto_payment_out"},
        {"msg_trigger_estimate", "wa_auto_estimate"},
        {"msg_trigger_sales_return", "wa_auto_sales_return"},
        {"msg_trigger_purchase_return", "wa_auto_purchase_return"},
        {"msg_trigger_purchase", "wa_auto_purchase"},
    });
    QHash<QString, QStringList> table;
    for (const auto& [a, b] : pairs) {
      table.insert(QString::fromLatin1(a), {QString::fromLatin1(b)});
      table.insert(QString::fromLatin1(b), {QString::fromLatin1(a)});
    }
    return table;
  }();
  return aliases;
}

QString AppProvider::getSetting(const QString& key, const QString& defaultValue) const {
  if (const auto it = settings_.constFind(key); it != settings_.cend()) return it.value();
  for (const QString& alias : settingAliases().value(key)) {
    if (const auto it = settings_.constFind(alias); it != settings_.cend()) return it.value();
  }
  return defaultValue;
}

bool AppProvider::getBoolSetting(const QString& key, bool defaultValue) const {
  std::optional<QString> value;
  if (const auto it = settings_.constFind(key); it != settings_.cend()) {
    value = it.value();
  } else {
    for (const QString& alias : settingAliases().value(key)) {
      if (const auto found = settings_.constFind(alias); found != settings_.cend()) {
        value = found.value();
        break;
      }
    }
  }
  if (!value) return defaultValue;
  return *value == QLatin1String("true") || *value == QLatin1String("1");
}

bool AppProvider::storeSetting(const QString& key, const QString& value) {
  try {
    store_.setSetting(key, value);
    // The store swallows its own failures, so reading the row back is how a lost write shows.
    const std::optional<QString> stored = store_.getSetting(key);
    return stored && *stored == value;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error saving setting: "), error);
    return false;
  }
}

bool AppProvider::restoreOneSetting(const QString& key, const std::optional<QString>& before) {
  if (readingBooks_) settingsWrittenWhileReading_.insert(key, loadGeneration_);
  if (before) {
    if (!storeSetting(key, *before)) return false;
    settings_.insert(key, *before);
    return true;
  }
  try {
    store_.removeSetting(key);
    if (store_.getSetting(key)) return false;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error removing setting: "), error);
    return false;
  }
  settings_.remove(key);
  return true;
}

bool AppProvider::writeSettingWithAliases(const QString& key, const QString& value) {
  const auto cached = [this](const QString& k) -> std::optional<QString> {
    const auto it = settings_.constFind(k);
    return it == settings_.cend() ? std::nullopt : std::optional<QString>(it.value());
  };
  const std::optional<QString> keyBefore = cached(key);
  if (!storeSetting(key, value)) {
    debugLog(QStringLiteral("Error saving setting: ") + key);
    return false;
  }
  if (readingBooks_) settingsWrittenWhileReading_.insert(key, loadGeneration_);
  settings_.insert(key, value);
  std::vector<std::pair<QString, std::optional<QString>>> written{{key, keyBefore}};
  for (const QString& alias : settingAliases().value(key)) {
    const std::optional<QString> aliasBefore = cached(alias);
    if (storeSetting(alias, value)) {
      if (readingBooks_) settingsWrittenWhileReading_.insert(alias, loadGeneration_);
      settings_.insert(alias, value);
      written.emplace_back(alias, aliasBefore);
      continue;
    }
    debugLog(QStringLiteral("Error saving setting: ") + alias);
    // The two names of one switch never disagree: what was written goes back.
    for (auto it = written.rbegin(); it != written.rend(); ++it) restoreOneSetting(it->first, it->second);
    return false;
  }
  return true;
}

AppProvider::SettingSnapshot AppProvider::settingSnapshot(const QString& key) const {
  SettingSnapshot snapshot;
  QStringList names{key};
  names += settingAliases().value(key);
  for (const QString& name : names) {
    const auto it = settings_.constFind(name);
    snapshot.emplace_back(name, it == settings_.cend() ? std::nullopt : std::optional<QString>(it.value()));
  }
  return snapshot;
}

bool AppProvider::restoreSettings(const SettingSnapshot& snapshot) {
  bool restored = true;
  for (const auto& [name, before] : snapshot) restored = restoreOneSetting(name, before) && restored;
  notifyListeners(StateChange::whole(StateChange::settings));
  return restored;
}

void AppProvider::setSettingInCacheAndStore(const QString& key, const QString& value) {
  writeSettingWithAliases(key, value);
}

bool AppProvider::updateSetting(const QString& key, const QString& value) {
  const bool stored = writeSettingWithAliases(key, value);
  notifyListeners(StateChange::whole(StateChange::settings));
  return stored;
}

bool AppProvider::updateSettings(const std::vector<std::pair<QString, QString>>& values) {
  bool allStored = true;
  for (const auto& [key, value] : values) allStored = writeSettingWithAliases(key, value) && allStored;
  notifyListeners(StateChange::whole(StateChange::settings));
  return allStored;
}

void AppProvider::setSelectedPrintTheme(const QString& theme) {
  selectedPrintTheme_ = theme;
  notifyListeners(StateChange::whole(StateChange::settings));
}

bool AppProvider::isPasscodeEnabled() const {
  return getSetting(QStringLiteral("enable_passcode"), QStringLiteral("false")) == QLatin1String("true") &&
         !passcodePin().isEmpty();
}

QString AppProvider::passcodePin() const { return getSetting(QStringLiteral("passcode_pin")).trimmed(); }

void AppProvider::unlockPasscode() {
  isPasscodeUnlocked_ = true;
  notifyListeners(StateChange::whole(StateChange::session));
}

void AppProvider::lockPasscode() {
  isPasscodeUnlocked_ = false;
  notifyListeners(StateChange::whole(StateChange::session));
}

// ---- Team user and access ----------------------------------------------------------------

void AppProvider::setCurrentUser(const SyncUser& user) {
  noteSessionChange();
  currentUser_ = user;
  requiresSignIn_ = false;
  try {
    store_.setCurrentUserSession(user);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error saving current user session: "), error);
  }
  notifyListeners(StateChange::whole(StateChange::session));
}

bool AppProvider::isSecondaryUser() const { return currentUser_ && !currentUser_->isAdmin(); }

bool AppProvider::canAccess(const QString& module, const QString& action) const {
  // After a team user left, nobody has any right until someone signs in.
  if (requiresSignIn_) return false;
  // Nobody signed in as a team user: the owner is at the PC.
  if (!currentUser_) return true;
  return currentUser_->canAccess(module, action);
}

// ---- Owner account -----------------------------------------------------------------------

QString AppProvider::normalizePhone(const QString& phone) {
  const QString digits = digitsOf(phone);
  return digits.size() >= 10 ? digits.right(10) : digits;
}

QString AppProvider::ownerAccountPhone() const {
  return ownerAccountPhoneOf(settings_, currentUser_, businesses_, currentBusiness_);
}

QString AppProvider::ownerAccountPhoneOf(const QHash<QString, QString>& settings,
                                         const std::optional<SyncUser>& currentUser,
                                         const std::vector<Business>& businesses,
                                         const std::optional<Business>& currentBusiness) {
  for (const char* key : {"app_login_phone", "user_phone", "verified_phone"}) {
    const auto it = settings.constFind(QString::fromLatin1(key));
    if (it == settings.cend()) continue;
    const QString text = it.value().trimmed();
    if (text.isEmpty()) continue;
    if (auto phone = lastTenDigits(text)) return *phone;
  }
  if (currentUser && !currentUser->phone.isEmpty()) {
    if (auto phone = lastTenDigits(currentUser->phone)) return *phone;
  }
  for (const Business& business : businesses) {
    if (business.ownerPhone && !business.ownerPhone->isEmpty()) {
      if (auto phone = lastTenDigits(*business.ownerPhone)) return *phone;
    }
  }
  if (!businesses.empty()) {
    auto ownerOrPhone = [](const Business& business) { return business.ownerPhone.value_or(business.phone); };
    const Business* oldest = &businesses.front();
    for (const Business& business : businesses) {
      if (business.id.value_or(0) < oldest->id.value_or(0)) oldest = &business;
    }
    if (auto phone = lastTenDigits(ownerOrPhone(*oldest))) return *phone;
    for (const Business& business : businesses) {
      if (auto phone = lastTenDigits(ownerOrPhone(business))) return *phone;
    }
  }
  if (!currentBusiness || currentBusiness->phone.isEmpty()) return QString();
  return normalizePhone(currentBusiness->phone);
}

// ---- Company clean-up ----------------------------------------------------------------------

void AppProvider::makeFirstCompanyActiveIfRemoved(qint64 removedId) {
  if (!currentBusiness_ || currentBusiness_->id != removedId || businesses_.empty()) return;
  currentBusiness_ = businesses_.front();
  if (currentBusiness_->id) store_.setActiveBusinessId(*currentBusiness_->id);
}

void AppProvider::purgeForeignAndDummyCompaniesIfNeeded() {
  auto removeFromList = [this](qint64 id) {
    businesses_.erase(std::remove_if(businesses_.begin(), businesses_.end(),
                                     [id](const Business& business) { return business.id == id; }),
                      businesses_.end());
  };

  if (businesses_.size() > 1) {
    std::vector<Business> candidates;
    std::copy_if(businesses_.begin(), businesses_.end(), std::back_inserter(candidates), isPlaceholderCompany);
    for (const Business& candidate : candidates) {
      // A company the user kept under the default name may hold real parties or items.
      if (!candidate.id || store_.companyHoldsRecords(*candidate.id)) continue;
      debugLog(QStringLiteral("Auto-purging dummy default company: %1 (id: %2)")
                   .arg(candidate.name)
                   .arg(*candidate.id));
      store_.deleteBusiness(*candidate.id);
      removeFromList(*candidate.id);
      makeFirstCompanyActiveIfRemoved(*candidate.id);
    }
  }

  const QString owner = ownerAccountPhone();
  if (owner.size() != 10) return;

  std::vector<Business> foreign;
  std::copy_if(businesses_.begin(), businesses_.end(), std::back_inserter(foreign),
               [&owner](const Business& business) { return isForeignCompany(business, owner); });
  bool purged = false;
  for (const Business& company : foreign) {
    if (!company.id) continue;
    // Books are never thrown away on a phone-number mismatch; only an empty shell goes.
    if (store_.companyHoldsRecords(*company.id)) {
      debugLog(QStringLiteral("ZelkBooks Multi-Company Isolation: Keeping company \"%1\" (%2) of another "
                              "account because it holds records")
                   .arg(company.name, SecurityHelper::maskPhone(company.phone)));
      continue;
    }
    debugLog(QStringLiteral("ZelkBooks Multi-Company Isolation: Purging foreign company \"%1\" (%2) from account %3")
                 .arg(company.name, SecurityHelper::maskPhone(company.phone), SecurityHelper::maskPhone(owner)));
    store_.deleteBusiness(*company.id);
    removeFromList(*company.id);
    makeFirstCompanyActiveIfRemoved(*company.id);
    purged = true;
  }
  if (purged) scheduleAutoCloudSync();

  for (const Business& business : businesses_) {
    if (business.ownerPhone && !business.ownerPhone->isEmpty()) continue;
    Business stamped = business;
    stamped.ownerPhone = owner;
    store_.updateBusiness(stamped);
  }
}

#include "moc_app_provider.cpp"
