/*
 * Runs GoogleDriveService against a fake Google on the loopback address and checks the requests it
 * receives, the settings kept and the state of the books afterwards. The fixture points the
 * settings at the fake, service() builds the object under test, and answer() turns its callback
 * into a value while the event loop runs. A sign-in passes through openInBrowser, whose thread
 * plays the user, unless signedInBefore has stored a refresh token. Uploads are judged by opening
 * their bytes as a database, restores by company name, settings and leftover files. The crash test
 * runs a restore in a child process that is killed midway, then continues on the books it left.
 */
#include "services/google_drive_service.h"

#include "core/database/db_helper.h"
#include "services/http_client.h"
#include "support/child_run.h"
#include "support/fake_google.h"
#include "support/file_steps.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <thread>

namespace zelk::test {
namespace {

class DriveTest : public ::testing::Test {
 protected:
  // Must stay declared before http, whose initialiser calls google.policy(): members are
  // initialised in the order of their declaration.
  FakeGoogle google;
  HttpClient http{google.policy()};
  // Sources carries no database, so the service works on the books and settings of this one
  // instance, which the tests prepare and inspect directly.
  DBHelper& helper = DBHelper::instance();
  QStringList openedUrls;
  std::thread browser;
  bool playBrowser = true;

  void SetUp() override {
    // A fatal failure here keeps the test body from running against a fake that did not start.
    ASSERT_TRUE(google.ok());
    for (const auto& [key, value] : google.settings()) helper.setSetting(QString::fromStdString(key), value);
  }
  void TearDown() override {
    // Destroying a std::thread that is still joinable ends the whole program, so the browser is
    // joined before the fixture goes.
    if (browser.joinable()) browser.join();
  }

  // The user's browser: opens the consent page, follows its redirect to the loopback address.
  void openInBrowser(const QString& url) {
    // The address is recorded before anything else, so a test can count the consent pages asked
    // for, including none.
    openedUrls << url;
    if (!playBrowser) return;
    // Assigning to a joinable std::thread also ends the program, so an earlier browser must finish
    // first.
    if (browser.joinable()) browser.join();
    // The requests block, so they run away from the thread that spins the event loop. The lambda
    // captures copies of the address and port and never touches the fixture.
    browser = std::thread([url, port = google.port()] {
      // Only the path and query of the consent address are used; the connection goes to the fake's
      // port whatever host the address names.
      httplib::SSLClient consent("127.0.0.1", port);
      consent.enable_server_certificate_verification(false);
      const QUrl u(url);
      // The query stays percent-encoded, because it carries the redirect address as a value;
      // decoding it here could let characters of that address split the query.
      auto answer = consent.Get((u.path() + "?" + u.query(QUrl::FullyEncoded)).toStdString());
      // Without a redirect there is nothing to follow, and the waiting sign-in gets no answer from
      // this thread.
      if (!answer || answer->status != 302) return;
      const QUrl back(QString::fromStdString(answer->get_header_value("Location")));
      httplib::Client redirect(back.host().toStdString(), back.port());
      redirect.Get((back.path() + "?" + back.query(QUrl::FullyEncoded)).toStdString());
    });
  }

  // Each call makes a new object, which stands for a new start of the program: what it knows of
  // earlier runs has to come from the stored settings. It uses the fixture's http and
  // openInBrowser, so it must not outlive the test.
  std::unique_ptr<GoogleDriveService> service() {
    GoogleDriveService::Sources sources;
    sources.http = &http;
    sources.signIn.openUrl = [this](const QString& url) { openInBrowser(url); };
    // Shorter than the 20 seconds that answer() waits, so an unanswered consent page can run out
    // and be reported before the test gives up.
    sources.signIn.consentTimeoutMs = 10000;
    return std::make_unique<GoogleDriveService>(sources);
  }

  // Calls start with a callback and runs the event loop until the callback has fired. The result
  // is empty if that takes over 20 seconds, so a hang matches neither true nor false. A callback
  // that fires at once needs no waiting.
  template <typename Start>
  static std::optional<bool> answer(Start start) {
    std::optional<bool> result;
    start([&](bool ok) { result = ok; });
    [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return result.has_value(); }, 20000);
    return result;
  }

