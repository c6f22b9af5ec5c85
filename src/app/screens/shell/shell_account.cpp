/*
 * Builds the account menu, ends a session and shows the cloud status. The menu's switch and logout
 * entries both lead to signOut, which confirms, asks the open pages and then splits: a team
 * session ends at once, while an owner goes through logoutAccountWith, which may turn to
 * offerUnsentChangesChoice and be run a second time to discard. The cloud dialog's switch button
 * goes to switchAccount, which sends a team user to signOut and makes an owner's device forget its
 * registration. Completed routes emit signedOut. Dialogs and callbacks can outlast the shell, so a
 * QPointer to it is tested before it is used again.
 */
#include "screens/shell/shell_screen.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "providers/shell_operations.h"
#include "providers/verified_owner.h"
#include "screens/shell/unsent_changes_dialog.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/unsaved_changes_prompt.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

// The account menu, signing out and switching the account, and the cloud account dialog.
namespace zelk {

// The menu is a child of the shell, so it lives until the shell goes unless it is deleted sooner.
// Entries added by the caller land below the separator.
QMenu* ShellScreen::accountMenuWithHead(ShellScreen& shell, const QString& objectName, const QString& secondLine) {
  auto* menu = new QMenu(&shell);
  menu->setObjectName(objectName);
  // The label reads its text as rich text, so both values are escaped: a name such as "A<B" would
  // otherwise be taken for markup. Both go into a single arg call, so a "%2" inside the name is
  // not replaced by the second line.
  auto* head = new QLabel(QStringLiteral("<b>%1</b><br><span style='color:#64748B'>%2</span>")
                              .arg(displayName(shell.state_).toHtmlEscaped(), secondLine.toHtmlEscaped()));
  head->setObjectName(QStringLiteral("accountHeader"));
  head->setContentsMargins(14, 8, 14, 8);
  // A menu holds actions, not widgets, so the label travels in a QWidgetAction, which takes
  // ownership of it. Disabled, it cannot be picked like an entry.
  auto* headAction = new QWidgetAction(menu);
  headAction->setDefaultWidget(head);
  headAction->setEnabled(false);
  menu->addAction(headAction);
  menu->addSeparator();
  return menu;
}

QMenu* ShellScreen::buildAccountMenu() {
  QMenu* menu = accountMenuWithHead(*this, QStringLiteral("accountMenu"), QStringLiteral("Role: ") + roleName(state_));
  if (state_.isPasscodeEnabled()) {
    menu->addAction(symbolIcon(Symbol::lock, theme::kText), QStringLiteral("Lock App Now"), this,
                    [this] { state_.lockPasscode(); })
        ->setObjectName(QStringLiteral("lock"));
  }
  // The doubled ampersand shows as one; a single one would mark the next character as the keyboard
  // mnemonic.
  menu->addAction(symbolIcon(Symbol::gear, theme::kText), QStringLiteral("Settings && Profile"), this,
                  [this] { shell_.openSettings(); })
      ->setObjectName(QStringLiteral("settings"));
  // Shared by the switch and logout entries. The 100 ms let the menu finish handling the click
  // before a confirmation opens on top of it. The request is dropped if the shell has been hidden
  // or destroyed in the meantime.
  auto logoutLater = [this] {
    QPointer<ShellScreen> self(this);
    QTimer::singleShot(100, this, [self] {
      if (self && self->isVisible()) self->handleUserLogout();
    });
  };
  menu->addAction(symbolIcon(Symbol::switchAccount, theme::kText), QStringLiteral("Switch User / OTP Login"), this, logoutLater)
      ->setObjectName(QStringLiteral("switch"));
  auto* logout = menu->addAction(symbolIcon(Symbol::logout, theme::kDanger), QStringLiteral("Logout Session"), this, logoutLater);
  logout->setObjectName(QStringLiteral("logout"));
  return menu;
}

void ShellScreen::handleUserLogout() { signOut(); }

void ShellScreen::signOut() {
  // The shell can be destroyed while a question is on screen, so this pointer is tested after
  // every one of them, before a member is touched.
  QPointer<ShellScreen> self(this);
  // Whoever signed in as a team user (an admin too) leaves that session alone: only the
  // owner's own logout may clear the books.
  const bool staff = state_.isTeamSession();
  // The kind of session is read once, before the question, so the wording shown and the route
  // taken further down agree even if the state changes while the dialog is open.
  const bool confirmed =
      staff ? ConfirmationDialog::ask(this, QStringLiteral("Log Out Staff"),
                                      QStringLiteral("Are you sure you want to log out of your staff session?"),
                                      Symbol::logout, theme::kPrimary, QStringLiteral("Log Out"))
            : ConfirmationDialog::ask(this, QStringLiteral("Log Out Account"),
                                      QStringLiteral("Logging out will safely sync your data to the cloud and reset this "
                                                     "device for another mobile number or user. Continue?"),
                                      Symbol::logout, theme::kDanger, QStringLiteral("Log Out"));
  if (!confirmed || !self) return;
  // Signing out takes the shell away with every editor in it: each is asked first.
  if (!mayLeavePages(fullPages_) || !self) return;
  // The operations may be absent. logoutAccountWith and offerUnsentChangesChoice use them without
  // a test of their own, so this check has to come before either is reached.
  if (!services_.operations) {
    notAvailable(QStringLiteral("Signing out"));
    return;
  }
  showMessageBar(this, QStringLiteral("Logging out session..."), MessageKind::Info, 1000);
  // The owner's result comes through a callback that emits signedOut itself; returning here keeps
  // the emit at the end for team sessions alone.
  if (!staff) {
    logoutAccountWith(UnsentChanges::pushFirst);
    return;
  }
  // An exception is only logged: the team user still leaves the shell, since signedOut follows in
  // both cases.
  try {
    services_.operations->logoutCurrentUser();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Logout execution error: "), error);
  }
  if (self) emit signedOut();
}

// Needs services_.operations to be set. The first attempt uses pushFirst; discard is passed only
// from offerUnsentChangesChoice, after the person has chosen to go on.
void ShellScreen::logoutAccountWith(UnsentChanges mode) {
  QPointer<ShellScreen> self(this);
  try {
    // The callback holds the guarded pointer instead of the bare shell, as the answer may come
    // after the shell has gone.
    services_.operations->logoutAccount(mode, [self](const AccountLogoutResult& result) {
      if (!self) return;
      // Tested before success, because unsent changes are a question for the person and not an
      // error: the choice dialog takes over and this attempt ends without signedOut.
      if (result.unsentChanges) {
        self->offerUnsentChangesChoice(result.message);
        return;
      }
      if (!result.success) {
        // The books were not cleared: the person stays, and is told.
        showMessageBar(self, result.message.isEmpty() ? QStringLiteral("Logout failed. Please try again.") : result.message,
                       MessageKind::Error);
        return;
      }
      emit self->signedOut();
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Logout execution error: "), error);
    if (self) emit self->signedOut();
  }
}

// Three ways out: keeping the books stops here, saving a backup first writes the file and then
// goes on, and the remaining choice goes straight to the discard at the end.
void ShellScreen::offerUnsentChangesChoice(const QString& message) {
  QPointer<ShellScreen> self(this);
  const auto choice = UnsentChangesDialog::ask(this, message);
  if (!self) return;
  if (choice == UnsentChangesDialog::Choice::keepBooks) {
    showMessageBar(this, QStringLiteral("Logout cancelled. Your books stay on this PC."), MessageKind::Info);
    return;
  }
  if (choice == UnsentChangesDialog::Choice::saveBackupFirst) {
    // The time to the second keeps suggested names apart and in order when sorted: at 14:07:09 the
    // name ends in "_140709.bkp".
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("ZelkBooks_Backup_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                      QStringLiteral(".bkp"));
    // A chooser supplied through the services takes the place of the file dialog; both give back a
    // path, empty when nothing was chosen.
    const QString path = services_.chooseBackupPath
                             ? services_.chooseBackupPath(this, suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Save Backup File"), suggested,
                                                            QStringLiteral("ZelkBooks Backup (*.bkp)"));
    // Cancelling the file choice cancels the whole logout: going on would discard the changes
    // without the backup that was asked for.
    if (!self || path.isEmpty()) return;
    try {
      // Has to finish before the discard below. If it throws, the method returns and nothing is
      // cleared.
      services_.operations->saveBackupFile(path);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Logout backup error: "), error);
      showMessageBar(this, QStringLiteral("The backup could not be saved, so the books stay on this PC."),
                     MessageKind::Error);
      return;
    }
    showMessageBar(this, QStringLiteral("Backup saved to ") + path, MessageKind::Success, 1500);
  }
  // Reached only when a backup has been written or the person chose to go on without one.
  logoutAccountWith(UnsentChanges::discard);
}

// Shows a snapshot: the texts are worked out once before the dialog opens and do not follow later
// changes of the sync status.
void ShellScreen::showAccountCloudSyncDialog() {
  // There may be no current business. The name then becomes "My Business", and phone and email
  // have only the stored settings to come from; otherwise the business record supplies their
  // fallback.
  const auto& business = state_.currentBusiness();
  const QString company = business ? business->name : QStringLiteral("My Business");
  const QString phone = state_.getSetting(QStringLiteral("user_phone"), business ? business->phone : QString());
  const QString email = state_.getSetting(QStringLiteral("user_email"), business ? business->email.value_or(QString()) : QString());
  // Only what this PC knows now: no cloud address, an unconfirmed number or no answer yet
  // is no active sync, and no backup time is claimed that was never recorded.
  QString vault, lastSync;
  // No default branch, so a compiler can warn when a new status is added without its texts. Synced
  // and syncing share the vault text and differ only in the backup row.
  switch (state_.cloudStatus()) {
    case AppProvider::CloudStatus::synced:
      vault = QStringLiteral("Cloud Sync Active");
      lastSync = QStringLiteral("Up to date");
      break;
    case AppProvider::CloudStatus::syncing:
      vault = QStringLiteral("Cloud Sync Active");
      lastSync = QStringLiteral("In progress");
      break;
    case AppProvider::CloudStatus::failed:
      vault = QStringLiteral("Cloud sync failed");
      lastSync = QStringLiteral("The cloud could not be reached");
      break;
    case AppProvider::CloudStatus::offline:
      vault = QStringLiteral("Not syncing");
      lastSync = QStringLiteral("None since ZelkBooks started");
      break;
    case AppProvider::CloudStatus::unverified:
      vault = QString::fromLatin1(kVerifyToSyncText);
      lastSync = QStringLiteral("None since ZelkBooks started");
      break;
  }

  // Lives on the stack and is valid until exec returns. The button handlers may capture it by
  // reference because they are connected with the dialog as context.
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("cloudSyncDialog"));
  dialog.setWindowTitle(QStringLiteral("Cloud Account & Sync Status"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(22, 18, 22, 16);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setFixedSize(44, 44);
  icon->setAlignment(Qt::AlignCenter);
  // The radius is half of the 44 pixel side, which turns the square label into a circle.
  icon->setStyleSheet(QStringLiteral("background: #E0F2FE; border-radius: 22px;"));
  icon->setPixmap(symbolPixmap(Symbol::cloudDone, QColor("#0284C7"), 24, devicePixelRatioF()));
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Cloud Account & Sync Status"));
  theme::setRole(title, "heading");
  auto* subtitle = new QLabel(QStringLiteral("Device Transfer & Real-time Cloud Protection"));
  theme::setRole(subtitle, "muted");
  titles->addWidget(title);
  titles->addWidget(subtitle);
  head->addWidget(icon);
  head->addLayout(titles, 1);
  layout->addLayout(head);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("infoBox"));
  box->setStyleSheet(QStringLiteral("QFrame#infoBox { border: 1px solid %1; border-radius: 12px; }").arg(theme::kBorder.name()));
  auto* rows = new QVBoxLayout(box);
  const std::tuple<Symbol, QString, QString> infos[] = {
      {Symbol::company, QStringLiteral("Company Name"), company},
      {Symbol::person, QStringLiteral("Registered Phone"), QStringLiteral("+91 ") + phone},
      {Symbol::chat, QStringLiteral("Registered Email"), email},
      {Symbol::shield, QStringLiteral("ZelkBooks Cloud Vault"), vault},
      {Symbol::sync, QStringLiteral("Last Cloud Backup"), lastSync},
  };
  bool first = true;
  for (const auto& [symbol, label, value] : infos) {
    // A line goes before each row but the first, so five rows get four lines and none at the edges
    // of the box.
    if (!first) {
      auto* line = new QFrame;
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
      rows->addWidget(line);
    }
    first = false;
    auto* row = new QHBoxLayout;
    auto* s = new QLabel;
    s->setPixmap(symbolPixmap(symbol, theme::kMutedText, 16, devicePixelRatioF()));
    auto* l = new QLabel(label);
    theme::setRole(l, "muted");
    auto* v = new QLabel(value);
    // The name is made from the visible label, as in "value:Company Name", so rewording a label
    // also changes the name its value is found by.
    v->setObjectName(QStringLiteral("value:") + label);
    v->setStyleSheet(QStringLiteral("font-weight: 700;"));
    row->addWidget(s);
    row->addWidget(l);
    row->addStretch(1);
    row->addWidget(v);
    rows->addLayout(row);
  }
  layout->addWidget(box);
  auto* note = new QLabel(QStringLiteral("Device Transfer: Enter +91 ") + phone +
                          QStringLiteral(" on any device to securely sync your ledgers in real-time."));
  note->setObjectName(QStringLiteral("transferNote"));
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("background: %1; color: #166534; border-radius: 10px; padding: 10px;")
                          .arg(theme::tint(theme::kSuccess, 0.10).name()));
  layout->addWidget(note);
  auto* buttons = new QHBoxLayout;
  auto* switchButton = new QPushButton(symbolIcon(Symbol::logout, theme::kPrimary, 16), QStringLiteral("Switch Account / Logout"));
  switchButton->setObjectName(QStringLiteral("switchAccount"));
  theme::setRole(switchButton, "outline");
  auto* syncButton = new QPushButton(symbolIcon(Symbol::sync, Qt::white, 16), QStringLiteral("Sync Cloud Now"));
  syncButton->setObjectName(QStringLiteral("syncNow"));
  theme::setRole(syncButton, "primary");
  buttons->addWidget(switchButton);
  buttons->addStretch(1);
  buttons->addWidget(syncButton);
  layout->addLayout(buttons);
  dialog.setFixedWidth(480);

  QPointer<ShellScreen> self(this);
  // The dialog is closed first, and messages go to the shell. The sync callback captures only the
  // guarded shell, since the dialog will be gone when a later answer arrives.
  connect(syncButton, &QPushButton::clicked, &dialog, [&dialog, self] {
    dialog.accept();
    if (!self) return;
    if (!self->services_.operations) {
      self->notAvailable(QStringLiteral("Cloud sync"));
      return;
    }
    showMessageBar(self, QStringLiteral("Syncing company database with cloud..."), MessageKind::Info, 4000);
    self->services_.operations->syncWithCloud([self](const CloudSyncResult& result) {
      if (!self) return;
      const QString text = result.message.isEmpty() ? QStringLiteral("Cloud sync completed successfully!") : result.message;
      showMessageBar(self, text, result.success ? MessageKind::Success : MessageKind::Info);
    });
  });
  connect(switchButton, &QPushButton::clicked, &dialog, [&dialog, self] {
    dialog.accept();
    if (self) self->switchAccount();
  });
  dialog.exec();
}

// The order of the tests matters: a team user is sent to signOut before the sync right is looked
// at, so lacking that right does not keep them from leaving.
void ShellScreen::switchAccount() {
  // A team user switching leaves the session; the owner's registration is not theirs to hand on.
  if (state_.isTeamSession()) {
    signOut();
    return;
  }
  // Forgetting the registration hands the device to another number: the sync rights decide.
  if (!state_.canAccess(QStringLiteral("Sync Settings"), QStringLiteral("edit"))) {
    showAccessDenied(QStringLiteral("Switch Account / Logout"));
    return;
  }
  if (!services_.operations) {
    notAvailable(QStringLiteral("Switching the account"));
    return;
  }
  QPointer<ShellScreen> self(this);
  try {
    services_.operations->forgetRegistration();
  } catch (const std::exception& error) {
    // The books are untouched either way; the next person still starts at the sign-in.
    debugLog(QStringLiteral("Logout execution error: "), error);
  }
  if (self) emit signedOut();
}

}  // namespace zelk
