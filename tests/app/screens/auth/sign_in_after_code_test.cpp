/*
 * Covers what happens between a confirmed code and a finished sign-in when the PC already holds
 * someone's books. Each test sets how the fixture's sync answers, calls confirmCode() with a
 * number, and then checks the step, the database, the stored keys and the saved identity. The
 * owner's own number goes straight to the cloud, another number is first asked about clearing the
 * books, and a team user of this PC simply enters. Sign-in keys are stored late, so a stopped
 * attempt leaves the earlier ones in place.
 */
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
    // Changes the company row that already has id 1, and the party below is tied to that same id.
    db().execute("UPDATE businesses SET name = 'Sharma Traders', phone = '9876543210' WHERE id = 1");
    db().exec(
        "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) VALUES "
        "('Ramesh', '9000000001', 'customer', 0, 250, '2026-01-01', 1);");
    helper.setSetting("api_base_url", "https://127.0.0.1:9");
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
  }
  // Goes through the phone and code steps and returns the screen wherever the flow has stopped: on
  // a step, finished, or with the question about the books still open. Set the sync outcome before
  // calling it, because the cloud may be asked during the call.
  std::unique_ptr<LoginOnboardingScreen> confirmCode(const QString& number) {
    // The loads so far kept the registered owner's identity; only the flow's own saves count.
    identity.saved.clear();
    LoginOnboardingScreen::Services services;
    services.clock = &clock;
    services.timers = &timers;
    services.pinIterations = kCheapPin;
    services.sendOtp = [](const QString&, auto done) { done({true, {}}); };
    // The count tells whether the code service was asked again or a held confirmation was used.
    // The reply belongs to the number given to confirmCode(), whatever is typed into the screen
    // later.
    services.verifyOtp = [this, number](const QString&, auto done) {
      ++verifications;
      done({true, {}, sessionOf(number)});
    };
    services.backupPath = [this] { return backupDir.filePath("before.bkp"); };
    auto screen = std::make_unique<LoginOnboardingScreen>(*state, services);
    screen->resize(1366, 860);
    screen->show();
    screen->setStep(LoginOnboardingScreen::kPhone);
    screen->phoneForm()->findChild<QLineEdit*>("phoneField")->setText(number);
    screen->phoneForm()->findChild<QPushButton*>("getOtpButton")->click();
    // A non-fatal check, because the ASSERT macros work only in functions returning void. No wait
    // is needed, as sendOtp calls done inside the click.
    EXPECT_EQ(screen->step(), LoginOnboardingScreen::kCode);
    screen->otpForm()->findChild<QLineEdit*>("otpField")->setText("123456");
    screen->otpForm()->findChild<QPushButton*>("verifyOtpButton")->click();
    QApplication::processEvents();
    return screen;
  }
  // The settings a confirmed code brings along. For 9876543210 the uid is
  // firebase_uid_919876543210 and the verified phone +919876543210.
  static LoginOnboardingScreen::SettingList sessionOf(const QString& number) {
    return {{"firebase_uid", "firebase_uid_91" + number},
            {"firebase_token", "token_1"},
            {"user_phone", number},
            {"verified_phone", "+91" + number},
            {"firebase_auth_active", "true"}};
  }
  // Counts in the database itself, so a test can tell cleared books from a state that merely
  // dropped its list.
  qint64 parties() { return db().queryOne("SELECT COUNT(*) AS n FROM parties")["n"].get<qint64>(); }
  // Every sign-in key, to show that a stopped sign-in left them as they were.
  QStringList signInKeys() {
    QStringList out;
    for (const char* key : {"user_phone", "verified_phone", "is_registered", "firebase_uid", "firebase_token",
                            "firebase_auth_active", "user_logged_out"})
      out << QString::fromLatin1(key) + "=" + setting(key);
    return out;
  }
  void clickVerify(LoginOnboardingScreen& screen) {
    screen.otpForm()->findChild<QPushButton*>("verifyOtpButton")->click();
    QApplication::processEvents();
  }

  // Holds the backup made before clearing. The directory and its content are deleted with the
  // fixture.
  QTemporaryDir backupDir;
  int verifications = 0;
};

