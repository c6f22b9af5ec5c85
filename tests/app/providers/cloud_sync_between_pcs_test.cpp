// Two and three PCs of one owner, each with books and a state of its own, against one fake
// cloud on 127.0.0.1 that keeps one snapshot per account and stores a push only over the
// snapshot it names. Time is the test's: the push debounce, the poll and the start-up limit
// run on hand-driven timers, the network on real (short) time-outs.
#include "core/database/db_helper.h"
#include "fake_cloud.h"
#include "providers/app_provider.h"
#include "providers/database_books_store.h"
#include "scripted_services.h"
#include "services/cloud_sync_service.h"
#include "services/device_identity_service.h"
#include "services/http_client.h"
#include "services/report_engine.h"
#include "support/fake_clock.h"
#include "support/fake_sync_server.h"
#include "support/test_env.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace zelk::test {
namespace {

constexpr const char* kAccount = "9876543210";

// The documents of a snapshot, or with `deletedToo` every document it knows of: those it holds
// and those it holds as deleted.
std::set<std::string> uidsIn(const RowMap& snapshot, bool deletedToo = false) {
  std::set<std::string> uids;
  if (!snapshot.is_object() || !snapshot.contains("businesses")) return uids;
  for (const RowMap& entry : snapshot["businesses"])
    for (const char* list : {"invoices", "deletedDocuments"})
      if (entry.contains(list) && (deletedToo || list == std::string("invoices")))
        for (const RowMap& document : entry[list])
          if (document.contains("uid") && document["uid"].is_string()) uids.insert(document["uid"].get<std::string>());
  return uids;
}

// One PC: its own books in a folder of its own, its own cloud client and state.
struct Pc {
  QString name;
  std::unique_ptr<DBHelper> books;
  std::unique_ptr<DatabaseBooksStore> store;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<FileDeviceIdentityService> device;
  std::unique_ptr<CloudSyncService> cloud;
  ScriptedDeviceIdentity identity;
  CountingDrive drive;
  std::unique_ptr<AppProvider> state;
  // Said "synced" while the cloud did not know of a document these books hold (a snapshot
  // stored meanwhile by another PC may already hold it as deleted there).
  QStringList falseSynced;

  std::set<std::string> uids() {
    std::set<std::string> out;
    for (const RowMap& row : books->database().query("SELECT uid FROM invoices")) out.insert(row["uid"].get<std::string>());
    return out;
  }
  std::optional<qint64> idOf(const std::string& uid) {
    const RowMap row = books->database().queryOne("SELECT id FROM invoices WHERE uid = ?", {uid});
    return row.is_null() ? std::nullopt : std::optional<qint64>(row["id"].get<qint64>());
  }
  double cashOf(const std::string& uid) {
    const auto id = idOf(uid);
    if (!id) return -1;
    return books->database()
        .queryOne("SELECT COALESCE(SUM(amount), 0) AS n FROM cash_transactions WHERE linkedInvoiceId = ?", {*id})["n"]
        .get<double>();
  }
  bool settled() const {
    return !state->hasPendingCloudChanges() && state->cloudStatus() == AppProvider::CloudStatus::synced;
  }
};

class CloudBetweenPcs : public ::testing::Test {
 protected:
  ManualClock clock;
  ManualTimers timers{clock};
  std::unique_ptr<FakeSyncServer> server;
  std::vector<std::unique_ptr<Pc>> pcs;
  // Every document a PC saved and none deleted, by identity, with the cash paid on it.
  std::map<std::string, double> saved;
  std::set<std::string> deleted;
  // The cash paid on every document ever saved.
  std::map<std::string, double> paidOn;
  std::mt19937 random{20261217};
  int generation_ = 0;

  void SetUp() override {
    ++generation_;
    server = std::make_unique<FakeSyncServer>();
    ASSERT_TRUE(server->ok());
  }
  void TearDown() override {
    for (auto& pc : pcs) {
      pc->state.reset();
      pc->cloud.reset();
      pc->books->closeDatabase();
    }
    server.reset();
  }

