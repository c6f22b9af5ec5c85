/*
 * Runs the provider, the cloud client and the code service over HTTP against a fake server, for an
 * owner whose number is registered but not confirmed. Both services share one HttpClient and the
 * settings in helper, which is how a code confirmed through one lets the other start sending. The
 * tests work the verify dialog by its buttons and take the code from the request the fake server
 * recorded. One test goes from silence to the first push, the other enters a wrong code.
 */
#include "auth_fixture.h"
#include "providers/verified_owner.h"
#include "screens/auth/verify_number_dialog.h"
#include "services/cloud_sync_service.h"
#include "services/firebase_auth_service.h"
#include "services/http_client.h"
#include "support/fake_sync_server.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zelk::test {
namespace {

// An owner who started on this PC without a code, after a cloud address was set: the real
// cloud client and code service against one fake of the server.
class UnverifiedOwnerSyncTest : public AuthTest {
 protected:
  // The order matters: the server comes first because its address goes into the settings, and the
  // settings and the invoice are in place before the provider is built, since autoStart lets it
  // load at once.
  void SetUp() override {
    AuthTest::SetUp();
    server = std::make_unique<FakeSyncServer>();
    ASSERT_TRUE(server->ok());
    // The server only reports success here; the code itself is read later from the recorded
    // request.
    server->script("POST", "/api/auth/send-whatsapp-otp", {200, "{\"success\":true}", {}, 0});
    http = std::make_unique<HttpClient>(server->policy());
    helper.setSetting("api_base_url", server->baseUrl());
    helper.setSetting("sync_api_token", "sync-token-1");
    // What "Start on this PC" leaves: a registered number that no code confirmed.
    signInSharmaTraders();
    // Emptied after signInSharmaTraders, so that nothing it may have stored here counts as a
    // confirmation.
    helper.setSetting("owner_verified", "");
    helper.setSetting("verified_phone", "");
    FirebaseAuthService::Sources codeSources;
    codeSources.settings = &helper;
    codeSources.http = http.get();
    codeSources.clock = &clock;
    codes = std::make_unique<FirebaseAuthService>(codeSources);
    CloudSyncService::Sources cloudSources;
    cloudSources.settings = &helper;
    cloudSources.db = &helper;
    cloudSources.http = http.get();
    cloudSources.identity = &identity;
    cloud = std::make_unique<CloudSyncService>(cloudSources);
    Invoice sale;
    sale.invoiceNumber = "INV-1";
    sale.date = "2025-03-05";
    sale.subtotal = sale.grandTotal = 100;
    helper.createInvoice(sale);

    AppProvider::Services services = databaseServices();
    services.sync = cloud.get();
    services.autoStart = true;  // the poll of the cloud, and a first load that may pull
    state = std::make_unique<AppProvider>(services);
    // Waits for the invoice as well as for the end of loading, so that a look taken before the
    // load has begun does not pass.
    ASSERT_TRUE(waitFor([&] { return !state->isLoading() && !state->invoices().empty(); }));
  }
  // The provider and the services hold plain pointers to each other's objects, so users go before
  // what they use: state, then the two services, then http, then the server. state belongs to a
  // base class and would otherwise outlive the members declared here.
  void TearDown() override {
    AuthTest::TearDown();
    state.reset();
    cloud.reset();
    codes.reset();
    http.reset();
    server.reset();
  }
  // Matches by the start of the path, so a path that continues after the given text counts too.
  // The calls keep their recorded order, and front() is the earliest.
  std::vector<FakeSyncServer::Call> callsTo(const std::string& path) const {
    std::vector<FakeSyncServer::Call> out;
    for (const auto& c : server->calls())
      if (c.path.rfind(path, 0) == 0) out.push_back(c);
    return out;
  }
  // Hands the dialog's two requests to the real code service and passes back only success and
  // message. The callbacks capture the fixture, so a dialog must not use them after TearDown.
  ResetPasscodeServices codeServices() {
    ResetPasscodeServices services;
    services.timers = &timers;
    services.sendOtp = [this](const QString& phone, ResetPasscodeServices::Done done) {
      codes->sendOtp(phone, [done](FirebaseAuthResult r) { done({r.success, r.message}); });
    };
    services.confirmOtp = [this](const QString& code, ResetPasscodeServices::Done done) {
      codes->verifyOtp(code, [done](FirebaseAuthResult r) { done({r.success, r.message}); }, false);
    };
    return services;
  }

