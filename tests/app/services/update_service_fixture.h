/*
 * Lets a test drive the update service from request to hand-over without starting an installer or
 * ending the process. SetUp starts the server, puts its address into the settings and builds the
 * service from the fixture's own parts. A test then changes document, installer or signature,
 * which the handlers read at each request, and calls check or download, which run the event loop
 * until an outcome is there. The results are read from the members, such as the launched files,
 * exit codes and progress, and delayed steps wait until the test advances the manual timers.
 */
#pragma once

// A published update served over HTTPS on 127.0.0.1 (document, installer and its signature),
// signing keys made for the test, and an update service pointed at them.

#include "services/http_client.h"
#include "services/update_service.h"
#include "support/fake_clock.h"
#include "support/loopback_server.h"
#include "support/memory_settings.h"
#include "support/test_tls.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace zelk::test {

// Signing keys made for the test with openssl.
struct Signer {
  QTemporaryDir dir;
  bool ok = false;
  // Makes a P-256 key pair. ok stays false if openssl is missing or fails, and SetUp asserts it,
  // so the test stops there and not later at a puzzling signature error.
  Signer() {
    ok = run({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", dir.filePath("key.pem")}) &&
         run({"pkey", "-in", dir.filePath("key.pem"), "-pubout", "-out", dir.filePath("pub.pem")});
  }
  bool run(const QStringList& args) {
    QProcess p;
    p.start("openssl", args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
  }
  QByteArray publicKey() {
    QFile f(dir.filePath("pub.pem"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Signs the SHA-256 digest of the data with the private key and returns the signature as
  // separate bytes. An empty result means that a step failed, so callers should check for it.
  QByteArray sign(const QByteArray& data) {
    QFile in(dir.filePath("data.bin"));
    if (!in.open(QIODevice::WriteOnly)) return {};
    in.write(data);
    // Closing flushes the data to disk; openssl reads the file by name and could otherwise sign
    // only part of it.
    in.close();
    if (!run({"dgst", "-sha256", "-sign", dir.filePath("key.pem"), "-out", dir.filePath("data.sig"), dir.filePath("data.bin")})) {
      return {};
    }
    QFile sig(dir.filePath("data.sig"));
    return sig.open(QIODevice::ReadOnly) ? sig.readAll() : QByteArray();
  }
};

class RecordingLauncher final : public InstallerLauncher {
 public:
  QStringList launched;
  QByteArray content;
  bool answer = true;
  // While this is true, a launch is followed by the delayed exit that ends up in exitCodes.
  bool ends = true;
  bool launch(QFile& file) override {
    launched << file.fileName();
    // The file arrives open, at whatever position the service left it, so it is rewound before
    // reading. The content is copied now so that tests need not rely on the file still being there
    // later.
    file.seek(0);
    content = file.readAll();
    return answer;
  }
  bool needsTheProgramToEnd() const override { return ends; }
};

class UpdateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pki.ok());
    ASSERT_TRUE(signer.ok);
    const auto cert = pki.serverCert("localhost");
    https = std::make_unique<test::LoopbackHttps>(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
    https->routes().Get("/installer.exe", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(installer.toStdString(), "application/octet-stream");
    });
    https->routes().Get("/installer.exe.sig", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(signature.toStdString(), "application/octet-stream");
    });
    https->routes().Get("/updates/windows.json", [this](const httplib::Request&, httplib::Response& res) {
      // Counted before the status is applied, so requests answered with an error count as well.
      ++documentRequests;
      res.status = documentStatus;
      res.set_content(document, "application/json");
    });
    ASSERT_TRUE(https->start());
    // The service finds the server through this setting, so removing it makes the service behave
    // as on a PC with no address.
    settings.values.insert("api_base_url", QString("https://localhost:%1").arg(https->port()));

    ConnectionPolicy policy;
    policy.caBundlePath = pki.caCertPath();
    http.setPolicy(policy);
    UpdateService::Dependencies deps;
    deps.http = &http;
    deps.settings = &settings;
    deps.timers = &timers;
    deps.launcher = &launcher;
    deps.version = AppVersion{"1.1.0", 12};
    deps.publisherKeyPem = signer.publicKey();
    deps.tempRoot = tempRoot.path();
    // Records the exit code; a real exit would end the test program.
    deps.exitApplication = [this](int code) { exitCodes.push_back(code); };
    service = std::make_unique<UpdateService>(deps);
    // Presenters ask whether this widget is visible, and a hidden one gets no offer.
    screen.show();
  }

  QString installerUrl() const { return QString("https://localhost:%1/installer.exe").arg(https->port()); }

  // A presenter that shows nothing, over `screen` while it is shown.
  UpdatePresenter shownOnScreen() {
    UpdatePresenter presenter;
    presenter.shown = [this] { return screen.isVisible(); };
    return presenter;
  }

  struct Outcome {
    std::vector<UpdateOffer> offers;
    QStringList messages;
    QStringList failures;
  };
  // Runs one check to its end. The callbacks write to a local, so the wait must come before the
  // return.
  Outcome check(bool silent) {
    Outcome out;
    UpdatePresenter presenter = shownOnScreen();
    presenter.offer = [&](const UpdateOffer& o) { out.offers.push_back(o); };
    presenter.upToDate = [&](const QString& m) { out.messages << m; };
    presenter.failed = [&](const QString& m) { out.failures << m; };
    service->checkForUpdates(silent, presenter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service->isChecking(); }, 10000));
    return out;
  }

  // Runs a download to its end; the error text, or empty on success.
  QString download(const QString& url) {
    // There is no success callback, so success is seen by a file reaching the launcher. That list
    // is not cleared, so a second call in the same test is meaningful only after a failed one.
    std::optional<QString> failure;
    QObject context;
    service->downloadAndInstall(url, &context, [this](double f) { progress.push_back(f); },
                                [&](const QString& e) { failure = e; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return failure.has_value() || !launcher.launched.isEmpty(); }, 10000));
    return failure.value_or(QString());
  }
  QStringList leftovers() const { return QDir(tempRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

  test::TestPki pki;
  Signer signer;
  std::unique_ptr<test::LoopbackHttps> https;
  std::string document = "{}";
  int documentStatus = 200;
  int documentRequests = 0;
  QByteArray installer = QByteArray(200000, 'i');
  QByteArray signature;
  test::MemorySettings settings;
  test::ManualClock clock;
  // Holds on to clock, which therefore has to be declared first.
  test::ManualTimers timers{clock};
  RecordingLauncher launcher;
  QTemporaryDir tempRoot;
  HttpClient http;
  std::vector<int> exitCodes;
  std::vector<double> progress;
  // Declared after the client, settings, timers and launcher it points to, so it is destroyed
  // before them.
  std::unique_ptr<UpdateService> service;
  QWidget screen;
};

}  // namespace zelk::test
