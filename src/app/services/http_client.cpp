#include "services/http_client.h"

#include <QRegularExpression>

#include "core/utils/settings_access.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>

#include <curl/curl.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace zelk {

QByteArray HttpResponse::header(const QByteArray& lowerName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerName) return value;
  }
  return {};
}

namespace {

class GetAddrInfoResolver final : public HostResolver {
 public:
  std::vector<std::string> lookup(const std::string& host, int family) override {
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &result);
    if (rc != 0) throw std::runtime_error(gai_strerror(rc));
    std::vector<std::string> out;
    for (addrinfo* a = result; a; a = a->ai_next) {
      char text[INET6_ADDRSTRLEN] = {};
      const void* raw = a->ai_family == AF_INET
                            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
      if (a->ai_family == family && inet_ntop(a->ai_family, raw, text, sizeof text)) out.emplace_back(text);
    }
    freeaddrinfo(result);
    return out;
  }
};

bool isIPv4(const std::string& text) {
  in_addr addr{};
  return inet_pton(AF_INET, text.c_str(), &addr) == 1;
}

void ensureCurlGlobal() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// What one transfer collects on its worker thread. The caller's callbacks live here and die
// with it; the worker hands its last reference to the final delivery, so they are released on
// the UI thread, never on the worker.
struct Transfer {
  HttpRequest request;
  ConnectionPolicy policy;
  std::shared_ptr<std::atomic<bool>> cancelled;
  QPointer<QObject> context;
  bool hasContext = false;
  QMetaObject::Connection contextGone;
  std::shared_ptr<const HttpClient::Chunk> onChunk;
  HttpClient::Done done;
  HttpResponse response;
  CURL* curl = nullptr;
  bool lengthKnown = false;
  qint64 expected = 0;
  QString sourceError;

  ~Transfer() { QObject::disconnect(contextGone); }
};

// Runs `fn` on the UI thread, unless the context has gone or the call was cancelled by then.
// Called on the worker while the application object is known to live (its end joins every
// worker first).
void deliver(const Transfer& t, std::function<void()> fn) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [guard = t.context, hasContext = t.hasContext, flag = t.cancelled, fn = std::move(fn)] {
        if ((hasContext && !guard) || flag->load()) return;
        fn();
      },
      Qt::QueuedConnection);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  QByteArray line(data, static_cast<qsizetype>(n));
  line = line.trimmed();
  if (line.startsWith("HTTP/")) {
    // A new response (after a redirect or an interim answer) starts its own header list.
    t->response.headers.clear();
  } else if (const int colon = line.indexOf(':'); colon > 0) {
    t->response.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
  }
  return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->cancelled->load()) return 0;
  if (!t->onChunk) {
    t->response.body.append(data, static_cast<qsizetype>(n));
    return n;
  }
  if (!t->lengthKnown) {
    curl_off_t length = -1;
    curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t->expected = length > 0 ? length : 0;
    t->lengthKnown = true;
  }
  QByteArray chunk(data, static_cast<qsizetype>(n));
  deliver(*t, [onChunk = t->onChunk, chunk, expected = t->expected, flag = t->cancelled] {
    if (!(*onChunk)(chunk, expected)) flag->store(true);
  });
  return n;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancelled->load()) return CURL_READFUNC_ABORT;
  try {
    return t->request.bodySource->read(buffer, size * count);
  } catch (const std::exception& error) {
    t->sourceError = QString::fromUtf8(error.what());
    return CURL_READFUNC_ABORT;
  }
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancelled->load() ? 1 : 0;
}

}  // namespace

std::optional<QString> serviceAddressProblem(const QUrl& address) {
  if (!address.isValid() || address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
    return QStringLiteral("Outside services are reached over HTTPS only; the address %1 does not start with "
                          "\"https://\".")
        .arg(loggableLink(address.toString()));
  }
  if (address.host().isEmpty()) {
    return QStringLiteral("The address %1 names no server.").arg(loggableLink(address.toString()));
  }
  return std::nullopt;
}

QString loggableLink(const QString& link) {
  const QUrl url(link.trimmed());
  QString shown = url.scheme().isEmpty() ? QStringLiteral("(not a link)") : url.scheme().toLower() + QLatin1Char(':');
  if (!url.host().isEmpty()) shown += QStringLiteral("//") + url.host().toLower();
  // Five digits in a row are enough to be part of a phone number.
  static const QRegularExpression digits(QStringLiteral("\\d{5,}"));
  QString masked;
  qsizetype from = 0;
  for (auto it = digits.globalMatch(shown); it.hasNext();) {
    const auto match = it.next();
    masked += shown.mid(from, match.capturedStart() - from) + QString(match.capturedLength(), QLatin1Char('*'));
    from = match.capturedEnd();
  }
  return masked + shown.mid(from);
}

