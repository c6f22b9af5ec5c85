/*
 * Checks the state table, the choice list and the GSTIN rules against each other. A stored or
 * typed name is looked up in the choice list, a GSTIN's first two characters in the wider code
 * table, so a state can be known by its code and still be no choice. The form check runs over the
 * shared rows of gstin_cases::kCases, and registrationState at the end joins both ways: the
 * GSTIN's state if it has one to give, else the chosen name.
 */
#include "utils/gst_states.h"

#include "app/utils/gstin_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(GstStates, TheChoiceListsEveryStateAndTerritoryOfTheCodeTableInTheDialogsOrder) {
  const QStringList& states = gst::stateChoiceNames();
  // The size is asserted, not just expected: front(), back() and the fixed indexes below would
  // read outside a shorter list.
  ASSERT_EQ(states.size(), 36);
  EXPECT_EQ(states.front(), QStringLiteral("Andhra Pradesh"));
  EXPECT_EQ(states.back(), QStringLiteral("Puducherry"));
  // Every entry is spelled as the code table spells it, so a chosen state is always found.
  for (const QString& name : states) {
    const bool inTable = std::any_of(gst::states().begin(), gst::states().end(),
                                     [&](const gst::State& s) { return s.name == name; });
    EXPECT_TRUE(inTable) << name.toStdString();
  }
  EXPECT_EQ(states[28], QStringLiteral("Andaman & Nicobar Islands"));
  EXPECT_EQ(states[30], QStringLiteral("Dadra & Nagar Haveli and Daman & Diu"));
  EXPECT_EQ(states[32], QStringLiteral("Jammu & Kashmir"));
  EXPECT_EQ(states.indexOf(QStringLiteral("Delhi")), 31);
  // Labels and names share their positions: 28 is the Andaman & Nicobar Islands in both lists, so
  // one index serves either.
  EXPECT_EQ(gst::stateChoiceLabels()[13], QStringLiteral("27-Maharashtra"));
  EXPECT_EQ(gst::stateChoiceLabels()[28], QStringLiteral("35-Andaman & Nicobar Islands"));
}

TEST(GstStates, AStoredNameFindsItsStateInEitherSpelling) {
  const struct {
    const char* stored;
    int index;
    const char* spelled;
  } cases[] = {
      {"Jammu and Kashmir", 32, "Jammu & Kashmir"},
      {"jammu & kashmir", 32, "Jammu & Kashmir"},
      {" Bihar ", 3, "Bihar"},
      {"Dadra and Nagar Haveli and Daman and Diu", 30, "Dadra & Nagar Haveli and Daman & Diu"},
      {"Delhi", 31, "Delhi"},
      {"27-Maharashtra", 13, "Maharashtra"},
      {"27-Karnataka", -1, ""},  // the code and the name disagree
      {"Daman and Diu", -1, ""},
      {"Local", -1, ""},
      {"", -1, ""},
  };
  // Both lookups must agree on each row: an index of -1 goes with an empty name.
  for (const auto& c : cases) {
    EXPECT_EQ(gst::stateChoiceIndex(QString::fromLatin1(c.stored)), c.index) << c.stored;
    EXPECT_EQ(gst::canonicalStateName(QString::fromLatin1(c.stored)), QString::fromLatin1(c.spelled)) << c.stored;
  }
}

TEST(GstStates, TheGstinCheckTakesEveryFormAndNamesWhatIsWrong) {
  for (const gstin_cases::Case& c : gstin_cases::kCases) {
    SCOPED_TRACE(c.text);
    const std::optional<QString> problem = gst::gstinProblem(QString::fromLatin1(c.text));
    // The yes-or-no check must give the same verdict as the one that explains: valid exactly where
    // the row has no problem text.
    EXPECT_EQ(gst::isValidGstin(QString::fromLatin1(c.text)), c.problem == nullptr);
    if (!c.problem) {
      EXPECT_FALSE(problem) << problem.value_or("").toStdString();
    } else {
      // Asserted first because problem is dereferenced next. Only the start of the message is
      // compared, as kLength and kCode stop where the part about the given text begins.
      ASSERT_TRUE(problem);
      EXPECT_TRUE(problem->startsWith(QString::fromUtf8(c.problem))) << problem->toStdString();
    }
  }
  // The check character is worked out from exactly the first 14 characters; with 13 the answer is
  // a null QChar.
  EXPECT_EQ(gst::gstinCheckCharacter(u"27AAPFU0939F1Z"), QChar(u'V'));
  EXPECT_EQ(gst::gstinCheckCharacter(u"0717UNO00157UN"), QChar(u'O'));
  EXPECT_EQ(gst::gstinCheckCharacter(u"27AAPFU0939F1"), QChar()) << "too short";
  // Only the ends are trimmed. The inner blank stays and counts, which is why the case table
  // reports this text as 16 characters long.
  EXPECT_EQ(gst::normalisedGstin(" 27aapfu 0939f1zv\t"), "27AAPFU 0939F1ZV");
}

TEST(GstStates, EveryCodeAGstinMayStartWithNamesItsOwnState) {
  EXPECT_EQ(gst::stateName("97"), "Other Territory");
  EXPECT_EQ(gst::stateName("99"), "Centre Jurisdiction");
  EXPECT_EQ(gst::stateName("25"), "Daman & Diu");
  EXPECT_EQ(gst::stateName("28"), "Andhra Pradesh (Before Division)");
  for (const char* none : {"00", "39", "96", "98", "O7", "7", ""}) EXPECT_EQ(gst::stateName(none), "") << none;
  // The codes outside the list are no choice of a place to sell in, and no typed name finds them.
  EXPECT_EQ(gst::stateChoiceIndex("Other Territory"), -1);
  EXPECT_EQ(gst::canonicalStateName("Daman & Diu"), "");
}

TEST(GstStates, TheStateOfAGstinAndOfARegistration) {
  EXPECT_EQ(gst::stateFromGstin(" 29ABCDE1234F1Z5"), "Karnataka") << "only the code is read";
  EXPECT_EQ(gst::stateFromGstin("25ABCDE1234F1Z5"), "Daman & Diu");
  EXPECT_EQ(gst::stateFromGstin("45ABCDE1234F1Z5"), "");
  EXPECT_EQ(gst::stateFromGstin("2"), "");
  // Unlike stateFromGstin, which reads the code whatever follows it, registrationState lets the
  // code decide only when the whole GSTIN passes: with a last character of W instead of V, the
  // chosen Delhi stands.
  const struct {
    const char* gstin;
    const char* chosen;
    const char* state;
  } cases[] = {
      {"27AAPFU0939F1ZV", "Delhi", "Maharashtra"},   // a valid GSTIN decides
      {"27AAPFU0939F1ZW", "Delhi", "Delhi"},         // an invalid one does not
      {"", "jammu and kashmir", "Jammu & Kashmir"},  // the list's spelling
      {"", " Sea View ", "Sea View"},                // a name the list lacks, as typed
      {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gst::registrationState(QString::fromLatin1(c.gstin), QString::fromLatin1(c.chosen)),
              QString::fromLatin1(c.state))
        << c.gstin << " / " << c.chosen;
}

}  // namespace
