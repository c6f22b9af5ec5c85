/*
 * Carries each kind of restore from the user's click to the reloaded page. The entry points refuse
 * to start while isRestoring_ is set, check the edit right and ask for the PIN before
 * startRestore(). Files are first inspected on a worker, which leads either to restoreJson() or to
 * restoreForeignBackup(); pasted text goes straight to restoreJson(), and cloud and Drive answer
 * through restoreDone(). Each ending has to reach finishRestore() while the page lives, or the
 * page would go on refusing restores. Answers can arrive after the page has gone, so callbacks
 * hold a QPointer and test it before they touch the page.
 */
#include "screens/sync_backup/sync_backup_screen.h"

#include "core/utils/debug_log.h"
#include "core/utils/run_on_worker.h"
#include "platform/desktop_shell.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/shared/require_pin.h"
#include "screens/sync_backup/background_job.h"
#include "screens/sync_backup/backup_file_sniffer.h"
#include "screens/sync_backup/job_progress_line.h"
#include "screens/sync_backup/sync_backup_dialogs.h"
#include "screens/sync_backup/sync_backup_models.h"
#include "screens/sync_backup/sync_backup_results.h"
#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "services/google_drive_service.h"
#include "services/sync_service.h"
#include "widgets/message_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>

// The restore view's ways back to earlier books: files found in the backup folders, a picked
// file, pasted JSON, the cloud's snapshot, the Drive copy and a row of the history. The JSON
// restore writes on a worker; the foreign import, the cloud and Drive are the state's and the
// services' own.
namespace zelk {

using namespace sync_backup_page;

// Looks into the listed folders themselves, not into their subfolders, which is why the ZelkBooks
// folder is named separately from its parent. A file qualifies by its name alone; its contents are
// looked at only when it is restored.
std::vector<QFileInfo> SyncBackupScreen::scanLocalBackupFiles() const {
  std::vector<QFileInfo> found;
  QSet<QString> seen;
  const QString downloads = desktopShell().downloadsFolder();
  const QString documents = desktopShell().documentsFolder();
  QStringList folders;
  // An empty answer must be skipped: joined with "/ZelkBooks" it would name a folder at the root
  // of the disk.
  if (!downloads.isEmpty()) folders << downloads + "/ZelkBooks" << downloads;
  if (!documents.isEmpty()) folders << documents + "/ZelkBooks" << documents;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    if (!dir.exists()) continue;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
      if (!sync_backup::isBackupFileName(entry.fileName()) || !entry.exists() || seen.contains(entry.filePath()))
        continue;
      // Keyed by the full path: if both folders turn out to be the same one, its files are listed
      // once, while files of equal name in different folders both stay.
      seen.insert(entry.filePath());
      found.push_back(entry);
    }
  }
  // Files with the same time keep the order in which the folders were read, so a copy in ZelkBooks
  // stays ahead of one in the folder above it.
  std::stable_sort(found.begin(), found.end(),
                   [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
  return found;
}

// Scans on the calling thread, between two refreshes that let the page show and then drop its
// scanning state. If the scan throws, the list found earlier stays, and the flag is still cleared.
void SyncBackupScreen::refreshDetectedBackups() {
  isScanningBackups_ = true;
  emitRefreshed();
  try {
    detectedBackups_ = scanLocalBackupFiles();
    detectedModel_->setRows(detectedBackups_);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error scanning local backups: "), error);
  }
  isScanningBackups_ = false;
  emitRefreshed();
}

std::optional<QString> SyncBackupScreen::findLocalBackupFile(const QString& fileName) const {
  // The name comes from a history row, which a restored backup may have written: only its
  // last part is looked for, never a path it spells out.
  const QString name = QFileInfo(fileName).fileName();
  // A name that is empty or ends in a slash has no last part to look for.
  if (name.isEmpty()) return std::nullopt;
  QStringList candidates;
  const QString downloads = desktopShell().downloadsFolder();
  const QString documents = desktopShell().documentsFolder();
  // The order decides between files of the same name: ZelkBooks before its parent folder, and
  // Downloads before Documents.
  if (!downloads.isEmpty()) candidates << downloads + "/ZelkBooks/" + name << downloads + "/" + name;
  if (!documents.isEmpty()) candidates << documents + "/ZelkBooks/" + name << documents + "/" + name;
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isFile()) return candidate;
  return std::nullopt;
}

