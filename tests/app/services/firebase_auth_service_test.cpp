/*
 * Checks one-time codes from request to confirmation: how a number is normalised, how often codes
 * may be sent, by which route they are delivered, and what a confirmed code hands back. The
 * fixture connects the service to one local fake server, in-memory settings, a manual clock and a
 * queue of random draws, so expiry and limits are tested without waiting. A test sends a code,
 * reads it from the body the relay received, moves the clock if needed and then verifies it. Sends
 * need the event loop to run, while verification answers at once.
 */
#include "services/firebase_auth_service.h"

#include "core/utils/pin_record.h"
#include "services/http_client.h"
#include "support/fake_clock.h"
#include <nlohmann/json.hpp>

#include "support/fake_sync_server.h"
#include "support/memory_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace zelk::test {
namespace {

constexpr const char* kPhone = "9876543210";

// The service against one recording fake that plays both the maker's relay and the Graph API,
// with a clock and random bits the test controls.
class OtpServiceTest : public ::testing::Test {
 protected:
  std::unique_ptr<FakeSyncServer> server;
  std::unique_ptr<HttpClient> http;
  MemorySettings settings;
  ManualClock clock;
  // Draws are used from the front; once the queue is empty, each draw is 123456, which gives the
  // code 223456.
  std::deque<std::uint32_t> draws;
  std::unique_ptr<FirebaseAuthService> service;

  void SetUp() override {
    server = std::make_unique<FakeSyncServer>();
    ASSERT_TRUE(server->ok());
    http = std::make_unique<HttpClient>(server->policy());
    // The relay and the Graph API share one address here, so tests tell them apart by path:
    // /api/auth for the relay, /v21.0/ for Graph.
    settings.values.insert("api_base_url", server->baseUrl());
    settings.values.insert("whatsapp_api_base_url", server->baseUrl());
    settings.values.insert("whatsapp_phone_id", "1234567");
    settings.values.insert("whatsapp_access_token", "wa-token-1");
    relayAnswers(true);
    FirebaseAuthService::Sources sources;
    sources.settings = &settings;
    sources.http = http.get();
    sources.clock = &clock;
    sources.random = [this]() -> std::uint32_t {
      if (draws.empty()) return 123456;
      const std::uint32_t v = draws.front();
      draws.pop_front();
      return v;
    };
    // Each route may take 3 seconds, so even both in turn stay well inside the 10 seconds that
    // send() waits.
    sources.relayTimeoutMs = 3000;
    sources.graphTimeoutMs = 3000;
    service = std::make_unique<FirebaseAuthService>(sources);
  }
  void TearDown() override {
    // The service was given plain pointers to the other members, so it goes first, and the server
    // only after nothing can call it.
    service.reset();
    server.reset();
  }

