/*
 * Lays out the four pages of the backup screen (automatic, computer, Drive, restore) and keeps
 * them in step with the screen's state. The constructors create the widgets once and route clicks,
 * choices and pasted text to calls on screen_, which does the real work. refresh() goes the other
 * way: it reads screen_ and rewrites captions, visibility and enabled states, so it has to run
 * after a state change and before a page is first seen, since many labels start empty. Signals
 * raised by those rewrites must not travel back to screen_ as if the user had acted. The restore
 * page also tracks which pasted text its field already holds.
 */
#include "screens/sync_backup/backup_views.h"

#include "providers/verified_owner.h"
#include "screens/sync_backup/auto_backup_scheduler.h"
#include "screens/sync_backup/backup_logs_table.h"
#include "screens/sync_backup/sync_backup_models.h"
#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "services/google_sign_in.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The local backups are JSON backups: the files attached to bills stay in the books file, which
// only the Drive backup copies.
const QString kLeavesOutAttachments =
    QStringLiteral("Files attached to bills are not in this backup; the Google Drive backup carries them.");

// The box starts without a parent and the layout makes it the parent of both the caption and the
// input, so whoever places the box in a layout takes over the whole group.
QWidget* captioned(const QString& caption, QWidget* input) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* l = new QLabel(caption);
  l->setStyleSheet(QStringLiteral("font-weight: 600;"));
  layout->addWidget(l);
  layout->addWidget(input);
  return box;
}

}  // namespace

// ---- Auto backup ------------------------------------------------------------------------

AutoBackupView::AutoBackupView(SyncBackupScreen& screen) : SyncBackupView(screen) {
  setObjectName(QStringLiteral("autoBackupView"));
  auto* top = new QHBoxLayout;
  // The stretch of 1 lets the title take the spare width, which pushes the button to the right
  // edge.
  top->addWidget(label(QStringLiteral("Auto Backup Settings"), "title"), 1);
  backupNow_ = button(QStringLiteral("Backup Now"), "autoBackupNow");
  backupNow_->setIcon(symbolIcon(Symbol::upload, Qt::white, 16));
  connect(backupNow_, &QPushButton::clicked, this, [this] { screen_.triggerManualAutoBackup(); });
  top->addWidget(backupNow_);
  page_->addLayout(top);

  QVBoxLayout* body = nullptr;
  QFrame* settings = card(&body);
  auto* switchRow = new QHBoxLayout;
  auto* lines = new QVBoxLayout;
  auto* title = label(QStringLiteral("Enable Automated Background Backup"));
  title->setStyleSheet(QStringLiteral("font-weight: 700;"));
  lines->addWidget(title);
  // Created empty because the sentence depends on whether automatic backup is on; refresh() fills
  // it in.
  switchText_ = label(QString(), "muted", "autoBackupSwitchText");
  lines->addWidget(switchText_);
  switchRow->addLayout(lines, 1);
  switch_ = new QCheckBox;
  switch_->setObjectName(QStringLiteral("autoBackupSwitch"));
  // toggled also fires when code changes the check box, not just on a click. That is why refresh()
  // has to block the switch's signals while it sets the state.
  connect(switch_, &QCheckBox::toggled, this, [this](bool on) { screen_.setAutoBackupEnabled(on); });
  switchRow->addWidget(switch_);
  body->addLayout(switchRow);
  body->addWidget(divider());
  frequency_ = new QComboBox;
  frequency_->setObjectName(QStringLiteral("backupFrequency"));
  frequency_->addItems(sync_backup::frequencyChoices());
  // activated fires only when the user picks an entry. refresh() can therefore set the index of
  // the three combo boxes without blocking signals and without the value returning to the screen
  // as a new choice.
  connect(frequency_, &QComboBox::activated, this,
          [this](int i) { screen_.setAutoBackupFrequency(frequency_->itemText(i)); });
  destination_ = new QComboBox;
  destination_->setObjectName(QStringLiteral("backupDestination"));
  destination_->addItems(sync_backup::destinationChoices());
  connect(destination_, &QComboBox::activated, this,
          [this](int i) { screen_.setAutoBackupDestination(destination_->itemText(i)); });
  keep_ = new QComboBox;
  keep_->setObjectName(QStringLiteral("backupKeep"));
  keep_->addItems(sync_backup::keepChoices());
  // The tooltip warns that this choice removes files: a smaller number here means older automatic
  // backups disappear from Downloads after the next save.
  keep_->setToolTip(
      QStringLiteral("Older automatic backup files in the Downloads folder are removed after a new one is saved."));
  connect(keep_, &QComboBox::activated, this, [this](int i) { screen_.setAutoBackupKeep(keep_->itemText(i)); });
  // A plain QBoxLayout rather than a QHBoxLayout member, because refresh() hands it to arrange()
  // together with the narrow flag to suit the window's layout. The equal stretches of 1 share the
  // width among the three choices.
  choices_ = new QBoxLayout(QBoxLayout::LeftToRight);
  choices_->setSpacing(16);
  choices_->addWidget(captioned(QStringLiteral("Backup Frequency"), frequency_), 1);
  choices_->addWidget(captioned(QStringLiteral("Destination Storage"), destination_), 1);
  choices_->addWidget(captioned(QStringLiteral("Keep Last"), keep_), 1);
  body->addLayout(choices_);
  auto* saveRow = new QHBoxLayout;
  saveRow->addWidget(label(kLeavesOutAttachments, "muted", "autoBackupLeavesOut"), 1);
  QPushButton* save = button(QStringLiteral("Save Settings"), "saveAutoBackupSettings", "outline");
  connect(save, &QPushButton::clicked, this, [this] { screen_.saveAutoBackupSettings(false); });
  saveRow->addWidget(save);
  body->addLayout(saveRow);
  page_->addWidget(settings);

  page_->addWidget(label(QStringLiteral("Auto Backup History"), "heading"));
  // The text is the kind of history the table is made for, not a caption. The three history tables
  // in these views differ only by this argument, so it has to match the kind exactly.
  logs_ = new BackupLogsTable(screen, QStringLiteral("Auto Backup"));
  page_->addWidget(logs_);
  page_->addStretch(1);
}

