/*
 * Runs the app state against an in-memory store and scripted sync, identity, drive and timer
 * services, to pin down what a load assigns and which cloud work follows it. A test fills the
 * store and settings first and then loads, because the lists reflect the store as it was when
 * read; a later edit shows up after another loadAllData. Sync requests are answered at once unless
 * holdRequests is set, in which case the test answers them itself. Timers fire when the test
 * advances them, so the test decides the order of pulls, pushes and reloads.
 */
#include "state_fixture.h"

#include "providers/verified_owner.h"

#include <QCoreApplication>

namespace zelk::test {
namespace {

class LoadTest : public StateTest {
 protected:
  // Company 1 has to exist before a test body runs, because the tests reach its lists through
  // store.company(1). The derived fixtures override this without calling it, so each must set up
  // its own company.
  void SetUp() override {
    store.companies = {company(1, "Sharma Traders", "9876543210", QStringLiteral("9876543210"))};
  }

  BankAccount account(qint64 id, const QString& name) {
    BankAccount a;
    a.id = id;
    a.accountDisplayName = name;
    return a;
  }
};

TEST_F(LoadTest, FillsEveryPerKindListInDocumentOrder) {
  std::vector<Invoice>& docs = store.company(1).invoices;
  // The casts rely on InvoiceType having the values 0 to 12. The id encodes both kind and pass:
  // kind 3 gives 103 here and 203 in the second pass.
  for (int kind = 0; kind < 13; ++kind) {
    // Two of each kind, interleaved, so order within a kind is visible.
    docs.push_back(invoiceOf(static_cast<InvoiceType>(kind), 100 + kind));
  }
  for (int kind = 0; kind < 13; ++kind) docs.push_back(invoiceOf(static_cast<InvoiceType>(kind), 200 + kind));
  loadedState();

  // The position in this array must equal the numeric value of the InvoiceType, since the loop
  // below looks up lists[kind] for documents made by casting the same number. A new or moved enum
  // value means changing this order and the count of 13 together.
  const std::vector<const DocumentView*> lists = {
      &state->sales(),          &state->purchases(),      &state->estimates(),        &state->proformas(),
      &state->paymentIns(),     &state->saleOrders(),     &state->deliveryChallans(), &state->saleReturns(),
      &state->jobWorks(),       &state->paymentOuts(),    &state->purchaseOrders(),   &state->purchaseReturns(),
      &state->expenses()};
  for (int kind = 0; kind < 13; ++kind) {
    SCOPED_TRACE(kind);
    // Asserted, not expected, so that a list that is too short ends the test before it is indexed.
    ASSERT_EQ(lists[kind]->size(), 2u);
    EXPECT_EQ((*lists[kind])[0].id, 100 + kind);
    EXPECT_EQ((*lists[kind])[1].id, 200 + kind);
  }
  // 13 kinds with two documents each: the full list keeps them all beside the lists per kind.
  EXPECT_EQ(state->invoices().size(), 26u);
  EXPECT_FALSE(state->isLoading());
}

TEST_F(LoadTest, AKindWithoutDocumentsHasAnEmptyList) {
  store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1)};
  loadedState();
  EXPECT_EQ(state->sales().size(), 1u);
  EXPECT_TRUE(state->expenses().empty());
  EXPECT_TRUE(state->purchaseReturns().empty());
}

TEST_F(LoadTest, OfTwoOverlappingLoadsOnlyTheNewerAssigns) {
  store.company(1).parties = {partyOf(1, "Old Party")};
  makeState();
  int notificationsOfFirst = -1;
  // Runs in the middle of the first load, after it has started and before it has assigned
  // anything, which makes the two loads overlap without threads.
  store.duringRead = [&] {
    // While the first load's reads run, the books change and a second load starts.
    store.company(1).parties = {partyOf(1, "New Party"), partyOf(2, "Second")};
    state->loadAllData(true);
    // Taken when the inner load has returned, so an equal count at the end proves that the outer
    // load sent nothing afterwards.
    notificationsOfFirst = notifications;
  };
  state->loadAllData();
  ASSERT_EQ(state->parties().size(), 2u);
  EXPECT_EQ(state->parties().front().name, "New Party");
  // The overtaken load stopped after its reads: no further notification, and the newer
  // (silent) load ended the loading state.
  EXPECT_EQ(notifications, notificationsOfFirst);
  EXPECT_FALSE(state->isLoading());
  // Both loads were counted when they started, although the first was overtaken.
  EXPECT_EQ(state->loadGeneration(), 2);
}

