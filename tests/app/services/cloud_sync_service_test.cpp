/*
 * Runs the cloud sync client against a local recording server and a fresh database, and checks the
 * requests it sends, the answers it reports and what it leaves in the books. The fixture wires
 * server, HTTP client, device identity and service together, and start() can rebuild them over the
 * same database to stand for a new run of the program. Calls are asynchronous, so the tests wait
 * in the Qt event loop until the callback fires, then inspect the recorded requests, the settings
 * and the log. The last part rebuilds the whole snapshot in memory and compares it with the
 * streamed body byte for byte.
 */
#include "services/cloud_sync_service.h"

#include "../providers/database_state_fixture.h"
#include "core/database/db_helper.h"
#include "core/database/placeholder_company.h"
#include "services/device_identity_service.h"
#include "services/http_client.h"
#include "support/fake_sync_server.h"
#include "support/test_env.h"

#include <QTest>

#include <map>
#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The account key in its plain ten-digit form, as it appears in the restore path and in the
// ownerPhone of a snapshot. Company phones in the tests may carry a country code or spaces and
// still belong to this account.
constexpr const char* kAccount = "9876543210";

// A Qt message handler is a plain function pointer, so the lambda installed below can capture
// nothing and needs a static list to write to. That list is shared, so two captures must not be
// alive at once.
QStringList& capturedLines() {
  static QStringList lines;
  return lines;
}

// Collects the debug log while it lives.
class LogCapture {
 public:
  // Clearing first means that a new capture starts empty, even when an earlier one in the same
  // test has left lines behind.
  LogCapture() {
    capturedLines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
      capturedLines() << line;
    });
  }
  // The earlier handler must come back, or messages logged after the test would still be collected
  // here.
  ~LogCapture() { qInstallMessageHandler(previous_); }
  QStringList lines() const { return capturedLines(); }
  bool has(const QString& line) const { return capturedLines().contains(line); }
  bool anyStartsWith(const QString& prefix) const {
    for (const QString& line : capturedLines())
      if (line.startsWith(prefix)) return true;
    return false;
  }

 private:
  QtMessageHandler previous_;
};

// Turns a callback into a return value: it starts the call, then runs the event loop until the
// callback has set the result or the time is up. A timeout records a failure and returns an empty
// optional. EXPECT is used because ASSERT cannot stand in a function that returns a value. The
// default of 15 seconds is well above the 2 second pull timeout set in start().
template <typename T>
std::optional<T> await(std::function<void(std::function<void(T)>)> start, int ms = 15000) {
  std::optional<T> result;
  start([&](T value) { result = std::move(value); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, ms));
  return result;
}

RowMap json(const std::string& text) { return RowMap::parse(text); }

// The client against the recording fake over a fresh database in which "Sharma Traders" is
// signed in, with the cloud configured.
class CloudSyncTest : public DatabaseStateTest {
 protected:
  // The service receives raw pointers to http and device, so it is declared after them and is
  // destroyed before them.
  std::unique_ptr<FakeSyncServer> server;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<FileDeviceIdentityService> device;
  std::unique_ptr<CloudSyncService> cloud;
  // The identity source reads this member through a lambda each time it is asked, so a test can
  // change the id after start() without rebuilding anything.
  QByteArray machineId = "abc123";

  void SetUp() override {
    DatabaseStateTest::SetUp();
    db().execute("UPDATE businesses SET owner_phone = '9876543210' WHERE id = 1");
    start(FakeSyncServer::Certificate::trusted);
  }
  // Can be called again in the middle of a test. The database keeps its contents, while the server
  // is a new object with an empty list of calls and scripted answers. Anything scripted on the
  // earlier server is gone, so scripts must be set after this call.
  void start(FakeSyncServer::Certificate certificate) {
    // The old service goes first because it still points to the HTTP client and the identity that
    // are replaced below.
    cloud.reset();
    server = std::make_unique<FakeSyncServer>(certificate);
    ASSERT_TRUE(server->ok());
    http = std::make_unique<HttpClient>(server->policy());
    device = std::make_unique<FileDeviceIdentityService>(
        FileDeviceIdentityService::Sources{homeDir(), [this] { return machineId; }});
    CloudSyncService::Sources sources;
    sources.settings = &helper;
    sources.db = &helper;
    sources.http = http.get();
    sources.identity = device.get();
    // Short enough that the time-out case, whose answer is held back for 3000 ms, ends quickly.
    sources.timeouts.pullMs = 2000;
    cloud = std::make_unique<CloudSyncService>(sources);
    // The new server's address has to be written into the settings again, since the books may
    // still hold that of the previous one.
    helper.setSetting("api_base_url", server->baseUrl());
    helper.setSetting("sync_api_token", "tok-secret-1");
  }
  void TearDown() override {
    cloud.reset();
    server.reset();
  }

  // An empty optional means that no answer came. It equals neither true nor false, so a comparison
  // with either one also fails when the callback is missing.
  std::optional<bool> push(bool force) {
    return await<bool>([&](auto done) { cloud->backupToCloud(force, done); });
  }
  std::optional<bool> pull(std::optional<QString> phone, std::optional<QString> email = std::nullopt) {
    return await<bool>([&](auto done) { cloud->restoreFromCloud(phone, email, done); });
  }

  // Creates a company and then sets its owner directly in the table. Passing no owner stores NULL,
  // which the tests treat differently from a company owned by another account.
  qint64 company(const QString& name, const QString& phone, const std::optional<QString>& owner) {
    Business b;
    b.name = name;
    b.phone = phone;
    const qint64 id = helper.insertBusiness(b);
    if (owner)
      db().execute("UPDATE businesses SET owner_phone = ? WHERE id = ?", {owner->toStdString(), id});
    else
      db().execute("UPDATE businesses SET owner_phone = NULL WHERE id = ?", {id});
    return id;
  }
  // The document is created while the given company is the active one, and the former active
  // company is put back afterwards, so the calling test does not notice the switch.
  void document(qint64 companyId, const QString& number) {
    const qint64 before = helper.getActiveBusinessId();
    helper.setActiveBusinessId(companyId);
    Invoice doc;
    doc.invoiceNumber = number;
    doc.date = "2025-03-05";
    doc.subtotal = doc.grandTotal = doc.paidAmount = 100;
    helper.createInvoice(doc);
    helper.setActiveBusinessId(before);
  }
  // Filters the recorded requests by method and returns copies, so a count or an element taken
  // from it does not change when later requests arrive.
  std::vector<FakeSyncServer::Call> callsOf(const std::string& method) const {
    std::vector<FakeSyncServer::Call> out;
    for (const auto& c : server->calls())
      if (c.method == method) out.push_back(c);
    return out;
  }
};

// ---- Push ----------------------------------------------------------------------------