void AutoBackupView::refresh() {
  const bool narrow = screen_.isNarrow();
  // Any running backup locks the button, but the caption below follows the automatic run alone.
  // During a computer export, for example, the button can be disabled and still read "Backup Now".
  backupNow_->setEnabled(!screen_.isBackingUp());
  // The copy runs beside the window; the button says so while it lasts.
  backupNow_->setText(screen_.autoBackup().isRunning() ? QStringLiteral("Backing up…") : QStringLiteral("Backup Now"));
  {
    // Without the blocker, setChecked() would emit toggled whenever the state differs, and the
    // handler would call setAutoBackupEnabled() from inside a redraw. The inner braces end the
    // block right after the switch is set.
    const QSignalBlocker block(switch_);
    switch_->setChecked(screen_.autoBackupEnabled());
  }
  switchText_->setText(screen_.autoBackupEnabled()
                           ? QStringLiteral("ZelkBooks automatically creates a backup copy on schedule.")
                           : QStringLiteral("Auto backup is currently disabled. We recommend turning it on."));
  // findText() gives -1 for a value that is not in the list, and setCurrentIndex(-1) leaves the
  // box with no selection. An unknown stored setting thus shows as blank instead of as some other
  // choice. The same holds for the two boxes below.
  frequency_->setCurrentIndex(frequency_->findText(screen_.autoBackupFrequency()));
  destination_->setCurrentIndex(destination_->findText(screen_.autoBackupDestination()));
  keep_->setCurrentIndex(keep_->findText(screen_.autoBackupKeep()));
  arrange(choices_, narrow);
  logs_->refresh(narrow);
}

// ---- Backup to computer -----------------------------------------------------------------

