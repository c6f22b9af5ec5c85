/*
 * Carries one backup run at a time through a chain: export, cloud, Drive, local file, finish. A
 * shared Run record travels along it, and each step either does its work and calls the next, or
 * passes straight on when the destination does not ask for it. A failed cloud, Drive or file step
 * is recorded and the chain goes on; a failed export jumps to the end. Slow work goes through
 * offThread, whose second half returns to the scheduler's thread. Scheduled looks need start,
 * while run and runBeforeExit work without it.
 */
#include "screens/sync_backup/auto_backup_scheduler.h"

#include "core/utils/clock.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "core/utils/durable_file.h"
#include "core/utils/text_sink.h"
#include "models/backup_log.h"
#include "models/user_activity.h"
#include "providers/app_provider.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/file_download_service.h"
#include "services/google_drive_service.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QThread>

#include <stdexcept>

namespace zelk {

namespace {

// Not an owner: start points it at the scheduler, and the destructor clears it only when no later
// scheduler has taken its place. Calling stop leaves it set.
AutoBackupScheduler* activeScheduler = nullptr;

const QString kAutoBackupEnabled = QStringLiteral("auto_backup_enabled");
const QString kAutoBackupFrequency = QStringLiteral("auto_backup_frequency");
const QString kAutoBackupDestination = QStringLiteral("auto_backup_destination");

// Only a boolean true counts, so a missing key, the text "true" or the number 1 makes a failed
// step. Each test guards the one after it.
bool backupStepSucceeded(const RowMap& result) {
  return result.is_object() && result.contains("success") && result["success"].is_boolean() &&
         result["success"].get<bool>();
}

// An empty stored value counts as unset, and a failed read is logged and answered with the
// fallback, so callers need no try of their own.
QString storedOr(SyncBackupStore& store, const QString& key, const QString& fallback) {
  try {
    const std::optional<QString> value = store.setting(key);
    return value && !value->isEmpty() ? *value : fallback;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Auto backup setting read error: "), error);
    return fallback;
  }
}

}  // namespace

// When `failure` is set, the step results are left out. Otherwise the write error follows the
// summary in brackets, as in "… (No space left on device)".
QString AutoBackupOutcome::problem() const {
  if (!failure.isEmpty()) return failure;
  const QString summary = sync_backup::stepSummary(steps);
  return detail.isEmpty() ? summary : summary + QStringLiteral(" (") + detail + QStringLiteral(")");
}

// One run's state, handed from step to step; the worker writes its part before the UI thread
// reads it again.
struct AutoBackupScheduler::Run {
  Trigger trigger = Trigger::manual;
  sync_backup::AutoBackupSteps steps;
  AutoBackupOutcome outcome;
  ExportJob exportText;
  // Stays 0 until the text has been produced: by the counting pass when no local file is wanted,
  // otherwise by the file write.
  qint64 textBytes = 0;
  // Empty means the worker's part succeeded; the code that runs after the worker decides by this
  // alone.
  QString workerError;
  QString writtenName;
  QString writtenPath;
};

AutoBackupScheduler::AutoBackupScheduler(AppProvider& state, QObject* parent)
    : AutoBackupScheduler(state, Services{}, parent) {}

AutoBackupScheduler::AutoBackupScheduler(AppProvider& state, Services services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services)) {}

// The finished handler is bound to this object and cannot run once it is gone, so the thread is
// deleted here, after the wait, and not by its deleteLater.
AutoBackupScheduler::~AutoBackupScheduler() {
  if (activeScheduler == this) activeScheduler = nullptr;
  checks_.reset();
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
}

AutoBackupScheduler* AutoBackupScheduler::active() { return activeScheduler; }

QDateTime AutoBackupScheduler::now() const {
  return QDateTime::fromMSecsSinceEpoch((services_.clock ? *services_.clock : systemClock()).nowMs()).toLocalTime();
}

SyncBackupStore& AutoBackupScheduler::store() const {
  return services_.store ? *services_.store : DatabaseSyncBackupStore::shared();
}

GoogleDriveService& AutoBackupScheduler::drive() const {
  return services_.drive ? *services_.drive : GoogleDriveService::instance();
}

void AutoBackupScheduler::start() {
  activeScheduler = this;
  // Without a noted time the latest slot would look missed, and the first look would start a
  // backup. Started at 15:00 with a daily 20:00 slot, the note is later than yesterday's slot, so
  // nothing runs before today's 20:00.
  if (storedOr(store(), QString::fromLatin1(kLastRunKey), QString()).isEmpty()) {
    try {
      store().setSetting(QString::fromLatin1(kLastRunKey), formatIsoDateTime(now()));
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Auto backup schedule note: "), error);
    }
  }
  TimerSource& timers = services_.timers ? *services_.timers : systemTimers();
  // A second start replaces the earlier handle, so there is still one set of looks.
  checks_ = timers.repeating(kCheckIntervalMs, [this] { checkSchedule(); });
}

