/*
 * Runs the sign-in decisions as plain functions over tables of cases, with no screen, database or
 * server. Facts about the PC go through signInFirstStep and, unless that already ends the sign-in,
 * through signInAfterPull together with a given cloud answer. The moves chosen on the way are
 * joined into one string, so a row compares a whole path instead of single enum values. The last
 * test asks booksBelongToTarget directly how two numbers compare.
 */
#include "screens/auth/sign_in_decision.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using Outcome = SyncService::PullOutcome;

// The whole path after a confirmed code, as one word per move.
QString path(const SignInFacts& facts, Outcome cloud) {
  // Holds the part of the path before the cloud answer: "confirm, " after confirmClear and nothing
  // after pullCloud. The other two first steps return at once.
  QString out;
  switch (signInFirstStep(facts)) {
    case SignInFirstStep::enterTeamUser: return QStringLiteral("team user");
    case SignInFirstStep::ownerOnly: return QStringLiteral("owner only");
    case SignInFirstStep::confirmClear: out = QStringLiteral("confirm, "); break;
    case SignInFirstStep::pullCloud: break;
  }
  // Reached only when the first step goes on to the cloud, so the cloud value of a "team user" or
  // "owner only" row has no effect on its result.
  const SignInAfterPullPlan plan = signInAfterPull(facts, cloud);
  switch (plan.action) {
    case SignInAfterPull::openRestored:
      return out + (plan.clearFirst ? QStringLiteral("clear, restore") : QStringLiteral("restore"));
    case SignInAfterPull::keepBooks: return out + QStringLiteral("keep books");
    case SignInAfterPull::profileStep:
      return out + (plan.clearFirst ? QStringLiteral("clear, step 3") : QStringLiteral("step 3"));
    case SignInAfterPull::stopWithMessage: return out + QStringLiteral("stop");
  }
  return out;
}

struct Row {
  const char* what;
  const char* stored;
  const char* company;
  const char* owner;
  bool teamUser;
  bool booksHeld;
  // The answer the pull is taken to have given; no pull is run.
  Outcome cloud;
  // Must equal the text path() builds to the letter, commas and spaces included.
  const char* expected;
};

constexpr const char* kMe = "9876543210";
constexpr const char* kOther = "9123456780";

// One row traced: the target is kMe, the stored number is kOther and books are held, so the first
// step is confirmClear and gives "confirm, ". The cloud answers found, the plan is openRestored
// with clearFirst, and the path reads "confirm, clear, restore". With nothing held, the same
// stranger's number needs no confirmation.
TEST(SignInDecision, EveryKindOfPcAndCloudAnswerLeadsToItsOneMove) {
  // One matching number out of the three is enough to make the books the target's own: the first
  // "own books" row keeps them by the stored number although the company phone is kOther.
  const Row rows[] = {
      {"fresh PC, cloud has no copy", "", "", "", false, false, Outcome::noSnapshot, "clear, step 3"},
      {"fresh PC, cloud copy", "", "", "", false, false, Outcome::found, "clear, restore"},
      {"fresh PC, cloud unreachable", "", "", "", false, false, Outcome::failed, "stop"},
      {"fresh PC, pull refused", "", "", "", false, false, Outcome::refused, "stop"},
      {"own books by stored number, no copy", kMe, kOther, "", false, true, Outcome::noSnapshot, "keep books"},
      {"own books by company phone, no copy", "", "+91 98765-43210", "", false, true, Outcome::noSnapshot, "keep books"},
      {"own books by owner phone, no copy", "", kOther, "919876543210", false, true, Outcome::noSnapshot, "keep books"},
      {"own books, cloud copy", kMe, "", "", false, true, Outcome::found, "restore"},
      {"own books, imported by the sync client", kMe, "", "", false, true, Outcome::restored, "restore"},
      {"own books, cloud unreachable", kMe, "", "", false, true, Outcome::failed, "stop"},
      {"own number, no books yet, no copy", kMe, "", "", false, false, Outcome::noSnapshot, "step 3"},
      {"another number's books, cloud copy", kOther, kOther, kOther, false, true, Outcome::found,
       "confirm, clear, restore"},
      {"another number's books, no copy", kOther, kOther, "", false, true, Outcome::noSnapshot, "confirm, clear, step 3"},
      {"another number's books, unreachable", kOther, "", "", false, true, Outcome::failed, "confirm, stop"},
      {"another number, nothing held, no copy", kOther, "", "", false, false, Outcome::noSnapshot, "clear, step 3"},
      {"team user of another owner's books", kOther, kOther, kOther, true, true, Outcome::failed, "team user"},
      {"team user matching the stored number", kMe, "", "", true, true, Outcome::noSnapshot, "team user"},
  };
  for (const Row& row : rows) {
    SignInFacts facts;
    facts.target = QString::fromLatin1(kMe);
    facts.storedPhone = QString::fromLatin1(row.stored);
    facts.companyPhone = QString::fromLatin1(row.company);
    facts.ownerPhone = QString::fromLatin1(row.owner);
    facts.teamUser = row.teamUser;
    facts.booksHeld = row.booksHeld;
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; row.what
    // names the one that failed.
    EXPECT_EQ(path(facts, row.cloud), QString::fromLatin1(row.expected)) << row.what;
  }
}

// A team user has just left a PC whose owner is signed in: the owner and the team users go
// on, any other number stops before the cloud is asked or anything is cleared.
TEST(SignInDecision, WhileAnOwnerIsSignedInOnlyTheOwnerAndTheTeamUsersGoOn) {
  const struct {
    const char* what;
    const char* target;
    bool teamUser;
    bool booksHeld;
    const char* expected;
  } rows[] = {
      {"the owner", kMe, false, true, "keep books"},
      {"a team user", kOther, true, true, "team user"},
      {"another number", kOther, false, true, "owner only"},
      {"another number, no books held", kOther, false, false, "owner only"},
  };
  for (const auto& row : rows) {
    SignInFacts facts;
    facts.target = QString::fromLatin1(row.target);
    facts.storedPhone = QString::fromLatin1(kMe);
    facts.teamUser = row.teamUser;
    facts.booksHeld = row.booksHeld;
    facts.ownerSignedIn = true;
    // Only the owner's row gets as far as this cloud answer: kMe equals the stored number and
    // books are held, so no copy in the cloud means "keep books".
    EXPECT_EQ(path(facts, Outcome::noSnapshot), QString::fromLatin1(row.expected)) << row.what;
  }
}

// "+91 98765 43210" has twelve digits, and its last ten are 9876543210, so it matches.
// "98765-4321" has only nine and does not. Without the rule for empty numbers, a PC with no stored
// number would pass as belonging to a target without digits, as in the "abc" row.
TEST(SignInDecision, NumbersCompareByTheirLastTenDigitsAndEmptyNeverMatches) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {
      {"9876543210", "+91 98765 43210", true},
      {"9876543210", "919876543210", true},
      {"9876543210", "98765-4321", false},
      {"", "", false},
      {"abc", "", false},
  };
  for (const auto& row : rows) {
    SignInFacts facts;
    facts.target = QString::fromLatin1(row.a);
    facts.storedPhone = QString::fromLatin1(row.b);
    // The company and owner phones stay unset, so the stored number alone decides the answer.
    EXPECT_EQ(booksBelongToTarget(facts), row.same) << row.a << " / " << row.b;
  }
}

}  // namespace
}  // namespace zelk