  // A PC signed in as the owner with the cloud set up. With `company` its books hold the
  // owner's company and a party; without, they are a fresh install's.
  Pc& addPc(const QString& name, bool company) {
    auto pc = std::make_unique<Pc>();
    pc->name = name;
    const QString folder = homeDir() + QStringLiteral("/run%1-").arg(generation_) + name;
    QDir().mkpath(folder + QStringLiteral("/Documents"));
    pc->books = DBHelper::separate([folder] { return folder + QStringLiteral("/Documents"); });
    DBHelper& books = *pc->books;
    if (company) {
      books.database().execute("UPDATE businesses SET name = 'Sharma Traders', phone = ?, owner_phone = ? WHERE id = 1",
                               {kAccount, kAccount});
      books.database().execute(
          "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) "
          "VALUES ('Ramesh', '9000000001', 'customer', 0, 0, '2025-01-01', 1)");
    }
    books.setSetting("user_phone", kAccount);
    books.setSetting("is_registered", "true");
    books.setSetting("owner_verified", kAccount);
    books.setSetting("api_base_url", server->baseUrl());
    books.setSetting("sync_api_token", "tok");
    pc->store = std::make_unique<DatabaseBooksStore>(books);
    pc->http = std::make_unique<HttpClient>(server->policy());
    const QByteArray machine = name.toUtf8();
    pc->device = std::make_unique<FileDeviceIdentityService>(
        FileDeviceIdentityService::Sources{folder, [machine] { return machine; }});
    CloudSyncService::Sources sources;
    sources.settings = &books;
    sources.db = &books;
    sources.http = pc->http.get();
    sources.identity = pc->device.get();
    sources.timeouts.pushMs = 4000;
    sources.timeouts.etagMs = 1000;
    sources.timeouts.pullMs = 1500;
    pc->cloud = std::make_unique<CloudSyncService>(sources);
    AppProvider::Services services = scriptedServices(*pc->store, *pc->cloud, pc->identity, pc->drive, clock, timers);
    // The poll and the first load start on their own, on the test's timers.
    services.autoStart = true;
    pc->state = std::make_unique<AppProvider>(services);
    Pc* raw = pc.get();
    QObject::connect(raw->state.get(), &AppProvider::cloudStatusChanged, [this, raw] {
      if (raw->state->cloudStatus() != AppProvider::CloudStatus::synced) return;
      const std::set<std::string> cloud = uidsIn(RowMap::parse(server->snapshotOf(kAccount).empty()
                                                                   ? std::string("{}")
                                                                   : server->snapshotOf(kAccount)),
                                                       true);
      for (const std::string& uid : raw->uids())
        if (!cloud.count(uid)) raw->falseSynced << QString::fromStdString(uid);
    });
    pcs.push_back(std::move(pc));
    return *pcs.back();
  }

  // Lets `ms` of the test's time pass in small steps, answering the network in between.
  void run(int ms) {
    for (int passed = 0; passed < ms; passed += 100) {
      timers.advance(100);
      QTest::qWait(2);
    }
  }
  void settle(int rounds = 40) {
    for (int i = 0; i < rounds; ++i) {
      bool all = true;
      for (auto& pc : pcs) all = all && pc->settled() && pc->state->lastSyncedCloudEtag().value_or("") ==
                                                             QString::fromStdString(server->etagOf(kAccount));
      if (all) return;
      run(AppProvider::kCloudPollIntervalMs);
      QTest::qWait(50);
    }
  }

  // A sale saved through the state, numbered from the PC's own books.
  std::string sell(Pc& pc, double total, double paid) {
    Invoice sale;
    sale.invoiceNumber = pc.state->getNextInvoiceNumber(QStringLiteral("INV-"));
    sale.date = QStringLiteral("2025-03-05");
    sale.subtotal = sale.grandTotal = total;
    sale.paidAmount = paid;
    sale.balanceDue = total - paid;
    sale.partyName = QStringLiteral("Ramesh");
    for (const Party& party : pc.state->parties())
      if (party.name == QLatin1String("Ramesh")) sale.partyId = party.id;
    InvoiceItem line;
    line.itemName = QStringLiteral("Rice");
    line.quantity = 1;
    line.unitPrice = line.totalAmount = total;
    line.taxRate = 5;
    sale.items.push_back(line);
    const qint64 id = pc.state->createInvoice(sale);
    const std::string uid =
        pc.books->database().queryOne("SELECT uid FROM invoices WHERE id = ?", {id})["uid"].get<std::string>();
    saved[uid] = paidOn[uid] = paid;
    return uid;
  }

