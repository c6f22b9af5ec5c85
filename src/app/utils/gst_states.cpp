/*
 * Translates between GST state codes and names, and checks GSTINs. Two fixed tables feed the
 * lookups: the states offered as choices, and extra codes that only stateName() knows. Names go
 * through stateNamed(), which the canonical name, choice index and choice labels build on. The
 * GSTIN check normalises the text, tests length, characters, state code and shape in that order,
 * and compares the check character last. The lookup tables are built on first use and then shared.
 */
#include "utils/gst_states.h"

#include <QHash>

#include <array>

namespace gst {

namespace {

// A comparable spelling: "&" read as "and", case and runs of blanks ignored.
QString comparable(const QString& name) {
  // Blanks are collapsed first so that " & " is found however widely it was spaced; an "&" with no
  // blanks around it stays as it is.
  return name.simplified().replace(QStringLiteral(" & "), QStringLiteral(" and ")).toLower();
}

// Plain ASCII ranges, since QChar's own letter and digit tests also accept other scripts.
bool isUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "0" to "9" give 0 to 9, "A" to "Z" give 10 to 35; lower case gives -1, so callers pass capitals.
int base36Value(QChar c) {
  if (isDigit(c)) return c.unicode() - u'0';
  if (isUpperLetter(c)) return c.unicode() - u'A' + 10;
  return -1;
}

}  // namespace

// The list is built once and never changed, which keeps the pointers handed out by stateNamed()
// valid.
const QList<State>& states() {
  static const QList<State> list = {
      {"01", "Jammu & Kashmir"}, {"02", "Himachal Pradesh"}, {"03", "Punjab"},
      {"04", "Chandigarh"},      {"05", "Uttarakhand"},      {"06", "Haryana"},
      {"07", "Delhi"},           {"08", "Rajasthan"},        {"09", "Uttar Pradesh"},
      {"10", "Bihar"},           {"11", "Sikkim"},           {"12", "Arunachal Pradesh"},
      {"13", "Nagaland"},        {"14", "Manipur"},          {"15", "Mizoram"},
      {"16", "Tripura"},         {"17", "Meghalaya"},        {"18", "Assam"},
      {"19", "West Bengal"},     {"20", "Jharkhand"},        {"21", "Odisha"},
      {"22", "Chhattisgarh"},    {"23", "Madhya Pradesh"},   {"24", "Gujarat"},
      {"26", "Dadra & Nagar Haveli and Daman & Diu"},        {"27", "Maharashtra"},
      {"29", "Karnataka"},       {"30", "Goa"},              {"31", "Lakshadweep"},
      {"32", "Kerala"},          {"33", "Tamil Nadu"},       {"34", "Puducherry"},
      {"35", "Andaman & Nicobar Islands"},                   {"36", "Telangana"},
      {"37", "Andhra Pradesh"},  {"38", "Ladakh"},
  };
  return list;
}

const QStringList& stateChoiceNames() {
  static const QStringList names = [] {
    // Each name must be spelled exactly as in states(): stateChoiceLabels() uses the entry found
    // without a null check, and stateChoiceIndex() compares the spelling as it stands.
    static const char* const kOrder[] = {
        "Andhra Pradesh", "Arunachal Pradesh", "Assam", "Bihar", "Chhattisgarh", "Goa", "Gujarat", "Haryana",
        "Himachal Pradesh", "Jharkhand", "Karnataka", "Kerala", "Madhya Pradesh", "Maharashtra", "Manipur",
        "Meghalaya", "Mizoram", "Nagaland", "Odisha", "Punjab", "Rajasthan", "Sikkim", "Tamil Nadu", "Telangana",
        "Tripura", "Uttar Pradesh", "Uttarakhand", "West Bengal", "Andaman & Nicobar Islands", "Chandigarh",
        "Dadra & Nagar Haveli and Daman & Diu", "Delhi", "Jammu & Kashmir", "Ladakh", "Lakshadweep", "Puducherry"};
    QStringList list;
    for (const char* name : kOrder) list << QString::fromLatin1(name);
    return list;
  }();
  return names;
}

QString placeOfSupplyLabel(const QString& code, const QString& name) { return code + u'-' + name; }

const QStringList& stateChoiceLabels() {
  static const QStringList labels = [] {
    QStringList list;
    for (const QString& name : stateChoiceNames()) list << placeOfSupplyLabel(stateNamed(name)->code, name);
    return list;
  }();
  return labels;
}

namespace {

// Codes a GSTIN may start with that no choice offers as a place to sell in today: the
// registrations outside any state, and the codes of earlier books (Daman & Diu's before it
// joined 26, Andhra Pradesh's before 37).
const State kOtherCodes[] = {
    {"25", "Daman & Diu"},
    {"28", "Andhra Pradesh (Before Division)"},
    {"97", "Other Territory"},
    {"99", "Centre Jurisdiction"},
};

}  // namespace

QString stateName(const QString& code) {
  // Indexed by the two digits: the returns ask for every document, so no hashing.
  static const std::array<QString, 100> byCode = [] {
    // Slots without a state stay empty strings, so an unknown code such as "00" gives an empty
    // name.
    std::array<QString, 100> names;
    for (const State& s : states()) names[static_cast<size_t>(s.code.toInt())] = s.name;
    for (const State& s : kOtherCodes) names[static_cast<size_t>(s.code.toInt())] = s.name;
    return names;
  }();
  // Two ASCII digits keep the index within 0 to 99: "27" reads slot 2 * 10 + 7.
  if (code.size() != 2 || !isDigit(code[0]) || !isDigit(code[1])) return QString();
  return byCode[static_cast<size_t>((code[0].unicode() - u'0') * 10 + (code[1].unicode() - u'0'))];
}

const State* stateNamed(const QString& name) {
  QString wanted = name.trimmed();
  if (wanted.isEmpty()) return nullptr;
  // "27-Maharashtra" names its state by the code.
  if (wanted.size() > 3 && isDigit(wanted[0]) && isDigit(wanted[1]) && wanted[2] == u'-') {
    // Code and name must agree: "27-maharashtra" finds its entry, "27-Kerala" gives null. The
    // extra codes such as 97 are not in this list, so their labels give null too.
    const QString code = wanted.left(2);
    for (const State& s : states())
      if (s.code == code) return comparable(s.name) == comparable(wanted.mid(3)) ? &s : nullptr;
    return nullptr;
  }
  // Exact spelling first, by hash: the returns ask for every stored document, and nearly all
  // are spelled as listed.
  static const QHash<QString, const State*> exact = [] {
    QHash<QString, const State*> byName;
    for (const State& s : states()) byName.insert(s.name, &s);
    return byName;
  }();
  if (const State* s = exact.value(wanted)) return s;
  // Slower fallback for other spellings: "jammu  AND kashmir" and "Jammu & Kashmir" both become
  // "jammu and kashmir".
  wanted = comparable(wanted);
  for (const State& s : states())
    if (comparable(s.name) == wanted) return &s;
  return nullptr;
}

QString canonicalStateName(const QString& name) {
  const State* s = stateNamed(name);
  return s ? s->name : QString();
}

int stateChoiceIndex(const QString& name) {
  const State* s = stateNamed(name);
  // The position is in choice order, not code order: Maharashtra, code 27, gives 13.
  return s ? static_cast<int>(stateChoiceNames().indexOf(s->name)) : -1;
}

QString stateFromGstin(const QString& gstin) { return stateName(gstin.trimmed().left(2)); }

QString registrationState(const QString& gstin, const QString& chosen) {
  // The whole GSTIN must be valid before it overrides the chosen state; partySupplyState() goes by
  // its first two digits alone.
  if (isValidGstin(gstin)) return stateFromGstin(gstin);
  const QString spelled = canonicalStateName(chosen);
  return spelled.isEmpty() ? chosen.trimmed() : spelled;
}

QString partySupplyState(const QString& gstin, const QString& partyState) {
  const QString fromGstin = stateFromGstin(gstin);
  return fromGstin.isEmpty() ? canonicalStateName(partyState) : fromGstin;
}

// Reads the first fourteen characters and ignores the rest, so a full GSTIN can be passed. Lower
// case gives a null character.
QChar gstinCheckCharacter(QStringView firstFourteen) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (firstFourteen.size() < 14) return QChar();
  int sum = 0;
  for (int i = 0; i < 14; ++i) {
    const int value = base36Value(firstFourteen[i]);
    if (value < 0) return QChar();
    // Weights alternate 1, 2, 1, 2, and the two base-36 digits of each product are added: "U" is
    // 30, doubled 60, which adds 1 + 24 = 25.
    const int product = value * (i % 2 == 0 ? 1 : 2);
    sum += product / 36 + product % 36;
  }
  // A sum of 77 leaves 5, and 36 - 5 = 31 is "V". The outer remainder turns 36 back into 0 when
  // the sum is a multiple of 36.
  return QChar::fromLatin1(kDigits[(36 - sum % 36) % 36]);
}

