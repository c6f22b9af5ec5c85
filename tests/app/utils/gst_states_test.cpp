#include "utils/gst_states.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(GstStates, TheChoiceListsEveryStateAndTerritoryOfTheCodeTableInTheDialogsOrder) {
  const QStringList& states = gst::stateChoiceNames();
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
  for (const auto& c : cases) {
    EXPECT_EQ(gst::stateChoiceIndex(QString::fromLatin1(c.stored)), c.index) << c.stored;
    EXPECT_EQ(gst::canonicalStateName(QString::fromLatin1(c.stored)), QString::fromLatin1(c.spelled)) << c.stored;
  }
}

TEST(GstStates, TheGstinCheckNamesWhatIsWrong) {
  const struct {
    const char* gstin;
    const char* problemStart;  // null: a valid GSTIN
  } cases[] = {
      {"27AAPFU0939F1ZV", nullptr},
      {" 27aapfu0939f1zv ", nullptr},
      {"33AAACH7409R1Z8", nullptr},
      {"", "Enter the 15-character GSTIN"},
      {"27AAPFU0939F1Z", "A GSTIN has 15 characters; this one has 14"},
      {"27AAPFU0939F1ZVX", "A GSTIN has 15 characters; this one has 16"},
      {"27AAPFU0939F1Z-", "A GSTIN holds only letters and digits"},
      {"25AAPFU0939F1ZV", "A GSTIN starts with a state code (01 to 38); \"25\" is none"},
      {"99AAPFU0939F1ZV", "A GSTIN starts with a state code"},
      {"XYAAPFU0939F1ZV", "A GSTIN starts with a state code"},
      {"27AAPF10939F1ZV", "Characters 3 to 12 of a GSTIN are the PAN"},
      {"27AAPFU093XF1ZV", "Characters 3 to 12 of a GSTIN are the PAN"},
      {"27AAPFU093991ZV", "Characters 3 to 12 of a GSTIN are the PAN"},
      {"27AAPFU0939F0ZV", "The 13th character of a GSTIN is 1 to 9 or a letter"},
      {"27AAPFU0939F1ZW", "This GSTIN's last character does not match the rest"},
      {"27AAPFU0938F1ZV", "This GSTIN's last character does not match the rest"},  // one digit mistyped
  };
  for (const auto& c : cases) {
    const std::optional<QString> problem = gst::gstinProblem(QString::fromLatin1(c.gstin));
    if (!c.problemStart) {
      EXPECT_FALSE(problem) << c.gstin << ": " << problem.value_or("").toStdString();
      EXPECT_TRUE(gst::isValidGstin(QString::fromLatin1(c.gstin))) << c.gstin;
    } else {
      ASSERT_TRUE(problem) << c.gstin;
      EXPECT_TRUE(problem->startsWith(QString::fromLatin1(c.problemStart))) << c.gstin << ": " << problem->toStdString();
    }
  }
  EXPECT_EQ(gst::gstinCheckCharacter(u"27AAPFU0939F1Z"), QChar(u'V'));
  EXPECT_EQ(gst::gstinCheckCharacter(u"27AAPFU0939F1"), QChar()) << "too short";
}

TEST(GstStates, TheStateOfAGstinAndOfARegistration) {
  EXPECT_EQ(gst::stateFromGstin(" 29ABCDE1234F1Z5"), "Karnataka") << "only the code is read";
  EXPECT_EQ(gst::stateFromGstin("25ABCDE1234F1Z5"), "");
  EXPECT_EQ(gst::stateFromGstin("2"), "");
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
