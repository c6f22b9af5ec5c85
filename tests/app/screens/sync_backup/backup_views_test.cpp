#include "sync_backup_fixture.h"

#include "providers/app_provider.h"
#include "screens/sync_backup/background_job.h"
#include "services/file_download_service.h"
#include "services/google_sign_in.h"
#include "services/update_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTableView>
#include <QThread>

#include <atomic>

namespace zelk::test {
namespace {

// Adds small helpers to the shared page fixture. The clock stands still between calls to
// setClock(), so two backups in one test can share the same second.
class BackupViewsTest : public SyncBackupTest {
 protected:
  // Looks in the Downloads folder alone; a backup that went to Documents does not show here. It
  // gives an empty list when the folder was never made, so "no file written" needs no special
  // case.
  QStringList exportedFiles() {
    QStringList names = QDir(downloadsDir() + "/ZelkBooks").entryList(QDir::Files, QDir::Name);
    return names;
  }
  void addParty(const char* name) {
    Party p;
    p.name = QString::fromLatin1(name);
    p.type = PartyType::customer;
    state->addParty(p);
  }
  void setClock(const QDateTime& local) { clock.set(local.toMSecsSinceEpoch()); }
};

// On a PC without a Downloads folder the backup goes to Documents, and every text says so.
TEST_F(BackupViewsTest, TheBackupsTextsNameTheFolderTheFileIsIn) {
  // An empty Downloads path stands for a PC that has none. It is cleared before the page opens, so
  // the texts built then already know of the fallback.
  desktop.shell.downloads.clear();
  setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  open(QStringLiteral("Backup To Computer"));
  click("createBackupNow");
  // The stamp is the local clock, so 5 March 2024, 14:07:09 becomes 20240305_140709.
  const QString path = documentsDir() + "/ZelkBooks/ZelkBooks_Backup_20240305_140709.bkp";
  ASSERT_TRUE(QFileInfo::exists(path));
  ASSERT_EQ(screen->backupLogs().size(), 1u);
  EXPECT_EQ(screen->backupLogs().front().destination, "Local PC (Documents)");
  QDialog* summary = dialog("backupSummaryDialog");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(dialogLines(summary).last(), "Saved in: Documents > ZelkBooks folder");
  closeDialogs();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Parses the file as JSON instead of searching its text, so a broken file fails here as well as
  // a wrong version.
  EXPECT_EQ(RowMap::parse(file.readAll().toStdString())["version"], AppVersion::current().version.toStdString());
  // What the JSON backup leaves out is said where it is made.
  EXPECT_EQ(child<QLabel>("computerBackupLeavesOut")->text(),
            "Files attached to bills are not in this backup; the Google Drive backup carries them.");
}

// Follows one backup through its whole life: file, history row, activity row, summary, detected
// list and finally the restore, all under the same name and size.
TEST_F(BackupViewsTest, CreateBackupNowWritesTheFileItsRowsAndAFileThatRestores) {
  addParty("Asha Traders");
  addParty("Ravi Kumar");
  setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  open(QStringLiteral("Backup To Computer"));
  click("createBackupNow");

  ASSERT_EQ(exportedFiles(), QStringList{"ZelkBooks_Backup_20240305_140709.bkp"});
  const QString path = downloadsDir() + "/ZelkBooks/ZelkBooks_Backup_20240305_140709.bkp";
  const qint64 bytes = QFileInfo(path).size();
  // The expected text is worked out from the real file: 2048 bytes would give "2.0 KB". The
  // history row and the activity text must both carry this same string.
  const QString size = QString::number(bytes / 1024.0, 'f', 1) + " KB";
  ASSERT_EQ(screen->backupLogs().size(), 1u);
  const BackupLog& log = screen->backupLogs().front();
  EXPECT_EQ(log.type, "Computer Backup");
  EXPECT_EQ(log.fileName, "ZelkBooks_Backup_20240305_140709.bkp");
  EXPECT_EQ(log.fileSize, size);
  EXPECT_EQ(log.destination, "Local PC (Downloads)");
  EXPECT_EQ(log.status, "Success");
  // Compares up to the seconds, leaving room for a fraction or zone after them.
  EXPECT_TRUE(log.timestamp.startsWith("2024-03-05T14:07:09"));
  EXPECT_EQ(screen->userActivities().front().action, "Computer Backup Created");
  EXPECT_EQ(screen->userActivities().front().details, "Downloaded ZelkBooks_Backup_20240305_140709.bkp (" + size + ")");
  EXPECT_EQ(desktop.shell.revealed, QStringList{path});

  QDialog* summary = dialog("backupSummaryDialog");
  ASSERT_NE(summary, nullptr);
  const QStringList lines = dialogLines(summary);
  EXPECT_EQ(lines.value(0), "ZelkBooks_Backup_20240305_140709.bkp");
  // The number has to match the two parties added above, so adding another one at the start
  // changes this line.
  EXPECT_TRUE(lines.contains("• Parties: 2 Customers & Suppliers")) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines.contains("🏢 Companies Backed Up (1):"));
  EXPECT_TRUE(lines.contains("• Sharma Traders"));
  EXPECT_EQ(lines.last(), "Saved in: Downloads > ZelkBooks folder");
  closeDialogs();

