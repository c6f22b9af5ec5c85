/*
 * Plays team users' sessions against a real database and identity file holding an owner's books,
 * and compares both byte for byte or row for row before and after. SetUp writes the books first
 * and then loads an AppProvider from them; makeShell puts a ShellScreen over that state, and a
 * polling timer answers the dialogs that a logout brings up. The tests cover leaving by each way
 * out, signing in again with a confirmed code, and the owner refusing to log out. State, window
 * and question list are shared by the fixture, so loops reset what they count.
 */
#include "../../providers/database_state_fixture.h"

#include "providers/app_provider_shell_operations.h"
#include "screens/auth/login_onboarding_screen.h"
#include "screens/auth/otp_form.h"
#include "screens/auth/phone_form.h"
#include "screens/shell/mobile_frame.h"
#include "screens/shell/shell_screen.h"
#include "screens/shell/shell_state.h"
#include "screens/shell/unsent_changes_dialog.h"
#include "services/device_identity_service.h"
#include "support/books_rows.h"
#include "support/code_sign_in.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk::test {
namespace {

// SetUp repeats these digits with the country code in verified_phone and firebase_uid, so the
// three have to change together.
constexpr const char* kOwnerPhone = "9876543210";

// The owner of Sharma Traders has worked a while on this PC (documents, a party, an item, a
// financial year, a logo, a passcode, sign-in and cloud keys, the identity file) and has team
// users of every role. Each one signs in, leaves by one of the ways out, and the owner's
// books must be exactly as they were.
class ShellTeamSessionTest : public DatabaseStateTest {
 protected:
  // The callback returns the same bytes on each call. The state keeps working with a pointer to
  // this service, so it is declared first and destroyed after the state.
  FileDeviceIdentityService fileIdentity{{homeDir(), [] { return QByteArray("pc-7"); }}};
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<AppProviderShellOperations> operations;
  std::unique_ptr<QWidget> window;
  // Owned by the window through its layout, so it dangles after window.reset() until makeShell
  // sets it again.
  ShellScreen* shell = nullptr;
  QStringList questions;  // the titles of the questions asked, in order
  int signedOut = 0;

