/*
 * Keeps a count of wrong PIN entries in the settings store and turns it into a timed lock-out,
 * stored as the moment it ends. recordFailure and recordSuccess let a refused write throw, while
 * noteFailure and noteSuccess wrap them for callers that need an answer in any case. The object
 * caches nothing, so each question reads the store again.
 */
#include "core/utils/passcode_guard.h"

#include "core/utils/debug_log.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace zelk {

int PasscodeGuard::lockoutSecondsFor(int failedAttempts) {
  if (failedAttempts <= kFreeAttempts) return 0;
  // The fourth wrong PIN gives 80 - 40 = 40 s and the fifth 60 s. The product is formed in long
  // long because a large stored count would overflow an int.
  const long long seconds = 20LL * failedAttempts - 40;
  return static_cast<int>(std::min<long long>(seconds, std::numeric_limits<int>::max()));
}

int PasscodeGuard::failedAttempts() {
  bool ok = false;
  const int count = settings_.getSetting(QString::fromLatin1(kFailedAttemptsKey)).value_or("0").trimmed().toInt(&ok);
  return ok && count > 0 ? count : 0;
}

int PasscodeGuard::remainingLockoutSeconds() {
  const QString stored = settings_.getSetting(QString::fromLatin1(kLockoutUntilKey)).value_or(QString()).trimmed();
  if (stored.isEmpty()) return 0;
  const QDateTime until = QDateTime::fromString(stored, Qt::ISODateWithMs);
  // An unreadable end gives -1, so it takes the same branch as one that has passed.
  const qint64 leftMs = until.isValid() ? until.toMSecsSinceEpoch() - clock_.nowMs() : -1;
  if (leftMs <= 0) {
    clearLockout();
    return 0;
  }
  // The second term is a floor of 40 s for a count that reads as 0 or as still free. With a count
  // of 6 the cap is 80 s.
  const qint64 cap = std::max(lockoutSecondsFor(failedAttempts()), lockoutSecondsFor(kFreeAttempts + 1));
  return static_cast<int>(std::min<qint64>(leftMs / 1000, cap));
}

PasscodeGuard::Failure PasscodeGuard::recordFailure() {
  // The count already stored, where it can still be read.
  int before = 0;
  try {
    before = failedAttempts();
  } catch (const std::exception&) {
  }
  Failure failure;
  failure.failedAttempts = before + 1;
  // The count goes in before the lock-out end, so a failure of the second write still leaves the
  // raised count stored.
  settings_.setSetting(QString::fromLatin1(kFailedAttemptsKey), QString::number(failure.failedAttempts));
  failure.lockoutSeconds = lockoutSecondsFor(failure.failedAttempts);
  if (failure.lockoutSeconds > 0) {
    const QDateTime until = QDateTime::fromMSecsSinceEpoch(clock_.nowMs() + 1000LL * failure.lockoutSeconds);
    settings_.setSetting(QString::fromLatin1(kLockoutUntilKey), until.toString(Qt::ISODateWithMs));
  } else {
    // The number includes the entry that will lock: the first wrong PIN leaves 3, the third leaves
    // 1.
    failure.attemptsLeft = kFreeAttempts + 1 - failure.failedAttempts;
  }
  return failure;
}

void PasscodeGuard::recordSuccess() {
  settings_.setSetting(QString::fromLatin1(kFailedAttemptsKey), QStringLiteral("0"));
  clearLockout();
}

PasscodeGuard::Failure PasscodeGuard::noteFailure() {
  try {
    return recordFailure();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Passcode attempt count error: "), e);
  }
  // The count already stored, where it can still be read.
  int before = 0;
  try {
    before = failedAttempts();
  } catch (const std::exception&) {
  }
  Failure failure;
  failure.failedAttempts = before + 1;
  // From here the lock-out is only reported to the caller; this path writes nothing.
  failure.lockoutSeconds = lockoutSecondsFor(failure.failedAttempts);
  failure.attemptsLeft = failure.lockoutSeconds > 0 ? 0 : kFreeAttempts + 1 - failure.failedAttempts;
  return failure;
}

void PasscodeGuard::noteSuccess() {
  try {
    recordSuccess();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Passcode attempt reset error: "), e);
  }
}

// remainingLockoutSeconds takes the empty text as no lock-out.
void PasscodeGuard::clearLockout() { settings_.setSetting(QString::fromLatin1(kLockoutUntilKey), QString()); }

}  // namespace zelk
