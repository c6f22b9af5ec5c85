#pragma once

#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/sync_backup_store.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AppProvider;
class GoogleDriveService;
class QThread;

namespace zelk {

class Clock;
class TimerHandle;
class TimerSource;

// What one auto-backup run did: the history row it wrote and what each step answered.
struct AutoBackupOutcome {
  QString fileName;
  QString size;
  QString destination;
  QString status;  // the row's status ("Success", "Failed", "Partial (… failed)")
  QString timestamp;
  std::vector<sync_backup::StepResult> steps;
  // Why the run ended before its steps had answered (the export, the history row); empty when
  // every step answered.
  QString failure;
  // What the local file's write answered when it failed ("No space left on device").
  QString detail;
  // Where the local file went, as the user knows the folder ("Documents > ZelkBooks"); empty
  // when no local file was written.
  QString savedIn;
  bool scheduled = false;  // started by the schedule or the close, not by "Backup Now"
  bool succeeded() const { return failure.isEmpty() && status == QLatin1String("Success"); }
  // "the export failed: …" or the steps' summary, for a message or a notice.
  QString problem() const;
};

// Runs the auto backups: "Backup Now" on the page, the stored frequency on the timers, and the
// backup at the close. The export and the local file are made on a worker thread, so the window
// keeps answering while the books are copied; the cloud and Drive steps are the services' own
// asynchronous calls. One run at a time. A scheduled run that fails writes its row with the real
// status and leaves one notice; the next slot tries again. Earlier files stay untouched by a
// failed run; after a good local copy only the auto-backup files beyond the kept number go.
class AutoBackupScheduler : public QObject {
  Q_OBJECT
 public:
  struct Services {
    SyncBackupStore* store = nullptr;     // the books' database when null
    GoogleDriveService* drive = nullptr;  // the shared service when null
    Clock* clock = nullptr;               // the system clock when null
    TimerSource* timers = nullptr;        // Qt's timers when null
    // The folder of the local files; the export folder when empty. Read on the UI thread.
    std::function<QString()> folder;
    // Writes a whole file of the text `fill` writes to the sink, all or nothing (the worker thread
    // calls it); FileDownloadService::writeWhole when empty.
    std::function<void(const QString& path, const ExportJob& fill)> writeFile;
  };
  enum class Trigger { manual, schedule, exit };

  // The schedule is looked at once a minute, so a changed frequency, a sleeping PC or a moved
  // clock are all caught at the next look.
  static constexpr int kCheckIntervalMs = 60 * 1000;
  // This PC's last scheduled attempt (ISO-8601 local time) and the notice of a failed one
  // (its time, a line break, what failed).
  static constexpr const char* kLastRunKey = "auto_backup_last_run";
  static constexpr const char* kFailureKey = "auto_backup_failure";
  static constexpr const char* kKeepKey = "auto_backup_keep";

  explicit AutoBackupScheduler(AppProvider& state, QObject* parent = nullptr);
  AutoBackupScheduler(AppProvider& state, Services services, QObject* parent = nullptr);
  // Waits for a copy still being made, so no file is left half written.
  ~AutoBackupScheduler() override;

  // Starts the minute looks. The first start on a PC only notes the time: the first backup
  // comes at the first slot after it.
  void start();
  void stop();
  // One look: a run when the switch is on and the frequency's latest slot has had no attempt.
  void checkSchedule();
  // Starts a run to `destination`; false (and nothing starts) while a run is busy.
  bool run(Trigger trigger, const QString& destination);
  bool isRunning() const { return running_; }
  // For the close: with "On App Close / Exit" chosen, one run; returns once it and any run
  // already busy have finished (the event loop turns meanwhile).
  void runBeforeExit();

  // The scheduler the program started, when there is one.
  static AutoBackupScheduler* active();

 signals:
  void runStarted(bool scheduled);
  void runFinished(const zelk::AutoBackupOutcome& outcome);

 private:
  struct Run;
  void exportStep(std::shared_ptr<Run> run);
  void cloudStep(std::shared_ptr<Run> run);
  void driveStep(std::shared_ptr<Run> run);
  void localStep(std::shared_ptr<Run> run);
  void finish(std::shared_ptr<Run> run);
  void noteOutcome(const AutoBackupOutcome& outcome);
  // Runs `work` on a worker thread and `done` back on this object's thread.
  void offThread(std::function<void()> work, std::function<void()> done);
  QDateTime now() const;
  SyncBackupStore& store() const;
  GoogleDriveService& drive() const;

  AppProvider& state_;
  Services services_;
  std::unique_ptr<TimerHandle> checks_;
  QThread* worker_ = nullptr;
  bool running_ = false;
};

}  // namespace zelk
