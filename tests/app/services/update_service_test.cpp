#include "services/update_service.h"

#include "services/http_client.h"
#include "support/fake_clock.h"
#include "support/loopback_server.h"
#include "support/memory_settings.h"
#include "support/test_env.h"
#include "support/test_tls.h"
#include "widgets/update_dialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <QCloseEvent>

namespace zelk {
namespace {

TEST(UpdateVersion, ComparesDottedNumbers) {
  struct Case {
    const char* published;
    const char* running;
    bool higher;
  };
  const Case cases[] = {
      {"1.10.0", "1.9.0", true},  {"1.9.0", "1.10.0", false}, {"1.1.1", "1.1.0", true},   {"1.1.0", "1.1.0", false},
      {"1.1", "1.1.0", false},    {"1.1.0", "1.1", true},     {"1.1.0.0", "1.1.0", true}, {"2", "1.99.99", true},
      {"1.2.0-beta", "1.1.0", false}, {"", "1.0.0", false},   {"1.2.0", "", false},       {"1..2", "1.0", false},
      {"1.2.x", "1.0", false},    {"-1.0", "0.1", false},     {"01.2", "1.1", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateService::isVersionHigher(c.published, c.running), c.higher) << c.published << " vs " << c.running;
  }
}

// The menu page and About show this version; the check compares it unless a test gives another.
TEST(UpdateVersion, TheCheckComparesTheVersionTheBuildCarries) {
  EXPECT_EQ(AppVersion::current().version, "1.0.9");
  EXPECT_EQ(AppVersion::current().buildNumber, 11);
  const UpdateService::Dependencies defaults;
  EXPECT_EQ(defaults.version.version, AppVersion::current().version);
  EXPECT_EQ(defaults.version.buildNumber, AppVersion::current().buildNumber);
}

TEST(UpdateDocument, ReadsKeysWithDefaultsAndRefusesWrongTypes) {
  const auto full = UpdateService::parseUpdateDocument(
      R"({"version":"1.2.0","build_number":13,"download_url":"https://x/y.exe","release_notes":"New","mandatory":true})");
  EXPECT_EQ(full.version, "1.2.0");
  EXPECT_EQ(full.buildNumber, 13);
  EXPECT_EQ(full.downloadUrl, "https://x/y.exe");
  EXPECT_EQ(full.releaseNotes, "New");
  EXPECT_TRUE(full.mandatory);

  const auto empty = UpdateService::parseUpdateDocument("{}");
  EXPECT_EQ(empty.version, "");
  EXPECT_EQ(empty.buildNumber, 1);
  EXPECT_EQ(empty.downloadUrl, "");
  EXPECT_EQ(empty.releaseNotes, "Bug fixes and performance improvements.");
  EXPECT_FALSE(empty.mandatory);

  for (const char* bad : {R"({"build_number":"13"})", R"({"version":1.2})", R"({"mandatory":"yes"})",
                          R"({"download_url":5})", R"({"build_number":1.5})", "[]", "not json", ""}) {
    EXPECT_ANY_THROW(UpdateService::parseUpdateDocument(bad)) << bad;
  }
}

TEST(UpdateDocument, OfferNeedsNewerBuildOrVersionAndAnAddress) {
  const AppVersion running{"1.1.0", 12};
  auto info = [](const char* version, int build, const char* url) {
    UpdateInfo i;
    i.version = version;
    i.buildNumber = build;
    i.downloadUrl = url;
    return i;
  };
  EXPECT_TRUE(UpdateService::isOffered(info("1.0.0", 13, "https://x"), running)) << "build wins whatever the text says";
  EXPECT_TRUE(UpdateService::isOffered(info("1.1.1", 12, "https://x"), running));
  EXPECT_FALSE(UpdateService::isOffered(info("1.1.0", 12, "https://x"), running));
  EXPECT_FALSE(UpdateService::isOffered(info("1.2.0-beta", 12, "https://x"), running));
  EXPECT_TRUE(UpdateService::isOffered(info("1.2.0-beta", 13, "https://x"), running));
  EXPECT_FALSE(UpdateService::isOffered(info("9.0.0", 99, ""), running));
}

// Signing keys made for the test with openssl.
struct Signer {
  QTemporaryDir dir;
  bool ok = false;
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
  QByteArray sign(const QByteArray& data) {
    QFile in(dir.filePath("data.bin"));
    if (!in.open(QIODevice::WriteOnly)) return {};
    in.write(data);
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
  bool ends = true;
  bool launch(QFile& file) override {
    launched << file.fileName();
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
      ++documentRequests;
      res.status = documentStatus;
      res.set_content(document, "application/json");
    });
    ASSERT_TRUE(https->start());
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
    deps.exitApplication = [this](int code) { exitCodes.push_back(code); };
    service = std::make_unique<UpdateService>(deps);
    screen.show();
  }

  QString installerUrl() const { return QString("https://localhost:%1/installer.exe").arg(https->port()); }

  struct Outcome {
    std::vector<UpdateOffer> offers;
    QStringList messages;
    QStringList failures;
  };
  Outcome check(bool silent) {
    Outcome out;
    UpdatePresenter presenter;
    presenter.offer = [&](const UpdateOffer& o) { out.offers.push_back(o); };
    presenter.upToDate = [&](const QString& m) { out.messages << m; };
    presenter.failed = [&](const QString& m) { out.failures << m; };
    service->checkForUpdates(&screen, silent, presenter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service->isChecking(); }, 10000));
    return out;
  }

