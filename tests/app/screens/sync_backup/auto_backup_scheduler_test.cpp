/*
 * Runs AutoBackupScheduler against a test clock and test timers, with a real database and real
 * files in a temporary Downloads folder. A test sets the clock, stores the settings and builds the
 * scheduler, then steps time a minute at a time and waits for the run that a step may start.
 * Results arrive through the runFinished signal into one list, and are then compared with the
 * backup files, the history rows and the failure notices. Failures are put in through the store's
 * export job or through the scheduler's services, which have to be in place before the scheduler
 * is built.
 */
#include "screens/sync_backup/auto_backup_scheduler.h"
#include "../../providers/database_state_fixture.h"
#include "core/utils/text_sink.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/file_download_service.h"
#include "support/fake_platform.h"
#include "support/file_steps.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelk::test {
namespace {

// The books' store whose export can be made to fail, and which notes the thread it ran on.
class WatchedStore : public DatabaseSyncBackupStore {
 public:
  // Read when the job runs, not when exportJob() builds it, so a test can switch it at any time
  // before the run.
  bool exportFails = false;
  // Stays null until an export has started. It is written on the exporting thread, so read it
  // after the run has been waited for.
  QThread* exportThread = nullptr;
  // Wraps the real job instead of replacing it, so a run that is not made to fail still writes the
  // real books. The throw comes before the first byte reaches the sink.
  ExportJob exportJob() override {
    auto job = DatabaseSyncBackupStore::exportJob();
    return [this, job](TextSink& out) {
      exportThread = QThread::currentThread();
      if (exportFails) throw std::runtime_error("disk I/O error");
      job(out);
    };
  }
};

class AutoBackupSchedulerTest : public DatabaseStateTest {
 protected:
  ScopedDesktop desktop;
  WatchedStore store;
  std::unique_ptr<AppProvider> state;
  // Built on *state, so it must be destroyed before the state is; TearDown keeps that order.
  std::unique_ptr<AutoBackupScheduler> scheduler;
  // Holds plain pointers to the store, drive, clock and timers, which must outlive the scheduler.
  // A test that swaps writeFile or folder does so here first and then builds a scheduler.
  AutoBackupScheduler::Services services;
  // One entry per finished run, oldest first. It goes on growing when a test replaces the
  // scheduler, since the new one is connected to the same list.
  std::vector<AutoBackupOutcome> outcomes;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    desktop.shell.downloads = downloadsDir();
    desktop.shell.documents = documentsDir();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    services.store = &store;
    services.drive = &drive;
    services.clock = &clock;
    services.timers = &timers;
  }
  void TearDown() override {
    scheduler.reset();
    state.reset();
  }
  QString folder() const { return downloadsDir() + "/ZelkBooks"; }
  // The month is fixed to March 2024, so setNow(5, 9, 30) means 5 March, 09:30. Local time is used
  // because the slots and the stamps in the file names are local too.
  void setNow(int day, int hour, int minute = 0) {
    clock.set(QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::LocalTime).toMSecsSinceEpoch());
  }
  // The settings are stored before the scheduler is built, and the signal is connected before
  // start(), so a run begun by the start could not finish unnoticed.
  void startScheduler(const char* frequency, const char* destination = "Downloads Folder / Local Storage") {
    helper.setSetting("auto_backup_frequency", frequency);
    helper.setSetting("auto_backup_destination", destination);
    scheduler = std::make_unique<AutoBackupScheduler>(*state, services);
    QObject::connect(scheduler.get(), &AutoBackupScheduler::runFinished,
                     [this](const AutoBackupOutcome& outcome) { outcomes.push_back(outcome); });
    scheduler->start();
  }
  void waitForRun() {
    // The 20 seconds are real time, not the test clock, because the export runs on a real thread.
    // A timeout fails the test but returns from this helper alone; the caller goes on.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
          QApplication::processEvents();
          return !scheduler->isRunning();
        },
        20000));
  }
  // Lets the minute looks run for `minutes`, waiting out each run they start.
  void passMinutes(int minutes) {
    // Time moves in single steps because one big jump could pass several slots while a run is
    // still going. Waiting inside the loop lets a run finish before the next look.
    for (int i = 0; i < minutes; ++i) {
      timers.advance(AutoBackupScheduler::kCheckIntervalMs);
      if (scheduler->isRunning()) waitForRun();
    }
  }
  // Sorted by name, so expected lists must be in that order: "ZelkBooks_A…" before "ZelkBooks_B…",
  // and "notes.txt" last because capitals sort before small letters. A folder that does not exist
  // gives an empty list.
  QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
  // Keeps the order of the history, where the newest row is expected first; that is why tests read
  // front() for the latest run.
  std::vector<BackupLog> autoRows() {
    std::vector<BackupLog> rows;
    for (const BackupLog& log : helper.getAllBackupLogs())
      if (log.type == "Auto Backup") rows.push_back(log);
    return rows;
  }
  int failureNotices() const {
    int n = 0;
    for (const ZelkNotification& notice : state->zelkNotifications())
      if (notice.id.startsWith("auto_backup_failed_")) ++n;
    return n;
  }
};

