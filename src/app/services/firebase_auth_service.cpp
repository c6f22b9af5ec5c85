/*
 * Confirms a phone number with a six-digit code sent over WhatsApp. sendOtp applies the cooldown
 * and the request limit, stores the one pending code in memory and hands it to deliver, which
 * tries the relay and falls back to the template message of sendViaGraph. verifyOtp checks what
 * was typed against that pending code and uses it up on success, on expiry or after too many wrong
 * entries. Timer and network callbacks are tied to context_, the object that stands for this
 * service's lifetime.
 */
#include "services/firebase_auth_service.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "core/utils/pin_record.h"
#include "core/utils/security_helper.h"
#include "core/utils/settings_access.h"
#include "services/cloud_sync_service.h"
#include "services/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace zelk {
namespace {

// Accepts ASCII digits only, where QChar::isDigit would also let through digits of other scripts.
QString onlyDigits(const QString& text) {
  QString out;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
  return out;
}

// Equal lengths are compared without an early exit, so the time taken tells nothing of the code.
bool sameInConstantTime(const QString& a, const QString& b) {
  // Lengths go into `diff` first, so a code that is merely the start of the other does not match:
  // lengths 5 and 6 give 3, and later ORs cannot clear it.
  const QByteArray x = a.toUtf8();
  const QByteArray y = b.toUtf8();
  unsigned diff = unsigned(x.size() ^ y.size());
  const qsizetype n = std::min(x.size(), y.size());
  for (qsizetype i = 0; i < n; ++i) diff |= unsigned(static_cast<unsigned char>(x[i]) ^ static_cast<unsigned char>(y[i]));
  return diff == 0;
}

// Callers append paths that begin with a slash, so trailing ones are removed here. A value of
// nothing but slashes ends up empty, which callers treat as not set.
QString baseOf(QString base) {
  base = base.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

// Runs `f` from the event loop after the current code has returned. If `context` is destroyed
// before that, the call is dropped.
void later(QObject* context, std::function<void()> f) {
  QTimer::singleShot(0, context, std::move(f));
}

}  // namespace

FirebaseAuthService::FirebaseAuthService(Sources sources)
    : sources_(std::move(sources)), context_(std::make_unique<QObject>()) {
  // A random source supplied by the caller is kept; otherwise codes come from the operating
  // system's generator. generate6DigitOtp calls it without a check, so it must be set here.
  if (!sources_.random) sources_.random = [] { return QRandomGenerator::system()->generate(); };
}

FirebaseAuthService::~FirebaseAuthService() = default;

FirebaseAuthService& FirebaseAuthService::instance() {
  static FirebaseAuthService service;
  return service;
}

// These three accessors use the source given at construction and fall back to the application-wide
// one, deciding on each call.
SettingsAccess& FirebaseAuthService::settings() { return sources_.settings ? *sources_.settings : appSettings(); }
HttpClient& FirebaseAuthService::http() { return sources_.http ? *sources_.http : HttpClient::shared(); }
std::int64_t FirebaseAuthService::nowMs() const { return (sources_.clock ? *sources_.clock : systemClock()).nowMs(); }

// A settings read that throws looks the same as a missing value, so callers take their "not set
// up" path instead of failing.
std::optional<QString> FirebaseAuthService::setting(const char* key) {
  try {
    return settings().getSetting(QString::fromLatin1(key));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Whole seconds are counted, so 12.9 seconds after issuing counts as 12 and the wait is never
// reported too short. A clock set back gives a negative elapsed time, which is raised to 0 so the
// wait cannot exceed kCooldownS.
int FirebaseAuthService::resendCooldownRemainingSeconds() const {
  if (!issuedMs_) return 0;
  const std::int64_t elapsed = (nowMs() - *issuedMs_) / 1000;
  if (elapsed >= kCooldownS) return 0;
  return int(kCooldownS - std::max<std::int64_t>(elapsed, 0));
}

QString FirebaseAuthService::generate6DigitOtp() {
  // Rejection keeps every one of the 900000 codes equally likely.
  constexpr std::uint32_t range = 900000;
  // The largest multiple of 900000 that fits: 4772 * 900000 = 4294800000. Values from there up are
  // drawn again, because a plain remainder would favour the low codes.
  constexpr std::uint32_t limit = std::uint32_t(0xFFFFFFFFu / range) * range;
  std::uint32_t r = sources_.random();
  while (r >= limit) r = sources_.random();
  // The offset keeps six digits without leading zeros: a draw of 1800005 leaves 5 and gives
  // 100005, and the highest code is 999999.
  return QString::number(100000 + r % range);
}

void FirebaseAuthService::sendOtp(const QString& phone, Done done) {
  // Early answers are posted to the event loop, so `done` does not run inside sendOtp for them.
  auto answer = [this, done](FirebaseAuthResult result) {
    later(context_.get(), [done, result] {
      if (done) done(result);
    });
  };
  QString digits = onlyDigits(phone);
  if (digits.size() < 10) return answer({false, QStringLiteral("Please enter a valid 10-digit mobile number"), {}});
  // Keeping the last ten digits drops a country code: "+91 98765 43210" is first 919876543210,
  // then 9876543210.
  digits = digits.right(10);

  const QString testPhone = setting("otp_test_phone").value_or(QString()).trimmed();
  const QString testRecord = setting("otp_test_code").value_or(QString()).trimmed();

  // The cooldown counts from the last code issued, whichever number it was for. It is checked
  // before any state changes, so a refused request leaves an earlier code usable.
  if (const int wait = resendCooldownRemainingSeconds(); wait > 0)
    return answer({false, QStringLiteral("Please wait %1 seconds before requesting a new OTP.").arg(wait), {}});

  // Times are stored oldest first, so dropping from the front until one lies within the window
  // leaves just the codes that count towards the limit.
  const std::int64_t now = nowMs();
  while (!history_.empty() && now - history_.front() > std::int64_t(kWindowS) * 1000) history_.pop_front();
  if (history_.size() >= std::size_t(kMaxCodesPerWindow))
    return answer(
        {false, QStringLiteral("Too many OTP requests from this device. Please wait 10 minutes before trying again."), {}});

  // From here on the new request replaces the old one: an earlier code stops working, and the
  // count of wrong entries starts again.
  pendingPhone_ = QStringLiteral("+91") + digits;
  issuedMs_ = now;
  wrongAttempts_ = 0;
  // The configured number must be stored as ten bare digits to match. Nothing is sent and the
  // request is not added to history_, though issuedMs_ still starts the cooldown.
  if (!testPhone.isEmpty() && !testRecord.isEmpty() && digits == testPhone) {
    pendingCode_ = testRecord;
    // Tells verifyOtp that pendingCode_ holds a PinRecord to be matched as such, not the digits
    // themselves.
    pendingIsRecord_ = true;
    expiresMs_ = now + std::int64_t(kTestCodeLifetimeS) * 1000;
    return answer({true, {}, {}});
  }
  const QString code = generate6DigitOtp();
  pendingCode_ = code;
  pendingIsRecord_ = false;
  expiresMs_ = now + std::int64_t(kCodeLifetimeS) * 1000;
  // Counted when the code is issued, before the outcome of the delivery is known.
  history_.push_back(now);

  // The delivery routes report an optional failure text, where no value means delivered; it is
  // turned into the result type here.
  deliver(digits, code, [done](std::optional<QString> failure) {
    if (done) done(failure ? FirebaseAuthResult{false, *failure, {}} : FirebaseAuthResult{true, {}, {}});
  });
}

void FirebaseAuthService::deliver(const QString& digits, const QString& code,
                                  std::function<void(std::optional<QString>)> done) {
  const QString base = baseOf(setting(settings_keys::kApiBaseUrl).value_or(QString()));
  // Without a usable relay address the template route is taken at once. The same check guards the
  // address in sendViaGraph.
  if (base.isEmpty() || serviceAddressProblem(QUrl(base))) {
    sendViaGraph(digits, code, std::move(done));
    return;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(base + QStringLiteral("/api/auth/send-whatsapp-otp"));
  request.headers = {{"Content-Type", "application/json"}};
  request.body = QJsonDocument(QJsonObject{{QStringLiteral("phone"), digits}, {QStringLiteral("otp"), code}})
                     .toJson(QJsonDocument::Compact);
  request.timeoutMs = sources_.relayTimeoutMs;
  // Passing context_ ties the callback to the service, which it needs because it uses `this` for
  // the fallback.
  http().send(request, context_.get(), [this, digits, code, done](const HttpResponse& response) {
    if (response.ok() && response.status == 200) {
      const QJsonDocument doc = QJsonDocument::fromJson(response.body);
      // Only the JSON boolean true counts as delivered; a string "true", a number 1 or a body that
      // is not an object leads to the fallback.
      if (doc.isObject() && doc.object().value(QStringLiteral("success")) == QJsonValue(true)) {
        debugLog(QStringLiteral("FirebaseAuthService: code delivered by the relay to ") + SecurityHelper::maskPhone(digits));
        done(std::nullopt);
        return;
      }
    }
    // The relay's failure is not the user's concern: the template route still may deliver.
    sendViaGraph(digits, code, done);
  });
}

void FirebaseAuthService::sendViaGraph(const QString& digits, const QString& code,
                                       std::function<void(std::optional<QString>)> done) {
  const QString phoneId = setting("whatsapp_phone_id").value_or(QString()).trimmed();
  const QString token = setting("whatsapp_access_token").value_or(QString()).trimmed();
  const QString base = baseOf(setting(::settings_keys::kWhatsAppApiBaseUrl).value_or(QString()));
  if (phoneId.isEmpty() || token.isEmpty() || base.isEmpty() || serviceAddressProblem(QUrl(base))) {
    // Posted rather than called directly, so the caller gets this failure after its own call has
    // returned, as it does the early answers of sendOtp.
    later(context_.get(), [done] {
      done(QStringLiteral("WhatsApp OTP delivery is not set up on this PC. Please try again later."));
    });
    return;
  }
  // One parameter list serves twice below, in the message body and in the button, so both carry
  // the same code.
  const QJsonArray codeParameter{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), code}}};
  const QJsonObject body{
      {QStringLiteral("messaging_product"), QStringLiteral("whatsapp")},
      {QStringLiteral("recipient_type"), QStringLiteral("individual")},
      {QStringLiteral("to"), QStringLiteral("91") + digits},
      {QStringLiteral("type"), QStringLiteral("template")},
      {QStringLiteral("template"),
       QJsonObject{{QStringLiteral("name"), QStringLiteral("zelkbook_otp")},
                   {QStringLiteral("language"), QJsonObject{{QStringLiteral("code"), QStringLiteral("en_US")}}},
                   {QStringLiteral("components"),
                    QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("body")},
                                           {QStringLiteral("parameters"), codeParameter}},
                               QJsonObject{{QStringLiteral("type"), QStringLiteral("button")},
                                           {QStringLiteral("sub_type"), QStringLiteral("url")},
                                           {QStringLiteral("index"), QStringLiteral("0")},
                                           {QStringLiteral("parameters"), codeParameter}}}}}},
  };
  HttpRequest request;
  request.method = "POST";
  // The id is percent-encoded so that a slash or question mark in the setting stays part of one
  // path segment.
  request.url = QUrl(base + QStringLiteral("/v21.0/") + QString::fromLatin1(QUrl::toPercentEncoding(phoneId)) +
                     QStringLiteral("/messages"));
  request.headers = {{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"}};
  request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
  request.timeoutMs = sources_.graphTimeoutMs;
  http().send(request, context_.get(), [done](const HttpResponse& response) {
    // No usable response arrived, so there is no status to judge and the transport's own error
    // text is reported.
    if (!response.ok()) {
      done(QStringLiteral("Network error delivering WhatsApp OTP: ") + response.error);
      return;
    }
    if (response.status == 200 || response.status == 201) {
      done(std::nullopt);
      return;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &parseError);
    // A body that is not JSON, such as a proxy's error page, leaves only the status to report.
    if (parseError.error != QJsonParseError::NoError || doc.isNull()) {
      done(QStringLiteral("Failed to deliver OTP to WhatsApp (%1)").arg(response.status));
      return;
    }
    // Each step tolerates a missing or mistyped member: toObject then gives an empty object and
    // value an undefined one. So status 400 with an empty object as body yields "WhatsApp API
    // Error (400)".
    const QJsonValue message = doc.object().value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
    const QString text = message.isString() && !message.toString().isEmpty()
                             ? message.toString()
                             : QStringLiteral("WhatsApp API Error (%1)").arg(response.status);
    done(QStringLiteral("WhatsApp delivery failed: ") + text);
  });
}

// Answers before it returns, unlike sendOtp. The order of checks matters: empty input and a
// missing or expired code are answered before the comparison, so none of them uses up an attempt.
void FirebaseAuthService::verifyOtp(const QString& code, Done done, bool forSignIn) {
  // Holding `done` by reference is enough because `finish` is called only within this call and is
  // never stored.
  const auto finish = [&done](FirebaseAuthResult result) {
    if (done) done(std::move(result));
  };
  const QString typed = code.trimmed();
  if (typed.isEmpty()) return finish({false, QStringLiteral("OTP code cannot be empty"), {}});
  if (!pendingCode_) return finish({false, QStringLiteral("No active OTP found. Please request a new OTP."), {}});
  const std::int64_t now = nowMs();
  // A code is still accepted at the exact millisecond of its expiry. Once found expired it is
  // dropped, so the next try reports that no code is active.
  if (expiresMs_ && now > *expiresMs_) {
    pendingCode_.reset();
    wrongAttempts_ = 0;
    return finish({false, QStringLiteral("This OTP has expired. Please request a new OTP."), {}});
  }
  const bool right = pendingIsRecord_ ? PinRecord::matches(*pendingCode_, typed) : sameInConstantTime(*pendingCode_, typed);
  if (!right) {
    ++wrongAttempts_;
    // If kMaxAttempts were 3, the first two wrong entries would report 2 and 1 remaining, and the
    // third would drop the code so that even the right one no longer works.
    const int remaining = kMaxAttempts - wrongAttempts_;
    if (remaining > 0)
      return finish({false, QStringLiteral("Incorrect OTP code entered. %1 attempt(s) remaining.").arg(remaining), {}});
    pendingCode_.reset();
    return finish(
        {false, QStringLiteral("Incorrect OTP code entered. Maximum attempts reached. Please request a new OTP."), {}});
  }
  // Cleared before the answer goes out, so a code confirms once and a second call with it finds
  // nothing pending. issuedMs_ stays, so the resend cooldown keeps running.
  pendingCode_.reset();
  wrongAttempts_ = 0;
  expiresMs_.reset();
  // From "+919876543210" this makes "919876543210", and the next line makes "9876543210", the form
  // without the country code.
  const QString withoutPlus = QString(pendingPhone_).remove(QLatin1Char('+'));
  const QString digits = QString(pendingPhone_).remove(QStringLiteral("+91")).remove(QLatin1Char('+')).trimmed();
  debugLog(QStringLiteral("FirebaseAuthService: code confirmed for ") + SecurityHelper::maskPhone(digits));
  FirebaseAuthResult result{true, {}, {}};
  // The session values are only handed back in the result; nothing is written to the settings
  // here. Other confirmations get an empty list.
  if (forSignIn) {
    result.sessionSettings = {
        {QStringLiteral("firebase_uid"), QStringLiteral("firebase_uid_") + withoutPlus},
        {QStringLiteral("firebase_token"), QStringLiteral("token_") + QString::number(now)},
        {QString::fromLatin1(settings_keys::kUserPhone), digits},
        {QStringLiteral("verified_phone"), pendingPhone_},
        {QStringLiteral("firebase_auth_active"), QStringLiteral("true")},
    };
  }
  finish(std::move(result));
}

}  // namespace zelk
