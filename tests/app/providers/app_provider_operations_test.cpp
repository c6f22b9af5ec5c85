#include "fake_cloud.h"
#include "operations_store.h"
#include "providers/app_provider.h"
#include "scripted_services.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The order of the members matters: timers is built on clock, and state comes after everything
// handed to the provider, so the provider is destroyed before the objects it works with.
class OperationsTest : public ::testing::Test {
 protected:
  ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toMSecsSinceEpoch()};
  ManualTimers timers{clock};
  OperationsStore store;
  ScriptedSyncService sync;
  ScriptedDeviceIdentity identity;
  CountingDrive drive;
  std::unique_ptr<AppProvider> state;
  // Counts the changed signals of each provider that loadedState() builds. A test that wants the
  // signals of one action sets it back to 0 first.
  int notifications = 0;

  // The same number stands in the company, the signed-in phone and the verified owner, so the
  // company belongs to the account and pushes are not held back for want of a verified number.
  // Party 1 exists because sale() bills to it by default.
  void SetUp() override {
    store.companies = {company(1, "Sharma Traders", "9876543210", QStringLiteral("9876543210"))};
    store.settings = {{"user_phone", "9876543210"}, {"is_registered", "true"}, {"owner_verified", "9876543210"}};
    store.company(1).parties = {partyOf(1, "A")};
  }

  AppProvider& loadedState() {
    AppProvider::Services services = scriptedServices(store, sync, identity, drive, clock, timers);
    state = std::make_unique<AppProvider>(services);
    QObject::connect(state.get(), &AppProvider::changed, [this] { ++notifications; });
    state->loadAllData();
    return *state;
  }

  // Makes a wholly unpaid sale: the balance due equals the total. The number comes from the
  // store's next id, which this helper does not move, so two calls with no write between them
  // yield the same invoice number.
  Invoice sale(double total, std::optional<qint64> partyId = 1) {
    Invoice invoice;
    invoice.type = InvoiceType::sale;
    invoice.invoiceNumber = QStringLiteral("INV-%1").arg(store.nextId + 1);
    invoice.partyId = partyId;
    invoice.partyName = QStringLiteral("A");
    invoice.grandTotal = total;
    invoice.balanceDue = total;
    return invoice;
  }
};

// ---- Writes, reload and the scheduled push ------------------------------------------------

TEST_F(OperationsTest, ADocumentWriteReloadsSilentlyAndBurstsFoldIntoOnePush) {
  sync.backupResult = true;
  loadedState();
  // Taken after the load, so that the difference checked below belongs to the write alone.
  const int reads = store.readCount;
  notifications = 0;
  const qint64 id = state->createInvoice(sale(500));
  EXPECT_EQ(store.readCount, reads + 1);
  ASSERT_EQ(state->sales().size(), 1u);
  EXPECT_EQ(state->sales().front().id, id);
  EXPECT_FALSE(state->isLoading());
  EXPECT_GE(notifications, 1);

  // Each write comes 100 ms after the last and starts the 300 ms wait anew. The tenth falls 900 ms
  // after the first, so the push is due at 1200 ms; if the wait were not restarted, it would go up
  // at 300 ms, in the middle of the burst.
  for (int i = 0; i < 9; ++i) {
    timers.advance(100);
    state->createInvoice(sale(10));
  }
  // One millisecond short of the wait that the last write began: 299 ms gives no push, 300 ms
  // gives one.
  timers.advance(299);
  EXPECT_EQ(sync.backupCalls, 0);
  timers.advance(1);
  EXPECT_EQ(sync.backupCalls, 1);
  EXPECT_EQ(state->sales().size(), 10u);
}