namespace {

std::string hostOf(const QUrl& url) { return url.host(QUrl::FullyEncoded).toLower().toStdString(); }

void perform(Transfer& t) {
  ensureCurlGlobal();
  const QUrl& url = t.request.url;
  if (const auto problem = serviceAddressProblem(url)) {
    t.response.error = *problem;
    return;
  }
  const std::string host = hostOf(url);
  const int port = url.port(443);
  const bool apiHost = !t.policy.apiHost.isEmpty() && host == t.policy.apiHost.toLower().toStdString();

  CURL* curl = curl_easy_init();
  if (!curl) {
    t.response.error = QStringLiteral("Could not start the HTTP transfer");
    return;
  }
  t.curl = curl;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* resolve = nullptr;
  curl_slist* headers = nullptr;

  const std::string urlText = url.toString(QUrl::FullyEncoded).toStdString();
  curl_easy_setopt(curl, CURLOPT_URL, urlText.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // HTTP/1.1 only: this is also what the TLS handshake offers through ALPN.
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string caPath = t.policy.caBundlePath.toStdString();
  if (!caPath.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caPath.c_str());
  if (t.request.timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(t.request.timeoutMs));

  std::string pinned;
  if (apiHost) {
    const auto address = resolveApiAddress(t.policy, host);
    if (!address) {
      t.response.error = QStringLiteral("Could not resolve host: ") + QString::fromStdString(host);
      curl_easy_cleanup(curl);
      return;
    }
    // Dial the chosen address while SNI and the certificate check keep the host name.
    pinned = host + ":" + std::to_string(port) + ":" + *address;
    resolve = curl_slist_append(resolve, pinned.c_str());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  }

  const std::string method = t.request.method.toUpper().toStdString();
  if (method == "HEAD" || t.request.noBody) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (method != "GET" && method != "HEAD") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (t.request.bodySource) {
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, &t);
    // Large bodies (a database file) go out in large pieces: fewer reads and TLS records.
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    if (t.request.bodyLength >= 0) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.bodyLength));
      // Without this a large body waits a second for a "100 Continue" first.
      headers = curl_slist_append(headers, "Expect:");
    } else {
      // No length in advance: the body goes out in chunks.
      headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
    }
  } else if (!t.request.body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t.request.body.constData());
  }
  for (const auto& [name, value] : t.request.headers) {
    headers = curl_slist_append(headers, (name + ": " + value).constData());
  }
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = static_cast<int>(status);
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.response.contentLength = length;
  if (!t.sourceError.isEmpty()) {
    t.response.error = t.sourceError;
  } else if (rc != CURLE_OK) {
    t.response.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
  }
  curl_slist_free_all(headers);
  curl_slist_free_all(resolve);
  curl_easy_cleanup(curl);
  t.curl = nullptr;
}

// The source holds resources of the worker thread (a database connection); it ends here.
void releaseSource(Transfer& t) { t.request.bodySource.reset(); }

}  // namespace

std::shared_ptr<HostResolver> systemResolver() {
  static auto resolver = std::make_shared<GetAddrInfoResolver>();
  return resolver;
}

ConnectionPolicy ConnectionPolicy::fromSettings(SettingsAccess& settings) {
  ConnectionPolicy policy;
  try {
    if (auto base = settings.getSetting(settings_keys::kApiBaseUrl)) policy.apiHost = QUrl(base->trimmed()).host().toLower();
  } catch (const std::exception&) {
  }
  try {
    if (auto fallback = settings.getSetting(settings_keys::kApiFallbackIPv4)) policy.fallbackIPv4 = fallback->trimmed();
  } catch (const std::exception&) {
  }
  return policy;
}

std::optional<std::string> resolveApiAddress(const ConnectionPolicy& policy, const std::string& host) {
  auto resolver = policy.resolver ? policy.resolver : systemResolver();
  // The lookup runs on a thread of its own so that a resolver that never answers costs at most
  // the limit; the thread is left to finish in the background.
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    bool finished = false;
    std::vector<std::string> addresses;
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, resolver, host] {
    std::vector<std::string> found;
    try {
      found = resolver->lookup(host, AF_INET);
    } catch (const std::exception&) {
    }
    std::lock_guard lock(shared->mutex);
    shared->addresses = std::move(found);
    shared->finished = true;
    shared->ready.notify_all();
  }).detach();
  {
    std::unique_lock lock(shared->mutex);
    shared->ready.wait_for(lock, std::chrono::milliseconds(policy.lookupTimeoutMs), [&] { return shared->finished; });
    if (shared->finished) {
      for (const auto& a : shared->addresses) {
        if (isIPv4(a)) return a;
      }
    }
  }
  const std::string fallback = policy.fallbackIPv4.toStdString();
  if (isIPv4(fallback)) return fallback;
  return std::nullopt;
}

