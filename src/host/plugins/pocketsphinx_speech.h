#pragma once

#include "platform/speech_plugin.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zelk::host {

// Microphone samples for the recogniser: 16 kHz, mono, 16-bit.
class SpeechAudioSource {
 public:
  static constexpr int kSampleRate = 16000;
  virtual ~SpeechAudioSource() = default;
  // Opens the device; false when there is none.
  virtual bool start() = 0;
  // Up to `max` samples into `buffer`: how many were read, 0 when none are ready yet, below 0
  // when the source failed.
  virtual int read(std::int16_t* buffer, int max) = 0;
  virtual void stop() = 0;
};

// The default input through sphinxbase's PulseAudio reader; the device is opened on start().
std::unique_ptr<SpeechAudioSource> makePulseAudioSource();

// Recognition on this PC with PocketSphinx and its US English model: nothing leaves the
// machine. A listen with a grammar (voice billing's bill phrases) hears only its phrases, with
// romanised Hindi words said in the model's English phones. Audio is decoded on a worker
// thread; results reach the handlers on the thread that created the engine (the UI thread).
// A grammar is taken in on the decoding thread, or ahead of it by `grammarPreparer()`.
class PocketSphinxSpeech final : public SpeechPlugin {
 public:
  struct Config {
    QString modelDir;  // holds en-us/, en-us.lm.bin and cmudict-en-us.dict
    std::function<std::unique_ptr<SpeechAudioSource>()> openSource = makePulseAudioSource;
  };
  // The model folder the installed package names, or empty.
  static QString installedModelDir();
  // None when the model's files are missing; the model itself loads on first use.
  static std::unique_ptr<PocketSphinxSpeech> create(Config config);
  ~PocketSphinxSpeech() override;

  bool isAvailable() const override { return true; }
  // False when the model does not load or no audio source opens (it is closed again at once).
  bool initialize(TextHandler onError, TextHandler onStatus) override;
  QStringList locales() const override { return {QStringLiteral("en_US")}; }
  bool isListening() const override { return listening_; }
  bool listen(const SpeechListenOptions& options, ResultHandler onResult) override;
  void stop() override;
  // Loads the model and takes the grammar in; waits while a session decodes.
  GrammarPreparer grammarPreparer() override;

 private:
  struct Decoder;
  // The decoder and its lock, shared with preparations that may outlive the engine.
  struct Engine;
  explicit PocketSphinxSpeech(Config config);
  bool loadDecoder();
  void run(std::unique_ptr<SpeechAudioSource> source, SpeechListenOptions options, unsigned session);
  void post(std::function<void()> call);
  void join();

  Config config_;
  std::shared_ptr<Engine> engine_;
  std::unique_ptr<QObject> ui_;  // lives on the UI thread: results are queued to it
  TextHandler onError_, onStatus_;
  ResultHandler onResult_;
  std::thread worker_;
  std::atomic<bool> stopRequested_{false};
  bool listening_ = false;
  unsigned session_ = 0;
};

}  // namespace zelk::host