  // The history table lists it; the detected list finds the file.
  auto* history = child<QWidget>("logs:ComputerBackup")->findChild<QTableView*>("logsTable");
  ASSERT_EQ(history->model()->rowCount(), 1);
  EXPECT_EQ(history->model()->index(0, BackupLogsModel::kTime).data().toString(), "05/03/2024 02:07 PM");
  ASSERT_EQ(screen->detectedBackups().size(), 1u);
  EXPECT_EQ(screen->detectedBackups().front().fileName(), "ZelkBooks_Backup_20240305_140709.bkp");

  // A second backup in the same second keeps the first file whole.
  click("createBackupNow");
  closeDialogs();
  // The clock has not moved, so both backups want the same name and the later one gets "_2"
  // instead of overwriting the first.
  EXPECT_EQ(exportedFiles(),
            QStringList({"ZelkBooks_Backup_20240305_140709.bkp", "ZelkBooks_Backup_20240305_140709_2.bkp"}));
  EXPECT_EQ(screen->backupLogs().front().fileName, "ZelkBooks_Backup_20240305_140709_2.bkp");

  // The books change, then "1-Click Restore" brings back the counts of the backup.
  const qint64 parties = count("parties"), businesses = count("businesses"), settings = count("app_settings");
  // One table gains a row and another may lose some, so the restore has to both remove and bring
  // back rows. A restore that merely added what is missing would leave the third party in place.
  addParty("Third Party");
  db().execute("DELETE FROM businesses WHERE id <> 1");
  EXPECT_EQ(count("parties"), parties + 1);
  open(QStringLiteral("Restore Backup"));
  // Must be read before the restore, since the check is that the number has grown.
  const int generation = state->loadGeneration();
  auto* detected = child<QTableView>("detectedTable");
  ASSERT_EQ(detected->model()->rowCount(), 2);
  // Called on the screen directly and not through click(), so the test itself has to settle()
  // before it looks at the result.
  screen->smartRestoreBackupFile(downloadsDir() + "/ZelkBooks/ZelkBooks_Backup_20240305_140709.bkp");
  settle();
  EXPECT_TRUE(
      questions.back().startsWith("Confirm Data Restore|Are you sure you want to restore:\n\n"
                                  "ZelkBooks_Backup_20240305_140709.bkp\n\n"));
  EXPECT_EQ(count("parties"), parties);
  EXPECT_EQ(count("businesses"), businesses);
  EXPECT_EQ(count("app_settings"), settings);
  EXPECT_GT(state->loadGeneration(), generation) << "the state reads the restored books";
  // Reads the state, not the database: the counts above could be right while the window still
  // showed the old parties.
  EXPECT_EQ(state->parties().size(), 2u);
  QDialog* result = dialog("restoreResultDialog");
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(dialogLines(result).contains("• 2 Parties (Customers & Suppliers)"));
  EXPECT_FALSE(screen->isRestoring());
}

// The copy is made on a worker: the window answers, the page shows the progress, no second
// backup starts meanwhile, and "Cancel" ends it before any file is written.
TEST_F(BackupViewsTest, TheCopyRunsOnAWorkerOneAtATimeAndCanBeCancelled) {
  addParty("Asha Traders");
  HeldPageStore held;
  // The page takes its store when it is opened, so this must come before open().
  pageStore = &held;
  open(QStringLiteral("Backup To Computer"));
  // The gate is shut before the click; otherwise the worker could finish before the page is looked
  // at. holdsWorker then tells the fixture not to wait for a copy that cannot end yet.
  held.exporting.shut();
  holdsWorker = true;
  click("createBackupNow");
  ASSERT_TRUE(screen->isBackingUp());
  EXPECT_TRUE(child<QWidget>("syncExport")->isVisible());
  EXPECT_EQ(child<QLabel>("syncExportText")->text(), "Creating the backup…");
  EXPECT_EQ(child<QPushButton>("createBackupNow")->text(), "Backing up…");
  for (const char* name : {"createBackupNow", "autoBackupNow", "driveBackupNow"})
    EXPECT_FALSE(child<QPushButton>(QString::fromLatin1(name))->isEnabled()) << name;
  // Kept to compare the job object itself. A second run that replaced the first would still show
  // "busy", but with a different job.
  const std::shared_ptr<BackgroundJob> first = screen->exportJob();
  // Direct calls get round the disabled buttons, so the screen's own check is what refuses them.
  screen->createComputerBackup();
  screen->triggerManualAutoBackup();
  EXPECT_EQ(screen->exportJob(), first) << "the running copy is the only one";
  EXPECT_FALSE(screen->autoBackup().isRunning());
  shot(QStringLiteral("computer_backup_running"));
  click("syncTab3");
  EXPECT_TRUE(child<QWidget>("restoreBackupView")->isVisible()) << "the window answers meanwhile";
  click("syncTab1");

  // Cancelling is a request: the worker is still held at the gate, so the page must say
  // "cancelling…" and not yet claim that the copy has ended.
  click("syncExportCancel");
  EXPECT_EQ(child<QLabel>("syncExportText")->text(), "Creating the backup: cancelling…");
  // The order matters: the gate opens first, then the fixture may wait again, and settle() sees
  // the worker out. Settling with the gate shut would wait for a worker that cannot move.
  held.exporting.open();
  holdsWorker = false;
  settle();
  EXPECT_EQ(lastMessage(), "Backup cancelled. No file was written.");
  EXPECT_TRUE(exportedFiles().isEmpty());
  EXPECT_EQ(count("backup_logs"), 0);
  EXPECT_EQ(dialog("backupSummaryDialog"), nullptr);
  EXPECT_FALSE(child<QWidget>("syncExport")->isVisible());
  EXPECT_FALSE(screen->isBackingUp());

  // The same page and store are used again, so a cancel that stuck to the next job would show up
  // here as a missing file.
  click("createBackupNow");
  EXPECT_EQ(exportedFiles().size(), 1);
  EXPECT_EQ(count("backup_logs"), 1);
  ASSERT_NE(dialog("backupSummaryDialog"), nullptr);
  EXPECT_TRUE(dialogLines(dialog("backupSummaryDialog")).contains("• Parties: 1 Customers & Suppliers"));
}

// Neither a folder that cannot be written nor an export that fails leaves a file, a history
// row or a summary; the page says why and can back up again.
TEST_F(BackupViewsTest, AFailedCopyLeavesNoFileNorRowAndSaysWhy) {
  HeldPageStore held;
  pageStore = &held;
  // A file where the Downloads folder's parent should be: no folder can be made below it.
  QFile blocker(homeDir() + "/blocked");
  // Opening for writing creates the file; its content does not matter, just that the name is taken
  // by something that is not a folder.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  struct Case {
    const char* name;
    QString downloads;
    QString exportFailure;
    const char* message;
  };
  // The first message is checked up to "Cannot write " because the path that follows depends on
  // the machine. The second carries the text of the export's own error.
  const Case cases[] = {
      {"unwritable folder", homeDir() + "/blocked/Downloads", {}, "Error creating backup: Cannot write "},
      {"failed export", downloadsDir(), QStringLiteral("disk I/O error"), "Error creating backup: disk I/O error"},
  };
  for (const Case& c : cases) {
    // Both the folder and the failure are set anew for each case, so the second one runs with a
    // good folder and fails for the export alone.
    desktop.shell.downloads = c.downloads;
    held.exportFailure = c.exportFailure;
    open(QStringLiteral("Backup To Computer"));
    // Counted per case, because opening pages and signing in may have left activities already. The
    // history starts empty and is compared with 0.
    const qint64 activities = count("user_activities");
    click("createBackupNow");
    EXPECT_TRUE(lastMessage().startsWith(QString::fromLatin1(c.message)))
        << c.name << ": " << lastMessage().toStdString();
    EXPECT_EQ(lastMessageKind(), int(MessageKind::Error)) << c.name;
    EXPECT_EQ(count("backup_logs"), 0) << c.name;
    EXPECT_EQ(count("user_activities"), activities) << c.name;
    EXPECT_EQ(dialog("backupSummaryDialog"), nullptr) << c.name;
    EXPECT_FALSE(screen->isBackingUp()) << c.name;
    EXPECT_TRUE(child<QPushButton>("createBackupNow")->isEnabled()) << c.name;
  }
  EXPECT_TRUE(exportedFiles().isEmpty());
}

