/*
 * Builds the frame of the sync and backup page and keeps it in step with the page's state. Slots
 * and setters change the fields, then emitRefreshed() updates the item models' switches, the frame
 * and, through refreshed(), the views. The current sub tab is held as text, which refreshFrame()
 * turns into a page of the stack. Collaborators come from Services, with a shared or default one
 * where none was given. Cloud sync answers through a callback that drops its result when the page
 * has gone.
 */
#include "screens/sync_backup/sync_backup_screen.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/settings/business_profile_dialog.h"
#include "screens/sync_backup/auto_backup_scheduler.h"
#include "screens/sync_backup/job_progress_line.h"
#include "screens/sync_backup/sync_backup_dialogs.h"
#include "screens/sync_backup/sync_backup_models.h"
#include "screens/sync_backup/sync_backup_results.h"
#include "screens/sync_backup/sync_backup_store.h"
#include "screens/sync_backup/sync_backup_views.h"
#include "services/google_drive_service.h"
#include "services/sync_service.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QSysInfo>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

using namespace sync_backup_page;

// The four models must exist before buildFrame() runs, because its closing emitRefreshed()
// dereferences two of them and the views are built on this page. The services are held by plain
// pointer and not owned, so they have to outlive the page.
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
  // isLoading_ starts true, so the frame's first refresh already shows the loading line, before
  // loadData() is called.
  buildFrame();
  // Whoever started it, a run shows on the page while it lasts and fills the history after.
  connect(&autoBackup(), &AutoBackupScheduler::runStarted, this, [this](bool) { emitRefreshed(); });
  connect(&autoBackup(), &AutoBackupScheduler::runFinished, this,
          [this](const AutoBackupOutcome& outcome) { autoBackupFinished(outcome); });
  loadData();
}

// Defined here, where the model and scheduler headers are included, because the unique_ptr members
// need complete types to delete what they own.
SyncBackupScreen::~SyncBackupScreen() = default;

bool SyncBackupScreen::isBackingUp() const { return isBackingUp_ || autoBackup().isRunning(); }

SyncBackupStore& SyncBackupScreen::store() const {
  return services_.store ? *services_.store : DatabaseSyncBackupStore::shared();
}
GoogleDriveService& SyncBackupScreen::drive() const {
  return services_.drive ? *services_.drive : GoogleDriveService::instance();
}
SyncService& SyncBackupScreen::sync() const { return services_.sync ? *services_.sync : SyncService::instance(); }

// Goes through the injected clock when there is one, so a caller can fix the time; the result is
// local time.
QDateTime SyncBackupScreen::now() const {
  return QDateTime::fromMSecsSinceEpoch((services_.clock ? *services_.clock : systemClock()).nowMs()).toLocalTime();
}

// Measures the whole window, not the page, which may share it with other widgets. The limit itself
// counts as wide: 699 is narrow, 700 is not.
bool SyncBackupScreen::isNarrow() const {
  const QWidget* w = window();
  return (w ? w->width() : width()) < sync_backup::kNarrowWidth;
}

// ---- Frame ------------------------------------------------------------------------------

void SyncBackupScreen::buildFrame() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Without a close step there is no app bar and appBarTitle_ stays null, which is why
  // refreshFrame() tests it.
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
  // An empty range makes Qt show a busy indicator instead of a percentage.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(3);
  outer->addWidget(progress_);
  // The page opens at once; its lists come from the worker.
  loadingLine_ = new QLabel(QStringLiteral("Loading team users and backup history…"));
  loadingLine_->setObjectName(QStringLiteral("syncLoadingLine"));
  theme::setRole(loadingLine_, "muted");
  loadingLine_->setContentsMargins(16, 6, 16, 6);
  outer->addWidget(loadingLine_);
  exportLine_ = new JobProgressLine(QStringLiteral("syncExport"));
  restoreLine_ = new JobProgressLine(QStringLiteral("syncRestore"));
  outer->addWidget(exportLine_);
  outer->addWidget(restoreLine_);

  subNav_ = new QFrame;
  subNav_->setObjectName(QStringLiteral("syncSubNav"));
  theme::setRole(subNav_, "bar");
  auto* nav = new QHBoxLayout(subNav_);
  nav->setContentsMargins(12, 0, 12, 0);
  nav->setSpacing(4);
  // The entries get no text here. refreshFrame() finds them by these object names and words them,
  // so the names and the count of four must match there.
  for (int i = 0; i < 4; ++i) {
    auto* entry = new QPushButton;
    entry->setObjectName(QStringLiteral("syncTab%1").arg(i));
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    // The button's text at the time of the click becomes the current feature, so each wording from
    // subNavEntries() must be one that viewFor() understands.
    connect(entry, &QPushButton::clicked, this, [this, entry] { setCurrentFeature(entry->text()); });
    nav->addWidget(entry);
  }
  nav->addStretch(1);
  outer->addWidget(subNav_);

  views_ = new QStackedWidget;
  views_->setObjectName(QStringLiteral("syncViews"));
  // The scroll area takes ownership of the view and the stack that of the scroll area;
  // viewWidgets_ only refers to them.
  auto add = [this](SyncBackupView* view) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(view);
    views_->addWidget(scroll);
    viewWidgets_.push_back(view);
    connect(this, &SyncBackupScreen::refreshed, view, &SyncBackupView::refresh);
  };
  // The order of these calls sets the stack indexes 0 to 5 that refreshFrame() selects by number.
  // A view added in between shifts those after it.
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
  loadingLine_->setVisible(isLoading_);
  subNav_->setVisible(!syncMode);
  // The wording follows the width, so currentFeature_ may still hold the other form of an entry;
  // isFeatureSelected() has to match it for the highlight to survive a resize.
  const QStringList entries = sync_backup::subNavEntries(isNarrow());
  for (int i = 0; i < 4; ++i) {
    auto* entry = subNav_->findChild<QPushButton*>(QStringLiteral("syncTab%1").arg(i));
    const bool selected = sync_backup::isFeatureSelected(currentFeature_, entries[i]);
    entry->setText(entries[i]);
    entry->setProperty("selected", selected);
    // The selected entry has 9px bottom padding plus a 3px border, equal to the 12px of the
    // others, so its text does not move when the selection changes.
    entry->setStyleSheet(
        selected
            ? QStringLiteral("QPushButton { color: %1; font-weight: 700; border: none; border-bottom: 3px solid %1;"
                             " border-radius: 0; padding: 12px 14px 9px 14px; text-decoration: underline; }")
                  .arg(theme::kInfo.name())
            : QStringLiteral("QPushButton { color: %1; border: none; padding: 12px 14px; }")
                  .arg(theme::kMutedText.name()));
  }
  int index = 0;
  // Five views map to six stack pages: the Sync & Share slot shows the user editor, index 1, while
  // a user is being edited.
  switch (sync_backup::viewFor(currentFeature_)) {
    case sync_backup::View::autoBackup: index = 2; break;
    case sync_backup::View::computerBackup: index = 3; break;
    case sync_backup::View::driveBackup: index = 4; break;
    case sync_backup::View::restore: index = 5; break;
    case sync_backup::View::syncAndShare: index = isEditingUser_ ? 1 : 0; break;
  }
  views_->setCurrentIndex(index);
}

