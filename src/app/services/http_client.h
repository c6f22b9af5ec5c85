#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelk {

class SettingsAccess;

// Name lookup, replaceable so that tests can play a resolver that answers only IPv6 or hangs.
// Called on a worker thread; may block.
class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // Addresses of `host` in the given family (AF_INET or AF_INET6) as numeric text; empty when
  // there are none. May throw on a lookup error.
  virtual std::vector<std::string> lookup(const std::string& host, int family) = 0;
};

// getaddrinfo.
std::shared_ptr<HostResolver> systemResolver();

// How connections are made. The API host is the host of the `api_base_url` setting; for it the
// address is looked up as IPv4 only (bounded wait) with a configured fallback, while the TLS
// handshake still names and verifies the host itself.
struct ConnectionPolicy {
  QString apiHost;
  QString fallbackIPv4;
  // Extra trust anchors (PEM file); empty = the system's store. Verification is never switched off.
  QString caBundlePath;
  int lookupTimeoutMs = 1500;
  std::shared_ptr<HostResolver> resolver;

  // The policy that the settings describe; a missing or unreadable setting leaves its part empty.
  static ConnectionPolicy fromSettings(SettingsAccess& settings);
};

// Outside services are reached over HTTPS only. Why `address` cannot be used for an outside
// call ("https://" missing, no host); nothing when it can.
std::optional<QString> serviceAddressProblem(const QUrl& address);

// A link as it may appear in a log: its scheme and host only, digits that could be a phone
// number masked. Paths and queries (message texts, numbers, tokens) never reach the log.
QString loggableLink(const QString& link);

// The address to dial for `host` under the policy: the first IPv4 address of a lookup that
// finishes within the limit, else the fallback; none when both fail. Only for the API host.
std::optional<std::string> resolveApiAddress(const ConnectionPolicy& policy, const std::string& host);

// A request body made while it is sent, for bodies too large to hold. Pulled on the transfer's
// worker thread, never on the UI thread; released on that thread when the transfer ends,
// whether it completed, failed or was cancelled.
class BodySource {
 public:
  virtual ~BodySource() = default;
  // Fills up to `capacity` bytes of `buffer` and answers how many; 0 ends the body. Throwing
  // aborts the transfer with the exception's message as its error.
  virtual size_t read(char* buffer, size_t capacity) = 0;
};

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // When set, the body comes from here instead of `body`: chunked, or with this length when
  // it is known (0 or more), for servers that take no chunked uploads.
  std::shared_ptr<BodySource> bodySource;
  qint64 bodyLength = -1;
  // Whole request, 0 = no limit.
  int timeoutMs = 0;
  // Only the headers (HEAD-like use of GET is the caller's business).
  bool noBody = false;
};

struct HttpResponse {
  // Empty when the exchange completed (whatever the status).
  QString error;
  int status = 0;
  QByteArray body;
  // Lower-case header names.
  QList<QPair<QByteArray, QByteArray>> headers;
  // -1 when the server gave none.
  qint64 contentLength = -1;
  bool ok() const { return error.isEmpty(); }
  QByteArray header(const QByteArray& lowerName) const;
};

// Lets a caller stop a running request; the completion callback is then not called.
class HttpCall {
 public:
  void cancel() { cancelled_->store(true); }
  bool isCancelled() const { return cancelled_->load(); }
  std::shared_ptr<std::atomic<bool>> flag() const { return cancelled_; }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

// The one HTTP client of the process. Requests run on worker threads; every callback is
// delivered on the UI thread and only while `context` is alive (its destruction cancels the
// request).
class HttpClient {
 public:
  explicit HttpClient(ConnectionPolicy policy = {});

  void setPolicy(ConnectionPolicy policy);
  ConnectionPolicy policy() const;

  using Done = std::function<void(const HttpResponse&)>;
  HttpCall send(const HttpRequest& request, QObject* context, Done done);

  // The body arrives in chunks instead of in `HttpResponse::body`; `expected` is the content
  // length or 0 when the server gave none. Returning false from onChunk aborts the transfer.
  using Chunk = std::function<bool(const QByteArray& chunk, qint64 expected)>;
  HttpCall stream(const HttpRequest& request, QObject* context, Chunk onChunk, Done done);

  // The client that every service uses; installed by the entry before the first frame.
  static HttpClient& shared();

 private:
  HttpCall start(const HttpRequest& request, QObject* context, Chunk onChunk, Done done);
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zelk
