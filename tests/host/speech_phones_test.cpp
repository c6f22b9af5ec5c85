/*
 * Checks how words turn into phone strings, both the readings themselves and their order. The
 * first test reads romanised Hindi by its letters, the second joins such readings with those of a
 * small dictionary and of spelled letters, and the last sends a whole bill grammar down the same
 * path and holds each sound against a fixed phone list.
 */
#include "host/plugins/speech_phones.h"

#include "services/voice_billing_grammar.h"

#include <gtest/gtest.h>

namespace zelk::host {
namespace {

TEST(SpeechPhones, RomanisedHindiIsReadByItsLetters) {
  struct Case {
    const char* word;
    QStringList readings;  // the first ones, in order
  };
  const Case cases[] = {
      {"chawal", {"CH AH V AH L", "CH AA V AH L", "CH AH W AH L", "CH AA W AH L"}},
      {"aadha", {"AA D AA"}},
      {"barah", {"B AH R AH", "B AA R AH"}},
      {"chaudah", {"CH AO D AH"}},
      {"dhai", {"D EH", "D AY"}},
      {"unnees", {"UH N IY S"}},
      {"chhoot", {"CH UW T"}},
      {"paanch", {"P AA N CH"}},
      {"sau", {"S AO"}},
      {"gyarah", {"G Y AH R AH", "G Y AA R AH"}},
      {"peti", {"P EY T IY"}},
      {"rang", {"R AH NG", "R AA NG"}},
      {"12", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const QStringList readings = romanisedHindiPhones(QString::fromLatin1(c.word));
    // The expected readings are a prefix of the answer: others may follow, up to four in all. Too
    // few end the test here.
    ASSERT_GE(readings.size(), c.readings.size());
    EXPECT_EQ(readings.mid(0, c.readings.size()), c.readings);
    EXPECT_LE(readings.size(), 4);
  }
  // A limit of 1 keeps the first of the four readings listed for chawal above.
  EXPECT_EQ(romanisedHindiPhones(QStringLiteral("chawal"), 1), QStringList{QStringLiteral("CH AH V AH L")});
}

TEST(SpeechPhones, AWordIsSaidItsEveryWayOnce) {
  const auto dictionary = [](const QString& word) {
    if (word == QLatin1String("two")) return QStringList{QStringLiteral("T UW")};
    if (word == QLatin1String("twenty"))
      return QStringList{QStringLiteral("T W EH N T IY"), QStringLiteral("T W EH N IY")};
    if (word == QLatin1String("five")) return QStringList{QStringLiteral("F AY V")};
    if (word == QLatin1String("do")) return QStringList{QStringLiteral("D UW")};
    // An empty list says that the dictionary lacks the word.
    return QStringList{};
  };
  struct Case {
    SpeechWord word;
    QStringList phones;
  };
  // Dictionary readings come first, then the Hindi ones. For 25, two readings of twenty times one
  // of five make two, and pachees adds two more. The Hindi word is read by its letters even when
  // the dictionary has it: in the row for 2, do gives D OW and not D UW.
  const Case cases[] = {
      {{"2", {"two"}, {"do"}, false}, {"T UW", "D OW"}},
      {{"25", {"twenty five"}, {"pachees"}, false},
       {"T W EH N T IY F AY V", "T W EH N IY F AY V", "P AH CH IY S", "P AA CH IY S"}},
      // A word the dictionary lacks is read the Hindi way, unless it is spelled.
      {{"namak", {"namak"}, {}, false}, {"N AH M AH K", "N AA M AH K", "N AH M AA K", "N AA M AA K"}},
      {{"bnc", {"bnc"}, {}, true}, {"B IY EH N S IY"}},
      {{"do", {"do"}, {"do"}, false}, {"D UW", "D OW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word.word.toStdString());
    EXPECT_EQ(speechWordPhones(c.word, dictionary), c.phones);
  }
  EXPECT_EQ(speechWordPhones(cases[1].word, dictionary, 2).size(), 2);
  EXPECT_EQ(letterPhones(QStringLiteral("HDMI")), QStringLiteral("EY CH D IY EH M AY"));
}

// Every sound of the bill grammar must be a phone of the US English model, or the decoder
// refuses the word.
TEST(SpeechPhones, TheBillGrammarIsSaidInTheModelsPhones) {
  const QStringList modelPhones =
      QStringLiteral(
          "AA AE AH AO AW AY B CH D DH EH ER EY F G HH IH IY JH K L M N NG OW OY P R S SH T TH "
          "UH UW V W Y Z ZH")
          .split(QLatin1Char(' '));
  Item soap, chawal;
  soap.name = QStringLiteral("Lux Soap XL");
  chawal.name = QStringLiteral("Basmati Chawal (Premium) 5kg");
  const SpeechGrammar grammar = zelk::VoiceBillingGrammar::forCatalogue({soap, chawal});
  // With no words the loop below would pass without checking anything.
  ASSERT_FALSE(grammar.words.empty());
  for (const SpeechWord& word : grammar.words) {
    // No dictionary is passed, so each word has to get its phones without one.
    const QStringList readings = speechWordPhones(word, {});
    EXPECT_FALSE(readings.isEmpty()) << word.word.toStdString();
    for (const QString& reading : readings)
      for (const QString& phone : reading.split(QLatin1Char(' ')))
        EXPECT_TRUE(modelPhones.contains(phone)) << word.word.toStdString() << ": " << reading.toStdString();
  }
}

}  // namespace
}  // namespace zelk::host
