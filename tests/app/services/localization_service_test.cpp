/*
 * Pins down the contents of the translation tables and the rules by which translate picks and
 * combines texts. The table tests read keys and texts directly: they compare key sets with
 * English, check the script of each text and hold chosen texts to exact wording. The translate
 * tests go through the shared service instance and pass the display mode and both language codes
 * on each call, so they set no language beforehand. The exact counts and wordings here must change
 * together with the tables.
 */
#include "services/localization_service.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

LocalizationService& service() { return LocalizationService::instance(); }

// Building a set drops repeated keys, so the size of the key list has to be checked separately
// wherever duplicates matter.
QSet<QString> keySet(const QString& code) {
  const QStringList keys = LocalizationService::keys(code);
  return QSet<QString>(keys.begin(), keys.end());
}

// Sorting gives failure messages a stable order, since QSet has none. An empty set gives an empty
// string, which the key comparison expects when nothing differs.
std::string joined(QSet<QString> keys) {
  QStringList list(keys.begin(), keys.end());
  list.sort();
  return list.join(", ").toStdString();
}

// Each language with the Unicode block of its script (none for the Latin-script tables).
struct Language {
  const char* code;
  // Zero also serves as the mark for a table without a script of its own, and the script test
  // skips such entries.
  char32_t first;
  char32_t last;
};
const Language kLanguages[] = {
    {"en", 0, 0},
    {"hi", 0x0900, 0x097F},
    {"hi_en", 0, 0},
    {"gu", 0x0A80, 0x0AFF},
    {"mr", 0x0900, 0x097F},
    {"bn", 0x0980, 0x09FF},
    {"ta", 0x0B80, 0x0BFF},
    {"te", 0x0C00, 0x0C7F},
    {"kn", 0x0C80, 0x0CFF},
    {"ml", 0x0D00, 0x0D7F},
    {"pa", 0x0A00, 0x0A7F},
    {"or", 0x0B00, 0x0B7F},
};

// The danda and double danda close sentences in every Indic script.
bool sharedPunctuation(char32_t c) { return c == 0x0964 || c == 0x0965; }

TEST(LocalizationTables, KeySetsMatchTheEnglishTable) {
  const QSet<QString> english = keySet("en");
  // The list and the set must both hold 227 entries: a repeated key would shrink the set but not
  // the list. Adding a key to the tables means raising these numbers and the one in the loop.
  ASSERT_EQ(LocalizationService::keys("en").size(), 227);
  ASSERT_EQ(english.size(), 227) << "duplicate keys in the English table";

  for (const Language& language : kLanguages) {
    const QString code = language.code;
    SCOPED_TRACE(language.code);
    // Every text the program reads is in every table: a key missing in one would show that
    // language's page an English word.
    const QSet<QString> expected = english;
    // Catches what the set differences cannot: a table listing "sale" twice has 228 keys, yet both
    // differences are still empty.
    EXPECT_EQ(LocalizationService::keys(code).size(), 227);
    // Comparing joined names instead of sets makes a failure print the very keys that differ.
    EXPECT_EQ(joined(expected - keySet(code)), "") << "missing";
    EXPECT_EQ(joined(keySet(code) - expected), "") << "not expected";
    for (const QString& key : LocalizationService::keys(code)) {
      EXPECT_FALSE(LocalizationService::text(code, key).trimmed().isEmpty()) << key.toStdString();
    }
  }
}

TEST(LocalizationTables, RegionalTextsAreWrittenInTheirOwnScript) {
  for (const Language& script : kLanguages) {
    if (!script.first) continue;
    SCOPED_TRACE(script.code);
    for (const QString& key : LocalizationService::keys(script.code)) {
      const QString text = LocalizationService::text(script.code, key);
      bool own = false;
      for (char32_t c : text.toUcs4()) {
        // The range spans the Indic blocks from Devanagari to just past Malayalam. The danda
        // characters are left out because their code points lie in the Devanagari block, so a
        // Bengali sentence ending in one would otherwise count as foreign.
        const bool indic = c >= 0x0900 && c <= 0x0DFF && !sharedPunctuation(c);
        // A Devanagari letter such as U+0915 in the Tamil table fails here, as it lies below
        // 0x0B80. Latin letters pass, which allows texts like the Hindi one that ends in
        // "(Original)".
        if (indic && (c < script.first || c > script.last)) ADD_FAILURE() << key.toStdString() << ": foreign script in " << text.toStdString();
        own = own || (c >= script.first && c <= script.last);
      }
      // One character of the language's own block is enough; a text left wholly in English has
      // none and fails.
      EXPECT_TRUE(own) << key.toStdString() << " is not translated: " << text.toStdString();
    }
  }
}

