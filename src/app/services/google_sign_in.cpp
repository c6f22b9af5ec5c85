/*
 * Gets a Google access token, either by exchanging the stored grant or by sending the user through
 * the browser and taking the redirect on a local port. Both ways build a form and meet in
 * exchange(), which posts it to the token address, stores a new grant if one comes and hands over
 * to describe() for the e-mail and name. An interactive sign-in lives in pending_ from the opening
 * of the browser until endConsent() answers its caller, and a second one is turned away meanwhile.
 * The account and its expiry time stay in memory, and currentAccount() lets silent sign-ins reuse
 * them without a request.
 */
#include "services/google_sign_in.h"

#include "core/utils/debug_log.h"
#include "core/utils/settings_access.h"
#include "services/file_download_service.h"
#include "services/http_client.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace zelk {
namespace {

// Unpadded, 32 bytes give 43 characters and 64 bytes give 86, with no "+", "/" or "=" that a URL
// would need escaped.
QByteArray base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray randomToken(int bytes) {
  // The bytes start out undefined, so the loop below has to fill every one of them before they are
  // encoded.
  QByteArray raw(bytes, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  for (int i = 0; i < bytes; ++i) raw[i] = static_cast<char>(random->bounded(256));
  return base64Url(raw);
}

// The value is percent-encoded so that an "&" or "=" inside it cannot split the form; the name
// goes in as it is and must need no encoding.
QByteArray formField(const char* name, const QString& value) {
  return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

// How many bytes a connection may send without finishing its request head before it is dropped;
// this keeps the buffer from growing without end.
constexpr qsizetype kMaxRequestHead = 16 * 1024;

}  // namespace

// One interactive sign-in waiting for the browser.
struct GoogleSignIn::Pending {
  AccountCallback done;
  QByteArray verifier;
  QByteArray state;
  // Sent twice, in the consent address and again with the code, and both must be identical for the
  // token request to be accepted.
  QString redirectUri;
  std::unique_ptr<QTcpServer> server;
  std::unique_ptr<QTimer> deadline;
  // Set once a code has been accepted. pending_ stays filled during the token request, so this
  // flag is what makes a repeated redirect harmless.
  bool answered = false;
};

GoogleSignIn::GoogleSignIn(SettingsAccess& settings, HttpClient& http, Hooks hooks)
    : settings_(settings), http_(http), hooks_(std::move(hooks)) {}

// Defined here because Pending is complete only in this file, and unique_ptr needs the complete
// type to delete it. A sign-in still waiting is dropped without its callback being run.
GoogleSignIn::~GoogleSignIn() = default;

// A missing value, a blank one and a failed read all give the fallback, so callers need just one
// check for empty.
QString GoogleSignIn::setting(const char* key, const char* fallback) const {
  QString value;
  try {
    value = settings_.getSetting(key).value_or(QString()).trimmed();
  } catch (const std::exception&) {
  }
  return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// With the margin, a token granted for 3600 seconds is handed out for the first 3540; after that
// the caller has to go through a refresh.
std::optional<GoogleAccount> GoogleSignIn::currentAccount() const {
  // A minute of margin, so a token does not run out in the middle of a request.
  if (!account_ || QDateTime::currentMSecsSinceEpoch() + 60000 >= tokenExpiresAtMs_) return std::nullopt;
  return account_;
}

QByteArray GoogleSignIn::codeChallengeFor(const QByteArray& verifier) {
  return base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256));
}

// Takes the first line, or everything when there is no line break, and wants exactly three parts:
// "GET /?code=a&state=b HTTP/1.1" gives "/?code=a&state=b". Another method or a stray blank gives
// none.
std::optional<QString> GoogleSignIn::requestTarget(const QByteArray& head) {
  const qsizetype lineEnd = head.indexOf("\r\n");
  const QList<QByteArray> parts = head.left(lineEnd < 0 ? head.size() : lineEnd).split(' ');
  if (parts.size() != 3 || parts[0] != "GET" || !parts[2].startsWith("HTTP/")) return std::nullopt;
  return QString::fromLatin1(parts[1]);
}

// The callback may run before this returns: at once with a token that is still good, or at once
// with none when the grant or the client id is missing. Otherwise it runs after the token request.
void GoogleSignIn::signInSilently(AccountCallback done) {
  if (auto account = currentAccount()) {
    done(account);
    return;
  }
  const QString refresh = setting(::settings_keys::kGdriveRefreshToken);
  if (refresh.isEmpty() || setting(::settings_keys::kGoogleOauthClientId).isEmpty()) {
    done(std::nullopt);
    return;
  }
  QByteArray form = formField("grant_type", QStringLiteral("refresh_token")) + '&' +
                    formField("refresh_token", refresh) + '&' +
                    formField("client_id", setting(::settings_keys::kGoogleOauthClientId));
  const QString secret = setting(::settings_keys::kGoogleOauthClientSecret);
  if (!secret.isEmpty()) form += '&' + formField("client_secret", secret);
  // The true marks this as a refresh, which allows exchange() to erase the stored grant if it
  // turns out to be invalid.
  exchange(form, true, std::move(done));
}

void GoogleSignIn::signIn(AccountCallback done) {
  const QString clientId = setting(::settings_keys::kGoogleOauthClientId);
  // A second sign-in is answered with none straight away and leaves the waiting one untouched.
  if (clientId.isEmpty() || pending_) {
    done(std::nullopt);
    return;
  }
  auto pending = std::make_unique<Pending>();
  // The callback has been moved away from here on, so the failure path below must call it through
  // pending.
  pending->done = std::move(done);
  pending->server = std::make_unique<QTcpServer>();
  // Port 0 lets the system pick a free one; the redirect address can therefore be built only after
  // listening has begun.
  if (!pending->server->listen(QHostAddress::LocalHost, 0)) {
    debugLog(QStringLiteral("Google sign-in: cannot listen on 127.0.0.1: ") + pending->server->errorString());
    pending->done(std::nullopt);
    return;
  }
  // 64 random bytes: an 86-character verifier, inside PKCE's 43 to 128.
  pending->verifier = randomToken(64);
  pending->state = randomToken(24);
  pending->redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(pending->server->serverPort());

  // A plain pointer for the lambda, since pending itself is moved into pending_ further down; the
  // server object keeps its address through that move.
  QTcpServer* server = pending->server.get();
  connect(server, &QTcpServer::newConnection, this, [this, server] {
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
      // The answer page must still reach the browser after the server has gone.
      socket->setParent(nullptr);
      // Without a parent nothing else would free the socket, so it deletes itself when the
      // connection ends.
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      // The browser's request head is small; read it whole before answering.
      auto buffer = std::make_shared<QByteArray>();
      // The head may arrive in pieces over several signals; the shared buffer belongs to this one
      // connection and collects them until the blank line is seen.
      connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (!buffer->contains("\r\n\r\n")) {
          if (buffer->size() > kMaxRequestHead) socket->abort();
          return;
        }
        const std::optional<QString> target = requestTarget(*buffer);
        // Only the presence of a state is tested here, to pick the page and to tell a redirect
        // from other requests; finishConsent() compares its value.
        const bool isRedirect = target && QUrlQuery(QUrl(*target).query()).hasQueryItem(QStringLiteral("state"));
        const QByteArray page = isRedirect ? QByteArray("<!doctype html><meta charset=utf-8><title>ZelkBooks</title>"
                                                        "<p>You can close this window and return to ZelkBooks.</p>")
                                           : QByteArray("<!doctype html><title>ZelkBooks</title>");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                      "Connection: close\r\nContent-Length: " +
                      QByteArray::number(page.size()) + "\r\n\r\n" + page);
        // Closes after the bytes already written have been sent, so the page is not cut short.
        socket->disconnectFromHost();
        // Other requests of the browser (a favicon) carry no state and change nothing.
        if (isRedirect) finishConsent(*target);
      });
    }
  });
  pending->deadline = std::make_unique<QTimer>();
  pending->deadline->setSingleShot(true);
  connect(pending->deadline.get(), &QTimer::timeout, this, [this] {
    debugLog(QStringLiteral("Google sign-in: no answer from the browser in time"));
    endConsent(std::nullopt);
  });
  pending->deadline->start(hooks_.consentTimeoutMs);

  QUrl url(setting(::settings_keys::kGoogleOauthAuthUrl, kDefaultAuthUrl));
  // Starts from the query the configured address may already carry, so its own parameters are
  // kept.
  QUrlQuery query(url.query());
  query.addQueryItem(QStringLiteral("client_id"), clientId);
  query.addQueryItem(QStringLiteral("redirect_uri"), pending->redirectUri);
  query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
  query.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(kScope));
  query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(codeChallengeFor(pending->verifier)));
  query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
  query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(pending->state));
  // A grant that outlives this run: the next start signs in silently from it.
  query.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
  query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("consent"));
  // Every value percent-encoded, so a "+" in a value is never read as a blank.
  for (auto& item : query.queryItems(QUrl::FullyDecoded)) {
    // queryItems() returned a copy, so the query can be changed while looping. If a name occurs
    // twice, each pass removes the earlier entries and the last value stays; a parameter added
    // above thus wins over one of the same name in the configured address.
    query.removeAllQueryItems(item.first);
    query.addQueryItem(item.first, QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
  }
  url.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
  // Must happen before the browser is opened: finishConsent() ignores a redirect while pending_ is
  // empty.
  pending_ = std::move(pending);
  const QString consent = url.toString(QUrl::FullyEncoded);
  if (hooks_.openUrl) {
    hooks_.openUrl(consent);
  } else {
    FileDownloadService::openUrl(consent);
  }
}