  std::string stampOn(Pc& pc, const std::string& uid) {
    const RowMap row = pc.books->database().queryOne("SELECT updatedAt FROM invoices WHERE uid = ?", {uid});
    return row.is_null() || !row["updatedAt"].is_string() ? std::string() : row["updatedAt"].get<std::string>();
  }
  // A change on a PC that still holds a document another PC deleted: the document stays.
  void changed(Pc& pc, const std::string& uid) {
    if (!deleted.count(uid) || !pc.idOf(uid)) return;
    deleted.erase(uid);
    saved[uid] = paidOn[uid];
  }
  void deleteDocument(Pc& pc, const std::string& uid) {
    for (const RowMap& link : pc.books->database().query(
             "SELECT s.uid AS uid FROM payment_links l JOIN invoices p ON p.id = l.paymentInvoiceId JOIN invoices s "
             "ON s.id = l.salesInvoiceId WHERE p.uid = ?",
             {uid}))
      changed(pc, link["uid"].get<std::string>());
    // Another PC holding a later copy than this one keeps it.
    bool outlives = false;
    for (auto& other : pcs) outlives = outlives || (other.get() != &pc && stampOn(*other, uid) > stampOn(pc, uid));
    pc.state->deleteInvoice(*pc.idOf(uid));
    if (outlives) return;
    saved.erase(uid);
    deleted.insert(uid);
  }

  // Cash received against a sale of the PC's books, settling part of it.
  std::string receive(Pc& pc, const std::string& sale, double amount) {
    AppProvider::PaymentArgs payment;
    payment.date = QStringLiteral("2025-03-06");
    payment.partyName = QStringLiteral("Ramesh");
    for (const Party& party : pc.state->parties())
      if (party.name == QLatin1String("Ramesh")) payment.partyId = party.id;
    payment.amount = amount;
    payment.invoiceNumber = QStringLiteral("PAY-") + QString::number(saved.size() + deleted.size());
    payment.allocations = RowList{RowMap::object({{"invoiceId", *pc.idOf(sale)}, {"amount", amount}})};
    const qint64 id = pc.state->recordPaymentIn(payment);
    const std::string uid =
        pc.books->database().queryOne("SELECT uid FROM invoices WHERE id = ?", {id})["uid"].get<std::string>();
    saved[uid] = paidOn[uid] = amount;
    changed(pc, sale);
    return uid;
  }

  qint64 accountOn(Pc& pc, const QString& number) {
    for (const BankAccount& account : pc.state->bankAccounts())
      if (account.accountNumber == number) return *account.id;
    ADD_FAILURE() << pc.name.toStdString() << " has no account " << number.toStdString();
    return 0;
  }

