/*
 * Wrong PINs are counted and turned into lock-outs by a PasscodeGuard that works on in-memory
 * settings and a clock moved by hand, so no test has to wait. The tests follow its state through
 * the stored strings as well as its answers, including after a restart, with unreadable values and
 * with settings that refuse calls. The record calls let a storage error out, while the note calls
 * absorb it and still answer.
 */
#include "core/utils/passcode_guard.h"

#include "support/fake_clock.h"
#include "support/memory_settings.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zelk {
namespace {

class PasscodeGuardTest : public ::testing::Test {
 protected:
  test::MemorySettings settings;
  test::ManualClock clock;
  // Declared after settings and clock because members are initialised in order and the guard works
  // on both.
  PasscodeGuard guard{settings, clock};

  // A missing key reads as an empty string, just like a cleared one; a test that must tell them
  // apart has to ask contains as well.
  QString stored(const char* key) { return settings.values.value(key); }
};

// From the fourth failure on, the lock-out is 20 * (attempts - 2) seconds: 40 for the fourth, 60
// for the fifth.
TEST_F(PasscodeGuardTest, ThreeFreeWrongPinsThenLockoutsGrowByTwentySeconds) {
  const struct {
    int attempts, left, lockout;
  } expected[] = {{1, 3, 0}, {2, 2, 0}, {3, 1, 0}, {4, 0, 40}, {5, 0, 60}, {6, 0, 80}, {7, 0, 100}};
  for (const auto& e : expected) {
    const PasscodeGuard::Failure f = guard.recordFailure();
    EXPECT_EQ(f.failedAttempts, e.attempts);
    EXPECT_EQ(f.attemptsLeft, e.left) << e.attempts;
    EXPECT_EQ(f.lockoutSeconds, e.lockout) << e.attempts;
    EXPECT_EQ(stored(PasscodeGuard::kFailedAttemptsKey), QString::number(e.attempts));
    EXPECT_EQ(guard.remainingLockoutSeconds(), e.lockout);
    // The lock-out runs out; the count stays, so the next wrong PIN locks longer at once.
    clock.advance(1000LL * e.lockout + 1);
    // This call comes before the check of the stored end because asking for the remaining time is
    // what empties an expired one.
    EXPECT_EQ(guard.remainingLockoutSeconds(), 0);
    EXPECT_EQ(stored(PasscodeGuard::kLockoutUntilKey), "");
  }
}

TEST_F(PasscodeGuardTest, ALockoutSurvivesARestartAndACorrectPinClearsEverything) {
  for (int i = 0; i < 4; ++i) guard.recordFailure();
  clock.advance(10'000);
  // A second guard on the same settings stands for the restart, so its count and the 40 - 10 = 30
  // seconds left can come only from storage.
  PasscodeGuard afterRestart(settings, clock);
  EXPECT_EQ(afterRestart.failedAttempts(), 4);
  EXPECT_EQ(afterRestart.remainingLockoutSeconds(), 30);
  clock.advance(500);
  EXPECT_EQ(afterRestart.remainingLockoutSeconds(), 29) << "fractions are dropped";
  afterRestart.recordSuccess();
  EXPECT_EQ(stored(PasscodeGuard::kFailedAttemptsKey), "0");
  EXPECT_EQ(stored(PasscodeGuard::kLockoutUntilKey), "");
  EXPECT_EQ(afterRestart.recordFailure().attemptsLeft, 3);
}

TEST_F(PasscodeGuardTest, StoredValuesThatMeanNothingReadAsNoLockout) {
  const auto inFuture = [this](qint64 seconds) {
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs() + seconds * 1000).toString(Qt::ISODate);
  };
  // The field cleared means the key is still present but emptied. An end too far ahead is cut to
  // 40 seconds, even when no count is stored, so a changed clock cannot lock the user out for a
  // day.
  const struct {
    const char* what;
    QString count, until;
    int attempts, remaining;
    bool cleared;
  } cases[] = {
      {"nothing stored", "", "", 0, 0, false},
      {"count not a number", "abc", "", 0, 0, false},
      {"negative count", "-3", "", 0, 0, false},
      {"end in the past", "4", inFuture(-5), 4, 0, true},
      {"end unreadable", "4", "soon", 4, 0, true},
      {"clock set back a day", "4", inFuture(86400), 4, 40, false},
      {"end without a count", "", inFuture(100), 0, 40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings.values.clear();
    if (!c.count.isEmpty()) settings.values.insert(PasscodeGuard::kFailedAttemptsKey, c.count);
    if (!c.until.isEmpty()) settings.values.insert(PasscodeGuard::kLockoutUntilKey, c.until);
    EXPECT_EQ(guard.failedAttempts(), c.attempts);
    EXPECT_EQ(guard.remainingLockoutSeconds(), c.remaining);
    EXPECT_EQ(settings.values.contains(PasscodeGuard::kLockoutUntilKey) && stored(PasscodeGuard::kLockoutUntilKey).isEmpty(),
              c.cleared);
  }
}

TEST_F(PasscodeGuardTest, ARefusedWriteReachesTheCaller) {
  settings.failing = true;
  EXPECT_THROW(guard.recordFailure(), std::exception);
}

// What the PIN screens call: a store that refuses every call neither throws nor lets the wrong
// PIN go uncounted in the answer.
TEST_F(PasscodeGuardTest, ABrokenStoreStillCountsTheWrongPinInTheAnswer) {
  settings.values.insert(PasscodeGuard::kFailedAttemptsKey, "3");
  settings.failing = true;
  PasscodeGuard::Failure failure;
  EXPECT_NO_THROW(failure = guard.noteFailure());
  // The stored 3 cannot be read, so the answer counts from zero.
  EXPECT_EQ(failure.failedAttempts, 1);
  EXPECT_EQ(failure.attemptsLeft, 3);
  EXPECT_NO_THROW(guard.noteSuccess());
  settings.failing = false;
  // The stored 3 survived the refused calls, noteSuccess included, so counting resumes at 4.
  EXPECT_EQ(guard.noteFailure().failedAttempts, 4);
  EXPECT_EQ(stored(PasscodeGuard::kFailedAttemptsKey), "4");
}

}  // namespace
}  // namespace zelk