  // A grant from an earlier run, so no consent page is needed.
  void signedInBefore() { helper.setSetting("gdrive_refresh_token", FakeGoogle::kRefreshToken); }

  QString companyName() { return helper.getBusiness().name; }
  // Copies of the books a restore or a backup left beside them.
  QStringList leftovers() {
    // Qt leaves hidden files out of a listing unless asked, so the filter names them; otherwise a
    // hidden leftover would go unnoticed.
    return QDir(QFileInfo(helper.getDbFile()).absolutePath())
        .entryList(DBHelper::leftoverNamesOfACrash(), QDir::Files | QDir::Hidden | QDir::System);
  }
  // The company name serves as a marker: it tells which copy of the books is open after a restore.
  void renameCompany(const char* name) {
    helper.database().execute("UPDATE businesses SET name = ? WHERE id = ?", {name, helper.getActiveBusinessId()});
  }
  // A copy of the current books as a file's bytes.
  QByteArray booksFile() {
    // The folder and the copy in it vanish on return, which is why the bytes are handed back and
    // not a path.
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.db");
    helper.backupDatabaseTo(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
};

TEST_F(DriveTest, SignInThroughTheBrowserThenSilentlyOnTheNextStart) {
  auto drive = service();
  // The outer optional tells whether the callback has run, the inner one whether it brought an
  // account.
  std::optional<std::optional<GoogleAccount>> signedIn;
  drive->signIn([&](std::optional<GoogleAccount> account) { signedIn = account; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return signedIn.has_value(); }, 20000));
  ASSERT_TRUE(signedIn->has_value());
  EXPECT_EQ((*signedIn)->email, "asha@example.test");

  ASSERT_EQ(openedUrls.size(), 1);
  const QUrlQuery consent(QUrl(openedUrls[0]).query());
  EXPECT_EQ(consent.queryItemValue("client_id"), "client-123.apps.test");
  EXPECT_TRUE(consent.queryItemValue("redirect_uri", QUrl::FullyDecoded).startsWith("http://127.0.0.1:"));
  EXPECT_EQ(consent.queryItemValue("code_challenge_method"), "S256");
  // An S256 challenge is a SHA-256 digest in unpadded base64url: 32 bytes are 256 bits, and at 6
  // bits a character that takes 43 characters.
  EXPECT_EQ(consent.queryItemValue("code_challenge").size(), 43);
  EXPECT_FALSE(consent.queryItemValue("state").isEmpty());
  EXPECT_EQ(consent.queryItemValue("scope", QUrl::FullyDecoded), "https://www.googleapis.com/auth/drive.file");
  const auto forms = google.tokenForms();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].at("grant_type"), "authorization_code");
  // 43 characters is the shortest verifier that PKCE allows.
  EXPECT_GE(forms[0].at("code_verifier").size(), 43u);
  EXPECT_EQ(helper.getSetting("gdrive_refresh_token"), FakeGoogle::kRefreshToken);
  EXPECT_EQ(helper.getSetting("gdrive_connected_email"), "asha@example.test");
  EXPECT_EQ(helper.getSetting("gdrive_connected_name"), "Asha Rao");

  // The next start: a background backup signs in from the stored grant, with no window.
  auto nextStart = service();
  EXPECT_EQ(answer([&](auto done) { nextStart->backupDatabase(true, done); }), true);
  EXPECT_EQ(openedUrls.size(), 1);
  // The latest token request used the stored grant, so the unchanged count of opened pages does
  // not come from reusing an old access token.
  EXPECT_EQ(google.tokenForms().back().at("grant_type"), "refresh_token");
}

TEST_F(DriveTest, ARedirectWithAnotherStateIsRefused) {
  // The fake sends the browser back with a state other than the one in the consent address, as if
  // the redirect belonged to another request.
  google.redirectState = "forged";
  auto drive = service();
  EXPECT_EQ(answer([&](auto done) { drive->backupDatabase(false, done); }), false);
  EXPECT_EQ(openedUrls.size(), 1);
  // No token call means that the redirect was turned down before its code was exchanged.
  EXPECT_EQ(google.tokenCalls(), 0);
  EXPECT_EQ(google.creates(), 0);
  // The refused sign-in must also have ended, not be left waiting for another redirect.
  EXPECT_FALSE(drive->isSigningIn());
}

