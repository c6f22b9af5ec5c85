/*
 * Wraps the registered speech plug-in for one listener at a time. initialize() installs callbacks
 * once per plug-in, and these read onError_ and onStopped_ when they fire, so startListening only
 * swaps the handlers. A session number ties results to the call that asked for them. Exceptions
 * thrown by the plug-in are caught here and become false or an empty result.
 */
#include "services/voice_recognition_service.h"

#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "platform/speech_plugin.h"

namespace zelk {

VoiceRecognitionService& VoiceRecognitionService::instance() {
  static VoiceRecognitionService service;
  return service;
}

SpeechPlugin* VoiceRecognitionService::plugin() const {
  return platformRegistry().get<SpeechPlugin>(channels::kSpeech);
}

void VoiceRecognitionService::reset() {
  initialisedWith_ = nullptr;
  available_ = false;
  preferredLocale_ = QStringLiteral("en_IN");
  onError_ = {};
  onStopped_ = {};
  ++session_;
}

bool VoiceRecognitionService::initialize() {
  SpeechPlugin* speech = plugin();
  // The pointer is compared as well, so a plug-in registered later is initialised in its turn;
  // after a failure available_ is false and the next call tries again.
  if (available_ && speech == initialisedWith_) return true;
  available_ = false;
  initialisedWith_ = speech;
  if (!speech) return false;
  try {
    available_ = speech->initialize(
        [this](const QString& error) {
          debugLog(QStringLiteral("🎙️ Speech error: ") + error);
          if (onError_) onError_(error);
        },
        [this](const QString& status) {
          debugLog(QStringLiteral("🎙️ Speech status: ") + status);
          if ((status == QLatin1String("done") || status == QLatin1String("notListening")) && onStopped_)
            onStopped_(status);
        });
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("🎙️ Speech init exception: "), e);
    available_ = false;
  }
  if (!available_) return false;
  try {
    const QStringList locales = speech->locales();
    QString chosen;
    // Hindi is searched through the whole list first: "en_IN", "hi_IN" gives "hi_IN". With no hit
    // in either pass the earlier value stays.
    for (const QString& id : locales)
      if (id.toLower().startsWith(QLatin1String("hi"))) {
        chosen = id;
        break;
      }
    if (chosen.isEmpty())
      for (const QString& id : locales)
        if (id.toLower().contains(QLatin1String("in"))) {
          chosen = id;
          break;
        }
    if (!chosen.isEmpty()) preferredLocale_ = chosen;
  } catch (const std::exception&) {
    // The preferred locale is only a note; the recogniser works without it.
  }
  return true;
}

bool VoiceRecognitionService::startListening(ResultHandler onResult, EventHandler onError, EventHandler onStopped,
                                             SpeechGrammar grammar) {
  if (!initialize()) return false;
  SpeechPlugin* speech = initialisedWith_;
  try {
    // Stops before the handlers are replaced, so a status reported during stop() goes to the
    // caller it belongs to.
    if (speech->isListening()) speech->stop();
    // The callback below keeps this number by value; a later start or reset() raises session_, and
    // late results are then dropped.
    const unsigned session = ++session_;
    onError_ = std::move(onError);
    onStopped_ = std::move(onStopped);
    SpeechListenOptions options;
    options.grammar = std::move(grammar);
    return speech->listen(options, [this, session, onResult = std::move(onResult)](const QString& words, bool final) {
      // A result of an earlier caller's session reaches nobody.
      if (session != session_ || !onResult) return;
      onResult(words, final);
    });
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("🎙️ Speech listen exception: "), e);
    return false;
  }
}

SpeechPlugin::GrammarPreparer VoiceRecognitionService::grammarPreparer() const {
  SpeechPlugin* speech = plugin();
  if (!speech) return {};
  try {
    return speech->grammarPreparer();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("🎙️ Speech grammar exception: "), e);
    return {};
  }
}

void VoiceRecognitionService::stopListening() {
  SpeechPlugin* speech = initialisedWith_;
  // A plug-in no longer registered is not called. The session and handlers are left in place, so a
  // final result after the stop still reaches its caller.
  if (!speech || speech != plugin()) return;
  try {
    if (speech->isListening()) speech->stop();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("🎙️ Speech stop exception: "), e);
  }
}

}  // namespace zelk