TEST_F(OperationsTest, WritesDuringAPushGiveExactlyOneMore) {
  loadedState();
  // Requests now stay open until answerBackup(), which lets the test write while a push is out.
  sync.holdRequests = true;
  state->createInvoice(sale(1));
  timers.advance(300);
  ASSERT_EQ(sync.backupCalls, 1);
  // Each of the four waits runs out while the first push is unanswered. None may start a push of
  // its own; together they leave one push owing.
  for (int i = 0; i < 4; ++i) {
    state->createInvoice(sale(1));
    timers.advance(300);
  }
  // The owed push starts from within the answer, with no timer moved. Its own answer then leaves
  // nothing owing, so the count stays at 2.
  sync.answerBackup(true);
  EXPECT_EQ(sync.backupCalls, 2);
  sync.answerBackup(true);
  EXPECT_EQ(sync.backupCalls, 2);
}

// A page that asks for a push while another runs learns the outcome of the push that carries
// what it asked for, not of the one that read the books before.
TEST_F(OperationsTest, APushAskedDuringAnotherIsAnsweredByItsOwn) {
  loadedState();
  sync.holdRequests = true;
  // Lists rather than single flags, so that a callback called twice shows up as well as one that
  // was not called.
  std::vector<bool> first, second, third;
  state->pushToCloudNow(false, [&](bool taken) { first.push_back(taken); });
  ASSERT_EQ(sync.backupCalls, 1);
  state->pushToCloudNow(false, [&](bool taken) { second.push_back(taken); });
  state->pushToCloudNow(false, [&](bool taken) { third.push_back(taken); });
  EXPECT_EQ(sync.backupCalls, 1) << "one push at a time";
  sync.answerBackup(false);
  EXPECT_EQ(first, std::vector<bool>{false});
  // The failure belongs to the push that began before these two asked, so they must still be
  // waiting here.
  EXPECT_TRUE(second.empty());
  ASSERT_EQ(sync.backupCalls, 2) << "the two asked meanwhile go up as one";
  sync.answerBackup(true);
  EXPECT_EQ(second, std::vector<bool>{true});
  EXPECT_EQ(third, std::vector<bool>{true});
  // The first caller has had its answer; the success of the second push must not reach it again.
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(sync.backupCalls, 2);
}

// The store's exception passes through createInvoice() to the caller. Reloading and marking the
// books as changed depend on a write that succeeded, so a refused one leaves both the read count
// and the pending flag alone.
TEST_F(OperationsTest, AFailedWriteNeitherReloadsNorPushes) {
  loadedState();
  const int reads = store.readCount;
  store.failCreate = true;
  EXPECT_THROW(state->createInvoice(sale(5)), std::runtime_error);
  EXPECT_EQ(store.readCount, reads);
  EXPECT_FALSE(state->hasPendingCloudChanges());
}

TEST_F(OperationsTest, AddItemAnswersTheNewId) {
  loadedState();
  Item item;
  item.name = QStringLiteral("Soap");
  // A stock of 1 against a threshold of 5 puts the item on the low-stock list straight after the
  // reload that addItem() brings.
  item.stockQuantity = 1;
  item.lowStockThreshold = 5;
  const qint64 id = state->addItem(item);
  ASSERT_EQ(state->items().size(), 1u);
  EXPECT_EQ(state->items().front().id, id);
  EXPECT_EQ(state->lowStockItems().size(), 1u);
  EXPECT_TRUE(state->hasPendingCloudChanges());
}

