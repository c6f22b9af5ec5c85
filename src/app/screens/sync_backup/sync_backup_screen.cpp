#include "screens/sync_backup/sync_backup_screen.h"

#include "core/utils/clock.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "platform/desktop_shell.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/settings/business_profile_dialog.h"
#include "screens/shared/require_pin.h"
#include "screens/sync_backup/auto_backup_scheduler.h"
#include "screens/sync_backup/backup_file_sniffer.h"
#include "screens/sync_backup/sync_backup_dialogs.h"
#include "screens/sync_backup/sync_backup_models.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "screens/sync_backup/sync_backup_views.h"
#include "services/google_drive_service.h"
#include "services/google_sign_in.h"
#include "services/sync_service.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

constexpr const char* kSyncModule = "Sync Settings";

QString what(const std::exception& error) { return QString::fromUtf8(error.what()); }

QString messageOf(const RowMap& result, const char* fallback) {
  if (result.is_object() && result.contains("message") && result["message"].is_string()) {
    const QString text = QString::fromStdString(result["message"].get<std::string>());
    if (!text.isEmpty()) return text;
  }
  return QString::fromUtf8(fallback);
}

bool succeeded(const RowMap& result) {
  return result.is_object() && result.contains("success") && result["success"].is_boolean() &&
         result["success"].get<bool>();
}

UserActivity activity(const QString& user, const QString& action, const QString& details, const QString& time = {}) {
  UserActivity a;
  a.userName = user;
  a.action = action;
  a.details = details;
  if (!time.isEmpty()) a.timestamp = time;
  return a;
}

}  // namespace

SyncBackupScreen::SyncBackupScreen(AppProvider& state, const QString& initialFeature, bool isSyncTab, Services services,
                                   QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      currentFeature_(initialFeature),
      isSyncTab_(isSyncTab),
      teamUsersModel_(std::make_unique<TeamUsersModel>()),
      activityModel_(std::make_unique<UserActivityModel>()),
      backupLogsModel_(std::make_unique<BackupLogsModel>()),
      detectedModel_(std::make_unique<DetectedBackupsModel>()) {
  setObjectName(QStringLiteral("syncBackupScreen"));
  theme::setRole(this, "page");
  setAutoFillBackground(true);
  buildFrame();
  // Whoever started it, a run shows on the page while it lasts and fills the history after.
  connect(&autoBackup(), &AutoBackupScheduler::runStarted, this, [this](bool) { emitRefreshed(); });
  connect(&autoBackup(), &AutoBackupScheduler::runFinished, this,
          [this](const AutoBackupOutcome& outcome) { autoBackupFinished(outcome); });
  loadData();
}

SyncBackupScreen::~SyncBackupScreen() = default;

bool SyncBackupScreen::isBackingUp() const { return isBackingUp_ || autoBackup().isRunning(); }

SyncBackupStore& SyncBackupScreen::store() const {
  return services_.store ? *services_.store : DatabaseSyncBackupStore::shared();
}
GoogleDriveService& SyncBackupScreen::drive() const {
  return services_.drive ? *services_.drive : GoogleDriveService::instance();
}
SyncService& SyncBackupScreen::sync() const { return services_.sync ? *services_.sync : SyncService::instance(); }

QDateTime SyncBackupScreen::now() const {
  return QDateTime::fromMSecsSinceEpoch((services_.clock ? *services_.clock : systemClock()).nowMs()).toLocalTime();
}

bool SyncBackupScreen::isNarrow() const {
  const QWidget* w = window();
  return (w ? w->width() : width()) < sync_backup::kNarrowWidth;
}

// ---- Frame ------------------------------------------------------------------------------

void SyncBackupScreen::buildFrame() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (services_.close) {
    appBar_ = new QFrame;
    appBar_->setObjectName(QStringLiteral("syncAppBar"));
    theme::setRole(appBar_, "bar");
    auto* row = new QHBoxLayout(appBar_);
    row->setContentsMargins(8, 6, 12, 6);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("syncBack"));
    back->setIcon(symbolIcon(Symbol::arrowLeft, theme::kText, 20));
    back->setToolTip(QStringLiteral("Back"));
    theme::setRole(back, "icon");
    connect(back, &QToolButton::clicked, this, [this] {
      if (services_.close) services_.close();
    });
    appBarTitle_ = new QLabel;
    appBarTitle_->setObjectName(QStringLiteral("syncAppBarTitle"));
    theme::setRole(appBarTitle_, "heading");
    row->addWidget(back);
    row->addWidget(appBarTitle_, 1);
    outer->addWidget(appBar_);
  }
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("syncProgress"));
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(3);
  outer->addWidget(progress_);

  subNav_ = new QFrame;
  subNav_->setObjectName(QStringLiteral("syncSubNav"));
  theme::setRole(subNav_, "bar");
  auto* nav = new QHBoxLayout(subNav_);
  nav->setContentsMargins(12, 0, 12, 0);
  nav->setSpacing(4);
  for (int i = 0; i < 4; ++i) {
    auto* entry = new QPushButton;
    entry->setObjectName(QStringLiteral("syncTab%1").arg(i));
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    connect(entry, &QPushButton::clicked, this, [this, entry] { setCurrentFeature(entry->text()); });
    nav->addWidget(entry);
  }
  nav->addStretch(1);
  outer->addWidget(subNav_);

  views_ = new QStackedWidget;
  views_->setObjectName(QStringLiteral("syncViews"));
  auto add = [this](SyncBackupView* view) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(view);
    views_->addWidget(scroll);
    viewWidgets_.push_back(view);
    connect(this, &SyncBackupScreen::refreshed, view, &SyncBackupView::refresh);
  };
  add(new SyncShareView(*this));
  add(new TeamUserEditorView(*this));
  add(new AutoBackupView(*this));
  add(new ComputerBackupView(*this));
  add(new DriveBackupView(*this));
  add(new RestoreBackupView(*this));
  outer->addWidget(views_, 1);
  lastNarrow_ = isNarrow();
  emitRefreshed();
}

