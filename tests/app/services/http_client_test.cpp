/*
 * Tests HttpClient against HTTPS servers on the loopback address: which address it dials for the
 * API host, which certificates it accepts, how it streams, and what becomes of a request whose
 * context or application ends. A ConnectionPolicy carries the test authority, the API host, the
 * fallback address and a fake resolver into the client, so no outside name service is needed.
 * Answers arrive through the Qt event loop, so a test has to keep that loop running while it
 * waits. Server handlers run on other threads and share flags with the tests through a mutex or an
 * atomic.
 */
#include "services/http_client.h"

#include "support/child_run.h"
#include "support/loopback_server.h"
#include "support/test_tls.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace zelk {
namespace {

// The .test domain is reserved and has no public address, so a connection to this host can come
// only from the fake resolver or the fallback.
constexpr const char* kApiHost = "api.zelk.test";

// A resolver that answers from a table, or never answers until the test is over.
class FakeResolver final : public HostResolver {
 public:
  std::map<std::string, std::vector<std::string>> v4, v6;
  // Set this before the client uses the resolver, because lookup reads it without the lock.
  bool hang = false;
  // Each lookup is recorded before it can block, so a hanging one is visible here too.
  std::vector<std::pair<std::string, int>> asked;

  std::vector<std::string> lookup(const std::string& host, int family) override {
    {
      std::lock_guard lock(mutex_);
      asked.emplace_back(host, family);
    }
    if (hang) {
      std::unique_lock lock(mutex_);
      // The flag in the predicate covers a release that comes before the wait, and also spurious
      // wakeups. The limit of 20 seconds ends the wait even if nobody releases it; after that the
      // table is answered as usual.
      released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
    }
    auto& table = family == AF_INET ? v4 : v6;
    auto it = table.find(host);
    // An unknown host gives an empty list, which is how a case says that a family has no address.
    return it == table.end() ? std::vector<std::string>{} : it->second;
  }
  void releaseAll() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  ~FakeResolver() override { releaseAll(); }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// One test authority for the whole run: loopback servers speak HTTPS like every service.
test::TestPki& sharedPki() {
  static test::TestPki pki;
  return pki;
}

// The server is returned before it is started, so that the caller can add routes first. The port
// is read after start().
std::unique_ptr<test::LoopbackHttps> httpsServer(const QString& host) {
  const auto cert = sharedPki().serverCert(host);
  return std::make_unique<test::LoopbackHttps>(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
}

ConnectionPolicy trustingTestCa() {
  ConnectionPolicy policy;
  policy.caBundlePath = sharedPki().caCertPath();
  return policy;
}

// Turns the asynchronous send into a blocking call by running the event loop until the callback
// has stored a result. The wait is 5 seconds longer than the request's own timeout, so that a
// timeout arrives as the client's error and not as a missing answer. If nothing arrives, the test
// is marked as failed and the caller still gets a response to inspect.
HttpResponse fetch(HttpClient& client, const QString& url, int timeoutMs = 10000) {
  QObject context;
  std::optional<HttpResponse> result;
  HttpRequest request;
  request.url = QUrl(url);
  request.timeoutMs = timeoutMs;
  client.send(request, &context, [&](const HttpResponse& r) { result = r; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, timeoutMs + 5000));
  if (!result) {
    HttpResponse none;
    none.error = "no answer";
    return none;
  }
  return *result;
}

// One row of the table: what the resolver knows for each family, whether it blocks, which fallback
// the policy names, and whether the request should succeed.
struct ResolverCase {
  const char* name;
  std::vector<std::string> v4;
  std::vector<std::string> v6;
  bool hang;
  const char* fallback;
  bool expectOk;
};
// The listing of the cases names each by its value, the same on every run.
void PrintTo(const ResolverCase& c, std::ostream* os) { *os << c.name; }

class ApiHostLookup : public ::testing::TestWithParam<ResolverCase> {};

TEST_P(ApiHostLookup, DialsTheLookedUpOrFallbackAddress) {
  const auto& c = GetParam();
  // The certificate names the API host although the server listens on loopback. A success
  // therefore shows that the name check still uses the host from the URL, whichever address was
  // dialled.
  auto server = httpsServer(kApiHost);
  server->routes().Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
  ASSERT_TRUE(server->start());

  auto resolver = std::make_shared<FakeResolver>();
  if (!c.v4.empty()) resolver->v4[kApiHost] = c.v4;
  if (!c.v6.empty()) resolver->v6[kApiHost] = c.v6;
  resolver->hang = c.hang;
  ConnectionPolicy policy = trustingTestCa();
  policy.apiHost = kApiHost;
  policy.fallbackIPv4 = c.fallback;
  policy.resolver = resolver;
  HttpClient client(policy);

  QElapsedTimer timer;
  timer.start();
  const auto response = fetch(client, QString("https://%1:%2/ping").arg(kApiHost).arg(server->port()));
  if (c.expectOk) {
    EXPECT_TRUE(response.ok()) << response.error.toStdString();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "pong");
  } else {
    EXPECT_FALSE(response.ok());
    EXPECT_TRUE(response.error.contains("resolve")) << response.error.toStdString();
  }
  if (c.hang) {
    // The request went on without the resolver, which is still blocked.
    EXPECT_LT(timer.elapsed(), 15000);
  }
  ASSERT_FALSE(resolver->asked.empty());
  EXPECT_EQ(resolver->asked.front().second, AF_INET) << "the API host is looked up for IPv4 only";
  // Wakes a lookup that is still blocked, so that its thread need not sit out the 20 seconds.
  resolver->releaseAll();
}

// An IPv6 answer alone does not count for the API host: with a usable fallback the request
// succeeds, and with a malformed one it ends in the resolve error. In the hanging case the table
// does hold an address, but it becomes available only after the release, so the fallback has to
// serve.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApiHostLookup,
    ::testing::Values(ResolverCase{"ipv4Answer", {"127.0.0.1"}, {}, false, "", true},
                      ResolverCase{"onlyIPv6UsesFallback", {}, {"::1"}, false, "127.0.0.1", true},
                      ResolverCase{"hangingUsesFallback", {"127.0.0.1"}, {}, true, "127.0.0.1", true},
                      ResolverCase{"badFallbackIgnored", {}, {"::1"}, false, "not-an-address", false},
                      ResolverCase{"nothingAtAllFails", {}, {}, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApiHostLookup, HangingResolverCostsAtMostTheLimit) {
  auto resolver = std::make_shared<FakeResolver>();
  resolver->hang = true;
  ConnectionPolicy policy;
  policy.apiHost = kApiHost;
  policy.fallbackIPv4 = "10.1.2.3";
  policy.resolver = resolver;
  QElapsedTimer timer;
  timer.start();
  const auto address = resolveApiAddress(policy, kApiHost);
  EXPECT_EQ(address.value_or(""), "10.1.2.3");
  EXPECT_GE(timer.elapsed(), 1400);
  resolver->releaseAll();
}

// The test framework makes a new fixture for each test, so each test here has its own authority.
// If that cannot be made, the fatal check in SetUp keeps the test body from running.
class HttpsPolicy : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pki.ok()) << "openssl could not make the test CA"; }