void GoogleSignIn::finishConsent(const QString& target) {
  if (!pending_ || pending_->answered) return;
  const QUrlQuery query(QUrl(target).query());
  const QByteArray state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toLatin1();
  // Decoded here because formField() encodes it again; left encoded, "a%2Fb" would go out as
  // "a%252Fb".
  const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
  // A redirect with another state was not started by this sign-in (a forged request).
  if (state != pending_->state) {
    debugLog(QStringLiteral("Google sign-in: refused a redirect with an unknown state"));
    endConsent(std::nullopt);
    return;
  }
  // When the user declines, the redirect carries an error in place of a code; its text is cut to
  // 80 characters for the log.
  if (code.isEmpty()) {
    debugLog(QStringLiteral("Google sign-in: cancelled (") +
             query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded).left(80) + QStringLiteral(")"));
    endConsent(std::nullopt);
    return;
  }
  // From here the browser's part is over: the deadline is stopped so it cannot end the sign-in
  // during the token request, which has a timeout of its own. pending_ is kept, since the verifier
  // and the callback are still needed.
  pending_->answered = true;
  pending_->deadline->stop();
  pending_->server->close();
  QByteArray form = formField("grant_type", QStringLiteral("authorization_code")) + '&' + formField("code", code) +
                    '&' + formField("redirect_uri", pending_->redirectUri) + '&' +
                    formField("client_id", setting(::settings_keys::kGoogleOauthClientId)) + '&' +
                    formField("code_verifier", QString::fromLatin1(pending_->verifier));
  const QString secret = setting(::settings_keys::kGoogleOauthClientSecret);
  if (!secret.isEmpty()) form += '&' + formField("client_secret", secret);
  QPointer<GoogleSignIn> self(this);
  exchange(form, false, [self](std::optional<GoogleAccount> account) {
    if (self) self->endConsent(std::move(account));
  });
}

