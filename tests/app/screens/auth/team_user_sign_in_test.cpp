#include "auth_fixture.h"
#include "screens/auth/login_onboarding_screen.h"
#include "screens/auth/otp_form.h"
#include "screens/auth/phone_form.h"
#include "services/cloud_sync_service.h"
#include "services/http_client.h"
#include "support/code_sign_in.h"
#include "support/fake_sync_server.h"

#include <set>

namespace zelk::test {
namespace {

constexpr const char* kOwner = "9876543210";
constexpr const char* kTeamUser = "9123456780";

// The owner of Sharma Traders is signed in with a confirmed number and keeps the books in the
// cloud (the real cloud client against one fake of the server); Asha is a salesman of the
// books. She signs in on the owner's PC and out again.
class TeamUserSignInTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    server = std::make_unique<FakeSyncServer>();
    ASSERT_TRUE(server->ok());
    http = std::make_unique<HttpClient>(server->policy());
    helper.setSetting("api_base_url", server->baseUrl());
    helper.setSetting("sync_api_token", "sync-token-1");
    signInSharmaTraders();
    for (const auto& [key, value] : ownerSession()) helper.setSetting(key, value);
    db().execute("UPDATE businesses SET owner_phone = ? WHERE id = 1", {kOwner});
    db().execute(
        "INSERT INTO businesses (name, phone, owner_phone, state, invoicePrefix, terms) VALUES ('Sharma Wholesale', "
        "'9876500000', ?, 'Delhi', 'SW-', '')",
        {kOwner});
    Invoice sale;
    sale.invoiceNumber = "INV-1";
    sale.date = "2025-03-05";
    sale.subtotal = sale.grandTotal = 100;
    helper.createInvoice(sale);
    SyncUser asha;
    asha.name = "Asha";
    asha.phone = kTeamUser;
    asha.role = "Salesman";
    asha.status = "Invited";
    helper.insertSyncUser(asha);

    CloudSyncService::Sources cloudSources;
    cloudSources.settings = &helper;
    cloudSources.db = &helper;
    cloudSources.http = http.get();
    cloudSources.identity = &identity;
    cloud = std::make_unique<CloudSyncService>(cloudSources);
    AppProvider::Services services = databaseServices();
    services.sync = cloud.get();
    services.autoStart = true;  // the poll of the cloud and the pushes after changes
    state = std::make_unique<AppProvider>(services);
    ASSERT_TRUE(waitFor([&] { return !state->isLoading() && !state->invoices().empty(); }));
  }
  void TearDown() override {
    AuthTest::TearDown();
    state.reset();
    cloud.reset();
    http.reset();
    server.reset();
  }
  // What the owner's own confirmed code left in the books.
  static std::vector<std::pair<const char*, QString>> ownerSession() {
    return {{"app_login_phone", kOwner},
            {"verified_phone", QStringLiteral("+91") + kOwner},
            {"firebase_uid", QStringLiteral("firebase_uid_91") + kOwner},
            {"firebase_token", "token_owner"},
            {"firebase_auth_active", "true"},
            {"user_logged_out", "false"}};
  }
  // Every key that says whose books these are and how their owner signed in.
  QStringList ownerKeys() {
    QStringList out;
    for (const char* key : {"user_phone", "app_login_phone", "verified_phone", "owner_verified", "is_registered",
                            "firebase_uid", "firebase_token", "firebase_auth_active", "user_logged_out"})
      out << QString::fromLatin1(key) + "=" + setting(key);
    return out;
  }
  QStringList companies() {
    QStringList names;
    for (const Business& b : state->businesses()) names << b.name;
    return names;
  }
  std::vector<FakeSyncServer::Call> callsTo(const std::string& path) const {
    std::vector<FakeSyncServer::Call> out;
    for (const auto& c : server->calls())
      if (c.path.rfind(path, 0) == 0) out.push_back(c);
    return out;
  }
  // One poll of the cloud; answers the accounts every look at the cloud named since the start.
  std::set<std::string> polledAccounts() {
    const size_t before = callsTo("/api/sync/restore/").size();
    // A poll that comes while another look at the cloud still runs waits for the next one.
    bool polled = false;
    for (int tick = 0; tick < 5 && !polled; ++tick) {
      timers.advance(AppProvider::kCloudPollIntervalMs);
      polled = QTest::qWaitFor([&] { return callsTo("/api/sync/restore/").size() > before; }, 1000);
    }
    EXPECT_TRUE(polled) << "no poll";
    QTest::qWait(50);
    std::set<std::string> accounts;
    for (const auto& c : callsTo("/api/sync/restore/")) accounts.insert(c.path.substr(std::string("/api/sync/restore/").size()));
    return accounts;
  }
  // A change and its push; answers the account the pushed books were sent for.
  std::string pushAfterAChange(const QString& partyName) {
    const size_t before = callsTo("/api/sync/backup").size();
    Party party;
    party.name = partyName;
    state->addParty(party);
    timers.advance(AppProvider::kCloudPushDebounceMs);
    EXPECT_TRUE(waitFor([&] { return callsTo("/api/sync/backup").size() > before; })) << "no push";
    if (callsTo("/api/sync/backup").size() <= before) return {};
    // The push's answer is taken before the next step looks at the cloud again.
    EXPECT_TRUE(waitFor([&] { return !state->hasPendingCloudChanges(); })) << "the push was never answered";
    QTest::qWait(50);
    const RowMap pushed = RowMap::parse(callsTo("/api/sync/backup").back().body);
    return pushed.value("ownerPhone", std::string());
  }
  std::unique_ptr<LoginOnboardingScreen> signIn(const QString& number) {
    LoginOnboardingScreen::Services services;
    services.clock = &clock;
    services.timers = &timers;
    services.pinIterations = kCheapPin;
    services.sendOtp = [](const QString&, auto done) { done({true, {}}); };
    services.verifyOtp = [number](const QString&, auto done) {
      // What the code service hands over for the number whose code was confirmed.
      done({true,
            {},
            {{"firebase_uid", "firebase_uid_91" + number},
             {"firebase_token", "token_team"},
             {"user_phone", number},
             {"verified_phone", "+91" + number},
             {"firebase_auth_active", "true"}}});
    };
    auto screen = std::make_unique<LoginOnboardingScreen>(*state, services);
    signInWithCode(*screen, number);
    QApplication::processEvents();
    return screen;
  }

