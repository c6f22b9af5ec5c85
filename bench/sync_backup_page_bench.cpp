// The sync and backup page over books of 100,000 documents of 5 lines (and a shop's years of
// activity log and backup history) while the window keeps working: a 10 ms timer stands for
// the user's input, and the longest gap between its ticks is how long an interaction would have
// waited (the target is 100 ms). One case each: the page's load, the computer backup and the
// JSON restore of that backup.
#include "core/database/db_helper.h"
#include "platform/desktop_shell.h"
#include "platform/huge_page_heap.h"
#include "providers/app_provider.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/google_drive_service.h"
#include "support/loaded_books.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kDocuments = 100000;
constexpr int kActivities = 20000;
constexpr int kBackupLogs = 2000;

QTemporaryDir& home() {
  static QTemporaryDir dir;
  return dir;
}

// Downloads and Documents in the throwaway home; nothing opens a file manager.
class QuietDesktop final : public zelk::DesktopShell {
 public:
  QString downloadsFolder() override { return home().filePath("Downloads"); }
  QString documentsFolder() override { return home().filePath("Documents"); }
  bool revealFile(const QString&) override { return true; }
  bool openWithSystem(const QUrl&) override { return true; }
  std::optional<QString> pickFile(const QString&, const QString&) override { return std::nullopt; }
};

// No Google account is connected.
class NoDrive final : public GoogleDriveService {
 public:
  void getConnectedEmail(TextCallback done) override { done(std::nullopt); }
};

void makeBooks() {
  static const bool made = [] {
    bench_books::Shape shape;
    shape.documents = kDocuments;
    shape.linesPerDocument = 5;
    shape.paymentsPerTen = 0;
    bench_books::fillSharedBooksOnce(shape);
    sql::Connection& db = DBHelper::instance().database();
    sql::Transaction rows(db);
    for (int i = 0; i < kActivities; ++i)
      db.execute(
          "INSERT INTO user_activities (userName, action, details, timestamp) VALUES (?, ?, ?, ?)",
          {"Current User", "Invoice Created", "Created invoice INV-" + std::to_string(i), "2024-03-05T10:00:00.000"});
    for (int i = 0; i < kBackupLogs; ++i)
      db.execute(
          "INSERT INTO backup_logs (type, fileName, fileSize, destination, status, timestamp) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {"Auto Backup", "ZelkBooks_AutoBackup_" + std::to_string(i) + ".bkp", "210.5 MB",
           "Downloads Folder / Local Storage", "Success", "2024-03-05T20:00:00.000"});
    rows.commit();
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
  }();
  (void)made;
}

// The window's input while an action runs: every 10 ms a key into a field and, where the books
// stay writable beside the action, a setting written as a page would.
struct Input {
  explicit Input(bool writes) : writes(writes) {
    field.show();
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [this] {
      at.push_back(clock.nsecsElapsed());
      QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      QApplication::sendEvent(&field, &key);
      // A line of thousands of letters would cost each key its own layout of all of them.
      if (field.text().size() > 64) field.setText(field.text().right(8));
      if (this->writes) DBHelper::instance().setSetting(QStringLiteral("bench_typing"), field.text().right(8));
    });
  }
  void start() {
    at.clear();
    clock.start();
    at.push_back(0);
    ticks.start();
  }
  void stop() {
    ticks.stop();
    at.push_back(clock.nsecsElapsed());
  }
  // The longest gap between two ticks, leaving out the one that holds `skipNs` (none when
  // negative).
  double longestGapMs(qint64 skipNs = -1) const {
    double longest = 0;
    for (std::size_t i = 1; i < at.size(); ++i) {
      if (skipNs >= 0 && at[i - 1] < skipNs && skipNs <= at[i]) continue;
      longest = std::max(longest, static_cast<double>(at[i] - at[i - 1]) / 1e6);
    }
    return longest;
  }
  double gapHoldingMs(qint64 ns) const {
    for (std::size_t i = 1; i < at.size(); ++i)
      if (at[i - 1] < ns && ns <= at[i]) return static_cast<double>(at[i] - at[i - 1]) / 1e6;
    return 0;
  }
  qint64 nowNs() const { return clock.nsecsElapsed(); }

  bool writes;
  QLineEdit field;
  QTimer ticks;
  QElapsedTimer clock;
  std::vector<qint64> at;
};

// The page in a window as the shell shows it, over the state of the loaded books.
struct Page {
  explicit Page(AppProvider& state, const QString& feature) {
    window.resize(1366, 820);
    auto* layout = new QVBoxLayout(&window);
    zelk::SyncBackupScreen::Services services;
    services.drive = &drive;
    services.confirm = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
    screen = new zelk::SyncBackupScreen(state, feature, false, services);
    layout->addWidget(screen);
    window.show();
  }
  NoDrive drive;
  QWidget window;
  zelk::SyncBackupScreen* screen = nullptr;
};