TEST_F(OperationsTest, TheCloudStatusTellsWhatTheCloudCopyIsKnownToBe) {
  using Status = AppProvider::CloudStatus;
  loadedState();
  // With answers held back, the status can be read while a push is still out as well as after it.
  sync.holdRequests = true;
  int moves = 0;
  QObject::connect(state.get(), &AppProvider::cloudStatusChanged, [&] { ++moves; });
  // Never in touch since the start: nothing says the cloud copy is current.
  EXPECT_EQ(state->cloudStatus(), Status::offline);

  state->createInvoice(sale(1));
  EXPECT_EQ(state->cloudStatus(), Status::syncing);  // waiting for the debounce
  timers.advance(300);
  ASSERT_EQ(sync.backupCalls, 1);
  EXPECT_EQ(state->cloudStatus(), Status::syncing);
  sync.answerBackup(false);
  EXPECT_EQ(state->cloudStatus(), Status::failed);

  // A failure stays shown while the next change waits, until a push succeeds.
  state->createInvoice(sale(2));
  // The same wait showed syncing at the first write; now the earlier failure takes precedence
  // until the push really starts.
  EXPECT_EQ(state->cloudStatus(), Status::failed);
  timers.advance(300);
  EXPECT_EQ(state->cloudStatus(), Status::syncing);
  sync.answerBackup(true);
  EXPECT_EQ(state->cloudStatus(), Status::synced);
  // The least that the steps above need: offline to syncing, to failed, to syncing, to synced
  // makes four.
  EXPECT_GE(moves, 4);

  // No address or nobody signed in: offline, whatever went before.
  sync.pushReady = false;
  // The status follows pushReady at the moment it is read; no push or timer runs between the
  // change and the check.
  EXPECT_EQ(state->cloudStatus(), Status::offline);
  sync.pushReady = true;

  // A failed manual sync is a failure too.
  sync.holdRequests = false;
  // Both directions are set to fail, so the result is a failure whichever way the sync goes once
  // it sees a tag unlike the stored one.
  sync.restoreResult = false;
  sync.backupResult = false;
  sync.etagAnswer = QStringLiteral("other-tag");
  // Left empty until the callback runs, which tells a callback that was not called from one that
  // reported failure.
  std::optional<bool> success;
  state->syncWithCloud([&](const RowMap& result) { success = result["success"].get<bool>(); });
  ASSERT_TRUE(success.has_value());
  EXPECT_FALSE(*success);
  EXPECT_EQ(state->cloudStatus(), Status::failed);
}

// ---- The poll's decisions -------------------------------------------------------------

