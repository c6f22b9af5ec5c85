// Full loads that read on a worker: what the window sees while they read and when they end.
#include "database_state_fixture.h"
#include "operations_store.h"
#include "state_fixture.h"
#include "support/books_load.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <vector>

namespace zelk::test {
namespace {

// The memory books, read on another thread through a copy taken when the load starts. Each
// load's read waits until the test opens its gate, and may be made to fail.
class ThreadedStore : public OperationsStore {
 public:
  // One gate for each reader handed out, in the order of the loads: gate 0 belongs to the first
  // load, gate 1 to the second.
  std::vector<std::shared_ptr<QSemaphore>> gates;
  std::optional<QString> failRead;

  std::unique_ptr<BooksStore> readerForAnotherThread() override {
    // Copies only the memory books, at the moment the load starts. What a test changes in the
    // store afterwards does not reach a read that is already under way.
    auto reader = std::make_unique<MemoryBooksStore>(static_cast<const MemoryBooksStore&>(*this));
    // The gate is shared between this list and the reader, so it stays alive for a waiting worker
    // even when the list grows.
    auto gate = gates.emplace_back(std::make_shared<QSemaphore>(0));
    // Copied on the calling thread, so a test has to set failRead before it starts the load that
    // should fail.
    const std::optional<QString> failure = failRead;
    reader->duringRead = [gate, failure] {
      gate->acquire();
      if (failure) throw BooksReadError(QStringLiteral("the parties"), failure->toStdString());
    };
    return reader;
  }
};

class WorkerLoadTest : public ::testing::Test {
 protected:
  ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toMSecsSinceEpoch()};
  ManualTimers timers{clock};
  ThreadedStore store;
  ScriptedSyncService sync;
  ScriptedDeviceIdentity identity;
  CountingDrive drive;
  std::unique_ptr<AppProvider> state;
  int notices = 0;
  // The parties each notice found in the state, and whether it named every area.
  std::vector<std::pair<std::vector<QString>, bool>> seen;

  void SetUp() override {
    // A read held at its gate keeps a thread of the pool: the next load needs another.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(4, QThreadPool::globalInstance()->maxThreadCount()));
    store.companies = {company(1, "Sharma Traders", "9876543210", QStringLiteral("9876543210")),
                       company(2, "Mehta Exports", "9876543210", QStringLiteral("9876543210"))};
    store.company(1).parties = {partyOf(1, "Kumar Stores")};
    store.company(2).parties = {partyOf(7, "Verma & Sons"), partyOf(8, "Zaveri Gems")};
    AppProvider::Services services = scriptedServices(store, sync, identity, drive, clock, timers);
    // Asks for loads on a worker. It takes effect only if the store can provide a reader for
    // another thread, as a later test shows.
    services.fullLoadsOnWorker = true;
    state = std::make_unique<AppProvider>(services);
    QObject::connect(state.get(), &AppProvider::changed, [this] {
      ++notices;
      seen.emplace_back(partyNames(), state->lastChange().everything());
    });
  }

  void TearDown() override {
    // No read is left waiting on a gate when the test ends.
    for (const auto& gate : store.gates) gate->release(8);
    // The state goes before the pool is drained, and draining it keeps a late read from running on
    // into the next test.
    state.reset();
    QThreadPool::globalInstance()->waitForDone();
  }

  // Loads are counted from 0. at() throws when the given load has not asked for its reader yet.
  void open(size_t load) { store.gates.at(load)->release(); }

  // Brings in the first company's books and then clears the counters, so that a test sees only the
  // notices of its own loads. Its next load waits at gate 1.
  void loadFirst() {
    state->loadAllData(true);
    open(0);
    ASSERT_TRUE(waitForBooks(*state));
    notices = 0;
    seen.clear();
  }