// Every end of a waiting sign-in comes through here, and a second call finds pending_ empty and
// does nothing, so the callback runs once. pending_ is emptied before the callback, which may
// therefore start a new sign-in.
void GoogleSignIn::endConsent(std::optional<GoogleAccount> account) {
  if (!pending_) return;
  // Released after the callback has run: the server may still be delivering its signal.
  std::unique_ptr<Pending> pending = std::move(pending_);
  pending->deadline->stop();
  pending->server->close();
  AccountCallback done = std::move(pending->done);
  pending->server.release()->deleteLater();
  // On a timeout this runs inside the timer's own signal, so the timer must not be deleted before
  // control is back in the event loop.
  pending->deadline.release()->deleteLater();
  if (done) done(std::move(account));
}

void GoogleSignIn::exchange(const QByteArray& form, bool refreshing, AccountCallback done) {
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(setting(::settings_keys::kGoogleOauthTokenUrl, kDefaultTokenUrl));
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
  request.body = form;
  request.timeoutMs = hooks_.requestTimeoutMs;
  // Checked before sending, because the form holds the code or the grant and perhaps the client
  // secret.
  if (const auto problem = serviceAddressProblem(request.url)) {
    debugLog(QStringLiteral("Google sign-in: ") + *problem);
    done(std::nullopt);
    return;
  }
  // Turns null when this object is destroyed; a late answer is then dropped and the callback is
  // not run.
  QPointer<GoogleSignIn> self(this);
  http_.send(request, this, [self, refreshing, done](const HttpResponse& response) {
    if (!self) return;
    // A body that is not a JSON object gives an empty one, so the token is empty and the failure
    // branch below is taken.
    const QJsonObject body = QJsonDocument::fromJson(response.body).object();
    const QString token = body.value(QStringLiteral("access_token")).toString();
    if (!response.ok() || response.status != 200 || token.isEmpty()) {
      // The reason only; the body of a token answer may hold secrets.
      debugLog(QStringLiteral("Google sign-in: the token request failed (%1 %2)")
                   .arg(response.ok() ? QString::number(response.status) : response.error,
                        body.value(QStringLiteral("error")).toString().left(60)));
      // A grant Google no longer knows is forgotten, so it is not tried on every start.
      if (refreshing && response.ok() && body.value(QStringLiteral("error")).toString() == QLatin1String("invalid_grant")) {
        try {
          // signInSilently() treats a blank grant as none and answers without a request. A failed
          // write is ignored, as the sign-in has failed anyway.
          self->settings_.setSetting(::settings_keys::kGdriveRefreshToken, QString());
        } catch (const std::exception&) {
        }
      }
      done(std::nullopt);
      return;
    }
    const QString refresh = body.value(QStringLiteral("refresh_token")).toString();
    // A refresh often brings no new grant; the stored one must then stay as it is.
    if (!refresh.isEmpty()) {
      try {
        self->settings_.setSetting(::settings_keys::kGdriveRefreshToken, refresh);
      } catch (const std::exception& error) {
        // Not being able to store the grant does not fail the sign-in: the access token still
        // works for this run.
        debugLog(QStringLiteral("Google sign-in: the grant could not be stored: "), error);
      }
    }
    // One hour is assumed when the answer gives no usable number. Widening to 64 bits before
    // multiplying keeps lifetimes above 2147483 seconds from overflowing as milliseconds.
    const int expiresIn = body.value(QStringLiteral("expires_in")).toInt(3600);
    self->tokenExpiresAtMs_ = QDateTime::currentMSecsSinceEpoch() + qint64(expiresIn) * 1000;
    GoogleAccount account;
    account.accessToken = token;
    if (self->account_) {
      account.email = self->account_->email;
      account.displayName = self->account_->displayName;
    }
    self->describe(std::move(account), done);
  });
}

