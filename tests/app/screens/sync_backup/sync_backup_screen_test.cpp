/*
 * Drives the Sync & Backup screen through its widgets in a real window and checks which view is
 * shown, what its labels say and how its lists behave. A test first puts rows, settings or fakes
 * in place, then calls open(), which builds the page from them, and uses settle() to let queued
 * work and layout finish before it reads a widget. Later tests put a gate between the page and the
 * worker that reads its lists, so that loading, late answers and a closed page can be observed
 * step by step. The last test walks through the views at a wide and a narrow width.
 */
#include "sync_backup_fixture.h"

#include "screens/settings/business_profile_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QSysInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QThreadPool>
#include <QToolButton>

namespace zelk::test {
namespace {

class SyncBackupPageTest : public SyncBackupTest {
 protected:
  // Walks the pages of the stack in a fixed order and returns the first visible one.
  // QWidget::isVisible() also needs the ancestors to be shown, so the result is empty while the
  // window is hidden, and a test that compares it with a name fails instead of passing by
  // accident.
  QString shownViewName() {
    auto* stack = child<QStackedWidget>("syncViews");
    for (const char* name : {"syncShareView", "teamUserEditor", "autoBackupView", "computerBackupView",
                             "driveBackupView", "restoreBackupView"}) {
      QWidget* view = stack->findChild<QWidget*>(QString::fromLatin1(name));
      if (view && view->isVisible()) return QString::fromLatin1(name);
    }
    return {};
  }
  // Reads the highlight from the "selected" property that the four buttons syncTab0 to syncTab3
  // carry, and returns the button's text. The text depends on the window width, so compare it with
  // the wording for the width that was opened.
  QString selectedEntry() {
    for (int i = 0; i < 4; ++i) {
      auto* entry = child<QPushButton>(QStringLiteral("syncTab%1").arg(i));
      if (entry->property("selected").toBool()) return entry->text();
    }
    return {};
  }
};

TEST_F(SyncBackupPageTest, BackupToPhoneOnAWideWindowShowsTheComputerView) {
  // "Backup to Phone" is the narrow wording of this entry. Opened by that name at 1366 pixels, the
  // page must still find the same feature and show it under its wide name, "Backup To Computer".
  open(QStringLiteral("Backup to Phone"), 1366);
  EXPECT_EQ(shownViewName(), "computerBackupView");
  EXPECT_EQ(selectedEntry(), "Backup To Computer");
  EXPECT_TRUE(child<QWidget>("syncSubNav")->isVisible());
  EXPECT_EQ(child<QWidget>("syncAppBar"), nullptr) << "inside the shell the shell's own back applies";
  EXPECT_EQ(child<QLabel>("computerHeading")->text(), "Backup To Computer");
  EXPECT_TRUE(child<QPushButton>("syncTab1")->styleSheet().contains("underline"));
  child<QPushButton>("syncTab3")->click();
  settle();
  EXPECT_EQ(shownViewName(), "restoreBackupView");
  EXPECT_EQ(screen->currentFeature(), "Restore Backup");
}

TEST_F(SyncBackupPageTest, SyncAndShareHasNoSubNavigationAndAPushedPageHasAnAppBar) {
  // The last argument places the page inside the shell, so it has no app bar of its own. The
  // second half of the test passes false and a close callback, and there the bar must exist.
  open(QStringLiteral("Sync & Share"), 1366, true);
  EXPECT_FALSE(child<QWidget>("syncSubNav")->isVisible());
  EXPECT_EQ(child<QWidget>("syncAppBar"), nullptr);
  EXPECT_EQ(shownViewName(), "syncShareView");
  EXPECT_TRUE(child<QLabel>("noTeamUsers")->isVisible());
  EXPECT_EQ(child<QLabel>("noTeamUsers")->text(), "No team users added yet. Click \"+ Add Users\" to invite.");

  int closes = 0;
  // The callback counts its calls, so the check after the click proves that Back closes the page
  // exactly once.
  open(QStringLiteral("Sync & Share"), 1366, false, [&closes] { ++closes; });
  ASSERT_NE(child<QWidget>("syncAppBar"), nullptr);
  EXPECT_EQ(child<QLabel>("syncAppBarTitle")->text(), "Sync & Share");
  click("syncBack");
  EXPECT_EQ(closes, 1);
  // The app bar title is not always the feature name: "Restore Backup" is titled "Backup &
  // Restore", while "Sync & Share" keeps its own name.
  open(QStringLiteral("Restore Backup"), 1366, false, [] {});
  EXPECT_EQ(child<QLabel>("syncAppBarTitle")->text(), "Backup & Restore");
}

TEST_F(SyncBackupPageTest, TheNarrowWindowRewordsTheViews) {
  struct Case {
    int width;
    const char* entry;
    const char* detected;
  };
  // The two widths sit on either side of the limit: 699 still gets the phone wording and 700 is
  // the first width with the computer wording. Moving the limit by one pixel in either direction
  // fails one of the cases.
  const Case cases[] = {{699, "Backup to Phone", "Backups on This Phone"},
                        {700, "Backup To Computer", "Detected Backups on This Device"}};
  for (const Case& c : cases) {
    open(QStringLiteral("Restore Backup"), c.width);
    EXPECT_EQ(child<QPushButton>("syncTab1")->text(), c.entry) << c.width;
    EXPECT_EQ(child<QLabel>("detectedTitle")->text(), c.detected) << c.width;
  }
}

TEST_F(SyncBackupPageTest, TheAccountCardShowsTheStoredNumberAndItsMenuOpensTheProfileAndTheSwitch) {
  open();
  EXPECT_EQ(child<QLabel>("accountNumber")->text(), "9876543210");
  state->updateSetting("user_phone", QString());
  screen->loadData();
  settle();
  EXPECT_EQ(child<QLabel>("accountNumber")->text(), "") << "a stored empty number wins over the company's phone";
  // The menu's length depends on whether a switch step is set. Without one, "Connected Devices" is
  // at index 1; with one, "Switch Mobile Number" takes index 1 and "Connected Devices" moves to 2.
  // Code that addresses actions by index has to allow for this.
  auto* menu = child<QMenu>("accountMenuList");
  ASSERT_EQ(menu->actions().size(), 2) << "no switch without the shell's switch step";
  EXPECT_EQ(menu->actions()[1]->text(), "Connected Devices (1)");
  menu->actions()[1]->trigger();
  settle();
  EXPECT_EQ(lastMessage(), "Connected device: this PC (" + QSysInfo::machineHostName() +
                               "). Other PCs that sync these books through the cloud are not listed.");
  menu->actions()[0]->trigger();
  settle();
  auto* profile = window->findChild<BusinessProfileDialog*>();
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(profile->isVisible());
  profile->reject();

  int switches = 0;
  // The step has to be set before open(), because the menu is built with the page. The menu is
  // then looked up again, as the earlier pointer belongs to the page that was open before.
  switchAccount = [&switches] { ++switches; };
  open();
  menu = child<QMenu>("accountMenuList");
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), "Manage Profile");
  EXPECT_EQ(menu->actions()[1]->text(), "Switch Mobile Number");
  EXPECT_EQ(menu->actions()[2]->text(), "Connected Devices (1)");
  menu->actions()[1]->trigger();
  EXPECT_EQ(switches, 1);
  EXPECT_FALSE(lastMessage().contains("not available"));
}