  // What a user of the PC meets of its books (its lists, balances and GSTR-1), with the
  // identities of its records beside them.
  RowMap booksOf(Pc& pc) {
    sql::Connection& db = pc.books->database();
    RowMap books = RowMap::object();
    books["documents"] = RowMap::object();
    const std::string company = "(SELECT id FROM businesses WHERE name = 'Sharma Traders')";
    for (const RowMap& row :
         db.query("SELECT uid, type, grandTotal, paidAmount, balanceDue FROM invoices WHERE business_id = " + company +
                  " ORDER BY uid"))
      books["documents"][row["uid"].get<std::string>()] = {row["type"], row["grandTotal"], row["paidAmount"],
                                                           row["balanceDue"]};
    books["links"] = RowMap::array();
    for (const RowMap& row : db.query("SELECT p.uid AS p, s.uid AS s, l.amount AS a FROM payment_links l JOIN invoices p "
                                      "ON p.id = l.paymentInvoiceId JOIN invoices s ON s.id = l.salesInvoiceId "
                                      "ORDER BY p.uid, s.uid"))
      books["links"].push_back({row["p"], row["s"], row["a"]});
    for (const char* table : {"cash_transactions", "bank_transactions"}) {
      books[table] = RowMap::object();
      for (const RowMap& row : db.query(std::string("SELECT uid, type, amount FROM ") + table +
                                        " WHERE linkedInvoiceId IS NULL AND business_id = " + company + " ORDER BY uid"))
        books[table][row["uid"].get<std::string>()] = {row["type"], row["amount"]};
    }
    EXPECT_EQ(pc.state->invoices().size(), books["documents"].size()) << pc.name.toStdString();
    books["cash in hand"] = pc.state->cashBalance();
    std::map<std::string, double> accounts, parties;
    for (const BankAccount& account : pc.state->bankAccounts())
      accounts[account.accountNumber.value_or(QString()).toStdString()] = account.currentBalance;
    for (const Party& party : pc.state->parties()) parties[party.name.toStdString()] = party.currentBalance;
    books["accounts"] = accounts;
    books["parties"] = parties;
    const GSTRReportData gstr1 = ReportEngine::calculateGSTR1(pc.state->sales());
    books["GSTR-1"] = {gstr1.totalSales, gstr1.taxableValue, gstr1.totalTax};
    return books;
  }

  void expectBooksAlike() {
    const RowMap first = booksOf(*pcs.front());
    for (auto& pc : pcs) {
      const RowMap books = booksOf(*pc);
      EXPECT_EQ(books.dump(1), first.dump(1)) << pc->name.toStdString();
      for (const std::string& uid : deleted)
        EXPECT_FALSE(pc->idOf(uid)) << pc->name.toStdString() << " still holds the deleted " << uid;
    }
    double sales = 0;
    for (const auto& [uid, document] : first["documents"].items())
      if (document[0] == "sale") sales += document[1].get<double>();
    EXPECT_NEAR(first["GSTR-1"][0].get<double>(), sales, 1e-6) << "GSTR-1 counts the sales that stand, no others";
  }

  void setOnline(Pc& pc, bool online) {
    // A port nothing listens on, on the same loopback address.
    pc.state->updateSetting(QStringLiteral("api_base_url"),
                            online ? server->baseUrl() : QStringLiteral("https://%1:1").arg(FakeSyncServer::kHost));
  }

  // With `sameCompany` every PC works in the owner's company, so its cash in hand is that
  // company's on each.
  void expectEverythingEverywhere(bool sameCompany = true) {
    const std::set<std::string> cloud = uidsIn(RowMap::parse(server->snapshotOf(kAccount)));
    for (auto& pc : pcs) {
      const std::set<std::string> held = pc->uids();
      for (const auto& [uid, paid] : saved) {
        EXPECT_TRUE(held.count(uid)) << pc->name.toStdString() << " lacks " << uid;
        EXPECT_NEAR(pc->cashOf(uid), paid, 1e-6) << pc->name.toStdString() << " cash of " << uid;
      }
      EXPECT_EQ(held, pcs.front()->uids()) << pc->name.toStdString();
      EXPECT_TRUE(pc->falseSynced.isEmpty()) << pc->name.toStdString() << " said synced without "
                                             << pc->falseSynced.join(' ').toStdString();
      if (!sameCompany) continue;
      EXPECT_NEAR(pc->state->cashBalance(), pcs.front()->state->cashBalance(), 1e-6) << pc->name.toStdString();
      EXPECT_EQ(pc->state->currentBusiness()->name, QStringLiteral("Sharma Traders")) << pc->name.toStdString();
    }
    for (const auto& [uid, paid] : saved) EXPECT_TRUE(cloud.count(uid)) << "the cloud lacks " << uid;
  }