ComputerBackupView::ComputerBackupView(SyncBackupScreen& screen) : SyncBackupView(screen) {
  setObjectName(QStringLiteral("computerBackupView"));
  // The heading, title, text and button caption start empty on this page, since their wording
  // differs between phone and PC and the layout can change while the page exists.
  heading_ = label(QString(), "title", "computerHeading");
  page_->addWidget(heading_);
  QVBoxLayout* body = nullptr;
  QFrame* box = card(&body);
  auto* row = new QHBoxLayout;
  icon_ = new QLabel;
  icon_->setFixedSize(44, 44);
  icon_->setAlignment(Qt::AlignCenter);
  // The radius of 22 is half the fixed 44 pixel side, which turns the square label into a circle
  // behind the 24 pixel symbol. Change the two sizes together.
  icon_->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(theme::rgba(theme::kInfo, 0.1)));
  row->addWidget(icon_, 0, Qt::AlignTop);
  auto* lines = new QVBoxLayout;
  title_ = label(QString(), nullptr, "computerTitle");
  title_->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  text_ = label(QString(), "muted", "computerText");
  lines->addWidget(title_);
  lines->addWidget(text_);
  row->addLayout(lines, 1);
  body->addLayout(row);
  body->addWidget(divider());
  auto* bottom = new QHBoxLayout;
  auto* format = new QVBoxLayout;
  format->addWidget(label(QStringLiteral("File format: JSON Backup (.bkp)"), "muted"));
  format->addWidget(label(kLeavesOutAttachments, "muted", "computerBackupLeavesOut"));
  bottom->addLayout(format, 1);
  create_ = button(QString(), "createBackupNow");
  create_->setIcon(symbolIcon(Symbol::download, Qt::white, 16));
  connect(create_, &QPushButton::clicked, this, [this] { screen_.createComputerBackup(); });
  bottom->addWidget(create_);
  body->addLayout(bottom);
  page_->addWidget(box);
  page_->addWidget(label(QStringLiteral("Recent Computer Backups"), "heading"));
  logs_ = new BackupLogsTable(screen, QStringLiteral("Computer Backup"));
  page_->addWidget(logs_);
  page_->addStretch(1);
}

void ComputerBackupView::refresh() {
  // The narrow layout stands for a phone here: it alone decides between the phone and PC wording,
  // whatever device the program runs on.
  const bool narrow = screen_.isNarrow();
  heading_->setText(narrow ? QStringLiteral("Backup to Phone") : QStringLiteral("Backup To Computer"));
  // The pixmap is drawn again at each refresh, with the pixel ratio of the moment, so it follows a
  // change of layout and stays sharp when the window has moved to a display with another scale.
  icon_->setPixmap(symbolPixmap(narrow ? Symbol::phone : Symbol::desktop, theme::kInfo, 24, devicePixelRatioF()));
  title_->setText(narrow ? QStringLiteral("Save a Complete Backup on this Phone")
                         : QStringLiteral("Save a Complete Backup on this PC"));
  text_->setText(narrow
                     ? QStringLiteral("Saving a backup creates a .bkp file on your device containing all your Parties, "
                                      "Invoices, Stock Items, Bank Accounts, and Transactions. You can keep this file "
                                      "in your Downloads folder or share it with your CA.")
                     : QStringLiteral("Downloading a backup saves a .bkp file containing all your Parties, Invoices, "
                                      "Stock Items, Bank Accounts, and Transactions. You can keep this file on your "
                                      "hard drive, flash drive, or email it to your CA."));
  // The copy runs beside the window; the button says so while it lasts.
  create_->setText(screen_.exportJob() ? QStringLiteral("Backing up…")
                   : narrow            ? QStringLiteral("Backup to Phone Now")
                                       : QStringLiteral("Create Backup Now"));
  // isBackingUp() also covers backups started elsewhere, while the caption above changes only when
  // there is an export job. The button can therefore be locked with its usual caption.
  create_->setEnabled(!screen_.isBackingUp());
  logs_->refresh(narrow);
}

// ---- Backup to Drive --------------------------------------------------------------------

