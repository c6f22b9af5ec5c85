// Actions that change a few records of large books (imports, a financial year, a merge of the
// cloud's snapshot, the bank page's refresh, a passbook rebuild) follow those records instead of
// reading the books again: afterwards the state is what a fresh full load of the same file
// reads, and listeners heard of it once, told what changed.
#include "database_state_fixture.h"
#include "state_comparison.h"

#include "providers/csv_import.h"
#include "providers/database_books_store.h"
#include "services/cloud_sync_service.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <stdexcept>

namespace zelk::test {
namespace {

class RecordFollowTest : public DatabaseStateTest {
 protected:
  void SetUp() override {
    DatabaseStateTest::SetUp();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    Party ramesh;
    ramesh.name = QStringLiteral("Ramesh");
    ramesh.phone = QStringLiteral("9000000001");
    rameshId = *state->addParty(ramesh).id;
    Item rice;
    rice.name = QStringLiteral("Rice");
    rice.salePrice = 50;
    rice.stockQuantity = 40;
    riceId = state->addItem(rice);
    // Two sales paid into the bank and one in cash, so the passbook has rows to rebuild.
    for (const auto& [number, mode, paid] :
         {std::tuple{"INV-001", PaymentMode::bankTransfer, 300.0}, std::tuple{"INV-002", PaymentMode::cash, 100.0},
          std::tuple{"INV-003", PaymentMode::bankTransfer, 500.0}}) {
      Invoice sale;
      sale.invoiceNumber = QString::fromLatin1(number);
      sale.date = QStringLiteral("2026-02-0") + QString(number).right(1);
      sale.partyId = rameshId;
      sale.partyName = QStringLiteral("Ramesh");
      InvoiceItem line;
      line.itemId = riceId;
      line.itemName = QStringLiteral("Rice");
      line.quantity = 10;
      line.unitPrice = 50;
      line.totalAmount = 500;
      sale.items.push_back(line);
      sale.subtotal = sale.grandTotal = 500;
      sale.paymentMode = mode;
      sale.paidAmount = paid;
      sale.balanceDue = 500 - paid;
      sales.push_back(state->createInvoice(sale));
    }
  }

  // What a fresh full load of the file reads, showing the account the state shows.
  std::unique_ptr<AppProvider> freshLoad() {
    auto fresh = std::make_unique<AppProvider>(databaseServices());
    fresh->loadAllData(true);
    if (state->selectedBankAccount()) fresh->selectBankAccount(*state->selectedBankAccount());
    return fresh;
  }

  // A write the books refuse: any insert into `table`.
  void refuseInserts(const char* table) {
    db().exec(std::string("CREATE TRIGGER refused BEFORE INSERT ON ") + table +
              " BEGIN SELECT RAISE(ABORT, 'refused by the books'); END");
  }