  std::vector<QString> partyNames() const {
    std::vector<QString> names;
    for (const Party& party : state->parties()) names.push_back(party.name);
    return names;
  }
};

TEST_F(WorkerLoadTest, TheBooksComeInAtOnceWithOneNoticeAndTheCallerIsToldAfter) {
  loadFirst();
  // Set before the load starts, because the reader's copy is taken then and decides which company
  // is read.
  store.activeId = 2;
  std::vector<QString> seenByCaller;
  state->loadAllData(true, [&] { seenByCaller = partyNames(); });

  // While the worker reads, the window keeps what it showed and is told nothing.
  EXPECT_TRUE(state->readingBooks());
  EXPECT_EQ(partyNames(), std::vector<QString>{"Kumar Stores"});
  EXPECT_EQ(notices, 0);
  EXPECT_TRUE(seenByCaller.empty());

  open(1);
  ASSERT_TRUE(waitForBooks(*state));
  const std::vector<QString> second{"Verma & Sons", "Zaveri Gems"};
  EXPECT_EQ(partyNames(), second);
  EXPECT_EQ(state->currentBusiness()->name, "Mehta Exports");
  // The first notice already finds the whole new books (later ones are the notices' refresh).
  ASSERT_FALSE(seen.empty());
  // A notice sent while the lists were only partly replaced would show the old parties, so the
  // later notices are checked as well as the first.
  for (const auto& [parties, everything] : seen) EXPECT_EQ(parties, second);
  EXPECT_TRUE(seen.front().second);
  EXPECT_EQ(seenByCaller, second);
}

TEST_F(WorkerLoadTest, AWriteDuringTheLoadIsRefusedAndChangesNothingButSettingsWrittenMeanwhileStay) {
  store.settings.insert("invoice_prefix", "INV-");
  loadFirst();
  state->loadAllData(true);

  Invoice sale = invoiceOf(InvoiceType::sale, 0);
  sale.partyName = QStringLiteral("Kumar Stores");
  Business renamed = *state->currentBusiness();
  renamed.name = QStringLiteral("Sharma & Sons");
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"a sale", [&] { state->createInvoice(sale); }},
      {"a company edit", [&] { state->updateBusiness(renamed); }},
      {"clearing all transactions", [&] { state->resetAllTransactions(); }},
      {"deleting a company", [&] { state->deleteBusiness(2); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    try {
      write();
      ADD_FAILURE() << "the write went through";
    } catch (const std::runtime_error& error) {
      // The text is compared too, so that a runtime_error with another cause does not pass for the
      // refusal.
      EXPECT_STREQ(error.what(), AppProvider::kReadingBooksRefusal);
    }
  }
  // Looks into the store directly: a write that got that far and threw only afterwards would be
  // found here.
  EXPECT_TRUE(store.documents().empty());
  EXPECT_TRUE(store.updated.empty());
  EXPECT_TRUE(store.deleted.isEmpty());
  EXPECT_EQ(notices, 0);
  // A setting is no record of the books: it is written, and the load does not put it back.
  EXPECT_TRUE(state->updateSetting(QStringLiteral("invoice_prefix"), QStringLiteral("BILL-")));

  open(1);
  ASSERT_TRUE(waitForBooks(*state));
  // The reader's copy was taken while the prefix was still "INV-", so assigning its settings would
  // have undone the change.
  EXPECT_EQ(state->getSetting(QStringLiteral("invoice_prefix")), "BILL-");
  EXPECT_EQ(state->currentBusiness()->name, "Sharma Traders");
  // The same sale that was refused above goes through once the books are in, so the refusal came
  // from the load and not from the document.
  EXPECT_NO_THROW(state->createInvoice(sale));
  EXPECT_EQ(store.documents().size(), 1u);
}

TEST_F(WorkerLoadTest, AnOlderLoadEndingLastIsDroppedAndEveryCallerHearsOfTheNewerBooks) {
  loadFirst();
  int firstDone = 0, secondDone = 0;
  state->loadAllData(true, [&] { ++firstDone; });
  store.activeId = 2;
  state->loadAllData(true, [&] { ++secondDone; });

  // Opens the newer load first, while the older one still waits at gate 1.
  open(2);
  ASSERT_TRUE(waitForBooks(*state));
  EXPECT_EQ(state->currentBusiness()->name, "Mehta Exports");
  // The first caller is told although its own read has not finished: its callback is answered
  // together with the newer books.
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 1);
  const int noticesOfNewer = notices;

