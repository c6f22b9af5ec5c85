/*
 * Plays the server side of a sign-in and of a file store for a client under test. The consent step
 * remembers the challenge, the token step checks the verifier against it and issues an access
 * token, and each Drive handler passes through admit, which looks that token up before any file is
 * read or changed. Handlers and test share the files, tokens and recorded forms under one mutex,
 * while the call counters are atomics. Set the public scripting fields before the request that is
 * to see them.
 */
#pragma once

#include "services/http_client.h"
#include "support/loopback_server.h"
#include "support/test_tls.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zelk::test {

// A stand-in of Google's sign-in and Drive v3 over TLS on 127.0.0.1, under the name `kHost`
// whose certificate the test CA signed: a consent page that redirects back with a code, a token
// endpoint that checks the PKCE verifier against the challenge, and a Drive that keeps files in
// memory (or only counts upload bytes, for large books).
class FakeGoogle {
 public:
  // Goes into the certificate, the base URL and the connection policy alike; TLS name checking
  // needs them to agree.
  static constexpr const char* kHost = "google.zelk.test";
  static constexpr const char* kCode = "code-4711";
  static constexpr const char* kRefreshToken = "refresh-1";

  struct File {
    std::string id;
    std::string name;
    bool trashed = false;
    std::string content;
  };
  struct Reply {
    int status = 200;
    std::string body;
  };

