/*
 * Holds the sync page's decisions and texts as functions that work from their arguments, with
 * fixed choice lists as the only lasting data. The choice texts are also the values compared in
 * code: stepsFor() matches destinations, latestBackupSlot() matches frequencies and
 * keepCountFrom() reads the number out of its text, so a reworded choice must be changed in both
 * places. File names are tied in the same way, because backupsBeyond() cuts the time stamp that
 * backupFileName() writes out of fixed positions. The clock and the check for taken names are
 * passed in by the caller.
 */
#include "screens/sync_backup/sync_backup_rules.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zelk::sync_backup {

namespace {

// Case-sensitive, so text in mixed case must be lowered by the caller before it is matched against
// lower-case words.
bool containsAny(const QString& text, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.contains(QLatin1String(w)); });
}

bool isDeviceWord(const QString& lower) { return containsAny(lower, {"computer", "phone", "device"}); }

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

}  // namespace

// The first match wins, so the order matters: "Auto Backup to Drive" opens the auto-backup view
// and "Restore from Drive" the Drive view. Text with none of the words opens sync and share.
View viewFor(const QString& feature) {
  const QString f = feature.toLower();
  if (f.contains(QLatin1String("auto"))) return View::autoBackup;
  if (isDeviceWord(f)) return View::computerBackup;
  if (f.contains(QLatin1String("drive"))) return View::driveBackup;
  if (f.contains(QLatin1String("restore"))) return View::restore;
  return View::syncAndShare;
}

// Entries match when both contain the same key word, not only when they are equal. "Backup to
// Phone" and "Backup To Computer" match through the device words, so the selection survives a
// change between the narrow and the wide labels.
bool isFeatureSelected(const QString& current, const QString& entry) {
  if (current == entry) return true;
  const QString c = current.toLower();
  const QString e = entry.toLower();
  for (const char* word : {"sync", "auto", "drive", "restore"})
    if (c.contains(QLatin1String(word)) && e.contains(QLatin1String(word))) return true;
  return isDeviceWord(e) && isDeviceWord(c);
}

bool isSyncMode(bool isSyncTab, const QString& current) {
  return isSyncTab || current == QLatin1String("Sync & Share");
}

// viewFor() and isFeatureSelected() recognise these labels by the words in them, so a new wording
// must keep "auto", "drive", "restore" or a device word.
QStringList subNavEntries(bool narrow) {
  return {QStringLiteral("Auto Backup"),
          narrow ? QStringLiteral("Backup to Phone") : QStringLiteral("Backup To Computer"),
          QStringLiteral("Backup To Drive"), QStringLiteral("Restore Backup")};
}

QString formatBytes(qint64 bytes) {
  // Zero and negative sizes stop here, because the logarithm below is not defined for them.
  if (bytes < 1) return QStringLiteral("0 B");
  static const char* units[] = {"B", "KB", "MB", "GB", "TB"};
  // The whole part of the base-1024 logarithm is the unit's index: 1536 bytes give about 1.06, so
  // index 1 and "1.5 KB". The clamp keeps sizes beyond the table in TB.
  int index = static_cast<int>(std::floor(std::log(static_cast<double>(bytes)) / std::log(1024.0)));
  index = std::clamp(index, 0, 4);
  return oneDecimal(static_cast<double>(bytes) / std::pow(1024.0, index)) + QLatin1Char(' ') +
         QLatin1String(units[index]);
}

// The filled share of the quota bar. Not connected is 0, and unknown figures show a token 5
// percent. Known ones run from 0.5 percent, so a nearly empty Drive still shows a sliver, up to a
// full bar when usage exceeds the limit. A limit below 1 counts as unknown, which also avoids
// dividing by zero.
double quotaFraction(bool connected, std::optional<qint64> usage, std::optional<qint64> limit) {
  if (!connected) return 0;
  if (!usage || !limit || *limit < 1) return 0.05;
  return std::clamp(static_cast<double>(*usage) / static_cast<double>(*limit), 0.005, 1.0);
}

QString quotaText(bool connected, std::optional<qint64> usage, std::optional<qint64> limit) {
  if (!connected) return QStringLiteral("Storage: Connect Google Drive to sync your data");
  // The same test as in quotaFraction(), so figures appear exactly when the bar shows a real
  // share.
  if (usage && limit && *limit >= 1)
    return QStringLiteral("Storage Quota: ") + formatBytes(*usage) + QStringLiteral(" used of ") + formatBytes(*limit);
  return QStringLiteral("Storage Quota: Google Cloud Active");
}

QString backupSizeText(qint64 utf8Bytes) { return oneDecimal(static_cast<double>(utf8Bytes) / 1024.0) + " KB"; }

