#include "services/voice_billing_grammar.h"

#include "services/voice_billing_parser.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace zelk {
namespace {

// The English name of a number of the parser's table: whole numbers up to a hundred, and "half".
QString englishNumberName(double value) {
  static const char* const ones[] = {"",         "one",     "two",     "three",     "four",     "five",    "six",
                                     "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                                     "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                     "fifty", "sixty", "seventy", "eighty", "ninety"};
  if (value == 0.5) return QStringLiteral("half");
  if (value != std::floor(value) || value < 1 || value > 100) return {};
  const int n = static_cast<int>(value);
  if (n == 100) return QStringLiteral("hundred");
  if (n < 20) return QString::fromLatin1(ones[n]);
  QString name = QString::fromLatin1(tens[n / 10]);
  if (n % 10) name += QLatin1Char(' ') + QString::fromLatin1(ones[n % 10]);
  return name;
}

QString numberToken(double value) { return QString::number(value, 'g', 6); }

// Unit words the English dictionary reads as other English words ("nag", "dana"): they are
// said the Hindi way too.
bool saidInHindi(const QString& unitWord) {
  return unitWord == QLatin1String("nag") || unitWord == QLatin1String("dana") || unitWord == QLatin1String("dane");
}

bool hasVowel(const QString& word) {
  return std::any_of(word.begin(), word.end(), [](QChar c) { return QStringLiteral("aeiouy").contains(c.toLower()); });
}

// Collects the grammar's words, each once, merging the ways it is said.
class Words {
 public:
  void add(const QString& word, QStringList english, QStringList romanised = {}, bool spelled = false) {
    auto [it, fresh] = index_.try_emplace(word, words_.size());
    if (fresh) words_.push_back(SpeechWord{word, {}, {}, false});
    SpeechWord& w = words_[it->second];
    for (const QString& e : english)
      if (!w.english.contains(e)) w.english << e;
    for (const QString& r : romanised)
      if (!w.romanised.contains(r)) w.romanised << r;
    w.spelled = w.spelled || spelled;
  }
  std::vector<SpeechWord> take() { return std::move(words_); }

 private:
  std::vector<SpeechWord> words_;
  std::map<QString, std::size_t> index_;
};

QString alternatives(const QStringList& list) { return list.join(QStringLiteral(" | ")); }

}  // namespace

QStringList VoiceBillingGrammar::sayableWords(const QString& name) {
  static const QRegularExpression latinWord(QStringLiteral("^[A-Za-z][A-Za-z'-]*$"));
  QStringList words;
  for (const QString& word : name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    if (latinWord.match(word).hasMatch()) words << word.toLower();
  return words;
}

SpeechGrammar VoiceBillingGrammar::forCatalogue(const std::vector<Item>& items) {
  Words words;
  QStringList itemPhrases;
  for (const Item& item : items) {
    const QStringList sayable = sayableWords(item.name);
    if (sayable.isEmpty()) continue;
    const QString phrase = sayable.join(QLatin1Char(' '));
    if (itemPhrases.contains(phrase)) continue;
    if (itemPhrases.size() >= kMaxItems) break;
    itemPhrases << phrase;
    for (const QString& stored : item.name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
      const QString lower = stored.toLower();
      if (!sayable.contains(lower)) continue;
      // "BNC", "HDMI": a short name in capitals, or one without vowels, is said letter by letter.
      const bool letters = (stored.size() <= 5 && stored == stored.toUpper() && stored.size() >= 2) || !hasVowel(lower);
      words.add(lower, {lower}, {}, letters);
    }
  }
  if (itemPhrases.isEmpty()) return {};

  // Numbers by value, in the parser's order; written as digits.
  std::vector<double> values;
  for (const auto& [word, value] : VoiceBillingParser::numberWords()) {
    const QString english = englishNumberName(value);
    QString plain = english;
    plain.remove(QLatin1Char(' '));
    if (word == plain)
      words.add(numberToken(value), {english});
    else
      words.add(numberToken(value), {}, {word});
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  QStringList numbers;
  for (double value : values) numbers << numberToken(value);

  // Units as the parser names them; abbreviations ("kg", "pkt") are said as the words they
  // stand for, which the list holds too.
  QStringList units;
  const auto& unitWords = VoiceBillingParser::unitWords();
  const auto isUnit = [&](const QString& w) {
    return std::any_of(unitWords.begin(), unitWords.end(), [&](const auto& u) { return u.first == w; });
  };
  for (const auto& [word, unit] : unitWords) {
    if (!hasVowel(word)) continue;
    // A plural is heard as its singular, which reads as the same unit.
    if ((word.endsWith(QLatin1Char('s')) && isUnit(word.chopped(1))) ||
        (word.endsWith(QLatin1String("es")) && isUnit(word.chopped(2))))
      continue;
    words.add(word, {word}, saidInHindi(word) ? QStringList{word} : QStringList{});
    units << word;
  }

  words.add(QStringLiteral("aur"), {}, {QStringLiteral("aur")});
  words.add(QStringLiteral("and"), {QStringLiteral("and")});
  words.add(QStringLiteral("plus"), {QStringLiteral("plus")});
  words.add(QStringLiteral("ka"), {}, {QStringLiteral("ka")});
  words.add(QStringLiteral("rate"), {QStringLiteral("rate")});
  words.add(QStringLiteral("price"), {QStringLiteral("price")});
  words.add(QStringLiteral("bhav"), {}, {QStringLiteral("bhav")});
  words.add(QStringLiteral("discount"), {QStringLiteral("discount")});
  words.add(QStringLiteral("chhoot"), {}, {QStringLiteral("chhoot")});
  // The parser reads "rupay" and "rs" before a discount word; "rupaye" and "rupees" are said.
  words.add(QStringLiteral("rupay"), {}, {QStringLiteral("rupaye"), QStringLiteral("rupay"), QStringLiteral("rupiya")});
  words.add(QStringLiteral("rs"), {QStringLiteral("rupees")});
  const QStringList closing = {QStringLiteral("chahiye"), QStringLiteral("dedo"),  QStringLiteral("daal do"),
                               QStringLiteral("dalo"),    QStringLiteral("lagao"), QStringLiteral("banao")};
  for (const QString& phrase : closing)
    for (const QString& word : phrase.split(QLatin1Char(' '))) words.add(word, {}, {word});

  SpeechGrammar grammar;
  grammar.jsgf = QStringLiteral(
                     "#JSGF V1.0;\n"
                     "grammar bill;\n"
                     "public <bill> = <line> ( <and> <line> )* [ <and> [ <closing> ] ];\n"
                     "<and> = aur | and | plus;\n"
                     // A quantity after the item ends its phrase: the parser reads it only as
                     // the phrase's last word.
                     "<line> = [ <number> [ <unit> ] ] <item> [ <rate> ] [ <discount> ] [ <closing> ] |"
                     " <item> ka <unit> <number>;\n"
                     "<rate> = ( rate | price | bhav ) <number>;\n"
                     "<discount> = [ aur | and ] <number> [ rupay | rs ] ( discount | chhoot );\n"
                     "<closing> = %1;\n"
                     "<number> = %2;\n"
                     "<unit> = %3;\n"
                     "<item> = %4;\n")
                     .arg(alternatives(closing), alternatives(numbers), alternatives(units), alternatives(itemPhrases));
  grammar.words = words.take();
  return grammar;
}

}  // namespace zelk