void waitUntil(const std::function<bool()>& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 600000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void closeDialogs(QWidget& window) {
  for (QDialog* dialog : window.findChildren<QDialog*>()) dialog->close();
  QApplication::processEvents();
}

// The program's own state over the books, as it starts: its full loads read on a worker.
AppProvider& loadedState() {
  static std::unique_ptr<AppProvider> state = [] {
    auto provider = std::make_unique<AppProvider>();
    waitUntil([&] { return !provider->isLoading() && !provider->readingBooks(); });
    return provider;
  }();
  return *state;
}

void BM_PageLoad(benchmark::State& state) {
  makeBooks();
  AppProvider& books = loadedState();
  Input input(true);
  double loadMs = 0;
  std::size_t activities = 0;
  for (auto _ : state) {
    input.start();
    Page page(books, QStringLiteral("Sync & Share"));
    waitUntil([&] { return !page.screen->isLoading(); });
    loadMs = static_cast<double>(input.nowNs()) / 1e6;
    input.stop();
    activities = page.screen->userActivities().size();
  }
  if (activities != static_cast<std::size_t>(kActivities)) state.SkipWithError("the activity log was not read whole");
  state.counters["load_ms"] = loadMs;
  state.counters["longest_wait_ms"] = input.longestGapMs();
  state.counters["activities"] = static_cast<double>(activities);
}
BENCHMARK(BM_PageLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ComputerBackup(benchmark::State& state) {
  makeBooks();
  AppProvider& books = loadedState();
  Page page(books, QStringLiteral("Backup To Computer"));
  waitUntil([&] { return !page.screen->isLoading(); });
  Input input(true);
  const QString folder = QDir(home().filePath("Downloads")).filePath("ZelkBooks");
  double backupMs = 0, fileMB = 0;
  bool ok = true;
  for (auto _ : state) {
    QDir(folder).removeRecursively();
    input.start();
    page.screen->createComputerBackup();
    waitUntil([&] { return !page.screen->isBackingUp() && !page.screen->isLoading(); });
    backupMs = static_cast<double>(input.nowNs()) / 1e6;
    input.stop();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    ok = ok && files.size() == 1;
    fileMB = files.isEmpty() ? 0 : static_cast<double>(files.front().size()) / 1e6;
    closeDialogs(page.window);
  }
  if (!ok) state.SkipWithError("the backup file was not written");
  state.counters["backup_ms"] = backupMs;
  state.counters["longest_wait_ms"] = input.longestGapMs();
  state.counters["file_MB"] = fileMB;
}
BENCHMARK(BM_ComputerBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JsonRestore(benchmark::State& state) {
  makeBooks();
  AppProvider& books = loadedState();
  const QString backup = home().filePath("ZelkBooks_Backup_bench.bkp");
  if (!QFileInfo::exists(backup)) {
    QFile file(backup);
    file.open(QIODevice::WriteOnly);
    file.write(zelk::DatabaseSyncBackupStore::shared().exportFullJson().toUtf8());
  }
  Page page(books, QStringLiteral("Restore Backup"));
  waitUntil([&] { return !page.screen->isLoading(); });
  // The restore holds the books' write lock until its commit, so the input here only types: a
  // write of the window would wait for the commit.
  Input input(false);
  double restoreMs = 0, reloadGapMs = 0, longestWithReload = 0, longest = 0;
  bool ok = true;
  for (auto _ : state) {
    qint64 reloaded = -1;
    // The first change the state tells is its taking of the books read again.
    auto watch = QObject::connect(&books, &AppProvider::changed, [&] {
      if (reloaded < 0) reloaded = input.nowNs();
    });
    input.start();
    page.screen->smartRestoreBackupFile(backup);
    // Until the page is done and the state has taken the books read again after the restore.
    waitUntil([&] { return !page.screen->isRestoring() && !page.screen->isLoading() && !books.readingBooks(); });
    restoreMs = static_cast<double>(input.nowNs()) / 1e6;
    input.stop();
    QObject::disconnect(watch);
    ok = ok && page.window.findChild<QDialog*>(QStringLiteral("restoreResultDialog")) != nullptr &&
         books.invoices().size() >= static_cast<std::size_t>(kDocuments) && reloaded >= 0;
    // The gap that holds the state's taking of the books read again is told apart from the
    // page's own waits.
    longest = std::max(longest, input.longestGapMs(reloaded));
    longestWithReload = std::max(longestWithReload, input.longestGapMs());
    reloadGapMs = input.gapHoldingMs(reloaded);
    closeDialogs(page.window);
  }
  if (!ok) state.SkipWithError("the restore did not bring the books back");
  state.counters["restore_ms"] = restoreMs;
  state.counters["longest_wait_ms"] = longest;
  state.counters["reload_gap_ms"] = reloadGapMs;
  state.counters["longest_wait_with_reload_ms"] = longestWithReload;
}
BENCHMARK(BM_JsonRestore)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Started as the program starts, so memory costs what it costs there.
  zelk::restartWithHugePageHeap(argv);
  qputenv("HOME", home().path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home().filePath(".config").toUtf8());
  qputenv("XDG_DATA_HOME", home().filePath(".local/share").toUtf8());
  QApplication app(argc, argv);
  QuietDesktop desktop;
  zelk::setDesktopShell(&desktop);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zelk::setDesktopShell(nullptr);
  return 0;
}
