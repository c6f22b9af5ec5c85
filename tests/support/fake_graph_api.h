#pragma once

#include "services/http_client.h"
#include "support/loopback_server.h"
#include "support/test_tls.h"

#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zelk::test {

// A recording stand-in of the WhatsApp Cloud API over TLS on 127.0.0.1. Messages are accepted
// (200) and uploads answered with the media id "media-1" unless a test queues other answers;
// the queued answers of a route are used up in order. The client reaches it as `kHost`.
class FakeGraphApi {
 public:
  static constexpr const char* kHost = "graph.zelk.test";

  struct Reply {
    int status = 200;
    std::string body;
  };
  struct Call {
    std::string path;
    std::string contentType;
    std::string authorization;
    std::string body;
  };

  FakeGraphApi() {
    const auto cert = pki_.serverCert(QString::fromLatin1(kHost));
    server_ = std::make_unique<LoopbackHttps>(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
    server_->routes().Post(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    started_ = pki_.ok() && server_->start();
  }
  bool ok() const { return started_; }
  QString baseUrl() const { return QStringLiteral("https://%1:%2").arg(QLatin1String(kHost)).arg(server_->port()); }
  ConnectionPolicy policy() const {
    ConnectionPolicy p;
    p.apiHost = QString::fromLatin1(kHost);
    p.fallbackIPv4 = QStringLiteral("127.0.0.1");
    p.caBundlePath = pki_.caCertPath();
    p.resolver = std::make_shared<NoResolver>();
    return p;
  }

  // Points the process's shared client (what the editors' notices use) at this fake for the
  // guard's lifetime.
  class SharedClient {
   public:
    explicit SharedClient(const FakeGraphApi& api) { HttpClient::shared().setPolicy(api.policy()); }
    ~SharedClient() { HttpClient::shared().setPolicy(before_); }
    SharedClient(const SharedClient&) = delete;
    SharedClient& operator=(const SharedClient&) = delete;

   private:
    ConnectionPolicy before_ = HttpClient::shared().policy();
  };
  // The settings that make the Cloud API send through this fake.
  std::vector<std::pair<QString, QString>> settings() const {
    return {{QStringLiteral("whatsapp_api_base_url"), baseUrl() + "/"},
            {QStringLiteral("whatsapp_phone_id"), QStringLiteral("1234567")},
            {QStringLiteral("whatsapp_access_token"), QStringLiteral("wa-token-1")}};
  }

  // Answers of the next requests to ".../messages" or ".../media".
  void queueMessages(std::initializer_list<Reply> replies) {
    std::lock_guard lock(mutex_);
    messages_.insert(messages_.end(), replies);
  }
  void queueMedia(Reply reply) {
    std::lock_guard lock(mutex_);
    media_.push_back(std::move(reply));
  }
  // Every later message is answered so (after the queued ones).
  void failAllMessages(Reply reply) {
    std::lock_guard lock(mutex_);
    failAll_ = std::move(reply);
  }
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  struct NoResolver final : HostResolver {
    std::vector<std::string> lookup(const std::string&, int) override { return {}; }
  };

  static bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      // The server parses form uploads into their parts; the call keeps them in their wire form.
      std::string body = req.body;
      if (req.is_multipart_form_data()) {
        body.clear();
        for (const auto& [name, part] : req.files) {
          body += "name=\"" + name + "\"";
          if (!part.filename.empty()) body += "; filename=\"" + part.filename + "\"\r\nContent-Type: " + part.content_type;
          body += "\r\n\r\n" + part.content + "\r\n";
        }
      }
      calls_.push_back({req.path, req.get_header_value("Content-Type"), req.get_header_value("Authorization"), body});
      if (endsWith(req.path, "/media")) {
        reply = media_.empty() ? Reply{200, "{\"id\":\"media-1\"}"} : media_.front();
        if (!media_.empty()) media_.pop_front();
      } else if (!messages_.empty()) {
        reply = messages_.front();
        messages_.pop_front();
      } else if (failAll_.status != 0) {
        reply = failAll_;
      } else {
        reply = {200, "{\"messages\":[{\"id\":\"wamid.1\"}]}"};
      }
    }
    res.status = reply.status;
    if (!reply.body.empty()) res.set_content(reply.body, "application/json");
  }

  TestPki pki_;
  std::unique_ptr<LoopbackHttps> server_;
  bool started_ = false;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::deque<Reply> messages_;
  std::deque<Reply> media_;
  Reply failAll_{0, {}};
};

}  // namespace zelk::test