TEST_F(SignInAfterCodeTest, AnUnreachableCloudStopsOnTheCodeStepAndKeepsEverything) {
  sync.pullOutcome = SyncService::PullOutcome::failed;
  // Taken before the code is confirmed, so the comparison at the end covers the whole attempt.
  const QStringList keysBefore = signInKeys();
  auto screen = confirmCode("9876543210");
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kCode);
  EXPECT_FALSE(screen->isBusy());
  EXPECT_TRUE(messageBarText(screen.get()).contains("could not be reached")) << messageBarText(screen.get()).toStdString();
  EXPECT_EQ(parties(), 1);
  EXPECT_TRUE(identity.saved.isEmpty());
  EXPECT_EQ(signInKeys(), keysBefore) << "the confirmed code's keys wait for the sign-in to succeed";
}

TEST_F(SignInAfterCodeTest, AfterAStopTheSameConfirmedCodeTriesAgainWithoutANewOne) {
  // Without a registered owner beforehand, the keys found at the end can only come from the second
  // try.
  helper.setSetting("user_phone", "");
  helper.setSetting("is_registered", "false");
  state->loadAllData(true);
  sync.pullOutcome = SyncService::PullOutcome::failed;
  auto screen = confirmCode("9876543210");
  ASSERT_EQ(screen->step(), LoginOnboardingScreen::kCode);
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  clickVerify(*screen);
  // Two restore requests but one verification: the second click used the confirmation still held
  // from the first.
  EXPECT_EQ(verifications, 1);
  EXPECT_EQ(sync.restorePhones, (QStringList{"9876543210", "9876543210"}));
  EXPECT_EQ(setting("is_registered"), "true");
  EXPECT_EQ(setting("firebase_uid"), "firebase_uid_919876543210");
  EXPECT_EQ(setting("firebase_auth_active"), "true");
  EXPECT_EQ(parties(), 1);
}

TEST_F(SignInAfterCodeTest, AHeldConfirmationServesNoOtherNumberAndNoLaterRetry) {
  sync.pullOutcome = SyncService::PullOutcome::failed;
  auto screen = confirmCode("9876543210");
  // Past the hold the code service is asked again (and would say that no code is active).
  clock.advance(qint64(LoginOnboardingScreen::kConfirmedCodeHoldS) * 1000 + 1000);
  clickVerify(*screen);
  EXPECT_EQ(verifications, 2);
  // Another number typed after a stop is never signed in by the first number's code.
  screen->setStep(LoginOnboardingScreen::kPhone);
  // The check just made gave a fresh confirmation for the first number and the cloud failed again.
  // Time has not moved since, so a third verification shows that the number itself is compared and
  // not merely the age.
  screen->phoneForm()->findChild<QLineEdit*>("phoneField")->setText("9123456780");
  screen->setStep(LoginOnboardingScreen::kCode);
  screen->otpForm()->findChild<QLineEdit*>("otpField")->setText("123456");
  clickVerify(*screen);
  EXPECT_EQ(verifications, 3);
}

TEST_F(SignInAfterCodeTest, TheOwnNumberWithoutACloudCopyKeepsTheBooksAndIsMarkedVerified) {
  // The number started on this PC without a code, then gave the PC away for a sign-in.
  helper.setSetting("user_phone", "");
  helper.setSetting("is_registered", "false");
  state->loadAllData(true);
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  auto screen = confirmCode("9876543210");
  EXPECT_EQ(parties(), 1);
  EXPECT_EQ(setting("verified_phone"), "+919876543210");
  EXPECT_EQ(setting("is_registered"), "true");
  // value(0) gives an empty string for an empty list, so a missing save fails the check and does
  // not crash the test.
  EXPECT_EQ(identity.saved.value(0), "9876543210");
  EXPECT_FALSE(screen->isFlowRunning());
}

TEST_F(SignInAfterCodeTest, AnotherNumberIsAskedFirstAndCancelChangesNothing) {
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  const QString storedBefore = setting("user_phone");
  auto screen = confirmCode("9123456780");
  // The box does not block: confirmCode() has returned while it is still open, so the test can
  // read it and press its buttons.
  auto* box = topLevel<QMessageBox>("confirmClearBooks");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("Sharma Traders"));
  EXPECT_TRUE(sync.restorePhones.isEmpty()) << "nothing is asked before the answer";
  box->findChild<QPushButton*>("confirmClearCancel")->click();
  QApplication::processEvents();
  // Cancel goes back to the phone step, unlike an unreachable cloud, which stays on the code step.
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kPhone);
  EXPECT_EQ(parties(), 1);
  EXPECT_EQ(setting("user_phone"), storedBefore);
}

