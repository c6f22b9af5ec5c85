#ifdef ZELK_HAVE_POCKETSPHINX

#include "host/plugins/pocketsphinx_speech.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace zelk::host {
namespace {

// Silence of a given length, then the end of the input.
class SilenceSource final : public SpeechAudioSource {
 public:
  SilenceSource(int totalSamples, std::atomic<int>* consumed, bool opens = true)
      : left_(totalSamples), consumed_(consumed), opens_(opens) {}
  bool start() override { return opens_; }
  int read(std::int16_t* buffer, int max) override {
    if (left_ <= 0) return -1;
    const int n = std::min(max, left_);
    std::fill(buffer, buffer + n, std::int16_t(0));
    left_ -= n;
    *consumed_ += n;
    return n;
  }
  void stop() override {}

 private:
  int left_;
  std::atomic<int>* consumed_;
  bool opens_;
};

PocketSphinxSpeech::Config configWith(int samples, std::atomic<int>* consumed, bool opens = true) {
  PocketSphinxSpeech::Config config;
  config.modelDir = PocketSphinxSpeech::installedModelDir();
  config.openSource = [=] { return std::make_unique<SilenceSource>(samples, consumed, opens); };
  return config;
}

TEST(PocketSphinxSpeech, SilenceEndsInAnEmptyFinalResultAfterThePause) {
  std::atomic<int> consumed{0};
  auto engine = PocketSphinxSpeech::create(configWith(3 * SpeechAudioSource::kSampleRate, &consumed));
  ASSERT_TRUE(engine);
  QStringList statuses;
  ASSERT_TRUE(engine->initialize([](const QString&) {}, [&](const QString& s) { statuses << s; }));
  std::vector<std::pair<QString, bool>> results;
  SpeechListenOptions options;
  ASSERT_TRUE(engine->listen(options, [&](const QString& words, bool final) { results.emplace_back(words, final); }));
  EXPECT_TRUE(engine->isListening());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty() && results.back().second; }, 20000));
  EXPECT_TRUE(results.back().first.isEmpty());
  EXPECT_FALSE(engine->isListening());
  EXPECT_TRUE(statuses.contains("done"));
  // The 2 s pause ended it, not the end of the 3 s of input.
  EXPECT_GE(consumed.load(), 2 * SpeechAudioSource::kSampleRate);
  EXPECT_LT(consumed.load(), 3 * SpeechAudioSource::kSampleRate);
}

TEST(PocketSphinxSpeech, WithoutModelOrSourceItIsUnavailable) {
  std::atomic<int> consumed{0};
  PocketSphinxSpeech::Config missing = configWith(100, &consumed);
  QTemporaryDir empty;
  missing.modelDir = empty.path();
  EXPECT_FALSE(PocketSphinxSpeech::create(missing));
  auto engine = PocketSphinxSpeech::create(configWith(100, &consumed, false));
  ASSERT_TRUE(engine);
  EXPECT_FALSE(engine->initialize({}, {}));
  EXPECT_FALSE(engine->listen(SpeechListenOptions{}, [](const QString&, bool) {}));
  // Listening that could send audio to a service is refused.
  auto local = PocketSphinxSpeech::create(configWith(100, &consumed));
  SpeechListenOptions remote;
  remote.onDeviceOnly = false;
  EXPECT_FALSE(local->listen(remote, [](const QString&, bool) {}));
}

}  // namespace
}  // namespace zelk::host

#endif