DriveBackupView::DriveBackupView(SyncBackupScreen& screen) : SyncBackupView(screen) {
  setObjectName(QStringLiteral("driveBackupView"));
  page_->addWidget(label(QStringLiteral("Google Drive Cloud Backup"), "title"));
  QVBoxLayout* body = nullptr;
  QFrame* box = card(&body);
  // Holds the account lines and the buttons as two parts, so that arrange() can lay them out
  // differently in a narrow window without rebuilding either one.
  accountRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
  auto* who = new QHBoxLayout;
  icon_ = new QLabel;
  who->addWidget(icon_, 0, Qt::AlignTop);
  auto* lines = new QVBoxLayout;
  title_ = label(QString(), nullptr, "driveTitle");
  title_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  email_ = label(QString(), nullptr, "driveEmail");
  lines->addWidget(title_);
  lines->addWidget(email_);
  who->addLayout(lines, 1);
  accountRow_->addLayout(who, 1);
  auto* actions = new QHBoxLayout;
  auto* busy = new QProgressBar;
  busy->setObjectName(QStringLiteral("driveBusy"));
  // Equal minimum and maximum of 0 put a QProgressBar in its endless mode, which shows activity
  // without a percentage. Nothing sets a value on it later; refresh() only shows or hides it.
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setFixedSize(60, 6);
  busy_ = busy;
  change_ = button(QStringLiteral("Change Account"), "changeAccount", "outline");
  connect(change_, &QPushButton::clicked, this, [this] { screen_.switchGoogleDriveAccount(); });
  disconnect_ = button(QStringLiteral("Disconnect"), "disconnectDrive", "danger");
  connect(disconnect_, &QPushButton::clicked, this, [this] { screen_.disconnectGoogleDrive(); });
  connect_ = button(QStringLiteral("Connect Google Drive"), "connectDrive");
  connect(connect_, &QPushButton::clicked, this, [this] { screen_.connectGoogleDrive(); });
  // The four widgets share one place at the end of the row and are never meant to be seen
  // together; refresh() picks which of them are visible.
  actions->addWidget(busy_);
  actions->addWidget(change_);
  actions->addWidget(disconnect_);
  actions->addWidget(connect_);
  accountRow_->addLayout(actions);
  body->addLayout(accountRow_);
  quota_ = new QProgressBar;
  quota_->setObjectName(QStringLiteral("quotaBar"));
  // A thousand steps give the bar a resolution of a tenth of a percent, so light use of a large
  // storage still shows. refresh() scales the fraction by the same 1000.
  quota_->setRange(0, 1000);
  quota_->setTextVisible(false);
  quota_->setFixedHeight(8);
  body->addWidget(quota_);
  auto* quotaRow = new QHBoxLayout;
  quotaText_ = label(QString(), "muted", "quotaText");
  status_ = label(QString(), nullptr, "driveStatus");
  // The status stays on one line and keeps its natural width; the storage text beside it has the
  // stretch and takes what remains.
  status_->setWordWrap(false);
  quotaRow->addWidget(quotaText_, 1);
  quotaRow->addWidget(status_);
  body->addLayout(quotaRow);
  body->addWidget(divider());
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  backupNow_ = button(QStringLiteral("Backup to Google Drive Now"), "driveBackupNow");
  backupNow_->setIcon(symbolIcon(Symbol::upload, Qt::white, 16));
  connect(backupNow_, &QPushButton::clicked, this, [this] { screen_.backupToDriveNow(); });
  bottom->addWidget(backupNow_);
  body->addLayout(bottom);
  page_->addWidget(box);
  page_->addWidget(label(QStringLiteral("Google Drive Backup Logs"), "heading"));
  logs_ = new BackupLogsTable(screen, QStringLiteral("Google Drive"));
  page_->addWidget(logs_);
  page_->addStretch(1);
}