void AutoBackupScheduler::stop() { checks_.reset(); }

void AutoBackupScheduler::checkSchedule() {
  if (running_) return;
  SyncBackupStore& books = store();
  std::optional<QString> enabled;
  try {
    // A failed read leaves `enabled` empty, the same as a key that was never written.
    enabled = books.setting(kAutoBackupEnabled);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Auto backup setting read error: "), error);
  }
  if (!sync_backup::autoBackupEnabledFrom(enabled, true)) return;
  const QDateTime moment = now();
  const std::optional<QDateTime> slot =
      sync_backup::latestBackupSlot(storedOr(books, kAutoBackupFrequency, QStringLiteral("Daily at 08:00 PM")), moment);
  if (!slot) return;
  const QDateTime last =
      QDateTime::fromString(storedOr(books, QString::fromLatin1(kLastRunKey), QString()), Qt::ISODateWithMs);
  // An attempt noted at 20:00:30 covers the 20:00 slot, and the next day's slot is later again and
  // starts a run. A failed attempt covers its slot too, because run notes the time at the start.
  // An unreadable time counts as no attempt.
  if (last.isValid() && last >= *slot) return;
  run(Trigger::schedule, storedOr(books, kAutoBackupDestination, QStringLiteral("Downloads Folder / Local Storage")));
}

// True means the run was accepted, not that it worked. When the export job cannot be had, the
// whole run ends inside this call, and runFinished is emitted before it returns.
bool AutoBackupScheduler::run(Trigger trigger, const QString& destination) {
  if (running_) return false;
  // Set before runStarted is emitted, so a slot that calls run again is refused.
  running_ = true;
  auto run = std::make_shared<Run>();
  run->trigger = trigger;
  run->steps = sync_backup::stepsFor(destination);
  run->outcome.destination = destination;
  // A run at the close counts as scheduled too: it notes its time, keeps Drive to the silent
  // sign-in and may leave a failure notice.
  run->outcome.scheduled = trigger != Trigger::manual;
  if (run->outcome.scheduled) {
    // Noted before the copy, so a run that never ends is not started again at every look.
    try {
      store().setSetting(QString::fromLatin1(kLastRunKey), formatIsoDateTime(now()));
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Auto backup schedule note: "), error);
    }
  }
  emit runStarted(run->outcome.scheduled);
  exportStep(run);
  return true;
}

// `work` must catch its own exceptions, since one that leaves a thread ends the program. What it
// writes into the Run may be read in `done`, which comes after the thread has finished.
void AutoBackupScheduler::offThread(std::function<void()> work, std::function<void()> done) {
  QThread* thread = QThread::create(std::move(work));
  worker_ = thread;
  connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
    // Cleared before `done`, which may start the next worker and store it here; clearing
    // afterwards would lose that one, and the destructor would not wait for it.
    if (worker_ == thread) worker_ = nullptr;
    thread->deleteLater();
    done();
  });
  thread->start();
}

void AutoBackupScheduler::exportStep(std::shared_ptr<Run> run) {
  ExportJob job;
  try {
    job = store().exportJob();
  } catch (const std::exception& error) {
    run->workerError = QString::fromUtf8(error.what());
  }
  run->exportText = job;
  // One reading of the clock gives both the file name and the timestamp, so the two agree. With a
  // local file the size is still that of 0 bytes here, and localStep replaces it after a good
  // write.
  auto named = [this, run] {
    const QDateTime time = now();
    run->outcome.fileName = sync_backup::backupFileName(QStringLiteral("ZelkBooks_AutoBackup_"), time);
    run->outcome.size = sync_backup::backupSizeText(run->textBytes);
    run->outcome.timestamp = formatIsoDateTime(time);
  };
  // Covers both a store that threw and one that gave an empty job.
  if (!job) {
    named();
    run->outcome.failure = QStringLiteral("the export failed: ") + run->workerError;
    finish(run);
    return;
  }
  // Books of 100,000 documents make hundreds of megabytes of text, never held: a local file is
  // written as the books are read at its own step, and without one the text is only counted
  // here for the history row.
  if (run->steps.local) {
    named();
    cloudStep(run);
    return;
  }
  offThread(
      [run, job] {
        try {
          CountingSink counted;
          job(counted);
          run->textBytes = static_cast<qint64>(counted.size());
        } catch (const std::exception& error) {
          run->workerError = QString::fromUtf8(error.what());
        }
      },
      [this, run, named] {
        named();
        // An export that fails while being counted ends the run before the cloud and Drive steps
        // are tried.
        if (!run->workerError.isEmpty()) {
          debugLog(QStringLiteral("Auto backup export error: ") + run->workerError);
          run->outcome.failure = QStringLiteral("the export failed: ") + run->workerError;
          finish(run);
          return;
        }
        cloudStep(run);
      });
}

