/*
 * Turns a sentence listing goods into bill lines. parseSpeech cuts the lower-cased sentence into
 * phrases, and parsePhrase peels each one in a fixed order: rate, discount, quantity, unit, filler
 * words. What is left is the key looked up in the catalogue. A step removes the words it has read,
 * so that a later step does not read them again. The phrases of one sentence share a Catalogue,
 * which holds the lower-cased names; the word tables and regular expressions are function-local
 * statics, built on first use and kept.
 */
#include "services/voice_billing_parser.h"

#include "utils/money_format.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace zelk {
namespace {

// White space as speech engines and keyboards deliver it: besides the ASCII blanks, the
// no-break space and the other Unicode spaces, which PCRE's \s leaves out.
#define ZELK_SPACE "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"

// optimize() compiles the expression at once. The accessors below keep the result in a static, so
// each pattern is compiled once however many phrases are parsed.
QRegularExpression pattern(const char* source, bool ignoreCase = true) {
  QRegularExpression re(QString::fromUtf8(source),
                        ignoreCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
  re.optimize();
  return re;
}

// Group 1 is the clause without its "aur" or "and"; splitIntoItemPhrases puts back only that. A
// discount word must follow the number, so "and 10 rs discount" matches while the "and" of "and 10
// rs namak" is left to separate two items.
const QRegularExpression& discountClause() {
  static const QRegularExpression re = pattern("\\b(?:aur|and)" ZELK_SPACE "+(\\d+(?:\\.\\d+)?" ZELK_SPACE
                                               "*(?:rupay|rs|%|percent)?" ZELK_SPACE "*(?:discount|chhoot|off))\\b");
  return re;
}
// "aur bhi" stands before "aur" because alternatives are tried from left to right; the other way
// round, "bhi" would be left at the head of the next phrase. The word boundaries keep a name such
// as "anda" whole.
const QRegularExpression& separatorWords() {
  static const QRegularExpression re = pattern("\\b(aur bhi|aur|tatha|evam|and|plus|\\+)\\b");
  return re;
}
const QRegularExpression& separatorChars() {
  static const QRegularExpression re = pattern("[,;\\n]", false);
  return re;
}
// Group 2 is the number. The keyword has to come before it, so "rate: 40" and "rs 40" give a rate
// and a bare "40 rs" does not.
const QRegularExpression& ratePattern() {
  static const QRegularExpression re =
      pattern("\\b(rate|bhav|price|at|rupay me|rs)" ZELK_SPACE "*[:=]?" ZELK_SPACE "*(\\d+(?:\\.\\d+)?)\\b");
  return re;
}
// Group 1 is the amount and group 2 decides its kind: "10% off" is a percentage, while "10 rs off"
// and "10 off" are rupees.
const QRegularExpression& discountPattern() {
  static const QRegularExpression re =
      pattern("\\b(\\d+(?:\\.\\d+)?)" ZELK_SPACE "*(rupay|rs|%)?" ZELK_SPACE "*(discount|chhoot|off)\\b");
  return re;
}
// The word boundaries matter here: without them "ki" would be cut out of "kishmish".
const QRegularExpression& fillerWords() {
  static const QRegularExpression re = pattern("\\b(ka|ki|ke|ko|chahiye|dedo|daal do|dalo|lagao|banao)\\b");
  return re;
}
const QRegularExpression& spaces() {
  static const QRegularExpression re = pattern(ZELK_SPACE "+", false);
  return re;
}

#undef ZELK_SPACE

QStringList wordsOf(const QString& text) { return text.split(spaces(), Qt::SkipEmptyParts); }

// Cuts the first occurrence of `piece` out of `text`, as the rate and discount are taken out.
QString cutFirst(const QString& text, const QString& piece) {
  // Blanks around the cut may be left doubled inside the text ("sugar rate 40 10% off" gives
  // "sugar", two spaces, "10% off"); wordsOf skips the empty parts.
  const qsizetype at = text.indexOf(piece);
  if (at < 0) return text;
  QString out = text;
  out.remove(at, piece.size());
  return out.trimmed();
}

// Digits are tried first, then the word table, so "2.5" and "dhai" both give 2.5. The word must
// already be lower-case, as the table's keys are.
std::optional<double> quantityOf(const QString& lowerWord) {
  if (const auto value = readDecimal(lowerWord)) return value;
  return VoiceBillingParser::numberWord(lowerWord);
}

// The white space of the patterns above, for splitting without a regular expression.
bool isSpace(char16_t c) {
  // Must list the same characters as ZELK_SPACE. Were they to differ, parsePhrase and
  // Catalogue::match would disagree on where a word ends.
  return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Calls `word` with every white-space separated word of `text`.
template <class F>
void forEachWord(QStringView text, F&& word) {
  qsizetype start = -1;
  // Runs one step past the last character, which counts as a space, so a word at the very end is
  // also delivered. The views handed out point into `text` and live no longer than it does.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool space = i == text.size() || isSpace(text.at(i).unicode());
    if (space && start >= 0) {
      word(text.mid(start, i - start));
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
}

// The catalogue with each name lower-cased once per parse: a sentence of several phrases
// makes up to three passes over it per phrase, on every keystroke.
class Catalogue {
 public:
  // Keeps a reference only: the vector must outlive this object and stay unchanged, since match()
  // returns pointers into it and relies on its indexes.
  explicit Catalogue(const std::vector<Item>& items) : items_(items) {}
  // Three passes, from strict to loose: equal names, then containment, then shared words. With
  // "Sugar Cane" before "Loose White Sugar", the key "sugar loose" fails the first two; the last
  // counts 1 for the cane and 2 for the other, which is returned.
  const Item* match(const QString& key) {
    if (items_.empty()) return nullptr;
    const QString k = key.trimmed().toLower();
    // An empty key would lie within every name and so pick the first named item.
    if (k.isEmpty()) return nullptr;
    // Filled at the first usable key. A blank name still gets an entry, which keeps the indexes of
    // both lists in step with items_.
    if (lower_.empty()) {
      lower_.reserve(items_.size());
      trimmed_.reserve(items_.size());
      for (const Item& item : items_) {
        // A blank name would lie within every key: such items never match.
        lower_.push_back(item.name.trimmed().isEmpty() ? QString() : item.name.toLower());
        // A view into the string just stored in lower_, so those strings must not be altered while
        // the views are in use.
        trimmed_.push_back(QStringView(lower_.back()).trimmed());
      }
    }
    const qsizetype n = static_cast<qsizetype>(items_.size());
    for (qsizetype i = 0; i < n; ++i)
      if (!lower_[i].isEmpty() && trimmed_[i] == k) return &items_[i];
    // Containment counts both ways: "chawal" finds "Basmati Chawal", and so does "basmati chawal
    // loose". Catalogue order decides between several.
    for (qsizetype i = 0; i < n; ++i)
      if (!lower_[i].isEmpty() && (lower_[i].contains(k) || k.contains(lower_[i]))) return &items_[i];
    std::vector<QStringView> keyWords;
    forEachWord(k, [&](QStringView w) {
      // Short words such as "kg" would tie unrelated items together, and a word said twice must
      // not count twice.
      if (w.size() >= 3 && std::find(keyWords.begin(), keyWords.end(), w) == keyWords.end()) keyWords.push_back(w);
    });
    if (keyWords.empty()) return nullptr;
    const Item* best = nullptr;
    int bestCount = 0;
    std::vector<QStringView> seen;
    for (qsizetype i = 0; i < n; ++i) {
      if (lower_[i].isEmpty()) continue;
      // The item's words of three letters or more, each counted once.
      seen.clear();
      int count = 0;
      forEachWord(lower_[i], [&](QStringView w) {
        if (w.size() < 3 || std::find(seen.begin(), seen.end(), w) != seen.end()) return;
        seen.push_back(w);
        if (std::find(keyWords.begin(), keyWords.end(), w) != keyWords.end()) ++count;
      });
      // Strictly greater: the earlier item keeps a tie, and an item sharing no word is not chosen,
      // as the count to beat starts at 0.
      if (count > bestCount) {
        bestCount = count;
        best = &items_[i];
      }
    }
    return best;
  }

 private:
  const std::vector<Item>& items_;
  std::vector<QString> lower_;
  std::vector<QStringView> trimmed_;
};

// A word table as a hash for looking words up.
template <class V>
QHash<QString, V> indexed(const std::vector<std::pair<QString, V>>& table) {
  QHash<QString, V> map;
  // insert() replaces, so a word listed twice would keep its last value.
  for (const auto& [word, value] : table) map.insert(word, value);
  return map;
}

template <class V>
std::optional<V> lookUp(const QHash<QString, V>& map, const QString& word) {
  const auto it = map.constFind(word);
  if (it == map.constEnd()) return std::nullopt;
  return *it;
}

// The rate and discount go first because their digits could pass for a quantity: left in place,
// the "40" of "chawal rate 40" would be taken as a trailing quantity. "2 kg chawal rate 40" gives
// rate 40, quantity 2, unit Kg and the key "chawal".
std::optional<VoiceParsedItem> parsePhrase(const QString& phrase, Catalogue& catalogue) {
  QString text = phrase.trimmed();
  if (wordsOf(text).isEmpty()) return std::nullopt;

  std::optional<double> rate;
  if (const auto m = ratePattern().match(text); m.hasMatch()) {
    rate = readDecimal(m.captured(2));
    text = cutFirst(text, m.captured(0));
  }
  std::optional<double> discount;
  bool percentDiscount = false;
  if (const auto m = discountPattern().match(text); m.hasMatch()) {
    discount = readDecimal(m.captured(1));
    percentDiscount = m.captured(2) == QLatin1String("%");
    text = cutFirst(text, m.captured(0));
  }

  QStringList words = wordsOf(text);
  if (words.isEmpty()) return std::nullopt;

  double quantity = 1;
  QString unit = QStringLiteral("Pcs");
  qsizetype start = 0;
  const std::optional<double> leading = quantityOf(words.first().toLower());
  if (leading) {
    quantity = *leading;
    start = 1;
    if (words.size() >= 2) {
      // A unit counts here only right after the leading quantity. `start` then skips both words,
      // so that neither ends up in the name.
      if (const auto u = VoiceBillingParser::unitWord(words.at(1).toLower())) {
        unit = *u;
        start = 2;
      }
    }
  } else if (words.size() >= 2) {
    // Without a leading quantity the last word may hold it, as in "namak 2". A phrase of one word
    // is not tried, for that word is the name.
    if (const auto trailing = quantityOf(words.last().toLower())) {
      quantity = *trailing;
      words.removeLast();
    }
  }
  QStringList nameWords = words.mid(start);
  // Still Pcs, so a unit may yet close the phrase: "2 namak packet" gives Pkt and the key "namak".
  if (unit == QLatin1String("Pcs") && !nameWords.isEmpty()) {
    if (const auto u = VoiceBillingParser::unitWord(nameWords.last().toLower())) {
      unit = *u;
      nameWords.removeLast();
    }
  }
  QString key = nameWords.join(QLatin1Char(' '));
  key.remove(fillerWords());
  key = key.trimmed();
  // A phrase of only a quantity, a unit or filler words ("5", "2 kg", "dedo") names no goods.
  if (key.isEmpty()) return std::nullopt;

  VoiceParsedItem line;
  line.quantity = quantity;
  line.unit = unit;
  line.rate = rate;
  if (const Item* match = catalogue.match(key)) {
    // The item is copied into the line, so the result does not depend on the catalogue's lifetime.
    line.item = *match;
    line.name = match->name;
    // An item with a unit of its own gives the line that unit, whatever was spoken; the spoken or
    // default one stands when the item has none.
    if (!match->unit.isEmpty()) line.unit = match->unit;
  } else {
    line.name = VoiceBillingParser::capitalizeWords(key);
  }
  if (discount && percentDiscount) {
    // A percentage is of the line's value; without any price there is nothing to take it of.
    const double price = line.unitRate();
    if (price > 0)
      line.discount = price * quantity * *discount / 100.0;
  } else {
    line.discount = discount;
  }
  return line;
}

}  // namespace

// Entries must be lower-case and free of spaces, as parsePhrase looks up one word at a time; hence
// "twentyfive" in one piece. The table is written value first and turned round into word and value
// below.
const std::vector<std::pair<QString, double>>& VoiceBillingParser::numberWords() {
  static const std::vector<std::pair<QString, double>> words = [] {
    const std::pair<double, const char*> table[] = {
        {0.5, "aadha"},    {0.5, "adha"},     {0.5, "half"},       {0.75, "paun"},      {0.75, "pauna"},
        {0.75, "paune"},   {1, "ek"},         {1, "one"},          {1.25, "sawa"},      {1.5, "derh"},
        {1.5, "dedh"},     {2, "do"},         {2, "two"},          {2.5, "dhai"},       {3, "teen"},
        {3, "three"},      {4, "char"},       {4, "chaar"},        {4, "four"},         {5, "paanch"},
        {5, "panch"},      {5, "five"},       {6, "chhe"},         {6, "che"},          {6, "chhah"},
        {6, "six"},        {7, "saat"},       {7, "seven"},        {8, "aath"},         {8, "eight"},
        {9, "nau"},        {9, "nine"},       {10, "das"},         {10, "ten"},         {11, "gyarah"},
        {11, "eleven"},    {12, "barah"},     {12, "twelve"},      {13, "terah"},       {13, "thirteen"},
        {14, "chaudah"},   {14, "fourteen"},  {15, "pandrah"},     {15, "fifteen"},     {16, "solah"},
        {16, "sixteen"},   {17, "satrah"},    {17, "seventeen"},   {18, "atharah"},     {18, "eighteen"},
        {19, "unnees"},    {19, "nineteen"},  {20, "bees"},        {20, "twenty"},      {25, "pachees"},
        {25, "twentyfive"}, {30, "tees"},     {30, "thirty"},      {35, "paintees"},    {35, "thirtyfive"},
        {40, "chalis"},    {40, "forty"},     {50, "pachas"},      {50, "fifty"},       {100, "sau"},
        {100, "hundred"}};
    std::vector<std::pair<QString, double>> list;
    for (const auto& [value, word] : table) list.emplace_back(QString::fromLatin1(word), value);
    return list;
  }();
  return words;
}

// Several spoken words share one unit. The spelling in the first column is what ends up on the
// line, and parsePhrase compares it with "Pcs", so that spelling must stay the same in both
// places.
const std::vector<std::pair<QString, QString>>& VoiceBillingParser::unitWords() {
  static const std::vector<std::pair<QString, QString>> words = [] {
    const std::pair<const char*, const char*> table[] = {
        {"Kg", "kg"},         {"Kg", "kilo"},        {"Kg", "kilos"},    {"Kg", "kilogram"},  {"Kg", "kilograms"},
        {"Gram", "gm"},       {"Gram", "g"},         {"Gram", "gram"},   {"Gram", "grams"},   {"Pkt", "pkt"},
        {"Pkt", "packet"},    {"Pkt", "packets"},    {"Pkt", "pudda"},   {"Pkt", "pack"},     {"Pcs", "pcs"},
        {"Pcs", "pc"},        {"Pcs", "piece"},      {"Pcs", "pieces"},  {"Pcs", "nag"},      {"Pcs", "dana"},
        {"Pcs", "dane"},      {"Bottle", "bottle"},  {"Bottle", "bottles"}, {"Box", "box"},   {"Box", "boxes"},
        {"Box", "dabba"},     {"Box", "dabbe"},      {"Box", "peti"},    {"Box", "carton"},   {"Ltr", "ltr"},
        {"Ltr", "liter"},     {"Ltr", "litre"},      {"Ltr", "liters"},  {"Ltr", "litres"},   {"Meter", "meter"},
        {"Meter", "metre"},   {"Meter", "mtr"},      {"Dozen", "dozen"}, {"Dozen", "darjan"}};
    std::vector<std::pair<QString, QString>> list;
    for (const auto& [unit, word] : table) list.emplace_back(QString::fromLatin1(word), QString::fromLatin1(unit));
    return list;
  }();
  return words;
}

std::optional<double> VoiceBillingParser::numberWord(const QString& lowerWord) {
  static const QHash<QString, double> words = indexed(numberWords());
  return lookUp(words, lowerWord);
}

std::optional<QString> VoiceBillingParser::unitWord(const QString& lowerWord) {
  static const QHash<QString, QString> units = indexed(unitWords());
  return lookUp(units, lowerWord);
}

QStringList VoiceBillingParser::splitIntoItemPhrases(const QString& text) {
  QString lower = text.toLower();
  // Keeps "2 kg sugar and 10 rs discount" one phrase: the discount belongs to the sugar.
  QString kept;
  qsizetype last = 0;
  auto it = discountClause().globalMatch(lower);
  while (it.hasNext()) {
    const auto m = it.next();
    // Copies the text between two clauses as it is, then the clause without its conjunction.
    kept += QStringView(lower).mid(last, m.capturedStart(0) - last);
    kept += QLatin1Char(' ') + m.captured(1);
    last = m.capturedEnd(0);
  }
  kept += QStringView(lower).mid(last);
  // Has to follow the loop above: by now an "and" before a discount is gone, and those left do
  // separate items. Both kinds of separator become "|", so a "|" in the text itself splits too.
  kept.replace(separatorWords(), QStringLiteral("|"));
  kept.replace(separatorChars(), QStringLiteral("|"));
  QStringList phrases;
  for (const QString& piece : kept.split(QLatin1Char('|'))) {
    const QString trimmed = piece.trimmed();
    // Neighbouring separators leave blank pieces: "sugar, and salt" becomes "sugar| | salt", which
    // gives two phrases.
    if (!trimmed.isEmpty()) phrases << trimmed;
  }
  return phrases;
}

std::optional<VoiceParsedItem> VoiceBillingParser::parseSinglePhrase(const QString& phrase,
                                                                     const std::vector<Item>& items) {
  Catalogue catalogue(items);
  return parsePhrase(phrase, catalogue);
}

// The pointer returned points into `items` and is valid only as long as that vector is unchanged.
const Item* VoiceBillingParser::matchCatalogItem(const QString& key, const std::vector<Item>& items) {
  Catalogue catalogue(items);
  return catalogue.match(key);
}

QString VoiceBillingParser::capitalizeWords(const QString& text) {
  // Empty parts are kept, so runs of spaces survive the join; the check below keeps at(0) off an
  // empty part.
  QStringList words = text.split(QLatin1Char(' '));
  for (QString& word : words)
    if (!word.isEmpty()) word[0] = word.at(0).toUpper();
  return words.join(QLatin1Char(' '));
}

std::vector<VoiceParsedItem> VoiceBillingParser::parseSpeech(const QString& text, const std::vector<Item>& items) {
  std::vector<VoiceParsedItem> lines;
  if (text.trimmed().isEmpty()) return lines;
  // One Catalogue for the whole sentence, so the names are lower-cased once and not per phrase.
  Catalogue catalogue(items);
  for (const QString& phrase : splitIntoItemPhrases(text)) {
    const QString trimmed = phrase.trimmed();
    if (trimmed.isEmpty()) continue;
    // A phrase that names no goods is dropped, so there may be fewer lines than phrases.
    if (auto line = parsePhrase(trimmed, catalogue)) lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace zelk