  // Both answers have status 200; only the success field in the body decides whether the service
  // goes on to the template route.
  void relayAnswers(bool success) {
    server->script("POST", "/api/auth/send-whatsapp-otp",
                   {200, success ? "{\"success\":true}" : "{\"success\":false}", {}, 0});
  }
  FirebaseAuthResult send(const QString& phone = QString::fromLatin1(kPhone)) {
    std::optional<FirebaseAuthResult> result;
    service->sendOtp(phone, [&](FirebaseAuthResult r) { result = r; });
    // The wait runs the event loop in real time so the HTTP answer can arrive; the manual clock
    // stands still meanwhile, and the code's age does not change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    return result.value_or(FirebaseAuthResult{false, "no answer", {}});
  }
  FirebaseAuthResult verify(const QString& code) {
    std::optional<FirebaseAuthResult> result;
    service->verifyOtp(code, [&](FirebaseAuthResult r) { result = r; });
    // There is no wait here: the callback must already have run when verifyOtp returns.
    EXPECT_TRUE(result.has_value());
    return result.value_or(FirebaseAuthResult{false, "no answer", {}});
  }
  // The server keeps its calls for the whole test, so callers take the last one or compare counts
  // before and after.
  std::vector<FakeSyncServer::Call> callsTo(const std::string& prefix) const {
    std::vector<FakeSyncServer::Call> out;
    for (const auto& c : server->calls())
      if (c.path.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  // The code the relay was asked to deliver last.
  QString deliveredCode() const {
    const auto calls = callsTo("/api/auth/send-whatsapp-otp");
    if (calls.empty()) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(calls.back().body)).object().value("otp").toString();
  }
};

TEST_F(OtpServiceTest, TypedNumbersOfEveryFormReachTheRelayAsTenDigits) {
  const QStringList forms = {"98765 43210", "98765-43210", "+91 9876543210", "919876543210"};
  for (const QString& form : forms) {
    SCOPED_TRACE(form.toStdString());
    // 61 seconds get past the resend cooldown, and four sends stay below the limit of five.
    clock.advance(61'000);
    ASSERT_TRUE(send(form).success);
    const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(callsTo("/api/auth").back().body)).object();
    EXPECT_EQ(body.value("phone").toString(), kPhone);
    EXPECT_EQ(body.value("otp").toString().size(), 6);
    EXPECT_EQ(body.size(), 2);
  }
  // The clock has not moved since the last send, so this message also shows that the number is
  // checked before the cooldown.
  const FirebaseAuthResult nine = send("987654321");
  EXPECT_FALSE(nine.success);
  EXPECT_EQ(nine.message, "Please enter a valid 10-digit mobile number");
}

TEST_F(OtpServiceTest, CooldownAndTheTenMinuteLimitBoundTheCodes) {
  ASSERT_TRUE(send().success);
  const QString first = deliveredCode();
  clock.advance(10'000);
  EXPECT_EQ(send().message, "Please wait 50 seconds before requesting a new OTP.");
  EXPECT_EQ(service->resendCooldownRemainingSeconds(), 50);
  // The refused request did not reach the relay, so only the first call is there.
  EXPECT_EQ(callsTo("/api/auth").size(), 1u);
  // The refused request left the first code valid.
  EXPECT_TRUE(verify(first).success);

  // Four more, each after its cooldown: five in the window, the sixth refused.
  for (int i = 0; i < 4; ++i) {
    clock.advance(61'000);
    EXPECT_TRUE(send().success) << i;
  }
  clock.advance(61'000);
  EXPECT_EQ(send().message, "Too many OTP requests from this device. Please wait 10 minutes before trying again.");
  // The first code leaves the window once it is more than 600 s old.
  clock.advance(600'000 - 10'000 - 5 * 61'000 + 1);
  EXPECT_TRUE(send().success);
}

TEST_F(OtpServiceTest, AFailedDeliveryStillStartsTheCooldownAndCounts) {
  relayAnswers(false);
  // With the relay answering false and no token, neither route can deliver, so each send fails
  // after its code has been drawn.
  settings.values.remove("whatsapp_access_token");
  for (int i = 0; i < 5; ++i) {
    const FirebaseAuthResult r = send();
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.message.isEmpty());
    // 10 s and then 51 s add up to 61 s per round, so the next send is past the cooldown. Five
    // rounds take 305 s, which keeps all five failures inside the ten-minute window.
    clock.advance(10'000);
    EXPECT_EQ(send().message, "Please wait 50 seconds before requesting a new OTP.");
    clock.advance(51'000);
  }
  EXPECT_EQ(send().message, "Too many OTP requests from this device. Please wait 10 minutes before trying again.");
  // Without a token no template request was made.
  EXPECT_TRUE(callsTo("/v21.0/").empty());
}

TEST_F(OtpServiceTest, CodesExpireAndFiveWrongCodesEndThem) {
  ASSERT_TRUE(send().success);
  const QString code = deliveredCode();
  clock.advance(301'000);
  EXPECT_EQ(verify(code).message, "This OTP has expired. Please request a new OTP.");
  // The first late attempt removes the expired code, so the second finds none.
  EXPECT_EQ(verify(code).message, "No active OTP found. Please request a new OTP.");

  ASSERT_TRUE(send().success);
  const QString second = deliveredCode();
  // The wrong code is chosen to differ from the drawn one, whatever that is.
  const QString wrong = second == "111111" ? "222222" : "111111";
  for (int remaining = 4; remaining >= 1; --remaining)
    EXPECT_EQ(verify(wrong).message, QString("Incorrect OTP code entered. %1 attempt(s) remaining.").arg(remaining));
  EXPECT_EQ(verify(wrong).message, "Incorrect OTP code entered. Maximum attempts reached. Please request a new OTP.");
  // The fifth wrong attempt discarded the code, so even the right one is no longer accepted.
  EXPECT_EQ(verify(second).message, "No active OTP found. Please request a new OTP.");
  // Blank input is caught before the search for an active code; otherwise this would report that
  // none is active.
  EXPECT_EQ(verify("  ").message, "OTP code cannot be empty");
  EXPECT_FALSE(settings.values.contains("user_phone"));
}

TEST_F(OtpServiceTest, AConfirmedCodeWithBlanksAroundItAnswersTheSignInKeysAndWritesNone) {
  ASSERT_TRUE(send("+91 98765 43210").success);
  const QString code = deliveredCode();
  const auto before = settings.values;
  const FirebaseAuthResult result = verify("  " + code + " ");
  EXPECT_TRUE(result.success);
  // The order of the pairs is part of the comparison. The token can be predicted because the clock
  // has not moved since the code was confirmed.
  const std::vector<std::pair<QString, QString>> expected = {
      {"firebase_uid", "firebase_uid_919876543210"},
      {"firebase_token", "token_" + QString::number(clock.nowMs())},
      {"user_phone", kPhone},
      {"verified_phone", "+919876543210"},
      {"firebase_auth_active", "true"},
  };
  EXPECT_EQ(result.sessionSettings, expected);
  EXPECT_EQ(settings.values, before) << "the sign-in writes them once it has succeeded";
  for (const auto& pair : result.sessionSettings) EXPECT_FALSE(pair.second.contains(code));
  // Used once.
  EXPECT_EQ(verify(code).message, "No active OTP found. Please request a new OTP.");
}

TEST_F(OtpServiceTest, ACodeConfirmedForAPinResetLeavesTheSignInKeysAsTheyAre) {
  settings.values.insert("user_phone", "9876543210");
  settings.values.insert("verified_phone", "+919876543210");
  const auto before = settings.values;
  ASSERT_TRUE(send().success);
  std::optional<FirebaseAuthResult> result;
  // The last argument, false, confirms the code without a sign-in: it still succeeds, but no
  // session settings come back for the caller to write.
  service->verifyOtp(deliveredCode(), [&](FirebaseAuthResult r) { result = r; }, false);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->success);
  EXPECT_TRUE(result->sessionSettings.empty());
  EXPECT_EQ(settings.values, before);
}

TEST_F(OtpServiceTest, CodesAreUniformlyDrawnSixDigits) {
  // The extremes of the accepted draws map to the ends of the range; draws beyond the last whole
  // multiple of the range are drawn again.
  const std::uint32_t limit = std::uint32_t(0xFFFFFFFFu / 900000) * 900000;
  // Six draws serve five codes: 0xFFFFFFFF is rejected and the 5 after it gives 100005.
  draws = {0, 899999, 900000, limit - 1, 0xFFFFFFFFu, 5};
  EXPECT_EQ(service->generate6DigitOtp(), "100000");
  EXPECT_EQ(service->generate6DigitOtp(), "999999");
  EXPECT_EQ(service->generate6DigitOtp(), "100000");
  EXPECT_EQ(service->generate6DigitOtp(), "999999");
  EXPECT_EQ(service->generate6DigitOtp(), "100005");
}

TEST_F(OtpServiceTest, DeliveryRoutes) {
  struct Case {
    const char* name;
    bool relaySuccess;
    bool graphConfigured;
    int graphStatus;
    std::string graphBody;
    bool expectGraph;
    QString expected;  // empty = delivered
  };
  // Graph is asked only when the relay fails and both the phone id and the token are set. A
  // refusal reports the API's own message if there is one, else its status; an answer that is not
  // JSON gets a general text with the status.
  const std::vector<Case> cases = {
      {"relay confirms", true, true, 200, "{}", false, {}},
      {"template delivered", false, true, 200, "{\"messages\":[]}", true, {}},
      {"template refused with a message", false, true, 400, "{\"error\":{\"message\":\"Invalid parameter\"}}", true,
       "WhatsApp delivery failed: Invalid parameter"},
      {"template refused without a message", false, true, 403, "{\"error\":{}}", true,
       "WhatsApp delivery failed: WhatsApp API Error (403)"},
      {"template answer not JSON", false, true, 500, "<html>oops</html>", true,
       "Failed to deliver OTP to WhatsApp (500)"},
      {"no phone id or token", false, false, 200, "{}", false, "nonempty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 700 seconds clear both the cooldown and the ten-minute window, so no case is refused because
    // of the ones before it.
    clock.advance(700'000);
    relayAnswers(c.relaySuccess);
    if (c.graphConfigured) {
      settings.values.insert("whatsapp_phone_id", "1234567");
      settings.values.insert("whatsapp_access_token", "wa-token-1");
    } else {
      settings.values.remove("whatsapp_phone_id");
      settings.values.remove("whatsapp_access_token");
    }
    server->script("POST", "/v21.0/", {c.graphStatus, c.graphBody, {}, 0});
    // Calls from earlier cases are still in the list, so only the growth is checked.
    const size_t before = callsTo("/v21.0/").size();
    const FirebaseAuthResult r = send();
    const auto graph = callsTo("/v21.0/");
    ASSERT_EQ(graph.size() - before, c.expectGraph ? 1u : 0u);
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(r.success) << r.message.toStdString();
    } else {
      EXPECT_FALSE(r.success);
      // "nonempty" is a marker, not a text to match: this case only requires a failure with some
      // message.
      if (c.expected != "nonempty") {
        EXPECT_EQ(r.message, c.expected);
      }
      EXPECT_FALSE(r.message.isEmpty());
    }
    if (c.expectGraph) {
      const auto& call = graph.back();
      EXPECT_EQ(call.path, "/v21.0/1234567/messages");
      EXPECT_EQ(call.header("Authorization"), "Bearer wa-token-1");
      // The code is read from the relay's request, which was made first, so the checks below also
      // prove that the template carries the same code and not a new one.
      const QString code = deliveredCode();
      const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(call.body)).object();
      EXPECT_EQ(body.value("messaging_product").toString(), "whatsapp");
      EXPECT_EQ(body.value("recipient_type").toString(), "individual");
      EXPECT_EQ(body.value("to").toString(), "919876543210");
      EXPECT_EQ(body.value("type").toString(), "template");
      const auto tpl = body.value("template").toObject();
      EXPECT_EQ(tpl.value("name").toString(), "zelkbook_otp");
      EXPECT_EQ(tpl.value("language").toObject().value("code").toString(), "en_US");
      const auto components = tpl.value("components").toArray();
      ASSERT_EQ(components.size(), 2);
      EXPECT_EQ(components[0].toObject().value("type").toString(), "body");
      EXPECT_EQ(components[0].toObject().value("parameters").toArray()[0].toObject().value("text").toString(), code);
      // The code is sent twice, once for the message text and once as the parameter of the URL
      // button, which is counted from index 0.
      EXPECT_EQ(components[1].toObject().value("type").toString(), "button");
      EXPECT_EQ(components[1].toObject().value("sub_type").toString(), "url");
      EXPECT_EQ(components[1].toObject().value("index").toString(), "0");
      EXPECT_EQ(components[1].toObject().value("parameters").toArray()[0].toObject().value("text").toString(), code);
    }
  }
}

TEST_F(OtpServiceTest, TheTestSignInMatchesTheStoredRecordAndSendsNothing) {
  settings.values.insert("otp_test_phone", kPhone);
  // The setting holds a PinRecord and not the code itself, so verification has to check the typed
  // code against the record.
  settings.values.insert("otp_test_code", PinRecord::make("424242", 1000));
  ASSERT_TRUE(send().success);
  EXPECT_TRUE(callsTo("/api/auth").empty());
  // After 50 minutes an ordinary code would have expired, but the test code still answers. Wrong
  // attempts are counted against it as usual.
  clock.advance(3000'000);
  EXPECT_EQ(verify("111111").message, "Incorrect OTP code entered. 4 attempt(s) remaining.");
  const FirebaseAuthResult confirmed = verify("424242");
  EXPECT_TRUE(confirmed.success);
  ASSERT_EQ(confirmed.sessionSettings.size(), 5u);
  EXPECT_EQ(confirmed.sessionSettings[2], std::make_pair(QString("user_phone"), QString(kPhone)));
  // Another number still goes through delivery.
  clock.advance(61'000);
  // The test record applies to its own number only; this one makes the first relay call of the
  // test.
  ASSERT_TRUE(send("9123456780").success);
  EXPECT_EQ(callsTo("/api/auth").size(), 1u);
}

}  // namespace
}  // namespace zelk::test