// Called once the user has confirmed and before any work is handed over, so a second restore is
// refused while the first is still being prepared.
void SyncBackupScreen::startRestore() {
  isRestoring_ = true;
  emitRefreshed();
}

// Only lowers the flag and redraws; reading the restored books again is left to the caller,
// because failed restores end here too.
void SyncBackupScreen::finishRestore() {
  isRestoring_ = false;
  emitRefreshed();
}

// Needs no rights check or question of its own: both branches that found something go through
// smartRestoreBackupFile(), which does both.
void SyncBackupScreen::pickAnyBackupAndRestore() {
  if (isRestoring_) return;
  try {
    std::optional<PickedFile> picked;
    // A picker supplied through services_ takes the place of the desktop's dialog. It may answer
    // with bytes and no path; the desktop's answer carries a path and no bytes.
    if (services_.pickFile) {
      picked = services_.pickFile();
    } else if (const auto path = desktopShell().pickFile(QStringLiteral("Select backup file"))) {
      picked = PickedFile{QFileInfo(*path).fileName(), {}, QFileInfo(*path).absoluteFilePath()};
    }
    // Nothing was chosen, so the page says nothing.
    if (!picked) return;
    // A path to a real file wins over bytes, so the file is then read on the worker. Bytes travel
    // with their name, since there is no path to take one from.
    if (!picked->path.isEmpty() && QFileInfo(picked->path).isFile()) {
      smartRestoreBackupFile(picked->path);
    } else if (!picked->bytes.isEmpty()) {
      smartRestoreBackupFile({}, picked->bytes, picked->name);
    } else {
      message(QStringLiteral("Could not read file. Please try again."), static_cast<int>(MessageKind::Error), 4000);
    }
  } catch (const std::exception& error) {
    message(QStringLiteral("Error selecting backup file: ") + what(error), static_cast<int>(MessageKind::Error));
  }
}

// The common ending of a successful file or JSON restore: the flag falls, the page's lists load
// again, and the report is shown last. The json argument only picks which report dialog fits the
// result.
void SyncBackupScreen::afterBooksRestored(QPointer<SyncBackupScreen> self, const RowMap& result, bool json) {
  if (!self) return;
  finishRestore();
  loadData();
  // loadData() refreshes the page before it returns, and whatever listens may close the page, so
  // the pointer is tested again before window() is used.
  if (!self) return;
  showDialog(json ? jsonRestoreResultDialog(window(), result) : importResultDialog(window(), result));
}

