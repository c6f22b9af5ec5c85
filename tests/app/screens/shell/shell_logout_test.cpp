/*
 * Checks what account sign-out does with unsent changes, with none, and with an editor that holds
 * typed entries. DialogAnswers presses the dialog buttons from a timer while the shell runs its
 * sign-out, and RecordingOperations decides whether the push succeeds. The tests then compare the
 * recorded sign-out modes, the saved backups and the count of signedOut signals. The helper must
 * exist before handleUserLogout is called, or the dialogs would have nobody to answer them.
 */
#include "shell_fixture.h"

#include "screens/shell/unsent_changes_dialog.h"
#include "support/leave_question.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zelk::test {
namespace {

// Answers the confirmation with "Log Out" and then the unsent-changes dialog (when it comes)
// with the given button.
class DialogAnswers {
 public:
  // Polls every 10 ms, so answers are given only while events are being processed. The timer is a
  // member, so polling stops when the helper goes out of scope; the window must outlive it.
  DialogAnswers(QWidget* window, QString unsentButton) : window_(window), unsentButton_(std::move(unsentButton)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
    timer_.start(10);
  }
  bool sawUnsentDialog = false;
  std::function<void(QWidget*)> onUnsentDialog;

 private:
  void step() {
    // Handles one dialog per tick. Returning after the confirmation leaves the unsent-changes
    // dialog for a later tick.
    if (auto* confirm = window_->findChild<ConfirmationDialog*>(); confirm && confirm->isVisible()) {
      confirm->confirmButton()->click();
      return;
    }
    if (auto* unsent = window_->findChild<UnsentChangesDialog*>(); unsent && unsent->isVisible()) {
      // The hook runs once, before the button is pressed, while the dialog is still on screen.
      if (!sawUnsentDialog && onUnsentDialog) onUnsentDialog(unsent);
      sawUnsentDialog = true;
      unsent->findChild<QPushButton*>(unsentButton_)->click();
    }
  }
  QWidget* window_;
  QString unsentButton_;
  QTimer timer_;
};

TEST_F(ShellTest, AccountLogoutWithUnsentChangesLetsThePersonChoose) {
  // One way through the unsent-changes dialog: the button pressed, how the backup behaves, and the
  // expected modes, backups, sign-outs and message. A null message means that none is checked.
  struct Case {
    const char* name;
    const char* button;
    QString backupPath;  // the answer of the file chooser
    bool backupFails;
    std::vector<UnsentChanges> modes;
    int backups;
    int signedOut;
    const char* message;
  };
  const auto push = UnsentChanges::pushFirst;
  const auto discard = UnsentChanges::discard;
  // Sign-out starts with pushFirst, and discard may follow only once the person has given up the
  // changes or saved them. In "backup then logout" the push is refused, one file is saved and
  // discard signs out once; in "backup fails" the save throws, so the modes stop at pushFirst and
  // nobody is signed out.
  const Case cases[] = {
      {"keep", "keepBooks", {}, false, {push}, 0, 0, "Logout cancelled. Your books stay on this PC."},
      {"logout anyway", "logoutAnyway", {}, false, {push, discard}, 0, 1, nullptr},
      {"backup then logout", "saveBackupFirst", "/tmp/x/ZelkBooks_Backup.bkp", false, {push, discard}, 1, 1, nullptr},
      {"backup chooser cancelled", "saveBackupFirst", {}, false, {push}, 0, 0, nullptr},
      {"backup fails", "saveBackupFirst", "/tmp/x/b.bkp", true, {push}, 0, 0,
       "The backup could not be saved, so the books stay on this PC."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeState();
    // The operations object is shared by the cases, so its records are cleared to count this case
    // alone.
    operations.logoutModes.clear();
    operations.backupPaths.clear();
    operations.pushFails = true;
    operations.failBackup = c.backupFails;
    backupPathAnswer = c.backupPath;
    auto& screen = makeShell();
    int signedOut = 0;
    QObject::connect(&screen, &ShellScreen::signedOut, [&] { ++signedOut; });
    DialogAnswers answers(window.get(), QString::fromLatin1(c.button));
    answers.onUnsentDialog = [this](QWidget* dialog) { screenshot(dialog, QStringLiteral("unsent_changes_dialog")); };
    screen.handleUserLogout();
    settle();
    EXPECT_TRUE(answers.sawUnsentDialog);
    EXPECT_EQ(operations.logoutModes, c.modes);
    EXPECT_EQ(operations.backupPaths.size(), c.backups);
    EXPECT_EQ(signedOut, c.signedOut);
    if (c.message) {
      QStringList shown;
      // More than one bar can be under the window, so the expected text is looked for among all of
      // them.
      for (auto* bar : window->findChildren<QLabel*>(QStringLiteral("messageBar"))) shown << bar->text();
      EXPECT_TRUE(shown.contains(QString::fromUtf8(c.message))) << shown.join(" | ").toStdString();
    }
    if (QString(c.button) == "saveBackupFirst") {
      EXPECT_TRUE(suggestedBackupPath.contains(QStringLiteral("ZelkBooks_Backup_"))) << suggestedBackupPath.toStdString();
      EXPECT_TRUE(suggestedBackupPath.endsWith(QStringLiteral(".bkp")));
    }
  }
}

TEST_F(ShellTest, AccountLogoutWithoutUnsentChangesSignsOutAtOnce) {
  // pushFails keeps its default of false, so the first push succeeds. The keepBooks button is
  // given to the helper but is not expected to be pressed.
  makeState();
  auto& screen = makeShell();
  int signedOut = 0;
  QObject::connect(&screen, &ShellScreen::signedOut, [&] { ++signedOut; });
  DialogAnswers answers(window.get(), QStringLiteral("keepBooks"));
  screen.handleUserLogout();
  settle();
  EXPECT_FALSE(answers.sawUnsentDialog);
  EXPECT_EQ(operations.logoutModes, std::vector<UnsentChanges>{UnsentChanges::pushFirst});
  EXPECT_EQ(signedOut, 1);
}

// Signing out takes the shell away: an editor with typed entries is asked first, and Cancel
// keeps the session and the editor.
TEST_F(ShellTest, SigningOutAsksTheOpenEditorsFirst) {
  makeState();
  auto& screen = makeShell();
  int signedOut = 0;
  QObject::connect(&screen, &ShellScreen::signedOut, [&] { ++signedOut; });
  screen.openPaymentIn(std::nullopt);
  ASSERT_NE(screen.topFullPage(), nullptr);
  // The typed amount gives the editor something to lose, which is what makes it ask.
  screen.topFullPage()->findChild<QLineEdit*>(QStringLiteral("receivedAmount"))->setText("40");
  DialogAnswers answers(window.get(), QStringLiteral("keepBooks"));
  LeaveQuestion question("unsavedChanges:cancel");
  screen.handleUserLogout();
  settle();
  EXPECT_EQ(question.asked(), 1);
  EXPECT_EQ(signedOut, 0);
  // No recorded mode means that the editors were asked before any account sign-out began.
  EXPECT_TRUE(operations.logoutModes.empty());
  ASSERT_NE(screen.topFullPage(), nullptr) << "the editor stays with what was typed";

  // The same question object now answers with discard. Its count runs on from the first attempt,
  // hence 2 below.
  question.answer("unsavedChanges:discard");
  screen.handleUserLogout();
  settle();
  EXPECT_EQ(question.asked(), 2);
  EXPECT_EQ(signedOut, 1);
}

}  // namespace
}  // namespace zelk::test