// Numbers agree when they are equal trimmed and in lower case, within one kind; a document
// without an id or a number shares none.
TEST_F(LoadTest, DocumentsOfOneKindWhoseNumbersAgreeShareThem) {
  struct Doc {
    qint64 id;
    InvoiceType type;
    const char* number;
  };
  // Each row probes one rule: case and outer spaces (1, 2), kind (3), letters beyond ASCII (5, 6),
  // blank numbers (7, 8), a trailing tab (9 to 11) and a group whose members are not neighbours
  // (4, 12).
  const std::vector<Doc> docs = {
      {1, InvoiceType::sale, "INV-7"},       {2, InvoiceType::sale, " inv-7 "},
      {3, InvoiceType::purchase, "INV-7"},   {4, InvoiceType::sale, "INV-8"},
      {5, InvoiceType::sale, "\xc3\x84-1"},  {6, InvoiceType::sale, "\xc3\xa4-1"},  // Ä and ä
      {7, InvoiceType::sale, "  "},          {8, InvoiceType::sale, ""},
      {9, InvoiceType::expense, "E\t"},      {10, InvoiceType::expense, "e"},
      {11, InvoiceType::expense, "E"},       {12, InvoiceType::sale, "INV-8 "},
  };
  for (const Doc& d : docs) {
    Invoice invoice = invoiceOf(d.type, d.id);
    // The table holds raw UTF-8 bytes, so they must be decoded as such. Ids 5 and 6 then become
    // Ä-1 and ä-1, which agree only if lower-casing covers more than ASCII.
    invoice.invoiceNumber = QString::fromUtf8(d.number);
    store.company(1).invoices.push_back(invoice);
  }
  Invoice withoutId = invoiceOf(InvoiceType::sale, 0);
  // Kind and number match documents 1 and 2, so the absent id alone keeps this one out of their
  // group.
  withoutId.id.reset();
  withoutId.invoiceNumber = QStringLiteral("INV-7");
  store.company(1).invoices.push_back(withoutId);
  loadedState();

  // Groups stand in the order of their first document, and ids within a group in document order.
  // For example, 4 and 12 both reduce to inv-8 and form the second group although seven rows lie
  // between them.
  const std::vector<std::vector<qint64>> expected = {{1, 2}, {4, 12}, {5, 6}, {9, 10, 11}};
  EXPECT_EQ(state->documentsSharingANumber(), expected);
  for (const Doc& d : docs) {
    // Document 3 is the one purchase in the list, and 7 and 8 are blank once trimmed; the other
    // ids belong to one of the four groups.
    const bool shares = d.id != 3 && d.id != 7 && d.id != 8;
    EXPECT_EQ(state->sharesItsNumber(d.id), shares) << d.id;
  }
}

TEST_F(LoadTest, ADeletedSelectedBankAccountFallsBackToTheFirst) {
  store.company(1).bankAccounts = {account(1, "HDFC"), account(2, "SBI")};
  // The passbooks differ in length, one entry against two, so the size of bankTransactions() tells
  // which account's passbook was read.
  store.passbooks[1] = {BankTransaction{}};
  store.passbooks[2] = {BankTransaction{}, BankTransaction{}};
  loadedState();
  ASSERT_TRUE(state->selectedBankAccount());
  EXPECT_EQ(state->selectedBankAccount()->id, 1);
  EXPECT_EQ(state->bankTransactions().size(), 1u);

  // Account 1 is gone, so the selection moves to the first account of the new list, id 2, and the
  // transactions must follow it.
  store.company(1).bankAccounts = {account(2, "SBI"), account(3, "ICICI")};
  state->loadAllData(true);
  EXPECT_EQ(state->selectedBankAccount()->id, 2);
  EXPECT_EQ(state->bankTransactions().size(), 2u);

  // With no account left, both the selection and the transactions of the former account have to be
  // cleared.
  store.company(1).bankAccounts.clear();
  state->loadAllData(true);
  EXPECT_FALSE(state->selectedBankAccount());
  EXPECT_TRUE(state->bankTransactions().empty());
}

