#pragma once

#include "models/item.h"
#include "services/voice_parsed_item.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace zelk {

// Reads a spoken or typed sentence listing goods, in English, romanised Hindi or a mix
// ("2 kg chawal aur 1 packet namak rate 40"), as bill lines matched against the catalogue.
// Pure: nothing is kept between calls.
class VoiceBillingParser {
 public:
  // The lines in the order of their phrases; an empty or blank text gives none.
  static std::vector<VoiceParsedItem> parseSpeech(const QString& text, const std::vector<Item>& items);

  // The sentence lower-cased and cut into item phrases at "aur", "and", "plus", a "+" between
  // words, ",", ";" and line breaks; a discount after "aur"/"and" stays with its item.
  static QStringList splitIntoItemPhrases(const QString& text);
  // One line, or none when the phrase names nothing once its quantity, unit, rate, discount
  // and filler words are taken out.
  static std::optional<VoiceParsedItem> parseSinglePhrase(const QString& phrase, const std::vector<Item>& items);
  // The first item named exactly like the key, else the first whose name contains the key or
  // lies within it, else the one sharing the most words of three letters or more (the earlier
  // on a tie). Items without a name are never matched.
  static const Item* matchCatalogItem(const QString& key, const std::vector<Item>& items);
  // The first character of every space-separated word upper-cased, the rest left as it is.
  static QString capitalizeWords(const QString& text);

  // The value of a spoken number word ("dedh" 1.5, "twenty" 20), or none.
  static std::optional<double> numberWord(const QString& lowerWord);
  // The unit a spoken word names ("kilo" "Kg", "dabba" "Box"), or none.
  static std::optional<QString> unitWord(const QString& lowerWord);

  // Every number word with its value, and every unit word with its unit, as numberWord and
  // unitWord read them (a recogniser's grammar is built from them).
  static const std::vector<std::pair<QString, double>>& numberWords();
  static const std::vector<std::pair<QString, QString>>& unitWords();
};

}  // namespace zelk
