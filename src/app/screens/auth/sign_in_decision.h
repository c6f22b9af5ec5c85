#pragma once

#include "services/sync_service.h"

#include <QString>

namespace zelk {

// What this PC knows when a code has been confirmed for `target`.
struct SignInFacts {
  QString target;        // the typed number
  QString storedPhone;   // `user_phone`
  QString companyPhone;  // the active company's phone
  QString ownerPhone;    // the active company's owner phone
  bool teamUser = false;   // a team user of this PC has the typed number
  bool booksHeld = false;  // the books hold any document, party or item
  bool ownerSignedIn = false;  // an owner is registered on this PC (a team user has just left)
};

// The last 10 digits of the text's digits, or all of them when there are fewer.
QString signInDigits(const QString& text);

// True when the books on this PC are the typed number's: its number is stored, or is the
// active company's phone or owner phone. Empty values never match.
bool booksBelongToTarget(const SignInFacts& facts);

// The first move after a confirmed code. A team user comes first and clears nothing; while an
// owner is signed in on this PC nobody but that owner goes further (only the owner's own
// logout hands the books on); books of another number are only cleared after the user
// agreed; everything else asks the cloud.
enum class SignInFirstStep { enterTeamUser, ownerOnly, confirmClear, pullCloud };
SignInFirstStep signInFirstStep(const SignInFacts& facts);

// The move once the cloud answered. Only a found snapshot or a clear "no snapshot" changes
// anything: every other answer stops on the code step with a message. Books of another number
// are cleared only here, after that answer, and before the snapshot comes in.
enum class SignInAfterPull { openRestored, keepBooks, profileStep, stopWithMessage };
struct SignInAfterPullPlan {
  SignInAfterPull action = SignInAfterPull::stopWithMessage;
  // The books of another number are removed before the snapshot is imported or the new
  // company is set up.
  bool clearFirst = false;
};
SignInAfterPullPlan signInAfterPull(const SignInFacts& facts, SyncService::PullOutcome outcome);

}  // namespace zelk