TEST_F(SyncBackupPageTest, AManualSyncReloadsAndReportsTheAnswer) {
  open();
  screen->performSyncRefresh();
  settle();
  EXPECT_FALSE(lastMessage().isEmpty());
  EXPECT_FALSE(screen->isLoading());
}

TEST_F(SyncBackupPageTest, AManualSyncRunsBesideThePageAndAnswersOnIt) {
  open();
  bool leftThePage = false;
  // The flag latches: once the provider has reported loading during any change it stays true.
  // Checking isLoading() only at the end would miss a loading state that came and went while the
  // sync ran.
  QObject::connect(state.get(), &AppProvider::changed, [&] { leftThePage = leftThePage || state->isLoading(); });
  // With requests held, the sync stops halfway, and the progress bar and the disabled button can
  // be checked. Nothing moves on until the test answers.
  sync.holdRequests = true;
  // Another PC stored a snapshot since: it is pulled and merged before the push.
  sync.etagAnswer = QStringLiteral("cloud-2");
  child<QToolButton>("syncRefresh")->click();
  settle();
  EXPECT_TRUE(screen->isSyncing());
  EXPECT_TRUE(child<QProgressBar>("syncProgress")->isVisible());
  EXPECT_FALSE(child<QToolButton>("syncRefresh")->isEnabled()) << "one sync at a time";
  shot(QStringLiteral("sync_running"));
  // The answers follow the order of the sync, first the restore that pulls the other snapshot and
  // then the backup that pushes the merged books.
  sync.answerRestore(true);
  sync.answerBackup(true);
  settle();
  EXPECT_FALSE(screen->isSyncing());
  EXPECT_FALSE(child<QProgressBar>("syncProgress")->isVisible());
  EXPECT_TRUE(lastMessage().startsWith("Cloud Sync Success")) << lastMessage().toStdString();
  EXPECT_FALSE(leftThePage) << "the root's loading state would show the dashboard again";
}

