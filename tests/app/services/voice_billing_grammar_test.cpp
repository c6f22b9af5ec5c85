/*
 * Checks that the speech grammar built from a catalogue agrees with the parser that later reads
 * the recognised text. Each test builds a grammar from a small list of items, then looks either at
 * its word list, through find, or at the text of one rule, through rule. The number test also
 * sends the grammar's digits back through the parser, and the last test parses whole phrases made
 * of the grammar's words. The tests share no state, because each builds its own catalogue and
 * grammar.
 */
#include "services/voice_billing_grammar.h"

#include "services/voice_billing_parser.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelk {
namespace {

Item item(const char* name, const char* unit = "Pcs") {
  Item i;
  i.name = QString::fromUtf8(name);
  i.unit = QString::fromLatin1(unit);
  return i;
}

// Mixes names that can be said in full with harder ones: a size ("1.5m"), a single letter, a name
// in Devanagari and one made only of digits. The last two are expected to leave no alternative in
// the item rule.
std::vector<Item> shop() {
  return {item("BNC Connector", "Nos"),
          item("HDMI Cable 1.5m"),
          item("Parle G", "Pkt"),
          item("Chawal", "Kg"),
          item("Namak", "Pkt"),
          item("चीनी"),
          item("555")};
}

// The pointer goes into grammar.words, so it is good only while that grammar lives. The tests
// therefore keep the grammar in a local variable instead of passing a temporary.
const SpeechWord* find(const SpeechGrammar& grammar, const QString& word) {
  const auto it =
      std::find_if(grammar.words.begin(), grammar.words.end(), [&](const SpeechWord& w) { return w.word == word; });
  return it == grammar.words.end() ? nullptr : &*it;
}

// The alternatives of one rule, as the grammar text lists them.
QStringList rule(const SpeechGrammar& grammar, const char* name) {
  // Multiline mode lets ^ and $ match at each line, so a rule is found only if it stands whole on
  // one line and ends with a semicolon.
  const QRegularExpression re(QStringLiteral("^<%1> = (.*);$").arg(QLatin1String(name)),
                              QRegularExpression::MultilineOption);
  const auto m = re.match(grammar.jsgf);
  // A rule that isn't found gives an empty list, on which a "does not contain" check would pass.
  // The unit checks below guard against that by first asking for units that must be there.
  if (!m.hasMatch()) return {};
  QStringList alternatives;
  for (const QString& a : m.captured(1).split(QLatin1Char('|'))) alternatives << a.trimmed();
  return alternatives;
}

TEST(VoiceBillingGrammar, EveryWordOfTheRulesIsSaidSomehow) {
  const SpeechGrammar grammar = VoiceBillingGrammar::forCatalogue(shop());
  ASSERT_FALSE(grammar.isEmpty());
  // Skips the first two lines, so that only the lines after them are searched for words.
  QString body = grammar.jsgf.section(QLatin1Char('\n'), 2);
  // Takes out rule references and operators, leaving bare words. A rule name with a digit or a
  // capital would not match the pattern, and its remains would fail the lookup below as an unknown
  // word.
  body.remove(QRegularExpression(QStringLiteral("<[a-z]+>|public|[=;|()\\[\\]*]")));
  const QStringList tokens = body.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  ASSERT_FALSE(tokens.isEmpty());
  for (const QString& token : tokens) {
    const SpeechWord* word = find(grammar, token);
    ASSERT_TRUE(word) << token.toStdString();
    // One way of saying the word is enough: letter by letter, as English or as romanised Hindi.
    EXPECT_TRUE(word->spelled || !word->english.isEmpty() || !word->romanised.isEmpty()) << token.toStdString();
  }
}

TEST(VoiceBillingGrammar, NumbersAreHeardAsDigitsOfTheSameValue) {
  const SpeechGrammar grammar = VoiceBillingGrammar::forCatalogue(shop());
  const QStringList numbers = rule(grammar, "number");
  for (const auto& [spoken, value] : VoiceBillingParser::numberWords()) {
    // The digits that stand for the spoken word, said as it.
    const auto it = std::find_if(grammar.words.begin(), grammar.words.end(), [&](const SpeechWord& w) {
      QStringList said = w.romanised;
      // An English form of several words is joined before comparing, so a form "x y" answers to
      // the key "xy".
      for (const QString& e : w.english) said << QString(e).remove(QLatin1Char(' '));
      return said.contains(spoken);
    });
    // Must stop the test here, since the iterator is dereferenced next.
    ASSERT_NE(it, grammar.words.end()) << spoken.toStdString();
    EXPECT_TRUE(numbers.contains(it->word)) << it->word.toStdString();
    // The item name is there because a bare number gives no line. The quantity read from the
    // digits must equal the value listed for the spoken word.
    const auto line = VoiceBillingParser::parseSinglePhrase(it->word + QStringLiteral(" chawal"), {});
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->quantity, value) << spoken.toStdString();
  }
  // The Hindi "do" is not the English one.
  const SpeechWord* two = find(grammar, QStringLiteral("2"));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->romanised, QStringList{QStringLiteral("do")});
  EXPECT_EQ(two->english, QStringList{QStringLiteral("two")});
}