TEST_F(DriveTest, WithoutAClientIdNothingIsAsked) {
  // The refresh token is stored all the same, which shows that a grant without a client id is not
  // enough to start any request.
  helper.setSetting("google_oauth_client_id", "");
  signedInBefore();
  auto drive = service();
  EXPECT_EQ(answer([&](auto done) { drive->backupDatabase(false, done); }), false);
  EXPECT_EQ(answer([&](auto done) { drive->restoreDatabase(done); }), false);
  EXPECT_TRUE(openedUrls.isEmpty());
  EXPECT_EQ(google.tokenCalls() + google.driveCalls(), 0);
}

TEST_F(DriveTest, BackupsCreateOnceThenUpdateACleanCopy) {
  signedInBefore();
  // A trashed file with the backup's name: if the lookup took it for the backup, the first run
  // would update it and create nothing.
  google.addFile({"old-trashed", GoogleDriveService::kFileName, true, "stale"});
  helper.setSetting("sync_api_token", "secret-here");
  // A row committed just before the backup. It may still be only in the write-ahead journal, where
  // a plain copy of the database file would miss it.
  helper.database().execute(
      "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
      "grandTotal, paidAmount, balanceDue, paymentMode, business_id) VALUES (?, ?, ?, ?, 500, 0, 0, 0, 500, 0, 500, ?, ?)",
      {"INV-991", "sale", "Just Before", "2024-06-01", "cash", helper.getActiveBusinessId()});
  auto drive = service();
  EXPECT_EQ(answer([&](auto done) { drive->backupDatabase(false, done); }), true);
  EXPECT_EQ(answer([&](auto done) { drive->backupDatabase(false, done); }), true);
  EXPECT_EQ(google.creates(), 1);
  EXPECT_EQ(google.updates(), 1);
  const auto files = google.files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].content, "stale");  // the trashed copy is never used
  EXPECT_EQ(files[1].name, GoogleDriveService::kFileName);
  EXPECT_FALSE(helper.getSetting("last_drive_backup").value_or("").isEmpty());

  QTemporaryDir dir;
  const QString uploaded = dir.filePath("uploaded.db");
  QFile out(uploaded);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray::fromStdString(files[1].content));
  // Closing writes out what the file object still buffers, so it has to come before SQLite opens
  // the copy.
  out.close();
  sql::Connection copy(uploaded.toStdString());
  EXPECT_EQ(copy.queryOne("SELECT COUNT(*) AS n FROM invoices WHERE invoiceNumber = 'INV-991'")["n"], 1);
  // The settings that belong to this computer's sign-in and sync must not travel in the uploaded
  // copy.
  for (const char* key : {"sync_api_token", "gdrive_refresh_token", "google_oauth_client_id"}) {
    EXPECT_EQ(copy.queryOne("SELECT COUNT(*) AS n FROM app_settings WHERE key = ?", {key})["n"], 0) << key;
  }
  // SQLite can leave the content of deleted rows in its pages, where no query finds it, so the raw
  // bytes are searched as well.
  EXPECT_FALSE(files[1].content.find("secret-here") != std::string::npos);
}

// The copy is read beside the window's own connection: a write the window has begun and not
// finished neither waits for it nor travels in it.
TEST_F(DriveTest, TheCopyHoldsOnlyWhatWasCommittedWhileTheWindowWrites) {
  signedInBefore();
  auto drive = service();
  sql::Connection& books = helper.database();
  // IMMEDIATE takes the write lock at once, so a backup that needed to write to the books would be
  // held up here.
  books.exec("BEGIN IMMEDIATE");
  books.execute("INSERT INTO categories (name, business_id, createdAt) VALUES ('Half Written', ?, '2025-06-01')",
                {helper.getActiveBusinessId()});
  const std::optional<bool> uploaded = answer([&](auto done) { drive->backupDatabase(false, done); });
  // Rolled back before the assertion, which returns from the test on failure and would leave the
  // transaction open on the shared connection.
  books.exec("ROLLBACK");
  ASSERT_EQ(uploaded, true);
  const auto files = google.files();
  ASSERT_EQ(files.size(), 1u);
  QTemporaryDir dir;
  const QString path = dir.filePath("uploaded.db");
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray::fromStdString(files[0].content));
  out.close();
  sql::Connection copy(path.toStdString());
  EXPECT_EQ(copy.queryOne("SELECT COUNT(*) AS n FROM categories WHERE name = 'Half Written'")["n"], 0);
}