// One of three destinations fails, which is neither a success nor a failure as a whole. The run
// must go on after the failed upload, name the destination that failed, and still write the local
// file.
TEST_F(BackupViewsTest, AnAllInOneRunReportsEachDestinationsOwnResult) {
  pageDrive.backupAnswer = false;
  sync.backupResult = true;
  setClock(QDateTime(QDate(2024, 3, 5), QTime(20, 0, 0)));
  // Stored before the page opens, so the run uses it without the box being touched.
  helper.setSetting("auto_backup_destination", "All-in-One (Cloud Vault + Drive + Local)");
  open(QStringLiteral("Auto Backup"));
  click("autoBackupNow");

  EXPECT_EQ(pageDrive.backups, 1);
  // "AutoBackup" in the name tells this file from one made by the computer backup button, which
  // uses "Backup" at the same place.
  EXPECT_EQ(exportedFiles(), QStringList{"ZelkBooks_AutoBackup_20240305_200000.bkp"});
  ASSERT_EQ(screen->backupLogs().size(), 1u);
  const BackupLog& log = screen->backupLogs().front();
  EXPECT_EQ(log.type, "Auto Backup");
  EXPECT_EQ(log.destination, "All-in-One (Cloud Vault + Drive + Local)");
  EXPECT_EQ(log.status, "Partial (Google Drive failed)");
  // Just the end of the message is compared: the three results, in a fixed order.
  EXPECT_TRUE(lastMessage().endsWith(": Cloud Vault done, Google Drive failed, Local file done."))
      << lastMessage().toStdString();
  EXPECT_EQ(lastMessageKind(), static_cast<int>(MessageKind::Error)) << "a failed destination shows in red";
  EXPECT_EQ(screen->userActivities().front().action, "Auto Backup Triggered");
  auto* history = child<QWidget>("logs:AutoBackup")->findChild<QTableView*>("logsTable");
  ASSERT_EQ(history->model()->rowCount(), 1);
  EXPECT_EQ(history->model()->index(0, BackupLogsModel::kStatus).data(Qt::ForegroundRole).value<QBrush>().color(),
            theme::kWarning);
  // The Drive view lists auto rows whose destination names the cloud.
  auto* drive = child<QWidget>("logs:GoogleDrive")->findChild<QTableView*>("logsTable");
  // The same single row is shown in two views: by its type in the automatic history, and here by
  // its destination.
  EXPECT_EQ(drive->model()->rowCount(), 1);

  pageDrive.backupAnswer = true;
  screen->setAutoBackupDestination(QStringLiteral("Google Drive Cloud Storage"));
  click("autoBackupNow");
  EXPECT_EQ(screen->backupLogs().front().status, "Success");
  EXPECT_EQ(lastMessage(), "Auto-backup snapshot (" + screen->backupLogs().front().fileSize +
                               ") saved to Google Drive Cloud Storage!");
  // The one file is left from the first run; a local step in this second run would have made it
  // two.
  EXPECT_EQ(exportedFiles().size(), 1) << "no local step for this destination";
}