  // Runs a download to its end; the error text, or empty on success.
  QString download(const QString& url) {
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
  test::ManualTimers timers{clock};
  RecordingLauncher launcher;
  QTemporaryDir tempRoot;
  HttpClient http;
  std::vector<int> exitCodes;
  std::vector<double> progress;
  std::unique_ptr<UpdateService> service;
  QWidget screen;
};

TEST_F(UpdateServiceTest, NewerBuildIsOffered) {
  document = R"({"version":"1.1.0","build_number":13,"download_url":"https://example.com/s.exe","mandatory":true})";
  const auto out = check(true);
  ASSERT_EQ(out.offers.size(), 1u);
  EXPECT_EQ(out.offers[0].runningVersion, "1.1.0");
  EXPECT_EQ(out.offers[0].published.buildNumber, 13);
  EXPECT_TRUE(out.offers[0].published.mandatory);
  EXPECT_TRUE(out.messages.isEmpty());
}

TEST_F(UpdateServiceTest, UpToDateIsSaidOnlyWhenAsked) {
  document = R"({"version":"1.1.0","build_number":12,"download_url":"https://example.com/s.exe"})";
  EXPECT_TRUE(check(true).messages.isEmpty());
  const auto asked = check(false);
  EXPECT_TRUE(asked.offers.empty());
  EXPECT_EQ(asked.messages, QStringList{"ZelkBooks is up to date (v1.1.0)."});
}

// A check the user asked for says why it found nothing out; the silent check at start-up
// says nothing.
TEST_F(UpdateServiceTest, AFailedCheckIsToldOnlyWhenAsked) {
  struct Case {
    int status;
    const char* body;
    const char* message;
  };
  for (const Case& c :
       {Case{404, "{}", "Could not check for updates: the update server answered 404."},
        Case{500, R"({"build_number":99,"download_url":"https://x"})",
             "Could not check for updates: the update server answered 500."},
        Case{200, "<html>", "Could not check for updates: the update server's answer could not be read."},
        Case{200, R"({"build_number":"13","download_url":"https://x"})",
             "Could not check for updates: the update server's answer could not be read."}}) {
    documentStatus = c.status;
    document = c.body;
    EXPECT_TRUE(check(true).failures.isEmpty()) << c.body;
    const auto out = check(false);
    EXPECT_TRUE(out.offers.empty()) << c.body;
    EXPECT_TRUE(out.messages.isEmpty()) << c.body;
    EXPECT_EQ(out.failures, QStringList{c.message}) << c.body;
  }

  // No answer at all: the connection's own error.
  https.reset();
  const auto unreachable = check(false);
  ASSERT_EQ(unreachable.failures.size(), 1);
  EXPECT_TRUE(unreachable.failures[0].startsWith("Could not check for updates: "))
      << unreachable.failures[0].toStdString();

  // No address: nothing is asked, and the user is told why.
  settings.values.remove("api_base_url");
  const int asked = documentRequests;
  EXPECT_EQ(check(false).failures,
            QStringList{"Updates cannot be checked: no update address (api_base_url) is set on this PC."});
  EXPECT_TRUE(check(true).failures.isEmpty());
  EXPECT_EQ(documentRequests, asked);
}

TEST_F(UpdateServiceTest, CheckWhileOneRunsIsDropped) {
  document = R"({"build_number":13,"download_url":"https://example.com/s.exe"})";
  int offers = 0;
  UpdatePresenter presenter;
  presenter.offer = [&](const UpdateOffer&) { ++offers; };
  service->checkForUpdates(&screen, true, presenter);
  service->checkForUpdates(&screen, true, presenter);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !service->isChecking(); }, 10000));
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(documentRequests, 1);
}