  // The first PC holds the owner's company; every other one starts fresh and takes it from
  // the cloud at its start.
  void startPcs(int count) {
    Pc& first = addPc(QStringLiteral("pc1"), true);
    run(500);
    sell(first, 100, 100);
    run(500);
    settle();
    for (int i = 2; i <= count; ++i) addPc(QStringLiteral("pc%1").arg(i), false);
    run(AppProvider::kFirstRunRestoreLimitMs);
    settle();
  }
};

TEST_F(CloudBetweenPcs, RandomSavesOnTwoAndThreePcsWithRefusalsTimeOutsAndSlowTagsLoseNothing) {
  for (int count : {2, 3}) {
    SCOPED_TRACE(count);
    TearDown();
    pcs.clear();
    saved.clear();
    SetUp();
    startPcs(count);
    ASSERT_EQ(pcs.back()->state->invoices().size(), 1u) << "the fresh PC took the owner's books at its start";
    std::uniform_int_distribution<int> pick(0, count - 1), amount(1, 20), wait(0, 4);
    for (int round = 0; round < 12; ++round) {
      if (round == 3) server->script("POST", "/api/sync/backup", {412, "{}", {}, 0}, 1);
      if (round == 5) server->delay("GET", "/api/sync/restore/", 2500, 1);
      if (round == 7) server->delay("HEAD", "/api/sync/restore/", 600, 3);
      if (round == 9) server->delay("HEAD", "/api/sync/restore/", 1500, 1);
      Pc& pc = *pcs[static_cast<size_t>(pick(random))];
      const double total = amount(random) * 50.0;
      sell(pc, total, round % 2 ? total : total / 2);
      run(wait(random) * 100);
    }
    run(300);
    settle();
    // Every PC saves at one moment over the same snapshot, and the first push is slow to be
    // stored: another PC's lands first, so the slow one meets a snapshot it has not merged.
    server->delay("POST", "/api/sync/backup", 700, 1);
    for (auto& each : pcs) sell(*each, 150, 150);
    run(400);
    settle();
    expectEverythingEverywhere();
    EXPECT_GT(server->refusals(), 0) << "some pushes met a snapshot another PC had stored";
    // Both PCs numbered from their own books, so numbers repeat; each PC says which.
    for (auto& pc : pcs) {
      bool told = false;
      for (const ZelkNotification& notice : pc->state->zelkNotifications())
        told = told || notice.id.startsWith(QStringLiteral("shared_number_"));
      EXPECT_EQ(told, !pc->state->documentsSharingANumber().empty()) << pc->name.toStdString();
    }
  }
}

TEST_F(CloudBetweenPcs, SalesMadeWhileBothPcsAreOfflineMeetOnceTheyAreBack) {
  startPcs(2);
  Pc& a = *pcs[0];
  Pc& b = *pcs[1];
  setOnline(a, false);
  setOnline(b, false);
  const std::string first = sell(a, 1000, 1000);
  const std::string second = sell(b, 500, 200);
  run(AppProvider::kCloudPollIntervalMs * 2);
  EXPECT_NE(a.state->cloudStatus(), AppProvider::CloudStatus::synced);
  EXPECT_NE(b.state->cloudStatus(), AppProvider::CloudStatus::synced);
  EXPECT_TRUE(a.state->hasPendingCloudChanges());
  setOnline(a, true);
  setOnline(b, true);
  settle();
  expectEverythingEverywhere();
  // One number on both PCs: both documents stay, each PC names them.
  EXPECT_EQ(a.state->invoices().size(), 3u);
  ASSERT_EQ(a.state->documentsSharingANumber().size(), 1u);
  ASSERT_EQ(b.state->documentsSharingANumber().size(), 1u);
  EXPECT_TRUE(a.state->sharesItsNumber(*a.idOf(first)));
  EXPECT_TRUE(b.state->sharesItsNumber(*b.idOf(second)));
}

TEST_F(CloudBetweenPcs, AFreshPcWithASlowStartUpPullPushesNothingBeforeItAndChangesNoActiveCompany) {
  startPcs(1);
  Pc& a = *pcs[0];
  server->delay("GET", "/api/sync/restore/", 1200, 1);
  const size_t postsBefore = server->calls().size();
  Pc& fresh = addPc(QStringLiteral("fresh"), false);
  // Past the start-up limit the window carries on while the pull is still on its way.
  run(AppProvider::kFirstRunRestoreLimitMs);
  sell(fresh, 300, 300);
  run(400);
  for (size_t i = postsBefore; i < server->calls().size(); ++i)
    EXPECT_NE(server->calls()[i].method, "POST") << "a push left before the start-up pull had finished";
  QTest::qWait(1500);
  settle();
  // The sale made in the fresh PC's default company reaches the other PC as that company,
  // beside the owner's, and neither PC changed the company it works in.
  expectEverythingEverywhere(false);
  EXPECT_EQ(a.state->currentBusiness()->name, QStringLiteral("Sharma Traders"));
  EXPECT_EQ(fresh.state->currentBusiness()->name, QStringLiteral("My Business"));
}

TEST_F(CloudBetweenPcs, APaymentArrivesWithItsLinksSoBalancesAgree) {
  startPcs(2);
  Pc& a = *pcs[0];
  Pc& b = *pcs[1];
  const std::string sale = sell(a, 1000, 0);
  run(500);
  settle();
  const std::string paymentUid = receive(b, sale, 600);
  run(500);
  settle();
  expectEverythingEverywhere();
  for (Pc* pc : {&a, &b}) {
    const RowMap link = pc->books->database().queryOne(
        "SELECT l.amount FROM payment_links l JOIN invoices p ON p.id = l.paymentInvoiceId "
        "JOIN invoices s ON s.id = l.salesInvoiceId WHERE p.uid = ? AND s.uid = ?",
        {paymentUid, sale});
    ASSERT_FALSE(link.is_null()) << pc->name.toStdString();
    EXPECT_EQ(link["amount"].get<double>(), 600.0);
    double balance = 0;
    for (const Party& party : pc->state->parties())
      if (party.name == QLatin1String("Ramesh")) balance = party.currentBalance;
    // The first sale was paid in full; of this one 600 of 1,000 is settled.
    EXPECT_NEAR(balance, 400, 1e-6) << pc->name.toStdString();
  }
}

TEST_F(CloudBetweenPcs, ChangesNotYetAcceptedSurviveARestart) {
  startPcs(1);
  Pc& a = *pcs[0];
  setOnline(a, false);
  const std::string uid = sell(a, 250, 250);
  run(1000);
  ASSERT_TRUE(a.state->hasPendingCloudChanges());
  // The PC closes; the next start finds the mark in the books and pushes.
  a.state.reset();
  a.books->setSetting("api_base_url", server->baseUrl());
  AppProvider::Services services = scriptedServices(*a.store, *a.cloud, a.identity, a.drive, clock, timers);
  services.autoStart = true;
  a.state = std::make_unique<AppProvider>(services);
  run(500);
  EXPECT_TRUE(a.state->hasPendingCloudChanges());
  settle();
  EXPECT_TRUE(uidsIn(RowMap::parse(server->snapshotOf(kAccount))).count(uid));
  EXPECT_FALSE(a.state->hasPendingCloudChanges());
}

TEST_F(CloudBetweenPcs, RandomDeletesTransfersAndCashAdjustmentsOnBothPcsEndInTheSameBooks) {
  Pc& first = addPc(QStringLiteral("pc1"), true);
  run(500);
  for (const auto& [name, number] : {std::pair{"HDFC Current", "5001"}, std::pair{"SBI Savings", "7002"}}) {
    BankAccount account;
    account.accountDisplayName = account.bankName = QString::fromLatin1(name);
    account.accountNumber = QString::fromLatin1(number);
    account.openingBalance = account.currentBalance = 10000;
    account.createdAt = QStringLiteral("2025-01-01");
    first.state->addBankAccount(account);
  }
  sell(first, 100, 100);
  run(500);
  settle();
  addPc(QStringLiteral("pc2"), false);
  run(AppProvider::kFirstRunRestoreLimitMs);
  settle();
  ASSERT_EQ(pcs[1]->state->bankAccounts().size(), first.state->bankAccounts().size());

  std::uniform_int_distribution<int> pick(0, 1), action(0, 7), amount(1, 20), wait(0, 4);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // In the odd rounds one PC works offline, so that a whole round's changes meet at once.
    Pc* offline = round % 2 ? pcs[static_cast<size_t>(round / 2 % 2)].get() : nullptr;
    if (offline) setOnline(*offline, false);
    for (int step = 0; step < 14; ++step) {
      Pc& pc = *pcs[static_cast<size_t>(pick(random))];
      const double sum = amount(random) * 50.0;
      std::vector<std::string> held;
      for (const std::string& uid : pc.uids())
        if (saved.count(uid)) held.push_back(uid);
      const std::string some = held.empty() ? std::string() : held[std::uniform_int_distribution<size_t>(0, held.size() - 1)(random)];
      const qint64 hdfc = accountOn(pc, QStringLiteral("5001"));
      const qint64 sbi = accountOn(pc, QStringLiteral("7002"));
      switch (action(random)) {
        case 0:
        case 1: sell(pc, sum, step % 3 == 0 ? 0 : sum / 2); break;
        case 2:
        case 3:
          if (!some.empty()) deleteDocument(pc, some);
          break;
        case 4: {
          const RowMap due = pc.books->database().queryOne(
              "SELECT uid, balanceDue FROM invoices WHERE type = 'sale' AND balanceDue > 0 ORDER BY uid LIMIT 1");
          if (!due.is_null()) receive(pc, due["uid"].get<std::string>(), std::min(sum, due["balanceDue"].get<double>()));
          break;
        }
        case 5:
          step % 2 ? pc.state->transferBetweenBanks(QStringLiteral("2025-03-07"), hdfc, QStringLiteral("float"), sbi, sum)
                   : pc.state->transferBetweenBanks(QStringLiteral("2025-03-07"), sbi, QString(), hdfc, sum);
          break;
        case 6:
          step % 2 ? pc.state->depositCashToBank(sbi, QStringLiteral("2025-03-08"), QString(), sum)
                   : pc.state->withdrawCashFromBank(hdfc, QStringLiteral("2025-03-08"), QString(), sum);
          break;
        case 7: pc.state->adjustCash(step % 2 == 0, QStringLiteral("counted"), sum); break;
      }
      run(wait(random) * 100);
    }
    if (offline) setOnline(*offline, true);
    run(300);
    settle();
    expectEverythingEverywhere();
    expectBooksAlike();
  }
  EXPECT_FALSE(deleted.empty());
  EXPECT_FALSE(booksOf(first)["bank_transactions"].empty());
  EXPECT_FALSE(booksOf(first)["cash_transactions"].empty());
}