// The books' store whose export waits until the test lets it go.
class HeldExportStore : public DatabaseSyncBackupStore {
 public:
  // A test that stops early would otherwise leave a worker looping for ever, so destroying the
  // store lets it go.
  ~HeldExportStore() override { release(); }
  // Works one way: once released, later exports of this store do not wait either.
  void release() { *released_ = true; }
  ExportJob exportJob() override {
    auto job = DatabaseSyncBackupStore::exportJob();
    // The job takes its own share of the flag and does not touch the store, so the waiting loop
    // stays valid even after the store is gone.
    return [released = released_, job](TextSink& out) {
      while (!*released) QThread::msleep(2);
      job(out);
    };
  }

 private:
  // Set on the window's thread and read on the worker's, hence atomic.
  std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
};

// Checks that the automatic backup keeps its hands off the window's thread: while the export is
// held, the button is busy and other views can still be opened.
TEST_F(BackupViewsTest, BackupNowCopiesBesideTheWindowAndShowsItIsBusy) {
  HeldExportStore held;
  pageStore = &held;
  // Its own switch, apart from holdsWorker: the automatic backup runs in the scheduler and not as
  // the page's export job, and the fixture must not wait for it yet.
  holdsAutoBackup = true;
  helper.setSetting("auto_backup_keep", "5 Backups");
  open(QStringLiteral("Auto Backup"));
  EXPECT_EQ(child<QComboBox>("backupKeep")->currentText(), "5 Backups");
  click("autoBackupNow");
  auto* button = child<QPushButton>("autoBackupNow");
  EXPECT_EQ(button->text(), "Backing up…");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(child<QProgressBar>("syncProgress")->isVisible());
  shot(QStringLiteral("auto_backup_running"));
  // The window goes on answering: another view opens while the copy runs.
  click("syncTab3");
  EXPECT_TRUE(child<QWidget>("restoreBackupView")->isVisible());
  click("syncTab0");
  // Let the worker go first, then allow waiting, then settle; in another order settle() could wait
  // for a copy that is still held.
  held.release();
  holdsAutoBackup = false;
  settle();
  // Reads through the pointer taken before the view changes, so the page must keep this button and
  // not build a new one.
  EXPECT_EQ(button->text(), "Backup Now");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(lastMessage().startsWith("Auto-backup snapshot (")) << lastMessage().toStdString();
  // The local choice is named after Downloads; the message names the folder the file is in.
  EXPECT_TRUE(lastMessage().endsWith(") saved to " +
                                     FileDownloadService::folderPlaceText(FileDownloadService::exportFolder()) + "!"))
      << lastMessage().toStdString();
  EXPECT_EQ(exportedFiles().size(), 1);
  child<QComboBox>("backupKeep")->setCurrentIndex(2);
  // Setting the index from code does not send activated(), which Qt keeps for a user's choice, so
  // the test sends it to make the page store the value.
  emit child<QComboBox>("backupKeep")->activated(2);
  EXPECT_EQ(helper.getSetting("auto_backup_keep"), "30 Backups");
  shot(QStringLiteral("auto_backup_done"));
}