TEST_F(LoadTest, PaymentAllocationsSumPositiveAmountsPerPayment) {
  // Payment 5 adds up to 100 + 50 = 150, from one fractional and one whole JSON number. The other
  // rows leave no entry at all, not even a zero: payment 6 has amount 0, payment 7 has no amount,
  // and two rows have a null or absent payment id.
  store.company(1).paymentLinks = {
      RowMap{{"paymentInvoiceId", 5}, {"salesInvoiceId", 1}, {"amount", 100.0}},
      RowMap{{"paymentInvoiceId", 5}, {"salesInvoiceId", 2}, {"amount", 50}},
      RowMap{{"paymentInvoiceId", 6}, {"salesInvoiceId", 3}, {"amount", 0.0}},
      RowMap{{"paymentInvoiceId", nullptr}, {"salesInvoiceId", 3}, {"amount", 70.0}},
      RowMap{{"salesInvoiceId", 4}, {"amount", 80.0}},
      RowMap{{"paymentInvoiceId", 7}, {"salesInvoiceId", 4}},
  };
  loadedState();
  EXPECT_EQ(state->paymentAllocations().size(), 1);
  EXPECT_DOUBLE_EQ(state->paymentAllocations().value(5), 150.0);
}

TEST_F(LoadTest, LowStockIncludesItemsAtTheirThreshold) {
  auto item = [](const char* name, double stock, double threshold) {
    Item i;
    i.name = name;
    i.stockQuantity = stock;
    i.lowStockThreshold = threshold;
    return i;
  };
  // An item is low when its stock is at or under its threshold: 5 of 5, 0 of 0 and 1 of 5 qualify,
  // 6 of 5 does not. The result keeps the item order.
  store.company(1).items = {item("At", 5, 5), item("Zero", 0, 0), item("Above", 6, 5), item("Below", 1, 5)};
  loadedState();
  std::vector<QString> names;
  for (const Item& i : state->lowStockItems()) names.push_back(i.name);
  EXPECT_EQ(names, (std::vector<QString>{"At", "Zero", "Below"}));
  // The analysis is cached with the lists: every in-stock item here is unsold.
  EXPECT_EQ(state->deadStockItems().size(), 3u);
}

TEST_F(LoadTest, ReadAccessorsBeforeTheFirstLoadAreEmpty) {
  makeState();
  // A state counts as loading from construction on, before a load has been requested.
  EXPECT_TRUE(state->isLoading());
  EXPECT_TRUE(state->customers().empty());
  EXPECT_TRUE(state->suppliers().empty());
  EXPECT_TRUE(state->expenses().empty());
  EXPECT_EQ(state->cashBalance(), 0);
  EXPECT_TRUE(state->inventoryAnalytics().deadStockItems.empty());
  // The fallback of -1 differs from the expected 0, so this also proves that the key is present
  // before a load.
  EXPECT_EQ(state->dashboardMetrics().value("lowStockCount", -1), 0.0);
}

TEST_F(LoadTest, CustomersAndSuppliersSplitThePartyList) {
  store.company(1).parties = {partyOf(1, "A"), partyOf(2, "B", PartyType::supplier), partyOf(3, "C")};
  loadedState();
  ASSERT_EQ(state->customers().size(), 2u);
  EXPECT_EQ(state->customers()[1].name, "C");
  ASSERT_EQ(state->suppliers().size(), 1u);
  EXPECT_EQ(state->suppliers()[0].name, "B");
}