  // The certificate comes first because the server is built from its files, and the routes are in
  // place before the server starts. A failure is only recorded, so a test should check ok() before
  // it relies on the server.
  explicit FakeGoogle(bool keepUploads = true) : keepUploads_(keepUploads) {
    const auto cert = pki_.serverCert(QString::fromLatin1(kHost));
    server_ = std::make_unique<LoopbackHttps>(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
    auto& r = server_->routes();
    r.Get("/auth", [this](const httplib::Request& req, httplib::Response& res) { consent(req, res); });
    r.Post("/token", [this](const httplib::Request& req, httplib::Response& res) { token(req, res); });
    r.Get("/drive/v3/about", [this](const httplib::Request& req, httplib::Response& res) { about(req, res); });
    r.Get("/drive/v3/files", [this](const httplib::Request& req, httplib::Response& res) { list(req, res); });
    // The pattern takes one path segment, the file id, which the handler reads as matches[1].
    r.Get(R"(/drive/v3/files/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) { media(req, res); });
    // A content reader hands the body over in pieces, so a large upload need not be held in
    // memory. No id means a new file; the PATCH route below passes the id of the file to
    // overwrite.
    r.Post("/upload/drive/v3/files",
           [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
             upload(req, res, reader, std::nullopt);
           });
    r.Patch(R"(/upload/drive/v3/files/([^/]+))",
            [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
              upload(req, res, reader, req.matches[1].str());
            });
    started_ = pki_.ok() && server_->start();
  }

  bool ok() const { return started_; }
  QString base() const { return QStringLiteral("https://%1:%2").arg(QLatin1String(kHost)).arg(server_->port()); }
  ConnectionPolicy policy() const {
    ConnectionPolicy p;
    p.apiHost = QString::fromLatin1(kHost);
    p.fallbackIPv4 = QStringLiteral("127.0.0.1");
    p.caBundlePath = pki_.caCertPath();
    return p;
  }
  int port() const { return server_->port(); }
  // The settings that point the service here.
  std::map<std::string, QString> settings() const {
    return {{"google_oauth_client_id", QStringLiteral("client-123.apps.test")},
            {"google_oauth_auth_url", base() + "/auth"},
            {"google_oauth_token_url", base() + "/token"},
            {"google_drive_api_base_url", base() + "/drive/v3"},
            {"google_drive_upload_base_url", base() + "/upload/drive/v3"}};
  }

  // ---- Scripting and what was seen (guarded: the server runs on its own thread) ----------
  std::optional<std::string> redirectState;  // answer the consent with this state instead
  std::optional<Reply> driveFailure;          // every Drive call answers this
  std::optional<std::string> quotaLimit;      // none: an account without a limit
  std::string quotaUsage = "1234";
  std::string email = "asha@example.test";
  std::string displayName = "Asha Rao";

  // Uploads name their files file-1, file-2 and so on, so a file added here needs an id outside
  // that series: lookups by id stop at the first match.
  void addFile(File file) {
    std::lock_guard lock(mutex_);
    files_.push_back(std::move(file));
  }
  // Hands out a copy made under the lock, so the test can look through it while the server goes
  // on.
  std::vector<File> files() const {
    std::lock_guard lock(mutex_);
    return files_;
  }
  int creates() const { return creates_; }
  int updates() const { return updates_; }
  int driveCalls() const { return driveCalls_; }
  int tokenCalls() const { return tokenCalls_; }
  std::vector<std::map<std::string, std::string>> tokenForms() const {
    std::lock_guard lock(mutex_);
    return tokenForms_;
  }
  long long lastUploadBytes() const { return lastUploadBytes_; }

 private:
  // The S256 method of PKCE: the SHA-256 of the verifier in URL-safe base64 without padding, the
  // form in which the client sends its challenge.
  static std::string challengeOf(const std::string& verifier) {
    return QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
  }

  // Redirects at once, with no page to click through. A later consent replaces the challenge, so
  // only the verifier of the latest one will match.
  void consent(const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      challenge_ = req.get_param_value("code_challenge");
    }
    const std::string state = redirectState.value_or(req.get_param_value("state"));
    res.status = 302;
    res.set_header("Location", req.get_param_value("redirect_uri") + "?code=" + kCode + "&state=" + state);
  }

  void token(const httplib::Request& req, httplib::Response& res) {
    ++tokenCalls_;
    std::map<std::string, std::string> form;
    for (const auto& [k, v] : req.params) form[k] = v;
    std::lock_guard lock(mutex_);
    // Recorded before the lookups below, because form[...] inserts an empty entry for a missing
    // key and the test should see only what was sent.
    tokenForms_.push_back(form);
    const std::string grant = form["grant_type"];
    // Without an earlier consent the challenge is empty and the code is refused, whatever the
    // verifier.
    const bool codeOk = grant == "authorization_code" && form["code"] == kCode && !challenge_.empty() &&
                        challengeOf(form["code_verifier"]) == challenge_;
    const bool refreshOk = grant == "refresh_token" && form["refresh_token"] == kRefreshToken;
    if (!codeOk && !refreshOk) {
      res.status = 400;
      res.set_content(R"({"error":"invalid_grant"})", "application/json");
      return;
    }
    // Numbered tokens let a refreshed one be told from the first: access-1, then access-2. Earlier
    // tokens stay accepted, since none is removed and the stated lifetime is not enforced.
    const std::string access = "access-" + std::to_string(++issued_);
    tokens_.push_back(access);
    std::string body = R"({"access_token":")" + access + R"(","expires_in":3600,"token_type":"Bearer")";
    // Only the code exchange returns a refresh token; after a refresh the client has to go on
    // using the one it holds.
    if (codeOk) body += std::string(R"(,"refresh_token":")") + kRefreshToken + "\"";
    res.set_content(body + "}", "application/json");
  }

  // False (and the reply written) when the call is not to be served.
  bool admit(const httplib::Request& req, httplib::Response& res) {
    // Counted before any check, so refused calls count too.
    ++driveCalls_;
    std::lock_guard lock(mutex_);
    const std::string auth = req.get_header_value("Authorization");
    bool known = false;
    for (const auto& t : tokens_) known = known || auth == "Bearer " + t;
    if (!known) {
      res.status = 401;
      res.set_content(R"({"error":{"code":401}})", "application/json");
      return false;
    }
    // Comes after the token check: a call with an unknown token gets 401 even while a failure is
    // scripted.
    if (driveFailure) {
      res.status = driveFailure->status;
      res.set_content(driveFailure->body, "application/json");
      return false;
    }
    return true;
  }

  void about(const httplib::Request& req, httplib::Response& res) {
    if (!admit(req, res)) return;
    std::string quota = R"("usage":")" + quotaUsage + "\"";
    // The limit is left out altogether when unset, and both figures travel as JSON strings, not
    // numbers.
    if (quotaLimit) quota += R"(,"limit":")" + *quotaLimit + "\"";
    res.set_content(R"({"user":{"emailAddress":")" + email + R"(","displayName":")" + displayName +
                        R"("},"storageQuota":{)" + quota + "}}",
                    "application/json");
  }

  // The query is not parsed, only searched for fixed text. With name = 'books' and trashed = false
  // it lists the files called books that are not trashed; without the second part trashed ones are
  // listed as well. The spacing and quotes must match exactly.
  void list(const httplib::Request& req, httplib::Response& res) {
    if (!admit(req, res)) return;
    const std::string q = req.get_param_value("q");
    const bool liveOnly = q.find("trashed = false") != std::string::npos;
    std::string body = R"({"files":[)";
    std::lock_guard lock(mutex_);
    bool first = true;
    for (const File& f : files_) {
      if (q.find("name = '" + f.name + "'") == std::string::npos || (liveOnly && f.trashed)) continue;
      body += std::string(first ? "" : ",") + R"({"id":")" + f.id + R"(","name":")" + f.name + "\"}";
      first = false;
    }
    res.set_content(body + "]}", "application/json");
  }

  void media(const httplib::Request& req, httplib::Response& res) {
    if (!admit(req, res)) return;
    std::lock_guard lock(mutex_);
    for (const File& f : files_) {
      // Content is served only for alt=media, and for trashed files too; anything else ends in the
      // 404 below.
      if (f.id == req.matches[1].str() && req.get_param_value("alt") == "media") {
        res.set_content(f.content, "application/octet-stream");
        return;
      }
    }
    res.status = 404;
  }

  void upload(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader,
              const std::optional<std::string>& id) {
    std::string body;
    long long bytes = 0;
    // The body is read to its end before admit is asked, so the byte count covers refused uploads
    // as well. It counts the whole multipart body, with its metadata and delimiters, not just the
    // file.
    reader([&](const char* data, size_t length) {
      bytes += static_cast<long long>(length);
      if (keepUploads_) body.append(data, length);
      return true;
    });
    lastUploadBytes_ = bytes;
    if (!admit(req, res)) return;
    const std::string type = req.get_header_value("Content-Type");
    const std::string marker = "boundary=";
    const auto at = type.find(marker);
    // The rfind from position 0 tests whether the type begins with multipart/related.
    if (type.rfind("multipart/related", 0) != 0 || at == std::string::npos || req.get_param_value("uploadType") != "multipart") {
      res.status = 400;
      return;
    }
    std::string content;
    std::string name;
    if (keepUploads_) {
      // Takes everything after the marker, so the boundary has to be the last parameter and stand
      // without quotes.
      const std::string delimiter = "--" + type.substr(at + marker.size());
      // The metadata first, then the file up to the closing delimiter.
      const auto meta = body.find("\r\n\r\n", body.find(delimiter)) + 4;
      const auto metaEnd = body.find("\r\n" + delimiter, meta);
      // Starting 2 past metaEnd skips the line break and lands on the second delimiter; the next
      // blank line ends that part's headers, and the 4 steps over it to the first byte of the
      // file.
      const auto file = body.find("\r\n\r\n", metaEnd + 2) + 4;
      // Searched from the back, because the file's own bytes may hold anything, even text that
      // looks like the delimiter.
      const auto fileEnd = body.rfind("\r\n" + delimiter + "--");
      if (metaEnd == std::string::npos || fileEnd == std::string::npos || fileEnd < file) {
        res.status = 400;
        return;
      }
      const std::string metadata = body.substr(meta, metaEnd - meta);
      const auto nameAt = metadata.find(R"("name":")");
      // The 8 is the length of the searched text. In {"name":"books.db"} it is found at 1, the
      // name starts at 9, the closing quote is at 17, and 17 - 1 - 8 leaves the 8 characters of
      // books.db.
      if (nameAt != std::string::npos) name = metadata.substr(nameAt + 8, metadata.find('"', nameAt + 8) - nameAt - 8);
      content = body.substr(file, fileEnd - file);
    }
    std::lock_guard lock(mutex_);
    if (id) {
      for (File& f : files_) {
        if (f.id != *id) continue;
        // An update replaces the content alone; name, id and trashed mark stay. An unknown id
        // gives 404 and is not counted.
        f.content = content;
        ++updates_;
        res.set_content(R"({"id":")" + f.id + "\"}", "application/json");
        return;
      }
      res.status = 404;
      return;
    }
    // Raised first so that the ids start at file-1. The name is not looked up, so creating the
    // same name twice leaves two files.
    ++creates_;
    files_.push_back({"file-" + std::to_string(creates_), name, false, content});
    res.set_content(R"({"id":")" + files_.back().id + "\"}", "application/json");
  }

  TestPki pki_;
  std::unique_ptr<LoopbackHttps> server_;
  bool started_ = false;
  bool keepUploads_;
  mutable std::mutex mutex_;
  // Empty until the first consent; token() takes that as no sign-in under way.
  std::string challenge_;
  std::vector<std::string> tokens_;
  int issued_ = 0;
  std::vector<File> files_;
  std::vector<std::map<std::string, std::string>> tokenForms_;
  std::atomic<int> creates_{0};
  std::atomic<int> updates_{0};
  std::atomic<int> driveCalls_{0};
  std::atomic<int> tokenCalls_{0};
  std::atomic<long long> lastUploadBytes_{0};
};

}  // namespace zelk::test
