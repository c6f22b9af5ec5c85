#include "core/database/db_helper.h"
#include "providers/app_provider.h"

#include "books_fixture.h"
#include "support/child_run.h"
#include "support/file_steps.h"
#include "support/read_only_folder.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kBooksVariable = "ZELK_LOCK_BOOKS_FILE";
constexpr const char* kHoldVariable = "ZELK_LOCK_HOLD_MS";
constexpr const char* kReadyFdVariable = "ZELK_LOCK_READY_FD";

QString booksFile() { return QDir(zelk::test::documentsDir()).filePath(DBHelper::kFileName); }

long long scalar(const std::string& query) {
  return DBHelper::instance().database().queryOne(query).begin()->get<long long>();
}

// Run only inside the child that the lock tests start: another program that holds a write
// transaction on the books for a while, then commits.
TEST(BooksLockChild, DISABLED_HoldsAWriteTransaction) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(std::getenv(kBooksVariable), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO user_activities (userName, action, timestamp) "
                             "VALUES ('other program', 'held the books', 't')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const char ready = 1;
  [[maybe_unused]] auto written = write(std::atoi(std::getenv(kReadyFdVariable)), &ready, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(std::getenv(kHoldVariable))));
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Another process holding the books' write lock for `holdMs`; returns once it holds it.
class OtherProgram {
 public:
  explicit OtherProgram(int holdMs) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      setenv(kBooksVariable, booksFile().toLocal8Bit().constData(), 1);
      setenv(kHoldVariable, std::to_string(holdMs).c_str(), 1);
      setenv(kReadyFdVariable, std::to_string(fds[1]).c_str(), 1);
      const char* argv[] = {"books-lock-child", "--gtest_filter=BooksLockChild.*", "--gtest_also_run_disabled_tests",
                            nullptr};
      execv("/proc/self/exe", const_cast<char* const*>(argv));
      _exit(127);
    }
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 20000), 1) << "the other program never took the lock";
    close(fds[0]);
  }
  // Waits for the other program to commit and end.
  int finish() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  ~OtherProgram() { finish(); }

 private:
  pid_t pid_ = -1;
};

Party partyNamed(const QString& name) {
  Party party;
  party.name = name;
  party.phone = "9000000000";
  return party;
}

TEST(BooksLockTest, WhileAnotherProgramWritesOpeningAndExportGoOnAndAWriteIsRefusedAfterTheTimeOut) {
  DBHelper& books = DBHelper::instance();
  books.insertParty(partyNamed("Before"));
  books.closeDatabase();

  OtherProgram other(10000);
  QElapsedTimer timer;
  timer.start();
  // The books need no mending, so the opening writes nothing and does not wait.
  ASSERT_NO_THROW(books.database());
  const QString backup = books.exportFullDatabaseJson();
  EXPECT_TRUE(backup.contains("Before"));
  EXPECT_LT(timer.elapsed(), sql::kBusyTimeoutMs) << "opening and export waited for the lock";

  timer.restart();
  try {
    books.insertParty(partyNamed("During"));
    ADD_FAILURE() << "a write went through another program's lock";
  } catch (const sql::Error& error) {
    EXPECT_STREQ(error.what(), sql::kBooksInUseMessage);
    EXPECT_TRUE(error.isBusy());
  }
  EXPECT_GE(timer.elapsed(), sql::kBusyTimeoutMs - 200) << "the write gave up before the busy time-out";
  EXPECT_LT(timer.elapsed(), 9000) << "the write was retried past the busy time-out";

  EXPECT_EQ(other.finish(), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM parties WHERE name = 'During'"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM user_activities WHERE userName = 'other program'"), 1);
  books.insertParty(partyNamed("After"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM parties WHERE name IN ('Before', 'After')"), 2);
}

TEST(BooksLockTest, OpeningThatMustMendWaitsForAShortLockAndMendsOnce) {
  DBHelper& books = DBHelper::instance();
  books.insertParty(partyNamed("Loose"));
  books.database().exec("UPDATE parties SET business_id = 0");
  books.closeDatabase();

  OtherProgram other(1500);
  QElapsedTimer timer;
  timer.start();
  ASSERT_NO_THROW(books.database());
  EXPECT_GE(timer.elapsed(), 1000) << "the opening did not wait for the lock";
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM parties WHERE business_id = 0"), 0);
  EXPECT_EQ(other.finish(), 0);
}

// ---- The file on disk ---------------------------------------------------------------------

mode_t modeOf(const QString& path) {
  struct stat info {};
  if (stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(BooksFileTest, BooksTheirSideFilesAndBackupsAreTheOwnersAlone) {
  const mode_t oldMask = umask(022);
  DBHelper& books = DBHelper::instance();
  books.insertParty(partyNamed("Secret"));
  const QString file = booksFile();
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(file + "-wal"), 0600u);
  EXPECT_EQ(modeOf(file + "-shm"), 0600u);

  const QString backup = QDir(zelk::test::homeDir()).filePath("copy.db");
  books.backupDatabaseTo(backup);
  EXPECT_EQ(modeOf(backup), 0600u);
  AppProvider::Services services;
  services.autoStart = false;
  AppProvider state(services);
  const QString jsonBackup = QDir(zelk::test::homeDir()).filePath("books.json");
  state.saveBackupFile(jsonBackup);
  EXPECT_EQ(modeOf(jsonBackup), 0600u);

  // Books left readable by an earlier version are narrowed at the next opening.
  books.closeDatabase();
  chmod(QFile::encodeName(file).constData(), 0644);
  books.database();
  EXPECT_EQ(modeOf(file), 0600u);
  umask(oldMask);
}

QByteArray hashOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(BooksFileTest, ReadOnlyFolderIsNamedAndItsBooksAreLeftUntouched) {
  DBHelper& books = DBHelper::instance();
  books.insertParty(partyNamed("Kept"));
  books.closeDatabase();
  const QString folder = zelk::test::documentsDir();
  const QByteArray before = hashOf(booksFile());

  zelk::test::ReadOnlyFolder readOnly(folder);
  if (!readOnly.holds()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      books.database();
      ADD_FAILURE() << "the books opened in a read-only folder";
    } catch (const std::exception& error) {
      const QString message = QString::fromUtf8(error.what());
      EXPECT_TRUE(message.contains(QDir::toNativeSeparators(folder))) << message.toStdString();
      EXPECT_TRUE(message.contains("is read-only")) << message.toStdString();
      EXPECT_TRUE(message.contains("The books in it are untouched.")) << message.toStdString();
    }
  }
  const auto problem = DBHelper::booksFolderProblem(folder);
  ASSERT_TRUE(problem.has_value());
  EXPECT_TRUE(problem->contains("is read-only"));
  EXPECT_EQ(hashOf(booksFile()), before);
  EXPECT_FALSE(QFile::exists(booksFile() + "-wal"));
}

}  // namespace