  std::unique_ptr<FakeSyncServer> server;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<FirebaseAuthService> codes;
  std::unique_ptr<CloudSyncService> cloud;
};

TEST_F(UnverifiedOwnerSyncTest, SendsNothingForAMinuteOfTimersAndAManualSyncThenPushesOnceACodeConfirmsTheNumber) {
  EXPECT_FALSE(isOwnerVerified(*state));
  EXPECT_TRUE(cloudWaitsForVerification(*state));
  EXPECT_EQ(state->cloudStatus(), AppProvider::CloudStatus::unverified);

  // A change to push, a minute of the poll and the push's delay, and every store call.
  Party party;
  party.name = "Gupta Stores";
  state->addParty(party);
  // Sixty steps of 1000 ms instead of one jump, with events processed after each, so that work
  // queued by one tick runs before the next.
  for (int second = 0; second < 60; ++second) {
    timers.advance(1000);
    QApplication::processEvents();
  }
  // Each callback adds one only for its neutral answer, an empty list or false. No event loop runs
  // before the check, so a late answer would leave the count below 4.
  int answered = 0;
  cloud->fetchStoreOrders("9876543210", [&](RowList orders) { answered += orders.empty(); });
  cloud->updateStoreOrderStatus("order-1", "ACCEPTED", "9876543210", std::nullopt, [&](bool ok) { answered += !ok; });
  cloud->restoreFromCloud(std::nullopt, std::nullopt, [&](bool ok) { answered += !ok; });
  cloud->backupToCloud(true, [&](bool ok) { answered += !ok; });
  EXPECT_EQ(answered, 4) << "every call answers its neutral result at once";
  // Stays empty until the callback runs, which tells a missing answer from a failed one.
  std::optional<RowMap> manual;
  state->syncWithCloud([&](const RowMap& result) { manual = result; });
  ASSERT_TRUE(manual.has_value());
  EXPECT_FALSE((*manual)["success"].get<bool>());
  // The first 26 characters are exactly the expected words; the rest of the message is free to
  // change.
  EXPECT_EQ(QString::fromStdString((*manual)["message"].get<std::string>()).left(26), "Verify your number to sync");
  QTest::qWait(100);  // room for any request that was sent to arrive
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(server->calls().empty()) << server->calls().front().method << " " << server->calls().front().path;

  // The number is confirmed by a code sent to it.
  QWidget page;
  page.show();
  // Returns with the dialog still open, which lets the test find it and press its buttons.
  showVerifyNumberDialog(&page, *state, codeServices());
  auto* dialog = topLevel<VerifyNumberDialog>("verifyNumberDialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QPushButton*>("verifyNumberSend")->click();
  ASSERT_TRUE(waitFor([&] { return !callsTo("/api/auth/send-whatsapp-otp").empty(); }));
  const QJsonObject relay =
      QJsonDocument::fromJson(QByteArray::fromStdString(callsTo("/api/auth/send-whatsapp-otp").front().body)).object();
  EXPECT_EQ(relay.value("phone").toString(), "9876543210");
  // The arrival of the request is not enough: the code field opens once the dialog has handled the
  // answer to it.
  ASSERT_TRUE(waitFor([&] { return dialog->findChild<QLineEdit*>("verifyNumberCode")->isEnabled(); }));
  dialog->findChild<QLineEdit*>("verifyNumberCode")->setText(relay.value("otp").toString());
  dialog->findChild<QPushButton*>("verifyNumberConfirm")->click();
  ASSERT_TRUE(waitFor([&] { return isOwnerVerified(*state); })) << dialog->errorText().toStdString();
  // The setting holds the confirmed number itself, not a yes or no.
  EXPECT_EQ(setting("owner_verified"), "9876543210");
  EXPECT_FALSE(cloudWaitsForVerification(*state));
  EXPECT_NE(state->cloudStatus(), AppProvider::CloudStatus::unverified);

  // Nothing is changed after the confirmation; letting the push delay pass is enough for the first
  // push to go out.
  timers.advance(AppProvider::kCloudPushDebounceMs);
  ASSERT_TRUE(waitFor([&] { return !callsTo("/api/sync/backup").empty(); })) << "the first push follows the code";
  const RowMap pushed = RowMap::parse(callsTo("/api/sync/backup").front().body);
  EXPECT_EQ(pushed["ownerPhone"], "9876543210");
}

TEST_F(UnverifiedOwnerSyncTest, AWrongCodeLeavesTheNumberUnverified) {
  VerifyNumberDialog dialog(*state, codeServices());
  dialog.show();
  dialog.findChild<QPushButton*>("verifyNumberSend")->click();
  ASSERT_TRUE(waitFor([&] { return dialog.findChild<QLineEdit*>("verifyNumberCode")->isEnabled(); }));
  const QString sent =
      QJsonDocument::fromJson(QByteArray::fromStdString(callsTo("/api/auth/send-whatsapp-otp").front().body))
          .object()
          .value("otp")
          .toString();
  // Always differs from the code sent: 000000 is entered unless that was the code, and then
  // 111111.
  dialog.findChild<QLineEdit*>("verifyNumberCode")->setText(sent == "000000" ? "111111" : "000000");
  dialog.findChild<QPushButton*>("verifyNumberConfirm")->click();
  ASSERT_TRUE(waitFor([&] { return !dialog.errorText().isEmpty(); }));
  EXPECT_FALSE(isOwnerVerified(*state));
  EXPECT_EQ(setting("owner_verified"), "");
  // A refused code leaves the dialog open with its error on show.
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace zelk::test
