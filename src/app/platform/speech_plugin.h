#pragma once

#include "platform/platform_plugin.h"

#include <functional>

namespace zelk {

// Speech recognition for voice billing.
class SpeechPlugin : public PlatformPlugin {
 public:
  QString channel() const override { return channels::kSpeech; }
  virtual bool isAvailable() const = 0;
  // Listens in `localeId` (such as "hi_IN"); `onResult` gets the words heard so far and whether
  // they are final. False when listening cannot start.
  virtual bool listen(const QString& localeId, std::function<void(const QString& words, bool final)> onResult) = 0;
  virtual void stop() = 0;
};

}  // namespace zelk