void AutoBackupScheduler::cloudStep(std::shared_ptr<Run> run) {
  if (!run->steps.cloud) {
    driveStep(run);
    return;
  }
  // The answer may come after the scheduler is gone. The callback keeps the Run alive by its
  // shared pointer but goes on only while `self` is set.
  QPointer<AutoBackupScheduler> self(this);
  try {
    state_.syncWithCloud([self, run](const RowMap& result) {
      if (!self) return;
      run->outcome.steps.push_back({QStringLiteral("Cloud Vault"), backupStepSucceeded(result)});
      self->driveStep(run);
    });
  } catch (const std::exception& error) {
    // A call that throws must still lead to the next step: if the chain stopped here, running_
    // would stay true and every later run would be refused.
    debugLog(QStringLiteral("Auto backup cloud step error: "), error);
    run->outcome.steps.push_back({QStringLiteral("Cloud Vault"), false});
    driveStep(run);
  }
}

void AutoBackupScheduler::driveStep(std::shared_ptr<Run> run) {
  if (!run->steps.drive) {
    localStep(run);
    return;
  }
  QPointer<AutoBackupScheduler> self(this);
  try {
    // A scheduled run tries only the silent sign-in: no browser opens on its own.
    drive().backupDatabase(run->outcome.scheduled, [self, run](bool ok) {
      if (!self) return;
      run->outcome.steps.push_back({QStringLiteral("Google Drive"), ok});
      self->localStep(run);
    });
  } catch (const std::exception& error) {
    // As in the cloud step, the failure is recorded and the chain goes on.
    debugLog(QStringLiteral("Auto backup Drive step error: "), error);
    run->outcome.steps.push_back({QStringLiteral("Google Drive"), false});
    localStep(run);
  }
}

void AutoBackupScheduler::localStep(std::shared_ptr<Run> run) {
  if (!run->steps.local) {
    finish(run);
    return;
  }
  // Read here and not on the worker. If the folder lookup throws, the folder stays empty, which
  // the worker turns into a failed step, and `keep` stays at 10.
  QString folder;
  int keep = 10;
  try {
    folder = services_.folder ? services_.folder() : FileDownloadService::exportFolder();
    keep = sync_backup::keepCountFrom(store().setting(QString::fromLatin1(kKeepKey)));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Auto backup folder error: "), error);
  }
  auto write = services_.writeFile ? services_.writeFile : [](const QString& path, const ExportJob& fill) {
    FileDownloadService::writeWhole(path, fill);
  };
  run->workerError.clear();
  offThread(
      [run, folder, keep, write] {
        try {
          if (folder.isEmpty() || !QDir().mkpath(folder))
            throw std::runtime_error(("cannot create the folder " + folder).toStdString());
          const QDir dir(folder);
          // Two runs in one second would share a stamp; the earlier backup stays whole.
          const QString name =
              sync_backup::freeFileName(run->outcome.fileName, [&dir](const QString& n) { return dir.exists(n); });
          qint64 bytes = 0;
          // The books are read while the file is being written, so the size is known only from the
          // sink once the export has filled it.
          write(dir.filePath(name), [run, &bytes](TextSink& out) {
            run->exportText(out);
            bytes = static_cast<qint64>(out.size());
          });
          run->textBytes = bytes;
          // Only once the new copy's name is on the disk do the oldest go, and the history
          // says "Saved": a power cut now can no longer take the new one and leave none.
          if (!syncFolder(folder)) throw std::runtime_error(("cannot write " + name + " to the disk").toStdString());
          run->writtenName = name;
          run->writtenPath = dir.filePath(name);
          // Only once the new copy is whole do the oldest go.
          for (const QString& old : sync_backup::backupsBeyond(dir.entryList(QDir::Files), keep)) {
            // The new copy is kept even if the list names it, as could happen after the clock was
            // set back. An old file that cannot be removed is only logged and does not fail the
            // run.
            if (old == name) continue;
            if (!QFile::remove(dir.filePath(old))) debugLog(QStringLiteral("Auto backup could not remove ") + old);
          }
        } catch (const std::exception& error) {
          run->workerError = QString::fromUtf8(error.what());
        }
      },
      [this, run, folder] {
        const bool ok = run->workerError.isEmpty();
        if (ok) {
          // The free name may differ from the planned one, and the history has to show the file
          // that exists. After a failed write the planned name stays.
          run->outcome.fileName = run->writtenName;
          run->outcome.size = sync_backup::backupSizeText(run->textBytes);
          run->outcome.savedIn = FileDownloadService::folderPlaceText(folder);
          // "Backup Now" shows its file like every export; a scheduled one opens no window.
          if (run->trigger == Trigger::manual) FileDownloadService::announce(run->writtenPath);
        } else {
          debugLog(QStringLiteral("Auto backup local file error: ") + run->workerError);
          run->outcome.detail = run->workerError;
        }
        run->outcome.steps.push_back({QStringLiteral("Local file"), ok});
        finish(run);
      });
}