TEST_F(SyncBackupPageTest, StoredAutoBackupSettingsAreRead) {
  struct Case {
    std::optional<const char*> stored;
    bool on;
  };
  // Of the stored values tried here only "1" means on; "true" reads as off. A missing row means
  // on, so a company that never touched the setting has auto backup enabled.
  const Case cases[] = {{"0", false}, {"true", false}, {"1", true}, {std::nullopt, true}};
  for (const Case& c : cases) {
    // Removes what the previous round stored. Without this the last case would find the "1" of the
    // third one and pass without ever testing a missing row.
    db().execute("DELETE FROM app_settings WHERE key = 'auto_backup_enabled'");
    if (c.stored) helper.setSetting("auto_backup_enabled", QString::fromLatin1(*c.stored));
    helper.setSetting("auto_backup_destination", "ZelkBooks Cloud Vault");
    open(QStringLiteral("Auto Backup"));
    EXPECT_EQ(screen->autoBackupEnabled(), c.on) << c.stored.value_or("<absent>");
    EXPECT_EQ(child<QComboBox>("backupDestination")->currentText(), "ZelkBooks Cloud Vault");
  }
}

TEST_F(SyncBackupPageTest, AReadThatRunsPastItsLimitGivesAnEmptyList) {
  for (int i = 0; i < 500; ++i) helper.insertUserActivity(UserActivity{});
  EXPECT_EQ(DatabaseSyncBackupStore(60000).activities().size(), 500u);
  // A limit of -1 has run out before the read begins. The result is then an empty list and not the
  // part of the 500 rows read so far. The read after it, with the default limit, shows that an
  // expired limit does not linger on the connection.
  EXPECT_TRUE(DatabaseSyncBackupStore(-1).activities().empty());
  EXPECT_EQ(DatabaseSyncBackupStore().activities().size(), 500u) << "the handler is taken away again";
}

// The page shows at once with a loading line; its lists arrive when the worker answers.
TEST_F(SyncBackupPageTest, ThePageOpensWhileItsListsAreReadAndFillsWhenTheyArrive) {
  SyncUser user;
  user.name = QStringLiteral("Meena Gupta");
  user.phone = QStringLiteral("9876511111");
  user.role = QStringLiteral("Stock Keeper");
  helper.insertSyncUser(user);
  HeldPageStore held;
  // The gate is shut before open(), so the worker cannot answer before the loading state has been
  // checked.
  held.load.shut();
  pageStore = &held;
  holdsWorker = true;
  open();
  EXPECT_TRUE(screen->isLoading());
  EXPECT_TRUE(child<QLabel>("syncLoadingLine")->isVisible());
  EXPECT_TRUE(child<QWidget>("syncShareView")->isVisible()) << "the page is shown meanwhile";
  EXPECT_TRUE(screen->teamUsers().empty());
  // An empty list has two meanings: not read yet, or read and empty. The notice may appear only
  // for the second, so it stays hidden while the page loads.
  EXPECT_FALSE(child<QLabel>("noTeamUsers")->isVisible()) << "not known yet";
  shot(QStringLiteral("page_loading"));

  // Opened before holdsWorker is cleared, so that no load is still held when settle() runs.
  held.load.open();
  holdsWorker = false;
  settle();
  EXPECT_FALSE(screen->isLoading());
  EXPECT_FALSE(child<QLabel>("syncLoadingLine")->isVisible());
  ASSERT_EQ(screen->teamUsers().size(), 1u);
  EXPECT_EQ(screen->teamUsersModel().rowCount(), 1);
  EXPECT_FALSE(child<QLabel>("noTeamUsers")->isVisible());
}

