/*
 * Provides the shared base for the shell tests: a real AppProvider and ShellScreen running on an
 * in-memory store, scripted services and a manual clock. A test fills the store, calls makeShell
 * (or makeState first, when it needs the state early), acts on the shell and calls settle before
 * checking. Actions the shell hands to its services end in RecordingOperations or in fixture
 * fields, where they are counted and can be made to fail.
 */
#pragma once

#include "../../providers/fake_cloud.h"
#include "../../providers/memory_books_store.h"
#include "../../providers/scripted_services.h"
#include "providers/app_provider.h"
#include "providers/shell_operations.h"
#include "screens/shell/shell_screen.h"
#include "support/reports_ready.h"
#include "support/fake_clock.h"
#include "support/test_env.h"
#include "widgets/badge.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelk::test {

// Records what the shell starts; notices come from `built`, as the state's refresh would.
class RecordingOperations final : public ShellOperations {
 public:
  // Keeps a reference to the fixture's pointer rather than its value, because this object is built
  // while that pointer is still null and makeState fills it later.
  explicit RecordingOperations(AppProvider*& state) : state_(state) {}
  std::vector<ZelkNotification> built;
  int refreshes = 0, cloudChecks = 0, staffLogouts = 0, accountLogouts = 0, forgets = 0;
  // Makes both the staff and the account sign-out throw, after the attempt has been counted.
  bool failLogout = false;
  // Account sign-outs that push first answer with unsent changes while this is set.
  bool pushFails = false;
  bool failBackup = false;
  // Account sign-outs answer that the books could not be cleared while this is set.
  bool resetFails = false;
  std::vector<UnsentChanges> logoutModes;
  QStringList backupPaths;
  // Runs as an account sign-out starts, to see what the screen shows at that moment.
  std::function<void()> beforeAccountLogout;

  void refreshZelkNotifications() override {
    ++refreshes;
    if (state_) state_->setZelkNotifications(built);
  }
  // Calls done before returning, so callers see the answer synchronously.
  void checkForCloudUpdates(std::function<void()> done) override {
    ++cloudChecks;
    done();
  }
  void syncWithCloud(std::function<void(CloudSyncResult)> done) override { done({true, {}}); }
  void logoutCurrentUser() override {
    ++staffLogouts;
    if (failLogout) throw std::runtime_error("store closed");
  }
  // The outcome is chosen in order: a throw without calling done, then unsent changes, then a
  // failed clearing, then success. The mode is recorded before any of these, so failed attempts
  // show in logoutModes too. With pushFails set, pushFirst is answered with unsent changes while a
  // following discard goes past that check and can succeed.
  void logoutAccount(UnsentChanges mode, std::function<void(AccountLogoutResult)> done) override {
    ++accountLogouts;
    if (beforeAccountLogout) beforeAccountLogout();
    logoutModes.push_back(mode);
    if (failLogout) throw std::runtime_error("store closed");
    if (mode == UnsentChanges::pushFirst && pushFails) {
      done({false, true, QStringLiteral("Some changes have not reached the cloud yet.")});
      return;
    }
    if (resetFails) {
      done({false, false, QStringLiteral("The books on this PC could not be cleared, so you stay signed in.")});
      return;
    }
    done({true, false, {}});
  }
  // A failing save throws before the path is recorded, so backupPaths holds successful saves.
  void saveBackupFile(const QString& path) override {
    if (failBackup) throw std::runtime_error("disk full");
    backupPaths << path;
  }
  void forgetRegistration() override { ++forgets; }

 private:
  AppProvider*& state_;
};

// Builds a staff user from the listed rights. Each known module and action is first written as
// false, then the grid turns on what it names: {{"Sale", {"view"}}} leaves Sale with view and
// without create.
inline SyncUser staffWith(std::initializer_list<std::pair<const char*, std::initializer_list<const char*>>> grid,
                          const QString& role = QStringLiteral("Salesman")) {
  SyncUser user;
  user.id = 7;
  user.name = QStringLiteral("Ravi");
  user.role = role;
  PermissionMap map;
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = false;
  for (const auto& [module, actions] : grid)
    for (const char* action : actions) map[QString::fromLatin1(module)][QString::fromLatin1(action)] = true;
  user.permissions = map;
  return user;
}

class ShellTest : public ::testing::Test {
 protected:
  // A fixed time keeps results that depend on the date the same from run to run.
  ManualClock clock{QDateTime(QDate(2026, 12, 14), QTime(21, 5)).toMSecsSinceEpoch()};
  ManualTimers timers{clock};
  MemoryBooksStore store;
  ScriptedSyncService sync;
  ScriptedDeviceIdentity identity;
  CountingDrive drive;
  std::unique_ptr<AppProvider> state;
  // Must stay declared before operations, which binds a reference to it.
  AppProvider* statePtr = nullptr;
  RecordingOperations operations{statePtr};
  int updateChecks = 0, manualUpdateChecks = 0;
  QString suggestedBackupPath, backupPathAnswer;
  std::unique_ptr<QWidget> window;
  ShellScreen* shell = nullptr;
  QStringList openedUrls;
  // The file an import reads, in place of the file dialog.
  std::function<std::optional<QString>(QWidget*, const QString&)> chooseImportFile =
      [](QWidget*, const QString&) { return std::optional<QString>(); };

  void SetUp() override { theme::apply(); }
  // The window owns the shell, and the shell was built on a reference to the state, so the window
  // has to go first.
  void TearDown() override {
    window.reset();
    state.reset();
  }

  AppProvider& makeState() {
    // Loading happens here, so data a test wants in the initial load must already be in the store.
    state = std::make_unique<AppProvider>(scriptedServices(store, sync, identity, drive, clock, timers));
    statePtr = state.get();
    state->loadAllData();
    return *state;
  }

  // Reuses a state made earlier, so a test can prepare it first. The returned shell belongs to the
  // window and lives until the window is replaced or torn down.
  ShellScreen& makeShell(QSize size = {1366, 768}) {
    if (!state) makeState();
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ShellScreen::Services services;
    services.operations = &operations;
    services.timers = &timers;
    // A silent check raises updateChecks and one the user asked for raises manualUpdateChecks.
    services.checkForUpdates = [this](QWidget*, bool silent) { ++(silent ? updateChecks : manualUpdateChecks); };
    // Looks up the fixture's function at call time, so a test may replace it after the shell is
    // built.
    services.chooseImportFile = [this](QWidget* parent, const QString& title) { return chooseImportFile(parent, title); };
    services.openUrl = [this](const QString& url) { openedUrls << url; };
    services.chooseBackupPath = [this](QWidget*, const QString& suggested) {
      suggestedBackupPath = suggested;
      return backupPathAnswer;
    };
    shell = new ShellScreen(*state, services);
    layout->addWidget(shell);
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    return *shell;
  }

  // Several passes are made because handling one event can post others. A report still unfinished
  // after the wait fails the test.
  void settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    // A reports page computes beside the window.
    EXPECT_TRUE(waitForReports(window.get()));
  }

  // Reads the first bar found under the window, or gives an empty string when there is none. Where
  // several bars may be present, search for them all instead.
  QString messageBarText() const {
    auto* bar = window->findChild<QLabel*>(QStringLiteral("messageBar"));
    return bar ? bar->text() : QString();
  }

  void screenshot(QWidget* widget, const QString& name) {
    const QString dir = outputDir() + "/shell";
    QDir().mkpath(dir);
    widget->grab().save(dir + "/" + name + ".png");
  }
};

}  // namespace zelk::test