  // The rows, settings and identity file are written before the AppProvider is built, so that its
  // first load already finds a used set of books.
  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    db().exec(
        "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt) "
        "VALUES ('Gupta Stores', '9000011111', 'customer', 0, 250, '2026-01-01');"
        "INSERT INTO items (name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold) "
        "VALUES ('Soap', 'pcs', 40, 30, 18, 12, 2);"
        "INSERT INTO financial_years (start_date, end_date, is_closed) VALUES ('2025-04-01', '2026-03-31', 0);");
    // Makes INV-1 to INV-3 for 100, 200 and 300, dated the first to the third of January; the
    // tests count these three after a reload.
    for (int n = 1; n <= 3; ++n) {
      Invoice sale;
      sale.invoiceNumber = QStringLiteral("INV-%1").arg(n);
      sale.type = InvoiceType::sale;
      sale.partyName = QStringLiteral("Gupta Stores");
      sale.date = QStringLiteral("2026-01-0%1").arg(n);
      sale.subtotal = sale.grandTotal = sale.balanceDue = 100 * n;
      helper.createInvoice(sale);
    }
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"app_login_phone", kOwnerPhone},
             {"verified_phone", "+919876543210"},
             {"firebase_uid", "firebase_uid_919876543210"},
             {"firebase_token", "token_owner"},
             {"user_logged_out", "false"},
             {"company_logo_base64_1", "aGVsbG8="},
             {"passcode_pin", "pbkdf2_sha256$10$salt$hash"},
             {"print_theme", "GST Theme 4"},
             {"api_base_url", "http://127.0.0.1:9"}})
      helper.setSetting(key, value);
    // The tests look these users up again by phone, from the same roles() list, so the phone
    // numbers there must differ from one another.
    for (const auto& [name, phone, role] : roles())
      db().execute("INSERT INTO sync_users (name, phone, status, role, createdAt) VALUES (?, ?, 'Joined', ?, ?)",
                   {name, phone, role, "2026-01-01T10:00:00.000"});
    fileIdentity.savePersistentOwnerIdentity(kOwnerPhone);
    // identityFile() gives an empty array for a file it cannot open. Without this check, later
    // comparisons could match empty with empty and prove nothing.
    ASSERT_FALSE(identityFile().isEmpty());
    AppProvider::Services services = databaseServices();
    services.deviceIdentity = &fileIdentity;
    state = std::make_unique<AppProvider>(services);
    state->loadAllData(true);
    operations = std::make_unique<AppProviderShellOperations>(*state);
  }
  // The shell uses both the operations and the state, and the operations hold a reference to the
  // state, so they go in this order.
  void TearDown() override {
    window.reset();
    operations.reset();
    state.reset();
  }

  struct Role {
    const char* name;
    const char* phone;
    const char* role;
  };
  static std::vector<Role> roles() {
    return {{"Ravi", "9123456780", "Admin"},
            {"Asha", "9123456781", "Salesman"},
            {"Meena", "9123456782", "Biller"},
            {"Kiran", "9123456783", "Stock Keeper"},
            {"Dev", "9123456784", "Delivery Partner"}};
  }

  QByteArray identityFile() {
    QFile file(fileIdentity.identityFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Every row of the file but the signed-in team user's own session keys.
  std::map<std::string, std::vector<std::string>> ownersRows() {
    // The row text begins with its first column in quotes, and rfind at position 0 is a prefix
    // test. A setting whose key starts with current_user_ is left out; the same text in another
    // table would still be compared.
    return everyRow(db(), [](const std::string& table, const std::string& row) {
      return table == "app_settings" && row.rfind("'current_user_", 0) == 0;
    });
  }

  ShellScreen& makeShell(QSize size) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ShellScreen::Services services;
    services.operations = operations.get();
    services.timers = &timers;
    // The update check does nothing and the backup chooser returns an empty path at once, so
    // neither can hold up a test with a dialog or a request.
    services.checkForUpdates = [](QWidget*, bool) {};
    services.chooseBackupPath = [](QWidget*, const QString&) { return QString(); };
    shell = new ShellScreen(*state, services);
    layout->addWidget(shell);
    window->show();
    QApplication::processEvents();
    // Connected anew for each shell, so one sign-out adds one; the test sets the counter back
    // between shells.
    QObject::connect(shell, &ShellScreen::signedOut, [this] { ++signedOut; });
    return *shell;
  }

  // Says yes to every question that comes up (the most a person could do to lose the books)
  // and notes its title. Clicked later: a question asked from inside an answer needs the timer
  // free to answer it.
  void answerEveryQuestion(QTimer& answers) {
    QObject::connect(&answers, &QTimer::timeout, [this] {
      QPushButton* yes = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        // The click comes later than the tick that finds the dialog, so the dialog may still be
        // visible on the next tick. The mark keeps its title from being noted twice.
        if (!w->isVisible() || w->property("answered").toBool()) continue;
        if (auto* confirm = qobject_cast<ConfirmationDialog*>(w)) {
          questions << confirm->windowTitle();
          yes = confirm->confirmButton();
        } else if (qobject_cast<UnsentChangesDialog*>(w)) {
          questions << QStringLiteral("unsent changes");
          yes = w->findChild<QPushButton*>(QStringLiteral("logoutAnyway"));
        } else if (w->objectName() == QLatin1String("cloudSyncDialog")) {
          // This dialog is a step on the way and not a question, so its button is pressed without
          // a note. Leaving through it therefore yields the same list of questions as the other
          // ways.
          yes = w->findChild<QPushButton*>(QStringLiteral("switchAccount"));
        } else if (w->objectName() == QLatin1String("confirmClearBooks")) {
          questions << QStringLiteral("clear the books");
          yes = w->findChild<QPushButton*>(QStringLiteral("confirmClearBackup"));
        }
        // A window whose button was not found stays unmarked and is looked at again on the next
        // tick. One window is answered per tick.
        if (yes) {
          w->setProperty("answered", true);
          break;
        }
      }
      if (yes) QTimer::singleShot(0, yes, &QPushButton::click);
    });
    answers.start(10);
  }

  // Returns at once if the signal has already come, otherwise runs the event loop for up to three
  // seconds. The result is dropped because the caller checks the count itself.
  void waitForSignOut() { (void)QTest::qWaitFor([this] { return signedOut > 0; }, 3000); }

  // Needs a shell in the narrow layout, since the pointer is dereferenced unchecked.
  MobileFrame& frame() { return *shell->mobileFrame(); }
  void openDrawer() {
    frame().drawer()->open();
    QApplication::processEvents();
  }

  // The sign-in screen after a code was confirmed for `number`.
  std::unique_ptr<LoginOnboardingScreen> signInWithCode(const QString& number) {
    LoginOnboardingScreen::Services services;
    services.clock = &clock;
    services.timers = &timers;
    services.pinIterations = 10;
    services.backupPath = [] { return documentsDir() + QStringLiteral("/before_clearing.bkp"); };
    // Sending and verifying both report success immediately, so whatever code is typed counts as
    // confirmed for this number. What is left to test is how the screen treats a number that has
    // proved itself.
    services.sendOtp = [](const QString&, auto done) { done({true, {}}); };
    services.verifyOtp = [number](const QString&, auto done) {
      done({true, {}, {{"firebase_token", "token_" + number}, {"user_phone", number}, {"firebase_auth_active", "true"}}});
    };
    auto screen = std::make_unique<LoginOnboardingScreen>(*state, services);
    // The full qualification is needed: inside the class the plain name finds this method, which
    // hides the helper in the namespace.
    zelk::test::signInWithCode(*screen, number);
    // Lets timers and queued work of the sign-in run before the caller looks at the state.
    QTest::qWait(100);
    return screen;
  }
};