// Can be switched to throw from readBooks, so that one load fills the lists and a later one fails
// on the same store.
class FailingReadStore : public MemoryBooksStore {
 public:
  bool fail = false;
  BooksSnapshot readBooks() override {
    if (fail) throw std::runtime_error("disk I/O error");
    return MemoryBooksStore::readBooks();
  }
};

TEST_F(LoadTest, AFailedReadKeepsTheListsInMemoryAndEndsLoading) {
  FailingReadStore failing;
  failing.companies = store.companies;
  failing.company(1).parties = {partyOf(1, "Kept")};
  // The fixture's state reads from the fixture's own store, so this test builds a provider around
  // the failing one.
  AppProvider::Services services = scriptedServices(failing, sync, identity, drive, clock, timers);
  AppProvider provider(services);
  provider.loadAllData();
  failing.fail = true;
  int changes = 0;
  // Connected after the successful load, so the count covers the failing load alone.
  QObject::connect(&provider, &AppProvider::changed, [&] { ++changes; });
  provider.loadAllData();
  EXPECT_FALSE(provider.isLoading());
  EXPECT_EQ(changes, 2);  // loading shown, then the failure ends it
  ASSERT_EQ(provider.parties().size(), 1u);
  EXPECT_EQ(provider.parties().front().name, "Kept");
}

TEST_F(LoadTest, OwnerPhoneFillsMissingSignInKeysAndSavesTheDeviceIdentityOfAVerifiedNumberOnly) {
  for (const QString& verified : {QStringLiteral("9876543210"), QString()}) {
    // Emptied on each pass, otherwise the number saved in the verified pass would still be there
    // in the unverified one.
    identity.saved.clear();
    store.settings = {{"app_login_phone", "+91 98765 43210"},
                      {"user_phone", ""},
                      {"is_registered", "true"},
                      {"owner_verified", verified}};
    loadedState();
    // A blank user_phone counts as missing and is filled with the ten-digit form, whether or not
    // the number is verified.
    EXPECT_EQ(store.settings.value("user_phone"), "9876543210");
    EXPECT_EQ(store.settings.value("app_login_phone"), "+91 98765 43210");  // present: left alone
    EXPECT_EQ(identity.saved, verified.isEmpty() ? QStringList{} : QStringList{"9876543210"}) << verified.toStdString();
  }
}

TEST_F(LoadTest, BooksFromBeforeTheFactKeepTheNumberTheirSignInCodeConfirmedOnce) {
  struct Case {
    const char* name;
    QString verifiedPhone;
    QString userPhone;
    const char* expected;
  };
  // The two stored phones are compared without the country prefix: +919876543210 confirms
  // 9876543210. An empty or different confirmed number leaves the owner unverified.
  const Case cases[] = {
      {"confirmed at sign-in", "+919876543210", "9876543210", "9876543210"},
      {"started without a code", "", "9876543210", ""},
      {"confirmed for another number", "+919999999999", "9876543210", ""},
  };
  for (const Case& c : cases) {
    store.settings = {{"verified_phone", c.verifiedPhone}, {"user_phone", c.userPhone}, {"is_registered", "true"}};
    loadedState();
    EXPECT_EQ(store.settings.value("owner_verified"), c.expected) << c.name;
    EXPECT_EQ(isOwnerVerified(*state), !QString(c.expected).isEmpty()) << c.name;
  }
  // Written once: a number stored later (a restored backup) is not adopted by the next load.
  store.settings.insert("verified_phone", "+919999999999");
  // Both phones now match each other, which in the first case above was enough to verify the
  // owner. What stops it here is that the previous load has already settled owner_verified.
  store.settings.insert("user_phone", "9999999999");
  state->loadAllData(true);
  EXPECT_EQ(store.settings.value("owner_verified"), "");
  EXPECT_FALSE(isOwnerVerified(*state));
}

