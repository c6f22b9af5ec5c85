#pragma once

#include "services/http_client.h"
#include "support/loopback_server.h"
#include "support/test_tls.h"

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelk::test {

// A recording stand-in of the maker's server over TLS on 127.0.0.1: keeps the last pushed
// snapshot per account and serves it back with a change tag, stores a push only on its
// condition (If-Match naming the stored tag, or If-None-Match: * while it stores none; 412
// otherwise) and answers it with the new tag, answers the store and notice calls, and plays
// scripted statuses, bodies and delays where a test gives them. The client reaches it under
// the name `kHost`, whose certificate the test CA signed.
class FakeSyncServer {
 public:
  static constexpr const char* kHost = "api.zelk.test";

  struct Reply {
    int status = 200;
    std::string body;
    std::multimap<std::string, std::string> headers;
    int delayMs = 0;
  };
  struct Call {
    std::string method;
    // The request target as sent (still percent-encoded), with its query.
    std::string target;
    std::string path;
    std::multimap<std::string, std::string> headers;
    std::string body;
    std::string header(const std::string& name) const {
      for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
      return {};
    }
  };

  enum class Certificate { trusted, otherAuthority };
  explicit FakeSyncServer(Certificate certificate = Certificate::trusted) {
    // The client trusts pki_ only; the other authority signs a certificate for the same name.
    if (certificate == Certificate::otherAuthority) otherPki_.emplace();
    const auto cert = (otherPki_ ? *otherPki_ : pki_).serverCert(QString::fromLatin1(kHost));
    server_ = std::make_unique<LoopbackHttps>(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server_->routes().Get(".*", handler);
    server_->routes().Post(".*", handler);
    server_->routes().Patch(".*", handler);
    started_ = pki_.ok() && (!otherPki_ || otherPki_->ok()) && server_->start();
  }
  bool ok() const { return started_; }
  QString baseUrl() const { return QStringLiteral("https://%1:%2").arg(QLatin1String(kHost)).arg(server_->port()); }
  // Dials 127.0.0.1 for kHost and trusts only the test CA.
  ConnectionPolicy policy() const {
    ConnectionPolicy p;
    p.apiHost = QString::fromLatin1(kHost);
    p.fallbackIPv4 = QStringLiteral("127.0.0.1");
    p.caBundlePath = pki_.caCertPath();
    p.resolver = std::make_shared<NoResolver>();
    return p;
  }

  // The next requests whose method and path start match are answered so, instead of the
  // server's own answer ("HEAD", "/api/sync/restore/"); `times` of them, or all when 0. The
  // latest script of a route wins.
  void script(const std::string& method, const std::string& pathPrefix, Reply reply, int times = 0) {
    std::lock_guard lock(mutex_);
    scripts_.push_back({method, pathPrefix, std::move(reply), times});
  }
  // The next `times` requests of the route are delayed, then answered by the server itself
  // (0: all of them).
  void delay(const std::string& method, const std::string& pathPrefix, int delayMs, int times = 0) {
    std::lock_guard lock(mutex_);
    scripts_.push_back({method, pathPrefix, Reply{0, {}, {}, delayMs}, times});
  }
  void clearScripts() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
  }
  // The account's stored snapshot as it was pushed, or empty.
  std::string snapshotOf(const std::string& account) const {
    std::lock_guard lock(mutex_);
    auto it = stored_.find(account);
    return it == stored_.end() ? std::string() : it->second.json;
  }
  // Push bodies are counted, not kept (for large books).
  void discardBodies(bool discard) {
    std::lock_guard lock(mutex_);
    discard_ = discard;
  }
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  size_t bytesReceived() const {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  // The orders the server keeps for one store (a JSON array): a GET of the store's orders serves
  // them and a PATCH writes the status keys into the order it names by `id` (else `orderNo`).
  void setStoreOrders(const std::string& storeId, const std::string& ordersJson) {
    std::lock_guard lock(mutex_);
    storeOrders_[storeId] = nlohmann::json::parse(ordersJson);
  }
  nlohmann::json storeOrders(const std::string& storeId) const {
    std::lock_guard lock(mutex_);
    auto it = storeOrders_.find(storeId);
    return it == storeOrders_.end() ? nlohmann::json::array() : it->second;
  }
  // The tag the server gives its stored snapshot of the account.
  std::string etagOf(const std::string& account) const {
    std::lock_guard lock(mutex_);
    auto it = stored_.find(account);
    return it == stored_.end() ? std::string() : "\"v" + std::to_string(it->second.version) + "\"";
  }
  // Pushes refused for their condition.
  int refusals() const {
    std::lock_guard lock(mutex_);
    return refusals_;
  }
  void storeSnapshot(const std::string& account, const std::string& snapshotJson) {
    std::lock_guard lock(mutex_);
    auto& s = stored_[account];
    s.json = snapshotJson;
    s.version = ++version_;
  }

 private:
  struct NoResolver final : HostResolver {
    std::vector<std::string> lookup(const std::string&, int) override { return {}; }
  };
  struct Script {
    std::string method;
    std::string prefix;
    Reply reply;
    int times = 0;
  };
  struct Stored {
    std::string json;
    int version = 0;
  };

  void handle(const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    bool scripted = false;
    bool discard = false;
    {
      std::lock_guard lock(mutex_);
      Call call{req.method, req.target, req.path, {}, discard_ && req.method == "POST" ? std::string() : req.body};
      for (const auto& [k, v] : req.headers) call.headers.emplace(k, v);
      calls_.push_back(std::move(call));
      bytes_ += req.body.size();
      discard = discard_;
      for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it) {
        if (it->method == req.method && req.path.rfind(it->prefix, 0) == 0) {
          reply = it->reply;
          scripted = true;
          if (it->times > 0 && --it->times == 0) scripts_.erase(std::next(it).base());
          break;
        }
      }
    }
    // A script without a status only delays the server's own answer, which is made after the
    // delay, as a slow server would make it.
    const int delayMs = reply.delayMs;
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (!scripted || reply.status == 0) reply = serve(req, discard);
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    if (!reply.body.empty()) res.set_content(reply.body, "application/json");
  }

  // What the server itself answers.
  Reply serve(const httplib::Request& req, bool discard) {
    const std::string restore = "/api/sync/restore/";
    if (req.method == "POST" && req.path == "/api/sync/backup") {
      std::string account;
      if (discard) return Reply{201, "{\"ok\":true}", {}, 0};
      const auto body = nlohmann::json::parse(req.body, nullptr, false);
      if (body.is_object() && body.contains("ownerPhone") && body["ownerPhone"].is_string())
        account = body["ownerPhone"].get<std::string>();
      if (account.empty()) return Reply{201, "{\"ok\":true}", {}, 0};
      std::lock_guard lock(mutex_);
      auto it = stored_.find(account);
      const std::string current = it == stored_.end() ? std::string() : "\"v" + std::to_string(it->second.version) + "\"";
      const std::string ifMatch = req.get_header_value("If-Match");
      const std::string ifNoneMatch = req.get_header_value("If-None-Match");
      if ((req.has_header("If-Match") && ifMatch != current) || (ifNoneMatch == "*" && !current.empty())) {
        ++refusals_;
        return Reply{412, "{\"error\":\"precondition failed\"}", {}, 0};
      }
      auto& stored = stored_[account];
      stored.json = req.body;
      stored.version = ++version_;
      return Reply{201, "{\"ok\":true}", {{"ETag", "\"v" + std::to_string(stored.version) + "\""}}, 0};
    }
    if ((req.method == "HEAD" || req.method == "GET") && req.path.rfind(restore, 0) == 0) {
      const std::string account = req.path.substr(restore.size());
      std::lock_guard lock(mutex_);
      auto it = stored_.find(account);
      if (it == stored_.end()) return Reply{404, {}, {}, 0};
      Reply r{200, {}, {{"ETag", "\"v" + std::to_string(it->second.version) + "\""}}, 0};
      if (req.method == "GET") r.body = "{\"data\":" + it->second.json + "}";
      return r;
    }
    if (req.path.rfind("/api/store/", 0) == 0) return serveStore(req);
    if (req.method == "GET" && req.path.rfind("/api/notices/broadcast/", 0) == 0)
      return Reply{200, "{\"broadcast\":{\"enabled\":false}}", {}, 0};
    return Reply{404, {}, {}, 0};
  }

  // "/api/store/<store>/orders" and "/api/store/<store>/orders/<order>".
  Reply serveStore(const httplib::Request& req) {
    const std::string rest = req.path.substr(std::string("/api/store/").size());
    const size_t slash = rest.find('/');
    const std::string store = rest.substr(0, slash);
    const std::string tail = slash == std::string::npos ? std::string() : rest.substr(slash);
    std::lock_guard lock(mutex_);
    auto it = storeOrders_.find(store);
    if (req.method == "GET" && tail == "/orders") {
      nlohmann::json body = {{"orders", it == storeOrders_.end() ? nlohmann::json::array() : it->second}};
      return Reply{200, body.dump(), {}, 0};
    }
    if (req.method == "PATCH" && tail.rfind("/orders/", 0) == 0) {
      const std::string id = tail.substr(std::string("/orders/").size());
      const auto change = nlohmann::json::parse(req.body, nullptr, false);
      if (it != storeOrders_.end() && change.is_object()) {
        for (auto& order : it->second) {
          const auto key = order.contains("id") ? order["id"] : order.value("orderNo", nlohmann::json());
          const std::string text = key.is_string() ? key.get<std::string>() : key.dump();
          if (text != id) continue;
          for (const char* member : {"orderStatus", "paymentStatus"})
            if (change.contains(member)) order[member] = change[member];
        }
      }
      return Reply{200, "{}", {}, 0};
    }
    return Reply{404, {}, {}, 0};
  }

  TestPki pki_;
  std::optional<TestPki> otherPki_;
  std::unique_ptr<LoopbackHttps> server_;
  bool started_ = false;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<Script> scripts_;
  std::map<std::string, Stored> stored_;
  std::map<std::string, nlohmann::json> storeOrders_;
  int version_ = 0;
  int refusals_ = 0;
  bool discard_ = false;
  size_t bytes_ = 0;
};

}  // namespace zelk::test