  // The answer of a bank operation that runs beside the window.
  struct BankAnswer {
    bool answered = false;
    std::optional<double> balance;
    QString failure;
  };
  BankAnswer rebuildPassbook(qint64 account) {
    BankAnswer answer;
    state->syncBankTransactionsFromInvoices(account, [&answer](std::optional<double> balance, const QString& failure) {
      answer = {true, balance, failure};
    });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.answered; }, 20000));
    return answer;
  }

  // What another PC changed, as its snapshot: the first sale later, with `note` and paid in
  // full, a document it added (numbered after `round`), and a party and an item new to these
  // books.
  RowMap mergedSnapshot(const QString& note, int round) {
    const Invoice* changed = nullptr;
    for (const Invoice& d : state->invoices())
      if (d.id == sales[0]) changed = &d;
    EXPECT_TRUE(changed && changed->uid);
    if (!changed) return RowMap::object();
    auto mapOf = [](const Invoice& d) {
      RowMap map = d.toMap();
      RowMap lines = RowMap::array();
      for (const InvoiceItem& line : d.items) lines.push_back(line.toMap());
      map["items"] = lines;
      return map;
    };
    const std::string later = "2099-01-0" + std::to_string(round) + "T00:00:00.000";
    RowMap changedLater = mapOf(*changed);
    changedLater["notes"] = note.toStdString();
    changedLater["balanceDue"] = 0.0;
    changedLater["paidAmount"] = 500.0;
    changedLater["updatedAt"] = later;
    RowMap added = mapOf(*changed);
    added["uid"] = "other-pc-document-" + std::to_string(round);
    added["invoiceNumber"] = "INV-10" + std::to_string(round);
    added["updatedAt"] = later;
    Party zoya;
    zoya.name = QStringLiteral("Zoya Traders %1").arg(round);
    zoya.phone = QStringLiteral("984444444%1").arg(round);
    Item dal;
    dal.name = QStringLiteral("Dal %1").arg(round);
    dal.salePrice = 120;
    RowMap parties = RowMap::array();
    for (const Party& p : state->parties()) parties.push_back(p.toMap());
    parties.push_back(zoya.toMap());
    RowMap items = RowMap::array();
    for (const Item& i : state->items()) items.push_back(i.toMap());
    items.push_back(dal.toMap());
    RowMap entry = RowMap::object();
    entry["business"] = state->currentBusiness()->toMap();
    entry["isActive"] = true;
    entry["parties"] = parties;
    entry["items"] = items;
    entry["invoices"] = RowMap::array({changedLater, added});
    RowMap snapshot = RowMap::object();
    snapshot["ownerPhone"] = "9876543210";
    snapshot["businesses"] = RowMap::array({entry});
    return snapshot;
  }

  // Follows the client's last import and waits until the state holds it.
  static void follow(AppProvider& merging) {
    bool followed = false;
    merging.followCloudImport([&followed] { followed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&followed] { return followed; }, 20000));
  }

  // The cloud client of these books, as a pull runs it.
  CloudSyncService::Sources cloudSources() {
    CloudSyncService::Sources sources;
    sources.settings = &helper;
    sources.db = &helper;
    return sources;
  }

  // A state of its own over these books, loaded, whose pulls `cloud` makes.
  struct MergingState {
    explicit MergingState(RecordFollowTest& test) : cloud(test.cloudSources()), state(servicesOf(test, cloud)) {
      state.loadAllData(true);
    }
    static AppProvider::Services servicesOf(RecordFollowTest& test, CloudSyncService& cloud) {
      AppProvider::Services services = test.databaseServices();
      services.sync = &cloud;
      return services;
    }
    CloudSyncService cloud;
    AppProvider state;
  };

  std::unique_ptr<AppProvider> state;
  qint64 rameshId = 0;
  qint64 riceId = 0;
  std::vector<qint64> sales;
};

TEST_F(RecordFollowTest, AnImportFollowsTheRecordsItStored) {
  struct Case {
    const char* what;
    QByteArray file;
    bool items;
  };
  const Case cases[] = {
      {"parties",
       "Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n"
       "Anand Stores,9811111111,Customer,150,,Delhi\nBharat Supply,9822222222,Supplier,0,,\n,9833333333,Customer,0,,\n",
       false},
      {"items", "Item Name,Sale Price,Purchase Price,Stock,Unit,HSN,GST\nAtta,40,30,3,KG,1101,5\nBasmati,90,70,25,KG,,5\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QSignalSpy notices(state.get(), &AppProvider::changed);
    const csv_transfer::ImportOutcome outcome =
        c.items ? csv_transfer::importItems(c.file, *state) : csv_transfer::importParties(c.file, *state);
    ASSERT_EQ(outcome.added, 2);
    ASSERT_EQ(notices.count(), 1);
    const StateChange& change = state->lastChange();
    const unsigned area = c.items ? StateChange::items : StateChange::parties;
    EXPECT_TRUE(change.touches(area));
    EXPECT_FALSE(change.rebuilds(area));
    EXPECT_FALSE(change.touches(StateChange::documents));
    EXPECT_EQ(c.items ? change.itemIds : change.partyIds, QSet<qint64>(outcome.ids.begin(), outcome.ids.end()));
    expectSameState(*state, *freshLoad());
  }
}

TEST_F(RecordFollowTest, AnImportTheBooksRefuseLeavesTheStateAsTheBooksAre) {
  refuseInserts("parties");
  QSignalSpy notices(state.get(), &AppProvider::changed);
  // The refused row is named and left out; nothing else was stored, so nothing is followed.
  const csv_transfer::ImportOutcome outcome =
      csv_transfer::importParties("Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n"
                                  "Anand Stores,9811111111,Customer,0,,\n",
                                  *state);
  EXPECT_EQ(outcome.added, 0);
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(outcome.skipped[0].line, 2);
  EXPECT_EQ(notices.count(), 0);
  EXPECT_EQ(state->parties().size(), 1u);
  expectSameState(*state, *freshLoad());
}

TEST_F(RecordFollowTest, OpeningAYearFollowsTheCompanyAndClosingOneReadsNothing) {
  QSignalSpy notices(state.get(), &AppProvider::changed);
  state->openFinancialYear(QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QString());
  ASSERT_EQ(notices.count(), 1);
  EXPECT_TRUE(state->lastChange().touches(StateChange::companies));
  EXPECT_FALSE(state->lastChange().touches(StateChange::documents | StateChange::parties | StateChange::items));
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, QStringLiteral("INV-25-26-"));
  auto fresh = freshLoad();
  EXPECT_EQ(state->currentBusiness()->toMap().dump(), fresh->currentBusiness()->toMap().dump());
  EXPECT_EQ(mapsOf(state->businesses()), mapsOf(fresh->businesses()));
  expectSameState(*state, *fresh);

  // The closed flag is all a close writes, and the state holds no years.
  state->closeFinancialYear();
  EXPECT_EQ(notices.count(), 1);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM financial_years WHERE is_closed = 1")["n"].get<int>(), 1);
  expectSameState(*state, *freshLoad());
}

