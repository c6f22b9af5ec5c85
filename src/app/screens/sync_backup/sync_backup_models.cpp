/*
 * Turns the sync page's records into table rows. Each model hands its base a list of columns, and
 * each column pairs a heading with a function that answers one cell for one Qt role. The columns
 * must stand in the order of the model's Column enum in the header, since flags() finds the
 * restore cell by that number. The two tables with a restore link also keep an enabled flag, which
 * both the link's colour and the cell's flags read. BackupLogsOfKind sits on top of the history
 * model and lets through the rows of one view.
 */
#include "screens/sync_backup/sync_backup_models.h"

#include "screens/sync_backup/sync_backup_rules.h"
#include "widgets/theme.h"

#include <QBrush>
#include <QFont>

namespace zelk {

namespace {

template <class T>
using Col = typename RecordTableModel<T>::Column;

// Answers the display role alone; an empty QVariant for the other roles leaves font, colour and
// alignment to the view's defaults.
QVariant text(int role, const QString& value) { return role == Qt::DisplayRole ? QVariant(value) : QVariant(); }

// A cell drawn like a link. It stays bold in both states, so only the colour tells a live link
// from a greyed one; whether it can be used is decided in flags().
QVariant link(int role, const QString& label, bool enabled) {
  if (role == Qt::DisplayRole) return label;
  if (role == Qt::ForegroundRole) return QBrush(enabled ? theme::kInfo : theme::kMutedText);
  if (role == Qt::FontRole) {
    QFont f;
    f.setBold(true);
    return f;
  }
  return {};
}

// Matches whole texts, so a mixed result of sync_backup::runStatus(), such as "Partial (Drive
// failed)", takes the warning colour, as does any status not known here.
QColor statusColour(const QString& status) {
  if (status == QLatin1String("Success")) return theme::kSuccess;
  if (status == QLatin1String("Failed")) return theme::kDanger;
  return theme::kWarning;
}

}  // namespace

// The ACTIONS column answers nothing for every role: it only reserves the cell and its heading.
TeamUsersModel::TeamUsersModel(QObject* parent)
    : RecordTableModel<SyncUser>(
          {Col<SyncUser>{QStringLiteral("FULL NAME"), [](const SyncUser& u, int role) { return text(role, u.name); }},
           Col<SyncUser>{QStringLiteral("PHONE/E-MAIL"),
                         [](const SyncUser& u, int role) { return text(role, QStringLiteral("☎ ") + u.phone); }},
           Col<SyncUser>{QStringLiteral("STATUS"),
                         [](const SyncUser& u, int role) -> QVariant {
                           // The colour has to be answered before text() is reached, because
                           // text() returns nothing for that role.
                           if (role == Qt::ForegroundRole)
                             return QBrush(u.status == QLatin1String("Joined") ? theme::kSuccess : theme::kWarning);
                           return text(role, u.status);
                         }},
           Col<SyncUser>{QStringLiteral("ROLE"), [](const SyncUser& u, int role) { return text(role, u.role); }},
           Col<SyncUser>{QStringLiteral("ACTIONS"), [](const SyncUser&, int) { return QVariant(); }}},
          parent) {}

UserActivityModel::UserActivityModel(QObject* parent)
    : RecordTableModel<UserActivity>(
          {Col<UserActivity>{QString(),
                             [](const UserActivity& a, int role) { return text(role, initialOf(a.userName)); }},
           Col<UserActivity>{QStringLiteral("Activity"),
                             [](const UserActivity& a, int role) {
                               // One cell holds two lines: user "Asha", action "Login" and details
                               // "From desktop" give "Asha - Login" with "From desktop" below it.
                               return text(
                                   role, a.userName + QStringLiteral(" - ") + a.action + QLatin1Char('\n') + a.details);
                             }},
           Col<UserActivity>{QStringLiteral("Time"),
                             [](const UserActivity& a, int role) {
                               // The stored text is parsed again whenever the cell is asked for
                               // its display text; a text that is no date is shown as it was
                               // stored.
                               return text(role, sync_backup::formatHistoryTime(a.timestamp));
                             }}},
          parent) {}

QString UserActivityModel::initialOf(const QString& userName) {
  return userName.isEmpty() ? QStringLiteral("U") : userName.left(1).toUpper();
}

// The timestamp is compared as text, so the same moment written in two ways counts as two
// different rows.
bool UserActivityModel::sameRow(const UserActivity& a, const UserActivity& b) const {
  return a.userName == b.userName && a.action == b.action && a.details == b.details && a.timestamp == b.timestamp;
}

// The ACTION function captures this and reads actionsEnabled_ at the time it is asked. The base is
// constructed before that member gets its initial value, so the column functions must not run
// until construction is over.
BackupLogsModel::BackupLogsModel(QObject* parent)
    : RecordTableModel<BackupLog>(
          {Col<BackupLog>{
               QStringLiteral("DATE & TIME"),
               [](const BackupLog& l, int role) { return text(role, sync_backup::formatHistoryTime(l.timestamp)); }},
           Col<BackupLog>{QStringLiteral("FILE NAME"),
                          [](const BackupLog& l, int role) { return text(role, l.fileName); }},
           Col<BackupLog>{QStringLiteral("SIZE"), [](const BackupLog& l, int role) { return text(role, l.fileSize); }},
           Col<BackupLog>{QStringLiteral("DESTINATION"),
                          [](const BackupLog& l, int role) { return text(role, l.destination); }},
           Col<BackupLog>{QStringLiteral("STATUS"),
                          [](const BackupLog& l, int role) -> QVariant {
                            if (role == Qt::ForegroundRole) return QBrush(statusColour(l.status));
                            return text(role, l.status);
                          }},
           Col<BackupLog>{
               QStringLiteral("ACTION"),
               [this](const BackupLog&, int role) { return link(role, QStringLiteral("Restore"), actionsEnabled_); }}},
          parent) {}

// The flag is stored before touchAll(), because the link's colour and flags() both read it when
// the cells are asked for again. An unchanged value stops early and touches no row.
void BackupLogsModel::setActionsEnabled(bool enabled) {
  if (enabled == actionsEnabled_) return;
  actionsEnabled_ = enabled;
  touchAll();
}

// Covers the fields the columns show plus the type that BackupLogsOfKind filters by. A field added
// to a column belongs here too, or two rows that differ in it alone would compare equal.
bool BackupLogsModel::sameRow(const BackupLog& a, const BackupLog& b) const {
  return a.type == b.type && a.timestamp == b.timestamp && a.fileName == b.fileName && a.fileSize == b.fileSize &&
         a.destination == b.destination && a.status == b.status;
}

Qt::ItemFlags BackupLogsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = RecordTableModel<BackupLog>::flags(index);
  // Only the restore cell loses its enabled bit; the other cells of the row keep the base's flags,
  // so the history stays readable while a restore runs.
  if (index.column() == kAction && !actionsEnabled_) f &= ~Qt::ItemIsEnabled;
  return f;
}

