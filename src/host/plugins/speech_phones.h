#pragma once

#include "platform/speech_plugin.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zelk::host {

// Pronunciations are written in the phones of the installed US English model (ARPAbet without
// stress marks, separated by spaces: "CH AA V AH L").

// How a word of romanised Hindi is said, read by its letters: up to `limit` readings, the
// likeliest first. The spelling leaves open whether an "a" is short or long, an "ai" a vowel of
// its own or two, and a "w" a v or a w; each reading settles them differently. None for a word
// without letters.
QStringList romanisedHindiPhones(const QString& word, int limit = 4);

// The word said letter by letter ("bnc": "B IY EH N S IY").
QString letterPhones(const QString& word);

// Every way a grammar's word is said, each once, at most `limit`: letter by letter when it is
// spelled, then its English words as `englishPhones` pronounces them (none: the dictionary does
// not know the word), then its romanised Hindi words.
QStringList speechWordPhones(const SpeechWord& word, const std::function<QStringList(const QString&)>& englishPhones,
                             int limit = 8);

}  // namespace zelk::host
