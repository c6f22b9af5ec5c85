#pragma once

#include "../../providers/database_state_fixture.h"
#include "screens/sync_backup/auto_backup_scheduler.h"
#include "screens/sync_backup/sync_backup_models.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "core/utils/text_sink.h"
#include "services/google_drive_service.h"
#include "support/fake_platform.h"
#include "support/qt_printers.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace zelk::test {

// A Drive account whose answers the test sets; a held restore answers when released.
class PageDrive : public GoogleDriveService {
 public:
  std::optional<QString> connectedEmail;
  std::optional<GoogleAccount> signInAnswer;
  std::optional<DriveQuota> quota;
  bool backupAnswer = true;
  bool restoreAnswer = true;
  bool holdRestore = false;
  bool holdBackup = false;
  BoolCallback pendingBackup;
  int backups = 0, restores = 0, signIns = 0, signOuts = 0;
  BoolCallback pendingRestore;

  void backupDatabase(bool, BoolCallback done) override {
    ++backups;
    if (holdBackup)
      pendingBackup = std::move(done);
    else
      done(backupAnswer);
  }
  void restoreDatabase(BoolCallback done) override {
    ++restores;
    if (holdRestore)
      pendingRestore = std::move(done);
    else
      done(restoreAnswer);
  }
  void signIn(AccountCallback done) override {
    ++signIns;
    if (signInAnswer) connectedEmail = signInAnswer->email;
    done(signInAnswer);
  }
  void signOut() override {
    ++signOuts;
    connectedEmail.reset();
  }
  void getConnectedEmail(TextCallback done) override { done(connectedEmail); }
  void getStorageQuota(QuotaCallback done) override { done(quota); }
  void releaseBackup(bool ok) {
    if (auto done = std::exchange(pendingBackup, {})) done(ok);
  }
  void releaseRestore(bool ok) {
    if (auto done = std::exchange(pendingRestore, {})) done(ok);
  }
};

// Holds the jobs made through it on their worker until the test opens it; open at first.
class Gate {
 public:
  void shut() { *open_ = false; }
  void open() { *open_ = true; }
  template <class T, class... Args>
  std::function<T(Args...)> holding(std::function<T(Args...)> job) const {
    return [open = open_, job = std::move(job)](Args... args) {
      while (!*open) QThread::msleep(2);
      return job(std::forward<Args>(args)...);
    };
  }

 private:
  std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
};

// The books' store whose page jobs wait at gates the test opens, and whose export can be made
// to fail.
class HeldPageStore : public DatabaseSyncBackupStore {
 public:
  Gate load, exporting, restoring;
  QString exportFailure;
  // No job outlives the test: whatever still waits runs now.
  ~HeldPageStore() override {
    for (Gate* gate : {&load, &exporting, &restoring}) gate->open();
    QThreadPool::globalInstance()->waitForDone();
  }
  std::function<SyncBackupPageData()> pageDataJob() override {
    return load.holding(DatabaseSyncBackupStore::pageDataJob());
  }
  ExportJob exportJobWithProgress(JobProgress progress) override {
    ExportJob job = DatabaseSyncBackupStore::exportJobWithProgress(std::move(progress));
    if (!exportFailure.isEmpty())
      job = [failure = exportFailure.toStdString()](TextSink&) { throw std::runtime_error(failure); };
    return exporting.holding(std::move(job));
  }
  std::function<RowMap()> restoreJob(const QByteArray& utf8, JobProgress progress) override {
    return restoring.holding(DatabaseSyncBackupStore::restoreJob(utf8, std::move(progress)));
  }
};