QString normalisedGstin(const QString& gstin) { return gstin.trimmed().toUpper(); }

namespace {

bool allLetters(QStringView s) {
  for (const QChar c : s)
    if (!isUpperLetter(c)) return false;
  return true;
}
bool allDigits(QStringView s) {
  for (const QChar c : s)
    if (!isDigit(c)) return false;
  return true;
}

// Characters 3 to 12 as each form holds them.
bool panShaped(QStringView s) { return allLetters(s.mid(0, 5)) && allDigits(s.mid(5, 4)) && isUpperLetter(s[9]); }
// The fifth character is a digit here and a letter in a PAN, so no text fits both shapes.
bool tanShaped(QStringView s) { return allLetters(s.mid(0, 4)) && allDigits(s.mid(4, 5)) && isUpperLetter(s[9]); }
// A UIN's and a non-resident's: two digits, then three letters (a country or body), five digits.
bool numberedShaped(QStringView s) { return allDigits(s.mid(0, 2)) && allLetters(s.mid(2, 3)) && allDigits(s.mid(5, 5)); }

bool regularFourteenth(QChar c) { return c == u'Z' || (c >= u'1' && c <= u'9') || (c >= u'A' && c <= u'J'); }

}  // namespace

// Answers with the first problem found. The order matters: the fixed positions read further down
// exist only once the length is known to be 15.
std::optional<QString> gstinProblem(const QString& gstin) {
  const QString g = normalisedGstin(gstin);
  if (g.isEmpty()) return QStringLiteral("Enter the 15-character GSTIN");
  if (g.size() != 15)
    return QStringLiteral("A GSTIN has 15 characters; this one has %1").arg(g.size());
  // From here on only 0-9 and A-Z remain, so the check character computed at the end cannot be
  // null.
  for (const QChar c : g)
    if (base36Value(c) < 0) return QStringLiteral("A GSTIN holds only letters and digits");
  if (stateName(g.left(2)).isEmpty())
    return QStringLiteral("A GSTIN starts with a state code (01 to 38, 97 or 99); \"%1\" is none").arg(g.left(2));
  // A view into g without a copy, covering indexes 2 to 11.
  const QStringView middle = QStringView(g).mid(2, 10);
  const QChar entity = g[12], kind = g[13];
  // The ending picks the form before the middle is looked at, so the message fits the kind of
  // number meant. No PAN or TAN number is lost by this, because R and N are not accepted as their
  // 14th character.
  if (entity == u'N' && kind == u'R') {
    if (!numberedShaped(middle))
      return QStringLiteral("A non-resident's GSTIN (NR as its 13th and 14th characters) holds two digits, three "
                            "letters and five digits as characters 3 to 12");
  } else if ((entity == u'U' || entity == u'O') && kind == u'N') {
    if (!numberedShaped(middle))
      return QStringLiteral("A UIN (UN or ON as its 13th and 14th characters) holds two digits, three letters and "
                            "five digits as characters 3 to 12");
  } else if (panShaped(middle) || tanShaped(middle)) {
    if (entity == u'0') return QStringLiteral("The 13th character of a GSTIN is 1 to 9 or a letter, never 0");
    if (panShaped(middle) && !regularFourteenth(kind))
      return QStringLiteral("The 14th character of a GSTIN is Z, 1 to 9 or A to J; \"%1\" is none").arg(kind);
    // D and C are also within A to J, so a PAN with either has already passed the test above; for
    // a TAN they are the only endings.
    if (!panShaped(middle) && kind != u'D' && kind != u'C')
      return QStringLiteral("Characters 3 to 12 are a TAN, which only a TDS or TCS registration holds in place of "
                            "the PAN: its 14th character is D (TDS) or C (TCS), not \"%1\"")
          .arg(kind);
  } else {
    return QStringLiteral("Characters 3 to 12 of a GSTIN are the PAN (five letters, four digits and a letter), or "
                          "for TDS or TCS a TAN (four letters, five digits and a letter)");
  }
  // Compared last, so a mismatch is reported only for a number whose form is otherwise right.
  if (gstinCheckCharacter(g) != g[14])
    return QStringLiteral("This GSTIN's last character does not match the rest: check it for a typing mistake");
  return std::nullopt;
}

}  // namespace gst
