/*
 * Drives one first sign-in from the phone step to the passcode lock: number, code, company form,
 * PIN offer, PIN setup, then a new AppProvider that plays the next start. The screen reaches the
 * code service through two callbacks, while restore and backup go through the CloudSyncService
 * handed to AppProvider. Both clients share one HttpClient and the settings in helper. The objects
 * point at each other without owning, so they are built from the server upwards and released the
 * other way round.
 */
#include "auth_fixture.h"
#include "screens/auth/company_profile.h"
#include "screens/auth/company_profile_form.h"
#include "screens/auth/login_onboarding_screen.h"
#include "screens/auth/otp_form.h"
#include "screens/auth/passcode_lock_screen.h"
#include "screens/auth/passcode_offer_dialog.h"
#include "screens/auth/phone_form.h"
#include "screens/shared/setup_pin_dialog.h"
#include "services/cloud_sync_service.h"
#include "services/firebase_auth_service.h"
#include "services/http_client.h"
#include "support/fake_sync_server.h"
#include "zelk_books_app.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace zelk::test {
namespace {

// A new owner on a fresh PC, as they would go: the real code service and cloud client against
// one fake that plays the relay and the sync server.
class NewOwnerWithCodeTest : public AuthTest {
 protected:
  // The order matters: HttpClient takes its policy from the running server, both services keep the
  // raw http pointer, and startState() hands cloud.get() to the new state.
  void SetUp() override {
    AuthTest::SetUp();
    server = std::make_unique<FakeSyncServer>();
    ASSERT_TRUE(server->ok());
    server->script("POST", "/api/auth/send-whatsapp-otp", {200, "{\"success\":true}", {}, 0});
    http = std::make_unique<HttpClient>(server->policy());
    helper.setSetting("api_base_url", server->baseUrl());
    helper.setSetting("sync_api_token", "sync-token-1");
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
    startState();
  }
  // The state goes first because it was given a raw pointer to cloud, then the two services that
  // point at http, then http, then the server. Since state is an inherited member, it would not be
  // destroyed until after this class's own members, so leaving this to the destructors would turn
  // the order round.
  void TearDown() override {
    AuthTest::TearDown();
    state.reset();
    cloud.reset();
    codes.reset();
    http.reset();
    server.reset();
  }
  // Called again later in the test to play a restart: the new AppProvider knows only what the
  // previous one left in the database. The sync entry of the fixture's services is replaced by the
  // real cloud client.
  void startState() {
    AppProvider::Services services = databaseServices();
    services.sync = cloud.get();
    state = std::make_unique<AppProvider>(services);
    state->loadAllData(true);
  }
  // Matches by prefix, since rfind with position 0 can only find the path at the very start.
  // "/api/sync/backup" therefore also counts a call with something after it. The result is a copy,
  // so a list taken earlier does not grow with later calls.
  std::vector<FakeSyncServer::Call> callsTo(const std::string& path) const {
    std::vector<FakeSyncServer::Call> out;
    for (const auto& c : server->calls())
      if (c.path.rfind(path, 0) == 0) out.push_back(c);
    return out;
  }

  std::unique_ptr<FakeSyncServer> server;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<FirebaseAuthService> codes;
  std::unique_ptr<CloudSyncService> cloud;
};

TEST_F(NewOwnerWithCodeTest, TypesTheNumberAndCodeSetsUpTheCompanyAndPinAndMeetsTheLockNextTime) {
  LoginOnboardingScreen::Services services;
  services.clock = &clock;
  services.timers = &timers;
  services.pinIterations = kCheapPin;
  services.sendOtp = [this](const QString& phone, auto done) {
    codes->sendOtp(phone, [done](FirebaseAuthResult r) { done({r.success, r.message}); });
  };
  // Unlike sending, verifying also passes on sessionSettings, the key and value pairs that belong
  // to the confirmed session.
  services.verifyOtp = [this](const QString& code, auto done) {
    codes->verifyOtp(code, [done](FirebaseAuthResult r) { done({r.success, r.message, r.sessionSettings}); });
  };
  auto screen = std::make_unique<LoginOnboardingScreen>(*state, services);
  QSignalSpy finished(screen.get(), &SignInScreen::flowFinished);
  screen->resize(1366, 860);
  screen->show();
  screen->setStep(LoginOnboardingScreen::kPhone);

  screen->phoneForm()->findChild<QLineEdit*>("phoneField")->setText("9876543210");
  auto* getOtp = screen->phoneForm()->findChild<QPushButton*>("getOtpButton");
  ASSERT_TRUE(getOtp->isEnabled()) << "an address is set: the code is the primary path";
  getOtp->click();
  // The reply comes back over HTTP, so the step changes some time after the click and has to be
  // waited for.
  ASSERT_TRUE(waitFor([&] { return screen->step() == LoginOnboardingScreen::kCode; }));
  const auto relay = callsTo("/api/auth/send-whatsapp-otp");
  ASSERT_EQ(relay.size(), 1u);
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(relay.front().body)).object();
  // QJsonObject returns its keys sorted, so this comparison does not depend on the order in the
  // body, and it fails if an extra field is ever sent.
  EXPECT_EQ(body.keys(), (QStringList{"otp", "phone"}));
  EXPECT_EQ(body.value("phone").toString(), "9876543210");
  // The service makes up the code itself, so the request the server recorded is the one place the
  // test can learn it from.
  const QString code = body.value("otp").toString();
  ASSERT_EQ(code.size(), 6);

