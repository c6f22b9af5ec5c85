#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zelk {

// The decisions of the sync and backup page that need no window.
namespace sync_backup {

// The views switch to their narrow form below this window width.
inline constexpr int kNarrowWidth = 700;
// The user editor stacks its fields below this width.
inline constexpr int kEditorStackWidth = 750;

enum class View { autoBackup, computerBackup, driveBackup, restore, syncAndShare };

// The view a sub-tab string selects (the user editor takes the Sync & Share slot).
View viewFor(const QString& feature);
// Whether the sub-navigation entry counts as selected for the current sub tab: "Backup to
// Phone" and "Backup To Computer" select each other.
bool isFeatureSelected(const QString& current, const QString& entry);
// Sync mode hides the sub-navigation.
bool isSyncMode(bool isSyncTab, const QString& current);
// The four entries, the second worded for the width.
QStringList subNavEntries(bool narrow);

// "1023.0 B", "1.5 KB", "15.0 GB"; below 1 byte "0 B".
QString formatBytes(qint64 bytes);
// The Drive bar's fill: the used share clamped to 0.005..1, 0.05 without figures, 0 when not
// connected.
double quotaFraction(bool connected, std::optional<qint64> usage, std::optional<qint64> limit);
// "Storage Quota: 1.2 KB used of 15.0 GB" and its fallbacks.
QString quotaText(bool connected, std::optional<qint64> usage, std::optional<qint64> limit);

// The size of a backup text: its UTF-8 bytes in KB with one decimal ("0.1 KB").
QString backupSizeText(qint64 utf8Bytes);
// The size of a detected file: KB with one decimal up to 1 MiB, MB with two above.
QString detectedSizeText(qint64 bytes);
// "ZelkBooks_Backup_20240305_140709.bkp" for the prefix "ZelkBooks_Backup_".
QString backupFileName(const QString& prefix, const QDateTime& local);
// The name itself when `taken` says it is free, else the first free "_2", "_3" … before the
// extension.
QString freeFileName(const QString& fileName, const std::function<bool(const QString&)>& taken);
// A history time as "dd/MM/yyyy hh:mm a"; the stored text when it is not ISO-8601.
QString formatHistoryTime(const QString& stored);
// "dd MMM yyyy, hh:mm a" for a detected file's time.
QString formatFileTime(const QDateTime& local);
// "ZelkBooks Backup (.bkp)" or "Accounting Backup (.vyb)" by the name's ending; empty for any
// other file.
QString backupKindText(const QString& fileName);
bool isBackupFileName(const QString& fileName);

// Whether the first bytes of a backup (up to 512 of them) open a full JSON backup.
bool looksLikeJson(const QByteArray& head, bool utf8);

// What one auto-backup run does for a destination text.
struct AutoBackupSteps {
  bool cloud = false;
  bool drive = false;
  bool local = false;
};
AutoBackupSteps stepsFor(const QString& destination);
const QStringList& frequencyChoices();
const QStringList& destinationChoices();
// The auto-backup switch from its stored text: only "1" is on; absent keeps `current`.
bool autoBackupEnabledFrom(const std::optional<QString>& stored, bool current);

// The latest moment at or before `now` (local time) that the frequency schedules a backup for:
// 08:00 PM every day, every fourth hour from midnight, or 08:00 PM on Sundays. None for "On App
// Close / Exit" and for a text that is no frequency.
std::optional<QDateTime> latestBackupSlot(const QString& frequency, const QDateTime& now);
// How many auto-backup files the page keeps: "5 Backups", "10 Backups", "30 Backups".
const QStringList& keepChoices();
// The count a stored choice keeps; 10 for a text that is none of them.
int keepCountFrom(const std::optional<QString>& stored);
// Of the files in a backup folder, the auto-backup files ("ZelkBooks_AutoBackup_…bkp") beyond
// the newest `keep`, oldest first: the ones a finished run removes.
QStringList backupsBeyond(const QStringList& fileNames, int keep);

// One step's outcome of an auto-backup run, for its row and its message.
struct StepResult {
  QString name;  // "Cloud Vault", "Google Drive", "Local file"
  bool ok = false;
};
// "Success" when every step worked, "Failed" when none did, else "Partial (… failed)".
QString runStatus(const std::vector<StepResult>& steps);
// "Cloud Vault done, Google Drive failed, Local file done"
QString stepSummary(const std::vector<StepResult>& steps);

// The role choices the editor offers, "Admin" last (it is never offered in a picker).
const QStringList& roleChoices();
// The role the editor starts with for a stored role.
QString editorRoleFor(const std::optional<QString>& storedRole);
// "CA/Accountant Permissions"
QString permissionsHeading(const QString& role);

}  // namespace sync_backup
}  // namespace zelk
