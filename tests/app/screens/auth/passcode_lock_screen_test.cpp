/*
 * Exercises the lock screen for a registered company whose PIN is 1234: wrong entries, the
 * lock-out and its countdown, keyboard input, the forgotten-passcode message and the layout at
 * several widths. Tests build the screen with makeLock() and mostly type through enter(), on the
 * fixture's own clock and timers, so a lock-out passes without real waiting. The failure count and
 * the end of the lock-out are kept in settings, which lets a new screen on a new AppProvider carry
 * on from them.
 */
#include "auth_fixture.h"
#include "core/utils/passcode_guard.h"
#include "screens/auth/passcode_lock_screen.h"
#include "widgets/elided_label.h"

#include <QKeyEvent>

namespace zelk::test {
namespace {

class PasscodeLockTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    registerWithPin();
  }
  std::unique_ptr<PasscodeLockScreen> makeLock() {
    PasscodeLockScreen::Services services;
    services.clock = &clock;
    services.timers = &timers;
    auto lock = std::make_unique<PasscodeLockScreen>(*state, services);
    lock->resize(1366, 768);
    lock->show();
    return lock;
  }
  // Types the four digits, waits for the check and lets the shake end.
  void enter(PasscodeLockScreen& lock, const QString& pin) {
    for (QChar c : pin) lock.pressDigit(c);
    // A fatal assertion in a helper leaves the helper and not the test, so the calling test goes
    // on after a timeout here.
    ASSERT_TRUE(waitFor([&] { return !lock.isVerifying(); }));
    timers.advance(PasscodeLockScreen::kShakeMs);
  }
  // sendEvent delivers at once and does not take ownership, so the event may live on the stack and
  // the lock needs no keyboard focus.
  void key(PasscodeLockScreen& lock, int code, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(&lock, &press);
  }
};