TEST_F(CloudSyncTest, AnInvoiceOfTheStateIsPushedOnceAfterTheDebounceAndNotPulledBack) {
  // The books hold five kinds of company: one whose phone has a country code, one plainly owned by
  // the account, one of another owner, one without an owner and the demo store. Three of them are
  // expected in the snapshot; the foreign one and the demo store stay behind.
  db().execute("UPDATE businesses SET phone = '+919876543210', owner_phone = '9876543210' WHERE id = 1");
  const qint64 retail = company("Sharma Retail", "9000000002", QString::fromLatin1(kAccount));
  const qint64 foreign = company("Verma Foods", "9123456789", QStringLiteral("9123456789"));
  const qint64 noOwner = company("Sharma Wholesale", "+91 98765 43210", std::nullopt);
  company("ZelkBooks Store", "9000000005", QString::fromLatin1(kAccount));
  document(retail, "R-1");
  document(retail, "R-2");
  document(foreign, "V-1");

  AppProvider::Services services = databaseServices();
  // The state uses the fixture's service through a raw pointer. As a local of the test it is gone
  // before TearDown() resets the service.
  services.sync = cloud.get();
  AppProvider state(services);
  state.loadAllData();
  // The cloud holds nothing while the books hold another company's documents: the load's
  // cycle pushes them as the first snapshot, without pulling.
  ASSERT_TRUE(QTest::qWaitFor([&] { return callsOf("POST").size() == 1; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.cloudStatus() != AppProvider::CloudStatus::syncing; }, 15000));
  // Later checks count HEAD requests from this baseline, so they test what each step adds.
  const size_t probes = callsOf("HEAD").size();
  EXPECT_EQ(probes, 1u);
  EXPECT_TRUE(callsOf("GET").empty());
  // If-None-Match with a star lets the write succeed only when nothing is stored yet, which suits
  // a first snapshot. A later push sends If-Match with the known tag instead, so the server can
  // refuse it if the stored version has changed.
  EXPECT_EQ(callsOf("POST")[0].header("If-None-Match"), "*");
  EXPECT_EQ(callsOf("POST")[0].header("If-Match"), "");
  const QString firstTag = helper.getSetting("last_synced_cloud_etag").value_or("");
  ASSERT_FALSE(firstTag.isEmpty());
  Invoice sale;
  sale.invoiceNumber = "S-1";
  sale.date = "2025-03-05";
  sale.subtotal = sale.grandTotal = 250;
  state.createInvoice(sale);
  // Stops one step short of the 300 of the debounce. The real wait that follows gives a request
  // sent too early the time to reach the server and be counted.
  timers.advance(299);
  QTest::qWait(100);
  EXPECT_EQ(callsOf("POST").size(), 1u);
  EXPECT_EQ(callsOf("HEAD").size(), probes);
  timers.advance(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return callsOf("POST").size() == 2; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.cloudStatus() != AppProvider::CloudStatus::syncing; }, 15000));
  // The push after the write asks for the tag once before it sends, which makes one more HEAD than
  // before.
  ASSERT_EQ(callsOf("HEAD").size(), probes + 1);

  const auto posts = std::vector<FakeSyncServer::Call>{callsOf("POST").back()};
  EXPECT_EQ(posts[0].path, "/api/sync/backup");
  EXPECT_EQ(posts[0].header("Authorization"), "Bearer tok-secret-1");
  EXPECT_EQ(posts[0].header("Content-Type"), "application/json");
  const RowMap body = json(posts[0].body);
  // The member names are collected in the order in which they were sent, so the comparison below
  // fixes their order as well as their presence. No store rules are kept in this test, so
  // deliverySettings must be absent.
  std::vector<std::string> members;
  for (auto it = body.begin(); it != body.end(); ++it) members.push_back(it.key());
  EXPECT_EQ(members, (std::vector<std::string>{"timestamp", "ownerPhone", "deviceId", "business", "businesses", "force",
                                               "logoBase64", "signatureBase64", "printLogo", "printSign",
                                               "signatureText", "parties", "items", "invoices"}));
  EXPECT_EQ(body["ownerPhone"], kAccount);
  EXPECT_EQ(body["deviceId"], "linux_abc123");
  EXPECT_EQ(body["force"], false);
  std::vector<std::string> names;
  for (const RowMap& entry : body["businesses"]) {
    names.push_back(entry["business"]["name"].get<std::string>());
    // The company without an owner also travels with the account written in as its owner.
    EXPECT_EQ(entry["business"]["owner_phone"], kAccount);
    EXPECT_EQ(entry.begin().key(), "business");
    for (const RowMap& doc : entry["invoices"]) EXPECT_TRUE(doc["items"].is_array());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Sharma Traders", "Sharma Retail", "Sharma Wholesale"}));
  EXPECT_EQ(body["business"]["allBusinesses"], body["businesses"]);
  // The "+91" phone of the first company matches the account, but not digit for digit, so
  // the company with most documents is the primary one.
  EXPECT_EQ(body["business"]["id"], retail);
  EXPECT_EQ(body["business"]["owner_phone"], kAccount);
  EXPECT_EQ(body["business"]["ownerPhone"], kAccount);
  // The lists at the top level belong to the primary company, so these are R-1 and R-2 and not the
  // documents of the whole account.
  EXPECT_EQ(body["invoices"].size(), 2u);
  (void)noOwner;

  // The push after the write builds on the snapshot the load pushed, and the tag kept is the
  // one its own answer gave, not one asked for afterwards.
  EXPECT_EQ(posts[0].header("If-None-Match"), "");
  EXPECT_FALSE(posts[0].header("If-Match").empty());
  // The saved tag must equal the one the server holds after the push. Otherwise the next check
  // would take this PC's own snapshot for a foreign change and pull it.
  EXPECT_EQ(helper.getSetting("last_synced_cloud_etag").value_or(""),
            QString::fromStdString(server->etagOf(kAccount)));
  EXPECT_EQ(callsOf("HEAD").back().path, std::string("/api/sync/restore/") + kAccount);
  EXPECT_EQ(callsOf("HEAD").back().header("Cache-Control"), "no-cache");
  EXPECT_EQ(server->calls().back().method, "POST");

  // With the tags equal, a check for updates costs one HEAD and no GET.
  const size_t pulls = callsOf("GET").size();
  bool polled = false;
  state.checkForCloudUpdates([&] { polled = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return polled; }, 15000));
  EXPECT_EQ(callsOf("HEAD").size(), probes + 2);
  EXPECT_EQ(callsOf("GET").size(), pulls);
}

// One situation before a push, with the answer, number of requests and log line it must give. The
// flags are applied by the test body in a fixed order.
struct PushGuardCase {
  const char* name;
  bool force;
  bool emptyBooks;
  bool noCompany;
  int status;  // 0 = the server's own answer
  bool signedIn;
  bool configured;
  // Starts the server with a certificate from another authority. The connection then fails before
  // any HTTP request is made, so the case expects zero recorded posts.
  bool foreignCertificate;
  bool expected;
  int posts;
  const char* line;  // a line that must be written, or a prefix ending in "…"
};
// The listing of the cases names each by its value, the same on every run.
void PrintTo(const PushGuardCase& c, std::ostream* os) { *os << c.name; }

class PushGuards : public CloudSyncTest, public ::testing::WithParamInterface<PushGuardCase> {};

TEST_P(PushGuards, AnswerAndRequests) {
  const PushGuardCase& c = GetParam();
  // Must come first, because start() replaces the server and writes the address and token again. A
  // later call would undo the script and the cleared settings set up below.
  if (c.foreignCertificate) start(FakeSyncServer::Certificate::otherAuthority);
  if (!c.emptyBooks) document(1, "S-1");
  if (c.noCompany) db().execute("DELETE FROM businesses");
  // The scripted error text must not turn up in the log, which the loop at the end checks.
  if (c.status) server->script("POST", "/api/sync/backup", {c.status, "{\"error\":\"secret detail\"}", {}, 0});
  if (!c.signedIn) helper.setSetting("is_registered", "false");
  if (!c.configured) helper.setSetting("sync_api_token", "");
  // Capturing starts after the preparation, so the lines looked at come from the push alone.
  LogCapture log;
  EXPECT_EQ(push(c.force), c.expected);
  EXPECT_EQ(callsOf("POST").size(), static_cast<size_t>(c.posts));
  const QString line = QString::fromUtf8(c.line);
  // The ellipsis is a single character in a QString, so chopping one leaves the prefix. An entry
  // ending in "error: …" accepts whatever error text follows.
  if (line.endsWith(QStringLiteral("…"))) {
    EXPECT_TRUE(log.anyStartsWith(line.chopped(1))) << log.lines().join('\n').toStdString();
  } else if (!line.isEmpty()) {
    EXPECT_TRUE(log.has(line)) << log.lines().join('\n').toStdString();
  }
  // Checked in every case, including those that expect no line: neither the token nor the server's
  // error text may be logged.
  for (const QString& l : log.lines()) {
    EXPECT_FALSE(l.contains("tok-secret-1")) << l.toStdString();
    EXPECT_FALSE(l.contains("secret detail")) << l.toStdString();
  }
}