TEST(LocalizationTables, HinglishIsLatinAndRepeatsEnglishOnlyWhereUsual) {
  int sameAsEnglish = 0;
  for (const QString& key : LocalizationService::keys("hi_en")) {
    const QString text = LocalizationService::text("hi_en", key);
    // 0x0250 is the first code point after the Latin Extended-B block, so accented Latin letters
    // pass and Indic ones do not.
    for (char32_t c : text.toUcs4()) EXPECT_LT(c, 0x0250u) << key.toStdString() << ": " << text.toStdString();
    // Case is ignored, so a text differing from English only in capitals still counts as the same.
    if (text.toLower() == LocalizationService::text("en", key).toLower()) ++sameAsEnglish;
  }
  // The count is exact in both directions: translating a text that now repeats English, or turning
  // one back to English, changes it and fails the test.
  EXPECT_EQ(sameAsEnglish, 141);
}

struct Given {
  const char* code;
  const char* key;
  // Held as UTF-8 and compared byte for byte with toStdString, so spacing, punctuation and the
  // order of combining signs must match the table exactly.
  const char* text;
};

TEST(LocalizationTables, HoldTheGivenTexts) {
  const Given given[] = {
      {"en", "sale", "Sale"},
      {"hi", "sale", "बिक्री (सेल)"},
      {"hi_en", "sale", "Sale"},
      {"en", "you_will_receive", "You'll Receive"},
      {"hi", "you_will_receive", "लेने हैं"},
      {"hi_en", "you_will_receive", "Lene Hain"},
      {"en", "paid", "PAID"},
      {"hi", "paid", "पूर्ण भुगतान"},
      {"hi_en", "paid", "PAID"},
      {"en", "add_party", "Add Party"},
      {"hi", "add_party", "पार्टी जोड़ें"},
      {"hi_en", "add_party", "Party Add Karein"},
      {"en", "credit_note", "Sale Return / Cr. Note"},
      {"hi", "credit_note", "बिक्री वापसी / क्रेडिट नोट"},
      {"hi_en", "credit_note", "Sale Return / Cr. Note"},
      {"en", "stock_summary", "Stock Summary"},
      {"hi", "stock_summary", "स्टॉक समरी"},
      {"hi_en", "stock_summary", "Stock Summary"},
      {"hi", "original", "मूल (Original)"},
      {"hi_en", "language", "Bhasha"},
      {"hi_en", "dashboard", "Dashboard"},
      {"gu", "sale", "વેચાણ"},
      {"mr", "sale", "विक्री"},
      {"bn", "sale", "বিক্রয়"},
      {"ta", "sale", "விற்பனை"},
      {"te", "sale", "అమ్మకం"},
      {"kn", "sale", "ಮಾರಾಟ"},
      {"ml", "sale", "വിൽപന"},
      {"pa", "sale", "ਵਿਕਰੀ"},
      {"or", "sale", "ବିକ୍ରୟ"},
      {"gu", "you_will_receive", "લેવાના છે"},
      {"mr", "you_will_receive", "येणे बाकी"},
      {"bn", "you_will_receive", "পাওনা টাকা"},
      {"ta", "you_will_receive", "வரவேண்டியது"},
      {"te", "you_will_receive", "రావలసినవి"},
      {"kn", "you_will_receive", "ಬರಬೇಕಾದ ಮೊತ್ತ"},
      {"ml", "you_will_receive", "കിട്ടാനുള്ളത്"},
      {"pa", "you_will_receive", "ਲੈਣੇ ਹਨ"},
      {"or", "you_will_receive", "ପାଇବାକୁ ଥିବା"},
      {"gu", "paid", "ચૂકવેલ"},
      {"mr", "paid", "भरले"},
      {"bn", "paid", "পরিশোধিত"},
      {"ta", "paid", "செலுத்தப்பட்டது"},
      {"te", "paid", "చెల్లించబడింది"},
      {"kn", "paid", "ಪಾವತಿಸಲಾಗಿದೆ"},
      {"ml", "paid", "നൽകി"},
      {"pa", "paid", "ਭੁਗਤਾਨ ਕੀਤਾ"},
      {"or", "paid", "ପୈଠ"},
      {"gu", "add_party", "પાર્ટી ઉમેરો"},
      {"mr", "add_party", "पार्टी जोडा"},
      {"bn", "add_party", "পার্টি যোগ করুন"},
      {"ta", "add_party", "பார்ட்டி சேர்க்க"},
      {"te", "add_party", "పార్టీని జోడించు"},
      {"kn", "add_party", "ಪಾರ್ಟಿ ಸೇರಿಸಿ"},
      {"ml", "add_party", "പാർട്ടിയെ ചേർക്കുക"},
      {"pa", "add_party", "ਪਾਰਟੀ ਸ਼ਾਮਲ ਕਰੋ"},
      {"or", "add_party", "ପାର୍ଟି ଯୋଡନ୍ତୁ"},
      {"gu", "credit_note", "વેચાણ પરત / ક્રેડિટ નોટ"},
      {"mr", "credit_note", "विक्री परतावा / क्रेडिट नोट"},
      {"bn", "credit_note", "বিক্রয় ফেরত / ক্রেডিট নোট"},
      {"ta", "credit_note", "விற்பனை திரும்புதல் / கிரெடிட் நோட்"},
      {"te", "credit_note", "అమ్మకపు వాపసు / క్రెడిట్ నోట్"},
      {"kn", "credit_note", "ಮಾರಾಟ ವಾಪಸ್ / ಕ್ರೆಡಿಟ್ ನೋಟ್"},
      {"ml", "credit_note", "വിൽപ്പന റിട്ടേൺ / ക്രെഡിറ്റ് നോട്ട്"},
      {"pa", "credit_note", "ਵਿਕਰੀ ਵਾਪਸੀ / ਕ੍ਰੈਡਿਟ ਨੋਟ"},
      {"or", "credit_note", "ବିକ୍ରୟ ଫେରସ୍ତ / କ୍ରେଡିଟ୍ ନୋଟ୍"},
  };
  for (const Given& g : given) {
    // A mismatch does not end the loop, so one run reports every wrong text along with its
    // language and key.
    EXPECT_EQ(LocalizationService::text(g.code, g.key).toStdString(), g.text) << g.code << " " << g.key;
  }
}

