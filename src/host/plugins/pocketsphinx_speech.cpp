// Built only where the PocketSphinx packages were found (ZELK_WITH_POCKETSPHINX).
#ifdef ZELK_HAVE_POCKETSPHINX

#include "host/plugins/pocketsphinx_speech.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <pocketsphinx.h>
#include <sphinxbase/ad.h>
#include <sphinxbase/err.h>

#include <chrono>
#include <optional>
#include <vector>

namespace zelk::host {
namespace {

constexpr int kChunkSamples = SpeechAudioSource::kSampleRate / 10;  // 100 ms

class PulseAudioSource final : public SpeechAudioSource {
 public:
  ~PulseAudioSource() override { stop(); }
  bool start() override {
    if (device_) return true;
    device_ = ad_open_dev(nullptr, kSampleRate);
    if (!device_) return false;
    if (ad_start_rec(device_) < 0) {
      stop();
      return false;
    }
    return true;
  }
  int read(std::int16_t* buffer, int max) override { return device_ ? ad_read(device_, buffer, max) : -1; }
  void stop() override {
    if (!device_) return;
    ad_stop_rec(device_);
    ad_close(device_);
    device_ = nullptr;
  }

 private:
  ad_rec_t* device_ = nullptr;
};

}  // namespace

std::unique_ptr<SpeechAudioSource> makePulseAudioSource() { return std::make_unique<PulseAudioSource>(); }

struct PocketSphinxSpeech::Decoder {
  cmd_ln_t* config = nullptr;
  ps_decoder_t* ps = nullptr;
  ~Decoder() {
    if (ps) ps_free(ps);
    if (config) cmd_ln_free_r(config);
  }
};

QString PocketSphinxSpeech::installedModelDir() {
#ifdef ZELK_POCKETSPHINX_MODEL_DIR
  return QStringLiteral(ZELK_POCKETSPHINX_MODEL_DIR);
#else
  return {};
#endif
}

namespace {

struct ModelFiles {
  QString hmm, lm, dict;
};

std::optional<ModelFiles> modelFiles(const QString& modelDir) {
  const QDir dir(modelDir);
  ModelFiles files{dir.filePath(QStringLiteral("en-us/en-us")), dir.filePath(QStringLiteral("en-us/en-us.lm.bin")),
                   dir.filePath(QStringLiteral("en-us/cmudict-en-us.dict"))};
  if (modelDir.isEmpty() || !QFileInfo(files.hmm).isDir() || !QFileInfo::exists(files.lm) ||
      !QFileInfo::exists(files.dict))
    return std::nullopt;
  return files;
}

}  // namespace

std::unique_ptr<PocketSphinxSpeech> PocketSphinxSpeech::create(Config config) {
  // The model is only looked for here; it loads (a second or two) when voice billing first
  // listens, so the application starts as fast without it.
  if (!modelFiles(config.modelDir)) return nullptr;
  return std::unique_ptr<PocketSphinxSpeech>(new PocketSphinxSpeech(std::move(config), nullptr));
}

bool PocketSphinxSpeech::loadDecoder() {
  if (decoder_) return true;
  const std::optional<ModelFiles> files = modelFiles(config_.modelDir);
  if (!files) return false;
  // The decoder's own log stays quiet; a failure comes back as a missing decoder.
  err_set_logfp(nullptr);
  auto decoder = std::make_unique<Decoder>();
  const QByteArray hmm = files->hmm.toLocal8Bit(), lm = files->lm.toLocal8Bit(), dict = files->dict.toLocal8Bit();
  decoder->config =
      cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict", dict.constData(), nullptr);
  if (!decoder->config) return false;
  decoder->ps = ps_init(decoder->config);
  if (!decoder->ps) return false;
  decoder_ = std::move(decoder);
  return true;
}

PocketSphinxSpeech::PocketSphinxSpeech(Config config, std::unique_ptr<Decoder> decoder)
    : config_(std::move(config)), decoder_(std::move(decoder)), ui_(std::make_unique<QObject>()) {}

PocketSphinxSpeech::~PocketSphinxSpeech() {
  stopRequested_ = true;
  join();
}

void PocketSphinxSpeech::join() {
  if (worker_.joinable()) worker_.join();
}

void PocketSphinxSpeech::post(std::function<void()> call) {
  QMetaObject::invokeMethod(ui_.get(), std::move(call), Qt::QueuedConnection);
}

bool PocketSphinxSpeech::initialize(TextHandler onError, TextHandler onStatus) {
  onError_ = std::move(onError);
  onStatus_ = std::move(onStatus);
  if (!loadDecoder()) return false;
  // The microphone is opened only to see that there is one, and closed again at once.
  std::unique_ptr<SpeechAudioSource> probe = config_.openSource ? config_.openSource() : nullptr;
  if (!probe || !probe->start()) return false;
  probe->stop();
  return true;
}

bool PocketSphinxSpeech::listen(const SpeechListenOptions& options, ResultHandler onResult) {
  // Decoding happens here; no option may send the audio elsewhere.
  if (!options.onDeviceOnly) return false;
  stop();
  if (!loadDecoder()) return false;
  std::unique_ptr<SpeechAudioSource> source = config_.openSource ? config_.openSource() : nullptr;
  if (!source || !source->start()) return false;
  onResult_ = std::move(onResult);
  stopRequested_ = false;
  listening_ = true;
  const unsigned session = ++session_;
  if (onStatus_) onStatus_(QStringLiteral("listening"));
  worker_ = std::thread([this, s = std::move(source), options, session]() mutable { run(std::move(s), options, session); });
  return true;
}

void PocketSphinxSpeech::stop() {
  stopRequested_ = true;
  join();
  if (listening_) {
    listening_ = false;
    ++session_;  // what the stopped session still posts reaches nobody
    if (onStatus_) onStatus_(QStringLiteral("notListening"));
  }
}

void PocketSphinxSpeech::run(std::unique_ptr<SpeechAudioSource> source, SpeechListenOptions options,
                             unsigned session) {
  ps_decoder_t* ps = decoder_->ps;
  std::vector<std::int16_t> buffer(kChunkSamples);
  ps_start_utt(ps);
  std::int64_t heardSamples = 0, quietSamples = 0;
  const std::int64_t pauseSamples = std::int64_t(options.pauseForMs) * SpeechAudioSource::kSampleRate / 1000;
  const std::int64_t limitSamples = std::int64_t(options.listenForMs) * SpeechAudioSource::kSampleRate / 1000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.listenForMs + 1000);
  QString lastPartial;
  bool failed = false;
  while (!stopRequested_) {
    const int n = source->read(buffer.data(), kChunkSamples);
    if (n < 0) {
      failed = true;
      break;
    }
    if (n == 0) {
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    ps_process_raw(ps, buffer.data(), static_cast<size_t>(n), FALSE, FALSE);
    heardSamples += n;
    quietSamples = ps_get_in_speech(ps) ? 0 : quietSamples + n;
    if (options.partialResults) {
      const char* hyp = ps_get_hyp(ps, nullptr);
      const QString words = hyp ? QString::fromUtf8(hyp).trimmed() : QString();
      if (words != lastPartial) {
        lastPartial = words;
        post([this, session, words] {
          if (session == session_ && onResult_) onResult_(words, false);
        });
      }
    }
    if (quietSamples >= pauseSamples || heardSamples >= limitSamples) break;
  }
  source->stop();
  ps_end_utt(ps);
  if (stopRequested_) return;
  if (failed) {
    post([this, session] {
      if (session != session_) return;
      listening_ = false;
      if (onError_) onError_(QStringLiteral("error_audio"));
      if (onStatus_) onStatus_(QStringLiteral("done"));
    });
    return;
  }
  const char* hyp = ps_get_hyp(ps, nullptr);
  const QString words = hyp ? QString::fromUtf8(hyp).trimmed() : QString();
  post([this, session, words] {
    if (session != session_) return;
    listening_ = false;
    if (onResult_) onResult_(words, true);
    if (onStatus_) onStatus_(QStringLiteral("done"));
  });
}

}  // namespace zelk::host

#endif  // ZELK_HAVE_POCKETSPHINX