// Expects startRestore() to have run already. On success the restore goes on after this returns,
// and jsonRestoreAnswered() takes its result.
void SyncBackupScreen::restoreJson(const QByteArray& utf8, const QString& display) {
  auto job = std::make_shared<BackgroundJob>(QStringLiteral("Restoring ") + display);
  std::function<RowMap()> work;
  try {
    // Only prepares the work; the running comes below. Progress is reported into the same job that
    // restoreLine_ shows.
    work = store().restoreJob(utf8, progressInto(job));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Restore error: "), error);
    // Nothing has been handed over yet, so no answer will come later and the flag must be lowered
    // here.
    finishRestore();
    message(QStringLiteral("Restore error: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  // Set only after the work could be prepared, so a failure above leaves no progress line behind.
  restoreJob_ = job;
  restoreLine_->showJob(job);
  emitRefreshed();
  QPointer<SyncBackupScreen> self(this);
  // The state runs it and reads the books again, even when this page has gone; until they are
  // in, it refuses the window's writes.
  state_.rewriteBooksBeside(std::move(work), [self](const RowMap& result) {
    if (self) self->jsonRestoreAnswered(result);
  });
}

// Sorts the result into success, a refused table, a cancelled run and any other failure, tested in
// that order. Only success loads the page's lists again.
void SyncBackupScreen::jsonRestoreAnswered(const RowMap& result) {
  // The job is dropped before the result is sorted, so the progress line is gone before a message
  // or dialog appears.
  restoreJob_.reset();
  restoreLine_->clearJob();
  if (succeeded(result)) {
    // No finishRestore() in this branch, because afterBooksRestored() begins with it.
    afterBooksRestored(QPointer<SyncBackupScreen>(this), result, true);
  } else if (result.is_object() && result.contains("failedTable")) {
    // A table of the file was refused: the dialog says which one and why.
    finishRestore();
    showDialog(jsonRestoreResultDialog(window(), result));
  } else if (flagged(result, "cancelled")) {
    finishRestore();
    message(messageOf(result, "The restore was cancelled. Nothing was changed."), static_cast<int>(MessageKind::Info));
  } else {
    finishRestore();
    message(messageOf(result, "Failed to restore."), static_cast<int>(MessageKind::Error));
  }
}

// Builds the answer for services that report only yes or no. It takes copies of both texts and a
// plain pointer to the state, so the state must still exist when the answer comes, whereas the
// page need not.
std::function<void(bool)> SyncBackupScreen::restoreDone(const QString& restored, const QString& failed) {
  QPointer<SyncBackupScreen> self(this);
  AppProvider* state = &state_;
  return [self, state, restored, failed](bool ok) {
    // Done before the page is tested: the books have changed on disk whether or not the page is
    // still open, and the rest of the app must see them.
    if (ok) state->loadAllData(true);
    if (!self) return;
    self->finishRestore();
    if (ok) {
      self->loadData();
      // The page is tested once more because loadData() refreshes it, which may end it.
      if (self) self->message(restored, static_cast<int>(MessageKind::Success), 4000);
    } else {
      self->message(failed, static_cast<int>(MessageKind::Error), 4000);
    }
  };
}

// The question comes first and the PIN second, so a user who says no is never asked for it. The
// page can be closed during either step; false therefore also covers a page that has gone, and
// callers must return at once without touching their members.
bool SyncBackupScreen::confirmRestore(const QString& title, const QString& text, const QString& yesLabel) {
  QPointer<SyncBackupScreen> self(this);
  return ask(title, text, yesLabel) && self && requirePin(this, state_, PinAction::restoreBackup) && self;
}

// Takes either a path or, with an empty path, the bytes themselves; the path being empty is what
// decides between them further down. The fileName serves only for display.
void SyncBackupScreen::smartRestoreBackupFile(const QString& filePath, const QByteArray& bytes,
                                              const QString& fileName) {
  if (isRestoring_ || !allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Restore Backup"))) return;
  // A given name is used as it is; otherwise "/home/u/Downloads/books.bkp" is shown as
  // "books.bkp".
  const QString display = !fileName.isEmpty() ? fileName : QFileInfo(filePath).fileName();
  if (!confirmRestore(QStringLiteral("Confirm Data Restore"),
                      QStringLiteral("Are you sure you want to restore:\n\n") + display +
                          QStringLiteral("\n\nExisting transactions, parties, and items will be replaced/updated "
                                         "with the backup data.\n\nDo you want to proceed?"),
                      QStringLiteral("Yes, Restore Data")))
    return;
  startRestore();
  message(QStringLiteral("Restoring ") + display + QStringLiteral("... Please wait."),
          static_cast<int>(MessageKind::Info), 5000);
  // The file is read (up to hundreds of megabytes) and looked at on the worker.
  struct Sniff {
    SniffedBackup backup;
    // Carries an exception's text from the worker to the page, where it can be shown; empty means
    // the look at the file succeeded.
    QString failure;
  };
  // Captures copies and nothing of the page, because it runs on another thread and may still be
  // running when the page closes.
  auto sniff = [filePath, bytes] {
    Sniff answer;
    try {
      answer.backup = filePath.isEmpty() ? sniffBackupBytes(bytes) : sniffBackupFile(filePath);
    } catch (const std::exception& error) {
      answer.failure = what(error);
    }
    return answer;
  };
  QPointer<SyncBackupScreen> self(this);
  runOnWorker<Sniff>(this, sniff, [self, filePath, bytes, display](Sniff sniffed) {
    if (!self) return;
    if (!sniffed.failure.isEmpty()) {
      debugLog(QStringLiteral("Restore error: ") + sniffed.failure);
      self->finishRestore();
      self->message(QStringLiteral("Restore error: ") + sniffed.failure, static_cast<int>(MessageKind::Error));
      return;
    }
    // For JSON the text already read is handed on, so the file is not read a second time.
    if (sniffed.backup.json) {
      self->restoreJson(sniffed.backup.text, display);
      return;
    }
    // Anything that is not JSON is treated as another program's backup and gets the path or bytes
    // as they were picked.
    self->restoreForeignBackup(filePath, bytes);
  });
}

// Hands the import to the state and ends the restore in one of three ways: the import report, the
// failure message from the result, or the text of an exception thrown by the call itself.
void SyncBackupScreen::restoreForeignBackup(const QString& filePath, const QByteArray& bytes) {
  QPointer<SyncBackupScreen> self(this);
  auto done = [self](const RowMap& result) {
    if (!self) return;
    if (succeeded(result)) {
      self->afterBooksRestored(self, result, false);
    } else {
      self->finishRestore();
      self->message(messageOf(result, "Failed to restore accounting backup."), static_cast<int>(MessageKind::Error));
    }
  };
  try {
    if (filePath.isEmpty())
      state_.restoreFromBackupBytes(bytes, done);
    else
      state_.restoreFromBackupFile(filePath, done);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Restore error: "), error);
    // The page may have gone during the call that threw, so it is tested before its members are
    // used.
    if (!self) return;
    finishRestore();
    message(QStringLiteral("Restore error: ") + what(error), static_cast<int>(MessageKind::Error));
  }
}

// Gives counts for the preview, or nothing when the text is not a JSON object with a "tables" key.
// For {"tables":{"invoices":[{},{}]}} it returns 2 invoices, 0 for the other counts, the app
// "ZelkBooks" and the export time "N/A".
std::optional<PastedBackupPreview> PastedBackupPreview::of(const QString& text) {
  // With exceptions turned off, broken JSON yields a discarded value; that is no object, so the
  // next test catches it, which suits text that is still being typed.
  const RowMap parsed = RowMap::parse(text.toStdString(), nullptr, false);
  if (!parsed.is_object() || !parsed.contains("tables")) return std::nullopt;
  auto textOf = [&parsed](const char* key, const char* fallback) {
    const auto it = parsed.find(key);
    return it != parsed.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString::fromUtf8(fallback);
  };
  // Reading a key of a const object requires that it exists, which the contains() test above has
  // settled.
  const RowMap& tables = parsed["tables"];
  // Counts array entries; a missing table, one that is no array, or "tables" not being an object
  // counts as 0.
  auto rowsOf = [&tables](const char* name) -> qint64 {
    if (!tables.is_object()) return 0;
    const auto it = tables.find(name);
    return it != tables.end() && it->is_array() ? static_cast<qint64>(it->size()) : 0;
  };
  PastedBackupPreview preview;
  preview.app = textOf("app", "ZelkBooks");
  preview.exported = textOf("exportTimestamp", "N/A");
  // This is the file's own claim and is not checked against the tables counted below.
  const auto total = parsed.find("totalRecords");
  preview.totalRecords = total != parsed.end() && total->is_number() ? total->get<qint64>() : 0;
  preview.companies = rowsOf("businesses");
  preview.invoices = rowsOf("invoices");
  preview.parties = rowsOf("parties");
  preview.items = rowsOf("items");
  preview.bankTransactions = rowsOf("bank_transactions");
  return preview;
}

void SyncBackupScreen::setBackupJson(const QString& text) {
  backupJson_ = text;
  // Each change takes a new number. If text 1 is still being parsed when text 2 arrives, answer 1
  // comes back with generation 1, finds 2 and is dropped.
  const int generation = ++backupJsonGeneration_;
  // Until the text is read, nothing says it is a backup.
  backupPreview_.reset();
  emitRefreshed();
  // A backup of large books takes the parser seconds: it reads beside the window, so typing
  // goes on, and only the answer for the newest text is shown.
  QPointer<SyncBackupScreen> self(this);
  runOnWorker<std::optional<PastedBackupPreview>>(
      this, [text] { return PastedBackupPreview::of(text); },
      [self, generation](std::optional<PastedBackupPreview> preview) {
        if (!self || generation != self->backupJsonGeneration_) return;
        self->backupPreview_ = std::move(preview);
        self->emitRefreshed();
      });
}

// Works from the text and not from the preview, so it can start while the preview is still being
// read. Text that is not a valid backup is left for the restore itself to refuse.
void SyncBackupScreen::confirmAndRestoreBackup() {
  if (isRestoring_) return;
  // A copy taken before the dialogs: what was in the box at the click is what gets restored, even
  // if the box changes while they are open.
  const QString text = backupJson_.trimmed();
  if (text.isEmpty()) {
    message(QStringLiteral("Please select a backup file or paste valid backup JSON."),
            static_cast<int>(MessageKind::Info), 4000);
    return;
  }
  if (!allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Restore Backup"))) return;
  if (!confirmRestore(QStringLiteral("Confirm Data Restore"),
                      QStringLiteral("Are you sure you want to restore this backup? Current data in the app will be "
                                     "replaced with the backup contents."),
                      QStringLiteral("Yes, Restore Data")))
    return;
  startRestore();
  restoreJson(text.toUtf8(), QStringLiteral("the pasted backup"));
}

// The PIN is the only confirmation here; unlike the other ways there is no separate question
// before it.
void SyncBackupScreen::restoreFromCloud() {
  if (isRestoring_ || !allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Restore Backup"))) return;
  // Said before the PIN is asked: no PIN can turn the cloud on.
  if (const std::optional<QString> off = cloudOffReason(state_)) {
    message(*off + QStringLiteral(" Nothing was restored."), static_cast<int>(MessageKind::Error), 6000);
    return;
  }
  QPointer<SyncBackupScreen> guard(this);
  // The page is tested before isRestoring_ is read, and the flag is read again because another
  // restore may have begun while the PIN dialog was open.
  if (!requirePin(this, state_, PinAction::restoreBackup) || !guard || isRestoring_) return;
  startRestore();
  message(QStringLiteral("Restoring latest snapshot from Cloud..."), static_cast<int>(MessageKind::Info), 2000);
  // Plain pointers, so the answer can still finish its work without the page; service and state
  // must both live until it comes.
  SyncService* service = &sync();
  AppProvider* state = &state_;
  service->restoreFromCloud(std::nullopt, std::nullopt, [guard, state, service](bool restored) {
    // Which of the ways a restore ends it was.
    QString failed;
    // Picks the text for a failed restore. It is worked out for a successful one too, but
    // restoreDone() then shows the other text, so the default case does no harm there.
    switch (service->lastPullOutcome()) {
      case SyncService::PullOutcome::noSnapshot:
        failed = QStringLiteral("⚠️ No backup of these books is in the cloud yet; nothing was restored.");
        break;
      case SyncService::PullOutcome::refused:
        failed = QStringLiteral("⚠️ The cloud's copy holds no documents while these books do, so it was not restored.");
        break;
      default:
        failed = QStringLiteral("⚠️ Failed to restore from Cloud: the cloud could not be reached or its copy could not "
                                "be read.");
    }
    // With the page alive, restoreDone() is built and called at once and reads the books itself;
    // without it, only the books are read again below.
    if (guard)
      return guard->restoreDone(QStringLiteral("✓ Database successfully restored from Cloud!"), failed)(restored);
    if (restored) state->loadAllData(true);
  });
}

void SyncBackupScreen::restoreFromDrive() {
  if (isRestoring_ || !allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Restore Backup"))) return;
  // Tested before the question, so nobody confirms and enters a PIN for a Drive that is not set
  // up.
  if (!driveIsSetUp()) return;
  if (!confirmRestore(QStringLiteral("Restore from Google Drive"),
                      QStringLiteral("Do you want to download and restore the latest database backup from Google "
                                     "Drive? Current data will be replaced."),
                      QStringLiteral("Yes, Restore")))
    return;
  startRestore();
  message(QStringLiteral("Connecting to Google Drive and restoring..."), static_cast<int>(MessageKind::Info), 3000);
  // The service reports only yes or no, which is why a single failure text names both possible
  // causes.
  drive().restoreDatabase(restoreDone(QStringLiteral("✓ Data restored from Google Drive successfully!"),
                                      QStringLiteral("⚠️ No backup found on Google Drive or connection error.")));
}

// Asks nothing itself; the function it hands over to checks the right, the question and the PIN.
void SyncBackupScreen::restoreFromLog(const BackupLog& log) {
  if (isRestoring_) return;
  // A Drive row names the upload, not a file here; the Drive copy is what it restores.
  if (log.type == QLatin1String("Google Drive")) {
    restoreFromDrive();
    return;
  }
  // The name alone leads to the file, so a backup moved between the searched folders is still
  // found, and the first match in that search's order is used.
  if (const auto path = findLocalBackupFile(log.fileName)) {
    smartRestoreBackupFile(*path);
    return;
  }
  message(QStringLiteral("Backup file \"") + log.fileName +
              QStringLiteral("\" not found in storage. Tap \"Browse Backup File\" to select it manually."),
          static_cast<int>(MessageKind::Warning));
}

}  // namespace zelk
