#pragma once

#include "models/item.h"
#include "platform/speech_plugin.h"

#include <vector>

namespace zelk {

// The phrases of a spoken bill as a recogniser's grammar: quantities, units, rates and
// discounts in the words VoiceBillingParser reads, in English or romanised Hindi, around the
// names of the catalogue's items. Numbers come back as digits ("do" and "two" as "2"), so a
// spoken rate reads as one.
class VoiceBillingGrammar {
 public:
  // The recogniser hears the names of this many items at most, the first of the catalogue: it
  // prepares a grammar in time that grows with the square of its names (a second at 300, tens
  // of seconds at thousands).
  static constexpr int kMaxItems = 300;

  // None when no item has a name that can be said (names of digits or another script only):
  // the recogniser then listens freely.
  static SpeechGrammar forCatalogue(const std::vector<Item>& items);

  // The words of an item's name that can be said, lower-cased: the Latin-letter words without
  // digits ("HDMI Cable 1.5m" gives "hdmi", "cable").
  static QStringList sayableWords(const QString& name);
};

}  // namespace zelk
