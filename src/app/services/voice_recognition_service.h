#pragma once

#include "platform/speech_plugin.h"

#include <QString>

#include <functional>

namespace zelk {

// The one speech recogniser of the application, shared by every voice billing dialog, over
// the platform's speech plug-in. Listens for one caller at a time.
class VoiceRecognitionService {
 public:
  using ResultHandler = std::function<void(const QString& words, bool final)>;
  // What the recogniser reports while listening: an error, or that it stopped.
  using EventHandler = std::function<void(const QString& text)>;

  static VoiceRecognitionService& instance();

  // True when the recogniser is ready; initialises it once, and again after a failure.
  bool initialize();
  // Starts listening (stopping a session still running first); `onResult` gets every partial
  // and the final result. With a grammar, a recogniser that takes one hears only its phrases.
  // False when the recogniser cannot be initialised or cannot start.
  bool startListening(ResultHandler onResult, EventHandler onError = {}, EventHandler onStopped = {},
                      SpeechGrammar grammar = {});
  // What takes a grammar into the recogniser ahead of listening, to run on a worker thread;
  // none when there is no recogniser or it takes a grammar in at once.
  SpeechPlugin::GrammarPreparer grammarPreparer() const;
  // Stops listening; nothing when not listening.
  void stopListening();
  bool isAvailable() const { return available_; }
  // The locale preferred after initialising: the first Hindi one, else the first Indian one,
  // else "en_IN". Listening itself uses the engine's default language.
  const QString& preferredLocale() const { return preferredLocale_; }

  // Forgets the plug-in and the initialisation (tests install other plug-ins).
  void reset();

 private:
  SpeechPlugin* plugin() const;

  SpeechPlugin* initialisedWith_ = nullptr;
  bool available_ = false;
  QString preferredLocale_ = QStringLiteral("en_IN");
  EventHandler onError_;
  EventHandler onStopped_;
  unsigned session_ = 0;
};

}  // namespace zelk