// Every path of a run ends here. The order matters: history rows first, then the notice, which
// depends on whether they could be written, then the release of running_ and the signal.
void AutoBackupScheduler::finish(std::shared_ptr<Run> run) {
  AutoBackupOutcome& outcome = run->outcome;
  outcome.status = outcome.failure.isEmpty() ? sync_backup::runStatus(outcome.steps) : QStringLiteral("Failed");
  BackupLog log;
  log.type = QStringLiteral("Auto Backup");
  log.fileName = outcome.fileName;
  log.fileSize = outcome.size;
  log.destination = outcome.destination;
  log.status = outcome.status;
  log.timestamp = outcome.timestamp;
  UserActivity activity;
  activity.userName = QStringLiteral("Current User");
  activity.timestamp = outcome.timestamp;
  // A run that saved somewhere is logged as the backup it is; only one that saved nothing fails.
  if (outcome.failure.isEmpty() && outcome.status != QLatin1String("Failed")) {
    activity.action = QStringLiteral("Auto Backup Triggered");
    activity.details =
        QStringLiteral("Saved ") + outcome.fileName + " (" + outcome.size + ") to " + outcome.destination;
  } else {
    activity.action = QStringLiteral("Auto Backup Failed");
    activity.details =
        outcome.fileName + QStringLiteral(" to ") + outcome.destination + QStringLiteral(": ") + outcome.problem();
  }
  try {
    store().addBackupLog(log);
    store().addActivity(activity);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Auto backup history error: "), error);
    // An earlier reason is kept. Once `failure` is set, succeeded() is false, so a scheduled run
    // leaves a notice even though its steps all went well.
    if (outcome.failure.isEmpty())
      outcome.failure = QStringLiteral("the backup history could not be written: ") + QString::fromUtf8(error.what());
  }
  noteOutcome(outcome);
  // Released before the signal, so a slot of runFinished can start the next run.
  running_ = false;
  emit runFinished(outcome);
}

void AutoBackupScheduler::noteOutcome(const AutoBackupOutcome& outcome) {
  const QString key = QString::fromLatin1(kFailureKey);
  // A partial run is no success here. A good manual run also clears the notice of a scheduled one,
  // while a failed manual run changes nothing.
  if (outcome.succeeded()) {
    // A notice says only what is true now: a good backup ends the failure it told of.
    if (state_.getSetting(key).isEmpty()) return;
    state_.updateSetting(key, QString());
  } else if (outcome.scheduled) {
    // Three lines: time, destination, problem. A later failure overwrites them.
    state_.updateSetting(
        key, outcome.timestamp + QLatin1Char('\n') + outcome.destination + QLatin1Char('\n') + outcome.problem());
  } else {
    return;
  }
  state_.refreshZelkNotifications();
}

void AutoBackupScheduler::runBeforeExit() {
  QEventLoop loop;
  // Connected before run is called, so the end of the run cannot be missed.
  connect(this, &AutoBackupScheduler::runFinished, &loop, &QEventLoop::quit);
  if (!running_) {
    std::optional<QString> enabled;
    try {
      enabled = store().setting(kAutoBackupEnabled);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Auto backup setting read error: "), error);
    }
    if (!sync_backup::autoBackupEnabledFrom(enabled, true)) return;
    // The fallback is empty, unlike the daily one in checkSchedule: a frequency that was never
    // chosen starts nothing at the close.
    if (storedOr(store(), kAutoBackupFrequency, QString()) != QLatin1String("On App Close / Exit")) return;
    run(Trigger::exit, storedOr(store(), kAutoBackupDestination, QStringLiteral("Downloads Folder / Local Storage")));
  }
  // The run may already have ended inside run. Its quit then came before exec and would not stop
  // the loop, so the loop turns only while a run is still busy.
  if (running_) loop.exec();
}

}  // namespace zelk

#include "moc_auto_backup_scheduler.cpp"