// The step to MB comes just above 1048576 bytes: that size itself reads "1024.0 KB", and 1572864
// bytes read "1.50 MB".
QString detectedSizeText(qint64 bytes) {
  if (bytes <= 1048576) return oneDecimal(static_cast<double>(bytes) / 1024.0) + QStringLiteral(" KB");
  return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

// The stamp has a fixed width of 15 characters, as in "20240305_140709", so names with the same
// prefix sort by time as plain text.
QString backupFileName(const QString& prefix, const QDateTime& local) {
  return prefix + local.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".bkp");
}

// When "a.bkp" and "a_2.bkp" are taken the answer is "a_3.bkp". It goes on until taken() says no,
// and it reserves nothing, so the caller should create the file promptly.
QString freeFileName(const QString& fileName, const std::function<bool(const QString&)>& taken) {
  if (!taken(fileName)) return fileName;
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A dot in first place starts a hidden file's name and not an extension, so ".bkp" becomes
  // ".bkp_2".
  const QString stem = dot > 0 ? fileName.left(dot) : fileName;
  const QString extension = dot > 0 ? fileName.mid(dot) : QString();
  for (int n = 2;; ++n) {
    const QString candidate = stem + QStringLiteral("_") + QString::number(n) + extension;
    if (!taken(candidate)) return candidate;
  }
}