TEST_F(DriveTest, RestoreSwapsInTheDriveBooksAndKeepsThisPcsKeys) {
  signedInBefore();
  helper.setSetting("sync_api_token", "token-of-this-pc");
  renameCompany("Books On Drive");
  // Taken between the two renames, so the Drive copy and the local books carry different company
  // names and the restored one can be recognised.
  QByteArray driveBooks = booksFile();
  google.addFile({"file-drive", GoogleDriveService::kFileName, false, driveBooks.toStdString()});
  renameCompany("Local Books");  // lands in the write-ahead journal, which must not survive
  const QString books = helper.getDbFile();

  auto drive = service();
  // Recording covers the restore alone; the file steps of the preparation above would otherwise be
  // among those searched.
  file_steps::startRecording();
  EXPECT_EQ(answer([&](auto done) { drive->restoreDatabase(done); }), true);
  const auto steps = file_steps::stopRecording();
  EXPECT_EQ(companyName(), "Books On Drive");
  EXPECT_EQ(helper.getSetting("sync_api_token"), "token-of-this-pc");
  EXPECT_EQ(helper.getSetting("gdrive_refresh_token"), FakeGoogle::kRefreshToken);
  EXPECT_EQ(leftovers(), QStringList());
  // Neither the group nor others may read the swapped-in file: of these two permission bits none
  // may be set.
  EXPECT_EQ(QFile::permissions(books) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  // The new books' name is on the disk before they are opened again.
  const int renamed = file_steps::find(steps, "rename", "/" + QFileInfo(books).fileName().toStdString());
  ASSERT_GE(renamed, 0);
  // A rename is sure to outlast a power cut only once the folder holding the name has been synced,
  // hence the search for a folder sync and not one of the file.
  EXPECT_TRUE(file_steps::folderSyncedBetween(steps, QFileInfo(books).canonicalPath().toStdString(), renamed));
}

// While another connection still reads the books, their latest commits cannot be merged into
// the file: removing their journal would lose them, so the swap is refused and nothing changes.
TEST_F(DriveTest, ASwapWhileAnotherConnectionHoldsTheBooksIsRefused) {
  signedInBefore();
  renameCompany("Books On Drive");
  google.addFile({"file-drive", GoogleDriveService::kFileName, false, booksFile().toStdString()});
  renameCompany("Local Books");
  sql::Connection reader(QFile::encodeName(helper.getDbFile()).toStdString());
  // BEGIN alone holds nothing in SQLite; the read snapshot starts with the first SELECT, so the
  // query below is what makes this connection keep the books in use.
  reader.exec("BEGIN");
  EXPECT_EQ(reader.queryOne("SELECT name FROM businesses WHERE id = ?", {helper.getActiveBusinessId()})["name"],
            "Local Books");
  // Kept only to compare addresses: the same object after the refused restore shows that the
  // connection was not replaced.
  sql::Connection* open = &helper.database();
  auto drive = service();
  EXPECT_EQ(answer([&](auto done) { drive->restoreDatabase(done); }), false);
  EXPECT_EQ(&helper.database(), open) << "the books were never closed";
  EXPECT_EQ(companyName(), "Local Books");
  EXPECT_EQ(leftovers(), QStringList());
  reader.exec("COMMIT");
  reader.close();
  // The same service tries again once the reader is gone, which shows that the refusal neither
  // blocked later restores nor spoiled the Drive copy.
  EXPECT_EQ(answer([&](auto done) { drive->restoreDatabase(done); }), true);
  EXPECT_EQ(companyName(), "Books On Drive");
}

TEST_F(DriveTest, ACopyThatIsNotWholeBooksChangesNothing) {
  signedInBefore();
  const QByteArray whole = booksFile();
  QTemporaryDir dir;
  const QString other = dir.filePath("other.db");
  {
    // The connection closes at the end of this block, so the file is complete before its bytes are
    // read below.
    sql::Connection foreign(other.toStdString());
    foreign.exec("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('hello');");
  }
  QFile otherFile(other);
  otherFile.open(QIODevice::ReadOnly);
  QByteArray random(64 * 1024, '\0');
  for (char& c : random) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
  struct Case {
    const char* label;
    QByteArray content;
  };
  // The copies fail at different depths: the first is no database at all, the second begins like
  // one but lacks half its pages, and the third is a sound SQLite file with other tables, so a
  // check of the file's integrity alone would accept it.
  const Case cases[] = {
      {"random bytes", random},
      {"the first half of the books", whole.left(whole.size() / 2)},
      {"a database of another program", otherFile.readAll()},
  };
  // Renamed after the whole copy was taken, so anything swapped in from that copy would show in
  // the company name.
  renameCompany("Local Books");
  sql::Connection* open = &helper.database();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakeGoogle::File file{"f-" + std::string(c.label), GoogleDriveService::kFileName, false, c.content.toStdString()};
    // Each case gets its own fake holding a single file, so no earlier copy can be picked. The
    // client and the settings must then both point at this fake and no longer at the fixture's.
    FakeGoogle one;
    ASSERT_TRUE(one.ok());
    one.addFile(file);
    HttpClient client(one.policy());
    for (const auto& [key, value] : one.settings()) helper.setSetting(QString::fromStdString(key), value);
    GoogleDriveService::Sources sources;
    sources.http = &client;
    auto drive = std::make_unique<GoogleDriveService>(sources);
    EXPECT_EQ(answer([&](auto done) { drive->restoreDatabase(done); }), false);
    EXPECT_EQ(&helper.database(), open);
    EXPECT_EQ(companyName(), "Local Books");
    EXPECT_EQ(leftovers(), QStringList());
  }
}