void SyncBackupScreen::refreshFrame() {
  const bool syncMode = sync_backup::isSyncMode(isSyncTab_, currentFeature_);
  if (appBarTitle_)
    appBarTitle_->setText(syncMode ? QStringLiteral("Sync & Share") : QStringLiteral("Backup & Restore"));
  progress_->setVisible(isLoading_ || isSyncing_ || isRestoring_ || isBackingUp());
  subNav_->setVisible(!syncMode);
  const QStringList entries = sync_backup::subNavEntries(isNarrow());
  for (int i = 0; i < 4; ++i) {
    auto* entry = subNav_->findChild<QPushButton*>(QStringLiteral("syncTab%1").arg(i));
    const bool selected = sync_backup::isFeatureSelected(currentFeature_, entries[i]);
    entry->setText(entries[i]);
    entry->setProperty("selected", selected);
    entry->setStyleSheet(
        selected
            ? QStringLiteral("QPushButton { color: %1; font-weight: 700; border: none; border-bottom: 3px solid %1;"
                             " border-radius: 0; padding: 12px 14px 9px 14px; text-decoration: underline; }")
                  .arg(theme::kInfo.name())
            : QStringLiteral("QPushButton { color: %1; border: none; padding: 12px 14px; }")
                  .arg(theme::kMutedText.name()));
  }
  int index = 0;
  switch (sync_backup::viewFor(currentFeature_)) {
    case sync_backup::View::autoBackup: index = 2; break;
    case sync_backup::View::computerBackup: index = 3; break;
    case sync_backup::View::driveBackup: index = 4; break;
    case sync_backup::View::restore: index = 5; break;
    case sync_backup::View::syncAndShare: index = isEditingUser_ ? 1 : 0; break;
  }
  views_->setCurrentIndex(index);
}

void SyncBackupScreen::emitRefreshed() {
  backupLogsModel_->setActionsEnabled(!isRestoring_);
  detectedModel_->setActionsEnabled(!isRestoring_);
  refreshFrame();
  emit refreshed();
}

void SyncBackupScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isNarrow() != lastNarrow_) {
    lastNarrow_ = isNarrow();
    emitRefreshed();
  }
}

void SyncBackupScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  lastNarrow_ = isNarrow();
  emitRefreshed();
}

void SyncBackupScreen::setCurrentFeature(const QString& feature) {
  currentFeature_ = feature;
  emitRefreshed();
}

bool SyncBackupScreen::allowed(const QString& module, const QString& action, const QString& label) {
  if (state_.canAccess(module, action)) return true;
  if (services_.deny)
    services_.deny(label);
  else
    showMessageBar(this, accessDeniedMessage(label), MessageKind::Error);
  return false;
}

bool SyncBackupScreen::ask(const QString& title, const QString& text, const QString& yesLabel) {
  if (services_.confirm) return services_.confirm(this, title, text, yesLabel);
  return ConfirmationDialog::ask(this, title, text, Symbol::info, theme::kDanger, yesLabel);
}

void SyncBackupScreen::message(const QString& text, int kind, int durationMs) {
  showMessageBar(this, text, static_cast<MessageKind>(kind), durationMs);
}