// ---- Adopting the books of an earlier version ----------------------------------------------

namespace {

constexpr const char* kAdoptFolderVariable = "ZELK_ADOPT_FOLDER";
constexpr int kRowsOnlyInTheLog = 40;

// Books of the earlier version whose latest commits still wait in their write-ahead log, as a
// program that ended without merging it leaves them.
void writeEarlierBooks(const QString& folder) {
  QDir().mkpath(folder);
  sql::Connection old(QDir(folder).filePath(DBHelper::kEarlierFileName).toStdString());
  zelk::test::createBooksSchema(old);
  old.exec("PRAGMA user_version = 2; PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
  old.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('Old Shop', '', 'Goa', 'A-', '')");
  old.exec("INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) "
           "VALUES ('In the file', '', 'customer', 0, 0, 't', 1)");
  old.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  for (int i = 0; i < kRowsOnlyInTheLog; ++i) {
    old.execute("INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) "
                "VALUES (?, '', 'customer', 0, 0, 't', 1)",
                {"Only in the log " + std::to_string(i)});
  }
  sqlite3_db_config(old.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// The names a folder may hold after an adoption: the earlier books, the adopted ones, the
// engine's files beside each. Anything else is a copy an interrupted adoption left behind.
std::vector<std::string> strayNames(const QString& folder) {
  const QStringList allowed{"zelk.db", "zelk.db-wal", "zelk.db-shm", "zelkbooks.db", "zelkbooks.db-wal",
                            "zelkbooks.db-shm"};
  std::vector<std::string> stray;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (!allowed.contains(name)) stray.push_back(name.toStdString());
  return stray;
}

}  // namespace

// Run only inside the child that the adoption test starts: opens the books of a folder that
// holds only the earlier version's file, until the crash point ends it.
TEST(AdoptionChild, DISABLED_OpensTheBooks) {
  zelk::test::file_steps::killAtFromEnvironment();
  DBHelper& books = DBHelper::instance();
  books.setDocumentsLookup([folder = QString::fromLocal8Bit(std::getenv(kAdoptFolderVariable))] { return folder; });
  books.database();
}

// A crash at any step of the adoption loses nothing: either no books carry the new name and
// the next start adopts the earlier ones again, or the new books hold every commit of the
// earlier ones, those in their log too. The earlier file is only read, and nothing of the
// interrupted copy stays behind.
TEST(BooksFileTest, AnAdoptionKilledAtAnyStepLeavesNoBooksOrWholeOnes) {
  struct Case {
    const char* step;
    const char* call;
    const char* suffix;
  };
  const Case cases[] = {
      {"reading the earlier log", "open", "/zelk.db-wal"},
      {"putting the copy in place", "rename", "/zelkbooks.db"},
  };
  DBHelper& books = DBHelper::instance();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const QString folder = QDir(zelk::test::homeDir()).filePath(QStringLiteral("adopt-%1").arg(n++));
    writeEarlierBooks(folder);
    const QByteArray earlier = hashOf(QDir(folder).filePath("zelk.db"));
    const QByteArray earlierLog = hashOf(QDir(folder).filePath("zelk.db-wal"));
    ASSERT_FALSE(earlierLog.isEmpty()) << "the earlier books keep commits in their log";

    const int status = zelk::test::runChildTests(
        "AdoptionChild.*", {{kAdoptFolderVariable, folder.toStdString()},
                            {zelk::test::file_steps::kKillAtVariable, std::string(c.call) + ":" + c.suffix}});
    ASSERT_TRUE(zelk::test::killedAtItsCrashPoint(status)) << "the adoption never came to this step";

    // The next start.
    books.setDocumentsLookup([folder] { return folder; });
    books.closeDatabase();
    sql::Connection& db = books.database();
    EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM parties WHERE name = 'In the file'")["n"], 1);
    EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM parties WHERE name LIKE 'Only in the log %'")["n"],
              kRowsOnlyInTheLog);
    EXPECT_EQ(db.queryOne("SELECT name FROM businesses ORDER BY id LIMIT 1")["name"], "Old Shop");
    books.closeDatabase();
    EXPECT_EQ(hashOf(QDir(folder).filePath("zelk.db")), earlier);
    EXPECT_EQ(hashOf(QDir(folder).filePath("zelk.db-wal")), earlierLog);
    EXPECT_EQ(strayNames(folder), std::vector<std::string>{});
  }
}

// A step of the adoption that fails (the disk full while the copy is written, its sync or its
// rename refused) opens no books: none are made beside the earlier ones, the failure is said,
// and the next opening adopts them.
TEST(BooksFileTest, AFailedAdoptionMakesNoBooksSaysWhyAndIsTriedAgain) {
  struct Case {
    const char* step;
    const char* call;
    const char* suffix;
    int error;
  };
  const Case cases[] = {
      {"writing the copy on a full disk", "write", "/zelkbooks.db.part", ENOSPC},
      {"syncing the copy", "sync", "/zelkbooks.db.part", EIO},
      {"putting the copy in place", "rename", "/zelkbooks.db", EIO},
  };
  DBHelper& books = DBHelper::instance();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const QString folder = QDir(zelk::test::homeDir()).filePath(QStringLiteral("adopt-failing-%1").arg(n++));
    writeEarlierBooks(folder);
    const QByteArray earlier = hashOf(QDir(folder).filePath("zelk.db"));
    books.setDocumentsLookup([folder] { return folder; });
    books.closeDatabase();

    zelk::test::file_steps::failAt(c.call, c.suffix, c.error, 0, 0);
    try {
      books.database();
      ADD_FAILURE() << "the books opened";
    } catch (const std::exception& error) {
      const QString message = QString::fromUtf8(error.what());
      EXPECT_TRUE(message.contains("could not copy them")) << message.toStdString();
      EXPECT_TRUE(message.contains("start ZelkBooks again")) << message.toStdString();
    }
    EXPECT_GT(zelk::test::file_steps::failedSteps(), 0) << "the step never came";
    zelk::test::file_steps::stopFailing();
    EXPECT_FALSE(books.isOpen());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("zelkbooks.db"))) << "books were made beside the earlier ones";
    EXPECT_EQ(strayNames(folder), std::vector<std::string>{});
    EXPECT_EQ(hashOf(QDir(folder).filePath("zelk.db")), earlier);

    // The next start.
    sql::Connection& db = books.database();
    EXPECT_EQ(db.queryOne("SELECT name FROM businesses ORDER BY id LIMIT 1")["name"], "Old Shop");
    EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM parties WHERE name LIKE 'Only in the log %'")["n"],
              kRowsOnlyInTheLog);
    books.closeDatabase();
  }
}

// The rename is the moment the adoption happens, and the folder's names reach the disk after
// it, before the books are used.
TEST(BooksFileTest, TheAdoptedBooksNameIsOnTheDiskBeforeTheyAreUsed) {
  const QString folder = QDir(zelk::test::homeDir()).filePath(QStringLiteral("adopt-synced"));
  writeEarlierBooks(folder);
  DBHelper& books = DBHelper::instance();
  books.setDocumentsLookup([folder] { return folder; });
  books.closeDatabase();
  zelk::test::file_steps::startRecording();
  books.database();
  const auto steps = zelk::test::file_steps::stopRecording();
  const int renamed = zelk::test::file_steps::find(steps, "rename", "/zelkbooks.db");
  ASSERT_GE(renamed, 0) << "the adopted books come into place by a rename";
  EXPECT_TRUE(zelk::test::file_steps::folderSyncedBetween(steps, QFileInfo(folder).canonicalFilePath().toStdString(),
                                                          renamed));
  EXPECT_EQ(zelk::test::file_steps::find(steps, "open", "/zelk.db-wal", renamed), -1)
      << "nothing of the earlier books is read after the rename";
}