  std::unique_ptr<FakeSyncServer> server;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<CloudSyncService> cloud;
};

TEST_F(TeamUserSignInTest, ATeamUserSignsInAndOutAndTheBooksStayTheOwnersForCompaniesPushAndPoll) {
  const QStringList keys = ownerKeys();
  const QStringList ownCompanies = companies();
  ASSERT_EQ(ownCompanies.size(), 2) << ownCompanies.join(", ").toStdString();
  EXPECT_EQ(polledAccounts(), std::set<std::string>{kOwner});
  identity.saved.clear();

  auto screen = signIn(kTeamUser);
  ASSERT_TRUE(state->currentUser().has_value());
  EXPECT_EQ(state->currentUser()->name, "Asha");
  EXPECT_EQ(helper.getSyncUserByPhone(kTeamUser)->status, "Joined");
  EXPECT_EQ(messageBarText(screen.get()), "Welcome, Asha! Logged in as Salesman.");
  EXPECT_EQ(ownerKeys(), keys) << "her code and number take nothing of the owner's";
  EXPECT_EQ(companies(), ownCompanies);
  EXPECT_EQ(pushAfterAChange("Gupta Stores"), kOwner) << "what she enters goes to the owner's cloud books";
  EXPECT_EQ(polledAccounts(), std::set<std::string>{kOwner});

  state->logoutCurrentUser();
  screen.reset();
  state->loadAllData(true);
  EXPECT_FALSE(state->currentUser().has_value());
  EXPECT_EQ(ownerKeys(), keys);
  EXPECT_EQ(companies(), ownCompanies);
  EXPECT_EQ(polledAccounts(), std::set<std::string>{kOwner});
  for (const QString& saved : identity.saved) EXPECT_EQ(saved, kOwner) << "the identity file stays the owner's";

  // The owner signs in again and works on: the pushes are still the owner's.
  state->ownerSignedIn();
  EXPECT_EQ(pushAfterAChange("Verma Agencies"), kOwner);
  for (const auto& call : server->calls())
    EXPECT_EQ(call.target.find(kTeamUser), std::string::npos) << call.method << " " << call.target;
}

// Without an owner signed in on this PC there are no owner's books to work in: a team user's
// code lets nobody in and writes nothing.
TEST_F(TeamUserSignInTest, WithoutASignedInOwnerATeamUsersCodeLetsNobodyIn) {
  helper.setSetting("is_registered", "false");
  state->loadAllData(true);
  const QStringList keys = ownerKeys();
  auto screen = signIn(kTeamUser);
  EXPECT_FALSE(state->currentUser().has_value());
  EXPECT_EQ(ownerKeys(), keys);
  EXPECT_TRUE(messageBarText(screen.get()).startsWith("The owner of these books has not signed in on this PC yet."))
      << messageBarText(screen.get()).toStdString();
  EXPECT_EQ(helper.getSyncUserByPhone(kTeamUser)->status, "Invited");
  EXPECT_FALSE(screen->isFlowRunning());
}

}  // namespace
}  // namespace zelk::test