TEST_F(DriveTest, ADisabledDriveStopsBackgroundBackups) {
  signedInBefore();
  // The message, not just the status, matters here: it says that the Drive API is disabled for the
  // project, which no later attempt by the program can change.
  google.driveFailure = FakeGoogle::Reply{
      403, R"({"error":{"code":403,"message":"Google Drive API has not been used in project 4242 before or it is disabled."}})"};
  auto drive = service();
  EXPECT_EQ(answer([&](auto done) { drive->backupDatabase(false, done); }), false);
  EXPECT_TRUE(drive->isApiDisabled());
  const int calls = google.driveCalls() + google.tokenCalls();
  EXPECT_EQ(answer([&](auto done) { drive->backupDatabase(true, done); }), false);
  // The background backup gave up without a single request, not even one for a token.
  EXPECT_EQ(google.driveCalls() + google.tokenCalls(), calls);
}

TEST_F(DriveTest, AFailedBackupSaysWhy) {
  {
    // No grant from an earlier run: in the background only the silent sign-in is tried.
    auto drive = service();
    EXPECT_EQ(answer([&](auto done) { drive->backupDatabase(true, done); }), false);
    EXPECT_EQ(drive->lastBackupFailure(), "the Google sign-in did not complete");
  }
  signedInBefore();
  const struct {
    int status;
    const char* failure;
  } cases[] = {{500, "Google Drive answered HTTP 500"},
               {401, "Google Drive did not accept the sign-in (HTTP 401): sign in to Google again"},
               {403, "Google Drive refused this program (HTTP 403)"}};
  for (const auto& c : cases) {
    // The body gives its code as 0 in each case, so the number in the expected text has to come
    // from the HTTP status.
    google.driveFailure = FakeGoogle::Reply{c.status, R"({"error":{"code":0,"message":"no"}})"};
    auto drive = service();
    EXPECT_EQ(answer([&](auto done) { drive->backupDatabase(false, done); }), false) << c.status;
    EXPECT_EQ(drive->lastBackupFailure(), c.failure);
  }
  // From here on the fake answers normally, so that the first backup below can succeed.
  google.driveFailure.reset();
  auto drive = service();
  std::optional<bool> first, second;
  drive->backupDatabase(false, [&](bool ok) { first = ok; });
  drive->backupDatabase(false, [&](bool ok) { second = ok; });
  // Checked before the event loop runs again, so the second call was refused at once, while the
  // first was still under way.
  EXPECT_EQ(second, false);
  EXPECT_EQ(drive->lastBackupFailure(), "another Google Drive backup or restore is still running");
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 20000));
  EXPECT_EQ(first, true);
  // The refusal of the second call had set a message; the success of the first clears it.
  EXPECT_EQ(drive->lastBackupFailure(), "") << "a backup that went up leaves no failure";
}