  // An HTTPS loopback server presenting a certificate for `certHost`, reached as the API host.
  HttpResponse fetchApiOverTls(const QString& certHost, bool trustTestCa) {
    const auto cert = pki.serverCert(certHost);
    EXPECT_TRUE(pki.ok());
    test::LoopbackHttps server(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
    server.routes().Get("/updates/windows.json",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    EXPECT_TRUE(server.start());
    auto resolver = std::make_shared<FakeResolver>();
    // With only an IPv6 answer the client has to take the fallback, so these tests check the
    // certificate on the fallback path.
    resolver->v6[kApiHost] = {"::1"};
    ConnectionPolicy policy;
    policy.apiHost = kApiHost;
    policy.fallbackIPv4 = "127.0.0.1";
    policy.resolver = resolver;
    // Without the bundle the client has no reason to know the test authority, although the
    // certificate is otherwise the same.
    if (trustTestCa) policy.caBundlePath = pki.caCertPath();
    HttpClient client(policy);
    return fetch(client, QString("https://%1:%2/updates/windows.json").arg(kApiHost).arg(server.port()));
  }

  test::TestPki pki;
};

TEST_F(HttpsPolicy, CertificateOfTheApiHostIsAcceptedAtTheFallbackAddress) {
  const auto response = fetchApiOverTls(kApiHost, true);
  EXPECT_TRUE(response.ok()) << response.error.toStdString();
  EXPECT_EQ(response.status, 200);
}

TEST_F(HttpsPolicy, CertificateForAnotherHostIsRefused) {
  const auto response = fetchApiOverTls("other.zelk.test", true);
  EXPECT_FALSE(response.ok());
  // Status 0 means that no HTTP answer was taken from the server: the refusal comes during the TLS
  // handshake, before a status could exist.
  EXPECT_EQ(response.status, 0);
}

TEST_F(HttpsPolicy, CertificateFromAnUntrustedAuthorityIsRefused) {
  const auto response = fetchApiOverTls(kApiHost, false);
  EXPECT_FALSE(response.ok());
}

TEST_F(HttpsPolicy, OtherHostsAreVerifiedToo) {
  const auto cert = pki.serverCert("localhost");
  test::LoopbackHttps server(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
  server.routes().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  ASSERT_TRUE(server.start());
  ConnectionPolicy trusting;
  // The server is reached as localhost, which is not the API host, so neither the resolver nor the
  // fallback is set up here. Both requests below go to the same server with the same authority,
  // and only the name in the URL differs.
  trusting.apiHost = kApiHost;
  trusting.caBundlePath = pki.caCertPath();
  HttpClient client(trusting);
  EXPECT_EQ(fetch(client, QString("https://localhost:%1/").arg(server.port())).status, 200);
  // The address itself is not the name on the certificate.
  EXPECT_FALSE(fetch(client, QString("https://127.0.0.1:%1/").arg(server.port())).ok());
}

TEST(HttpClient, StreamsTheBodyInChunksWithTheExpectedLength) {
  // The size is chosen to arrive in several pieces; a small body could come as one chunk and the
  // last check would then fail.
  const std::string payload(300000, 'x');
  auto server = httpsServer("localhost");
  server->routes().Get("/file", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(payload, "application/octet-stream");
  });
  ASSERT_TRUE(server->start());
  HttpClient client(trustingTestCa());
  QObject context;
  // The expected length starts at -1 so that a chunk callback that never ran cannot look like a
  // correct length.
  qint64 received = 0, expected = -1;
  int chunks = 0;
  std::optional<HttpResponse> done;
  HttpRequest request;
  request.url = QUrl(QString("https://localhost:%1/file").arg(server->port()));
  client.stream(
      request, &context,
      [&](const QByteArray& chunk, qint64 length) {
        received += chunk.size();
        expected = length;
        ++chunks;
        return true;
      },
      [&](const HttpResponse& r) { done = r; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 10000));
  EXPECT_TRUE(done->ok());
  EXPECT_TRUE(done->body.isEmpty()) << "a streamed body is not also collected";
  EXPECT_EQ(received, static_cast<qint64>(payload.size()));
  EXPECT_EQ(expected, static_cast<qint64>(payload.size()));
  EXPECT_GT(chunks, 1);
}

TEST(HttpClient, GoneContextGetsNoCallback) {
  auto server = httpsServer("localhost");
  server->routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(server->start());
  HttpClient client(trustingTestCa());
  // Declared outside the block so that it outlives the context; a late callback would then still
  // write to a living variable and be noticed.
  bool called = false;
  {
    // The context is destroyed right after the send, while the server is still sleeping for 300
    // ms.
    QObject context;
    HttpRequest request;
    request.url = QUrl(QString("https://localhost:%1/slow").arg(server->port()));
    client.send(request, &context, [&](const HttpResponse&) { called = true; });
  }
  // Runs the event loop well past the server's 300 ms, so that a callback still delivered would
  // have had time to arrive.
  QTest::qWait(800);
  EXPECT_FALSE(called);
}

// The parent test passes its settings to the child process through these variables: the server's
// port, the authority's certificate and the file for the report.
constexpr const char* kChildPortVariable = "ZELK_HTTP_CHILD_PORT";
constexpr const char* kChildCaVariable = "ZELK_HTTP_CHILD_CA";
constexpr const char* kChildReportVariable = "ZELK_HTTP_CHILD_REPORT";

// Held by a request's callback: writes where it was released when the callback goes.
struct ReleaseReport {
  // Taken when the object is made, on the thread that runs the test; the destructor compares it
  // with the thread that drops the last reference.
  std::thread::id uiThread = std::this_thread::get_id();
  ~ReleaseReport() {
    QFile report(QString::fromLocal8Bit(std::getenv(kChildReportVariable)));
    if (report.open(QIODevice::WriteOnly)) report.write(std::this_thread::get_id() == uiThread ? "ui" : "worker");
  }
};

// Run in a child by the test below: leaves a request without a context under way as the
// program ends.
TEST(HttpClientChild, DISABLED_EndsWithARequestUnderWay) {
  ConnectionPolicy policy;
  policy.caBundlePath = QString::fromLocal8Bit(std::getenv(kChildCaVariable));
  HttpClient client(policy);
  HttpRequest request;
  request.url = QUrl(QString("https://localhost:%1/held").arg(std::getenv(kChildPortVariable)));
  auto report = std::make_shared<ReleaseReport>();
  // With no context, no object's end can cancel the request, so it stays open until the
  // application goes. The callback keeps its own reference to the report, which therefore outlives
  // the local one.
  client.send(request, nullptr, [report](const HttpResponse&) {});
  // Until the server has the request, then the program ends.
  QTest::qWait(500);
}

TEST(HttpClient, TheApplicationsEndStopsAndJoinsARunningRequest) {
  auto server = httpsServer("localhost");
  std::mutex mutex;
  std::condition_variable released;
  bool release = false, asked = false;
  // The handler holds its answer back until the parent releases it, so the child's request is
  // still open when the child ends. It notes the arrival first, under the same mutex.
  server->routes().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mutex);
    asked = true;
    released.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(server->start());
  QTemporaryDir folder;
  const QString reportPath = folder.filePath("released");

  // The call yields the child's exit status, so the child has ended by the next line. The server
  // thread goes on serving in the meantime.
  const int status = test::runChildTests("HttpClientChild.*", {{kChildPortVariable, std::to_string(server->port())},
                                                               {kChildCaVariable, sharedPki().caCertPath().toStdString()},
                                                               {kChildReportVariable, reportPath.toStdString()}});
  {
    // Only now may the handler answer. Releasing it earlier would let the request finish normally,
    // and the test would no longer cover a request cut off by the end of the program.
    std::lock_guard lock(mutex);
    release = true;
    released.notify_all();
  }
  // A child killed by a signal fails the first half, so a crash on the way out is not mistaken for
  // a normal end.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
  // Without this, a child that never connected could pass, having had no running request to stop.
  EXPECT_TRUE(asked) << "the request reached the server";
  QFile report(reportPath);
  // The file exists only if the destructor of the report ran in the child.
  ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << "the request's callback was never released: its worker outlived the "
                                                   "application";
  EXPECT_EQ(report.readAll(), "ui") << "the callback was released on the worker thread";
}

TEST(HttpClient, RefusesSchemesOtherThanHttp) {
  HttpClient client;
  const auto response = fetch(client, "file:///etc/passwd");
  EXPECT_FALSE(response.ok());
  EXPECT_TRUE(response.body.isEmpty());
}

TEST(HttpClient, PlainHttpIsRefusedBeforeAnythingIsSent) {
  test::LoopbackServer<> plain;
  // Atomic because the handler counts on a server thread while the test reads the value here.
  std::atomic<int> requests{0};
  plain.routes().Get("/ping", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.set_content("pong", "text/plain");
  });
  ASSERT_TRUE(plain.start());
  HttpClient client;
  // The three addresses cover plain HTTP with a phone number in the query, the same scheme in
  // capitals, and HTTPS without a host. The number must not reappear in the error text, which may
  // end up in a log.
  for (const QString& url : {QString("http://127.0.0.1:%1/ping?phone=9876543210").arg(plain.port()),
                             QString("HTTP://127.0.0.1:%1/ping").arg(plain.port()), QString("https:///no-host")}) {
    SCOPED_TRACE(url.toStdString());
    const auto response = fetch(client, url);
    EXPECT_FALSE(response.ok());
    EXPECT_FALSE(response.error.contains("9876543210")) << response.error.toStdString();
  }
  EXPECT_TRUE(fetch(client, QString("http://127.0.0.1:%1/ping").arg(plain.port())).error.contains("HTTPS only"));
  // The server is running and would have counted a request, so 0 shows that the refusal came
  // before any was sent.
  EXPECT_EQ(requests.load(), 0);
  EXPECT_FALSE(serviceAddressProblem(QUrl("https://api.zelk.test")).has_value());
  EXPECT_TRUE(serviceAddressProblem(QUrl("http://api.zelk.test")).has_value());
}

TEST(LoggableLink, ShowsSchemeAndHostOnlyWithPhonesMasked) {
  // Path and query are dropped because they carry numbers and message text, as in the first two
  // links. A tel link has no host, so only its scheme remains. Ten digits inside a host become ten
  // asterisks, and text without a scheme is not echoed at all.
  const std::vector<std::pair<QString, QString>> cases = {
      {"https://wa.me/919876543210?text=Your%20bill%20of%20Rs%205000", "https://wa.me"},
      {"whatsapp://send?phone=919876543210&text=hello", "whatsapp://send"},
      {"tel:+919876543210", "tel:"},
      {"http://9876543210.example.com/x", "http://**********.example.com"},
      {"Pay 5000 to 9876543210 today", "(not a link)"},
      {"", "(not a link)"},
  };
  for (const auto& [link, shown] : cases) EXPECT_EQ(loggableLink(link), shown) << link.toStdString();
}

}  // namespace
}  // namespace zelk