// Slots lie on the clock, at 12:00 and 16:00, and are not counted from the start at 09:30. The
// stamp 120000 in the file name shows that the run began at the 12:00 look, although the test has
// by then stepped on to 12:01.
TEST_F(AutoBackupSchedulerTest, EveryFourHoursRunsOncePerSlotOffTheWindowsThread) {
  setNow(5, 9, 30);
  startScheduler("Every 4 Hours");
  passMinutes(149);  // to 11:59: the first start only notes the time
  EXPECT_TRUE(outcomes.empty());
  passMinutes(2);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].scheduled);
  EXPECT_EQ(outcomes[0].status, "Success");
  EXPECT_EQ(files(), QStringList{"ZelkBooks_AutoBackup_20240305_120000.bkp"});
  // Checked on its own because a null pointer would also differ from the current thread and let
  // the next line pass without any export.
  EXPECT_NE(store.exportThread, nullptr);
  EXPECT_NE(store.exportThread, QThread::currentThread()) << "the export ran on a worker";
  EXPECT_TRUE(desktop.shell.revealed.isEmpty()) << "a scheduled backup opens no file manager";
  QFile written(folder() + "/" + files()[0]);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().contains("\"tables\""));
  ASSERT_EQ(autoRows().size(), 1u);
  EXPECT_EQ(autoRows()[0].status, "Success");
  EXPECT_EQ(autoRows()[0].fileName, files()[0]);

  passMinutes(238);  // to 15:59
  EXPECT_EQ(outcomes.size(), 1u);
  passMinutes(2);
  EXPECT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(failureNotices(), 0);
}

TEST_F(AutoBackupSchedulerTest, TheSwitchTheCloseAndAMissedSlot) {
  setNow(5, 19, 0);
  helper.setSetting("auto_backup_enabled", "0");
  startScheduler("Daily at 08:00 PM");
  // Goes from 19:00 on the 5th to 19:00 on the 6th and so passes the 08:00 PM slot of the 5th with
  // the switch off.
  passMinutes(24 * 60);
  EXPECT_TRUE(outcomes.empty()) << "off runs nothing";
  scheduler->runBeforeExit();
  EXPECT_TRUE(outcomes.empty());

  // The running scheduler is kept, so this also shows that the switch is read again later and not
  // just at the start.
  helper.setSetting("auto_backup_enabled", "1");
  // The PC was off at 08:00 PM of the 6th: the first look after the start catches up once.
  setNow(7, 9, 0);
  // Three looks with one outcome: the first takes the missed slot, and the other two must find it
  // done.
  passMinutes(3);
  ASSERT_EQ(outcomes.size(), 1u);
  scheduler->runBeforeExit();
  EXPECT_EQ(outcomes.size(), 1u) << "the close runs only for its own frequency";

  helper.setSetting("auto_backup_frequency", "On App Close / Exit");
  // A full day of looks starts nothing under this frequency; just the call below does.
  passMinutes(24 * 60);
  EXPECT_EQ(outcomes.size(), 1u);
  // There is no waitForRun() here on purpose: the outcome must already be in the list when the
  // call returns, or the program could exit mid-copy.
  scheduler->runBeforeExit();
  ASSERT_EQ(outcomes.size(), 2u) << "the close waits for its backup";
  EXPECT_EQ(outcomes[1].status, "Success");
  EXPECT_EQ(files().size(), 2);
}

