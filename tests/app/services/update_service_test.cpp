/*
 * Follows an update from its published document to the installer's start. The static functions for
 * comparing versions, reading the document and deciding on an offer are tried on plain values, and
 * the fixture tests then run whole checks and downloads against the local server. A check reports
 * through the presenter, and a silent one passes on an offer but keeps other outcomes to itself. A
 * download reaches the launcher only after its signature matches, and the program's exit follows
 * one second later on the manual timers.
 */
#include "services/update_service.h"

#include "app/services/update_service_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::UpdateServiceTest;

TEST(UpdateVersion, ComparesDottedNumbers) {
  struct Case {
    const char* published;
    const char* running;
    bool higher;
  };
  // Parts are compared as numbers, so 1.10.0 is above 1.9.0 and "01.2" is above "1.1". If all
  // shared parts are equal, the longer text wins: 1.1.0 is above 1.1, but not the other way round.
  // An empty text, an empty part as in "1..2" or a part that is not plain digits makes the answer
  // false on either side.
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
  // These two values have to be changed together with the build's version.
  EXPECT_EQ(AppVersion::current().version, "1.0.9");
  EXPECT_EQ(AppVersion::current().buildNumber, 11);
  // Left untouched, the dependencies already carry the build's version, so a caller does not have
  // to fill it in.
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

  // Missing keys are not an error. The build number falls back to 1, so such a document cannot win
  // by its build against a running build of 12.
  const auto empty = UpdateService::parseUpdateDocument("{}");
  EXPECT_EQ(empty.version, "");
  EXPECT_EQ(empty.buildNumber, 1);
  EXPECT_EQ(empty.downloadUrl, "");
  EXPECT_EQ(empty.releaseNotes, "Bug fixes and performance improvements.");
  EXPECT_FALSE(empty.mandatory);

  // Nothing is converted: the text "13" is not taken as a number and 1.5 is not rounded. During a
  // check, such a document leads to the message that the answer could not be read.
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
  // The builds are equal, so the text decides, and the suffix makes it unusable as a version. The
  // same text with build 13 is offered in the next line.
  EXPECT_FALSE(UpdateService::isOffered(info("1.2.0-beta", 12, "https://x"), running));
  EXPECT_TRUE(UpdateService::isOffered(info("1.2.0-beta", 13, "https://x"), running));
  // With no address there is nothing to download, so even build 99 is not offered.
  EXPECT_FALSE(UpdateService::isOffered(info("9.0.0", 99, ""), running));
}

TEST_F(UpdateServiceTest, NewerBuildIsOffered) {
  // The version equals the running one, so the offer rests on build 13 against 12.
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
  // The same document is checked twice, first silently and then on request, so the difference
  // comes from the flag alone.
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
  // The body sent with status 500 would be a valid offer of build 99, which shows that the status
  // is judged before the body. The last two rows answer 200 and fail on their content.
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
  // Only the start is compared, because the rest is the connection's own error text and can differ
  // between systems.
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
  UpdatePresenter presenter = shownOnScreen();
  presenter.offer = [&](const UpdateOffer&) { ++offers; };
  service->checkForUpdates(true, presenter);
  // No event loop has run since the first call, so that check is still open. If this one were
  // queued instead of dropped, both counts would be 2.
  service->checkForUpdates(true, presenter);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !service->isChecking(); }, 10000));
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(documentRequests, 1);
}

TEST_F(UpdateServiceTest, HiddenScreenGetsNoDialog) {
  document = R"({"build_number":13,"download_url":"https://example.com/s.exe"})";
  screen.hide();
  EXPECT_TRUE(check(false).offers.empty());
  // The check has to be closed even though nobody was told, or later checks would be dropped as
  // still running.
  EXPECT_FALSE(service->isChecking());
}

TEST_F(UpdateServiceTest, VerifiedInstallerIsHandedOverThenTheAppEnds) {
  // Signs exactly the bytes that the server will send, since one changed byte would make the
  // signature fail.
  signature = signer.sign(installer);
  ASSERT_FALSE(signature.isEmpty());
  EXPECT_EQ(download(installerUrl()), "");
  ASSERT_EQ(launcher.launched.size(), 1);
  EXPECT_EQ(launcher.content, installer);
  // Only the start of the folder's name is fixed, so the test compares the prefix and the file
  // name separately.
  EXPECT_TRUE(launcher.launched[0].startsWith(tempRoot.path() + "/zelkbooks-update-"));
  EXPECT_TRUE(launcher.launched[0].endsWith("/ZelkBooks_Update_Setup.exe"));
  // The inner call gives the file's folder and the outer one its permissions. The result must be
  // 0, meaning that neither the group nor others may read it.
  EXPECT_EQ(QFileInfo(QFileInfo(launcher.launched[0]).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0)
      << "the download folder is private";
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  EXPECT_TRUE(exitCodes.empty());
  // The exit is due 1000 ms after the launch: nothing has happened at 999, and one more
  // millisecond brings exit code 0.
  timers.advance(999);
  EXPECT_TRUE(exitCodes.empty());
  timers.advance(1);
  EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(UpdateServiceTest, BadSignatureDeletesTheDownload) {
  // The signature comes from the right key but covers other bytes, so the refusal must come from
  // comparing it with the content.
  signature = signer.sign("some other file");
  const QString error = download(installerUrl());
  EXPECT_TRUE(error.contains("signature")) << error.toStdString();
  EXPECT_TRUE(launcher.launched.isEmpty());
  EXPECT_TRUE(leftovers().isEmpty());
  // Well past the 1000 ms of a successful launch, so an exit that had been scheduled would show up
  // here.
  timers.advance(5000);
  EXPECT_TRUE(exitCodes.empty());
}

TEST_F(UpdateServiceTest, UnsafeOrUnverifiableDownloadsAreRefusedBeforeFetching) {
  // A valid signature is in place, so the refusals below come from the address, the missing file
  // or the missing key.
  signature = signer.sign(installer);
  EXPECT_FALSE(download(QString("http://127.0.0.1:%1/installer.exe").arg(https->port())).isEmpty());
  EXPECT_FALSE(download("ftp://example.com/installer.exe").isEmpty());
  // The server has no route for this name, so the download fails although the address itself is
  // acceptable.
  EXPECT_FALSE(download(installerUrl().replace("installer.exe", "missing.exe")).isEmpty());
  // Built anew without publisherKeyPem. With no key a signature cannot be checked, so the download
  // has to end with an error that mentions the key.
  UpdateService::Dependencies keyless;
  keyless.http = &http;
  keyless.settings = &settings;
  keyless.timers = &timers;
  keyless.launcher = &launcher;
  keyless.tempRoot = tempRoot.path();
  service = std::make_unique<UpdateService>(keyless);
  EXPECT_TRUE(download(installerUrl()).contains("key"));
  EXPECT_TRUE(launcher.launched.isEmpty());
  // Checked after all four attempts, so none of them may leave a folder or a partial file behind.
  EXPECT_TRUE(leftovers().isEmpty());
}

}  // namespace
}  // namespace zelk