  // The first read ends now, with the first company's books: nothing of it is assigned.
  open(1);
  // Waiting for the pool ends the read, and processing events lets a result it may have posted
  // arrive. Without both, the checks below could pass before the old books had a chance to come
  // in.
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_EQ(state->currentBusiness()->name, "Mehta Exports");
  EXPECT_EQ(partyNames(), (std::vector<QString>{"Verma & Sons", "Zaveri Gems"}));
  EXPECT_EQ(notices, noticesOfNewer);
  EXPECT_EQ(firstDone, 1);
}

TEST_F(WorkerLoadTest, AFailedReadKeepsTheLastGoodListsAndSaysWhatFailed) {
  loadFirst();
  store.activeId = 2;
  store.failRead = QStringLiteral("disk I/O error");
  bool told = false;
  state->loadAllData(true, [&] { told = true; });
  open(1);
  ASSERT_TRUE(waitForBooks(*state));
  // The callback runs after a failed load too, so a caller that waits for it is not left hanging.
  EXPECT_TRUE(told);
  ASSERT_TRUE(state->loadFailure());
  EXPECT_EQ(*state->loadFailure(), QStringLiteral("Could not read the parties: disk I/O error"));
  EXPECT_EQ(partyNames(), std::vector<QString>{"Kumar Stores"});
  // The store already names company 2 as active, but the state keeps the company that belongs to
  // the lists it still shows.
  EXPECT_EQ(state->currentBusiness()->name, "Sharma Traders");
  EXPECT_FALSE(state->isLoading());
}

// Although the worker is asked for, the load finishes inside loadAllData: the callback has run and
// the parties are there when the call returns, with no waiting.
TEST_F(WorkerLoadTest, AStoreWithoutAReaderForAnotherThreadIsReadWhereItIs) {
  MemoryBooksStore plain;
  plain.companies = store.companies;
  plain.company(1).parties = {partyOf(1, "Kumar Stores")};
  AppProvider::Services services = scriptedServices(plain, sync, identity, drive, clock, timers);
  services.fullLoadsOnWorker = true;
  AppProvider here(services);
  bool done = false;
  here.loadAllData(true, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_FALSE(here.readingBooks());
  ASSERT_EQ(here.parties().size(), 1u);
  EXPECT_EQ(here.parties().front().name, "Kumar Stores");
}

// The database file, read through a connection of its own on a worker.
class WorkerLoadOnDatabaseTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    AppProvider::Services services = databaseServices();
    services.fullLoadsOnWorker = true;
    state = std::make_unique<AppProvider>(services);
    state->loadAllData(true);
    // The worker's books must be in before a test begins, because writes are refused while they
    // are being read.
    ASSERT_TRUE(waitForBooks(*state));
  }
  void TearDown() override {
    state.reset();
    QThreadPool::globalInstance()->waitForDone();
  }

  // Counts the rows in the database itself, so it can also answer for a company whose books the
  // state does not show.
  long long partiesOf(qint64 company) {
    return db().queryOne("SELECT COUNT(*) AS n FROM parties WHERE business_id = ?", {company})["n"].get<long long>();
  }
};

