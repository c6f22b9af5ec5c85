/*
 * Changes the auto-backup preferences, starts a backup by hand and reports how a run ended. A
 * setter keeps the new choice in the page, signals a refresh and then writes the preferences to
 * the store. A manual run goes to the scheduler that autoBackup() picks. autoBackupFinished()
 * takes a run's outcome, reloads the page's data and only then decides whether a message is due.
 */
#include "screens/sync_backup/sync_backup_screen.h"

#include "core/utils/debug_log.h"
#include "screens/sync_backup/auto_backup_scheduler.h"
#include "screens/sync_backup/sync_backup_results.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "widgets/message_bar.h"

// The auto-backup preferences and "Backup Now", which the program's scheduler runs.
namespace zelk {

using namespace sync_backup_page;

// The save is silent, as in the other setters: a store failure goes to the debug log and the page
// keeps the new value.
void SyncBackupScreen::setAutoBackupEnabled(bool on) {
  autoBackupEnabled_ = on;
  emitRefreshed();
  saveAutoBackupSettings(true);
  message(on ? QStringLiteral("Auto Backup enabled!") : QStringLiteral("Auto Backup disabled."),
          static_cast<int>(MessageKind::Info), 2000);
}

void SyncBackupScreen::setAutoBackupFrequency(const QString& frequency) {
  autoBackupFrequency_ = frequency;
  emitRefreshed();
  saveAutoBackupSettings(true);
}

void SyncBackupScreen::setAutoBackupDestination(const QString& destination) {
  autoBackupDestination_ = destination;
  emitRefreshed();
  saveAutoBackupSettings(true);
}

void SyncBackupScreen::setAutoBackupKeep(const QString& choice) {
  autoBackupKeep_ = choice;
  emitRefreshed();
  saveAutoBackupSettings(true);
}

// Writes all four keys, whichever setter called. They share one try block, so when a write throws,
// those after it are skipped. `silent` drops both messages but not the log entry.
void SyncBackupScreen::saveAutoBackupSettings(bool silent) {
  try {
    store().setSetting(QStringLiteral("auto_backup_enabled"),
                       autoBackupEnabled_ ? QStringLiteral("1") : QStringLiteral("0"));
    store().setSetting(QStringLiteral("auto_backup_frequency"), autoBackupFrequency_);
    store().setSetting(QStringLiteral("auto_backup_destination"), autoBackupDestination_);
    store().setSetting(QString::fromLatin1(AutoBackupScheduler::kKeepKey), autoBackupKeep_);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Auto backup settings save error: "), error);
    if (!silent)
      message(QStringLiteral("Failed to save settings: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  if (!silent)
    message(QStringLiteral("Auto-backup settings saved successfully!"), static_cast<int>(MessageKind::Success), 2000);
}

void SyncBackupScreen::triggerManualAutoBackup() {
  if (isBackingUp() || !allowed(kSyncModule, QStringLiteral("share"), QStringLiteral("Auto Backup"))) return;
  autoBackup().run(AutoBackupScheduler::Trigger::manual, autoBackupDestination_);
}

// Prefers the scheduler handed in with the services, then the one that is active in the program.
// Only without either does the page make its own, once, on the same store, drive and clock, and
// keep it for later calls.
AutoBackupScheduler& SyncBackupScreen::autoBackup() const {
  if (services_.autoBackup) return *services_.autoBackup;
  if (AutoBackupScheduler* running = AutoBackupScheduler::active()) return *running;
  if (!ownAutoBackup_) {
    AutoBackupScheduler::Services services;
    services.store = services_.store;
    services.drive = services_.drive;
    services.clock = services_.clock;
    ownAutoBackup_ = std::make_unique<AutoBackupScheduler>(state_, services);
  }
  return *ownAutoBackup_;
}

void SyncBackupScreen::autoBackupFinished(const AutoBackupOutcome& outcome) {
  // loadData() may lead to this page being deleted, so the guard is taken before it and checked
  // before another member is used.
  QPointer<SyncBackupScreen> self(this);
  loadData();
  if (!self) return;
  // A scheduled run tells its outcome in the history and, when it failed, in the notices.
  if (outcome.scheduled) return;
  if (!outcome.failure.isEmpty()) {
    message(QStringLiteral("Auto-backup failed: ") + outcome.failure, static_cast<int>(MessageKind::Error));
  } else if (outcome.succeeded()) {
    // The local choice is named after Downloads; the message names the folder the file is in.
    const bool localOnly = outcome.destination == QLatin1String("Downloads Folder / Local Storage");
    // With the local choice and a savedIn of "Documents" the text ends in "saved to Documents!";
    // with an empty savedIn it falls back to the destination's own name.
    message(QStringLiteral("Auto-backup snapshot (") + outcome.size + QStringLiteral(") saved to ") +
                (localOnly && !outcome.savedIn.isEmpty() ? outcome.savedIn : outcome.destination) + QStringLiteral("!"),
            static_cast<int>(MessageKind::Success));
  } else {
    message(QStringLiteral("Auto-backup snapshot (") + outcome.size + QStringLiteral(") to ") + outcome.destination +
                QStringLiteral(": ") + outcome.problem() + QStringLiteral("."),
            static_cast<int>(MessageKind::Error));
  }
}

}  // namespace zelk
