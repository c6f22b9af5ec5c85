// A scheduled automatic backup of books with 100,000 documents of 5 lines, to the local folder
// and to the Drive stand-in on 127.0.0.1, while the window keeps working: a 10 ms timer stands
// for the user's input and the longest gap between its ticks is how long an interaction would
// have waited (the target is 100 ms). Each tick also writes a setting, so the books stay
// writable beside the copy.
#include "core/database/db_helper.h"
#include "platform/huge_page_heap.h"
#include "providers/app_provider.h"
#include "screens/sync_backup/auto_backup_scheduler.h"
#include "services/google_drive_service.h"
#include "support/drive_stand_in.h"
#include "support/loaded_books.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kDocuments = 100000;

void makeBooks() {
  bench_books::Shape shape;
  shape.documents = kDocuments;
  shape.linesPerDocument = 5;
  shape.paymentsPerTen = 0;
  bench_books::fillSharedBooksOnce(shape);
}

// Runs the scheduled backup to `destination` once per iteration while the input timer ticks.
void backupBesideTheWindow(benchmark::State& state, const QString& destination, GoogleDriveService* drive) {
  makeBooks();
  AppProvider::Services services;
  services.autoStart = false;
  AppProvider books(services);
  QTemporaryDir out;
  zelk::AutoBackupScheduler::Services backup;
  backup.folder = [&out] { return out.path(); };
  backup.drive = drive;
  zelk::AutoBackupScheduler scheduler(books, backup);
  QLineEdit field;
  field.show();

  double longestGapMs = 0, runMs = 0;
  int ticks = 0;
  bool ok = true;
  for (auto _ : state) {
    QElapsedTimer run, sinceTick;
    QTimer input;
    input.setInterval(10);
    QObject::connect(&input, &QTimer::timeout, [&] {
      longestGapMs = std::max(longestGapMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
      sinceTick.restart();
      ++ticks;
      QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      QApplication::sendEvent(&field, &key);
      DBHelper::instance().setSetting(QStringLiteral("bench_typing"), field.text().right(8));
    });
    std::optional<zelk::AutoBackupOutcome> outcome;
    QObject::connect(&scheduler, &zelk::AutoBackupScheduler::runFinished,
                     [&](const zelk::AutoBackupOutcome& o) { outcome = o; });
    run.start();
    sinceTick.start();
    input.start();
    scheduler.run(zelk::AutoBackupScheduler::Trigger::schedule, destination);
    while (!outcome && run.elapsed() < 600000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    runMs = static_cast<double>(run.elapsed());
    input.stop();
    QObject::disconnect(&scheduler, nullptr, nullptr, nullptr);
    ok = ok && outcome && outcome->succeeded();
  }
  if (!ok) state.SkipWithError("the backup failed");
  qint64 bytes = 0;
  for (const QFileInfo& file : QDir(out.path()).entryInfoList(QDir::Files)) bytes += file.size();
  state.counters["backup_ms"] = runMs;
  state.counters["longest_wait_ms"] = longestGapMs;
  state.counters["ticks"] = ticks;
  state.counters["files_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ScheduledBackupBesideTheWindow(benchmark::State& state) {
  backupBesideTheWindow(state, QStringLiteral("Downloads Folder / Local Storage"), nullptr);
}
BENCHMARK(BM_ScheduledBackupBesideTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScheduledDriveBackupBesideTheWindow(benchmark::State& state) {
  makeBooks();
  bench_books::DriveStandIn standIn;
  if (!standIn.ok()) {
    state.SkipWithError("the Drive stand-in did not start");
    return;
  }
  backupBesideTheWindow(state, QStringLiteral("Google Drive Cloud Storage"), standIn.drive.get());
  state.counters["uploaded_MB"] = static_cast<double>(standIn.google.lastUploadBytes()) / 1e6;
}
BENCHMARK(BM_ScheduledDriveBackupBesideTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Started as the program starts, so memory costs what it costs there.
  zelk::restartWithHugePageHeap(argv);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