TEST_F(WorkerLoadOnDatabaseTest, ACompanySwitchShowsTheChosenCompanysBooksOnceTheyAreIn) {
  Party customer;
  customer.name = QStringLiteral("Kumar Stores");
  state->addParty(customer);
  const qint64 first = *state->currentBusiness()->id;

  Business second;
  second.name = QStringLiteral("Mehta Exports");
  second.phone = QStringLiteral("9876543210");
  const qint64 id = state->addBusiness(second);
  // The caller goes on with the new company at once; its books follow from the worker.
  EXPECT_EQ(state->currentBusiness()->id, id);
  EXPECT_TRUE(state->readingBooks());
  // A party added now could end up in a company whose books are not loaded yet. The count on the
  // next line confirms that the refusal left no row behind.
  EXPECT_THROW(state->addParty(customer), std::runtime_error);
  EXPECT_EQ(partiesOf(id), 0);
  ASSERT_TRUE(waitForBooks(*state));
  EXPECT_TRUE(state->parties().empty());

  state->switchBusiness(first);
  ASSERT_TRUE(waitForBooks(*state));
  EXPECT_EQ(state->currentBusiness()->id, first);
  // The party added before the switch comes back from the file, which shows that the books read
  // are those of the company chosen and not the empty ones shown before.
  ASSERT_EQ(state->parties().size(), 1u);
  EXPECT_EQ(state->parties().front().name, "Kumar Stores");
}

TEST_F(WorkerLoadOnDatabaseTest, ClearingAllTransactionsDeletesAndReadsOnTheWorker) {
  state->recordExpense(QStringLiteral("Rent"), QStringLiteral("2026-03-01"), QString(), QString(), PaymentMode::cash,
                       500, QString());
  ASSERT_EQ(state->invoices().size(), 1u);
  // The outer optional tells whether the callback has run, the inner one holds the failure text. A
  // success is therefore an outer value with nothing inside.
  std::optional<std::optional<QString>> answer;
  state->resetAllTransactions([&](const std::optional<QString>& failure) { answer = failure; });
  EXPECT_TRUE(state->readingBooks());
  ASSERT_TRUE(waitForBooks(*state));
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
  EXPECT_TRUE(state->invoices().empty());
  // The empty list in the state could also come from a faulty read, so the table itself is
  // counted.
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM invoices")["n"].get<long long>(), 0);
}

TEST_F(WorkerLoadOnDatabaseTest, DeletingACompanyDeletesOnTheWorkerAndAFailureChangesNothing) {
  const qint64 first = *state->currentBusiness()->id;
  Business second;
  second.name = QStringLiteral("Mehta Exports");
  second.phone = QStringLiteral("9876543210");
  const qint64 id = state->addBusiness(second);
  ASSERT_TRUE(waitForBooks(*state));
  Party customer;
  customer.name = QStringLiteral("Verma & Sons");
  // Gives the second company a row of its own, so that the count of zero after the deletion means
  // something.
  state->addParty(customer);
  state->switchBusiness(first);
  ASSERT_TRUE(waitForBooks(*state));
  ASSERT_EQ(state->businesses().size(), 2u);

  std::optional<std::optional<QString>> answer;
  state->deleteBusiness(id, [&](const std::optional<QString>& failure) { answer = failure; });
  EXPECT_TRUE(state->readingBooks());
  // The answer must not come during the call itself, since the deletion is still to be done on the
  // worker.
  EXPECT_FALSE(answer.has_value());
  ASSERT_TRUE(waitForBooks(*state));
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
  ASSERT_EQ(state->businesses().size(), 1u);
  EXPECT_EQ(state->businesses().front().id, first);
  EXPECT_EQ(partiesOf(id), 0);

  // The last company is never deleted: the worker's refusal comes back and the books stay.
  answer.reset();
  // The call itself does not throw. The refusal arises on the worker and reaches the caller as the
  // failure text, after which the company and its place as the current one are checked.
  state->deleteBusiness(first, [&](const std::optional<QString>& failure) { answer = failure; });
  ASSERT_TRUE(waitForBooks(*state));
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ(answer->value(), QString::fromUtf8(DBHelper::kLastCompanyMessage));
  ASSERT_EQ(state->businesses().size(), 1u);
  EXPECT_EQ(state->currentBusiness()->id, first);
}

}  // namespace
}  // namespace zelk::test