void DriveBackupView::refresh() {
  const bool narrow = screen_.isNarrow();
  const bool connected = screen_.isDriveConnected();
  const bool busy = screen_.isDriveBusy();
  // Without the Google client the buttons say what is missing before anyone presses them.
  const QString setUp = hasGoogleClient(screen_.state()) ? QString() : QString::fromLatin1(kDriveNotSetUpText);
  // An empty text removes the tooltip, so the hint goes away at the next refresh once the client
  // is set up. The buttons stay enabled without it; only the hint differs.
  for (QPushButton* button : {connect_, change_, backupNow_}) button->setToolTip(setUp);
  arrange(accountRow_, narrow);
  icon_->setPixmap(
      symbolPixmap(Symbol::cloudDone, connected ? QColor("#F59E0B") : theme::kMutedText, 28, devicePixelRatioF()));
  title_->setText(connected ? QStringLiteral("Connected Google Account") : QStringLiteral("Google Account"));
  // driveEmail() is dereferenced only on the connected branch. isDriveConnected() must therefore
  // be true only while there is an address, or this line would read an empty value.
  QString email = connected ? *screen_.driveEmail()
                  : narrow  ? QStringLiteral("Not connected")
                            : QStringLiteral("Not connected — Connect your account to enable cloud backup");
  // Two ways to handle a long address: the wide layout wraps it, the narrow one keeps a single
  // line and cuts it with an ellipsis below.
  email_->setWordWrap(!narrow);
  // The cut leaves 120 pixels of the page's width for what surrounds the text, but never goes
  // under 120 for the text itself. A page 360 wide allows 240 pixels; one 200 wide would leave 80
  // and gets 120. The width is read at refresh time, so the cut is worked out again only by the
  // next refresh.
  email_->setText(narrow ? email_->fontMetrics().elidedText(email, Qt::ElideRight, std::max(120, width() - 120))
                         : email);
  email_->setStyleSheet(connected ? QStringLiteral("color: %1; font-weight: 600;").arg(theme::kSuccess.name())
                                  : QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  // These four lines make the states exclusive. While busy, only the moving bar shows and no
  // account button can be pressed; otherwise a connected account offers Change and Disconnect, and
  // a missing one offers Connect.
  busy_->setVisible(busy);
  change_->setVisible(!busy && connected);
  disconnect_->setVisible(!busy && connected);
  connect_->setVisible(!busy && !connected);
  const double fraction = sync_backup::quotaFraction(connected, screen_.driveUsageBytes(), screen_.driveLimitBytes());
  // Adding 0.5 before the cast rounds to the nearest step instead of down: 0.4237 becomes 423.7,
  // then 424.2, and is stored as 424. QProgressBar ignores values outside its range, so the
  // fraction has to lie between 0 and 1.
  quota_->setValue(static_cast<int>(fraction * 1000 + 0.5));
  // Keeps the exact fraction on the widget as a dynamic property, because the bar's own value is
  // already rounded to thousandths.
  quota_->setProperty("fraction", fraction);
  // The chunk colour depends on the connection, so the whole style sheet is set again here rather
  // than once in the constructor.
  quota_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                            .arg(theme::kBorder.name(), (connected ? theme::kSuccess : theme::kMutedText).name()));
  quotaText_->setText(sync_backup::quotaText(connected, screen_.driveUsageBytes(), screen_.driveLimitBytes()));
  status_->setText(connected ? QStringLiteral("Status: Connected & Ready") : QStringLiteral("Status: Not Connected"));
  status_->setStyleSheet(connected ? QStringLiteral("color: %1; font-weight: 600;").arg(theme::kSuccess.name())
                                   : QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  backupNow_->setEnabled(!screen_.isBackingUp());
  // The upload runs beside the window; the button says so while it lasts.
  backupNow_->setText(screen_.isBackingUp() ? QStringLiteral("Backing up…")
                                            : QStringLiteral("Backup to Google Drive Now"));
  logs_->refresh(narrow);
}

// ---- Restore ----------------------------------------------------------------------------

RestoreBackupView::RestoreBackupView(SyncBackupScreen& screen) : SyncBackupView(screen) {
  setObjectName(QStringLiteral("restoreBackupView"));
  page_->addWidget(label(QStringLiteral("Restore Data from Backup"), "title"));
  auto* warning = new QFrame;
  warning->setObjectName(QStringLiteral("restoreWarning"));
  // The rule names the frame by its object name because QLabel is itself a QFrame: a bare QFrame
  // selector would draw the border and background around the labels inside as well. The object
  // name set above must stay equal to the one in the rule.
  warning->setStyleSheet(
      QStringLiteral("QFrame#restoreWarning { background: %1; border: 1px solid %2; border-radius: 10px; }")
          .arg(theme::rgba(theme::kWarning, 0.08), theme::rgba(theme::kWarning, 0.4)));
  auto* warningLines = new QVBoxLayout(warning);
  auto* warningTitle = label(QStringLiteral("Warning: Restoring will overwrite existing data"));
  warningTitle->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kWarning.name()));
  warningLines->addWidget(warningTitle);
  warningLines->addWidget(
      label(QStringLiteral("All current transactions and inventory will be replaced with the contents "
                           "of the backup file. We strongly suggest creating a Computer Backup first "
                           "before restoring.")));
  page_->addWidget(warning);

  QVBoxLayout* body = nullptr;
  // card() points body at the inside of the new card. The variable is reused for the three cards
  // of this page, so a card's contents have to be added before the next call to card().
  QFrame* detectedCard = card(&body);
  auto* detectedHead = new QHBoxLayout;
  auto* detectedLines = new QVBoxLayout;
  detectedTitle_ = label(QString(), "heading", "detectedTitle");
  detectedLines->addWidget(detectedTitle_);
  detectedLines->addWidget(label(QStringLiteral("Auto-scanned from your ZelkBooks & Download folders. Tap to restore "
                                                "instantly."),
                                 "muted"));
  detectedHead->addLayout(detectedLines, 1);
  // The button and the "Scanning…" label sit side by side in the row, but refresh() shows exactly
  // one of them, so a second scan cannot be started from here while one is running.
  scan_ = button(QString(), "scanBackups", "outline");
  scan_->setIcon(symbolIcon(Symbol::refresh, theme::kPrimary, 16));
  scan_->setToolTip(QStringLiteral("Scan for Backups"));
  connect(scan_, &QPushButton::clicked, this, [this] { screen_.refreshDetectedBackups(); });
  scanning_ = label(QStringLiteral("Scanning…"), "muted", "scanningBackups");
  detectedHead->addWidget(scan_, 0, Qt::AlignTop);
  detectedHead->addWidget(scanning_, 0, Qt::AlignTop);
  body->addLayout(detectedHead);
  detected_ = new QTableView;
  detected_->setObjectName(QStringLiteral("detectedTable"));
  // The model belongs to the screen and the view does not take ownership of it. It has to be set
  // before the column modes below, because a header can only set the mode of a section that
  // exists.
  detected_->setModel(&screen.detectedBackupsModel());
  detected_->verticalHeader()->hide();
  detected_->horizontalHeader()->hide();
  detected_->setShowGrid(false);
  detected_->setSelectionMode(QAbstractItemView::NoSelection);
  detected_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  detected_->setFocusPolicy(Qt::NoFocus);
  // refresh() computes the table's height from this same 40 pixels per row; change both together
  // or rows will be cut off or leave a gap.
  detected_->verticalHeader()->setDefaultSectionSize(40);
  // The file name takes the remaining width and is shortened with an ellipsis when too long, while
  // the other three columns stay as wide as their contents.
  detected_->horizontalHeader()->setSectionResizeMode(DetectedBackupsModel::kName, QHeaderView::Stretch);
  detected_->horizontalHeader()->setSectionResizeMode(DetectedBackupsModel::kKind, QHeaderView::ResizeToContents);
  detected_->horizontalHeader()->setSectionResizeMode(DetectedBackupsModel::kDetails, QHeaderView::ResizeToContents);
  detected_->horizontalHeader()->setSectionResizeMode(DetectedBackupsModel::kAction, QHeaderView::ResizeToContents);
  detected_->setTextElideMode(Qt::ElideRight);
  detected_->setStyleSheet(QStringLiteral("QTableView { border: none; background: transparent; }"
                                          "QTableView::item { border-bottom: 1px solid %1; padding: 0 6px; }")
                               .arg(theme::kBorder.name()));
  // clicked arrives for any cell, so the column test limits restoring to the action cell. The
  // table is not disabled during a restore as the buttons are, which makes the isRestoring() test
  // the thing that stops a second restore from starting here.
  connect(detected_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() != DetectedBackupsModel::kAction || screen_.isRestoring()) return;
    // The row is looked up in the model at the moment of the click, so the path is that of the
    // file now listed there, even after a new scan.
    screen_.smartRestoreBackupFile(screen_.detectedBackupsModel().at(index.row()).absoluteFilePath());
  });
  body->addWidget(detected_);
  noDetected_ = label(QString(), "muted", "noDetectedBackups");
  body->addWidget(noDetected_);
  page_->addWidget(detectedCard);

  QFrame* otherCard = card(&body);
  auto* otherTitle = label(QStringLiteral("Migrate / Restore Accounting Backup (.vyb / .bkp)"));
  otherTitle->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  body->addWidget(otherTitle);
  body->addWidget(
      label(QStringLiteral("Import Business Profile, Inventory Items, Customers & Suppliers, and Invoices from "
                           "any accounting backup file."),
            "muted"));
  browseAny_ = button(QStringLiteral("Browse Any Backup (.vyb / .bkp) File"), "browseAnyBackup", "outline");
  connect(browseAny_, &QPushButton::clicked, this, [this] { screen_.pickAnyBackupAndRestore(); });
  body->addWidget(browseAny_, 0, Qt::AlignLeft);
  page_->addWidget(otherCard);

  QFrame* mainCard = card(&body);
  body->addWidget(label(QStringLiteral("Select Backup File"), "heading"));
  body->addWidget(
      label(QStringLiteral("Choose a previously saved ZelkBooks backup file (.bkp or .json) from your phone or "
                           "computer."),
            "muted"));
  auto* buttons = new QHBoxLayout;
  browse_ = button(QStringLiteral("Browse Backup File (.bkp)"), "browseBackup");
  // Opens the same picker as the button in the card above; the two differ in their text and place,
  // not in which files they accept.
  connect(browse_, &QPushButton::clicked, this, [this] { screen_.pickAnyBackupAndRestore(); });
  cloud_ = button(QStringLiteral("Restore from Cloud"), "restoreCloud", "outline");
  connect(cloud_, &QPushButton::clicked, this, [this] { screen_.restoreFromCloud(); });
  drive_ = button(QStringLiteral("Restore from Drive"), "restoreDrive", "outline");
  connect(drive_, &QPushButton::clicked, this, [this] { screen_.restoreFromDrive(); });
  buttons->addWidget(browse_);
  buttons->addWidget(cloud_);
  buttons->addWidget(drive_);
  buttons->addStretch(1);
  body->addLayout(buttons);
  // On a line of its own: beside the three buttons it pushed a narrow window sideways.
  body->addWidget(label(QStringLiteral("or paste backup JSON text below"), "muted"));
  json_ = new QPlainTextEdit;
  json_->setObjectName(QStringLiteral("backupJson"));
  json_->setPlaceholderText(QStringLiteral("Paste backup JSON string here..."));
  json_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Room for five lines of the fixed-width font plus 16 pixels for frame and margins. It is
  // measured after setFont(), since the line spacing depends on the font.
  json_->setFixedHeight(json_->fontMetrics().lineSpacing() * 5 + 16);
  // typed_ is raised while the text is handed over, because a refresh() running inside
  // setBackupJson() would otherwise put the text back into the field and lose the cursor position.
  // The generation is read only after the call: if it went from 4 to 5, shownJson_ becomes 5 and
  // later refreshes see that the field is up to date.
  connect(json_, &QPlainTextEdit::textChanged, this, [this] {
    typed_ = true;
    screen_.setBackupJson(json_->toPlainText());
    typed_ = false;
    shownJson_ = screen_.backupJsonGeneration();
  });
  body->addWidget(json_);
  // The green frame is built with the page but appears only when the screen has a preview, so its
  // "verified" line is never seen beside text that gave none.
  preview_ = new QFrame;
  preview_->setObjectName(QStringLiteral("backupPreview"));
  preview_->setStyleSheet(
      QStringLiteral("QFrame#backupPreview { background: %1; border: 1px solid %2; border-radius: 8px; }")
          .arg(theme::rgba(theme::kSuccess, 0.08), theme::rgba(theme::kSuccess, 0.4)));
  auto* previewLines = new QVBoxLayout(preview_);
  auto* verified = label(QStringLiteral("Valid Backup File Verified"));
  verified->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kSuccess.name()));
  previewLines->addWidget(verified);
  previewApp_ = label(QString(), nullptr, "previewApp");
  previewTotal_ = label(QString(), nullptr, "previewTotal");
  previewCounts_ = label(QString(), nullptr, "previewCounts");
  previewItems_ = label(QString(), nullptr, "previewItems");
  for (QLabel* l : {previewApp_, previewTotal_, previewCounts_, previewItems_}) previewLines->addWidget(l);
  body->addWidget(preview_);
  auto* restoreRow = new QHBoxLayout;
  restoreRow->addStretch(1);
  restoreNow_ = button(QString(), "restoreNow");
  connect(restoreNow_, &QPushButton::clicked, this, [this] { screen_.confirmAndRestoreBackup(); });
  restoreRow->addWidget(restoreNow_);
  body->addLayout(restoreRow);
  page_->addWidget(mainCard);
  page_->addStretch(1);
}