TEST(VoiceBillingGrammar, ItemsAreHeardByTheirSayableWords) {
  const SpeechGrammar grammar = VoiceBillingGrammar::forCatalogue(shop());
  // Five of the seven items remain, in catalogue order. "HDMI Cable 1.5m" loses its size, and the
  // Devanagari name and "555" drop out whole.
  EXPECT_EQ(rule(grammar, "item"),
            (QStringList{QStringLiteral("bnc connector"), QStringLiteral("hdmi cable"), QStringLiteral("parle g"),
                         QStringLiteral("chawal"), QStringLiteral("namak")}));
  struct Said {
    const char* word;
    bool spelled;
  };
  for (const Said& s :
       {Said{"bnc", true}, Said{"hdmi", true}, Said{"g", true}, Said{"connector", false}, Said{"parle", false}}) {
    const SpeechWord* word = find(grammar, QString::fromLatin1(s.word));
    ASSERT_TRUE(word) << s.word;
    EXPECT_EQ(word->spelled, s.spelled) << s.word;
  }
  // Units that are abbreviations are said as the words they stand for.
  const QStringList units = rule(grammar, "unit");
  EXPECT_TRUE(units.contains(QStringLiteral("kilo")));
  EXPECT_TRUE(units.contains(QStringLiteral("darjan")));
  EXPECT_FALSE(units.contains(QStringLiteral("kg")));
  EXPECT_FALSE(units.contains(QStringLiteral("kilos")));

  // A large catalogue is heard by its first items.
  std::vector<Item> large;
  // The bound is inclusive, so the catalogue is one item longer than the limit.
  for (int i = 0; i <= VoiceBillingGrammar::kMaxItems; ++i) {
    // Numbers the items with letters, because digits would be dropped from the sayable name: i =
    // 27 gives "Goods bb". The first letter stays within a to z only while i is below 676.
    const QString name = QStringLiteral("Goods ") + QChar(u'a' + i / 26) + QChar(u'a' + i % 26);
    large.push_back(item(name.toUtf8().constData()));
  }
  const QStringList heard = rule(VoiceBillingGrammar::forCatalogue(large), "item");
  EXPECT_EQ(heard.size(), VoiceBillingGrammar::kMaxItems);
  EXPECT_EQ(heard.last(), large[VoiceBillingGrammar::kMaxItems - 1].name.toLower());

  EXPECT_TRUE(VoiceBillingGrammar::forCatalogue({}).isEmpty());
  // A catalogue with no sayable name counts as empty, even though it has items.
  EXPECT_TRUE(VoiceBillingGrammar::forCatalogue({item("555"), item("चीनी"), item("")}).isEmpty());
}

// What the grammar lets the recogniser say must read back as the lines it means.
TEST(VoiceBillingGrammar, ItsPhrasesReadBackAsTheirLines) {
  struct Case {
    const char* heard;
    const char* name;
    double quantity;
    const char* unit;
    std::optional<double> rate{};
    std::optional<double> discount{};
  };
  const std::vector<Item> catalogue = shop();
  // With a catalogue match the item's own unit replaces the spoken one, and the quantity isn't
  // converted: "0.5 darjan" stays 0.5 and becomes "Nos". The "do" that closes "daal do" must not
  // be taken for the number 2.
  const Case cases[] = {
      {"2 kilo chawal", "Chawal", 2, "Kg"},
      {"0.5 darjan bnc connector rate 40", "BNC Connector", 0.5, "Nos", 40},
      {"1.25 packet namak price 20 aur 5 rupay discount", "Namak", 1.25, "Pkt", 20, 5},
      {"parle g bhav 10 20 rs chhoot", "Parle G", 1, "Pkt", 10, 20},
      {"namak ka packet 2 aur dedo", "Namak", 2, "Pkt"},
      {"2 kilo chawal dedo", "Chawal", 2, "Kg"},
      {"hdmi cable and", "HDMI Cable 1.5m", 1, "Pcs"},
      {"100 dana chawal daal do", "Chawal", 100, "Kg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heard);
    const auto lines = VoiceBillingParser::parseSpeech(QString::fromLatin1(c.heard), catalogue);
    // A second line would mean that "aur" had split a discount or a closing word from its item.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, QString::fromUtf8(c.name));
    EXPECT_DOUBLE_EQ(lines[0].quantity, c.quantity);
    EXPECT_EQ(lines[0].unit, QString::fromLatin1(c.unit));
    EXPECT_EQ(lines[0].rate, c.rate);
    EXPECT_EQ(lines[0].discount, c.discount);
  }
}

}  // namespace
}  // namespace zelk
