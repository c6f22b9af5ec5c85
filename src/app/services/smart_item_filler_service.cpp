/*
 * Turns an item's barcode, name, picture name and `ocrText` into one proposal of its details.
 * `analyze` tries the built-in model table first, then a web lookup by barcode, whose text goes
 * through `analyze` again as a name. Otherwise `offline` may fetch search suggestions to widen a
 * short name, and `offlineAnalysis` combines pattern matches with the best-scoring keyword rule. A
 * failed or skipped request moves on to the next step. Patterns and the model table are
 * function-local statics, built on first use and only read afterwards.
 */
#include "services/smart_item_filler_service.h"

#include "core/utils/debug_log.h"
#include "core/utils/state_access.h"
#include "services/csv_transfer_service.h"
#include "services/http_client.h"
#include "services/smart_fill_keyword_rules.h"
#include "utils/item_settings_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>
#include <utility>

namespace smart_fill {

namespace {

constexpr auto kCi = QRegularExpression::CaseInsensitiveOption;
// Compared as text with the categories of the keyword rules. A spelling that differs from theirs
// would switch off the score bonus, the fixed "Pcs" unit and the enriched title for that category.
const QString kCctv = QStringLiteral("CCTV & Surveillance");

// A view need not end in a null character, so its length is passed along. The result is a copy
// that does not depend on the view.
QString text(std::u16string_view view) {
  return QStringView(view.data(), static_cast<qsizetype>(view.size())).toString();
}

// Captures the amount alone, without label or currency: "MRP: Rs. 49.50" gives "49.50".
const QRegularExpression& mrpRegex() {
  static const QRegularExpression re(
      QStringLiteral(
          R"((?:m\.?r\.?p\.?|mrp|max\s*retail\s*price|incl\.?\s*taxes?)\s*[:\.\-]?\s*(?:rs\.?|inr|₹)?\s*([0-9]+(?:\.[0-9]{1,2})?))"),
      kCi);
  return re;
}
// Any amount behind a rupee sign or "Rs", whatever it stands for. That makes it weaker evidence
// than a labelled price, so `extractMrp` uses it only when `mrpRegex` finds nothing.
const QRegularExpression& priceRegex() {
  static const QRegularExpression re(QStringLiteral(R"((?:rs\.?|₹)\s*([0-9]+(?:\.[0-9]{1,2})?))"), kCi);
  return re;
}
// Needs at least four digits after the label. In "HSN Code: 85258900" the short "hsn" matches
// first, fails on the word "Code", and the match then falls back to the longer "hsn code".
const QRegularExpression& hsnRegex() {
  static const QRegularExpression re(QStringLiteral(R"((?:hsn|sac|hsn\s*code|sac\s*code)\s*[:\.\-]?\s*([0-9]{4,8}))"),
                                     kCi);
  return re;
}
// The captured value may hold hyphens and slashes, so "B.No: A-12/3" gives "A-12/3".
const QRegularExpression& batchRegex() {
  static const QRegularExpression re(QStringLiteral(R"((?:batch|b\.?no|lot)\s*[:\.\-]?\s*([A-Za-z0-9\-\/]+))"), kCi);
  return re;
}
// A full day/month/year is tried before month/year, so "31/12/2026" is kept whole instead of
// being cut to "31/12".
const QRegularExpression& expiryRegex() {
  static const QRegularExpression re(
      QStringLiteral(
          R"((?:exp|expiry|best before|bb)\s*[:\.\-]?\s*([0-9]{1,2}[\/\-][0-9]{1,2}[\/\-][0-9]{2,4}|[0-9]{1,2}[\/\-][0-9]{2,4}|[A-Za-z]{3}[\/\-\s]*[0-9]{2,4}))"),
      kCi);
  return re;
}
// The word boundary at the end forces the full unit: in "500 gm" the alternative "g" is rejected
// and "gm" is taken. `extractUnit` reads the second group, so adding a capturing group before it
// would break that method.
const QRegularExpression& unitWeightRegex() {
  static const QRegularExpression re(
      QStringLiteral(
          R"((\b[0-9]+(?:\.[0-9]+)?)\s*(kg|kgs|g|gm|gms|gram|grams|l|ltr|litre|liter|litres|ml|pcs|piece|pieces|mtr|meter|meters|strip|strips|box|boxes|pack|packets|pairs)\b)"),
      kCi);
  return re;
}
// Memory, battery and electrical figures, which are not weights.
const QRegularExpression& technicalFigureRegex() {
  static const QRegularExpression re(
      QStringLiteral(R"(\b[0-9]+(?:\.[0-9]+)?\s*(?:gb|mb|tb|g|4g|5g|ram|rom|mah|watt|w|v|volt|hz)\b)"), kCi);
  return re;
}
// A closed list: only these figures are copied into a title, and `enrichedTitle` takes the first
// one found.
const QRegularExpression& specificationRegex() {
  static const QRegularExpression re(
      QStringLiteral(R"(\b(4MP|2MP|5MP|8MP|128GB|256GB|512GB|1TB|5G|4G|1200mm|20L|1kg|500g|650mg)\b)"), kCi);
  return re;
}

// The pattern must have a capturing group, as the whole match is not returned.
std::optional<QString> firstGroup(const QRegularExpression& re, const QString& in) {
  const auto match = re.match(in);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

bool isAsciiAlnum(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

// The keyword as a whole word or phrase: bounded by the text's ends or by characters that
// are not ASCII letters or digits.
bool containsWord(const QString& lowerText, const QString& keyword) {
  qsizetype from = 0;
  while (true) {
    const qsizetype at = lowerText.indexOf(keyword, from);
    if (at < 0) return false;
    const qsizetype end = at + keyword.size();
    const bool startOk = at == 0 || !isAsciiAlnum(lowerText[at - 1]);
    const bool endOk = end == lowerText.size() || !isAsciiAlnum(lowerText[end]);
    if (startOk && endOk) return true;
    // Steps on by one character, not past the keyword, so that no later or overlapping occurrence
    // is missed. For "fan" in "fantastic fan", the hit at 0 fails its end check and the one at 10
    // succeeds.
    from = at + 1;
  }
}

// Plain case-sensitive substring search without word boundaries. The needles must be in the same
// case as the haystack: lower case for lowered text, upper case for model codes.
bool containsAny(const QString& haystack, std::initializer_list<const char*> needles) {
  for (const char* needle : needles) {
    if (haystack.contains(QLatin1String(needle))) return true;
  }
  return false;
}

bool startsWithAny(const QString& haystack, std::initializer_list<const char*> needles) {
  for (const char* needle : needles) {
    if (haystack.startsWith(QLatin1String(needle))) return true;
  }
  return false;
}

// A row of the model table: the spellings that select it and the complete answer they give. The
// keys need no particular case or spacing, since both sides are squeezed before comparing.
struct ModelEntry {
  QStringList keys;
  SmartItemFillResult result;
};

// Name and description are read as UTF-8 because they contain signs such as "°". Batch number and
// expiry date stay unset, as they belong to a single item and not to a model.
SmartItemFillResult cctvResult(const char* name, const char* hsn, double mrp, const char* description) {
  SmartItemFillResult r;
  r.name = QString::fromUtf8(name);
  r.category = kCctv;
  r.hsnCode = QString::fromLatin1(hsn);
  r.taxRate = 18;
  r.unit = QStringLiteral("Pcs");
  r.mrp = mrp;
  r.description = QString::fromUtf8(description);
  return r;
}

// Rows are searched from the top and the first matching key answers, so a key must not be repeated
// in a later row.
const std::vector<ModelEntry>& modelTable() {
  static const std::vector<ModelEntry> table = {
      {{"E28Q", "CP-E28Q"},
       cctvResult("CP PLUS CP-E28Q ezyKam+ 2MP Wi-Fi Pan-Tilt Camera (360° View)", "85258900", 2800,
                  "2MP Full HD (1080P) | 360° Pan & Tilt Coverage | Two-Way Audio | Night Vision up to 15m | Human "
                  "Detection & Motion Tracking | Alexa & Google Home | MicroSD up to 256GB")},
      {{"E35A", "CP-E35A"},
       cctvResult("CP PLUS CP-E35A ezyKam+ 3MP Wi-Fi Pan-Tilt Camera (360° View)", "85258900", 3200,
                  "3MP 2K Ultra HD | 360° Pan-Tilt View | Two-Way Audio | Motion Alert | IR Night Vision | MicroSD up "
                  "to 256GB")},
      {{"Z43Q", "CP-Z43Q"},
       cctvResult(
           "CP PLUS CP-Z43Q 4MP Outdoor Wi-Fi Security Camera", "85258900", 4200,
           "4MP Quad HD | Full Color Night Vision | Outdoor Weatherproof IP66 | Two-Way Talk | Wi-Fi & RJ45 LAN | "
           "MicroSD up to 256GB")},
      {{"V32G"},
       cctvResult("CP PLUS CP-V32G 4G SIM Card Outdoor Security Camera", "85258900", 4900,
                  "4G SIM Card Supported (Works without Wi-Fi) | 3MP Full HD | Full Color Night Vision | IP66 "
                  "Weatherproof | Two-Way Audio")},
      {{"DS-7A08HGHI-F1"},
       cctvResult("Hikvision DS-7A08HGHI-F1 8-Channel Turbo HD DVR", "85219090", 4500,
                  "8-Channel Turbo HD 1080P DVR | Supports HDTVI/AHD/CVI/CVBS & IP | 1 SATA up to 6TB | H.264+/H.264 | "
                  "HDMI & VGA Output")},
      {{"DS-7A04HGHI-F1"},
       cctvResult("Hikvision DS-7A04HGHI-F1 4-Channel Turbo HD DVR", "85219090", 3200,
                  "4-Channel Turbo HD 1080P DVR | Supports HDTVI/AHD/CVI/CVBS | 1 SATA up to 6TB | HDMI & VGA Output")},
      {{"DS-7A16HGHI-F1"},
       cctvResult("Hikvision DS-7A16HGHI-F1 16-Channel Turbo HD DVR", "85219090", 7500,
                  "16-Channel Turbo HD DVR | 1080P Lite | Supports 16 BNC Inputs + IP | 1 SATA up to 6TB")},
      {{"DS-2CE16D0T-IRPF"},
       cctvResult("Hikvision DS-2CE16D0T-IRPF 2MP Turbo HD Bullet Camera", "85258900", 1850,
                  "2MP High Performance CMOS | 1080P Full HD | Smart IR up to 20m | Weatherproof IP67 | 4-in-1 "
                  "Switchable Video Output")},
      {{"DS-2CE56D0T-IRPF"},
       cctvResult("Hikvision DS-2CE56D0T-IRPF 2MP Turbo HD Dome Camera", "85258900", 1650,
                  "2MP 1080P Indoor Dome Camera | Smart IR up to 20m | 4-in-1 Switchable Video Output "
                  "(TVI/AHD/CVI/CVBS)")},
      {{"C200"},
       cctvResult(
           "TP-Link Tapo C200 2MP Pan-Tilt Wi-Fi Security Camera", "85258900", 2999,
           "1080P Full HD | 360° Horizontal & 114° Vertical Range | Night Vision up to 30ft | Motion Detection & "
           "Two-Way Audio")},
      {{"C210"},
       cctvResult("TP-Link Tapo C210 3MP 2K Pan-Tilt Wi-Fi Security Camera", "85258900", 3499,
                  "3MP Ultra HD (2K) Resolution | Pan & Tilt 360° | Night Vision | Two-Way Audio | MicroSD up to "
                  "256GB")},
      {{"C6N"},
       cctvResult("EZVIZ C6N 2MP Smart Wi-Fi Pan-Tilt Camera (360°)", "85258900", 3000,
                  "2MP 1080P Smart Wi-Fi Camera | Smart IR Night Vision up to 10m | Motorized Pan & Tilt 360° | Motion "
                  "Tracking | Two-Way Talk")},
  };
  return table;
}

// Drops case and spaces but keeps hyphens, so "e 28 q" becomes "E28Q" while "E-28Q" stays a
// different key.
QString squeezed(const QString& s) {
  QString out = s.toUpper();
  out.remove(QLatin1Char(' '));
  return out;
}

}  // namespace

std::optional<SmartItemFillResult> modelTableAnswer(const QString& name) {
  const QString n = squeezed(name.trimmed());
  if (n.isEmpty()) return std::nullopt;
  const QString cp = QStringLiteral("CP-");
  for (const ModelEntry& entry : modelTable()) {
    for (const QString& key : entry.keys) {
      const QString k = squeezed(key);
      // The whole name must equal the key, give or take a "CP-" in front on either side: "cp-v32g"
      // finds the key "V32G". A name with further words, such as "V32G camera", finds nothing here
      // and goes on to the other sources.
      if (n == k || n == cp + k || cp + n == k) return entry.result;
    }
  }
  return std::nullopt;
}

// Sums the weights of the rule's keywords found in the text, each counted once however often it
// occurs. The text must already be in lower case.
int ruleScore(const SmartFillRule& rule, const QString& lowerText) {
  int score = 0;
  for (std::u16string_view raw : rule.keywords) {
    const QString keyword = text(raw).trimmed().toLower();
    if (keyword.isEmpty() || !containsWord(lowerText, keyword)) continue;
    // Longer keywords weigh more, and phrases more still, since they are less likely to match by
    // chance. "fan" adds 3 * 2 = 6, "ceiling fan" adds 11 * 3 = 33.
    score += static_cast<int>(keyword.size()) * (keyword.contains(QLatin1Char(' ')) ? 3 : 2);
  }
  // These needles are searched as substrings because model codes run together: in "7208hghi" a
  // whole-word search would reject "hghi" for the digit before it.
  if (text(rule.category) == kCctv && containsAny(lowerText, {"dvr", "cctv", "camera", "hikvision", "cp plus", "dahua",
                                                              "surveillance", "hghi", "hqhi", "huhi"})) {
    // Added even when none of the rule's own keywords matched, so such a rule outscores others of
    // up to 24 points.
    score += 25;
  }
  return score;
}

RuleChoice chooseRule(const QString& lowerText) {
  RuleChoice best;
  for (const SmartFillRule& rule : smartFillRules()) {
    const int score = ruleScore(rule, lowerText);
    // Strictly greater, starting from 0: a rule that scored nothing is not chosen, and on a tie
    // the earlier rule stays. The stored pointer refers into the list that `smartFillRules` keeps,
    // so nobody has to free it.
    if (score > best.score) best = {&rule, score};
  }
  return best;
}

// A labelled price beats a bare one wherever they stand: "Offer Rs 99, MRP Rs 120" gives 120.
std::optional<double> extractMrp(const QString& in) {
  auto found = firstGroup(mrpRegex(), in);
  if (!found) found = firstGroup(priceRegex(), in);
  if (!found) return std::nullopt;
  bool ok = false;
  const double value = found->toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> extractHsn(const QString& in) { return firstGroup(hsnRegex(), in); }
std::optional<QString> extractBatch(const QString& in) { return firstGroup(batchRegex(), in); }
std::optional<QString> extractExpiry(const QString& in) { return firstGroup(expiryRegex(), in); }

// Finds the selling unit from the category or from the first quantity in the text. An empty answer
// leaves the choice to the caller, which takes the rule's unit or "Pcs".
std::optional<QString> extractUnit(const QString& in, const QString& category) {
  static const QStringList countedCategories = {QStringLiteral("Mobiles & Accessories"),
                                                QStringLiteral("Computers & IT"), QStringLiteral("Electronics"),
                                                QStringLiteral("Home Appliances"), kCctv};
  // Goods of these categories are counted by the piece, so figures in their text are not
  // consulted.
  if (countedCategories.contains(category)) return QStringLiteral("Pcs");
  QString rest = in;
  // Taken out first, since the "5G" of a network would otherwise read as five grams. A space is
  // put in so that the words on either side do not join.
  rest.replace(technicalFigureRegex(), QStringLiteral(" "));
  const auto match = unitWeightRegex().match(rest);
  if (!match.hasMatch()) return std::nullopt;
  const QString word = match.captured(2).toLower();
  if (word.startsWith(QLatin1String("kg"))) return QStringLiteral("Kg");
  if (word.startsWith(QLatin1Char('g'))) return QStringLiteral("Gm");
  if (word.startsWith(QLatin1Char('l'))) return QStringLiteral("Ltr");
  // Must stand before the test for a lone "m", or millilitres would come out as metres. A bottle
  // of 500 ml is sold by the piece, hence "Pcs".
  if (word.startsWith(QLatin1String("ml"))) return QStringLiteral("Pcs");
  if (word.startsWith(QLatin1Char('m'))) return QStringLiteral("Mtr");
  if (word.startsWith(QLatin1String("strip"))) return QStringLiteral("Strip");
  if (word.startsWith(QLatin1String("box"))) return QStringLiteral("Box");
  if (word.startsWith(QLatin1String("pair"))) return QStringLiteral("Pairs");
  if (word.startsWith(QLatin1String("pack"))) return QStringLiteral("Pack");
  // Reached for "pcs" and "piece", which have no case above.
  return std::nullopt;
}

namespace {

// Looks for a brand's name in the whole search text, then falls back to model codes in the item's
// name alone. An empty result means no brand is known.
QString brandOf(const QString& name, const QString& lowerText) {
  static const char* const brands[] = {
      "CP PLUS", "Hikvision", "Dahua",   "Imou",         "Tapo",  "Ezviz",  "Samsung", "Apple",   "HP",      "Dell",
      "Lenovo",  "Asus",      "Acer",    "Boat",         "Noise", "Realme", "Xiaomi",  "OnePlus", "Havells", "Anchor",
      "Polycab", "Tata",      "Fortune", "Asian Paints", "Nike",  "Puma",   "Adidas",  "Dolo",    "Parle-G"};
  // The order of the list decides when several brands occur, not their order in the text.
  for (const char* brand : brands) {
    if (lowerText.contains(QString::fromLatin1(brand).toLower())) return QString::fromLatin1(brand);
  }
  const QString upper = name.toUpper();
  if (startsWithAny(upper, {"DS-", "DS7", "DS2"}) || containsAny(upper, {"HGHI", "HQHI", "HUHI"})) {
    return QStringLiteral("Hikvision");
  }
  if (upper.startsWith(QLatin1String("CP-")) || containsAny(upper, {"Z43Q", "Z45Q", "E35A", "V32G"})) {
    return QStringLiteral("CP PLUS");
  }
  if (upper.startsWith(QLatin1String("DH-"))) return QStringLiteral("Dahua");
  return {};
}

// Compiles its pattern on each call, unlike the shared patterns above, and ignores case.
bool matches(const char* pattern, const QString& in) {
  return QRegularExpression(QString::fromLatin1(pattern), kCi).match(in).hasMatch();
}

// The result ends in a space so that it can be put straight before the product kind; it is empty
// when no channel count is found. The counts are tried from the smallest up and the first hit
// wins.
QString channelPrefix(const QString& lower, const QString& upper) {
  if (matches(R"(\b(?:04|4ch|4\s*ch|4\s*channel)\b)", lower) || containsAny(upper, {"04HGHI", "04HQHI"})) {
    return QStringLiteral("4-Channel ");
  }
  // Two tests are needed: the pattern finds "8 channel" or "8ch" as separate words, while the "08"
  // inside a code like "7208HGHI" has no word boundary and is found only together with its
  // letters.
  if (matches(R"(\b(?:08|8ch|8\s*ch|8\s*channel)\b)", lower) || containsAny(upper, {"08HGHI", "08HQHI"})) {
    return QStringLiteral("8-Channel ");
  }
  if (matches(R"(\b(?:16|16ch|16\s*ch|16\s*channel)\b)", lower) || containsAny(upper, {"16HGHI", "16HQHI"})) {
    return QStringLiteral("16-Channel ");
  }
  if (matches(R"(\b(?:32|32ch|32\s*ch|32\s*channel)\b)", lower) || upper.contains(QLatin1String("32HGHI"))) {
    return QStringLiteral("32-Channel ");
  }
  return {};
}

// Model codes are looked up in the name, ordinary words in the whole search text. The first hit
// wins, so the tests run from the specific to the general.
QString productKind(const QString& name, const QString& lower) {
  const QString upper = name.toUpper();
  // Recorders come before cameras, since a recorder's text often mentions the cameras it serves:
  // "DVR for 4 camera" must not be titled as a camera.
  if (lower.contains(QLatin1String("dvr")) || containsAny(upper, {"HGHI", "HQHI", "HUHI"}) ||
      containsAny(lower, {"cp-uar", "turbo hd"})) {
    return channelPrefix(lower, upper) + QStringLiteral("Turbo HD DVR");
  }
  if (lower.contains(QLatin1String("nvr"))) return QStringLiteral("NVR Network Video Recorder");
  // The model codes inside this block count only when the text also says "cctv" or "camera", for
  // instance through a search suggestion.
  if (containsAny(lower, {"cctv", "camera"})) {
    if (lower.contains(QLatin1String("bullet")) || containsAny(upper, {"16D0T", "16COT"})) {
      return QStringLiteral("Turbo HD Bullet Camera");
    }
    if (lower.contains(QLatin1String("dome")) || containsAny(upper, {"56D0T", "56COT"})) {
      return QStringLiteral("Turbo HD Dome Camera");
    }
    if (containsAny(upper, {"E28Q", "E25A", "E35A", "E24A"}) ||
        containsAny(lower, {"pan tilt", "pan-tilt", "pt camera", "ptz", "ezykam", "c200", "c210", "c6n", "ranger"})) {
      return QStringLiteral("ezyKam+ 360° Pan-Tilt Wi-Fi PT Camera");
    }
    if (lower.contains(QLatin1String("outdoor")) || containsAny(upper, {"Z43Q", "Z45Q", "V32G", "U32G"})) {
      return QStringLiteral("Outdoor Wi-Fi Security Camera");
    }
    if (lower.contains(QLatin1String("wifi"))) return QStringLiteral("Smart Wi-Fi Security Camera");
    return QStringLiteral("CCTV Security Camera");
  }
  if (lower.contains(QLatin1String("laptop"))) return QStringLiteral("Laptop");
  if (containsAny(lower, {"smartphone", "phone"})) return QStringLiteral("Smartphone");
  if (lower.contains(QLatin1String("fan"))) return QStringLiteral("Ceiling Fan");
  if (lower.contains(QLatin1String("paint"))) return QStringLiteral("Paint");
  return {};
}

}  // namespace

// Builds the title as brand, name, specification, kind, leaving out any part the name already
// contains. Name "Dome X1" with the search text "Dome X1 2mp camera" has no known brand and gives
// "Dome X1 2MP Turbo HD Dome Camera".
QString enrichedTitle(const QString& name, const QString& searchText) {
  const QString lower = searchText.toLower();
  const QString lowerName = name.toLower();
  const QString brand = brandOf(name, lower);
  const auto spec = specificationRegex().match(searchText);
  const QString specification = spec.hasMatch() ? spec.captured(1).toUpper() : QString();
  const QString kind = productKind(name, lower);
  QStringList parts;
  if (!brand.isEmpty() && !lowerName.contains(brand.toLower())) parts << brand;
  parts << name.trimmed();
  if (!specification.isEmpty() && !lowerName.contains(specification.toLower())) parts << specification;
  if (!kind.isEmpty() && !lowerName.contains(kind.toLower())) parts << kind;
  return parts.join(QLatin1Char(' '));
}

// Raises only the first letter and leaves the rest alone, so "LED bulb 9W" becomes "LED Bulb 9W".
// Runs of spaces shrink to one.
QString capitalizeWords(const QString& in) {
  if (in.trimmed().isEmpty()) return {};
  QStringList words;
  for (const QString& word : in.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    words << (word.size() == 1 ? word.toUpper() : word.left(1).toUpper() + word.mid(1));
  }
  return words.join(QLatin1Char(' '));
}

// The extension goes first, while its dot still marks the end. "photo_blue-pen.jpg" becomes "photo
// blue pen", then "blue pen". A name made only of photo words, such as "front_photo.jpg", comes
// out empty and the caller falls back.
QString cleanFileName(const QString& fileName) {
  static const QRegularExpression extension(QStringLiteral(R"(\.[a-zA-Z0-9]+$)"));
  static const QRegularExpression separators(QStringLiteral(R"([_\-]+)"));
  static const QRegularExpression photoWords(QStringLiteral("(front|back|photo|image|img|pic|box|packaging|full)"),
                                             kCi);
  QString name = fileName;
  name.remove(extension);
  name.replace(separators, QStringLiteral(" "));
  name.remove(photoWords);
  return name.trimmed();
}

SmartItemFillResult offlineAnalysis(const QString& name, const QString& ocrText,
                                    const std::optional<QString>& expansion, const QString& imageName) {
  const QString searchText = name + QLatin1Char(' ') + ocrText + QLatin1Char(' ') + expansion.value_or(QString()) +
                             QLatin1Char(' ') + imageName;
  // Tries `ocrText` alone before the combined text, so a value found there wins over one in the
  // typed name, which stands earlier in `searchText`.
  auto fromBoth = [&](auto extract) {
    if (!ocrText.isEmpty()) {
      if (auto found = extract(ocrText)) return found;
    }
    return extract(searchText);
  };
  const auto mrp = fromBoth(extractMrp);
  const auto hsn = fromBoth(extractHsn);
  const auto batch = fromBoth(extractBatch);
  const auto expiry = fromBoth(extractExpiry);
  const RuleChoice choice = chooseRule(searchText.toLower());
  const SmartFillRule* rule = choice.rule;
  const QString category = rule ? text(rule->category) : QStringLiteral("General");
  // Has to follow the choice of the rule, because the category can settle the unit by itself.
  const auto unit = extractUnit(searchText, category);

  const QString fallbackName = rule ? category : QStringLiteral("New Product");
  QString proposed;
  if (!name.isEmpty()) {
    const bool widened = expansion && !expansion->isEmpty();
    // A plain name is only capitalised. The fuller title is built when suggestions were found or
    // the item falls in the CCTV category, where model codes tell the kind.
    proposed = widened || category == kCctv ? enrichedTitle(name, searchText) : capitalizeWords(name);
  } else if (ocrText.isEmpty()) {
    proposed = capitalizeWords(cleanFileName(imageName));
  } else {
    for (const QString& line : ocrText.split(QLatin1Char('\n'))) {
      // Skips short scraps such as "OK" and takes the first line of at least four characters. If
      // none qualifies, the name stays empty until the fallback below.
      if (line.trimmed().size() > 3) {
        proposed = capitalizeWords(line);
        break;
      }
    }
  }
  if (proposed.isEmpty()) proposed = fallbackName;

  SmartItemFillResult result;
  result.name = proposed;
  result.category = category;
  // A code found in the text beats the rule's, and "9983" stands in when there is neither. The
  // unit follows the same order.
  result.hsnCode = hsn ? *hsn : rule ? text(rule->hsnCode) : QStringLiteral("9983");
  result.taxRate = rule ? rule->taxRate : 18;
  result.unit = unit ? *unit : rule ? text(rule->unit) : QStringLiteral("Pcs");
  if (rule) {
    result.description = text(rule->description);
  } else if (mrp) {
    // Without a rule there is no description to borrow, so the price is shown there. With neither,
    // the field stays unset.
    result.description = QStringLiteral("Standard MRP: ₹") + csv_transfer::shortestDecimal(*mrp);
  }
  result.mrp = mrp;
  result.batchNumber = batch;
  result.expiryDate = expiry;
  return result;
}

QUrl productDbUrl(const QString& base, const QString& barcode) {
  // Percent-encoded as one segment, so "/", "?", "#" or ".." in a scanned code cannot reach
  // another path or add a query.
  QByteArray address = base.trimmed().toUtf8();
  while (address.endsWith('/')) address.chop(1);
  address += "/api/v2/product/" + QUrl::toPercentEncoding(barcode, QByteArray(), ".") + ".json";
  // The address is already percent-encoded, so it is parsed as such. Strict mode gives an invalid
  // URL for a malformed base address instead of repairing it.
  return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QUrl suggestionUrl(const QString& base, const QString& name) {
  QByteArray address = base.trimmed().toUtf8();
  while (address.endsWith('/')) address.chop(1);
  // Encoding keeps the name inside the one parameter: "nut & bolt" is sent as "nut%20%26%20bolt",
  // so its "&" does not begin another.
  address += "/complete/search?client=chrome&q=" + QUrl::toPercentEncoding(name.trimmed());
  return QUrl::fromEncoded(address, QUrl::StrictMode);
}

std::optional<QString> productText(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject root = document.object();
  const QJsonValue status = root.value(QLatin1String("status"));
  // The status must be the JSON number 1; the string "1" counts as not found.
  if (!status.isDouble() || status.toDouble() != 1 || !root.contains(QLatin1String("product"))) return std::nullopt;
  const QJsonObject product = root.value(QLatin1String("product")).toObject();
  const QString name = product.contains(QLatin1String("product_name"))
                           ? product.value(QLatin1String("product_name")).toString()
                           : product.value(QLatin1String("product_name_en")).toString();
  // Also catches a "product" that is not an object, since it converts to an empty object without a
  // name.
  if (name.trimmed().isEmpty()) return std::nullopt;
  const QString brands = product.value(QLatin1String("brands")).toString();
  const QString quantity = product.value(QLatin1String("quantity")).toString();
  const QString described = name + QStringLiteral(" (") + quantity + QLatin1Char(')');
  return (brands.isEmpty() ? described : brands + QStringLiteral(" - ") + described).trimmed();
}

// Expects an array whose second element is the list of suggestions. With "led bulb price" and "led
// price" in that list the result is "led bulb led".
std::optional<QString> expansionText(const QByteArray& body) {
  // "price in india" stands before "price" so that the whole phrase goes; the other way round "in
  // india" would be left behind.
  static const QRegularExpression shoppingWords(
      QStringLiteral(
          R"(\b(price\s*in\s*india|price|specification|specs|download|firmware|review|buy\s*online|flipkart|amazon)\b)"),
      kCi);
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isArray()) return std::nullopt;
  const QJsonArray root = document.array();
  if (root.size() < 2 || !root.at(1).isArray()) return std::nullopt;
  QStringList kept;
  for (const QJsonValue& suggestion : root.at(1).toArray()) {
    QString line = suggestion.toVariant().toString().toLower();
    line.remove(shoppingWords);
    line = line.trimmed();
    if (!line.isEmpty()) kept << line;
  }
  if (kept.isEmpty()) return std::nullopt;
  return kept.join(QLatin1Char(' '));
}

QString mrpFieldText(double mrp) {
  // The round trip through an integer loses any fraction, so equality means the amount is whole.
  return mrp == static_cast<double>(static_cast<qint64>(mrp)) ? QString::number(static_cast<qint64>(mrp))
                                                              : QString::number(mrp, 'f', 2);
}

}  // namespace smart_fill

namespace {

using Done = std::function<void(const SmartItemFillResult&)>;

// Tells whether a source may be asked. An empty address is passed over silently, while one that is
// not HTTPS, or has no scheme, is logged by the source's name without the address.
bool usable(const QString& base, const char* source) {
  if (base.trimmed().isEmpty()) return false;
  if (QUrl(base.trimmed()).scheme() != QLatin1String("https")) {
    debugLog(QStringLiteral("[SmartItemFiller] ") + QLatin1String(source) +
             QStringLiteral(" skipped: its address is not HTTPS"));
    return false;
  }
  return true;
}

// The client is borrowed, not owned. `analyze` keeps the pointer for use after its first reply, so
// a client passed in must live until the answer arrives.
zelk::HttpClient& clientOf(const SmartItemFillerService::Sources& sources) {
  return sources.http ? *sources.http : zelk::HttpClient::shared();
}

void offline(const SmartItemFillerService::Input& in, const SmartItemFillerService::Sources& sources, QObject* context,
             Done done) {
  // An empty name gives nothing to search for, and one over 30 characters is not sent. The address
  // is tested last, so its log line appears only for a name that qualifies.
  const bool expand = in.name.size() >= 1 && in.name.size() <= 30 && usable(sources.suggestionUrl, "Model expansion");
  if (!expand) {
    done(smart_fill::offlineAnalysis(in.name, in.ocrText, std::nullopt, in.imageName));
    return;
  }
  zelk::HttpRequest request;
  request.url = smart_fill::suggestionUrl(sources.suggestionUrl, in.name);
  request.timeoutMs = SmartItemFillerService::kSuggestionTimeoutMs;
  // The input is captured by value, as the reply can come after this function has returned.
  clientOf(sources).send(request, context, [in, done = std::move(done)](const zelk::HttpResponse& reply) {
    std::optional<QString> expansion;
    if (!reply.ok()) {
      debugLog(QStringLiteral("[SmartItemFiller] Model expansion fallback: ") + reply.error);
    } else if (reply.status == 200) {
      // Any status other than 200 leaves the expansion empty, and the analysis below then works
      // from the input alone.
      expansion = smart_fill::expansionText(reply.body);
    }
    done(smart_fill::offlineAnalysis(in.name, in.ocrText, expansion, in.imageName));
  });
}

}  // namespace

SmartItemFillerService::Sources SmartItemFillerService::Sources::fromSettings(const zelk::StateAccess& state) {
  Sources sources;
  sources.productDbUrl = state.getSetting(QString::fromLatin1(item_settings::kSmartFillProductDbUrl));
  sources.suggestionUrl = state.getSetting(QString::fromLatin1(item_settings::kSmartFillSuggestionUrl));
  return sources;
}

void SmartItemFillerService::analyze(const Input& raw, const Sources& sources, QObject* context, Done done) {
  // Filled by position in the order of `Input`'s fields. They share one type, so reordering them
  // there would mix up the values without a compile error.
  const Input in{raw.barcode.trimmed(), raw.name.trimmed(), raw.imageName.trimmed(), raw.ocrText.trimmed()};
  // Comes before the barcode, so a known model is answered without a web request even when a
  // barcode is given.
  if (auto model = smart_fill::modelTableAnswer(in.name)) {
    done(*model);
    return;
  }
  if (in.barcode.isEmpty() || !usable(sources.productDbUrl, "Free DB lookup")) {
    offline(in, sources, context, std::move(done));
    return;
  }
  zelk::HttpRequest request;
  request.url = smart_fill::productDbUrl(sources.productDbUrl, in.barcode);
  request.timeoutMs = kProductDbTimeoutMs;
  clientOf(sources).send(
      request, context, [in, sources, context, done = std::move(done)](const zelk::HttpResponse& reply) {
        if (!reply.ok()) {
          debugLog(QStringLiteral("[SmartItemFiller] Free DB lookup fallback to offline catalog: ") + reply.error);
        } else if (reply.status == 200) {
          // The second pass has no barcode, so it ends in the model table or in `offline`. The
          // picture name and `ocrText` are not carried over, so price, batch and expiry can then
          // come only from the product's text or its suggestions.
          if (auto text = smart_fill::productText(reply.body)) {
            // The product's own text is analysed as the name; the database is asked once.
            analyze(Input{QString(), *text, QString(), QString()}, sources, context, done);
            // Needed so that `offline` below does not deliver a second answer.
            return;
          }
        }
        // Reached after a failed request, another status or a reply without a usable product; it
        // works with the original input.
        offline(in, sources, context, done);
      });
}