TEST_F(CloudBetweenPcs, AnEditMadeWhileTheOtherPcDeletedTheDocumentKeepsItOnBoth) {
  startPcs(2);
  Pc& a = *pcs[0];
  Pc& b = *pcs[1];
  const std::string uid = sell(a, 400, 0);
  run(500);
  settle();
  setOnline(a, false);
  setOnline(b, false);
  a.state->deleteInvoice(*a.idOf(uid));
  const Invoice* held = nullptr;
  for (const Invoice& document : b.state->invoices())
    if (document.id == b.idOf(uid)) held = &document;
  ASSERT_TRUE(held);
  Invoice edited = *held;
  edited.subtotal = edited.grandTotal = edited.balanceDue = 450;
  edited.items.front().unitPrice = edited.items.front().totalAmount = 450;
  b.state->updateInvoice(edited, *held);
  run(1000);
  setOnline(a, true);
  setOnline(b, true);
  settle();
  // The deleting PC never saw the edit: the edited sale stands on both.
  for (Pc* pc : {&a, &b}) {
    ASSERT_TRUE(pc->idOf(uid)) << pc->name.toStdString();
    EXPECT_EQ(booksOf(*pc)["documents"][uid][1], 450.0) << pc->name.toStdString();
  }
  expectBooksAlike();

  // Deleted again by a PC that has the edit, it goes from both.
  b.state->deleteInvoice(*b.idOf(uid));
  saved.erase(uid);
  deleted.insert(uid);
  run(500);
  settle();
  expectEverythingEverywhere();
  expectBooksAlike();
}

}  // namespace
}  // namespace zelk::test