TEST_F(ShellTeamSessionTest, EveryRoleLeavingByEveryWayOutEndsItsOwnSessionAndKeepsTheOwnersBooks) {
  using Way = std::function<void()>;
  const QSize wide{1366, 768}, narrow{800, 700};
  // The entries capture the fixture and read shell only when called, so the table can be built
  // before any shell exists and serves each new one. Five roles by nine ways make 45 sessions.
  const struct {
    const char* name;
    QSize size;
    Way leave;
  } ways[] = {
      {"Logout Session", wide, [this] { shell->buildAccountMenu()->findChild<QAction*>("logout")->trigger(); }},
      {"Switch User / OTP Login", wide,
       [this] { shell->buildAccountMenu()->findChild<QAction*>("switch")->trigger(); }},
      {"the settings page's logout", wide, [this] { shell->signOut(); }},
      {"the cloud dialog's Switch Account / Logout", wide, [this] { shell->showAccountCloudSyncDialog(); }},
      {"the drawer's Switch User / Logout entry", narrow,
       [this] {
         // The group has to be opened and the events handled before its entry is looked up, as
         // opening a group builds the drawer's list again.
         openDrawer();
         frame().drawer()->findChild<QWidget*>("drawerGroup:Utilities & Settings")->findChild<QPushButton*>("drawerGroupHead")->click();
         QApplication::processEvents();
         frame().drawer()->findChild<QPushButton*>("drawer:Switch User / Logout")->click();
       }},
      {"the drawer head's Switch User / Logout", narrow,
       [this] {
         openDrawer();
         frame().drawer()->findChild<QToolButton*>("drawerSignOut")->click();
       }},
      {"the drawer foot's Log Out Account", narrow,
       [this] {
         openDrawer();
         frame().drawer()->findChild<QPushButton*>("drawerLogOut")->click();
       }},
      {"the narrow account menu's Logout Account", narrow,
       [this] { frame().buildAccountMenu()->findChild<QAction*>("logout")->trigger(); }},
      {"the menu page's Log Out Account", narrow,
       [this] {
         shell->shell().setSelectedIndex(kPageMenu);
         QApplication::processEvents();
         shell->currentPage()->findChild<QPushButton*>("menuLogOut")->click();
       }},
  };
  // Taken before the first team user enters; the comparisons below use this one snapshot, so a
  // small change cannot add up unseen over the sessions.
  const auto rows = ownersRows();
  const QByteArray identity = identityFile();
  for (const Role& role : roles()) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(role.role) + " by " + way.name);
      const std::optional<SyncUser> user = helper.getSyncUserByPhone(QString::fromLatin1(role.phone));
      ASSERT_TRUE(user);
      state->enterAsTeamUser(*user);
      makeShell(way.size);
      questions.clear();
      signedOut = 0;
      QTimer answers;
      answerEveryQuestion(answers);
      way.leave();
      waitForSignOut();
      answers.stop();
      EXPECT_EQ(signedOut, 1);
      // The whole list is compared, so a second question, such as one about unsent changes or
      // clearing the books, fails the test even though it was answered.
      EXPECT_EQ(questions, QStringList{"Log Out Staff"});
      EXPECT_FALSE(state->currentUser());
      EXPECT_TRUE(state->requiresSignIn()) << "whoever comes next signs in";
      // The shell is destroyed before the books are compared, so anything it writes while closing
      // is caught as well.
      window.reset();
      EXPECT_EQ(ownersRows(), rows);
      EXPECT_EQ(identityFile(), identity);
      EXPECT_EQ(state->getSetting(QStringLiteral("user_phone")), kOwnerPhone);
      EXPECT_EQ(state->getSetting(QStringLiteral("is_registered")), "true");
      // Every later way starts from the owner's books as they are.
      if (ownersRows() != rows) return;
    }
  }
  // Loads again from the database, so the checks below see the stored books and not what the state
  // still held in memory.
  state->loadAllData(true);
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->name, "Sharma Traders");
  EXPECT_EQ(state->invoices().size(), 3u);
}