// The source is kept twice: as the proxy's source model and as a typed reference, which lets the
// filter read whole BackupLog records. The source must outlive this object.
BackupLogsOfKind::BackupLogsOfKind(BackupLogsModel& source, QString kind, QObject* parent)
    : QSortFilterProxyModel(parent), logs_(source), kind_(std::move(kind)) {
  // Comes after logs_ and kind_ are set, since the filter reads both as soon as the proxy looks at
  // a source row.
  setSourceModel(&source);
}

// One row can belong to two views: type "Auto Backup" with destination "ZelkBooks Cloud Vault" is
// accepted for "Auto Backup" by its type and for "Google Drive" by the word "Cloud". The
// comparison is case-sensitive.
bool BackupLogsOfKind::accepts(const BackupLog& log, const QString& kind) {
  if (log.type == kind) return true;
  return kind == QLatin1String("Google Drive") && log.destination.contains(QLatin1String("Cloud"));
}

bool BackupLogsOfKind::filterAcceptsRow(int row, const QModelIndex&) const {
  return row < logs_.rowCount() && accepts(logs_.at(row), kind_);
}

// KIND is judged by the file's ending, not its contents.
DetectedBackupsModel::DetectedBackupsModel(QObject* parent)
    : RecordTableModel<QFileInfo>(
          {Col<QFileInfo>{QStringLiteral("FILE"),
                          [](const QFileInfo& f, int role) { return text(role, f.fileName()); }},
           Col<QFileInfo>{
               QStringLiteral("KIND"),
               [](const QFileInfo& f, int role) { return text(role, sync_backup::backupKindText(f.fileName())); }},
           Col<QFileInfo>{QStringLiteral("DETAILS"),
                          [](const QFileInfo& f, int role) { return text(role, detailsOf(f)); }},
           Col<QFileInfo>{QString(),
                          [this](const QFileInfo&, int role) {
                            return link(role, QStringLiteral("1-Click Restore"), actionsEnabled_);
                          }}},
          parent) {}

void DetectedBackupsModel::setActionsEnabled(bool enabled) {
  if (enabled == actionsEnabled_) return;
  actionsEnabled_ = enabled;
  touchAll();
}

Qt::ItemFlags DetectedBackupsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = RecordTableModel<QFileInfo>::flags(index);
  if (index.column() == kAction && !actionsEnabled_) f &= ~Qt::ItemIsEnabled;
  return f;
}

// Reads the disk each time it is called, so a file deleted since the scan shows empty details
// while its row stays.
QString DetectedBackupsModel::detailsOf(const QFileInfo& file) {
  // A QFileInfo may keep what it read earlier; a new one built from the path asks for the present
  // size and time.
  QFileInfo fresh(file.absoluteFilePath());
  if (!fresh.exists()) return {};
  QString details = sync_backup::detectedSizeText(fresh.size());
  const QDateTime modified = fresh.lastModified();
  if (modified.isValid()) details += QStringLiteral(" • ") + sync_backup::formatFileTime(modified);
  return details;
}

}  // namespace zelk