TEST_F(OperationsTest, PollDecisionTable) {
  // One row is one state of the world before a poll step. cloudTag is what the cloud answers for
  // its copy, localTag the tag stored at the last sync, and pushes and pulls are the requests
  // expected in all, including those of a cycle begun before the poll.
  struct Case {
    const char* name;
    bool pushing;
    QString phone;
    bool pending;
    std::optional<QString> cloudTag;
    QString localTag;
    int pushes;
    int pulls;
    bool emptyBooks = false;
  };
  const Case cases[] = {
      // The cycle started by the change pulls first and is still out: the poll adds nothing.
      {"a cycle is running", true, "9876543210", false, QStringLiteral("new"), "old", 0, 1},
      {"short phone", false, "98765", false, QStringLiteral("new"), "old", 0, 0},
      // The cloud moved on: its snapshot is merged before anything goes up, and this pull fails.
      {"local changes pending", false, "9876543210", true, QStringLiteral("new"), "old", 0, 1},
      {"local changes pending, nothing new", false, "9876543210", true, QStringLiteral("same"), "same", 1, 0},
      {"no tag from the cloud, nothing in the books", false, "9876543210", false, QStringLiteral(""), "old", 0, 0, true},
      // Books the cloud lacks are not in sync with it: they go up, asked or not.
      {"no tag from the cloud, a party in the books", false, "9876543210", false, QStringLiteral(""), "old", 1, 0},
      {"equal tag", false, "9876543210", false, QStringLiteral("same"), "same", 0, 0},
      {"different tag", false, "9876543210", false, QStringLiteral("new"), "old", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place: the counters and the hold start afresh for this row, while the object
    // handed to the provider stays the same one.
    sync = ScriptedSyncService{};
    store.companies = {company(1, "Sharma Traders", c.phone, c.phone)};
    store.company(1).parties = c.emptyBooks ? std::vector<Party>{} : std::vector<Party>{partyOf(1, "A")};
    store.settings = {{"user_phone", c.phone},
                      {"is_registered", "true"},
                      {"owner_verified", c.phone},
                      {"last_synced_cloud_etag", c.localTag}};
    loadedState();
    // Set after the load, so the tag is seen only by the cycle or poll step started below.
    sync.etagAnswer = c.cloudTag;
    // Scheduling and letting the 300 ms pass starts a cycle whose pull stays unanswered. The hold
    // is then lifted, so a request added by the poll itself would get its answer at once and show
    // in the counts.
    if (c.pushing) {
      sync.holdRequests = true;
      state->scheduleAutoCloudSync();
      timers.advance(300);
      sync.holdRequests = false;
    } else if (c.pending) {
      // Scheduled without moving the timers: the change is waiting, but no cycle has begun when
      // the poll step runs.
      state->scheduleAutoCloudSync();
    }
    state->handleLifecycleState(AppLifecycleState::resumed);  // runs one poll step at once
    EXPECT_EQ(sync.backupCalls, c.pushes);
    // Holds one entry for each pull asked for, so its size is the number of pulls.
    EXPECT_EQ(sync.restorePhones.size(), c.pulls);
  }
}

// ---- Notices ------------------------------------------------------------------------------

TEST_F(OperationsTest, NoticeTextsFollowTheBooks) {
  // Five items at 0 against a threshold of 2. The message names the first two and counts the rest,
  // hence "+3 more".
  for (int i = 1; i <= 5; ++i) {
    Item item;
    item.id = i;
    item.name = QStringLiteral("Item %1").arg(i);
    item.stockQuantity = 0;
    item.lowStockThreshold = 2;
    store.company(1).items.push_back(item);
  }
  Invoice a = sale(100.4), b = sale(200.4), cancelled = sale(50), paid = sale(70);
  qint64 id = 0;
  for (Invoice* document : {&a, &b, &cancelled, &paid}) {
    document->id = ++id;
    document->invoiceNumber = QStringLiteral("INV-%1").arg(id);
  }
  // Neither of these may count as open: the cancelled sale still carries a balance of 50, and the
  // paid one has a balance of 0. That leaves b as the unpaid bill and a, with 20 of 100.40 paid,
  // as the part-paid one.
  cancelled.isCancelled = true;
  paid.balanceDue = 0;
  a.paidAmount = 20;
  a.balanceDue = 80.4;
  // The customer also paid 100 against no bill: the balance, not the bills, is what is owed.
  Party owing = partyOf(1, QStringLiteral("A"));
  // 80.40 + 200.40 - 100 = 180.80, the sum in the title. The open bills alone would come to
  // 280.80. The second party owes nothing, so the title speaks of one party.
  owing.currentBalance = 80.4 + 200.4 - 100;
  store.company(1).parties = {owing, partyOf(2, QStringLiteral("B"))};
  // Placed in the books directly, each under a number of its own: two documents sharing one
  // would add a notice of their own.
  for (Invoice* placed : {&a, &b, &cancelled, &paid}) placed->invoiceNumber = QStringLiteral("INV-%1").arg(*placed->id);
  store.company(1).invoices = {a, b, cancelled, paid};
  loadedState();

  // A reference to the provider's own list, so find() also searches the list as rebuilt by the
  // later load. Iterators found before that load must not be used after it.
  const auto& notices = state->zelkNotifications();
  auto find = [&](const QString& id) {
    return std::find_if(notices.begin(), notices.end(), [&](const ZelkNotification& n) { return n.id == id; });
  };
  const auto low = find(QStringLiteral("low_stock_summary"));
  ASSERT_NE(low, notices.end());
  EXPECT_EQ(low->title, QStringLiteral("5 Items Running Low on Stock"));
  EXPECT_EQ(low->message,
            QStringLiteral("Items like Item 1, Item 2 +3 more have reached low stock limits. Tap to review inventory."));
  const auto due = find(QStringLiteral("payment_due_summary"));
  ASSERT_NE(due, notices.end());
  EXPECT_EQ(due->title, QStringLiteral("₹180.80 Due from 1 Party"));
  EXPECT_EQ(due->message, QStringLiteral("1 unpaid invoice and 1 part-paid invoice pending. Tap to view parties and "
                                         "send payment reminders."));

  // Marks outlive the rebuild of the next load; a dismissed kind stays away.
  state->markNotificationAsRead(QStringLiteral("low_stock_summary"));
  state->dismissNotification(QStringLiteral("payment_due_summary"));
  state->loadAllData(true);
  EXPECT_EQ(find(QStringLiteral("payment_due_summary")), state->zelkNotifications().end());
  EXPECT_TRUE(find(QStringLiteral("low_stock_summary"))->isRead);
  // One notice is read and the other dismissed, so this also shows that the books gave rise to no
  // further notice.
  EXPECT_EQ(state->unreadNotificationCount(), 0);
}

// A receipt that no bill was linked to can leave the customers owing nothing although bills
// are still open: no one is then said to owe.
TEST_F(OperationsTest, NoDueNoticeWhileReceiptsCoverTheOpenBills) {
  Invoice open = sale(500);
  open.id = 1;
  Party paidUp = partyOf(1, QStringLiteral("A"));
  // The invoice keeps its balance of 500, and the party's balance of 0 still decides that nothing
  // is due.
  paidUp.currentBalance = 0;
  store.company(1).parties = {paidUp};
  store.company(1).invoices = {open};
  loadedState();
  for (const ZelkNotification& n : state->zelkNotifications()) EXPECT_NE(n.id, QStringLiteral("payment_due_summary"));
}

TEST_F(OperationsTest, OneLowStockItemIsNamedAlone) {
  // Stock and threshold stay at the defaults of Item, which already count as low. With a single
  // name the message has no "+n more" part.
  Item item;
  item.id = 1;
  item.name = QStringLiteral("Soap");
  store.company(1).items = {item};
  loadedState();
  ASSERT_FALSE(state->zelkNotifications().empty());
  EXPECT_EQ(state->zelkNotifications().front().title, QStringLiteral("1 Item Running Low on Stock"));
  EXPECT_EQ(state->zelkNotifications().front().message,
            QStringLiteral("Items like Soap have reached low stock limits. Tap to review inventory."));
}

// Answers a notice request at once with whatever notice holds at that moment, so a test can change
// the broadcast between two refreshes.
class BroadcastSync : public ScriptedSyncService {
 public:
  std::optional<RowMap> notice;
  void fetchBroadcastNotice(NoticeCallback done) override { done(notice); }
};

TEST_F(OperationsTest, ABroadcastLeadsTheListAndComesBackWhenItChanges) {
  loadedState();
  // Declared before the provider that uses it, so it outlives that provider. A provider of its own
  // is needed because loadedState() wires in the fixture's sync.
  BroadcastSync feed;
  AppProvider::Services services = scriptedServices(store, feed, identity, drive, clock, timers);
  AppProvider provider(services);
  provider.loadAllData(true);
  // The blanks around the message are cut off, and updatedAt becomes part of the notice id: v1
  // gives admin_broadcast_v1.
  feed.notice = RowMap::parse(R"({"broadcast": {"enabled": true, "message": " Diwali offer ", "updatedAt": "v1"}})");
  provider.refreshZelkNotifications();
  ASSERT_FALSE(provider.zelkNotifications().empty());
  EXPECT_EQ(provider.zelkNotifications().front().id, QStringLiteral("admin_broadcast_v1"));
  EXPECT_EQ(provider.broadcastNotice(), QStringLiteral("Diwali offer"));

  provider.dismissNotification(QStringLiteral("admin_broadcast_v1"));
  provider.refreshZelkNotifications();
  EXPECT_TRUE(provider.zelkNotifications().empty());
  EXPECT_EQ(provider.broadcastNotice(), QStringLiteral("Diwali offer"));  // the banner still shows

  // The dismissal was stored for the id ending in v1. A new updatedAt makes a new id, so the
  // broadcast shows again and counts as unread.
  feed.notice = RowMap::parse(R"({"broadcast": {"enabled": true, "message": "New", "updatedAt": "v2"}})");
  provider.refreshZelkNotifications();
  ASSERT_EQ(provider.zelkNotifications().size(), 1u);
  EXPECT_FALSE(provider.zelkNotifications().front().isRead);

  // Switching the broadcast off takes the banner away even though a message is still sent along.
  feed.notice = RowMap::parse(R"({"broadcast": {"enabled": false, "message": "New"}})");
  provider.refreshZelkNotifications();
  EXPECT_FALSE(provider.broadcastNotice());
}

// ---- Loyalty ------------------------------------------------------------------------------

TEST_F(OperationsTest, LoyaltyEarnsAndRedeemsWithinTheBalance) {
  // balance is what the party holds before the step and expectedPoints what it holds after. In the
  // third row 50 points are asked for but 30 are held: 30 are spent, and 250 / 100 earns 2 whole
  // points, leaving 2. A rate of 0 turns earning off, whereas a rate that is no number falls back
  // to 100, so 500 earns 5.
  struct Case {
    const char* name;
    double balance;
    double sale;
    double redeem;
    QString earnRate;
    QString enabled;
    double expectedPoints;
    double redeemedRow;  // 0 for no redeemed row
    double earnedRow;    // 0 for no earned row
  };
  const Case cases[] = {
      {"250 at 100 earns 2", 0, 250, 0, "100.0", "true", 2, 0, 2},
      {"99 earns nothing", 0, 99, 0, "100.0", "true", 0, 0, 0},
      {"redeeming more than held spends only the balance", 30, 250, 50, "100.0", "true", 2, -30, 2},
      {"below the minimum nothing is redeemed", 30, 0, 5, "100.0", "true", 30, 0, 0},
      {"switched off: redemption only", 30, 500, 20, "100.0", "false", 10, -20, 0},
      {"earn rate 0 earns nothing", 0, 500, 0, "0", "true", 0, 0, 0},
      {"unreadable rate earns at 100", 0, 500, 0, "abc", "true", 5, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.company(1).parties = {partyOf(1, "A")};
    store.company(1).parties[0].loyaltyPoints = c.balance;
    // The store lasts through all rows. An earned row of 2 left by the first case would be read as
    // the result of the second, which expects none.
    store.loyaltyLedger.clear();
    store.settings.insert("loyalty_earn_rate", c.earnRate);
    store.settings.insert("loyalty_enabled", c.enabled);
    loadedState();
    state->processInvoiceLoyalty("2026-03-01", 7, "INV-7", 1, "A", c.sale, c.redeem);
    EXPECT_DOUBLE_EQ(state->parties().front().loyaltyPoints, c.expectedPoints);
    double redeemed = 0, earned = 0;
    for (const RowMap& row : store.loyaltyLedger) {
      if (row["type"] == "redeemed") {
        redeemed = row["points"].get<double>();
        // The two columns have opposite signs: 30 points spent are written as -30 points and an
        // amount of 30.
        EXPECT_DOUBLE_EQ(row["amount"].get<double>(), -redeemed);  // redeem rate 1: the discount given
      }
      if (row["type"] == "earned") earned = row["points"].get<double>();
    }
    EXPECT_DOUBLE_EQ(redeemed, c.redeemedRow);
    EXPECT_DOUBLE_EQ(earned, c.earnedRow);
  }
}

TEST_F(OperationsTest, PointsOfASaleFollowItsEditCancelAndDelete) {
  loadedState();
  const qint64 id = state->createInvoice(sale(500));
  // Points come from this step, not from createInvoice(): 500 at the default rate of 100 gives 5.
  state->processInvoiceLoyalty("2026-03-01", id, "INV", 1, "A", 500, 0);
  EXPECT_DOUBLE_EQ(store.points(1), 5);

  Invoice old = state->sales().front();
  Invoice smaller = old;
  smaller.grandTotal = 200;
  // The edit brings the points into line by itself, from 5 to 2, without the loyalty step being
  // run.
  state->updateInvoice(smaller, old);
  EXPECT_DOUBLE_EQ(store.points(1), 2);
  // The editor runs the loyalty step again after saving: nothing is earned twice.
  state->processInvoiceLoyalty("2026-03-01", id, "INV", 1, "A", 200, 0);
  EXPECT_DOUBLE_EQ(store.points(1), 2);

  // Cancelling takes back the 2 points the sale stood at after the edit, not the 5 it first
  // earned; otherwise the balance would fall to -3.
  state->cancelInvoice(id);
  EXPECT_DOUBLE_EQ(store.points(1), 0);
  // The provider's own copy must agree with the store after the cancellation.
  EXPECT_DOUBLE_EQ(state->parties().front().loyaltyPoints, 0);

  const qint64 second = state->createInvoice(sale(300));
  state->processInvoiceLoyalty("2026-03-01", second, "INV", 1, "A", 300, 0);
  EXPECT_DOUBLE_EQ(store.points(1), 3);
  state->deleteInvoice(second);
  EXPECT_DOUBLE_EQ(store.points(1), 0);
}

TEST_F(OperationsTest, ManualAdjustmentNeverLeavesANegativeBalance) {
  store.company(1).parties[0].loyaltyPoints = 5;
  store.settings.insert("loyalty_redeem_rate", "2");
  loadedState();
  // Taking 20 from a balance of 5 stops at 0. The ledger records the 5 points really lost, worth 5
  // x 2 = 10 at the redeem rate, and the empty note is replaced by a standard text.
  state->adjustPartyLoyaltyPoints(1, QString(), -20);
  EXPECT_DOUBLE_EQ(store.points(1), 0);
  ASSERT_EQ(store.loyaltyLedger.size(), 1u);
  EXPECT_EQ(store.loyaltyLedger[0]["points"], -5.0) << "the points the balance really lost";
  EXPECT_EQ(store.loyaltyLedger[0]["amount"], 10.0);
  EXPECT_EQ(store.loyaltyLedger[0]["notes"], "Manual adjustment by admin");
  // A party that is not in the books is refused with an exception.
  EXPECT_THROW(state->adjustPartyLoyaltyPoints(99, QString(), 5), std::runtime_error);
}

TEST_F(OperationsTest, LoyaltySettingsAreWrittenAsDecimals) {
  loadedState();
  // The minimum to redeem (10) comes before the redeem rate (0.5). Whole numbers are stored with a
  // decimal part, 100 as "100.0".
  state->updateLoyaltySettings(false, 100, 10, 0.5);
  EXPECT_EQ(store.settings.value("loyalty_earn_rate"), "100.0");
  EXPECT_EQ(store.settings.value("loyalty_redeem_rate"), "0.5");
  EXPECT_EQ(store.settings.value("loyalty_min_redeem_points"), "10.0");
  EXPECT_FALSE(state->loyaltyEnabled());
}

// ---- Financial year -------------------------------------------------------------------

TEST_F(OperationsTest, FinancialYearPrefixNamesTheAprilToMarchYear) {
  // January to March belong to the year that began the April before, so 1 February 2026 gives
  // 25-26. Years are cut to two digits and wrap at the century: December 2099 gives 99-00, and so
  // does January 2000, which lies in 1999-2000.
  const struct {
    QDate start;
    const char* prefix;
  } cases[] = {{QDate(2025, 4, 1), "INV-25-26-"}, {QDate(2026, 2, 1), "INV-25-26-"},
               {QDate(2099, 12, 1), "INV-99-00-"}, {QDate(2000, 1, 5), "INV-99-00-"}};
  for (const auto& c : cases) {
    EXPECT_EQ(AppProvider::financialYearInvoicePrefix(c.start), QString::fromLatin1(c.prefix)) << c.prefix;
  }

  loadedState();
  // Opened two months before the year ends: the end stays 31 March 2026 rather than moving to
  // twelve months after the start.
  state->openFinancialYear(QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QStringLiteral("late start"));
  ASSERT_EQ(store.years.size(), 1u);
  EXPECT_EQ(store.years[0].endDate.date(), QDate(2026, 3, 31));
  ASSERT_FALSE(store.updated.empty());
  EXPECT_EQ(store.updated.back().invoicePrefix, QStringLiteral("INV-25-26-"));
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, QStringLiteral("INV-25-26-"));

  // A year that cannot be stored leaves the company's prefix as it was.
  store.failYears = true;
  // This start would give INV-27-28-. Since the year is refused, neither the stored company nor
  // the provider's copy may show that prefix.
  EXPECT_THROW(state->openFinancialYear(QDateTime(QDate(2027, 4, 1), QTime(0, 0)), QString()), std::runtime_error);
  EXPECT_EQ(store.years.size(), 1u);
  EXPECT_EQ(store.updated.back().invoicePrefix, QStringLiteral("INV-25-26-"));
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, QStringLiteral("INV-25-26-"));
}

