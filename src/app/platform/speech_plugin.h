#pragma once

#include "platform/platform_plugin.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zelk {

// One word of a grammar and how it is said; results write it as `word`.
struct SpeechWord {
  QString word;
  QStringList english;    // said as these English words ("twenty five" is two); one the engine's
                          // dictionary lacks is read by the romanised Hindi letter rules, unless
                          // the word is spelled
  QStringList romanised;  // said as these romanised Hindi words, read by their letters ("do")
  bool spelled = false;   // said letter by letter ("BNC")

  bool operator==(const SpeechWord&) const = default;
};

// What may be said, for an engine that listens with a grammar: a JSGF grammar whose words are
// all in `words`. Empty: free speech in the engine's own language.
struct SpeechGrammar {
  QString jsgf;
  std::vector<SpeechWord> words;

  bool isEmpty() const { return jsgf.isEmpty(); }
  bool operator==(const SpeechGrammar&) const = default;
};

// How one listening session runs. Recognition stays on this machine: an engine that would
// send the microphone's audio to a service must refuse to listen instead.
struct SpeechListenOptions {
  bool partialResults = true;
  bool onDeviceOnly = true;
  bool autoPunctuation = false;
  bool cancelOnError = false;
  int pauseForMs = 2000;    // listening ends after this long without speech
  int listenForMs = 15000;  // and after this long at most
  SpeechGrammar grammar;    // an engine without grammars listens freely
};

// Speech recognition for voice billing. Every handler is called on the UI thread.
class SpeechPlugin : public PlatformPlugin {
 public:
  using ResultHandler = std::function<void(const QString& words, bool final)>;
  using TextHandler = std::function<void(const QString& text)>;
  using GrammarPreparer = std::function<void(const SpeechGrammar& grammar)>;

  QString channel() const override { return channels::kSpeech; }
  virtual bool isAvailable() const = 0;
  // Prepares the engine; true when it can listen. `onError` and `onStatus` receive what the
  // engine reports while it listens ("listening", "notListening", "done"). May throw.
  virtual bool initialize(TextHandler onError, TextHandler onStatus) = 0;
  // The engine's locales ("en_US"); may throw.
  virtual QStringList locales() const = 0;
  virtual bool isListening() const = 0;
  // Starts listening; `onResult` gets the words heard so far and, once, the final words. False
  // when listening cannot start. May throw.
  virtual bool listen(const SpeechListenOptions& options, ResultHandler onResult) = 0;
  virtual void stop() = 0;
  // A job that takes a grammar in ahead of a listen with it, so that the listen starts at once.
  // It runs on a worker thread, also after the engine is gone, and may throw. None: the engine
  // takes a grammar in at once.
  virtual GrammarPreparer grammarPreparer() { return {}; }
};

}  // namespace zelk