TEST_F(DriveTest, QuotaAndConnectedAccount) {
  signedInBefore();
  auto drive = service();
  std::optional<std::optional<DriveQuota>> quota;
  drive->getStorageQuota([&](std::optional<DriveQuota> q) { quota = q; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return quota.has_value(); }, 20000));
  ASSERT_TRUE(quota->has_value());
  EXPECT_EQ((*quota)->usageBytes, 1234);
  EXPECT_EQ((*quota)->limitBytes, 0);  // no limit on the account
  EXPECT_EQ((*quota)->email, "asha@example.test");

  // A later run answers from the stored address without asking Google.
  auto later = service();
  // Counted after the quota request, so the comparison below covers only what the later run does.
  const int calls = google.driveCalls() + google.tokenCalls();
  std::optional<std::optional<QString>> email;
  later->getConnectedEmail([&](std::optional<QString> e) { email = e; });
  // Nothing is waited for: the callback has to run before getConnectedEmail returns, since no
  // request is involved.
  ASSERT_TRUE(email.has_value());
  EXPECT_EQ(*email, "asha@example.test");
  EXPECT_EQ(google.driveCalls() + google.tokenCalls(), calls);

  later->signOut();
  // Signing out leaves both settings present but empty.
  EXPECT_EQ(helper.getSetting("gdrive_connected_email"), "");
  EXPECT_EQ(helper.getSetting("gdrive_refresh_token"), "");
}

TEST_F(DriveTest, OneDriveFlowAtATime) {
  signedInBefore();
  auto drive = service();
  std::optional<bool> first;
  drive->backupDatabase(false, [&](bool ok) { first = ok; });
  std::optional<bool> second;
  // Backup and restore exclude each other too, not just two backups: a restore would replace the
  // books that the running backup reads.
  drive->restoreDatabase([&](bool ok) { second = ok; });
  EXPECT_EQ(second, false);  // at once, before the backup has finished
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 20000));
  EXPECT_EQ(first, true);
}

// The environment carries the two paths to the child, which shares no memory with the test that
// starts it.
constexpr const char* kChildFolderVariable = "ZELK_DRIVE_BOOKS_FOLDER";
constexpr const char* kChildCopyVariable = "ZELK_DRIVE_COPY_FILE";

// Run only inside the child that the crash test starts: restores the books of a folder from a
// Drive copy until the crash point ends it.
TEST(DriveRestoreChild, DISABLED_RestoresUntilKilled) {
  DBHelper& helper = DBHelper::instance();
  // Comes before the first setSetting, which opens the books: the settings must land in the books
  // of the crash folder.
  helper.setDocumentsLookup([folder = QString::fromLocal8Bit(std::getenv(kChildFolderVariable))] { return folder; });
  FakeGoogle google;
  ASSERT_TRUE(google.ok());
  for (const auto& [key, value] : google.settings()) helper.setSetting(QString::fromStdString(key), value);
  helper.setSetting("gdrive_refresh_token", FakeGoogle::kRefreshToken);
  QFile copy(QString::fromLocal8Bit(std::getenv(kChildCopyVariable)));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  google.addFile({"file-drive", GoogleDriveService::kFileName, false, copy.readAll().toStdString()});
  HttpClient http{google.policy()};
  GoogleDriveService::Sources sources;
  sources.http = &http;
  GoogleDriveService drive(sources);
  // Armed only now, so that file steps of the preparation cannot set off the crash point before
  // the restore begins.
  file_steps::killAtFromEnvironment();
  std::optional<bool> result;
  drive.restoreDatabase([&](bool ok) { result = ok; });
  [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return result.has_value(); }, 20000);
}