TEST_F(LoadTest, DualDisplayNotChosenByTheUserIsSwitchedOff) {
  store.settings = {{"app_dual_lang_mode", "true"}};
  loadedState();
  // The correction must reach both the settings in memory and the store, or the old value would
  // come back with the next load.
  EXPECT_EQ(state->getSetting("app_dual_lang_mode"), "false");
  EXPECT_EQ(store.settings.value("app_dual_lang_mode"), "false");

  store.settings = {{"app_dual_lang_mode", "true"}, {"app_dual_lang_user_chosen", "true"}};
  state->loadAllData(true);
  EXPECT_EQ(state->getSetting("app_dual_lang_mode"), "true");
}

// ---- Same-device reinstall -----------------------------------------------------------------

class ReinstallTest : public LoadTest {
 protected:
  // The company has no phone and the settings are empty, while the saved device identity still
  // holds a number. Nothing but that identity could lead to a sign-in or a pull.
  void SetUp() override {
    store.companies = {company(1, "My Business")};
    identity.identity = OwnerIdentity{QStringLiteral("9876543210"), QStringLiteral("device-1")};
  }
};

TEST_F(ReinstallTest, ASavedIdentityNeitherSignsInNorPulls) {
  // A pull would succeed if it were tried, so the empty restorePhones below means that none was
  // sent.
  sync.restoreResult = true;
  loadedState();
  EXPECT_FALSE(store.settings.contains("user_phone"));
  EXPECT_FALSE(store.settings.contains("app_login_phone"));
  EXPECT_NE(store.settings.value("is_registered"), "true");
  EXPECT_TRUE(sync.restorePhones.isEmpty());
  EXPECT_FALSE(state->isLoading());
}

TEST_F(ReinstallTest, PullsNothingAfterALogoutOrForAShortPhone) {
  store.settings = {{"user_logged_out", "true"}};
  loadedState();
  EXPECT_TRUE(sync.restorePhones.isEmpty());
  EXPECT_FALSE(store.settings.contains("user_phone"));

  store.settings.clear();
  // Without the space this has nine digits, one fewer than the numbers used elsewhere. The
  // settings were cleared first so that the logout mark cannot be the reason for the missing pull.
  identity.identity = OwnerIdentity{QStringLiteral("98765 4321"), QStringLiteral("device-1")};
  state->loadAllData(true);
  EXPECT_TRUE(sync.restorePhones.isEmpty());
}

// ---- Background steps after a load ---------------------------------------------------------

class BackgroundTest : public LoadTest {
 protected:
  // Meets the conditions for cloud work: a registered user whose phone equals the verified number.
  // The books hold a company but no records, so a load that is not silent tries a restore unless a
  // test adds some.
  void SetUp() override {
    store.companies = {company(1, "Sharma Traders", "9876543210", QStringLiteral("9876543210"))};
    store.settings = {{"user_phone", "9876543210"}, {"is_registered", "true"}, {"owner_verified", "9876543210"}};
  }
};

TEST_F(BackgroundTest, ANumberNoCodeConfirmedIsNeitherRestoredNorPolledNorPushedNorSynced) {
  // The one setting that differs from the fixture, so the missing cloud traffic below can be put
  // down to it.
  store.settings.insert("owner_verified", "");
  sync.restoreResult = true;
  sync.etagAnswer = QStringLiteral("cloud-1");
  AppProvider::Services services = scriptedServices(store, sync, identity, drive, clock, timers);
  services.autoStart = true;
  AppProvider provider(services);
  QCoreApplication::processEvents();  // the first load, of empty books
  EXPECT_FALSE(provider.isLoading());
  provider.scheduleAutoCloudSync();
  // One minute spans three poll intervals of 20 seconds as well as the delay of the scheduled
  // push.
  timers.advance(60000);
  std::optional<RowMap> manual;
  provider.syncWithCloud([&](const RowMap& result) { manual = result; });
  // The callback has to run even when the sync is refused, or the caller would wait for an answer
  // that does not come.
  ASSERT_TRUE(manual.has_value());
  EXPECT_EQ((*manual)["success"], false);
  EXPECT_TRUE(sync.restorePhones.isEmpty());
  EXPECT_TRUE(sync.etagPhones.isEmpty());
  EXPECT_EQ(sync.backupCalls, 0);
  EXPECT_TRUE(identity.saved.isEmpty()) << "an unverified number is not remembered past a reinstall";
}