  screen->otpForm()->findChild<QLineEdit*>("otpField")->setText(code);
  screen->otpForm()->findChild<QPushButton*>("verifyOtpButton")->click();
  ASSERT_TRUE(waitFor([&] { return screen->step() == LoginOnboardingScreen::kProfile; }))
      << messageBarText(screen.get()).toStdString();
  EXPECT_EQ(callsTo("/api/sync/restore/9876543210").size(), 1u) << "the cloud was asked and had nothing";

  auto* email = qobject_cast<QLineEdit*>(screen->profileForm()->field("email"));
  ASSERT_NE(email, nullptr);
  // Nothing but the email is typed. The name, prefix, state and terms expected below have to come
  // from what the form already holds.
  email->setText("owner@example.in");
  screen->profileForm()->findChild<QPushButton*>("profileSave")->click();
  PasscodeOfferDialog* offer = nullptr;
  // The assignment inside the condition keeps the dialog pointer that ended the wait, for use
  // further down.
  ASSERT_TRUE(waitFor([&] { return (offer = topLevel<PasscodeOfferDialog>("passcodeOfferDialog")) != nullptr; }));
  const RowMap company = db().queryOne("SELECT * FROM businesses ORDER BY id LIMIT 1");
  EXPECT_EQ(company["name"].get<std::string>(), "My Business");
  EXPECT_EQ(company["invoicePrefix"].get<std::string>(), "INV-");
  EXPECT_EQ(company["state"].get<std::string>(), "Delhi");
  EXPECT_EQ(company["terms"].get<std::string>(), company_profile::kTwoLineTerms) << "the form's own terms";
  EXPECT_EQ(setting("verified_phone"), "+919876543210");
  // The push is held back by a debounce on the test's timers, so time is moved by hand. The
  // request still has to travel to the server, hence the wait after it.
  timers.advance(AppProvider::kCloudPushDebounceMs);
  ASSERT_TRUE(waitFor([&] { return !callsTo("/api/sync/backup").empty(); })) << "the new company was pushed";

  offer->findChild<QPushButton*>("passcodeOfferYes")->click();
  auto* pin = topLevel<SetupPinDialog>("setupPinDialog");
  ASSERT_NE(pin, nullptr);
  pin->findChild<QLineEdit*>("setupPinNew")->setText("1234");
  pin->findChild<QLineEdit*>("setupPinConfirm")->setText("1234");
  pin->findChild<QPushButton*>("setupPinSave")->click();
  ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
  EXPECT_FALSE(setting("passcode_pin").contains("1234"));
  // The screen was built on *state, so it must be gone before startState() replaces that object.
  screen.reset();

  // The next start of the application.
  startState();
  // Registration is worked out from the stored settings, so the lock is chosen because of what the
  // flow above saved and not because of a value set here.
  EXPECT_EQ(chooseRootScreen(true, false, isRegisteredUser(setting("user_phone"), setting("is_registered")),
                             state->isPasscodeEnabled(), state->isPasscodeUnlocked()),
            RootScreen::PasscodeLock);
  PasscodeLockScreen::Services lockServices;
  lockServices.clock = &clock;
  lockServices.timers = &timers;
  PasscodeLockScreen lock(*state, lockServices);
  lock.show();
  // There is no confirm button to press: the fourth digit starts the check, whose result arrives
  // later.
  for (QChar c : QStringLiteral("1234")) lock.pressDigit(c);
  ASSERT_TRUE(waitFor([&] { return state->isPasscodeUnlocked(); }));
}

}  // namespace
}  // namespace zelk::test