// ---- Logout ---------------------------------------------------------------------------

TEST_F(OperationsTest, AccountLogoutWithUnsentChangesKeepsTheBooksWhenThePushFails) {
  loadedState();
  state->createInvoice(sale(100));
  ASSERT_TRUE(state->hasPendingCloudChanges());
  std::optional<RowMap> result;
  // The scheduled push has not run, as no timer was moved, so logging out has to try one itself,
  // and that one fails.
  sync.backupResult = false;
  state->logoutAccount([&](const RowMap& r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], false);
  EXPECT_EQ((*result)["unsentChanges"], true);
  EXPECT_EQ(store.resets, 0);
  EXPECT_EQ(state->sales().size(), 1u);
  EXPECT_TRUE(state->currentBusiness());

  // A push that never answers is given up on after the time-out, books kept.
  sync.holdRequests = true;
  result.reset();
  state->logoutAccount([&](const RowMap& r) { result = r; });
  // With the answer held back the logout stays open, neither done nor failed, until the time-out.
  EXPECT_FALSE(result);
  timers.advance(AppProvider::kLogoutPushTimeoutMs);
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], false);
  sync.answerBackup(true);  // a late answer changes nothing
  EXPECT_EQ(store.resets, 0);

  // Logging out anyway wipes the books and stops the poll.
  result.reset();
  // Requests are still held here, so an immediate result shows that this mode does not wait for a
  // push.
  state->logoutAccount([&](const RowMap& r) { result = r; }, AppProvider::LogoutMode::discardUnsent);
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], true);
  EXPECT_EQ(store.resets, 1);
  EXPECT_FALSE(state->currentBusiness());
  EXPECT_TRUE(state->invoices().empty());
  EXPECT_FALSE(state->hasPendingCloudChanges());
  EXPECT_EQ(state->getSetting(QStringLiteral("is_registered")), QStringLiteral("false"));
  // Neither the wait before a push nor the poll may remain, or it would run later against the
  // emptied books.
  EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(OperationsTest, AccountLogoutPushesFirstAndThenWipes) {
  sync.backupResult = true;
  loadedState();
  state->createInvoice(sale(100));
  std::optional<RowMap> result;
  // The push goes out within the logout call, without the 300 ms wait that a write begins.
  state->logoutAccount([&](const RowMap& r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], true);
  EXPECT_EQ(sync.backupCalls, 1);
  EXPECT_EQ(store.resets, 1);
}

TEST_F(OperationsTest, AfterATeamUserLeavesNobodyHasOwnerRights) {
  SyncUser clerk;
  clerk.name = QStringLiteral("Clerk");
  clerk.role = QStringLiteral("staff");
  loadedState();
  state->setCurrentUser(clerk);
  state->logoutCurrentUser();
  EXPECT_FALSE(state->currentUser());
  EXPECT_TRUE(state->requiresSignIn());
  // Having no current user does not by itself mean the owner is there. The rights of the owner
  // come back only with ownerSignedIn() below.
  EXPECT_FALSE(state->canAccess(QStringLiteral("sales"), QStringLiteral("delete")));
  EXPECT_EQ(store.sessionClears, 1);
  EXPECT_EQ(state->sales().size(), 0u);
  state->ownerSignedIn();
  EXPECT_TRUE(state->canAccess(QStringLiteral("sales"), QStringLiteral("delete")));
}

}  // namespace
}  // namespace zelk::test