// One call of translate with its expected result; the fields before the last are its arguments in
// order.
struct Case {
  bool dual;
  const char* key;
  const char* primary;
  const char* secondary;
  const char* expected;
};

TEST(LocalizationTranslate, LookupFallbacksAndDualDisplay) {
  // The rows fix these rules. An unknown or empty primary code falls back to English, so "xx"
  // gives "Sale", while an unknown or empty secondary code falls back to Hindi. A key found in no
  // table comes back unchanged, and keys are case-sensitive: "SALE" under Hindi stays "SALE".
  // Single display ignores the secondary language. Dual display appends the second text in
  // parentheses, but shows one text when both are equal, as for "paid" in English and hi_en.
  const Case cases[] = {
      // single-language display
      {false, "sale", "en", "hi", "Sale"},
      {false, "sale", "hi", "hi", "बिक्री (सेल)"},
      {false, "sale", "xx", "hi", "Sale"},
      {false, "sale", "", "hi", "Sale"},
      {false, "show_all", "ta", "ta", "அனைத்தையும் காட்டு"},
      {false, "sale", "ta", "ta", "விற்பனை"},
      {false, "sales_hub", "hi", "hi", "sales_hub"},
      {false, "Sale", "en", "hi", "Sale"},
      {false, "SALE", "hi", "hi", "SALE"},
      // dual display
      {true, "sale", "en", "hi", "Sale (बिक्री (सेल))"},
      {true, "paid", "en", "hi_en", "PAID"},
      {true, "dashboard", "en", "hi_en", "Dashboard"},
      {true, "you_will_receive", "en", "hi_en", "You'll Receive (Lene Hain)"},
      {true, "show_all", "en", "gu", "Show All (બધું બતાવો)"},
      {true, "sale", "gu", "gu", "વેચાણ"},
      {true, "add_party", "en", "kn", "Add Party (ಪಾರ್ಟಿ ಸೇರಿಸಿ)"},
      {true, "show_all", "ta", "hi", "அனைத்தையும் காட்டு (सभी दिखाएँ)"},
      {true, "sale", "hi", "hi", "बिक्री (सेल)"},
      {true, "sale", "en", "en", "Sale"},
      {true, "sale", "en", "zz", "Sale (बिक्री (सेल))"},
      {true, "sale", "en", "", "Sale (बिक्री (सेल))"},
      {true, "sales_hub", "en", "hi", "sales_hub"},
      {true, "sale", "hi", "en", "बिक्री (सेल) (Sale)"},
      {true, "sale", "xx", "hi", "Sale (बिक्री (सेल))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(service().translate(c.dual, c.key, c.primary, c.secondary).toStdString(), c.expected)
        << (c.dual ? "dual " : "single ") << c.key << " " << c.primary << "/" << c.secondary;
  }
}

TEST(LocalizationTranslate, DefaultSettingsShowPlainEnglishForEveryKey) {
  for (const QString& key : LocalizationService::keys("en")) {
    const QString english = LocalizationService::text("en", key);
    // The secondary code is Hindi on purpose: with dual display off it must leave no trace in the
    // result.
    EXPECT_EQ(service().translate(false, key, "en", "hi"), english) << key.toStdString();
    // Dual display with both codes English, as after picking English: still no parentheses.
    EXPECT_EQ(service().translate(true, key, "en", "en"), english) << key.toStdString();
  }
}

}  // namespace
