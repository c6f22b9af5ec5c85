// Built only where the PocketSphinx packages were found (ZELK_WITH_POCKETSPHINX).
#ifdef ZELK_HAVE_POCKETSPHINX

#include "host/plugins/pocketsphinx_speech.h"

#include "host/plugins/speech_phones.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <pocketsphinx.h>
#include <sphinxbase/ad.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/err.h>

#include <algorithm>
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
  QByteArray freeSearch;  // the language model's search, for listening without a grammar
  QString grammar;        // the grammar of the bill search, once one was set
  ~Decoder() {
    if (ps) ps_free(ps);
    if (config) cmd_ln_free_r(config);
  }
};

struct PocketSphinxSpeech::Engine {
  QString modelDir;
  std::mutex mutex;  // held by whoever uses the decoder: a session's decoding, a preparation
  std::unique_ptr<Decoder> decoder;

  // With the mutex held.
  bool load();
  // With the mutex held and the model loaded: listens with the grammar from now on, its words
  // added to the dictionary; an empty grammar listens freely with the language model.
  void useGrammar(const SpeechGrammar& grammar);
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
  return std::unique_ptr<PocketSphinxSpeech>(new PocketSphinxSpeech(std::move(config)));
}

bool PocketSphinxSpeech::loadDecoder() {
  const std::lock_guard lock(engine_->mutex);
  return engine_->load();
}

bool PocketSphinxSpeech::Engine::load() {
  if (decoder) return true;
  const std::optional<ModelFiles> files = modelFiles(modelDir);
  if (!files) return false;
  // The decoder's own log stays quiet; a failure comes back as a missing decoder.
  err_set_logfp(nullptr);
  auto loaded = std::make_unique<Decoder>();
  const QByteArray hmm = files->hmm.toLocal8Bit(), lm = files->lm.toLocal8Bit(), dict = files->dict.toLocal8Bit();
  loaded->config =
      cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict", dict.constData(), nullptr);
  if (!loaded->config) return false;
  loaded->ps = ps_init(loaded->config);
  if (!loaded->ps) return false;
  if (const char* search = ps_get_search(loaded->ps)) loaded->freeSearch = search;
  decoder = std::move(loaded);
  return true;
}

namespace {

constexpr char kBillSearch[] = "bill";

// Every pronunciation the dictionary holds for the word: "word", then "word(2)", "word(3)"...
QStringList dictionaryPhones(ps_decoder_t* ps, const QString& word) {
  QStringList phones;
  for (int n = 1;; ++n) {
    const QByteArray key = (n == 1 ? word : word + QStringLiteral("(%1)").arg(n)).toUtf8();
    char* found = ps_lookup_word(ps, key.constData());
    if (!found) break;
    phones << QString::fromUtf8(found);
    ckd_free(found);
  }
  return phones;
}

}  // namespace

void PocketSphinxSpeech::Engine::useGrammar(const SpeechGrammar& grammar) {
  ps_decoder_t* ps = decoder->ps;
  if (grammar.isEmpty()) {
    if (!decoder->freeSearch.isEmpty()) ps_set_search(ps, decoder->freeSearch.constData());
    return;
  }
  if (grammar.jsgf != decoder->grammar) {
    const auto english = [ps](const QString& word) { return dictionaryPhones(ps, word); };
    for (const SpeechWord& word : grammar.words) {
      // The dictionary's own readings stay; the ways it lacks are added as further readings.
      const QStringList known = dictionaryPhones(ps, word.word);
      int next = int(known.size()) + 1;
      for (const QString& phones : speechWordPhones(word, english)) {
        if (known.contains(phones)) continue;
        const QString name = next == 1 ? word.word : word.word + QStringLiteral("(%1)").arg(next);
        if (ps_add_word(ps, name.toUtf8().constData(), phones.toLatin1().constData(), FALSE) >= 0) ++next;
      }
    }
    // A grammar the decoder refuses leaves free listening in place.
    if (ps_set_jsgf_string(ps, kBillSearch, grammar.jsgf.toUtf8().constData()) < 0) {
      if (!decoder->freeSearch.isEmpty()) ps_set_search(ps, decoder->freeSearch.constData());
      decoder->grammar.clear();
      return;
    }
    decoder->grammar = grammar.jsgf;
  }
  ps_set_search(ps, kBillSearch);
}

PocketSphinxSpeech::PocketSphinxSpeech(Config config)
    : config_(std::move(config)), engine_(std::make_shared<Engine>()), ui_(std::make_unique<QObject>()) {
  engine_->modelDir = config_.modelDir;
}

SpeechPlugin::GrammarPreparer PocketSphinxSpeech::grammarPreparer() {
  // Taking in a catalogue's grammar lasts about a second: a preparation ahead of the listen
  // spares the UI thread, and the session's own taking in finds the grammar in place.
  return [engine = engine_](const SpeechGrammar& grammar) {
    const std::lock_guard lock(engine->mutex);
    if (engine->load()) engine->useGrammar(grammar);
  };
}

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
  const std::lock_guard lock(engine_->mutex);
  engine_->useGrammar(options.grammar);
  ps_decoder_t* ps = engine_->decoder->ps;
  std::vector<std::int16_t> buffer(kChunkSamples);
  ps_start_utt(ps);
  std::int64_t heardSamples = 0, quietSamples = 0;
  const std::int64_t pauseSamples = std::int64_t(options.pauseForMs) * SpeechAudioSource::kSampleRate / 1000;
  const std::int64_t limitSamples = std::int64_t(options.listenForMs) * SpeechAudioSource::kSampleRate / 1000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.listenForMs + 1000);
  QString lastPartial;
  bool failed = false;
  std::vector<std::int16_t> utterance;
  utterance.reserve(std::size_t(std::max<std::int64_t>(limitSamples, 0)));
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
    utterance.insert(utterance.end(), buffer.begin(), buffer.begin() + n);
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
  // The final words come from the whole utterance decoded once more, its cepstral mean taken
  // from itself: while listening the mean is carried over from earlier utterances (at first the
  // model's own), which heard the start of a session's first phrase poorly.
  QString words;
  if (!utterance.empty()) {
    ps_start_utt(ps);
    ps_process_raw(ps, utterance.data(), utterance.size(), FALSE, TRUE);
    // A grammar's search has no final words when the speech ended inside a phrase
    // ("2 kilo chawal aur"); then the words heard up to there are the result.
    const char* heardSoFar = ps_get_hyp(ps, nullptr);
    words = heardSoFar ? QString::fromUtf8(heardSoFar).trimmed() : QString();
    ps_end_utt(ps);
    if (const char* hyp = ps_get_hyp(ps, nullptr)) words = QString::fromUtf8(hyp).trimmed();
  }
  post([this, session, words] {
    if (session != session_) return;
    listening_ = false;
    if (onResult_) onResult_(words, true);
    if (onStatus_) onStatus_(QStringLiteral("done"));
  });
}

}  // namespace zelk::host

#endif  // ZELK_HAVE_POCKETSPHINX