struct HttpClient::State {
  mutable QMutex mutex;
  ConnectionPolicy policy;
};

HttpClient::HttpClient(ConnectionPolicy policy) : state_(std::make_shared<State>()) {
  state_->policy = std::move(policy);
}

void HttpClient::setPolicy(ConnectionPolicy policy) {
  QMutexLocker lock(&state_->mutex);
  state_->policy = std::move(policy);
}

ConnectionPolicy HttpClient::policy() const {
  QMutexLocker lock(&state_->mutex);
  return state_->policy;
}

HttpCall HttpClient::send(const HttpRequest& request, QObject* context, Done done) {
  return start(request, context, nullptr, std::move(done));
}

HttpCall HttpClient::stream(const HttpRequest& request, QObject* context, Chunk onChunk, Done done) {
  return start(request, context, std::move(onChunk), std::move(done));
}

namespace {

// Every transfer's worker thread, so that the end of the application object stops and joins
// them: no request outlives it, posts to it while it goes or uses libcurl and OpenSSL while
// the process tears them down. Never destroyed, since a worker reports its end here.
class Workers {
 public:
  static Workers& instance() {
    static auto* workers = new Workers;
    return *workers;
  }

  // Runs `body` on a thread of its own, which cancelling `flag` cuts short. False when there is
  // no application object, which no answer could then reach, or it is already ending.
  bool launch(std::shared_ptr<std::atomic<bool>> flag, std::function<void()> body) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown()) return false;
    std::vector<std::thread> ended;
    {
      std::lock_guard lock(mutex_);
      if (hookedTo_ != app) {
        // Post routines run as the application object goes, while it still answers; the list
        // is emptied then, so each application object is hooked once.
        qAddPostRoutine([] { Workers::instance().stopAll(); });
        hookedTo_ = app;
      }
      ended.swap(ended_);
      const quint64 id = ++lastId_;
      // Held while the thread is stored, so that a quick worker finds itself on the list.
      running_.emplace(id, Running{flag, std::thread([this, id, body = std::move(body)]() mutable {
                                     body();
                                     body = nullptr;
                                     finished(id);
                                   })});
    }
    for (auto& thread : ended) thread.join();
    return true;
  }

 private:
  struct Running {
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::thread thread;
  };

  // On the worker, as its last step: its thread is joined by the next launch or at the end.
  void finished(quint64 id) {
    std::lock_guard lock(mutex_);
    if (auto it = running_.find(id); it != running_.end()) {
      ended_.push_back(std::move(it->second.thread));
      running_.erase(it);
    }
  }

  // Cancels every running transfer (libcurl's progress callback aborts it within about a
  // second) and waits for all of them.
  void stopAll() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      hookedTo_ = nullptr;
      for (auto& [id, running] : running_) {
        running.cancelled->store(true);
        threads.push_back(std::move(running.thread));
      }
      running_.clear();
      for (auto& thread : ended_) threads.push_back(std::move(thread));
      ended_.clear();
    }
    for (auto& thread : threads) thread.join();
  }

  std::mutex mutex_;
  QCoreApplication* hookedTo_ = nullptr;
  quint64 lastId_ = 0;
  std::map<quint64, Running> running_;
  std::vector<std::thread> ended_;
};

}  // namespace

HttpCall HttpClient::start(const HttpRequest& request, QObject* context, Chunk onChunk, Done done) {
  HttpCall call;
  auto transfer = std::make_shared<Transfer>();
  transfer->request = request;
  transfer->policy = policy();
  transfer->cancelled = call.flag();
  transfer->context = context;
  transfer->hasContext = context != nullptr;
  if (onChunk) transfer->onChunk = std::make_shared<const Chunk>(std::move(onChunk));
  transfer->done = std::move(done);
  if (context) {
    transfer->contextGone =
        QObject::connect(context, &QObject::destroyed, [flag = call.flag()] { flag->store(true); });
  }
  Workers::instance().launch(call.flag(), [transfer]() mutable {
    perform(*transfer);
    releaseSource(*transfer);
    const Transfer& t = *transfer;
    // The delivery takes the last reference: the callbacks die on the UI thread.
    deliver(t, [transfer = std::move(transfer)] {
      if (transfer->done) transfer->done(transfer->response);
    });
  });
  return call;
}

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

}  // namespace zelk