TEST_F(SignInAfterCodeTest, AnotherNumberWithABackupFirstClearsTheBooksAndSetsUpItsCompany) {
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  // Puts the earlier owner into the identity store, so the check below can show that clearing the
  // books removes that entry too.
  OwnerIdentity previous;
  previous.phone = "9876543210";
  identity.identity = previous;
  auto screen = confirmCode("9123456780");
  auto* box = topLevel<QMessageBox>("confirmClearBooks");
  ASSERT_NE(box, nullptr);
  box->findChild<QPushButton*>("confirmClearBackup")->click();
  QApplication::processEvents();
  EXPECT_TRUE(QFile::exists(backupDir.filePath("before.bkp")));
  EXPECT_EQ(parties(), 0);
  EXPECT_EQ(sync.restorePhones, QStringList{"9123456780"});
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kProfile);
  EXPECT_TRUE(state->parties().empty()) << "the state follows the cleared books";
  EXPECT_FALSE(identity.identity.has_value()) << "the previous owner is not signed in again by a later load";
  EXPECT_NE(setting("is_registered"), "true") << "registered only once the company is saved";
}

// Agreeing does not clear at once. The cloud is asked first, and a failed answer ends the flow
// with the party still in both the database and the loaded state.
TEST_F(SignInAfterCodeTest, AgreeingToClearKeepsTheBooksWhenTheCloudCannotBeReached) {
  sync.pullOutcome = SyncService::PullOutcome::failed;
  const QStringList keysBefore = signInKeys();
  auto screen = confirmCode("9123456780");
  auto* box = topLevel<QMessageBox>("confirmClearBooks");
  ASSERT_NE(box, nullptr);
  box->findChild<QPushButton*>("confirmClearBackup")->click();
  QApplication::processEvents();
  EXPECT_EQ(parties(), 1);
  EXPECT_EQ(state->parties().size(), 1u);
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kCode);
  EXPECT_EQ(signInKeys(), keysBefore);
}

TEST_F(SignInAfterCodeTest, AgreeingToClearWithACloudCopyClearsThenImportsAndSignsIn) {
  sync.restoreResult = true;
  // Runs in the middle of the restore, the one moment when the order of clearing and importing can
  // be seen. Renaming the company plays the part of the imported data.
  sync.onRestore = [this] {
    EXPECT_EQ(parties(), 0) << "cleared before the import";
    db().execute("UPDATE businesses SET name = 'Verma Stores', phone = '9123456780'");
  };
  auto screen = confirmCode("9123456780");
  auto* box = topLevel<QMessageBox>("confirmClearBooks");
  ASSERT_NE(box, nullptr);
  box->findChild<QPushButton*>("confirmClearBackup")->click();
  QApplication::processEvents();
  ASSERT_EQ(sync.imported.size(), 1u);
  EXPECT_EQ(state->currentBusiness()->name, "Verma Stores");
  EXPECT_EQ(setting("user_phone"), "9123456780");
  EXPECT_EQ(setting("verified_phone"), "+919123456780");
  EXPECT_EQ(setting("firebase_uid"), "firebase_uid_919123456780");
  EXPECT_EQ(setting("is_registered"), "true");
  EXPECT_EQ(identity.saved.value(0), "9123456780");
  EXPECT_FALSE(screen->isFlowRunning());
}

TEST_F(SignInAfterCodeTest, ATeamUserOfThisPcEntersAsThatUserAndNothingIsCleared) {
  SyncUser user;
  user.name = "Asha";
  user.phone = "9123456780";
  user.role = "Salesman";
  user.status = "Invited";
  // The invited user has the very number that is confirmed below. That match is enough to skip
  // both the question about the books and the cloud.
  helper.insertSyncUser(user);
  signInSharmaTraders();
  state->loadAllData(true);
  const QStringList keysBefore = signInKeys();
  auto screen = confirmCode("9123456780");
  ASSERT_TRUE(state->currentUser().has_value());
  EXPECT_EQ(state->currentUser()->name, "Asha");
  // The first successful code turns the stored "Invited" into "Joined".
  EXPECT_EQ(helper.getSyncUserByPhone("9123456780")->status, "Joined");
  EXPECT_EQ(messageBarText(screen.get()), "Welcome, Asha! Logged in as Salesman.");
  EXPECT_EQ(signInKeys(), keysBefore) << "the owner's sign-in stays";
  EXPECT_TRUE(identity.saved.isEmpty());
  EXPECT_EQ(parties(), 1);
  EXPECT_TRUE(sync.restorePhones.isEmpty());
}

}  // namespace
}  // namespace zelk::test