// Each way a scheduled copy can fail is told as a failure, keeps what was there, leaves one
// notice, and the next slot tries again.
TEST_F(AutoBackupSchedulerTest, AFailedCopyIsToldKeepsEarlierBackupsAndIsTriedAgain) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::function<void()> mendIt;
  };
  // The process id keeps test programs running side by side from sharing this path.
  const QString blocked = QDir::tempPath() + "/zelk_blocked_" + QString::number(QCoreApplication::applicationPid());
  const Case cases[] = {
      {"full disk",
       [this] {
         // The disk fills part-way through the file.
         services.writeFile = [](const QString& path, const ExportJob& fill) {
           // Goes through the real writeWhole and throws after the content has been handed over
           // but before the write is completed, so its own clean-up of the unfinished file is what
           // gets tested.
           FileDownloadService::writeWhole(path, [&fill](TextSink& out) {
             fill(out);
             throw std::runtime_error("Cannot write: No space left on device");
           });
         };
       },
       [this] { services.writeFile = {}; }},
      {"unwritable folder",
       [this, blocked] {
         // An ordinary file takes the place of the parent folder, so "/ZelkBooks" cannot be
         // created below it.
         QFile file(blocked);
         file.open(QIODevice::WriteOnly);
         services.folder = [blocked] { return blocked + "/ZelkBooks"; };
       },
       [this] { services.folder = {}; }},
      {"failed copy", [this] { store.exportFails = true; }, [this] { store.exportFails = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder()).removeRecursively();
    db().exec("DELETE FROM backup_logs");
    outcomes.clear();
    // Earlier backups, with enough content that a full disk cannot take a new one.
    QDir().mkpath(folder());
    Party party;
    party.name = QString(6000, QLatin1Char('x'));
    state->addParty(party);
    const QStringList earlier{"ZelkBooks_AutoBackup_20240301_200000.bkp", "ZelkBooks_Backup_20240302_100000.bkp"};
    for (const QString& name : earlier) {
      QFile file(folder() + "/" + name);
      file.open(QIODevice::WriteOnly);
      // Each file ends with its own name, so a file that was overwritten or swapped shows up in
      // the check after the failure.
      file.write("{\"tables\": {}} " + name.toUtf8());
    }

    setNow(5, 7, 0);
    c.breakIt();
    startScheduler("Every 4 Hours");
    // 07:00 plus 62 minutes is 08:02, just past one slot. The 60 minutes further down lead to
    // 09:02, still inside it, so no second try may happen.
    passMinutes(62);  // past 08:00
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].succeeded());
    ASSERT_EQ(autoRows().size(), 1u);
    EXPECT_EQ(autoRows()[0].status, "Failed") << "never reported as success";
    EXPECT_EQ(files(), (QStringList{earlier[0], earlier[1]})) << "earlier backups stay, nothing half written";
    for (const QString& name : earlier) {
      QFile file(folder() + "/" + name);
      file.open(QIODevice::ReadOnly);
      EXPECT_TRUE(file.readAll().endsWith(name.toUtf8()));
    }
    EXPECT_EQ(failureNotices(), 1);
    passMinutes(60);
    EXPECT_EQ(outcomes.size(), 1u) << "not again within the slot";
    state->refreshZelkNotifications();
    EXPECT_EQ(failureNotices(), 1) << "one notice";

    c.mendIt();
    // A new scheduler is built so that it gets the mended services. It must be connected again,
    // because the old connection goes with the old object.
    scheduler = std::make_unique<AutoBackupScheduler>(*state, services);
    QObject::connect(scheduler.get(), &AutoBackupScheduler::runFinished,
                     [this](const AutoBackupOutcome& outcome) { outcomes.push_back(outcome); });
    scheduler->start();
    // From 09:02 to 13:02 lies one slot, 12:00, and not yet 16:00, so exactly one more outcome is
    // expected.
    passMinutes(4 * 60);  // past 12:00
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].status, "Success");
    EXPECT_EQ(autoRows().front().status, "Success");
    EXPECT_EQ(failureNotices(), 0) << "a good backup ends the notice";
    EXPECT_EQ(files().size(), 3);
    scheduler.reset();
    helper.setSetting("auto_backup_last_run", "");
  }
  QFile::remove(blocked);
}