// Tries the form with milliseconds, then the one without, and hands back the stored text if
// neither fits. "2024-03-05T14:07:00" becomes "05/03/2024 02:07 PM"; the C locale keeps that form
// the same in every system language.
QString formatHistoryTime(const QString& stored) {
  QDateTime time = QDateTime::fromString(stored, Qt::ISODateWithMs);
  if (!time.isValid()) time = QDateTime::fromString(stored, Qt::ISODate);
  if (!time.isValid()) return stored;
  return QLocale::c().toString(time, QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

QString formatFileTime(const QDateTime& local) {
  return QLocale::c().toString(local, QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

// Also decides what counts as a backup: isBackupFileName() takes an empty answer as no, so an
// ending added here is picked up by the folder scan as well.
QString backupKindText(const QString& fileName) {
  const QString lower = fileName.toLower();
  if (lower.endsWith(QLatin1String(".bkp")) || lower.endsWith(QLatin1String(".json")))
    return QStringLiteral("ZelkBooks Backup (.bkp)");
  if (lower.endsWith(QLatin1String(".vyb")) || lower.endsWith(QLatin1String(".vyp")))
    return QStringLiteral("Accounting Backup (.vyb)");
  return {};
}

bool isBackupFileName(const QString& fileName) { return !backupKindText(fileName).isEmpty(); }

// Looks for an opening brace as the first character that is not a space, within the first 512
// bytes. An array, an empty input or 512 bytes of blanks is not taken for a backup.
bool looksLikeJson(const QByteArray& head, bool utf8) {
  const QByteArray first = head.left(512);
  const QString text = utf8 ? QString::fromUtf8(first) : QString::fromLatin1(first);
  for (const QChar c : text) {
    if (c.isSpace()) continue;
    return c == QLatin1Char('{');
  }
  return false;
}

// "Both" switches on cloud and Drive, "All-in-One" the local copy as well. A destination that
// matches nothing switches on no step at all.
AutoBackupSteps stepsFor(const QString& destination) {
  const bool both = destination.contains(QLatin1String("Both"));
  const bool all = destination.contains(QLatin1String("All-in-One"));
  AutoBackupSteps steps;
  steps.cloud = destination == QLatin1String("ZelkBooks Cloud Vault") || both || all;
  steps.drive = destination == QLatin1String("Google Drive Cloud Storage") || both || all;
  steps.local = destination == QLatin1String("Downloads Folder / Local Storage") || all;
  return steps;
}

const QStringList& frequencyChoices() {
  static const QStringList choices{QStringLiteral("Daily at 08:00 PM"), QStringLiteral("Every 4 Hours"),
                                   QStringLiteral("On App Close / Exit"), QStringLiteral("Weekly (Every Sunday)")};
  return choices;
}

const QStringList& destinationChoices() {
  static const QStringList choices{
      QStringLiteral("ZelkBooks Cloud Vault"), QStringLiteral("Google Drive Cloud Storage"),
      QStringLiteral("Downloads Folder / Local Storage"), QStringLiteral("Both (Cloud Vault + Google Drive)"),
      QStringLiteral("All-in-One (Cloud Vault + Drive + Local)")};
  return choices;
}

// A missing value keeps the present setting; a stored one means on only when it is exactly "1".
bool autoBackupEnabledFrom(const std::optional<QString>& stored, bool current) {
  if (!stored) return current;
  return *stored == QLatin1String("1");
}

// Gives the latest planned time at or before now. For the daily plan, 19:30 on 5 March gives 20:00
// on 4 March. Closing the app is not a time, so that choice and unknown texts give nothing.
std::optional<QDateTime> latestBackupSlot(const QString& frequency, const QDateTime& now) {
  const QDate today = now.date();
  const auto at = [](const QDate& day, int hour) { return QDateTime(day, QTime(hour, 0), Qt::LocalTime); };
  if (frequency == QLatin1String("Daily at 08:00 PM")) {
    const QDateTime slot = at(today, 20);
    return slot <= now ? slot : at(today.addDays(-1), 20);
  }
  // Whole-number division rounds the hour down to a multiple of four: 14:07 gives 14 / 4 * 4 = 12,
  // so 12:00.
  if (frequency == QLatin1String("Every 4 Hours")) return at(today, now.time().hour() / 4 * 4);
  if (frequency == QLatin1String("Weekly (Every Sunday)")) {
    // Qt counts Monday as 1 and Sunday as 7.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    // Wednesday, day 3, goes back three days, and Sunday goes back none. On a Sunday before 20:00
    // the slot still lies ahead, so the one a week earlier counts.
    const QDateTime slot = at(sunday, 20);
    return slot <= now ? slot : at(sunday.addDays(-7), 20);
  }
  return std::nullopt;
}

const QStringList& keepChoices() {
  static const QStringList choices{QStringLiteral("5 Backups"), QStringLiteral("10 Backups"),
                                   QStringLiteral("30 Backups")};
  return choices;
}

// Takes the number before the first space, so "30 Backups" gives 30. A missing text or one outside
// the choices gives 10, which keeps a damaged setting from deciding how many backups survive.
int keepCountFrom(const std::optional<QString>& stored) {
  if (stored && keepChoices().contains(*stored)) return stored->section(QLatin1Char(' '), 0, 0).toInt();
  return 10;
}

// Returns the oldest automatic backups above the number to keep, oldest first. Files with another
// prefix or ending are never returned, so backups made by hand under other names are left alone.
QStringList backupsBeyond(const QStringList& fileNames, int keep) {
  QStringList own;
  for (const QString& name : fileNames)
    if (name.startsWith(QLatin1String("ZelkBooks_AutoBackup_")) && name.endsWith(QLatin1String(".bkp"))) own << name;
  // The stamp in the name orders them; "_2" after the plain name is the later of one second.
  std::sort(own.begin(), own.end(), [](const QString& a, const QString& b) {
    // The prefix is 21 characters long and the stamp 15, so this cuts out exactly the date and
    // time.
    const QString stampA = a.mid(21, 15), stampB = b.mid(21, 15);
    if (stampA != stampB) return stampA < stampB;
    // Within one second the shorter name is the earlier one, which puts "_9" before "_10";
    // comparing as text would turn them round.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  });
  // With 12 names and keep 10 the first 2 are returned. At least one backup is always kept, even
  // for a keep of 0 or less.
  const qsizetype drop = std::max<qsizetype>(0, own.size() - std::max(keep, 1));
  return own.mid(0, drop);
}

QString runStatus(const std::vector<StepResult>& steps) {
  QStringList failed;
  for (const StepResult& s : steps)
    if (!s.ok) failed << s.name;
  // Tested before the comparison of counts: a run without steps has 0 failures out of 0 and would
  // otherwise read "Failed".
  if (failed.isEmpty()) return QStringLiteral("Success");
  if (static_cast<std::size_t>(failed.size()) == steps.size()) return QStringLiteral("Failed");
  // With cloud done and Drive failed this reads "Partial (Drive failed)", given a step of that
  // name.
  return QStringLiteral("Partial (") + failed.join(QStringLiteral(", ")) + QStringLiteral(" failed)");
}

QString stepSummary(const std::vector<StepResult>& steps) {
  QStringList parts;
  for (const StepResult& s : steps) parts << s.name + (s.ok ? QStringLiteral(" done") : QStringLiteral(" failed"));
  return parts.join(QStringLiteral(", "));
}

const QStringList& roleChoices() {
  static const QStringList roles{QStringLiteral("Secondary Admin"),
                                 QStringLiteral("Salesman"),
                                 QStringLiteral("Biller"),
                                 QStringLiteral("Biller and Salesman"),
                                 QStringLiteral("CA / Accountant"),
                                 QStringLiteral("Stock Keeper"),
                                 QStringLiteral("Admin")};
  return roles;
}

// Gives a role that roleChoices() contains, so the editor can always select it. The spelling
// without spaces maps to the listed one, and missing or unknown roles fall back to the accountant.
QString editorRoleFor(const std::optional<QString>& storedRole) {
  const QString ca = QStringLiteral("CA / Accountant");
  if (!storedRole) return ca;
  if (*storedRole == QLatin1String("CA/Accountant")) return ca;
  return roleChoices().contains(*storedRole) ? *storedRole : ca;
}

QString permissionsHeading(const QString& role) {
  QString r = role;
  // Works on a copy because replace() changes the string in place; "CA / Accountant" becomes
  // "CA/Accountant Permissions".
  return r.replace(QStringLiteral(" / "), QStringLiteral("/")) + QStringLiteral(" Permissions");
}

}  // namespace zelk::sync_backup