TEST_F(RecordFollowTest, AYearWhosePrefixTheBooksRefuseLeavesTheCompanyAsStored) {
  refuseInserts("financial_years");
  QSignalSpy notices(state.get(), &AppProvider::changed);
  EXPECT_THROW(state->openFinancialYear(QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QString()), std::exception);
  EXPECT_EQ(notices.count(), 1);
  // The prefix went back with the refused year.
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, freshLoad()->currentBusiness()->invoicePrefix);
  EXPECT_NE(state->currentBusiness()->invoicePrefix, QStringLiteral("INV-25-26-"));
}

TEST_F(RecordFollowTest, RebuildingAPassbookFollowsItsAccount) {
  ASSERT_TRUE(state->selectedBankAccount());
  const qint64 account = *state->selectedBankAccount()->id;
  // Rows the documents wrote are gone from the books, as in a file from before the passbook.
  db().execute("DELETE FROM bank_transactions WHERE bankAccountId = ?", {account});
  db().execute("UPDATE bank_accounts SET currentBalance = 0 WHERE id = ?", {account});
  QSignalSpy notices(state.get(), &AppProvider::changed);
  const BankAnswer answer = rebuildPassbook(account);
  ASSERT_TRUE(answer.balance) << answer.failure.toStdString();
  ASSERT_EQ(notices.count(), 1);
  EXPECT_TRUE(state->lastChange().rebuilds(StateChange::bank));
  EXPECT_FALSE(state->lastChange().touches(StateChange::documents | StateChange::parties | StateChange::cash));
  EXPECT_DOUBLE_EQ(*answer.balance, 800);
  EXPECT_DOUBLE_EQ(state->selectedBankAccount()->currentBalance, 800);
  EXPECT_EQ(state->bankTransactions().size(), 2u);
  expectSameState(*state, *freshLoad());
}

TEST_F(RecordFollowTest, ARebuildTheBooksRefuseChangesNothing) {
  const qint64 account = *state->selectedBankAccount()->id;
  const size_t rows = state->bankTransactions().size();
  refuseInserts("bank_transactions");
  QSignalSpy notices(state.get(), &AppProvider::changed);
  const BankAnswer answer = rebuildPassbook(account);
  EXPECT_FALSE(answer.balance);
  EXPECT_TRUE(answer.failure.contains(QStringLiteral("refused by the books"))) << answer.failure.toStdString();
  EXPECT_EQ(notices.count(), 0);
  EXPECT_EQ(state->bankTransactions().size(), rows);
  expectSameState(*state, *freshLoad());
}