TEST_F(BackgroundTest, EmptyBooksTryAFirstRunRestoreAndReloadWhenItWorks) {
  sync.etagAnswer = QStringLiteral("cloud-1");
  sync.restoreResult = true;
  sync.etagAfterSuccess = QStringLiteral("etag-1");
  // The invoice enters the store during the pull, after the first read. It can appear in sales()
  // only if the books are read again afterwards.
  sync.onRestore = [&] { store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1)}; };
  loadedState();
  EXPECT_EQ(sync.restorePhones, QStringList{"9876543210"});
  EXPECT_EQ(state->sales().size(), 1u);
  EXPECT_EQ(store.settings.value("last_synced_cloud_etag"), "etag-1");
}

TEST_F(BackgroundTest, ARestoreSlowerThanFourSecondsHoldsEveryPushBackUntilItHasFinished) {
  sync.etagAnswer = QStringLiteral("cloud-1");
  // Keeps the start-up pull unanswered, so the time limit can pass while it is still out.
  sync.holdRequests = true;
  loadedState();
  ASSERT_EQ(sync.pendingRestores.size(), 1u);
  timers.advance(AppProvider::kFirstRunRestoreLimitMs);
  // Past the limit the window carries on; a change made meanwhile waits for the pull.
  state->scheduleAutoCloudSync();
  timers.advance(AppProvider::kCloudPushDebounceMs);
  EXPECT_EQ(sync.backupCalls, 0) << "a push before the start-up pull would overwrite the account's books";
  // Remembered before the answer, so that a higher count shows a reload caused by the late pull.
  const int reads = store.readCount;
  sync.etagAfterSuccess = QStringLiteral("cloud-1");
  sync.answerRestore(true);
  EXPECT_GT(store.readCount, reads) << "what the late pull merged is shown";
  // The waiting change goes up as soon as the pull is answered, with no further advance of the
  // timers.
  EXPECT_EQ(sync.backupCalls, 1);
}

TEST_F(BackgroundTest, NoRestoreForASilentLoadOrBooksThatHoldRecords) {
  makeState();
  // These books are empty, so the silent flag alone prevents the restore. The second load is not
  // silent, and there a single party is enough to prevent it.
  state->loadAllData(true);
  EXPECT_TRUE(sync.restorePhones.isEmpty());
  store.company(1).parties = {partyOf(1, "A")};
  state->loadAllData();
  EXPECT_TRUE(sync.restorePhones.isEmpty());
}

TEST_F(BackgroundTest, TheLoadTakesNoTagWhoseSnapshotItDidNotMerge) {
  store.company(1).parties = {partyOf(1, "A")};
  sync.etagAnswer = QStringLiteral("cloud-7");
  loadedState();
  // Storing cloud-7 here would make later polls take that snapshot for merged and skip it, since a
  // pull happens only when the tags differ.
  EXPECT_FALSE(state->lastSyncedCloudEtag().has_value());
  EXPECT_FALSE(store.settings.contains("last_synced_cloud_etag"));
  EXPECT_TRUE(sync.etagPhones.isEmpty());
}

// ---- Lifecycle and cloud push ------------------------------------------------------------

TEST_F(BackgroundTest, LosingFocusWithDocumentsSchedulesAPushAndADriveBackup) {
  loadedState();
  state->handleLifecycleState(AppLifecycleState::inactive);
  EXPECT_EQ(drive.backgroundBackups, 1);
  // Without documents no push is scheduled, though the drive backup still runs.
  EXPECT_FALSE(state->hasPendingCloudChanges());

  store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1)};
  state->loadAllData(true);
  state->handleLifecycleState(AppLifecycleState::paused);
  EXPECT_EQ(drive.backgroundBackups, 2);
  EXPECT_TRUE(state->hasPendingCloudChanges());
  // Hidden directly after paused belongs to the same departure and must not start another backup.
  state->handleLifecycleState(AppLifecycleState::hidden);
  EXPECT_EQ(drive.backgroundBackups, 2);
}