// Force lifts the guard for empty books, as the first two cases show with 0 and 1 posts. It does
// not get past a missing company, a missing sign-in, a blank token or a certificate from another
// authority. Status 201 counts as success and 500 does not, although both requests reach the
// server.
INSTANTIATE_TEST_SUITE_P(
    CloudSync, PushGuards,
    ::testing::Values(
        PushGuardCase{"UnforcedEmptyDevice", false, true, false, 0, true, true, false, false, 0,
                      "ZelkBooks: Device has 0 records. Skipping cloud backup to protect cloud records."},
        PushGuardCase{"ForcedEmptyDeviceSendsItsCompany", true, true, false, 0, true, true, false, true, 1, ""},
        PushGuardCase{"ForcedWithoutCompany", true, true, true, 0, true, true, false, false, 0,
                      "ZelkBooks: Cloud sync error: …"},
        PushGuardCase{"ServerError", false, false, false, 500, true, true, false, false, 1,
                      "ZelkBooks: Cloud sync failed with status 500"},
        PushGuardCase{"Created", false, false, false, 201, true, true, false, true, 1,
                      "ZelkBooks: Cloud backup synced with VPS (1 companies, 1 invoices, …"},
        PushGuardCase{"NotSignedIn", true, false, false, 0, false, true, false, false, 0, ""},
        PushGuardCase{"NoAddress", true, false, false, 0, true, false, false, false, 0, ""},
        PushGuardCase{"UntrustedCertificate", true, false, false, 0, true, true, true, false, 0,
                      "ZelkBooks: Cloud sync error: …"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Pull ----------------------------------------------------------------------------

struct PullKeyCase {
  const char* name;
  // No value means that the caller names no phone, which is different from passing an empty one.
  std::optional<const char*> phone;
  std::optional<const char*> email;
  bool clearSignedInPhone;
  const char* companyEmail;
  const char* target;
};
void PrintTo(const PullKeyCase& c, std::ostream* os) { *os << c.name; }

class PullKeys : public CloudSyncTest, public ::testing::WithParamInterface<PullKeyCase> {};

// The server holds no snapshot here, so a pull answers false with the outcome noSnapshot. The
// request is still made, and its address is what the test is after.
TEST_P(PullKeys, ThePathNamesTheKey) {
  const PullKeyCase& c = GetParam();
  if (c.clearSignedInPhone) {
    db().execute("DELETE FROM app_settings WHERE key IN ('user_phone', 'app_login_phone')");
    db().execute("UPDATE businesses SET phone = '', email = ? WHERE id = 1", {std::string(c.companyEmail)});
  }
  auto text = [](std::optional<const char*> v) {
    return v ? std::optional<QString>(QString::fromUtf8(*v)) : std::nullopt;
  };
  EXPECT_EQ(pull(text(c.phone), text(c.email)), false);
  ASSERT_EQ(callsOf("GET").size(), 1u);
  // The target is the path together with the query, so the device id is checked along with the
  // key.
  EXPECT_EQ(callsOf("GET")[0].target, c.target);
  EXPECT_EQ(callsOf("GET")[0].header("Authorization"), "Bearer tok-secret-1");
  EXPECT_EQ(cloud->lastPullOutcome(), SyncService::PullOutcome::noSnapshot);
}

// A phone loses its country code and spaces. An e-mail is trimmed, put in lower case and
// percent-encoded, so "+" becomes %2B and "@" becomes %40. With neither given, the signed-in phone
// is the key.
INSTANTIATE_TEST_SUITE_P(
    CloudSync, PullKeys,
    ::testing::Values(
        PullKeyCase{"PlusCountryCodeAndSpaces", "+91 98765 43210", std::nullopt, false, "",
                    "/api/sync/restore/9876543210?deviceId=linux_abc123"},
        PullKeyCase{"UpperCaseEmailWithBlanks", std::nullopt, "  Ravi+Books@Example.COM ", false, "",
                    "/api/sync/restore/ravi%2Bbooks%40example.com?deviceId=linux_abc123"},
        PullKeyCase{"SignedInPhone", std::nullopt, std::nullopt, false, "",
                    "/api/sync/restore/9876543210?deviceId=linux_abc123"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudSyncTest, TheFallbackDeviceIdIsNotSentAndNoKeyIsRefusedWithoutRequest) {
  // With no machine id the identity has just a fallback to offer, and the request must go out
  // without the deviceId parameter.
  machineId.clear();
  EXPECT_EQ(pull(QString::fromLatin1(kAccount)), false);
  ASSERT_EQ(callsOf("GET").size(), 1u);
  EXPECT_EQ(callsOf("GET")[0].target, "/api/sync/restore/9876543210");

  // Asked for nobody in particular, nothing but a number a code confirmed is asked for: not the
  // company's e-mail either.
  db().execute("DELETE FROM app_settings WHERE key IN ('user_phone', 'app_login_phone')");
  db().execute("UPDATE businesses SET phone = '', email = 'Shop@Example.com'");
  LogCapture log;
  EXPECT_EQ(pull(std::nullopt), false);
  // Still the one request from the first half: the refusal happens before anything is sent.
  EXPECT_EQ(callsOf("GET").size(), 1u);
  EXPECT_TRUE(log.has("ZelkBooks Security: Prevented unauthenticated cloud restore on fresh/unregistered device."));
  EXPECT_EQ(cloud->lastPullOutcome(), SyncService::PullOutcome::refused);
}

// Builds a snapshot of one company with the given number of documents, named C-0, C-1 and so on
// and without lines. The ids start at 9000, away from the low ids of a fresh database. The company
// appears under business.allBusinesses, the place the import is tested with here.
std::string snapshotOf(int documents, const std::string& owner = kAccount) {
  RowMap invoices = RowMap::array();
  for (int i = 0; i < documents; ++i) {
    Invoice d;
    d.id = 9000 + i;
    d.invoiceNumber = QStringLiteral("C-%1").arg(i);
    d.date = "2025-03-05";
    d.subtotal = d.grandTotal = 10;
    RowMap doc = d.toMap();
    doc["items"] = RowMap::array();
    invoices.push_back(doc);
  }
  RowMap entry = RowMap::object();
  entry["business"] = {{"id", 1}, {"name", "Sharma Traders"}, {"phone", kAccount}, {"owner_phone", owner}};
  entry["isActive"] = true;
  entry["invoices"] = invoices;
  RowMap snapshot = RowMap::object();
  snapshot["ownerPhone"] = owner;
  snapshot["business"] = entry["business"];
  snapshot["business"]["allBusinesses"] = RowMap::array({entry});
  return snapshot.dump();
}

TEST_F(CloudSyncTest, AnEmptySnapshotOfTheSameOwnerNeverReplacesMoreThanFiveDocuments) {
  db().execute("UPDATE businesses SET owner_phone = '9876543210' WHERE id = 1");
  // Five documents are exactly the limit, so the empty snapshot is still accepted. The sixth,
  // added below, tips the balance.
  for (int i = 0; i < 5; ++i) document(1, QStringLiteral("L-%1").arg(i));
  server->storeSnapshot(kAccount, snapshotOf(0));
  EXPECT_EQ(pull(QString::fromLatin1(kAccount)), true);  // 5 local documents: imported
  EXPECT_EQ(cloud->lastPullOutcome(), SyncService::PullOutcome::restored);
  // The tag of the snapshot that was imported; the refused one must not replace it.
  const std::optional<QString> merged = cloud->lastEtag();

  document(1, "L-5");
  // The content is the same as before, but storing it again has to yield a new tag. The comparison
  // with the server's tag further down relies on that.
  server->storeSnapshot(kAccount, snapshotOf(0));
  LogCapture log;
  EXPECT_EQ(pull(QString::fromLatin1(kAccount)), false);
  EXPECT_TRUE(log.has("ZelkBooks: Cloud snapshot has 0 invoices while local has 6 for same account. Rejecting "
                      "empty cloud overwrite to protect local data."));
  EXPECT_EQ(cloud->lastPullOutcome(), SyncService::PullOutcome::refused);
  // A snapshot not imported is not one this PC holds: its tag is not taken.
  EXPECT_EQ(cloud->lastEtag(), merged);
  EXPECT_NE(cloud->lastEtag().value_or(""), QString::fromStdString(server->etagOf(kAccount)));
  // The refusal has to leave the local documents as they were.
  EXPECT_EQ(helper.getAllInvoices(1).size(), 6u);

  // Books emptied by deleting on another PC are no empty device's: their deletions are merged.
  RowMap emptied = RowMap::parse(snapshotOf(0));
  // Indexing a missing member creates it, and the first push_back makes it an array. One entry is
  // added per local document, with the uid and updatedAt it has in the books, so the snapshot has
  // no invoices but accounts for the six that are missing.
  RowMap& deletions = emptied["business"]["allBusinesses"][0]["deletedDocuments"];
  for (const RowMap& row : db().query("SELECT uid, updatedAt FROM invoices"))
    deletions.push_back({{"uid", row["uid"]}, {"updatedAt", row["updatedAt"]}, {"deletedAt", "2026-03-01T00:00:00.000"}});
  server->storeSnapshot(kAccount, emptied.dump());
  EXPECT_EQ(pull(QString::fromLatin1(kAccount)), true);
  EXPECT_EQ(cloud->lastPullOutcome(), SyncService::PullOutcome::restored);
  EXPECT_TRUE(helper.getAllInvoices(1).empty());
}

// Uses the shape without allBusinesses, where the one company's parties, items and documents lie
// at the top level. The sale refers to the party by id 501 and its line to the item by id 601, so
// those references have to be resolved on import.
TEST_F(CloudSyncTest, ASingleCompanySnapshotPulledTwiceChangesNothingTheSecondTime) {
  RowMap snapshot = RowMap::object();
  snapshot["ownerPhone"] = kAccount;
  snapshot["business"] = {{"id", 1}, {"name", "Sharma Traders"}, {"phone", kAccount}};
  Party party;
  party.id = 501;
  party.name = "Mehta Stores";
  party.currentBalance = 500;
  Item item;
  item.id = 601;
  item.name = "Rice 5kg";
  item.stockQuantity = 20;
  item.salePrice = 300;
  Invoice sale;
  sale.id = 701;
  sale.invoiceNumber = "C-1";
  sale.partyId = 501;
  sale.partyName = "Mehta Stores";
  sale.date = "2025-03-05";
  sale.subtotal = sale.grandTotal = sale.balanceDue = 500;
  InvoiceItem line;
  line.itemId = 601;
  line.itemName = "Rice 5kg";
  line.quantity = 2;
  line.unitPrice = 250;
  line.totalAmount = 500;
  RowMap document = sale.toMap();
  // The lines are put into the document's map separately, in the member that the import reads them
  // from.
  document["items"] = RowMap::array({line.toMap()});
  snapshot["parties"] = RowMap::array({party.toMap()});
  snapshot["items"] = RowMap::array({item.toMap()});
  snapshot["invoices"] = RowMap::array({document});
  server->storeSnapshot(kAccount, snapshot.dump());
  // Reduces the books to names with balances, stock and line counts. A second import that added a
  // record, posted the sale again or doubled its lines would change one of these texts.
  auto books = [&] {
    std::vector<std::string> out;
    for (const Party& p : helper.getAllParties(1)) out.push_back(p.name.toStdString() + "=" + std::to_string(p.currentBalance));
    for (const Item& i : helper.getAllItems(1)) out.push_back(i.name.toStdString() + "=" + std::to_string(i.stockQuantity));
    for (const Invoice& d : helper.getAllInvoices(1))
      out.push_back(d.invoiceNumber.toStdString() + "/" + std::to_string(d.items.size()));
    return out;
  };
  ASSERT_EQ(pull(QString::fromLatin1(kAccount)), true);
  const auto first = books();
  // One party, one item and one document, so the first pull really did bring everything in before
  // the second is compared with it.
  EXPECT_EQ(first.size(), 3u);
  ASSERT_EQ(pull(QString::fromLatin1(kAccount)), true);
  EXPECT_EQ(books(), first);
}

struct OutcomeCase {
  const char* name;
  // 0 leaves the fake to answer by itself with the stored snapshot.
  int status;
  // Compared with the pull timeout of 2000 ms from start(), a value of 3000 makes the client give
  // up first.
  int delayMs;
  bool expected;
  SyncService::PullOutcome outcome;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class PullOutcomes : public CloudSyncTest, public ::testing::WithParamInterface<OutcomeCase> {};

// A snapshot is stored in each case, so it is the scripted answer that decides the outcome. A 404
// means there are no books in the cloud, while a 500 or a timeout says nothing about them. Both
// answer false, and the outcome tells them apart.
TEST_P(PullOutcomes, TellNoBooksFromUnreachable) {
  const OutcomeCase& c = GetParam();
  server->storeSnapshot(kAccount, snapshotOf(1));
  if (c.status)
    server->script("GET", "/api/sync/restore/", {c.status, c.status == 200 ? "" : "{}", {}, c.delayMs});
  EXPECT_EQ(pull(QString::fromLatin1(kAccount)), c.expected);
  EXPECT_EQ(cloud->lastPullOutcome(), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(CloudSync, PullOutcomes,
                         ::testing::Values(OutcomeCase{"Ok", 0, 0, true, SyncService::PullOutcome::restored},
                                           OutcomeCase{"NotFound", 404, 0, false, SyncService::PullOutcome::noSnapshot},
                                           OutcomeCase{"ServerError", 500, 0, false, SyncService::PullOutcome::failed},
                                           OutcomeCase{"TimeOut", 200, 3000, false, SyncService::PullOutcome::failed}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Store and notice calls -----------------------------------------------------------

TEST_F(CloudSyncTest, StoreOrdersAnswerAnEmptyListForEveryFailure) {
  struct Case {
    const char* body;
    size_t orders;
    bool line;
  };
  // Valid JSON without an orders member is a quiet empty list. A body that is not JSON also gives
  // an empty list, but must leave a line in the log.
  for (const Case& c : {Case{"{\"orders\":[{\"id\":\"A1\"},{\"id\":\"A2\"}]}", 2, false},
                        Case{"{\"status\":\"ok\"}", 0, false}, Case{"<html>busy</html>", 0, true}}) {
    server->script("GET", "/api/store/", {200, c.body, {}, 0});
    LogCapture log;
    const auto orders = await<RowList>([&](auto done) { cloud->fetchStoreOrders("9876543210", done); });
    // Separates an empty answer from no answer, and guards the dereference that follows.
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->size(), c.orders) << c.body;
    EXPECT_EQ(log.anyStartsWith("Error fetching store orders: "), c.line) << c.body;
  }
  EXPECT_EQ(server->calls().back().target, "/api/store/9876543210/orders");
  EXPECT_EQ(server->calls().back().header("Authorization"), "Bearer tok-secret-1");
}

TEST_F(CloudSyncTest, OrderStatusIsTakenOnlyWith200AndItsPathIsEncoded) {
  // 204 is a success in HTTP, yet it must not be taken as confirmation here.
  server->script("PATCH", "/api/store/", {204, "", {}, 0});
  EXPECT_EQ(await<bool>([&](auto done) {
              cloud->updateStoreOrderStatus("A1", "CANCELLED", "9876543210", std::nullopt, done);
            }),
            false);
  server->script("PATCH", "/api/store/", {200, "{}", {}, 0});
  EXPECT_EQ(await<bool>([&](auto done) {
              // The slash and the question mark in the id would otherwise split the path or start
              // a query. They have to arrive as %2F and %3F.
              cloud->updateStoreOrderStatus("ord/7?x", "CONFIRMED", "9876543210", QStringLiteral("PAID"), done);
            }),
            true);
  const auto patch = callsOf("PATCH").back();
  EXPECT_EQ(patch.target, "/api/store/9876543210/orders/ord%2F7%3Fx");
  // Both sides are parsed, so differences in spacing do not matter.
  EXPECT_EQ(json(patch.body), json(R"({"orderStatus":"CONFIRMED","paymentStatus":"PAID"})"));
  EXPECT_EQ(patch.header("Content-Type"), "application/json");
  EXPECT_EQ(patch.header("Authorization"), "Bearer tok-secret-1");
}

TEST_F(CloudSyncTest, StoreRulesRideInTheWholeAccountSnapshotAndTake201) {
  server->script("POST", "/api/sync/backup", {201, "{}", {}, 0});
  // The same rules are used throughout, so finding them in a later push shows that they were kept
  // while the first push was held back.
  const RowMap rules = {{"isActive", true}, {"minOrderAmount", 100}};
  // The rules as the store page keeps them for the active company before it asks for a push.
  auto storePush = [&] {
    // The number at the end of the key is the id of the company that the rules belong to.
    helper.setSetting("store_delivery_settings_1", QString::fromStdString(rules.dump()));
    return push(false);
  };
  // A PC with no records sends no snapshot that would empty the account's cloud copy, the
  // rules' push neither; they wait for the next push that goes.
  EXPECT_EQ(storePush(), false);
  EXPECT_TRUE(callsOf("POST").empty());

  // The records come from a second company, while the one with the rules stays empty. That is
  // enough to lift the guard for empty books.
  const qint64 other = company("Sharma Retail", "9000000002", QString::fromLatin1(kAccount));
  document(other, "R-1");
  EXPECT_EQ(push(false), true);
  EXPECT_EQ(json(callsOf("POST").back().body)["deliverySettings"], rules) << "the rules waited for this push";

  EXPECT_EQ(storePush(), true);
  const RowMap body = json(callsOf("POST").back().body);
  EXPECT_EQ(body["deliverySettings"], rules);
  ASSERT_EQ(body["businesses"].size(), 2u) << "the company the store is not of stays in the snapshot";
  EXPECT_EQ(callsOf("POST").back().header("Authorization"), "Bearer tok-secret-1");
  // Storing the rules locally succeeds even now, but the answer reports the failed push.
  server->script("POST", "/api/sync/backup", {500, "{}", {}, 0});
  EXPECT_EQ(storePush(), false);
}

TEST_F(CloudSyncTest, TheStoreRulesRideInTheFirstPushAfterARestart) {
  document(helper.getActiveBusinessId(), "R-1");
  const RowMap rules = {{"isActive", false}, {"hiddenItemIds", RowMap::array({4, 7})}, {"storeNotice", "Closed Sunday"}};
  helper.setSetting("store_delivery_settings_1", QString::fromStdString(rules.dump()));
  EXPECT_EQ(push(false), true);

  start(FakeSyncServer::Certificate::trusted);  // a new run of the program over the same books
  EXPECT_EQ(push(false), true);
  // The restarted server has counted one post, although this is the second push of the test.
  ASSERT_EQ(callsOf("POST").size(), 1u);
  EXPECT_EQ(json(callsOf("POST").back().body)["deliverySettings"], rules);

  // Kept text that no longer reads as rules is left out rather than sent.
  helper.setSetting("store_delivery_settings_1", "{not json");
  start(FakeSyncServer::Certificate::trusted);
  EXPECT_EQ(push(false), true);
  // The push itself still succeeds; only the unreadable member is missing.
  EXPECT_FALSE(json(callsOf("POST").back().body).contains("deliverySettings"));
}

// Covers rules of two origins: the second company has its own under a key with its id, and an old
// key without an id is also filled. The first company has none under its id, so its entry must
// have no rules, although the old key holds some.
TEST_F(CloudSyncTest, EachCompanysStoreRulesTravelInItsOwnEntry) {
  const qint64 retail = company("Sharma Retail", "9000000002", QString::fromLatin1(kAccount));
  document(1, "S-1");
  // Rules kept by an earlier version, for whichever company was active then.
  helper.setSetting("store_delivery_settings", R"({"minOrderAmount":50})");
  const RowMap retailRules = {{"isActive", true}, {"hiddenItemIds", RowMap::array({9})}};
  helper.setActiveBusinessId(retail);
  helper.setSetting(QStringLiteral("store_delivery_settings_%1").arg(retail), QString::fromStdString(retailRules.dump()));
  EXPECT_EQ(push(false), true);
  const RowMap body = json(callsOf("POST").back().body);
  std::map<std::string, RowMap> rulesOf;
  for (const RowMap& entry : body["businesses"])
    rulesOf[entry["business"]["name"].get<std::string>()] = entry.value("deliverySettings", RowMap());
  EXPECT_EQ(rulesOf["Sharma Retail"], retailRules);
  EXPECT_TRUE(rulesOf["Sharma Traders"].is_null()) << "the earlier rules were the then active company's";
  // The store server reads the account's own company's rules at the top.
  EXPECT_EQ(body["business"]["name"], "Sharma Traders");
  // The top level follows the primary company, which has no rules of its own. Those of the active
  // company must not be put there in their place.
  EXPECT_FALSE(body.contains("deliverySettings"));

  // Pulled, each company's rules land with that company.
  helper.setActiveBusinessId(1);
  // The body just sent is used as the cloud's copy, so the test also covers reading back what the
  // client writes.
  server->storeSnapshot(kAccount, callsOf("POST").back().body);
  // The local rules are emptied first, so the final comparison can hold only if the pull has
  // restored them. The other company is active at this point.
  helper.setSetting(QStringLiteral("store_delivery_settings_%1").arg(retail), "{}");
  EXPECT_EQ(pull(QString::fromLatin1(kAccount)), true);
  EXPECT_EQ(json(helper.getSetting(QStringLiteral("store_delivery_settings_%1").arg(retail)).value_or("").toStdString()),
            retailRules);
}

TEST_F(CloudSyncTest, TheNoticeAsksForThePhoneOrGeneral) {
  // The result is nested. The outer optional tells whether the callback came, and the inner one
  // whether there was a notice.
  auto notice = [&](std::optional<QString> phone) {
    return await<std::optional<RowMap>>([&](auto done) { cloud->fetchBroadcastNotice(phone, done); });
  };
  auto answer = notice(QStringLiteral("+91 91234 56789"));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(server->calls().empty()) << "a number no code confirmed is not told to the server";
  // Without a phone in the call, the signed-in one is used, and this time a request is made.
  answer = notice(std::nullopt);
  ASSERT_TRUE(answer && *answer);
  EXPECT_TRUE((**answer).contains("broadcast"));
  EXPECT_EQ(server->calls().back().target, "/api/notices/broadcast/9876543210?deviceId=linux_abc123");
  // The notice is asked for without the token, unlike the store and sync calls.
  EXPECT_TRUE(server->calls().back().header("Authorization").empty());
  db().execute("DELETE FROM app_settings WHERE key IN ('user_phone', 'app_login_phone')");
  // With nobody signed in and just blanks given, the key becomes "general".
  notice(QStringLiteral("  "));
  EXPECT_EQ(server->calls().back().target, "/api/notices/broadcast/general?deviceId=linux_abc123");
  // Valid JSON that is not an object is treated as no notice.
  server->script("GET", "/api/notices/", {200, "[1,2]", {}, 0});
  answer = notice(std::nullopt);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
}


// ---- The streamed body against the snapshot as it was built in memory ------------------

template <typename Records>
RowMap legacyMaps(const Records& records) {
  RowMap list = RowMap::array();
  for (const auto& r : records) list.push_back(r.toMap());
  return list;
}

// Writes the lines of each document into "items" as an array, so a document without lines carries
// an empty array and not a null.
RowMap legacyDocuments(const std::vector<Invoice>& documents) {
  RowMap list = RowMap::array();
  for (const Invoice& d : documents) {
    RowMap m = d.toMap();
    RowMap lines = RowMap::array();
    for (const auto& line : d.items) lines.push_back(line.toMap());
    m["items"] = std::move(lines);
    list.push_back(std::move(m));
  }
  return list;
}

// A missing text becomes an explicit null, so the member stays in the output. Leaving it out would
// change the bytes.
RowMap legacyText(const std::optional<QString>& value) {
  return value ? RowMap(value->toStdString()) : RowMap(nullptr);
}

// Looks for the image under the company's own key first. The key without an id serves as a
// fallback for the active company alone, so an image stored there does not appear in the entries
// of the others.
std::optional<QString> legacyImage(DBHelper& db, const char* companyKey, const char* activeKey, qint64 id,
                                   qint64 activeId) {
  if (auto v = db.getSetting(QString::fromLatin1(companyKey) + QString::number(id))) return v;
  if (id == activeId) return db.getSetting(QString::fromLatin1(activeKey));
  return std::nullopt;
}

// The money rows of a company's documents as the store reads them, oldest first, each naming
// its documents by identity; a row whose document is gone does not travel.
struct LegacyMoney {
  // The lists start as arrays so that a company without such rows writes [] and not null.
  RowMap links = RowMap::array();
  RowMap cash = RowMap::array();
  RowMap bank = RowMap::array();
  // The money moved without a document, and the deleted documents.
  RowMap cashEntries = RowMap::array();
  RowMap bankEntries = RowMap::array();
  RowMap deletions = RowMap::array();
};

// Collects the rows of one company that move money, and splits them by whether they belong to a
// document. Local ids mean nothing on another PC, so documents are named by uid and bank accounts
// by their number and display name. uidOf must already cover the documents of all the companies
// read.
LegacyMoney legacyMoney(DBHelper& books, qint64 companyId, const std::map<qint64, std::string>& uidOf) {
  // Gives nothing both for a null id and for an id that has no document any more. The callers
  // below skip the row in either case.
  auto uid = [&uidOf](const RowMap& id) -> std::optional<std::string> {
    if (!id.is_number_integer()) return std::nullopt;
    const auto found = uidOf.find(id.get<qint64>());
    return found == uidOf.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  LegacyMoney money;
  for (const RowMap& link : books.getAllPaymentLinks()) {
    const auto payment = uid(link["paymentInvoiceId"]), sale = uid(link["salesInvoiceId"]);
    // Both ends must exist, since a link with one end missing could not be attached on the other
    // side.
    if (link["business_id"] != companyId || !payment || !sale) continue;
    money.links.push_back({{"paymentUid", *payment}, {"invoiceUid", *sale}, {"amount", link["amount"]},
                           {"date", link["date"]}});
  }
  // The cash read takes no company and follows the active one, so the active company is switched
  // for the call and put back at once.
  const qint64 active = books.getActiveBusinessId();
  books.setActiveBusinessId(companyId);
  RowList cash = books.getCashTransactions();
  books.setActiveBusinessId(active);
  // Walked backwards, because the read gives the newest row first and the snapshot lists the
  // oldest first.
  for (auto row = cash.rbegin(); row != cash.rend(); ++row) {
    const auto document = uid((*row)["linkedInvoiceId"]);
    if (!document) continue;
    money.cash.push_back({{"invoiceUid", *document}, {"type", (*row)["type"]}, {"amount", (*row)["amount"]},
                          {"partyName", (*row)["partyName"]}, {"date", (*row)["date"]},
                          {"description", (*row)["description"]}});
  }
  // Passbook rows as stored: the posting's own type names travel as they are.
  std::map<qint64, BankAccount> accounts;
  // Indexed by local id, so the passbook rows can be given the account's number and name.
  for (const BankAccount& account : books.getAllBankAccounts(companyId)) accounts[*account.id] = account;
  for (const RowMap& row :
       books.database().query("SELECT * FROM bank_transactions WHERE business_id = ? ORDER BY id", {companyId})) {
    const auto document = uid(row["linkedInvoiceId"]);
    if (!document) continue;
    const auto account = accounts.find(row["bankAccountId"].get<qint64>());
    // An account that is not found gives null for both the number and the name, but the row still
    // travels.
    const bool known = account != accounts.end();
    money.bank.push_back({{"invoiceUid", *document},
                          {"type", row["type"]},
                          {"partyName", row["partyName"]},
                          {"date", row["date"]},
                          {"amount", row["amount"]},
                          {"referenceNumber", row["referenceNumber"]},
                          {"notes", row["notes"]},
                          {"accountNumber", known ? legacyText(account->second.accountNumber) : RowMap()},
                          {"accountDisplayName", known ? RowMap(account->second.accountDisplayName.toStdString()) : RowMap()}});
  }
  // Does the same lookup for rows without a document, where the account id itself may be null, as
  // for plain cash.
  auto accountOf = [&accounts](const RowMap& id, const char* member) -> RowMap {
    const auto account = id.is_number_integer() ? accounts.find(id.get<qint64>()) : accounts.end();
    if (account == accounts.end()) return RowMap();
    return member == std::string("accountNumber") ? legacyText(account->second.accountNumber)
                                                   : RowMap(account->second.accountDisplayName.toStdString());
  };
  for (auto row = cash.rbegin(); row != cash.rend(); ++row) {
    // Takes the rows without any link. A row that points to a deleted document has a link, so it
    // fails this test and the earlier one and appears in neither list.
    if (!(*row)["linkedInvoiceId"].is_null()) continue;
    money.cashEntries.push_back({{"uid", (*row)["uid"]}, {"type", (*row)["type"]}, {"amount", (*row)["amount"]},
                                 {"partyName", (*row)["partyName"]}, {"date", (*row)["date"]},
                                 {"description", (*row)["description"]},
                                 {"accountNumber", accountOf((*row)["linkedBankAccountId"], "accountNumber")},
                                 {"accountDisplayName", accountOf((*row)["linkedBankAccountId"], "accountDisplayName")}});
  }
  for (const RowMap& row : books.database().query(
           "SELECT * FROM bank_transactions WHERE business_id = ? AND linkedInvoiceId IS NULL ORDER BY id", {companyId}))
    money.bankEntries.push_back({{"uid", row["uid"]}, {"type", row["type"]}, {"partyName", row["partyName"]},
                                 {"date", row["date"]}, {"amount", row["amount"]},
                                 {"referenceNumber", row["referenceNumber"]}, {"notes", row["notes"]},
                                 {"accountNumber", accountOf(row["bankAccountId"], "accountNumber")},
                                 {"accountDisplayName", accountOf(row["bankAccountId"], "accountDisplayName")}});
  for (const RowMap& row : books.database().query(
           "SELECT uid, updatedAt, deletedAt FROM deleted_documents WHERE business_id = ? ORDER BY id", {companyId}))
    money.deletions.push_back(row);
  return money;
}

// The whole snapshot as one map, read with the store's list reads: what every push sent before
// the body was streamed, and what it must still send byte for byte.
std::string legacySnapshot(DBHelper& books, const QString& account, bool force, const std::string& timestamp,
                           const QString& deviceId) {
  // The caller must have at least one company for this account, because the choice of the primary
  // one starts from the front of this list.
  const std::vector<Business> companies = books.getAllBusinesses(account);
  const qint64 activeId = books.getActiveBusinessId();
  const RowMap printLogo = legacyText(books.getSetting(QStringLiteral("print_company_logo")));
  const RowMap printSign = legacyText(books.getSetting(QStringLiteral("print_signature")));
  const RowMap signatureText = legacyText(books.getSetting(QStringLiteral("print_signature_text")));
  RowMap entries = RowMap::array();
  std::map<qint64, size_t> entryOf;
  std::map<qint64, size_t> documentCount;
  std::map<qint64, std::string> uidOf;
  // Filled for every company before the first entry is built, so that a money row can name a
  // document no matter which company is handled first.
  for (const Business& company : companies)
    for (const Invoice& document : books.getAllInvoices(company.id.value_or(activeId)))
      if (document.id && document.uid) uidOf[*document.id] = document.uid->toStdString();
  for (const Business& company : companies) {
    // The demo store and companies with a placeholder e-mail are left out only beside others. When
    // such a company is the only one, it passes this check.
    if (companies.size() > 1 && (company.name.trimmed().toLower() == QLatin1String(placeholder::kDemoStoreName) ||
                                 placeholder::hasPlaceholderEmail(company.email.value_or(QString()))))
      continue;
    // A company with another owner is left out, while one with no owner recorded is kept. The
    // owner_phone set below then gives it the account's number.
    const QString owner = CloudSyncService::accountDigits(company.ownerPhone.value_or(QString()));
    if (!owner.isEmpty() && owner != account) continue;
    const qint64 id = company.id.value_or(activeId);
    const auto companyDocuments = books.getAllInvoices(id);
    documentCount[id] = companyDocuments.size();
    RowMap map = company.toMap();
    map["owner_phone"] = account.toStdString();
    RowMap categories = RowMap::array();
    for (const QString& name : books.getAllCategories(id)) categories.push_back(name.toStdString());
    // Members are written in the order in which they are assigned. The comparison is by bytes, so
    // reordering these lines would break it even with equal contents.
    RowMap entry = RowMap::object();
    entry["business"] = std::move(map);
    entry["isActive"] = id == activeId;
    entry["parties"] = legacyMaps(books.getAllParties(id));
    entry["items"] = legacyMaps(books.getAllItems(id));
    entry["invoices"] = legacyDocuments(companyDocuments);
    LegacyMoney money = legacyMoney(books, id, uidOf);
    entry["paymentLinks"] = std::move(money.links);
    entry["cashRows"] = std::move(money.cash);
    entry["bankRows"] = std::move(money.bank);
    entry["cashEntries"] = std::move(money.cashEntries);
    entry["bankEntries"] = std::move(money.bankEntries);
    entry["deletedDocuments"] = std::move(money.deletions);
    entry["categories"] = std::move(categories);
    entry["bankAccounts"] = legacyMaps(books.getAllBankAccounts(id));
    entry["godowns"] = legacyMaps(books.getAllGodowns(id));
    entry["logoBase64"] = legacyText(legacyImage(books, "company_logo_base64_", "company_logo_base64", id, activeId));
    entry["signatureBase64"] =
        legacyText(legacyImage(books, "signature_image_base64_", "signature_image_base64", id, activeId));
    entry["printLogo"] = printLogo;
    entry["printSign"] = printSign;
    entry["signatureText"] = signatureText;
    // Taken before the push_back, so the size is the index that the new entry will have.
    entryOf[id] = entries.size();
    entries.push_back(std::move(entry));
  }
  // Starts with the first company and prefers the first one whose phone reduces to the account.
  // This choice can still be overruled below.
  const Business* primary = &companies.front();
  for (const Business& company : companies) {
    if (CloudSyncService::accountDigits(company.phone) == account) {
      primary = &company;
      break;
    }
  }
  // Compares the bare digits without reducing them. A phone written with +91 gives twelve digits,
  // which differ from the ten of the account, so with several companies the choice goes to the one
  // with the most documents.
  QString primaryDigits;
  for (QChar c : primary->phone)
    if (c.isDigit()) primaryDigits += c;
  if (primaryDigits != account && companies.size() > 1) {
    size_t most = 0;
    const Business* busiest = nullptr;
    for (const Business& company : companies) {
      const qint64 id = company.id.value_or(activeId);
      auto it = documentCount.find(id);
      // Companies left out of the entries were not counted above, so their documents are counted
      // here and they still take part in the choice.
      const size_t count = it != documentCount.end() ? it->second : books.getAllInvoices(id).size();
      // Strictly greater, so the earlier company wins when two have the same count.
      if (!busiest || count > most) {
        busiest = &company;
        most = count;
      }
    }
    primary = busiest;
  }
  const qint64 primaryId = primary->id.value_or(activeId);
  RowMap primaryMap = primary->toMap();
  primaryMap["ownerPhone"] = account.toStdString();
  // A copy, because the same entries are moved to the top level a few lines further down. Moving
  // them here would leave that second place empty.
  primaryMap["allBusinesses"] = entries;
  RowMap snapshot = RowMap::object();
  snapshot["timestamp"] = timestamp;
  snapshot["ownerPhone"] = account.toStdString();
  snapshot["deviceId"] = deviceId.toStdString();
  snapshot["business"] = std::move(primaryMap);
  snapshot["businesses"] = std::move(entries);
  snapshot["force"] = force;
  snapshot["logoBase64"] =
      legacyText(legacyImage(books, "company_logo_base64_", "company_logo_base64", primaryId, activeId));
  snapshot["signatureBase64"] =
      legacyText(legacyImage(books, "signature_image_base64_", "signature_image_base64", primaryId, activeId));
  snapshot["printLogo"] = printLogo;
  snapshot["printSign"] = printSign;
  snapshot["signatureText"] = signatureText;
  // The primary company's lists are repeated at the top level from its entry. If it was left out
  // of the entries, they are read from the books instead.
  if (auto it = entryOf.find(primaryId); it != entryOf.end()) {
    const RowMap& entry = snapshot["businesses"][it->second];
    snapshot["parties"] = entry["parties"];
    snapshot["items"] = entry["items"];
    snapshot["invoices"] = entry["invoices"];
  } else {
    snapshot["parties"] = legacyMaps(books.getAllParties(primaryId));
    snapshot["items"] = legacyMaps(books.getAllItems(primaryId));
    snapshot["invoices"] = legacyDocuments(books.getAllInvoices(primaryId));
  }
  // Compact output with non-ASCII text left as it is. Bytes that are not valid UTF-8 are replaced,
  // where the default handling would throw on the damaged address and description used in the
  // test.
  return snapshot.dump(-1, ' ', false, RowMap::error_handler_t::replace);
}

// Adds makers for parties, items and longer documents whose values are awkward to write as JSON.
// Its document() takes a date and a line count and hides the simpler one of the base fixture.
class StreamedSnapshot : public CloudSyncTest {
 protected:
  void party(qint64 companyId, const QString& name, double opening, const QString& address) {
    const qint64 before = helper.getActiveBusinessId();
    helper.setActiveBusinessId(companyId);
    Party p;
    p.name = name;
    p.phone = "98100 00001";
    p.address = address;
    p.openingBalance = p.currentBalance = opening;
    // A negative opening balance makes a supplier, so both kinds occur with the two parties added
    // per company.
    p.type = opening < 0 ? PartyType::supplier : PartyType::customer;
    helper.insertParty(p);
    helper.setActiveBusinessId(before);
  }
  void item(qint64 companyId, const QString& name, double sale, double stock) {
    const qint64 before = helper.getActiveBusinessId();
    helper.setActiveBusinessId(companyId);
    Item i;
    i.name = name;
    i.salePrice = sale;
    // A third has no short decimal form and 1e21 is normally written with an exponent, so the two
    // number writers have to agree on more than plain amounts.
    i.purchasePrice = sale / 3;
    i.stockQuantity = stock;
    i.mrp = 1e21;
    i.taxRate = 12.5;
    helper.insertItem(i);
    helper.setActiveBusinessId(before);
  }
  void document(qint64 companyId, const QString& number, const QString& date, int lines) {
    const qint64 before = helper.getActiveBusinessId();
    helper.setActiveBusinessId(companyId);
    Invoice doc;
    doc.invoiceNumber = number;
    doc.date = date;
    // Quotes and a backslash need escaping, while Devanagari and the emoji must pass unescaped.
    // The emoji takes two units in a QString and four bytes in UTF-8.
    doc.partyName = QStringLiteral("Ramesh \"Bhai\" \\ मेहता 😀");
    doc.notes = QStringLiteral("line1\nline2\ttab \x01 ctrl");
    for (int n = 0; n < lines; ++n) {
      InvoiceItem line;
      line.itemName = QStringLiteral("Item %1 — ₹").arg(n);
      // Products such as 0.1 * 3 are not exact in binary and come out as 0.30000000000000004,
      // which shows any difference in how digits are written.
      line.quantity = 0.1 * (n + 1);
      line.unitPrice = 1.0 / 3 + n;
      line.taxAmount = 1e-7;
      line.totalAmount = line.quantity * line.unitPrice;
      doc.items.push_back(line);
      doc.subtotal += line.totalAmount;
    }
    doc.grandTotal = doc.subtotal;
    helper.createInvoice(doc);
    helper.setActiveBusinessId(before);
  }
};

// Several companies (the owner's two, a foreign one, the demo store), texts that need escaping
// or are not UTF-8 in the file, awkward numbers, documents whose order needs the full key, and
// money rows of documents.
TEST_F(StreamedSnapshot, TheStreamedBodyIsTheInMemorySnapshotByteForByte) {
  // With the country code in this phone, the primary company is chosen by document count. That is
  // retail with its five, so the top-level lists are its own.
  db().execute("UPDATE businesses SET phone = '+919876543210' WHERE id = 1");
  const qint64 retail = company("Sharma Retail", "9000000002", QString::fromLatin1(kAccount));
  const qint64 foreign = company("Verma Foods", "9123456789", QStringLiteral("9123456789"));
  const qint64 noOwner = company("Sharma \"Wholesale\" 🏬", "+91 98765 43210", std::nullopt);
  company("ZelkBooks Store", "9000000005", QString::fromLatin1(kAccount));
  for (qint64 id : {qint64(1), retail, foreign, noOwner}) {
    party(id, QStringLiteral("Zeta Traders"), 1234.5, QStringLiteral("Shop 4, \"Main\" Rd\\Lane"));
    party(id, QStringLiteral("alpha मार्ट"), -0.1, QStringLiteral("tab\there"));
    item(id, QStringLiteral("Sugar 1kg"), 0.1, -2.5);
    item(id, QStringLiteral("Atta ✓"), 12345678.9, 3);
  }
  // Three documents share a date and one of them has no number, so the date alone cannot settle
  // their order.
  document(retail, "INV-10", "2025-03-05", 3);
  document(retail, "INV-9", "2025-03-05", 2);
  document(retail, "", "2025-03-05", 1);
  document(retail, "INV-2", "2025-04-01T10:30:00", 5);
  // Has no lines and a date written another way round, which covers the empty item list and a date
  // that sorts differently as text.
  document(retail, "X", "05/03/2025", 0);
  document(1, "S-1", "2025-01-01", 2);
  document(noOwner, "W-1", "2024-12-31", 4);
  document(foreign, "V-1", "2025-03-05", 1);
  // Bytes that are not UTF-8 and a line stored without its company (0).
  db().execute("UPDATE parties SET address = CAST(X'4142FF43C3' AS TEXT) WHERE name = 'Zeta Traders'");
  db().execute("UPDATE items SET description = CAST(X'E282' AS TEXT) WHERE name = 'Sugar 1kg'");
  db().execute("UPDATE invoice_items SET business_id = 0 WHERE id = (SELECT MIN(id) FROM invoice_items)");
  // Money rows of documents, one of them of a document that is gone.
  auto idOf = [&](const char* number) {
    // Looks a document up by its number across all companies, so the numbers used with it must be
    // unique in this test.
    return db().queryOne("SELECT id FROM invoices WHERE invoiceNumber = ?", {number})["id"].get<qint64>();
  };
  // The second link names a sale that does not exist, and must be missing from both bodies.
  db().execute("INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date, business_id) "
               "VALUES (?, ?, 0.1, '05/03/2025', ?), (?, 999999, 5, 'd', ?)",
               {idOf("INV-9"), idOf("INV-10"), retail, idOf("INV-9"), retail});
  // One row of a retail document, one whose document is gone, and one of another company's
  // document, which has to end up in that company's entry.
  db().execute("INSERT INTO cash_transactions (type, amount, partyName, date, description, linkedInvoiceId, business_id) "
               "VALUES ('in', 12.5, 'Ramesh \"Bhai\"', '2025-03-05', 'SALE #INV-10', ?, ?), "
               "('in', 3, NULL, '2025-03-05', 'gone', 999999, ?), ('out', 1, 'x', 'd', NULL, ?, 1)",
               {idOf("INV-10"), retail, retail, idOf("S-1")});
  // The account has no number, so its passbook rows carry a null number beside a real display
  // name.
  db().execute("INSERT INTO bank_accounts (accountDisplayName, bankName, accountNumber, openingBalance, currentBalance, "
               "createdAt, business_id) VALUES ('SBI ✓', 'SBI', NULL, 0, 0, 't', ?)",
               {retail});
  const qint64 account = db().queryOne("SELECT MAX(id) AS id FROM bank_accounts")["id"].get<qint64>();
  db().execute("INSERT INTO bank_transactions (bankAccountId, type, partyName, date, amount, referenceNumber, notes, "
               "linkedInvoiceId, business_id) VALUES (?, 'deposit', 'Ramesh', '2025-03-05', 7.25, 'UTR 1', NULL, ?, ?), "
               "(?, 'withdrawal', NULL, 'd', 2, NULL, 'tab\there', ?, ?)",
               {account, idOf("INV-2"), retail, account, idOf("INV-9"), retail});
  // The logo is kept under one company's id and the signature under the key without an id, so both
  // ways of finding an image are used.
  helper.setSetting("company_logo_base64_" + QString::number(retail), "iVBORw0KGgo=");
  helper.setSetting("signature_image_base64", "c2lnbg==");
  helper.setSetting("print_signature_text", "For Sharma & Sons");

  // The flag is part of the body, so both values are compared. The second push also runs with a
  // snapshot already in the cloud.
  for (bool force : {false, true}) {
    ASSERT_EQ(push(force), true);
    const auto posts = callsOf("POST");
    ASSERT_FALSE(posts.empty());
    const std::string& sent = posts.back().body;
    // The time of the push cannot be known beforehand, so it is taken from the sent body. The rest
    // of the expected text comes from the books.
    const std::string stamp = json(sent)["timestamp"].get<std::string>();
    const std::string expected = legacySnapshot(helper, QString::fromLatin1(kAccount), force, stamp,
                                                QStringLiteral("linux_abc123"));
    // Compared separately so that a missing or additional part is reported as two numbers.
    EXPECT_EQ(sent.size(), expected.size());
    // EXPECT_TRUE keeps two long bodies out of the failure message, which gives the position of
    // the first difference instead. The four-iterator form of mismatch also stops correctly when
    // one body is shorter.
    EXPECT_TRUE(sent == expected) << "first difference at byte "
                                  << std::mismatch(sent.begin(), sent.end(), expected.begin(), expected.end()).first -
                                         sent.begin();
  }
}

// The body's connection reads one moment: a write made after the push started is not in it,
// and the writer is never kept waiting by the reader.
TEST_F(StreamedSnapshot, WritesDuringThePushNeitherWaitNorEnterTheBody) {
  document(1, "S-1", "2025-01-01", 2);
  server->script("POST", "/api/sync/backup", {201, "{}", {}, 0});
  std::optional<bool> answer;
  // Called directly and not through push(), which would wait for the answer. The next write
  // therefore happens while the push is still under way.
  cloud->backupToCloud(false, [&](bool ok) { answer = ok; });
  document(1, "S-2", "2025-01-02", 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
  EXPECT_TRUE(*answer);
  const RowMap body = json(callsOf("POST").back().body);
  // The body holds the one document that existed when the push began, while the books already hold
  // two.
  EXPECT_EQ(body["invoices"].size(), 1u);
  EXPECT_EQ(helper.getAllInvoices(1).size(), 2u);
}

}  // namespace
}  // namespace zelk::test