// Once a team user has left, the sign-in screen lets a team user in again and the owner back,
// and hands the owner's books to no other number.
TEST_F(ShellTeamSessionTest, TheSignInScreenAfterATeamUserLeftKeepsTheOwnersBooks) {
  // The cloud holds no copy: a number let through would start new books on this PC.
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  const auto rows = ownersRows();
  const QByteArray identity = identityFile();
  QTimer answers;
  // Yes is the answer to everything here, so an offer to clear the books would be accepted and
  // show up both in the questions and in the rows.
  answerEveryQuestion(answers);
  for (const Role& role : roles()) {
    SCOPED_TRACE(role.role);
    const std::optional<SyncUser> user = helper.getSyncUserByPhone(QString::fromLatin1(role.phone));
    ASSERT_TRUE(user);
    state->enterAsTeamUser(*user);
    state->logoutCurrentUser();
    {
      // The block ends the sign-in screen before the team user is logged out and the next screen
      // is made.
      auto screen = signInWithCode(QString::fromLatin1(role.phone));
      ASSERT_TRUE(state->currentUser());
      EXPECT_EQ(state->currentUser()->role, role.role);
    }
    state->logoutCurrentUser();
    {
      // This number belongs neither to the owner nor to any of the team users. Its code is
      // confirmed like the others, yet nobody may be signed in and the flow must have ended.
      auto screen = signInWithCode(QStringLiteral("9000000099"));
      EXPECT_FALSE(state->currentUser());
      EXPECT_TRUE(state->requiresSignIn());
      EXPECT_FALSE(screen->isFlowRunning());
    }
    // The list is not cleared in this test, so the check covers the sign-ins of the earlier roles
    // too.
    EXPECT_FALSE(questions.contains("clear the books")) << "only the owner's own logout offers that";
    EXPECT_EQ(ownersRows(), rows);
    EXPECT_EQ(identityFile(), identity);
  }
  // The owner's own code lets the owner back in, with the books.
  auto screen = signInWithCode(QString::fromLatin1(kOwnerPhone));
  // The rows are not compared after this sign-in; access to edit settings, the business name and
  // the three invoices show that the owner is back.
  EXPECT_FALSE(state->requiresSignIn());
  EXPECT_TRUE(state->canAccess(QStringLiteral("Settings"), QStringLiteral("edit")));
  state->loadAllData(true);
  EXPECT_EQ(state->currentBusiness()->name, "Sharma Traders");
  EXPECT_EQ(state->invoices().size(), 3u);
}

// The owner's own logout still asks first, and a "no" keeps the books.
TEST_F(ShellTeamSessionTest, TheOwnersOwnLogoutAsksBeforeClearing) {
  const auto rows = ownersRows();
  auto& screen = makeShell({1366, 768});
  QTimer answers;
  // Unlike answerEveryQuestion, this presses cancel, and directly within the tick.
  QObject::connect(&answers, &QTimer::timeout, [this] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* confirm = qobject_cast<ConfirmationDialog*>(w); confirm && confirm->isVisible()) {
        questions << confirm->windowTitle();
        confirm->cancelButton()->click();
      }
    }
  });
  answers.start(10);
  screen.buildAccountMenu()->findChild<QAction*>("logout")->trigger();
  (void)QTest::qWaitFor([this] { return !questions.isEmpty(); }, 3000);
  // The wait above ends as soon as the title is noted; these 50 ms give a late sign-out or a
  // second question time to appear before the checks.
  QTest::qWait(50);
  EXPECT_EQ(questions, QStringList{"Log Out Account"});
  EXPECT_EQ(signedOut, 0);
  EXPECT_EQ(ownersRows(), rows);
}

}  // namespace
}  // namespace zelk::test