void RestoreBackupView::refresh() {
  const bool narrow = screen_.isNarrow();
  const bool restoring = screen_.isRestoring();
  const bool scanning = screen_.isScanningBackups();
  detectedTitle_->setText(narrow ? QStringLiteral("Backups on This Phone")
                                 : QStringLiteral("Detected Backups on This Device"));
  scan_->setVisible(!scanning);
  scanning_->setVisible(scanning);
  // The count decides between list and note. During a scan both are hidden; afterwards the list
  // shows for one row or more and the note for none.
  const int rows = screen_.detectedBackupsModel().rowCount();
  detected_->setVisible(!scanning && rows > 0);
  // The table grows with its rows up to eight and then scrolls: 3 rows make 124 pixels, 20 rows
  // make 8 * 40 + 4 = 324. The extra 4 leave a little slack around the rows.
  detected_->setFixedHeight(std::min(rows, 8) * 40 + 4);
  noDetected_->setVisible(!scanning && rows == 0);
  noDetected_->setText(narrow ? QStringLiteral("No backups found in Download/ZelkBooks yet. Create a backup first or "
                                               "browse below.")
                              : QStringLiteral("No local backups found in Downloads folder."));
  // One restore at a time: every way in waits for the running one.
  for (QPushButton* b : {browseAny_, browse_, cloud_, drive_, restoreNow_}) b->setEnabled(!restoring);
  restoreNow_->setText(restoring ? QStringLiteral("Restoring Data...") : QStringLiteral("Restore Data Now"));
  restoreNow_->setIcon(restoring ? symbolIcon(Symbol::timer, Qt::white, 16) : symbolIcon(Symbol::check, Qt::white, 16));
  // The text goes into the field only when it came from elsewhere: reading a large text back
  // out of the field at every refresh would cost the window as much as the paste.
  if (!typed_ && shownJson_ != screen_.backupJsonGeneration()) {
    // setPlainText() emits textChanged, and the handler would send the same text back to
    // setBackupJson() as though it had been typed. The blocker lasts to the end of this block.
    const QSignalBlocker block(json_);
    json_->setPlainText(screen_.backupJson());
    // Recording the generation makes the next refresh skip the write until the screen's text
    // changes again. As shownJson_ starts at 0, a screen still at generation 0 writes nothing into
    // a new field.
    shownJson_ = screen_.backupJsonGeneration();
  }
  // The preview is optional: with none, the frame is hidden and its labels keep their old text,
  // which is replaced before the frame is shown again.
  const auto& preview = screen_.backupPreview();
  preview_->setVisible(preview.has_value());
  if (preview) {
    const PastedBackupPreview& p = *preview;
    // Joined with + rather than filled in with arg(), so a percent mark in the backup's own values
    // is shown as it is and not taken for a placeholder.
    previewApp_->setText(QStringLiteral("App: ") + p.app + QStringLiteral(" • Exported: ") + p.exported);
    previewTotal_->setText(QStringLiteral("Total Records: ") + QString::number(p.totalRecords) +
                           QStringLiteral(" records across all tables"));
    previewCounts_->setText(QStringLiteral("• ") + QString::number(p.companies) + " Companies | " +
                            QString::number(p.invoices) + " Invoices | " + QString::number(p.parties) + " Parties");
    previewItems_->setText(QStringLiteral("• ") + QString::number(p.items) + " Products/Items | " +
                           QString::number(p.bankTransactions) + " Bank Transactions");
  }
}

}  // namespace zelk