TEST_F(BackupViewsTest, TheAutoBackupPreferencesAreStored) {
  open(QStringLiteral("Auto Backup"));
  // The switch starts out on, so one click turns it off.
  child<QCheckBox>("autoBackupSwitch")->click();
  settle();
  EXPECT_EQ(lastMessage(), "Auto Backup disabled.");
  EXPECT_EQ(child<QLabel>("autoBackupSwitchText")->text(),
            "Auto backup is currently disabled. We recommend turning it on.");
  EXPECT_EQ(helper.getSetting("auto_backup_enabled"), "0");
  auto* frequency = child<QComboBox>("backupFrequency");
  EXPECT_TRUE(frequency->isEnabled()) << "stays selectable while off";
  frequency->setCurrentIndex(1);
  emit frequency->activated(1);
  // Checked before "Save" is clicked: the choice is stored as soon as it is made, and the button
  // further down confirms the settings.
  EXPECT_EQ(helper.getSetting("auto_backup_frequency"), "Every 4 Hours");
  click("saveAutoBackupSettings");
  EXPECT_EQ(lastMessage(), "Auto-backup settings saved successfully!");
  EXPECT_EQ(helper.getSetting("auto_backup_destination"), "Downloads Folder / Local Storage");
}

TEST_F(BackupViewsTest, DriveConnectQuotaBackupAndDisconnect) {
  // The LL suffix keeps the product in 64 bits; 15 × 1024 × 1024 × 1024 is 16106127360, more than
  // a 32-bit int can hold.
  pageDrive.quota = DriveQuota{1234, 15LL * 1024 * 1024 * 1024, std::nullopt};
  open(QStringLiteral("Backup To Drive"));
  EXPECT_EQ(child<QLabel>("driveStatus")->text(), "Status: Not Connected");
  EXPECT_EQ(child<QPushButton>("driveBackupNow")->text(), "Backup to Google Drive Now");
  EXPECT_EQ(child<QProgressBar>("quotaBar")->property("fraction").toDouble(), 0.0);

  // Backup while not connected signs in first; a cancelled sign-in writes nothing.
  click("driveBackupNow");
  EXPECT_EQ(lastMessage(), "Google Sign-In was cancelled or not supported on this platform.");
  EXPECT_EQ(pageDrive.backups, 0);
  EXPECT_EQ(count("backup_logs"), 0);

  pageDrive.signInAnswer = GoogleAccount{QStringLiteral("asha@example.test"), QStringLiteral("Asha"), {}};
  click("connectDrive");
  EXPECT_EQ(lastMessage(), "Connected to Google Account: asha@example.test");
  // 1234 bytes divided by 1024 is about 1.205, shown as "1.2 KB"; the total comes out as 15.0 GB.
  EXPECT_EQ(child<QLabel>("quotaText")->text(), "Storage Quota: 1.2 KB used of 15.0 GB");
  // The true share is about 0.00000008, far too small to see. The bar is expected to show 0.005
  // instead, so that some use never looks like none.
  EXPECT_DOUBLE_EQ(child<QProgressBar>("quotaBar")->property("fraction").toDouble(), 0.005);
  EXPECT_EQ(child<QLabel>("driveStatus")->text(), "Status: Connected & Ready");

  pageDrive.backupAnswer = false;
  click("driveBackupNow");
  ASSERT_EQ(screen->backupLogs().size(), 1u);
  // A failed upload still gets its row, unlike a failed computer backup, which leaves none.
  EXPECT_EQ(screen->backupLogs().front().status, "Failed") << "the row says what the upload did";
  EXPECT_EQ(screen->backupLogs().front().destination, "Cloud Storage (Google Drive)");
  EXPECT_TRUE(screen->backupLogs().front().fileName.startsWith("ZelkBooks_GDrive_"));
  EXPECT_FALSE(lastMessage().contains("Local snapshot saved"));
  EXPECT_TRUE(lastMessage().startsWith("Google Drive backup failed"));
  pageDrive.backupAnswer = true;
  click("driveBackupNow");
  EXPECT_EQ(screen->backupLogs().front().status, "Success");
  // The activity is put down to the connected Google account, not to the user signed in to the
  // program.
  EXPECT_EQ(screen->userActivities().front().userName, "asha@example.test");
  EXPECT_TRUE(lastMessage().startsWith("Backup uploaded to Google Drive successfully ("));

  // The fixture answers questions with this value: false stands for dismissing the dialog, so the
  // account must stay connected until the second try.
  answer = false;
  click("disconnectDrive");
  EXPECT_TRUE(questions.back().startsWith("Disconnect Google Drive?|"));
  EXPECT_TRUE(screen->isDriveConnected()) << "dismissing keeps the account";
  answer = true;
  click("disconnectDrive");
  EXPECT_FALSE(screen->isDriveConnected());
  EXPECT_EQ(pageDrive.signOuts, 1);
  EXPECT_EQ(lastMessage(), "Google Account disconnected.");
  EXPECT_EQ(child<QLabel>("quotaText")->text(), "Storage: Connect Google Drive to sync your data");

  // A cancelled change of account leaves the view not connected.
  click("connectDrive");
  // The connect above still used the stored answer; clearing it afterwards makes the change of
  // account end as cancelled. The old account is not brought back.
  pageDrive.signInAnswer.reset();
  click("changeAccount");
  EXPECT_FALSE(screen->isDriveConnected());
  EXPECT_EQ(lastMessage(), "Google Sign-In was cancelled or not supported on this platform.");
}