TEST_F(UpdateServiceTest, HiddenScreenGetsNoDialog) {
  document = R"({"build_number":13,"download_url":"https://example.com/s.exe"})";
  screen.hide();
  EXPECT_TRUE(check(false).offers.empty());
  EXPECT_FALSE(service->isChecking());
}

TEST_F(UpdateServiceTest, VerifiedInstallerIsHandedOverThenTheAppEnds) {
  signature = signer.sign(installer);
  ASSERT_FALSE(signature.isEmpty());
  EXPECT_EQ(download(installerUrl()), "");
  ASSERT_EQ(launcher.launched.size(), 1);
  EXPECT_EQ(launcher.content, installer);
  EXPECT_TRUE(launcher.launched[0].startsWith(tempRoot.path() + "/zelkbooks-update-"));
  EXPECT_TRUE(launcher.launched[0].endsWith("/ZelkBooks_Update_Setup.exe"));
  EXPECT_EQ(QFileInfo(QFileInfo(launcher.launched[0]).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0)
      << "the download folder is private";
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  EXPECT_TRUE(exitCodes.empty());
  timers.advance(999);
  EXPECT_TRUE(exitCodes.empty());
  timers.advance(1);
  EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(UpdateServiceTest, BadSignatureDeletesTheDownload) {
  signature = signer.sign("some other file");
  const QString error = download(installerUrl());
  EXPECT_TRUE(error.contains("signature")) << error.toStdString();
  EXPECT_TRUE(launcher.launched.isEmpty());
  EXPECT_TRUE(leftovers().isEmpty());
  timers.advance(5000);
  EXPECT_TRUE(exitCodes.empty());
}

TEST_F(UpdateServiceTest, UnsafeOrUnverifiableDownloadsAreRefusedBeforeFetching) {
  signature = signer.sign(installer);
  EXPECT_FALSE(download(QString("http://127.0.0.1:%1/installer.exe").arg(https->port())).isEmpty());
  EXPECT_FALSE(download("ftp://example.com/installer.exe").isEmpty());
  EXPECT_FALSE(download(installerUrl().replace("installer.exe", "missing.exe")).isEmpty());
  UpdateService::Dependencies keyless;
  keyless.http = &http;
  keyless.settings = &settings;
  keyless.timers = &timers;
  keyless.launcher = &launcher;
  keyless.tempRoot = tempRoot.path();
  service = std::make_unique<UpdateService>(keyless);
  EXPECT_TRUE(download(installerUrl()).contains("key"));
  EXPECT_TRUE(launcher.launched.isEmpty());
  EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(UpdateServiceTest, DialogShowsTheFailureAndOffersTheButtonsAgain) {
  signature = "garbage";
  UpdateOffer offer{"1.1.0", UpdateInfo{}};
  offer.published.version = "1.2.0";
  offer.published.downloadUrl = installerUrl();
  UpdateDialog dialog(offer, *service, &screen);
  dialog.show();
  auto* status = dialog.findChild<QLabel*>("statusLabel");
  auto* later = dialog.findChild<QPushButton*>("laterButton");
  auto* updateNow = dialog.findChild<QPushButton*>("updateNowButton");
  EXPECT_EQ(status->text(), "A new version of ZelkBooks Desktop is available.");
  updateNow->click();
  EXPECT_EQ(status->text(), "Downloading update in background...");
  EXPECT_FALSE(later->isVisible());
  EXPECT_FALSE(updateNow->isVisible());
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible()) << "a running download cannot be dismissed";
  ASSERT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith("Update failed: "); }, 10000));
  EXPECT_TRUE(status->text().endsWith(". Please try again."));
  EXPECT_TRUE(later->isVisible());
  EXPECT_TRUE(updateNow->isVisible());
  EXPECT_TRUE(leftovers().isEmpty());
}

