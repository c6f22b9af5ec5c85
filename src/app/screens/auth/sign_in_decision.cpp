/*
 * Chooses the next sign-in move from the facts passed in, before and after the cloud is asked, and
 * leaves carrying it out to the caller.
 */
#include "screens/auth/sign_in_decision.h"

namespace zelk {

QString signInDigits(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  return digits.size() >= 10 ? digits.right(10) : digits;
}

bool booksBelongToTarget(const SignInFacts& facts) {
  const QString target = signInDigits(facts.target);
  // Without this, an empty target would match an empty stored phone.
  if (target.isEmpty()) return false;
  for (const QString& phone : {facts.storedPhone, facts.companyPhone, facts.ownerPhone}) {
    if (signInDigits(phone) == target) return true;
  }
  return false;
}

SignInFirstStep signInFirstStep(const SignInFacts& facts) {
  if (facts.teamUser) return SignInFirstStep::enterTeamUser;
  // Tested before booksHeld, so a signed-in owner's books are never offered for clearing to
  // another number.
  if (facts.ownerSignedIn && !booksBelongToTarget(facts)) return SignInFirstStep::ownerOnly;
  if (facts.booksHeld && !booksBelongToTarget(facts)) return SignInFirstStep::confirmClear;
  return SignInFirstStep::pullCloud;
}

SignInAfterPullPlan signInAfterPull(const SignInFacts& facts, SyncService::PullOutcome outcome) {
  const bool belongs = booksBelongToTarget(facts);
  switch (outcome) {
    case SyncService::PullOutcome::found:
    case SyncService::PullOutcome::restored:
      return {SignInAfterPull::openRestored, !belongs};
    case SyncService::PullOutcome::noSnapshot:
      // Matching books that are empty fall through to the profile step, with nothing to clear.
      if (belongs && facts.booksHeld) return {SignInAfterPull::keepBooks, false};
      return {SignInAfterPull::profileStep, !belongs};
    // Any other outcome changes nothing.
    default:
      return {SignInAfterPull::stopWithMessage, false};
  }
}

}  // namespace zelk