// The models and the frame are brought up to date before the signal, so a view that redraws on it
// finds both current. Restore actions in the lists stay off while a restore runs.
void SyncBackupScreen::emitRefreshed() {
  backupLogsModel_->setActionsEnabled(!isRestoring_);
  detectedModel_->setActionsEnabled(!isRestoring_);
  refreshFrame();
  emit refreshed();
}

// Refreshes only when the width crosses the limit: 710 to 690 does, 690 to 600 does not. This
// spares the views a redraw on every step of a drag.
void SyncBackupScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isNarrow() != lastNarrow_) {
    lastNarrow_ = isNarrow();
    emitRefreshed();
  }
}

// The page may have been placed in another window since it was built, so the width is judged again
// on showing.
void SyncBackupScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  lastNarrow_ = isNarrow();
  emitRefreshed();
}

void SyncBackupScreen::setCurrentFeature(const QString& feature) {
  currentFeature_ = feature;
  emitRefreshed();
}

// A refusal is told to the user here, so callers only need to return on false.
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

// The dialog must be allocated with new, as it deletes itself on closing. open() returns at once,
// so code after this call runs while the dialog is still up.
void SyncBackupScreen::showDialog(QDialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

// A failed log write is noted and swallowed, so it cannot break off the action being logged.
void SyncBackupScreen::addActivitySafely(const UserActivity& entry) {
  try {
    store().addActivity(entry);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Activity log write error: "), error);
  }
}

// ---- Sync & Share -----------------------------------------------------------------------

void SyncBackupScreen::performSyncRefresh() {
  // A second request during a running sync is ignored; the flag is cleared only in the callback
  // below.
  if (isSyncing_) return;
  message(QStringLiteral("Syncing data with Secure Cloud..."), static_cast<int>(MessageKind::Info), 2000);
  // The sync runs beside the page, which shows its progress and then the answer where the user
  // is.
  isSyncing_ = true;
  // The flag is set and shown before the sync starts. Were it set afterwards, an answer given
  // during the call would leave it on for good.
  emitRefreshed();
  // The answer may come after the page is destroyed, so the callback holds a guarded pointer and
  // tests it before the first use and again after loadData().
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

// Two entries are matched whole, the devices entry by its beginning, so text may follow it. Any
// other text does nothing, as does "Switch Mobile Number" when no switch step was given.
void SyncBackupScreen::chooseAccountMenuEntry(const QString& entry) {
  if (entry == QLatin1String("Manage Profile")) {
    // The editor checks the settings right itself.
    showBusinessProfileDialog(this, state_, state_.currentBusiness());
  } else if (entry == QLatin1String("Switch Mobile Number") && services_.switchAccount) {
    services_.switchAccount();
  } else if (entry.startsWith(QLatin1String("Connected Devices"))) {
    // The books know only the PC they are open on; other PCs that sync them keep no record here.
    message(QStringLiteral("Connected device: this PC (%1). Other PCs that sync these books through the cloud are "
                           "not listed.")
                .arg(QSysInfo::machineHostName()),
            static_cast<int>(MessageKind::Info), 6000);
  }
}

void SyncBackupScreen::showUserActivityDialog() { showDialog(userActivityDialog(window(), *activityModel_)); }

}  // namespace zelk

#include "moc_sync_backup_screen.cpp"