void SyncBackupScreen::showDialog(QDialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void SyncBackupScreen::addActivitySafely(const UserActivity& entry) {
  try {
    store().addActivity(entry);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Activity log write error: "), error);
  }
}

// ---- Data load --------------------------------------------------------------------------

void SyncBackupScreen::loadData() {
  const int generation = ++loadGeneration_;
  isLoading_ = true;
  emitRefreshed();
  std::vector<SyncUser> users = store().teamUsers();
  std::vector<UserActivity> activities = store().activities();
  std::vector<BackupLog> logs = store().backupLogs();
  std::optional<QString> enabled, frequency, destination, keep;
  try {
    enabled = store().setting(QStringLiteral("auto_backup_enabled"));
    frequency = store().setting(QStringLiteral("auto_backup_frequency"));
    destination = store().setting(QStringLiteral("auto_backup_destination"));
    keep = store().setting(QString::fromLatin1(AutoBackupScheduler::kKeepKey));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Auto backup settings read error: "), error);
  }
  QPointer<SyncBackupScreen> self(this);
  auto apply = [self, generation, users = std::move(users), activities = std::move(activities), logs = std::move(logs),
                enabled, frequency, destination, keep](std::optional<QString> email) mutable {
    if (!self || generation != self->loadGeneration_) return;
    self->teamUsers_ = std::move(users);
    self->userActivities_ = std::move(activities);
    self->backupLogs_ = std::move(logs);
    self->teamUsersModel_->setRows(self->teamUsers_);
    self->activityModel_->setRows(self->userActivities_);
    self->backupLogsModel_->setRows(self->backupLogs_);
    self->autoBackupEnabled_ = sync_backup::autoBackupEnabledFrom(enabled, self->autoBackupEnabled_);
    if (frequency && !frequency->isEmpty()) self->autoBackupFrequency_ = *frequency;
    if (destination && !destination->isEmpty()) self->autoBackupDestination_ = *destination;
    if (keep && sync_backup::keepChoices().contains(*keep)) self->autoBackupKeep_ = *keep;
    self->driveEmail_ = email;
    self->isLoading_ = false;
    self->emitRefreshed();
    self->refreshDetectedBackups();
    if (!self || !self->isDriveConnected()) return;
    self->drive().getStorageQuota([self](std::optional<DriveQuota> quota) {
      if (!self || !quota) return;
      self->driveUsageBytes_ = quota->usageBytes;
      self->driveLimitBytes_ = quota->limitBytes;
      if (quota->email && !quota->email->isEmpty()) self->driveEmail_ = quota->email;
      self->emitRefreshed();
    });
  };
  try {
    drive().getConnectedEmail(std::move(apply));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error getting connected gdrive email: "), error);
    if (self && generation == loadGeneration_) {
      isLoading_ = false;
      emitRefreshed();
    }
  }
}

// ---- Sync & Share -----------------------------------------------------------------------

void SyncBackupScreen::performSyncRefresh() {
  if (isSyncing_) return;
  message(QStringLiteral("Syncing data with Secure Cloud..."), static_cast<int>(MessageKind::Info), 2000);
  // The sync runs beside the page, which shows its progress and then the answer where the user
  // is.
  isSyncing_ = true;
  emitRefreshed();
  QPointer<SyncBackupScreen> self(this);
  state_.syncWithCloud([self](const RowMap& result) {
    if (!self) return;
    self->isSyncing_ = false;
    self->loadData();
    if (!self) return;
    self->message(messageOf(result, "Cloud sync completed."),
                  static_cast<int>(succeeded(result) ? MessageKind::Success : MessageKind::Warning));
  });
}

void SyncBackupScreen::showKnowMoreDialog() { showDialog(knowMoreDialog(window())); }

void SyncBackupScreen::chooseAccountMenuEntry(const QString& entry) {
  if (entry == QLatin1String("Manage Profile")) {
    // The editor checks the settings right itself.
    showBusinessProfileDialog(this, state_, state_.currentBusiness());
  } else if (entry == QLatin1String("Switch Mobile Number") && services_.switchAccount) {
    services_.switchAccount();
  }
}

void SyncBackupScreen::showUserActivityDialog() { showDialog(userActivityDialog(window(), *activityModel_)); }

// ---- Team users -------------------------------------------------------------------------

void SyncBackupScreen::openUserEditor(const std::optional<SyncUser>& user) {
  if (!user && !allowed(kSyncModule, QStringLiteral("create"), QStringLiteral("Add User"))) return;
  acknowledgedWarningCells_.clear();
  editingUser_ = user;
  editName = user ? user->name : QString();
  editPhone = user ? user->phone : QString();
  editEmail = user ? user->email.value_or(QString()) : QString();
  editRole_ = sync_backup::editorRoleFor(user ? std::optional<QString>(user->role) : std::nullopt);
  editPermissions_ = user && user->permissions && !user->permissions->empty()
                         ? *user->permissions
                         : SyncUser::defaultPermissionsForRole(editRole_);
  isEditingUser_ = true;
  emitRefreshed();
}

void SyncBackupScreen::closeUserEditor() {
  isEditingUser_ = false;
  editingUser_.reset();
  emitRefreshed();
}

void SyncBackupScreen::chooseEditorRole(const QString& role) {
  acknowledgedWarningCells_.clear();
  editRole_ = role;
  editPermissions_ = SyncUser::defaultPermissionsForRole(role);
  emitRefreshed();
}

void SyncBackupScreen::resetEditorDefaults() {
  chooseEditorRole(editRole_);
  message(QStringLiteral("Reset permissions to ") + editRole_ + QStringLiteral(" defaults"),
          static_cast<int>(MessageKind::Info), 1000);
}

QString SyncBackupScreen::cellState(const QString& module, const QString& action) const {
  if (SyncUser::isCellNA(module, action)) return QStringLiteral("na");
  if (!acknowledgedWarningCells_.contains(module + ":" + action) && SyncUser::isCellWarning(editRole_, module, action))
    return QStringLiteral("warning");
  const ActionPermissions* entry = editPermissions_.find(module);
  const bool* value = entry ? entry->find(action) : nullptr;
  return value && *value ? QStringLiteral("allowed") : QStringLiteral("refused");
}

void SyncBackupScreen::toggleCell(const QString& module, const QString& action) {
  if (SyncUser::isCellNA(module, action)) return;
  const ActionPermissions* entry = editPermissions_.find(module);
  const bool* value = entry ? entry->find(action) : nullptr;
  const bool shown = value && *value;
  acknowledgedWarningCells_.insert(module + ":" + action);
  editPermissions_[module][action] = !shown;
  emitRefreshed();
}

void SyncBackupScreen::saveUserFromEditor() {
  const QString name = editName.trimmed();
  const QString contact = editPhone.trimmed();
  const QString mail = editEmail.trimmed();
  if (name.isEmpty() || contact.isEmpty()) {
    message(QStringLiteral("Please enter Full Name and Phone Number."), static_cast<int>(MessageKind::Error), 4000);
    return;
  }
  const std::optional<QString> email = mail.isEmpty() ? std::nullopt : std::optional<QString>(mail);
  const bool existing = editingUser_.has_value();
  if (!allowed(kSyncModule, existing ? QStringLiteral("edit") : QStringLiteral("create"),
               existing ? QStringLiteral("Edit User") : QStringLiteral("Add User")))
    return;
  try {
    if (!existing) {
      SyncUser user;
      user.name = name;
      user.phone = contact;
      user.email = email;
      user.status = QStringLiteral("Joined");
      user.role = editRole_;
      user.createdAt = formatIsoDateTime(now());
      user.permissions = editPermissions_;
      store().insertTeamUser(user);
      store().addActivity(activity(QStringLiteral("Admin"), QStringLiteral("User Added"),
                                   QStringLiteral("Invited ") + name + " (" + editRole_ + ")"));
    } else {
      SyncUser::Changes changes;
      changes.name = name;
      changes.phone = contact;
      if (email) changes.email = *email;
      changes.role = editRole_;
      changes.permissions = editPermissions_;
      store().updateTeamUser(editingUser_->copyWith(changes));
      store().addActivity(activity(QStringLiteral("Admin"), QStringLiteral("User Updated"),
                                   QStringLiteral("Updated ") + name + " (" + editRole_ + ")"));
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Team user save error: "), error);
    message(QStringLiteral("Could not save the user: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  QPointer<SyncBackupScreen> self(this);
  loadData();
  if (!self) return;
  isEditingUser_ = false;
  editingUser_.reset();
  emitRefreshed();
  message(QStringLiteral("User ") + name + QStringLiteral(" saved successfully!"),
          static_cast<int>(MessageKind::Success));
}

void SyncBackupScreen::changeRole(const SyncUser& user, const QString& role) {
  if (!allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Change Role"))) return;
  try {
    SyncUser::Changes changes;
    changes.role = role;
    changes.permissions = SyncUser::defaultPermissionsForRole(role);
    store().updateTeamUser(user.copyWith(changes));
    store().addActivity(activity(user.name, QStringLiteral("Role Changed"), QStringLiteral("Role updated to ") + role));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Team user role change error: "), error);
    message(QStringLiteral("Could not change the role: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  loadData();
  message(QStringLiteral("Updated ") + user.name + QStringLiteral("'s role to ") + role,
          static_cast<int>(MessageKind::Success));
}

void SyncBackupScreen::confirmDeleteUser(const SyncUser& user) {
  if (!ask(QStringLiteral("Delete User ") + user.name + QStringLiteral("?"),
           QStringLiteral("Are you sure you want to remove this user from company access?"), QStringLiteral("Delete")))
    return;
  if (!allowed(kSyncModule, QStringLiteral("delete"), QStringLiteral("Delete User"))) return;
  if (!user.id) return;
  try {
    store().deleteTeamUser(*user.id);
    store().addActivity(activity(QStringLiteral("Admin"), QStringLiteral("User Deleted"),
                                 QStringLiteral("Removed ") + user.name + " access"));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Team user delete error: "), error);
    message(QStringLiteral("Could not delete the user: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  loadData();
}

// ---- Backups ----------------------------------------------------------------------------

QString SyncBackupScreen::writeBackupFile(const QString& text, const QString& fileName) {
  const QString folder = FileDownloadService::exportFolder();
  // Two runs in one second would share a stamp; the earlier backup stays whole.
  const QString free = sync_backup::freeFileName(
      fileName, [&folder](const QString& name) { return QFileInfo::exists(folder + QLatin1Char('/') + name); });
  return FileDownloadService::downloadCsv(text, free);
}

void SyncBackupScreen::createComputerBackup() {
  if (isBackingUp() || !allowed(kSyncModule, QStringLiteral("share"), QStringLiteral("Create Backup"))) return;
  isBackingUp_ = true;
  emitRefreshed();
  QPointer<SyncBackupScreen> self(this);
  try {
    const QString text = store().exportFullJson();
    const QDateTime time = now();
    const QString path = writeBackupFile(text, sync_backup::backupFileName(QStringLiteral("ZelkBooks_Backup_"), time));
    const QString name = QFileInfo(path).fileName();
    const QString size = sync_backup::backupSizeText(text.toUtf8().size());
    BackupLog log;
    log.type = QStringLiteral("Computer Backup");
    log.fileName = name;
    log.fileSize = size;
    log.destination = QStringLiteral("Local PC (Downloads)");
    log.status = QStringLiteral("Success");
    log.timestamp = formatIsoDateTime(time);
    store().addBackupLog(log);
    store().addActivity(activity(QStringLiteral("Current User"), QStringLiteral("Computer Backup Created"),
                                 QStringLiteral("Downloaded ") + name + " (" + size + ")", log.timestamp));
    isBackingUp_ = false;
    loadData();
    if (!self) return;
    showDialog(computerBackupSummaryDialog(window(), name, size, backupSummaryOf(text)));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Computer backup error: "), error);
    if (!self) return;
    isBackingUp_ = false;
    emitRefreshed();
    message(QStringLiteral("Error creating backup: ") + what(error), static_cast<int>(MessageKind::Error));
  }
}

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
  QPointer<SyncBackupScreen> self(this);
  loadData();
  if (!self) return;
  // A scheduled run tells its outcome in the history and, when it failed, in the notices.
  if (outcome.scheduled) return;
  if (!outcome.failure.isEmpty()) {
    message(QStringLiteral("Auto-backup failed: ") + outcome.failure, static_cast<int>(MessageKind::Error));
  } else if (outcome.succeeded()) {
    message(QStringLiteral("Auto-backup snapshot (") + outcome.size + QStringLiteral(") saved to ") +
                outcome.destination + QStringLiteral("!"),
            static_cast<int>(MessageKind::Success));
  } else {
    message(QStringLiteral("Auto-backup snapshot (") + outcome.size + QStringLiteral(") to ") + outcome.destination +
                QStringLiteral(": ") + outcome.problem() + QStringLiteral("."),
            static_cast<int>(MessageKind::Error));
  }
}

bool SyncBackupScreen::driveIsSetUp() {
  if (hasGoogleClient(state_)) return true;
  message(QString::fromLatin1(kDriveNotSetUpText), static_cast<int>(MessageKind::Error), 6000);
  return false;
}

void SyncBackupScreen::connectGoogleDrive(std::function<void()> then) {
  if (!driveIsSetUp()) return;
  isDriveBusy_ = true;
  emitRefreshed();
  QPointer<SyncBackupScreen> self(this);
  drive().signIn([self, then = std::move(then)](std::optional<GoogleAccount> account) {
    if (!self) return;
    if (!account) {
      self->message(QStringLiteral("Google Sign-In was cancelled or not supported on this platform."),
                    static_cast<int>(MessageKind::Info), 4000);
    } else {
      self->driveEmail_ = account->email;
      self->message(QStringLiteral("Connected to Google Account: ") + account->email,
                    static_cast<int>(MessageKind::Success));
      self->drive().getStorageQuota([self](std::optional<DriveQuota> quota) {
        if (!self || !quota) return;
        self->driveUsageBytes_ = quota->usageBytes;
        self->driveLimitBytes_ = quota->limitBytes;
        self->emitRefreshed();
      });
    }
    if (!self) return;
    self->isDriveBusy_ = false;
    self->emitRefreshed();
    if (then) then();
  });
}

void SyncBackupScreen::disconnectGoogleDrive() {
  if (!ask(QStringLiteral("Disconnect Google Drive?"),
           QStringLiteral(
               "Are you sure you want to disconnect this Google Account? Cloud backups to this account will be "
               "paused."),
           QStringLiteral("Disconnect")))
    return;
  isDriveBusy_ = true;
  emitRefreshed();
  drive().signOut();
  driveEmail_.reset();
  driveUsageBytes_.reset();
  driveLimitBytes_.reset();
  isDriveBusy_ = false;
  emitRefreshed();
  message(QStringLiteral("Google Account disconnected."), static_cast<int>(MessageKind::Info), 4000);
}

void SyncBackupScreen::switchGoogleDriveAccount() {
  if (!driveIsSetUp()) return;
  isDriveBusy_ = true;
  emitRefreshed();
  drive().signOut();
  QPointer<SyncBackupScreen> self(this);
  drive().signIn([self](std::optional<GoogleAccount> account) {
    if (!self) return;
    if (account) {
      self->driveEmail_ = account->email;
      self->message(QStringLiteral("Switched to: ") + account->email, static_cast<int>(MessageKind::Success));
      self->drive().getStorageQuota([self](std::optional<DriveQuota> quota) {
        if (!self || !quota) return;
        self->driveUsageBytes_ = quota->usageBytes;
        self->driveLimitBytes_ = quota->limitBytes;
        self->emitRefreshed();
      });
    } else {
      self->driveEmail_.reset();
      self->driveUsageBytes_.reset();
      self->driveLimitBytes_.reset();
      self->message(QStringLiteral("Google Sign-In was cancelled or not supported on this platform."),
                    static_cast<int>(MessageKind::Info), 4000);
    }
    if (!self) return;
    self->isDriveBusy_ = false;
    self->emitRefreshed();
  });
}

void SyncBackupScreen::backupToDriveNow() {
  if (isBackingUp() || !allowed(kSyncModule, QStringLiteral("share"), QStringLiteral("Backup to Drive"))) return;
  if (isDriveConnected()) {
    backupToGoogleDrive();
    return;
  }
  QPointer<SyncBackupScreen> self(this);
  connectGoogleDrive([self] {
    if (self && self->isDriveConnected()) self->backupToGoogleDrive();
  });
}

void SyncBackupScreen::backupToGoogleDrive() {
  QString size, fileName, timestamp;
  try {
    const QString text = store().exportFullJson();
    const QDateTime time = now();
    fileName = QStringLiteral("ZelkBooks_GDrive_") + time.toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".bkp";
    size = sync_backup::backupSizeText(text.toUtf8().size());
    timestamp = formatIsoDateTime(time);
  } catch (const std::exception& error) {
    message(QStringLiteral("Google Drive backup failed: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  isBackingUp_ = true;
  emitRefreshed();
  QPointer<SyncBackupScreen> self(this);
  SyncBackupStore* rows = &store();
  const QString user = driveEmail_.value_or(QString()).isEmpty() ? QStringLiteral("Google Account User") : *driveEmail_;
  drive().backupDatabase(false, [self, rows, size, fileName, timestamp, user](bool ok) {
    // The row says what the upload did, so it is written after it.
    BackupLog log;
    log.type = QStringLiteral("Google Drive");
    log.fileName = fileName;
    log.fileSize = size;
    log.destination = QStringLiteral("Cloud Storage (Google Drive)");
    log.status = ok ? QStringLiteral("Success") : QStringLiteral("Failed");
    log.timestamp = timestamp;
    QString failure;
    try {
      rows->addBackupLog(log);
      rows->addActivity(
          activity(user, QStringLiteral("Google Drive Backup"),
                   ok ? QStringLiteral("Uploaded ") + fileName + QStringLiteral(" to Google Drive")
                      : QStringLiteral("Upload of ") + fileName + QStringLiteral(" to Google Drive failed"),
                   timestamp));
    } catch (const std::exception& error) {
      failure = what(error);
    }
    if (!self) return;
    self->isBackingUp_ = false;
    self->loadData();
    if (!self) return;
    if (!failure.isEmpty()) {
      self->message(QStringLiteral("Google Drive backup failed: ") + failure, static_cast<int>(MessageKind::Error));
      return;
    }
    if (!ok) {
      const QString why = self->drive().lastBackupFailure();
      self->message(QStringLiteral("Google Drive backup failed (") + size + QStringLiteral("): ") +
                        (why.isEmpty() ? QStringLiteral("the upload did not go through") : why) + QLatin1Char('.'),
                    static_cast<int>(MessageKind::Error));
      return;
    }
    self->drive().getStorageQuota([self](std::optional<DriveQuota> quota) {
      if (!self || !quota) return;
      self->driveUsageBytes_ = quota->usageBytes;
      self->driveLimitBytes_ = quota->limitBytes;
      self->emitRefreshed();
    });
    if (self)
      self->message(QStringLiteral("Backup uploaded to Google Drive successfully (") + size + QStringLiteral(")!"),
                    static_cast<int>(MessageKind::Success));
  });
}

// ---- Restores ---------------------------------------------------------------------------

std::vector<QFileInfo> SyncBackupScreen::scanLocalBackupFiles() const {
  std::vector<QFileInfo> found;
  QSet<QString> seen;
  const QString downloads = desktopShell().downloadsFolder();
  const QString documents = desktopShell().documentsFolder();
  QStringList folders;
  if (!downloads.isEmpty()) folders << downloads + "/ZelkBooks" << downloads;
  if (!documents.isEmpty()) folders << documents + "/ZelkBooks" << documents;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    if (!dir.exists()) continue;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
      if (!sync_backup::isBackupFileName(entry.fileName()) || !entry.exists() || seen.contains(entry.filePath()))
        continue;
      seen.insert(entry.filePath());
      found.push_back(entry);
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
  return found;
}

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
  if (name.isEmpty()) return std::nullopt;
  QStringList candidates;
  const QString downloads = desktopShell().downloadsFolder();
  const QString documents = desktopShell().documentsFolder();
  if (!downloads.isEmpty()) candidates << downloads + "/ZelkBooks/" + name << downloads + "/" + name;
  if (!documents.isEmpty()) candidates << documents + "/ZelkBooks/" + name << documents + "/" + name;
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isFile()) return candidate;
  return std::nullopt;
}

void SyncBackupScreen::startRestore() {
  isRestoring_ = true;
  emitRefreshed();
}

void SyncBackupScreen::finishRestore() {
  isRestoring_ = false;
  emitRefreshed();
}

void SyncBackupScreen::pickAnyBackupAndRestore() {
  if (isRestoring_) return;
  try {
    std::optional<PickedFile> picked;
    if (services_.pickFile) {
      picked = services_.pickFile();
    } else if (const auto path = desktopShell().pickFile(QStringLiteral("Select backup file"))) {
      picked = PickedFile{QFileInfo(*path).fileName(), {}, QFileInfo(*path).absoluteFilePath()};
    }
    if (!picked) return;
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

void SyncBackupScreen::afterBooksRestored(QPointer<SyncBackupScreen> self, const RowMap& result, bool json) {
  if (!self) return;
  finishRestore();
  loadData();
  if (!self) return;
  showDialog(json ? jsonRestoreResultDialog(window(), result) : importResultDialog(window(), result));
}

void SyncBackupScreen::restoreJson(QPointer<SyncBackupScreen> self, const QString& text) {
  AppProvider* state = &state_;
  const RowMap result = store().restoreFromJson(text);
  // The books changed: every screen reads them again, even when this page has gone.
  if (succeeded(result)) state->loadAllData(true);
  if (!self) return;
  if (succeeded(result)) {
    afterBooksRestored(self, result, true);
  } else if (result.is_object() && result.contains("failedTable")) {
    // A table of the file was refused: the dialog says which one and why.
    finishRestore();
    showDialog(jsonRestoreResultDialog(window(), result));
  } else {
    finishRestore();
    message(messageOf(result, "Failed to restore."), static_cast<int>(MessageKind::Error));
  }
}

std::function<void(bool)> SyncBackupScreen::restoreDone(const QString& restored, const QString& failed) {
  QPointer<SyncBackupScreen> self(this);
  AppProvider* state = &state_;
  return [self, state, restored, failed](bool ok) {
    if (ok) state->loadAllData(true);
    if (!self) return;
    self->finishRestore();
    if (ok) {
      self->loadData();
      if (self) self->message(restored, static_cast<int>(MessageKind::Success), 4000);
    } else {
      self->message(failed, static_cast<int>(MessageKind::Error), 4000);
    }
  };
}

bool SyncBackupScreen::confirmRestore(const QString& title, const QString& text, const QString& yesLabel) {
  QPointer<SyncBackupScreen> self(this);
  return ask(title, text, yesLabel) && self && requirePin(this, state_, PinAction::restoreBackup) && self;
}

void SyncBackupScreen::smartRestoreBackupFile(const QString& filePath, const QByteArray& bytes,
                                              const QString& fileName) {
  if (isRestoring_ || !allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Restore Backup"))) return;
  const QString display = !fileName.isEmpty() ? fileName : QFileInfo(filePath).fileName();
  if (!confirmRestore(QStringLiteral("Confirm Data Restore"),
                      QStringLiteral("Are you sure you want to restore:\n\n") + display +
                          QStringLiteral("\n\nExisting transactions, parties, and items will be replaced/updated "
                                         "with the backup data.\n\nDo you want to proceed?"),
                      QStringLiteral("Yes, Restore Data")))
    return;
  QPointer<SyncBackupScreen> self(this);
  startRestore();
  message(QStringLiteral("Restoring ") + display + QStringLiteral("... Please wait."),
          static_cast<int>(MessageKind::Info), 5000);
  AppProvider* state = &state_;
  try {
    const bool byBytes = filePath.isEmpty();
    const SniffedBackup sniffed = byBytes ? sniffBackupBytes(bytes) : sniffBackupFile(filePath);
    if (sniffed.json) {
      restoreJson(self, sniffed.text);
      return;
    }
    auto done = [self](const RowMap& result) {
      if (!self) return;
      if (succeeded(result)) {
        self->afterBooksRestored(self, result, false);
      } else {
        self->finishRestore();
        self->message(messageOf(result, "Failed to restore accounting backup."), static_cast<int>(MessageKind::Error));
      }
    };
    if (byBytes)
      state->restoreFromBackupBytes(bytes, done);
    else
      state->restoreFromBackupFile(filePath, done);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Restore error: "), error);
    if (!self) return;
    finishRestore();
    message(QStringLiteral("Restore error: ") + what(error), static_cast<int>(MessageKind::Error));
  }
}

void SyncBackupScreen::setBackupJson(const QString& text) {
  backupJson_ = text;
  const RowMap parsed = RowMap::parse(text.toStdString(), nullptr, false);
  if (parsed.is_object() && parsed.contains("tables"))
    backupPreview_ = parsed;
  else
    backupPreview_.reset();
  emitRefreshed();
}

void SyncBackupScreen::confirmAndRestoreBackup() {
  if (isRestoring_) return;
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
  QPointer<SyncBackupScreen> self(this);
  startRestore();
  try {
    restoreJson(self, text);
  } catch (const std::exception& error) {
    if (!self) return;
    finishRestore();
    message(QStringLiteral("Restore error: ") + what(error), static_cast<int>(MessageKind::Error));
  }
}

void SyncBackupScreen::restoreFromCloud() {
  if (isRestoring_ || !allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Restore Backup"))) return;
  // Said before the PIN is asked: no PIN can turn the cloud on.
  if (const std::optional<QString> off = cloudOffReason(state_)) {
    message(*off + QStringLiteral(" Nothing was restored."), static_cast<int>(MessageKind::Error), 6000);
    return;
  }
  QPointer<SyncBackupScreen> guard(this);
  if (!requirePin(this, state_, PinAction::restoreBackup) || !guard || isRestoring_) return;
  startRestore();
  message(QStringLiteral("Restoring latest snapshot from Cloud..."), static_cast<int>(MessageKind::Info), 2000);
  SyncService* service = &sync();
  AppProvider* state = &state_;
  service->restoreFromCloud(std::nullopt, std::nullopt, [guard, state, service](bool restored) {
    // Which of the ways a restore ends it was.
    QString failed;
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
    if (guard)
      return guard->restoreDone(QStringLiteral("✓ Database successfully restored from Cloud!"), failed)(restored);
    if (restored) state->loadAllData(true);
  });
}

void SyncBackupScreen::restoreFromDrive() {
  if (isRestoring_ || !allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Restore Backup"))) return;
  if (!driveIsSetUp()) return;
  if (!confirmRestore(QStringLiteral("Restore from Google Drive"),
                      QStringLiteral("Do you want to download and restore the latest database backup from Google "
                                     "Drive? Current data will be replaced."),
                      QStringLiteral("Yes, Restore")))
    return;
  startRestore();
  message(QStringLiteral("Connecting to Google Drive and restoring..."), static_cast<int>(MessageKind::Info), 3000);
  drive().restoreDatabase(restoreDone(QStringLiteral("✓ Data restored from Google Drive successfully!"),
                                      QStringLiteral("⚠️ No backup found on Google Drive or connection error.")));
}

void SyncBackupScreen::restoreFromLog(const BackupLog& log) {
  if (isRestoring_) return;
  // A Drive row names the upload, not a file here; the Drive copy is what it restores.
  if (log.type == QLatin1String("Google Drive")) {
    restoreFromDrive();
    return;
  }
  if (const auto path = findLocalBackupFile(log.fileName)) {
    smartRestoreBackupFile(*path);
    return;
  }
  message(QStringLiteral("Backup file \"") + log.fileName +
              QStringLiteral("\" not found in storage. Tap \"Browse Backup File\" to select it manually."),
          static_cast<int>(MessageKind::Warning));
}

}  // namespace zelk

#include "moc_sync_backup_screen.cpp"
