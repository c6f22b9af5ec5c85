/*
 * Drives the shell's settings page in a test window and checks which category it opens on and what
 * its log-out button does for team users and for the owner. Each log-out case builds state and
 * shell anew, sets the operations to succeed or fail, then clicks the button while LogoutAnswers
 * polls the window and answers the dialogs. The result is read from the operations' counters, the
 * signedOut signal and what the helper noted.
 */
#include "shell_fixture.h"

#include "screens/settings/business_profile_screen.h"
#include "screens/settings/general_settings_page.h"
#include "screens/shell/unsent_changes_dialog.h"

#include <QPushButton>
#include <QTimer>

namespace zelk::test {
namespace {

// Confirms the log-out question, noting its title, and keeps the books when asked about them.
class LogoutAnswers {
 public:
  // Polling starts at once and ends with this object, because the timer is a member. The window
  // has to outlive it, since each tick searches the window.
  explicit LogoutAnswers(QWidget* window) : window_(window) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
    timer_.start(10);
  }
  QStringList titles;
  bool sawUnsentDialog = false;

 private:
  void step() {
    // A closed dialog may still be a child of the window, so visibility decides whether there is a
    // question to answer. One tick answers at most one dialog.
    if (auto* confirm = window_->findChild<ConfirmationDialog*>(); confirm && confirm->isVisible()) {
      titles << confirm->findChild<QLabel*>(QStringLiteral("confirmationTitle"))->text();
      confirm->confirmButton()->click();
      return;
    }
    if (auto* unsent = window_->findChild<UnsentChangesDialog*>(); unsent && unsent->isVisible()) {
      sawUnsentDialog = true;
      unsent->keepButton()->click();
    }
  }
  QWidget* window_;
  QTimer timer_;
};

class ShellSettingsTest : public ShellTest {
 protected:
  BusinessProfileScreen* settingsScreen() const { return qobject_cast<BusinessProfileScreen*>(shell->currentPage()); }
};

TEST_F(ShellSettingsTest, PageFourIsTheSettingsScreenWithTheShellsCategory) {
  auto& screen = makeShell({1366, 800});
  screen.shell().openSettings();
  settle();
  ASSERT_NE(settingsScreen(), nullptr);
  EXPECT_NE(qobject_cast<GeneralSettingsPage*>(settingsScreen()->categoryPage()), nullptr);
  // Settings are already on show here, so this covers a change of category; the page is fetched
  // again afterwards because the shell may have replaced it.
  screen.shell().openSettings(QStringLiteral("ACCOUNTING"));
  settle();
  ASSERT_NE(settingsScreen(), nullptr);
  EXPECT_EQ(settingsScreen()->selectedCategory(), "ACCOUNTING");
}

TEST_F(ShellSettingsTest, TheHubsLogOutKeepsTheOwnersBooksFromTeamUsers) {
  struct Case {
    const char* name;
    std::optional<QString> role;  // none: the owner
    bool pushFails;
    bool resetFails;
    const char* title;
    int staff, account, signedOut;
    bool unsentDialog;
  };
  // In the last two cases the account logout is called once and yet signedOut stays 0: a failed
  // push brings up the unsent dialog, where the books are kept, and a failed reset leaves the
  // owner signed in.
  const Case cases[] = {
      {"admin team user", QStringLiteral("Admin"), false, false, "Log Out Staff", 1, 0, 1, false},
      {"salesman", QStringLiteral("Salesman"), false, false, "Log Out Staff", 1, 0, 1, false},
      {"owner", std::nullopt, false, false, "Log Out Account", 0, 1, 1, false},
      {"owner with unsent changes", std::nullopt, true, false, "Log Out Account", 0, 1, 0, true},
      {"owner, books not cleared", std::nullopt, false, true, "Log Out Account", 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.session.reset();  // the team user of the case before is not restored
    makeState();
    if (c.role) state->setCurrentUser(staffWith({{"Settings", {"view"}}}, *c.role));
    operations.staffLogouts = operations.accountLogouts = 0;
    operations.pushFails = c.pushFails;
    operations.resetFails = c.resetFails;
    auto& screen = makeShell({600, 900});
    int signedOut = 0;
    QObject::connect(&screen, &ShellScreen::signedOut, [&] { ++signedOut; });
    screen.shell().openSettings();
    settle();
    ASSERT_NE(settingsScreen(), nullptr);
    ASSERT_EQ(settingsScreen()->layoutShown(), BusinessProfileScreen::Layout::hub);
    // The timer must run before the click: if a question opens an event loop of its own, click()
    // returns only once it is answered.
    LogoutAnswers answers(window.get());
    window->findChild<QPushButton*>(QStringLiteral("settings:logout"))->click();
    settle();
    EXPECT_EQ(answers.titles, QStringList({QString::fromLatin1(c.title)}));
    EXPECT_EQ(operations.staffLogouts, c.staff);
    EXPECT_EQ(operations.accountLogouts, c.account);
    EXPECT_EQ(signedOut, c.signedOut);
    EXPECT_EQ(answers.sawUnsentDialog, c.unsentDialog);
    if (c.resetFails) {
      QStringList shown;
      for (auto* bar : window->findChildren<QLabel*>(QStringLiteral("messageBar"))) shown << bar->text();
      EXPECT_TRUE(shown.contains("The books on this PC could not be cleared, so you stay signed in.")) << shown.join("|").toStdString();
    }
  }
}

}  // namespace
}  // namespace zelk::test