TEST_F(BackupViewsTest, WithoutAGoogleClientEveryDriveStepSaysDriveIsNotSetUp) {
  // Taken away before the page opens, because the tooltips are checked before anything is clicked.
  state->updateSetting(QStringLiteral("google_oauth_client_id"), QString());
  // A sign-in would succeed if it were asked for, so the zero count at the end shows that the
  // check for a client comes first.
  pageDrive.signInAnswer = GoogleAccount{QStringLiteral("asha@example.test"), QStringLiteral("Asha"), {}};
  open(QStringLiteral("Backup To Drive"));
  const QString notSetUp = QString::fromLatin1(kDriveNotSetUpText);
  EXPECT_EQ(child<QPushButton>("connectDrive")->toolTip(), notSetUp);
  EXPECT_EQ(child<QPushButton>("driveBackupNow")->toolTip(), notSetUp);
  for (const char* step : {"connectDrive", "driveBackupNow"}) {
    click(QString::fromLatin1(step));
    EXPECT_EQ(lastMessage(), notSetUp) << step;
  }
  // These two steps are called directly, and both must give the same text as the buttons do.
  screen->switchGoogleDriveAccount();
  EXPECT_EQ(lastMessage(), notSetUp);
  screen->restoreFromDrive();
  settle();
  EXPECT_EQ(lastMessage(), notSetUp);
  EXPECT_TRUE(questions.isEmpty()) << "nothing is asked that cannot be done";
  // The counters cannot go below zero, so a sum of 0 means that none of the four calls reached
  // Drive.
  EXPECT_EQ(pageDrive.signIns + pageDrive.backups + pageDrive.restores + pageDrive.signOuts, 0);
  EXPECT_FALSE(lastMessage().contains("permission"));
  shot(QStringLiteral("drive_not_set_up"));
}