TEST_F(AutoBackupSchedulerTest, ADismissedFailureNoticeStaysDismissed) {
  setNow(5, 7, 0);
  store.exportFails = true;
  startScheduler("Every 4 Hours");
  passMinutes(62);
  ASSERT_EQ(failureNotices(), 1);
  // A copy, not a reference: dismissing the notice changes the list it came from, and the id is
  // still needed for that call.
  const ZelkNotification notice = state->zelkNotifications().front();
  EXPECT_EQ(notice.title, "Scheduled Backup Failed");
  EXPECT_TRUE(notice.message.contains("Downloads Folder / Local Storage")) << notice.message.toStdString();
  EXPECT_TRUE(notice.message.contains("disk I/O error")) << notice.message.toStdString();
  EXPECT_EQ(notice.targetPage, QStringLiteral("backup"));
  state->dismissNotification(notice.id);
  EXPECT_EQ(failureNotices(), 0);
  // A second provider has nothing in memory from the first, so the dismissal has to come from what
  // was stored.
  AppProvider again(databaseServices());
  again.loadAllData(true);
  again.refreshZelkNotifications();
  for (const ZelkNotification& n : again.zelkNotifications()) EXPECT_FALSE(n.id.startsWith("auto_backup_failed_"));
}

TEST_F(AutoBackupSchedulerTest, AGoodCopyKeepsTheChosenNumberOfAutoBackupFiles) {
  QDir().mkpath(folder());
  QStringList old;
  // Six old automatic files and the new one make seven. Keeping five removes the two oldest, those
  // of 1 and 2 February, while the manual backup and the notes are neither counted nor removed.
  for (int day = 1; day <= 6; ++day)
    old << QStringLiteral("ZelkBooks_AutoBackup_202402%1_200000.bkp").arg(day, 2, 10, QLatin1Char('0'));
  old << "ZelkBooks_Backup_20240101_100000.bkp"
      << "notes.txt";
  for (const QString& name : old) {
    QFile file(folder() + "/" + name);
    file.open(QIODevice::WriteOnly);
  }
  helper.setSetting("auto_backup_keep", "5 Backups");
  setNow(5, 21, 0);
  startScheduler("Every 4 Hours");
  // Recording starts after the files above are made, so their steps cannot be mistaken for those
  // of the run.
  file_steps::startRecording();
  ASSERT_TRUE(scheduler->run(AutoBackupScheduler::Trigger::manual, "Downloads Folder / Local Storage"));
  EXPECT_FALSE(scheduler->run(AutoBackupScheduler::Trigger::manual, "Downloads Folder / Local Storage"))
      << "one run at a time";
  waitForRun();
  const auto steps = file_steps::stopRecording();
  // The new backup's name reaches the disk before the oldest go and before the history says
  // "Saved": a power cut in between cannot leave fewer backups than before.
  const std::string fresh = "/ZelkBooks_AutoBackup_20240305_210000.bkp";
  // The finished file may get its final name by a rename or by a link; either counts as the moment
  // it exists under that name.
  int named = file_steps::find(steps, "rename", fresh);
  if (named < 0) named = file_steps::find(steps, "link", fresh);
  ASSERT_GE(named, 0);
  const int removed = file_steps::find(steps, "unlink", "/ZelkBooks_AutoBackup_20240201_200000.bkp");
  ASSERT_GT(removed, named);
  const std::string dir = QFileInfo(folder()).canonicalFilePath().toStdString();
  // The folder itself has to be synced, because on POSIX systems syncing a file does not by itself
  // make its new name durable.
  EXPECT_TRUE(file_steps::folderSyncedBetween(steps, dir, named, removed));
  // The history row goes through SQLite's write-ahead log, so a sync of the "-wal" file after the
  // removal marks the row as written.
  const int historyWritten = file_steps::find(steps, "sync", std::string(DBHelper::kFileName) + "-wal", removed);
  ASSERT_GT(historyWritten, removed);
  EXPECT_EQ(autoRows().size(), 1u);
  EXPECT_EQ(autoRows().front().status, "Success");
  EXPECT_EQ(
      files(),
      (QStringList{"ZelkBooks_AutoBackup_20240203_200000.bkp", "ZelkBooks_AutoBackup_20240204_200000.bkp",
                   "ZelkBooks_AutoBackup_20240205_200000.bkp", "ZelkBooks_AutoBackup_20240206_200000.bkp",
                   "ZelkBooks_AutoBackup_20240305_210000.bkp", "ZelkBooks_Backup_20240101_100000.bkp", "notes.txt"}));
  EXPECT_EQ(desktop.shell.revealed.size(), 1) << "Backup Now shows its file";
}

}  // namespace
}  // namespace zelk::test