TEST_F(PasscodeLockTest, WrongPinsCountDownThenLockForLongerEachTime) {
  auto lock = makeLock();
  const char* expected[] = {"Incorrect Passcode. 3 attempts left before lockout.",
                            "Incorrect Passcode. 2 attempts left before lockout.",
                            "Incorrect Passcode. 1 attempt left before lockout."};
  for (const char* message : expected) {
    enter(*lock, "1111");
    EXPECT_EQ(lock->message(), message);
    EXPECT_EQ(lock->statusText(), "Access Denied");
    EXPECT_EQ(lock->entry(), "") << "the entry empties when the shake ends";
  }
  // The fourth wrong PIN in a row is the first to lock. The seconds shown are still 40 although
  // enter() has already let the shake time pass.
  enter(*lock, "2222");
  EXPECT_EQ(lock->lockoutSeconds(), 40);
  EXPECT_EQ(lock->message(), "Too many attempts. Try again in 40s");
  EXPECT_EQ(lock->statusText(), "Temporarily Locked");
  lock->pressDigit('1');
  EXPECT_EQ(lock->entry(), "") << "the keypad is off during a lock-out";
  timers.advance(10'000);
  EXPECT_EQ(lock->message(), "Too many attempts. Try again in 30s");
  timers.advance(30'000);
  EXPECT_EQ(lock->lockoutSeconds(), 0);
  EXPECT_EQ(lock->message(), "");
  EXPECT_EQ(setting("passcode_failed_attempts"), "4") << "the count outlives the lock-out";
  EXPECT_EQ(setting("passcode_lockout_until"), "");
  // Because the count stayed at 4, a single wrong PIN is enough now. The three free attempts come
  // back only with a reset count.
  enter(*lock, "3333");
  EXPECT_EQ(lock->lockoutSeconds(), 60) << "the fifth wrong PIN locks at once, for longer";
  EXPECT_FALSE(state->isPasscodeUnlocked());
}

TEST_F(PasscodeLockTest, ARestartTenSecondsIntoALockoutShowsTheRest) {
  {
    // The inner scope destroys this lock before the state it refers to is replaced below.
    auto lock = makeLock();
    for (int i = 0; i < 4; ++i) enter(*lock, "9999");
    ASSERT_EQ(lock->lockoutSeconds(), 40);
  }
  // The last enter() already moved time by kShakeMs after the lock-out began, so this adds the
  // remainder to make ten seconds in all: 40 - 10 leaves 30.
  timers.advance(10'000 - PasscodeLockScreen::kShakeMs);
  state = std::make_unique<AppProvider>(databaseServices());
  state->loadAllData(true);
  auto lock = makeLock();
  EXPECT_EQ(lock->lockoutSeconds(), 30);
  EXPECT_EQ(lock->message(), "Too many attempts. Try again in 30s");
  StateSettings settings(*state);
  // A guard made just now has no memory of its own, so the 4 must come from the stored settings.
  EXPECT_EQ(PasscodeGuard(settings, clock).failedAttempts(), 4);
}

TEST_F(PasscodeLockTest, TheRightPinUnlocksAndClearsTheCount) {
  auto lock = makeLock();
  // One wrong PIN first, so that the later "0" shows a reset and not a count that never moved.
  enter(*lock, "5555");
  ASSERT_EQ(setting("passcode_failed_attempts"), "1");
  enter(*lock, "1234");
  EXPECT_TRUE(state->isPasscodeUnlocked());
  EXPECT_EQ(setting("passcode_failed_attempts"), "0");
  EXPECT_EQ(setting("passcode_lockout_until"), "");
}

TEST_F(PasscodeLockTest, OnlyDigitsTypeEscapeClearsAndBackspaceRemovesOne) {
  auto lock = makeLock();
  key(*lock, Qt::Key_A, "a");
  key(*lock, Qt::Key_1, "1");
  key(*lock, Qt::Key_2, "2");
  key(*lock, Qt::Key_Space, " ");
  // The letter and the space fall between and after the digits and leave no trace. Two digits also
  // stay short of the four that would start a check.
  EXPECT_EQ(lock->entry(), "12");
  key(*lock, Qt::Key_Backspace);
  EXPECT_EQ(lock->entry(), "1");
  key(*lock, Qt::Key_Escape);
  EXPECT_EQ(lock->entry(), "");
  for (int i = 0; i < 4; ++i) enter(*lock, "0000");
  ASSERT_GT(lock->lockoutSeconds(), 0);
  key(*lock, Qt::Key_5, "5");
  EXPECT_EQ(lock->entry(), "");
}

// makeLock() gives no resetPasscode service here, so the button can do no more than explain itself
// in the message bar.
TEST_F(PasscodeLockTest, ForgottenPasscodeSaysTheResetNeedsACloudAddressAndStaysLocked) {
  auto lock = makeLock();
  auto* forgot = lock->findChild<QPushButton*>("passcodeForgot");
  ASSERT_NE(forgot, nullptr);
  forgot->click();
  EXPECT_TRUE(messageBarText(lock.get()).contains("no cloud address is set"));
  EXPECT_FALSE(state->isPasscodeUnlocked());
}

// The company's name takes the window's width above the keypad: whole on a wide window, cut
// at its end with an ellipsis (its whole name the tip) only on one too narrow for it.
TEST_F(PasscodeLockTest, TheCompanysNameIsWholeWhereTheWindowHasRoom) {
  Business company = *state->currentBusiness();
  company.name = QStringLiteral("Shree Ganesh Kirana & General Provision Store");
  state->updateBusiness(company);
  auto lock = makeLock();
  struct Case {
    int width;
    bool whole;
  };
  for (const Case& c : {Case{1366, true}, Case{600, true}, Case{320, false}}) {
    SCOPED_TRACE(c.width);
    lock->resize(c.width, 768);
    // Lets the resize reach the layout before the label is measured.
    QApplication::processEvents();
    auto* name = lock->findChild<ElidedLabel*>("passcodeCompany");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->fullText(), company.name);
    // Compares two booleans, so it fails both when a name that fits is cut and when the narrow
    // case is not cut at all.
    EXPECT_EQ(name->text() == company.name, c.whole) << name->text().toStdString();
    if (!c.whole) {
      EXPECT_TRUE(name->text().endsWith(QChar(0x2026)));
      EXPECT_EQ(name->toolTip(), company.name);
    }
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width()) << "nothing clipped";
    EXPECT_GE(name->geometry().left(), 0);
    EXPECT_LE(name->geometry().right(), lock->width());
    if (c.width == 1366) save(lock.get(), "passcode_lock_long_company");
  }
}

TEST_F(PasscodeLockTest, ScreenshotsOfTheLockReadyAndLockedOut) {
  auto lock = makeLock();
  lock->pressDigit('4');
  lock->pressDigit('2');
  QApplication::processEvents();
  EXPECT_EQ(lock->findChild<QLabel*>("passcodeCompany")->text(), "Sharma Traders");
  EXPECT_EQ(lock->findChild<QLabel*>("passcodeAvatar")->text(), "S");
  save(lock.get(), "passcode_lock");
  const QImage ready = lock->grab().toImage();
  EXPECT_LT(QColor(ready.pixel(5, 5)).lightness(), 60) << "a dark page";
  // The two digits typed for the picture must go first. With "42" left in, the first two 8s would
  // already complete an entry and the rest would spill into the next one.
  lock->clearEntry();
  for (int i = 0; i < 4; ++i) enter(*lock, "8888");
  QApplication::processEvents();
  save(lock.get(), "passcode_lock_locked_out");
  EXPECT_EQ(lock->statusText(), "Temporarily Locked");
}

}  // namespace
}  // namespace zelk::test
