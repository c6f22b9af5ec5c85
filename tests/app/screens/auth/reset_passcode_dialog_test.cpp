/*
 * Tests the way out of a forgotten PIN: the number is checked, a code is sent, and the code
 * together with a new PIN unlocks the lock. The lock's button calls its resetPasscode service,
 * which the fixture fills with the real dialog and with send and confirm functions that answer at
 * once. One main button serves both stages of the dialog, so tests fill the fields and call
 * press() again and again.
 */
#include "screens/auth/reset_passcode_dialog.h"
#include "auth_fixture.h"
#include "core/utils/passcode_guard.h"
#include "screens/auth/passcode_lock_screen.h"
#include "screens/shared/state_settings.h"

namespace zelk::test {
namespace {

// "Forgot Passcode?" on the lock of an owner signed in with a code (9876543210), after
// three wrong PINs.
class ResetPasscodeTest : public AuthTest {
 protected:
  // The settings are written before the state is built again, so the new AppProvider loads the
  // verified number and the three failures.
  void SetUp() override {
    AuthTest::SetUp();
    registerWithPin();
    helper.setSetting("verified_phone", "+919876543210");
    helper.setSetting("passcode_failed_attempts", "3");
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
  }
  std::unique_ptr<PasscodeLockScreen> makeLock() {
    PasscodeLockScreen::Services services;
    services.clock = &clock;
    services.timers = &timers;
    // Runs at the click and not when the lock is made, so it uses the state of that moment. The
    // lock's own afterReset is passed on to the dialog.
    services.resetPasscode = [this](QWidget* page, std::function<void()> afterReset) {
      ResetPasscodeServices codes;
      codes.timers = &timers;
      codes.pinIterations = kCheapPin;
      codes.sendOtp = [this](const QString& phone, auto done) {
        sentTo << phone;
        done({true, {}});
      };
      // Accepts 123456 alone. The refusal text is fixed, so its "4 attempt(s)" does not count down
      // over repeated tries.
      codes.confirmOtp = [](const QString& code, auto done) {
        done({code == "123456", code == "123456" ? "" : "Incorrect OTP code entered. 4 attempt(s) remaining."});
      };
      showResetPasscodeOtpDialog(page, *state, codes, std::move(afterReset));
    };
    auto lock = std::make_unique<PasscodeLockScreen>(*state, services);
    lock->resize(1366, 768);
    lock->show();
    return lock;
  }
  // Returns null when no such dialog is open, so callers assert on it before use.
  ResetPasscodeDialog* openDialog(PasscodeLockScreen& lock) {
    lock.findChild<QPushButton*>("passcodeForgot")->click();
    QApplication::processEvents();
    return topLevel<ResetPasscodeDialog>("resetPasscodeDialog");
  }
  static void type(QWidget* dialog, const char* name, const QString& text) {
    dialog->findChild<QLineEdit*>(name)->setText(text);
  }
  static void press(QWidget* dialog) { dialog->findChild<QPushButton*>("resetMain")->click(); }

  // Numbers that reached sendOtp, in order. If it is empty, the dialog refused the number before
  // sending anything.
  QStringList sentTo;
};

TEST_F(ResetPasscodeTest, OnlyTheSignedInNumberGetsACode) {
  auto lock = makeLock();
  ResetPasscodeDialog* dialog = openDialog(*lock);
  ASSERT_NE(dialog, nullptr);
  const struct {
    const char* typed;
    const char* error;
  } rows[] = {
      {"9123456780", "Phone number does not match registered business owner!"},
      {"9876543211", "Phone number does not match registered business owner!"},
      {"98765", "Please enter a valid 10-digit mobile number"},
  };
  for (const auto& row : rows) {
    type(dialog, "resetPhone", row.typed);
    press(dialog);
    EXPECT_EQ(dialog->errorText(), row.error) << row.typed;
  }
  EXPECT_FALSE(dialog->codeSent());
  EXPECT_TRUE(sentTo.isEmpty());
}

TEST_F(ResetPasscodeTest, ANumberThatNeverConfirmedACodeCannotResetThePin) {
  // The number typed below is the owner's own. What is taken away is the record that it once
  // confirmed a code, and the refusal reads the same as for a stranger's number.
  helper.setSetting("verified_phone", "");
  helper.setSetting("owner_verified", "");
  state->loadAllData(true);
  auto lock = makeLock();
  ResetPasscodeDialog* dialog = openDialog(*lock);
  ASSERT_NE(dialog, nullptr);
  type(dialog, "resetPhone", "9876543210");
  press(dialog);
  EXPECT_EQ(dialog->errorText(), "Phone number does not match registered business owner!");
  EXPECT_TRUE(sentTo.isEmpty());
}

TEST_F(ResetPasscodeTest, TheSignedInNumberSetsANewPinClearsTheCountAndUnlocks) {
  auto lock = makeLock();
  ResetPasscodeDialog* dialog = openDialog(*lock);
  ASSERT_NE(dialog, nullptr);
  type(dialog, "resetPhone", "9876543210");
  press(dialog);
  ASSERT_TRUE(dialog->codeSent());
  EXPECT_EQ(sentTo, QStringList{"9876543210"});
  // The mask keeps the first four and the last two digits, so 9876543210 reads 9876****10.
  EXPECT_EQ(dialog->findChild<QLabel*>("resetIntro")->text(),
            "Verification OTP sent to +91 9876****10. Enter the code and your new 4-digit PIN:");
  EXPECT_EQ(dialog->resendCountdown(), 60);
  QApplication::processEvents();
  save(dialog, "passcode_reset_dialog");

  type(dialog, "resetCode", "123456");
  // Four characters long but not four digits. The code is correct here, so the PIN alone is what
  // stops the dialog.
  type(dialog, "resetNewPin", "12a4");
  type(dialog, "resetConfirmPin", "12a4");
  press(dialog);
  EXPECT_EQ(dialog->errorText(), "New PIN must be exactly 4 digits");
  type(dialog, "resetCode", "654321");
  type(dialog, "resetNewPin", "4321");
  type(dialog, "resetConfirmPin", "4321");
  press(dialog);
  EXPECT_EQ(dialog->errorText(), "Incorrect OTP code entered. 4 attempt(s) remaining.");
  // Only the code is typed again: the dialog stays open after a refused code and keeps 4321 in
  // both PIN fields.
  type(dialog, "resetCode", "123456");
  press(dialog);
  ASSERT_TRUE(waitFor([&] { return state->isPasscodeUnlocked(); }));
  const QString record = setting("passcode_pin");
  EXPECT_TRUE(PinRecord::matches(record, "4321"));
  EXPECT_FALSE(record.contains("4321"));
  EXPECT_EQ(setting("enable_passcode"), "true");
  EXPECT_EQ(setting("passcode_failed_attempts"), "0");
  // A reset changes the PIN and the count, while the owner's sign-in stays as it was.
  EXPECT_EQ(setting("user_phone"), "9876543210");
  EXPECT_EQ(setting("verified_phone"), "+919876543210");
  EXPECT_EQ(messageBarText(lock.get()), "✓ Passcode reset successfully! PIN updated.");
}

}  // namespace
}  // namespace zelk::test