TEST_F(BackgroundTest, BurstsOfWritesFoldIntoOnePushAfterTheLast) {
  sync.backupResult = true;
  sync.etagAfterSuccess = QStringLiteral("pushed-1");
  loadedState();
  // The writes span a full second without a push, because each one restarts the delay.
  for (int i = 0; i < 10; ++i) {
    state->scheduleAutoCloudSync();
    timers.advance(100);
  }
  EXPECT_EQ(sync.backupCalls, 0);
  // The loop ended 100 ms after the last write; 200 ms more make 300 ms of quiet, by which time
  // the single push has run.
  timers.advance(200);
  EXPECT_EQ(sync.backupCalls, 1);
  EXPECT_FALSE(state->hasPendingCloudChanges());
  EXPECT_EQ(store.settings.value("last_synced_cloud_etag"), "pushed-1");
}

TEST_F(BackgroundTest, WritesDuringAPushCauseExactlyOneMore) {
  loadedState();
  sync.holdRequests = true;
  state->scheduleAutoCloudSync();
  timers.advance(300);
  ASSERT_EQ(sync.backupCalls, 1);
  // The delay runs out after each of these writes while the first push is unanswered, so they are
  // held back and folded into one follow-up.
  for (int i = 0; i < 5; ++i) {
    state->scheduleAutoCloudSync();
    timers.advance(300);
  }
  EXPECT_EQ(sync.backupCalls, 1);
  // The follow-up starts when the running push is answered, even if the answer is a failure.
  sync.answerBackup(false);
  EXPECT_EQ(sync.backupCalls, 2);
  // Nothing was written after the second push began, so its success leaves nothing pending and
  // starts no third.
  sync.answerBackup(true);
  EXPECT_EQ(sync.backupCalls, 2);
  EXPECT_FALSE(state->hasPendingCloudChanges());
}

TEST_F(BackgroundTest, PendingChangesGoUpOnlyAfterTheCloudsNewerSnapshotIsMerged) {
  store.company(1).parties = {partyOf(1, "A")};
  makeState();
  state->loadAllData();
  // Set after the load, so the cloud's tag differs from what this state last merged and a pull has
  // to come before the push.
  sync.etagAnswer = QStringLiteral("cloud-2");
  state->scheduleAutoCloudSync();
  state->handleLifecycleState(AppLifecycleState::resumed);  // the poll step runs at once
  // The pull failed: nothing goes up over a snapshot this PC has not seen.
  EXPECT_EQ(sync.restorePhones.size(), 1);
  EXPECT_EQ(sync.backupCalls, 0);
  EXPECT_EQ(state->cloudStatus(), AppProvider::CloudStatus::failed);
  EXPECT_TRUE(state->hasPendingCloudChanges());
  sync.restoreResult = true;
  sync.etagAfterSuccess = QStringLiteral("cloud-2");
  // The pull now succeeds, and the change kept from the failed attempt goes up within the same
  // call.
  state->handleLifecycleState(AppLifecycleState::resumed);
  EXPECT_EQ(sync.restorePhones.size(), 2);
  EXPECT_EQ(sync.backupCalls, 1);
}