TEST_F(RecordFollowTest, TheBankPagesRefreshReadsTheAccountsAndTheShownPassbook) {
  const qint64 account = *state->selectedBankAccount()->id;
  // Written past the state, as another program would.
  db().execute("UPDATE bank_accounts SET accountDisplayName = 'Current A/c' WHERE id = ?", {account});
  db().execute("INSERT INTO bank_transactions (bankAccountId, type, partyName, date, amount, balanceAfter, business_id) "
               "VALUES (?, 'deposit', 'Counter', '2026-02-09', 75, 0, 1)",
               {account});
  QSignalSpy notices(state.get(), &AppProvider::changed);
  bool done = false;
  state->reloadBankAccounts([&done] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
  ASSERT_EQ(notices.count(), 1);
  EXPECT_EQ(state->lastChange().areas, unsigned(StateChange::bank));
  EXPECT_EQ(state->selectedBankAccount()->accountDisplayName, QStringLiteral("Current A/c"));
  expectSameState(*state, *freshLoad());
}

TEST_F(RecordFollowTest, AReadOfTheBankThatAWriteOvertookIsReadAgain) {
  const qint64 account = *state->selectedBankAccount()->id;
  bool done = false;
  state->reloadBankAccounts([&done] { done = true; });
  // Before the read beside the window answers, the window deposits cash into the account.
  state->depositCashToBank(account, QStringLiteral("09/02/2026, 10:00 AM"), QStringLiteral("Counter"), 250);
  ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
  expectSameState(*state, *freshLoad());
}

// The merge of a pulled snapshot: a document another PC changed later, one it added, and a party
// and an item new to these books.
TEST_F(RecordFollowTest, AMergedSnapshotIsFollowedRecordByRecord) {
  const RowMap snapshot = mergedSnapshot(QStringLiteral("Delivered by the other PC"), 1);

  MergingState pulling(*this);
  CloudSyncService& cloud = pulling.cloud;
  AppProvider& merging = pulling.state;
  ASSERT_TRUE(cloud.importSnapshotData(snapshot));
  QSignalSpy notices(&merging, &AppProvider::changed);
  follow(merging);

  ASSERT_EQ(notices.count(), 1);
  const StateChange& change = merging.lastChange();
  EXPECT_FALSE(change.everything());
  const RowMap addedRow = db().queryOne("SELECT id FROM invoices WHERE uid = 'other-pc-document-1'");
  ASSERT_FALSE(addedRow.is_null());
  EXPECT_EQ(change.documentIds, (QSet<qint64>{sales[0], addedRow["id"].get<qint64>()}));
  EXPECT_FALSE(change.rebuilds(StateChange::documents | StateChange::parties | StateChange::items));
  const qint64 zoyaId = db().queryOne("SELECT id FROM parties WHERE name = 'Zoya Traders 1'")["id"].get<qint64>();
  const qint64 dalId = db().queryOne("SELECT id FROM items WHERE name = 'Dal 1'")["id"].get<qint64>();
  EXPECT_TRUE(change.partyIds.contains(zoyaId));
  // Its balance moved with the documents merged.
  EXPECT_TRUE(change.partyIds.contains(rameshId));
  EXPECT_TRUE(change.itemIds.contains(dalId));
  auto fresh = std::make_unique<AppProvider>(databaseServices());
  fresh->loadAllData(true);
  expectSameState(merging, *fresh);
}

// Another PC may number a document as this PC numbered one of its own: the merge leaves the two
// sharing the number, as a fresh load groups them, until one is renumbered or deleted.
TEST_F(RecordFollowTest, ANumberAMergeBringsInTwiceIsSharedUntilOneOfTheTwoChanges) {
  MergingState pulling(*this);
  CloudSyncService& cloud = pulling.cloud;
  AppProvider& merging = pulling.state;
  auto document = [&merging](qint64 id) {
    for (const Invoice& d : merging.invoices())
      if (d.id == id) return d;
    ADD_FAILURE() << "no document " << id;
    return Invoice();
  };
  auto expectShared = [&](const std::vector<std::vector<qint64>>& groups) {
    EXPECT_EQ(merging.documentsSharingANumber(), groups);
    for (const qint64 id : sales) {
      const bool inGroup = std::any_of(groups.begin(), groups.end(), [id](const auto& g) {
        return std::find(g.begin(), g.end(), id) != g.end();
      });
      EXPECT_EQ(merging.sharesItsNumber(id), inGroup) << id;
    }
    AppProvider fresh(databaseServices());
    fresh.loadAllData(true);
    if (merging.selectedBankAccount()) fresh.selectBankAccount(*merging.selectedBankAccount());
    expectSameState(merging, fresh);
  };

  auto mergeNumbered = [&](int round, const char* number, int more = 0) {
    RowMap snapshot = mergedSnapshot(QStringLiteral("Round %1").arg(round), round);
    RowMap& documents = snapshot["businesses"][0]["invoices"];
    documents[1]["invoiceNumber"] = number;
    // Further documents of the other PC's, each numbered on its own.
    for (int i = 0; i < more; ++i) {
      RowMap another = documents[1];
      another["uid"] = "other-pc-more-" + std::to_string(round) + "-" + std::to_string(i);
      another["invoiceNumber"] = "BULK-" + std::to_string(round) + "-" + std::to_string(i);
      documents.push_back(another);
    }
    EXPECT_TRUE(cloud.importSnapshotData(snapshot));
    follow(merging);
    EXPECT_FALSE(merging.lastChange().everything());
    return db().queryOne("SELECT id FROM invoices WHERE uid = ?", {"other-pc-document-" + std::to_string(round)})["id"]
        .get<qint64>();
  };
  const qint64 first = mergeNumbered(1, " inv-002");
  expectShared({{sales[1], first}});

  Invoice renumbered = document(first);
  renumbered.invoiceNumber = QStringLiteral("INV-050");
  merging.updateInvoice(renumbered, document(first));
  expectShared({});

  const qint64 second = mergeNumbered(2, "INV-003");
  expectShared({{sales[2], second}});
  merging.deleteInvoice(sales[2]);
  expectShared({});

  // Hundreds at once, one of them numbered like this PC's first sale.
  const qint64 third = mergeNumbered(3, "INV-001", 300);
  expectShared({{sales[0], third}});
}

// The records of a merge are read beside the window and taken at once. What overtakes that read
// is not undone by it, and a read that fails is made good by a full load: in each case the
// state ends as a fresh load of the file, and only once the books are in.
TEST_F(RecordFollowTest, AMergeReadBesideTheWindowEndsAsTheBooksAreWhateverHappensMeanwhile) {
  class TwinRefusingStore : public DatabaseBooksStore {
   public:
    using DatabaseBooksStore::DatabaseBooksStore;
    bool refuseTwin = false;
    void runBeside(QObject* context, std::function<void(BooksStore&)> work,
                   std::function<void(std::exception_ptr)> done) override {
      if (!refuseTwin) return DatabaseBooksStore::runBeside(context, std::move(work), std::move(done));
      done(std::make_exception_ptr(std::runtime_error("the books could not be opened beside the window")));
    }
  } store(helper);
  CloudSyncService cloud(cloudSources());
  AppProvider::Services services = databaseServices();
  services.store = &store;
  services.sync = &cloud;
  services.fullLoadsOnWorker = true;
  AppProvider merging(services);
  bool loaded = false;
  merging.loadAllData(true, [&loaded] { loaded = true; });
  ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded; }, 20000));

  struct Case {
    const char* what;
    bool refuseTwin;
    std::function<void()> meanwhile;
    bool readInFull;
  };
  const Case cases[] = {
      {"a write of the window to a record the merge moved", false,
       [&] {
         for (const Party& p : merging.parties()) {
           if (p.id != rameshId) continue;
           Party changed = p;
           changed.phone = QStringLiteral("9000000009");
           merging.updateParty(changed);
         }
       },
       false},
      {"a full load", false, [&] { merging.loadAllData(true); }, true},
      {"no read beside the window", true, {}, true},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    store.refuseTwin = c.refuseTwin;
    ASSERT_TRUE(cloud.importSnapshotData(mergedSnapshot(QStringLiteral("Round %1").arg(round), round)));
    bool followed = false, booksIn = false;
    // A full read names everything; the notices after it (the notifications read again) name
    // only their own areas.
    bool namedEverything = false;
    const QMetaObject::Connection watch =
        QObject::connect(&merging, &AppProvider::changed, [&] { namedEverything |= merging.lastChange().everything(); });
    merging.followCloudImport([&] {
      followed = true;
      booksIn = !merging.readingBooks();
    });
    // The merge's records are read by now; their answer waits for the event loop.
    QThreadPool::globalInstance()->waitForDone();
    if (c.meanwhile) c.meanwhile();
    ASSERT_TRUE(QTest::qWaitFor([&followed] { return followed; }, 20000));
    EXPECT_TRUE(booksIn);
    QObject::disconnect(watch);
    EXPECT_EQ(namedEverything, c.readInFull);
    expectSameState(merging, *freshLoad());
  }
}