// The page in a window over a fresh database, with its folders under the test's home, the
// questions answered by `answer` and recorded, refusals recorded.
class SyncBackupTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  SyncBackupScreen* screen = nullptr;
  ScopedDesktop desktop;
  PageDrive pageDrive;
  DatabaseSyncBackupStore store;
  SyncBackupStore* pageStore = nullptr;  // instead of `store` when set
  QStringList denied, questions;
  bool answer = true;
  std::function<std::optional<PickedFile>()> pick;
  std::function<void()> switchAccount;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    desktop.shell.downloads = downloadsDir();
    desktop.shell.documents = documentsDir();
    QDir().mkpath(downloadsDir());
    QDir().mkpath(documentsDir());
    // Drive needs the program's own Google client on the PC.
    helper.setSetting("google_oauth_client_id", "zelk-test.apps.example");
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
  }
  void TearDown() override {
    window.reset();
    state.reset();
  }

  SyncBackupScreen& open(const QString& feature = QStringLiteral("Sync & Share"), int width = 1366,
                         bool isSyncTab = false, std::function<void()> close = {}) {
    window = std::make_unique<QWidget>();
    window->resize(width, 820);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    SyncBackupScreen::Services services;
    services.store = pageStore ? pageStore : &store;
    services.drive = &pageDrive;
    services.sync = &sync;
    services.clock = &clock;
    services.close = std::move(close);
    services.deny = [this](const QString& action) { denied << action; };
    services.confirm = [this](QWidget*, const QString& title, const QString& text, const QString&) {
      questions << title + "|" + text;
      return answer;
    };
    if (pick) services.pickFile = [this] { return pick(); };
    services.switchAccount = switchAccount;
    screen = new SyncBackupScreen(*state, feature, isSyncTab, services);
    layout->addWidget(screen);
    window->show();
    settle();
    return *screen;
  }
  void settle() {
    drainWorkers();
    // An automatic backup copies on a worker thread; its end comes back through the event loop
    // and starts the page's load.
    auto* page = window ? window->findChild<SyncBackupScreen*>() : nullptr;
    if (page && page->autoBackup().isRunning() && !holdsAutoBackup) {
      [[maybe_unused]] const bool finished = QTest::qWaitFor(
          [page] {
            QApplication::processEvents();
            return !page->autoBackup().isRunning();
          },
          20000);
      drainWorkers();
    }
  }
  // The page reads and writes the books on the shared pool's workers; their answers come back
  // through the event loop and may start the next job (a restore's reload of the lists), so
  // the loop runs until the pool has stayed idle for a few turns.
  void drainWorkers() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    for (int i = 0, idle = 0; i < 200 && idle < 3; ++i) {
      timers.advance(0);
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (holdsWorker || pool.activeThreadCount() == 0) {
        ++idle;
      } else {
        idle = 0;
        pool.waitForDone(20000);
      }
    }
  }
  // Set while a test keeps an automatic backup running on purpose.
  bool holdsAutoBackup = false;
  // Set while a test keeps a job of the page waiting on the pool on purpose.
  bool holdsWorker = false;
  template <class T>
  T* child(const QString& name) {
    return window->findChild<T*>(name);
  }
  void click(const QString& name) {
    auto* b = child<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    b->click();
    settle();
  }
  QString lastMessage() {
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  // The kind of the newest message bar (MessageKind as a number), -1 without one.
  int lastMessageKind() {
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? -1 : bars.last()->property("kind").toInt();
  }
  // The open dialog with this object name (dialogs hang off the window).
  QDialog* dialog(const QString& name) {
    for (QDialog* d : window->findChildren<QDialog*>(name))
      if (d->isVisible()) return d;
    return nullptr;
  }
  QStringList dialogLines(QDialog* d) {
    QStringList lines;
    for (QLabel* l : d->findChildren<QLabel*>(QStringLiteral("dialogLine"))) lines << l->text();
    return lines;
  }
  void closeDialogs() {
    for (QDialog* d : window->findChildren<QDialog*>()) d->close();
    settle();
  }
  void signInAs(const QString& role) {
    SyncUser user;
    user.id = 99;
    user.name = QStringLiteral("Sunil");
    user.phone = QStringLiteral("9000000001");
    user.role = role;
    state->setCurrentUser(user);
  }
  qint64 count(const char* table) {
    return db().queryOne(std::string("SELECT COUNT(*) AS n FROM ") + table)["n"].get<qint64>();
  }
  QString shot(const QString& name) {
    const QString dir = outputDir() + "/sync_backup";
    QDir().mkpath(dir);
    const QString path = dir + "/" + name + ".png";
    window->grab().save(path);
    return path;
  }
};

}  // namespace zelk::test
