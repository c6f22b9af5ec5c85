#include "auth_fixture.h"
#include "screens/auth/login_onboarding_screen.h"
#include "screens/auth/otp_form.h"
#include "screens/auth/phone_form.h"

#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace zelk::test {
namespace {

// The moves after a confirmed code, through the screen, over a PC whose books are Sharma
// Traders' (9876543210) with one party.
class SignInAfterCodeTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    db().execute("UPDATE businesses SET name = 'Sharma Traders', phone = '9876543210' WHERE id = 1");
    db().exec(
        "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) VALUES "
        "('Ramesh', '9000000001', 'customer', 0, 250, '2026-01-01', 1);");
    helper.setSetting("api_base_url", "https://127.0.0.1:9");
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
  }
  std::unique_ptr<LoginOnboardingScreen> confirmCode(const QString& number) {
    LoginOnboardingScreen::Services services;
    services.clock = &clock;
    services.timers = &timers;
    services.pinIterations = kCheapPin;
    services.sync = &sync;
    services.sendOtp = [](const QString&, auto done) { done({true, {}}); };
    services.verifyOtp = [](const QString&, auto done) { done({true, {}}); };
    services.clearBooksForNewUser = [this] {
      ++clears;
      helper.resetEntireDatabaseForNewUser();
    };
    services.saveOwnerIdentity = [this](const QString& phone) { identities << phone; };
    services.backupPath = [this] { return backupDir.filePath("before.bkp"); };
    auto screen = std::make_unique<LoginOnboardingScreen>(*state, services);
    screen->resize(1366, 860);
    screen->show();
    screen->setStep(LoginOnboardingScreen::kPhone);
    screen->phoneForm()->findChild<QLineEdit*>("phoneField")->setText(number);
    screen->phoneForm()->findChild<QPushButton*>("getOtpButton")->click();
    EXPECT_EQ(screen->step(), LoginOnboardingScreen::kCode);
    screen->otpForm()->findChild<QLineEdit*>("otpField")->setText("123456");
    screen->otpForm()->findChild<QPushButton*>("verifyOtpButton")->click();
    QApplication::processEvents();
    return screen;
  }
  qint64 parties() { return db().queryOne("SELECT COUNT(*) AS n FROM parties")["n"].get<qint64>(); }

  QTemporaryDir backupDir;
  int clears = 0;
  QStringList identities;
};

TEST_F(SignInAfterCodeTest, AnUnreachableCloudStopsOnTheCodeStepAndKeepsEverything) {
  sync.pullOutcome = SyncService::PullOutcome::failed;
  auto screen = confirmCode("9876543210");
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kCode);
  EXPECT_FALSE(screen->isBusy());
  EXPECT_TRUE(messageBarText(screen.get()).contains("could not be reached")) << messageBarText(screen.get()).toStdString();
  EXPECT_EQ(clears, 0);
  EXPECT_EQ(parties(), 1);
  EXPECT_TRUE(identities.isEmpty());
}

TEST_F(SignInAfterCodeTest, TheOwnNumberWithoutACloudCopyKeepsTheBooksAndIsMarkedVerified) {
  // The number started on this PC without a code, then gave the PC away for a sign-in.
  helper.setSetting("user_phone", "");
  helper.setSetting("is_registered", "false");
  state->loadAllData(true);
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  auto screen = confirmCode("9876543210");
  EXPECT_EQ(clears, 0);
  EXPECT_EQ(parties(), 1);
  EXPECT_EQ(setting("verified_phone"), "+919876543210");
  EXPECT_EQ(setting("is_registered"), "true");
  EXPECT_EQ(identities, QStringList{"9876543210"});
  EXPECT_FALSE(screen->isFlowRunning());
}

TEST_F(SignInAfterCodeTest, AnotherNumberIsAskedFirstAndCancelChangesNothing) {
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  const QString storedBefore = setting("user_phone");
  auto screen = confirmCode("9123456780");
  auto* box = topLevel<QMessageBox>("confirmClearBooks");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("Sharma Traders"));
  EXPECT_TRUE(sync.restorePhones.isEmpty()) << "nothing is asked before the answer";
  box->findChild<QPushButton*>("confirmClearCancel")->click();
  QApplication::processEvents();
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kPhone);
  EXPECT_EQ(clears, 0);
  EXPECT_EQ(parties(), 1);
  EXPECT_EQ(setting("user_phone"), storedBefore);
}

TEST_F(SignInAfterCodeTest, AnotherNumberWithABackupFirstClearsTheBooksAndSetsUpItsCompany) {
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  auto screen = confirmCode("9123456780");
  auto* box = topLevel<QMessageBox>("confirmClearBooks");
  ASSERT_NE(box, nullptr);
  box->findChild<QPushButton*>("confirmClearBackup")->click();
  QApplication::processEvents();
  EXPECT_TRUE(QFile::exists(backupDir.filePath("before.bkp")));
  EXPECT_GE(clears, 1);
  EXPECT_EQ(parties(), 0);
  EXPECT_EQ(sync.restorePhones, QStringList{"9123456780"});
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kProfile);
}

TEST_F(SignInAfterCodeTest, ATeamUserOfThisPcEntersAsThatUserAndNothingIsCleared) {
  SyncUser user;
  user.name = "Asha";
  user.phone = "9123456780";
  user.role = "Salesman";
  user.status = "Invited";
  helper.insertSyncUser(user);
  auto screen = confirmCode("9123456780");
  ASSERT_TRUE(state->currentUser().has_value());
  EXPECT_EQ(state->currentUser()->name, "Asha");
  EXPECT_EQ(helper.getSyncUserByPhone("9123456780")->status, "Joined");
  EXPECT_EQ(messageBarText(screen.get()), "Welcome, Asha! Logged in as Salesman.");
  EXPECT_EQ(clears, 0);
  EXPECT_EQ(parties(), 1);
  EXPECT_TRUE(sync.restorePhones.isEmpty());
}

}  // namespace
}  // namespace zelk::test