// A merge that brings another company forward is the books of a company switch: read in full.
TEST_F(RecordFollowTest, AMergeTheStateCannotFollowIsReadInFull) {
  MergingState pulling(*this);
  CloudSyncService& cloud = pulling.cloud;
  AppProvider& merging = pulling.state;
  RowMap business = RowMap::object({{"name", "Verma Agencies"}, {"phone", "9876543210"}});
  RowMap entry = RowMap::object({{"business", business}, {"isActive", true}});
  entry["invoices"] = RowMap::array();
  RowMap snapshot = RowMap::object({{"ownerPhone", "9876543210"}});
  snapshot["businesses"] = RowMap::array({entry});
  ASSERT_TRUE(cloud.importSnapshotData(snapshot));
  QSignalSpy notices(&merging, &AppProvider::changed);
  bool namedEverything = false;
  QObject::connect(&merging, &AppProvider::changed, [&] { namedEverything |= merging.lastChange().everything(); });
  follow(merging);
  ASSERT_GE(notices.count(), 1);
  EXPECT_TRUE(namedEverything);
  auto fresh = std::make_unique<AppProvider>(databaseServices());
  fresh->loadAllData(true);
  EXPECT_EQ(mapsOf(merging.businesses()), mapsOf(fresh->businesses()));
  expectSameState(merging, *fresh);
}

}  // namespace
}  // namespace zelk::test