TEST_F(BackupViewsTest, ASecondRunWaitsForTheFirst) {
  // Already connected, so the click goes straight to the upload. holdBackup then keeps that upload
  // open until releaseBackup() gives it a result.
  pageDrive.connectedEmail = QStringLiteral("asha@example.test");
  pageDrive.holdBackup = true;
  open(QStringLiteral("Backup To Drive"));
  click("driveBackupNow");
  ASSERT_TRUE(screen->isBackingUp());
  for (const char* name : {"driveBackupNow", "autoBackupNow", "createBackupNow"})
    EXPECT_FALSE(child<QPushButton>(QString::fromLatin1(name))->isEnabled()) << name;
  // One call for each way to start a backup, made past the disabled buttons. A Drive upload blocks
  // the local copies too, not just another upload.
  screen->backupToDriveNow();
  screen->createComputerBackup();
  screen->triggerManualAutoBackup();
  EXPECT_EQ(pageDrive.backups, 1);
  EXPECT_TRUE(exportedFiles().isEmpty());
  pageDrive.releaseBackup(true);
  settle();
  EXPECT_FALSE(screen->isBackingUp());
  EXPECT_TRUE(child<QPushButton>("driveBackupNow")->isEnabled());
  // One row for the run that was let go; the three refused calls leave no trace in the history.
  EXPECT_EQ(count("backup_logs"), 1);
}

// Tries each backup and restore button as a Salesman. Everything else is made ready beforehand, so
// that the role is the one thing that can stop a step.
TEST_F(BackupViewsTest, ASalesmanCanNeitherBackUpNorRestore) {
  signInAs("Salesman");
  helper.setSetting("auto_backup_destination", "Downloads Folder / Local Storage");
  // With an account connected, the Drive steps cannot end early for want of a sign-in.
  pageDrive.connectedEmail = QStringLiteral("asha@example.test");
  open(QStringLiteral("Backup To Computer"));
  click("createBackupNow");
  click("syncTab0");
  click("autoBackupNow");
  click("syncTab2");
  click("driveBackupNow");
  click("syncTab3");
  // Gives the restore something to work on; without it "restoreNow" could stop for lack of a
  // backup and not because of the role.
  screen->setBackupJson(QStringLiteral("{\"tables\": {\"parties\": []}}"));
  click("restoreNow");
  click("restoreCloud");
  click("restoreDrive");
  // The list follows the order of the clicks: three backups, then three restores that share one
  // name. A missing entry means that a button got past the check.
  EXPECT_EQ(denied, QStringList({"Create Backup", "Auto Backup", "Backup to Drive", "Restore Backup", "Restore Backup",
                                 "Restore Backup"}));
  EXPECT_TRUE(exportedFiles().isEmpty());
  EXPECT_EQ(count("backup_logs"), 0);
  EXPECT_EQ(pageDrive.backups + pageDrive.restores, 0);
  // The refusal has to come before the confirmation, so no question may have been asked.
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_TRUE(sync.restorePhones.isEmpty());
}

}  // namespace
}  // namespace zelk::test
