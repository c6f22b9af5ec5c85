#include "host/plugins/speech_phones.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zelk::host {
namespace {

bool isVowelLetter(QChar c) { return QStringLiteral("aeiou").contains(c); }

bool isVowelPhone(const QString& phone) {
  static const QStringList vowels =
      QStringLiteral("AA AE AH AO AW AY EH ER EY IH IY OW OY UH UW").split(QLatin1Char(' '));
  return vowels.contains(phone);
}

// Readings being built, the likeliest first; a choice between sounds multiplies them, up to
// the limit.
class Readings {
 public:
  explicit Readings(int limit) : limit_(std::max(1, limit)) {}
  // `choices` are phones separated by "|", the likeliest first: "AH|AA". Every reading takes the
  // likeliest; the others make further readings while there is room.
  void add(QStringView choices) {
    const QList<QStringView> options = choices.split(u'|');
    std::vector<QStringList> next;
    for (qsizetype k = 0; k < options.size(); ++k) {
      const QStringList phones = options[k].toString().split(QLatin1Char(' '));
      for (const QStringList& reading : readings_) {
        if (k > 0 && int(next.size()) >= limit_) break;
        next.push_back(reading + phones);
      }
    }
    readings_ = std::move(next);
  }
  QString last() const { return readings_.front().isEmpty() ? QString() : readings_.front().last(); }
  QStringList take() const {
    QStringList out;
    for (const QStringList& reading : readings_)
      if (!reading.isEmpty() && !out.contains(reading.join(QLatin1Char(' ')))) out << reading.join(QLatin1Char(' '));
    return out;
  }

 private:
  int limit_;
  std::vector<QStringList> readings_{QStringList{}};
};

// The spellings of romanised Hindi and their sounds, longer spellings first. Hindi's aspirated
// consonants have no phones of their own here: "th" is t, "dh" d.
struct Sound {
  const char* letters;
  const char* phones;
};
constexpr Sound kSounds[] = {{"chh", "CH"}, {"aa", "AA"},   {"ai", "EH|AY"}, {"au", "AO"}, {"ee", "IY"}, {"ii", "IY"},
                             {"oo", "UW"},  {"uu", "UW"},   {"ei", "EY"},    {"ch", "CH"}, {"sh", "SH"}, {"kh", "K"},
                             {"gh", "G"},   {"jh", "JH"},   {"th", "T"},     {"dh", "D"},  {"ph", "F"},  {"bh", "B"},
                             {"rh", "R"},   {"a", "AH|AA"}, {"e", "EY"},     {"i", "IH"},  {"o", "OW"},  {"u", "UH"},
                             {"b", "B"},    {"c", "K"},     {"d", "D"},      {"f", "F"},   {"g", "G"},   {"h", "HH"},
                             {"j", "JH"},   {"k", "K"},     {"l", "L"},      {"m", "M"},   {"n", "N"},   {"p", "P"},
                             {"q", "K"},    {"r", "R"},     {"s", "S"},      {"t", "T"},   {"v", "V"},   {"w", "V|W"},
                             {"x", "K S"},  {"y", "Y"},     {"z", "Z"}};

// Phones ("" for none) and how many letters they take.
struct Said {
  const char16_t* phones;
  qsizetype letters;
};

// Where the end of a word or the letters around change the sound of the letters at `i`.
std::optional<Said> inContext(const QString& w, qsizetype i, const QString& lastPhone) {
  const qsizetype n = w.size();
  const auto letterAt = [&](qsizetype k) { return k < n ? w.at(k) : QChar(); };
  const QChar c = w.at(i), next = letterAt(i + 1);
  const bool last = i + 1 == n;
  if (c == u'a' && last) return Said{u"AA", 1};                                           // "adha"
  if (c == u'a' && next == u'h' && i + 2 == n) return Said{u"AH", 2};                     // "barah"
  if (c == u'i' && last) return Said{u"IY", 1};                                           // "chini"
  if (c == u'u' && last) return Said{u"UW", 1};                                           // "aalu"
  if (c == u'h' && isVowelPhone(lastPhone) && !isVowelLetter(next)) return Said{u"", 1};  // "chaudah"
  if (c == u'y' && !isVowelLetter(next)) return Said{u"IY", 1};
  if (c == u'c' && (next == u'e' || next == u'i')) return Said{u"S", 1};
  if (c == u'n' && next == u'g' && !isVowelLetter(letterAt(i + 2))) return Said{u"NG", 2};
  return std::nullopt;
}

}  // namespace

QStringList romanisedHindiPhones(const QString& word, int limit) {
  const QString w = word.toLower();
  Readings readings(limit);
  for (qsizetype i = 0; i < w.size();) {
    if (const std::optional<Said> said = inContext(w, i, readings.last())) {
      if (*said->phones) readings.add(QStringView(said->phones));
      i += said->letters;
      continue;
    }
    const Sound* sound = nullptr;
    for (const Sound& s : kSounds)
      if (QStringView(w).mid(i).startsWith(QLatin1String(s.letters))) {
        sound = &s;
        break;
      }
    if (!sound) {  // digits, signs and letters of other scripts are not said
      ++i;
      continue;
    }
    const QString phones = QString::fromLatin1(sound->phones);
    i += qsizetype(qstrlen(sound->letters));
    // A doubled consonant ("atta", "unnees") is one sound.
    if (!isVowelPhone(phones) && phones == readings.last()) continue;
    readings.add(phones);
  }
  return readings.take();
}

QString letterPhones(const QString& word) {
  static const char* const names[] = {"EY",
                                      "B IY",
                                      "S IY",
                                      "D IY",
                                      "IY",
                                      "EH F",
                                      "JH IY",
                                      "EY CH",
                                      "AY",
                                      "JH EY",
                                      "K EY",
                                      "EH L",
                                      "EH M",
                                      "EH N",
                                      "OW",
                                      "P IY",
                                      "K Y UW",
                                      "AA R",
                                      "EH S",
                                      "T IY",
                                      "Y UW",
                                      "V IY",
                                      "D AH B AH L Y UW",
                                      "EH K S",
                                      "W AY",
                                      "Z IY"};
  QStringList phones;
  for (const QChar c : word.toLower())
    if (c >= u'a' && c <= u'z') phones << QString::fromLatin1(names[c.unicode() - 'a']);
  return phones.join(QLatin1Char(' '));
}

QStringList speechWordPhones(const SpeechWord& word, const std::function<QStringList(const QString&)>& englishPhones,
                             int limit) {
  QStringList out;
  const auto keep = [&](const QString& phones) {
    if (!phones.isEmpty() && !out.contains(phones) && out.size() < limit) out << phones;
  };
  if (word.spelled) keep(letterPhones(word.word));
  for (const QString& english : word.english) {
    // Each word of the phrase said as the dictionary says it; the readings of a phrase are
    // the combinations, the likeliest first.
    QStringList readings{QString()};
    for (const QString& part : english.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      QStringList said = englishPhones ? englishPhones(part) : QStringList{};
      if (said.isEmpty() && !word.spelled) said = romanisedHindiPhones(part);
      if (said.isEmpty()) {
        readings.clear();
        break;
      }
      QStringList joined;
      for (const QString& reading : readings)
        for (const QString& phones : said)
          if (joined.size() < limit) joined << (reading.isEmpty() ? phones : reading + QLatin1Char(' ') + phones);
      readings = joined;
    }
    for (const QString& reading : readings) keep(reading);
  }
  for (const QString& romanised : word.romanised)
    for (const QString& reading : romanisedHindiPhones(romanised)) keep(reading);
  return out;
}

}  // namespace zelk::host