// Loads that answer out of order: only the newest one's answer is shown, and none reaches a
// page that has gone.
TEST_F(SyncBackupPageTest, AnAnswerForAReplacedLoadOrAClosedPageIsDropped) {
  // Gives each load a gate of its own and a result that carries its number, so a test can let the
  // loads finish in whatever order it likes and tell from the user's name which answer the page
  // took.
  class NumberedLoads : public DatabaseSyncBackupStore {
   public:
    std::vector<Gate> gates;
    // A failed ASSERT leaves the test early with loads still held. The gates are opened first,
    // since waitForDone() would otherwise wait forever for a blocked job, and the wait ends before
    // the gates are destroyed.
    ~NumberedLoads() override {
      for (Gate& gate : gates) gate.open();
      QThreadPool::globalInstance()->waitForDone();
    }
    std::function<SyncBackupPageData()> pageDataJob() override {
      gates.emplace_back();
      gates.back().shut();
      // Counted after the new gate is added, so gates[0] belongs to "load 1" and gates[1] to "load
      // 2". The job captures the number by value because it runs later, when this function has
      // returned.
      const int number = static_cast<int>(gates.size());
      return gates.back().holding(std::function<SyncBackupPageData()>([number] {
        SyncBackupPageData data;
        SyncUser user;
        user.name = QStringLiteral("load %1").arg(number);
        data.teamUsers.push_back(user);
        return data;
      }));
    }
  } loads;
  pageStore = &loads;
  holdsWorker = true;
  open();
  screen->loadData();
  ASSERT_EQ(loads.gates.size(), 2u);
  loads.gates[1].open();
  // qWaitFor() keeps the event loop running so the answer can reach the page, and gives up after
  // 10 seconds. Waiting for the whole thread pool would not end here, because load 1 is still
  // behind its gate.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !screen->isLoading(); }, 10000));
  ASSERT_EQ(screen->teamUsers().size(), 1u);
  EXPECT_EQ(screen->teamUsers().front().name, "load 2");

  loads.gates[0].open();
  // Both steps are needed: the first makes sure the old load has finished on its worker, the
  // second delivers its answer to the page. With either one left out, the check below could pass
  // before the stale answer had arrived.
  QThreadPool::globalInstance()->waitForDone();
  settle();
  EXPECT_EQ(screen->teamUsers().front().name, "load 2") << "the older load answered last";

  screen->loadData();
  // The page goes away while load 3 is still held, so its answer comes after the page has been
  // destroyed. From here on the test must not use screen.
  window.reset();
  loads.gates[2].open();
  QThreadPool::globalInstance()->waitForDone();
  settle();  // the answer finds no page and goes nowhere
}