// Where the package is only shown to the user (this desktop), "Update Now" ends nothing: the
// program and its open work stay, and the dialog says how to go on.
TEST_F(UpdateServiceTest, AShownPackageLeavesTheProgramRunningAndTheDialogCanClose) {
#if !defined(Q_OS_WIN)
  EXPECT_FALSE(systemInstallerLauncher().needsTheProgramToEnd());
#endif
  launcher.ends = false;
  signature = signer.sign(installer);
  UpdateOffer offer{"1.1.0", UpdateInfo{}};
  offer.published.version = "1.2.0";
  offer.published.mandatory = true;
  offer.published.downloadUrl = installerUrl();
  UpdateDialog dialog(offer, *service, &screen);
  dialog.show();
  auto* status = dialog.findChild<QLabel*>("statusLabel");
  auto* later = dialog.findChild<QPushButton*>("laterButton");
  dialog.findChild<QPushButton*>("updateNowButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !launcher.launched.isEmpty(); }, 10000));
  QApplication::processEvents();
  EXPECT_EQ(status->text(),
            "The verified update is shown in your file manager. Install it after closing ZelkBooks; your work stays "
            "open until then.");
  timers.advance(5000);
  EXPECT_TRUE(exitCodes.empty()) << "nothing ends the program";
  EXPECT_FALSE(dialog.findChild<QPushButton*>("updateNowButton")->isVisible());
  ASSERT_TRUE(later->isVisible());
  EXPECT_EQ(later->text(), "Close");
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible()) << "the package is the user's now, also of a mandatory update";
}

// The program ends for an installer only as a click on the window's close button would end
// it: a window that refuses (an editor holding unsaved work) keeps the program running.
TEST_F(UpdateServiceTest, EndingForTheInstallerClosesTheWindowsAndStopsAtOneThatRefuses) {
  struct Window final : QWidget {
    bool refuse = false;
    int asked = 0;
    void closeEvent(QCloseEvent* event) override {
      ++asked;
      if (refuse) event->ignore();
    }
  };
  Window busy;
  busy.refuse = true;
  busy.show();
  UpdateService::closeTheProgramsWindows();
  EXPECT_GE(busy.asked, 1);
  EXPECT_TRUE(busy.isVisible());
  busy.refuse = false;
  UpdateService::closeTheProgramsWindows();
  EXPECT_FALSE(busy.isVisible());
}

TEST_F(UpdateServiceTest, MandatoryDialogCannotBePutOff) {
  UpdateOffer offer{"1.1.0", UpdateInfo{}};
  offer.published.mandatory = true;
  UpdateDialog dialog(offer, *service, &screen);
  dialog.show();
  EXPECT_FALSE(dialog.findChild<QPushButton*>("laterButton")->isVisible());
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  offer.published.mandatory = false;
  UpdateDialog optional(offer, *service, &screen);
  optional.show();
  optional.reject();
  EXPECT_FALSE(optional.isVisible());
}

}  // namespace
}  // namespace zelk