// The account's e-mail and name, from Drive's own account record.
void GoogleSignIn::describe(GoogleAccount account, AccountCallback done) {
  if (!account.email.isEmpty()) {
    account_ = account;
    done(account_);
    return;
  }
  HttpRequest request;
  request.url = QUrl(setting(::settings_keys::kGoogleDriveApiBaseUrl, kDefaultDriveApiBaseUrl) +
                     QStringLiteral("/about?fields=user"));
  request.headers = {{"Authorization", "Bearer " + account.accessToken.toLatin1()}, {"Accept", "application/json"}};
  request.timeoutMs = hooks_.requestTimeoutMs;
  QPointer<GoogleSignIn> self(this);
  // The lambda is mutable because it fills in its own copy of the account.
  http_.send(request, this, [self, account, done](const HttpResponse& response) mutable {
    if (!self) return;
    if (response.ok() && response.status == 200) {
      const QJsonObject user = QJsonDocument::fromJson(response.body).object().value(QStringLiteral("user")).toObject();
      account.email = user.value(QStringLiteral("emailAddress")).toString();
      account.displayName = user.value(QStringLiteral("displayName")).toString();
    } else {
      debugLog(QStringLiteral("Google sign-in: the account could not be read (%1)")
                   .arg(response.ok() ? QString::number(response.status) : response.error));
    }
    // Reached after a failed lookup too: the token is good, so the caller gets an account with an
    // empty e-mail, and the next token exchange asks for it again.
    self->account_ = account;
    done(self->account_);
  });
}

// Clears the memory first, then answers a waiting sign-in with none, then blanks the stored grant.
// The write is not guarded here, so an exception from the settings reaches the caller with the
// tokens in memory already gone.
void GoogleSignIn::signOut() {
  account_.reset();
  tokenExpiresAtMs_ = 0;
  if (pending_) endConsent(std::nullopt);
  settings_.setSetting(::settings_keys::kGdriveRefreshToken, QString());
}

}  // namespace zelk

#include "moc_google_sign_in.cpp"