// The lists read again with as many rows as before: each row shows what it holds now, and a
// backup row whose kind alone changed moves to the other kind's history.
TEST_F(SyncBackupPageTest, ListsReadAgainWithAsManyRowsShowWhatChangedInThem) {
  UserActivity activity;
  activity.userName = QStringLiteral("Asha");
  activity.action = QStringLiteral("Invoice Created");
  activity.details = QStringLiteral("Created invoice INV-1");
  helper.insertUserActivity(activity);
  BackupLog log;
  log.type = QStringLiteral("Computer Backup");
  log.fileName = QStringLiteral("ZelkBooks_Backup_1.bkp");
  helper.insertBackupLog(log);
  open(QStringLiteral("Backup To Computer"));
  // The two histories each hold a table named "logsTable", so the search starts from the panel of
  // the wanted kind.
  auto historyRows = [this](const char* kind) {
    return child<QWidget>(kind)->findChild<QTableView*>(QStringLiteral("logsTable"))->model()->rowCount();
  };
  auto entryText = [this] {
    const UserActivityModel& model = screen->activityModel();
    return model.data(model.index(0, UserActivityModel::kEntry), Qt::DisplayRole).toString();
  };
  ASSERT_EQ(historyRows("logs:ComputerBackup"), 1);
  ASSERT_EQ(historyRows("logs:AutoBackup"), 0);
  ASSERT_EQ(entryText(), "Asha - Invoice Created\nCreated invoice INV-1");

  // Both updates go straight to the database and leave the row counts alone. A refresh that only
  // compared counts would see one activity and one log as before and keep the old text and the old
  // history.
  helper.database().exec("UPDATE user_activities SET details = 'Created invoice INV-2'");
  helper.database().exec("UPDATE backup_logs SET type = 'Auto Backup'");
  screen->loadData();
  settle();
  EXPECT_EQ(entryText(), "Asha - Invoice Created\nCreated invoice INV-2");
  EXPECT_EQ(historyRows("logs:ComputerBackup"), 0);
  EXPECT_EQ(historyRows("logs:AutoBackup"), 1);
}

TEST_F(SyncBackupPageTest, EveryViewLooksRightWideAndNarrow) {
  SyncUser user;
  user.name = QStringLiteral("Meena Gupta");
  user.phone = QStringLiteral("9876511111");
  user.role = QStringLiteral("Stock Keeper");
  user.createdAt = QStringLiteral("2024-03-05T10:00:00.000");
  helper.insertSyncUser(user);
  BackupLog log;
  log.type = QStringLiteral("Computer Backup");
  log.fileName = QStringLiteral("ZelkBooks_Backup_20240305_140709.bkp");
  log.fileSize = QStringLiteral("12.5 KB");
  log.destination = QStringLiteral("Local PC (Downloads)");
  log.timestamp = QStringLiteral("2024-03-05T14:07:09.000");
  helper.insertBackupLog(log);
  pageDrive.connectedEmail = QStringLiteral("asha@example.test");
  // Chosen to check the rounding and the units: 1234 / 1024 is about 1.205 and shows as "1.2 KB",
  // and 15 * 1024^3 shows as "15.0 GB". The LL suffix makes the product 64 bits wide, as
  // 16106127360 does not fit a 32-bit int.
  pageDrive.quota = DriveQuota{1234, 15LL * 1024 * 1024 * 1024, std::nullopt};
  const char* features[] = {"Sync & Share", "Auto Backup", "Backup To Computer", "Backup To Drive", "Restore Backup"};
  for (int width : {1366, 600}) {
    for (const char* feature : features) {
      open(QString::fromLatin1(feature), width);
      // Turns the feature into a file name; "Sync & Share" at 1366 becomes "Sync_n_Share_1366".
      const QString name =
          QString::fromLatin1(feature).replace(' ', '_').replace('&', 'n') + "_" + QString::number(width);
      const QImage image = window->grab().toImage();
      EXPECT_FALSE(image.isNull());
      image.save(shot(name));
      EXPECT_FALSE(shownViewName().isEmpty()) << feature;
      // The page never scrolls sideways; a table may, inside its own view.
      for (const QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (area->isVisible() && !qobject_cast<const QAbstractItemView*>(area->widget())) {
          EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << feature << " at " << width;
        }
      }
    }
    open(QStringLiteral("Sync & Share"), width);
    // front() is valid because the user was inserted before the first open(), so each page opened
    // here lists one team user.
    screen->openUserEditor(screen->teamUsers().front());
    settle();
    shot(QStringLiteral("editor_") + QString::number(width));
    EXPECT_EQ(shownViewName(), "teamUserEditor");
  }
  open(QStringLiteral("Backup To Drive"));
  EXPECT_EQ(child<QLabel>("quotaText")->text(), "Storage Quota: 1.2 KB used of 15.0 GB");
}

}  // namespace
}  // namespace zelk::test