// A restore that dies while it checks its download (the download's journal is on the disk,
// its pages not yet written) leaves a whole copy of the books and a journal of it beside
// them: the next start removes both, and the next restore brings exactly the Drive copy.
TEST_F(DriveTest, ARestoreKilledMidCheckLeavesNothingThatTheNextRestoreMixesIn) {
  const QString folder = QDir(zelk::test::homeDir()).filePath(QStringLiteral("drive-crash"));
  QDir().mkpath(folder);
  renameCompany("Local Books");
  // Saved under the name DBHelper looks for, so the folder can serve as the documents folder of
  // the child and later of this process.
  helper.backupDatabaseTo(QDir(folder).filePath(DBHelper::kFileName));
  QTemporaryDir copies;
  const QString first = copies.filePath("first.db");
  renameCompany("First Drive Copy");
  // These rows exist in the first Drive copy only. Finding one after the second restore would mean
  // that pages of the killed attempt were mixed in.
  for (int i = 0; i < 200; ++i) {
    helper.database().execute("INSERT INTO categories (name, business_id, createdAt) VALUES (?, 1, 't')",
                              {"First copy " + std::to_string(i)});
  }
  helper.backupDatabaseTo(first);
  // Removed before the second copy is made, so that copy cannot bring such rows itself.
  helper.database().exec("DELETE FROM categories WHERE name LIKE 'First copy %'");
  renameCompany("Second Drive Copy");
  helper.database().execute("INSERT INTO categories (name, business_id, createdAt) VALUES ('Only in the second', 1, 't')");
  const QByteArray second = booksFile();

  const int status = zelk::test::runChildTests(
      "DriveRestoreChild.*", {{kChildFolderVariable, folder.toStdString()},
                              {kChildCopyVariable, first.toStdString()},
                              {file_steps::kKillAtVariable, "sync:-journal:1"}});
  // The rest only has meaning if the child died at that point; a child that finished or failed
  // earlier would leave nothing to clean up.
  ASSERT_TRUE(zelk::test::killedAtItsCrashPoint(status)) << "the restore never came to its check";

  // The next start of the program on those books.
  helper.setDocumentsLookup([folder] { return folder; });
  // The new lookup takes effect when the books are next opened, so the open ones are closed first.
  // The expected name proves the switch: the previous books are called "Second Drive Copy" by now.
  helper.closeDatabase();
  EXPECT_EQ(companyName(), "Local Books");
  EXPECT_EQ(leftovers(), QStringList()) << "the copy and its journal are gone";

  // The settings live in the books, and the ones just opened still hold those of the child's fake,
  // which died with it.
  for (const auto& [key, value] : google.settings()) helper.setSetting(QString::fromStdString(key), value);
  signedInBefore();
  google.addFile({"file-drive", GoogleDriveService::kFileName, false, second.toStdString()});
  auto drive = service();
  EXPECT_EQ(answer([&](auto done) { drive->restoreDatabase(done); }), true);
  sql::Connection& books = helper.database();
  // SQLite answers with the single word ok when it finds no damage; a stale journal played back
  // into the new file could leave broken pages.
  EXPECT_EQ(books.queryOne("PRAGMA integrity_check")["integrity_check"], "ok");
  EXPECT_EQ(companyName(), "Second Drive Copy");
  EXPECT_EQ(books.queryOne("SELECT COUNT(*) AS n FROM categories WHERE name LIKE 'First copy %'")["n"], 0);
  EXPECT_EQ(books.queryOne("SELECT COUNT(*) AS n FROM categories WHERE name = 'Only in the second'")["n"], 1);
  EXPECT_EQ(leftovers(), QStringList());
}

}  // namespace
}  // namespace zelk::test