TEST_F(BackgroundTest, StartedStateLoadsAndPollsEveryTwentySecondsPullingOnlyChanges) {
  store.company(1).parties = {partyOf(1, "A")};
  // The stored tag equals the cloud's at first, so the first poll asks for the tag and pulls
  // nothing.
  store.settings.insert("last_synced_cloud_etag", "seen");
  sync.etagAnswer = QStringLiteral("seen");
  AppProvider::Services services = scriptedServices(store, sync, identity, drive, clock, timers);
  services.autoStart = true;
  AppProvider provider(services);
  EXPECT_TRUE(provider.isLoading());
  QCoreApplication::processEvents();  // the first load is queued behind the construction
  EXPECT_FALSE(provider.isLoading());

  timers.advance(20000);
  EXPECT_EQ(sync.etagPhones.size(), 1);
  EXPECT_TRUE(sync.restorePhones.isEmpty());  // same tag: nothing to pull

  sync.etagAnswer = QStringLiteral("newer");
  sync.restoreResult = false;
  timers.advance(20000);
  EXPECT_EQ(sync.restorePhones.size(), 1);
  // A pull that imported nothing keeps nothing, its tag neither: the next tick pulls again,
  // and the chip says it failed.
  EXPECT_EQ(store.settings.value("last_synced_cloud_etag"), "seen");
  EXPECT_EQ(provider.cloudStatus(), AppProvider::CloudStatus::failed);
  timers.advance(20000);
  EXPECT_EQ(sync.restorePhones.size(), 2);
  sync.etagAnswer = QStringLiteral("newest");
  sync.restoreResult = true;
  sync.etagAfterSuccess = QStringLiteral("newest");
  timers.advance(20000);
  EXPECT_EQ(sync.restorePhones.size(), 3);
  EXPECT_EQ(store.settings.value("last_synced_cloud_etag"), "newest");
  EXPECT_EQ(provider.cloudStatus(), AppProvider::CloudStatus::synced);
  // The successful pull stored the tag newest, so this tick finds no difference and the count
  // stays at three.
  timers.advance(20000);
  EXPECT_EQ(sync.restorePhones.size(), 3);
}

TEST_F(BackgroundTest, ManualSyncMergesThenPushesAndSaysWhetherTheCloudTookIt) {
  store.company(1).parties = {partyOf(1, "A")};
  store.settings.insert("last_synced_cloud_etag", "seen");
  loadedState();
  std::optional<RowMap> result;
  // The cloud holds what this PC merged last, but refuses the push.
  sync.etagAnswer = QStringLiteral("seen");
  state->syncWithCloud([&](const RowMap& r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], false);
  EXPECT_EQ((*result)["message"], "Cloud sync failed: the cloud could not be reached. Please try again.");
  EXPECT_TRUE(sync.restorePhones.isEmpty());
  EXPECT_FALSE(state->isLoading());

  sync.holdRequests = true;
  // A tag other than the stored one puts a pull before the push; both wait for the test's answers.
  sync.etagAnswer = QStringLiteral("other");
  result.reset();
  state->syncWithCloud([&](const RowMap& r) { result = r; });
  // The sync runs beside the window: only the cloud status says it is busy, so the root stays
  // on the page the user is on.
  EXPECT_FALSE(state->isLoading());
  EXPECT_EQ(state->cloudStatus(), AppProvider::CloudStatus::syncing);
  // Added while the pull is out, as if merged by it. The success message counts the books after
  // the reload and includes the estimate, hence 2 invoices.
  store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1), invoiceOf(InvoiceType::estimate, 2)};
  sync.etagAfterSuccess = QStringLiteral("pulled-3");
  sync.answerRestore(true);
  EXPECT_FALSE(result);  // the push is still out
  // The pulled tag is stored once the merge is done, without waiting for the push.
  EXPECT_EQ(store.settings.value("last_synced_cloud_etag"), "pulled-3");
  sync.etagAfterSuccess = QStringLiteral("pushed-4");
  sync.answerBackup(true);
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["message"], "Cloud Sync Success: 1 companies & 2 invoices synced.");
  // The push creates a new cloud snapshot, so its tag replaces the pulled one; otherwise the next
  // poll would pull this PC's own upload.
  EXPECT_EQ(store.settings.value("last_synced_cloud_etag"), "pushed-4");
  EXPECT_FALSE(state->isLoading());
  EXPECT_EQ(state->cloudStatus(), AppProvider::CloudStatus::synced);
}

TEST_F(BackgroundTest, DisposeStopsEveryTimer) {
  loadedState();
  state->scheduleAutoCloudSync();
  state->dispose();
  // Far longer than the push delay, so the push scheduled before dispose would have run by now if
  // its timer had survived.
  timers.advance(60000);
  EXPECT_EQ(sync.backupCalls, 0);
  EXPECT_EQ(timers.activeCount(), 0);
}

}  // namespace
}  // namespace zelk::test
