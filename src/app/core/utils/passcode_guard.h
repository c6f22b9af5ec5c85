#pragma once

#include "core/utils/clock.h"
#include "core/utils/settings_access.h"

#include <QString>

namespace zelk {

// Wrong passcode entries and the lock-out they earn, kept in this PC's settings
// (`passcode_failed_attempts`, `passcode_lockout_until`) so that neither a restart nor another
// PIN dialog resets them. Three wrong PINs are free; the fourth locks for 40 s and every
// further one for 20 s more, with no upper limit. Only a correct PIN or a PIN reset clears the
// count. Writes that the store refuses throw.
class PasscodeGuard {
 public:
  static constexpr const char* kFailedAttemptsKey = "passcode_failed_attempts";
  static constexpr const char* kLockoutUntilKey = "passcode_lockout_until";
  static constexpr int kFreeAttempts = 3;

  PasscodeGuard(SettingsAccess& settings, Clock& clock) : settings_(settings), clock_(clock) {}

  // The stored count; 0 when absent or not a number.
  int failedAttempts();
  // Whole seconds left of a stored lock-out, 0 when none runs. A stored end that has passed
  // or cannot be read is cleared. Never longer than the lock-out the count earns, so a clock
  // set back cannot lock the owner out for days.
  int remainingLockoutSeconds();

  struct Failure {
    int failedAttempts = 0;
    // Wrong PINs still allowed before the next one locks; 0 once locked.
    int attemptsLeft = 0;
    // The lock-out this failure started, 0 for none.
    int lockoutSeconds = 0;
  };
  // Counts one wrong PIN and stores the lock-out it earns.
  Failure recordFailure();
  // A correct PIN or a reset: the count and any lock-out are cleared.
  void recordSuccess();
  // The same two steps for a PIN a screen has just checked, for the screens that ask one: a
  // store that refuses the write is logged and the answer stands (a wrong PIN still counts in
  // the answer given).
  Failure noteFailure();
  void noteSuccess();
  // Stores that no lock-out runs (its countdown has ended); the count stays.
  void clearLockout();

  // 20 × attempts − 40 seconds from the fourth wrong PIN on, else 0.
  static int lockoutSecondsFor(int failedAttempts);

 private:
  SettingsAccess& settings_;
  Clock& clock_;
};

}  // namespace zelk
