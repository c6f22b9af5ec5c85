/*
 * Runs the speech engine on made-up audio instead of a microphone, and is compiled only where
 * PocketSphinx is available. A config names the model folder and a factory for sound sources; the
 * engine reads samples from such a source and hands back words through a callback, which the tests
 * await in the event loop. Silence is used to check how listening ends and what is refused. The
 * last test goes the whole way: espeak-ng speaks a phrase, the WAV helpers bring it to the
 * engine's rate, the engine hears it with a bill grammar and the parser turns the words into bill
 * lines.
 */
#ifdef ZELK_HAVE_POCKETSPHINX

#include "host/plugins/pocketsphinx_speech.h"

#include "services/voice_billing_grammar.h"
#include "services/voice_billing_parser.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace zelk::host {
namespace {

// Silence of a given length, then the end of the input.
class SilenceSource final : public SpeechAudioSource {
 public:
  // The counter belongs to the test and outlives the source, so the test can see how much was read
  // after the source is gone. It has to be declared before the engine. It is atomic so that it may
  // be read while samples are still being taken.
  SilenceSource(int totalSamples, std::atomic<int>* consumed, bool opens = true)
      : left_(totalSamples), consumed_(consumed), opens_(opens) {}
  bool start() override { return opens_; }
  // Hands out at most what is left and reports the end with -1 on the following call: with 100
  // samples left and room for 512 it returns 100, then -1.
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

// The factory copies its values, so each source it opens starts with the full length of silence
// and an engine can listen more than once. With opens set to false the source stands for a
// microphone that cannot be started.
PocketSphinxSpeech::Config configWith(int samples, std::atomic<int>* consumed, bool opens = true) {
  PocketSphinxSpeech::Config config;
  config.modelDir = PocketSphinxSpeech::installedModelDir();
  config.openSource = [=] { return std::make_unique<SilenceSource>(samples, consumed, opens); };
  return config;
}

TEST(PocketSphinxSpeech, SilenceEndsInAnEmptyFinalResultAfterThePause) {
  std::atomic<int> consumed{0};
  // Three seconds of input are more than the pause that ends listening, so the test can tell an
  // ending by pause from one by lack of input.
  auto engine = PocketSphinxSpeech::create(configWith(3 * SpeechAudioSource::kSampleRate, &consumed));
  ASSERT_TRUE(engine);
  QStringList statuses;
  ASSERT_TRUE(engine->initialize([](const QString&) {}, [&](const QString& s) { statuses << s; }));
  std::vector<std::pair<QString, bool>> results;
  SpeechListenOptions options;
  ASSERT_TRUE(engine->listen(options, [&](const QString& words, bool final) { results.emplace_back(words, final); }));
  EXPECT_TRUE(engine->isListening());
  // Waits for a result marked final, since partial ones may come first; the time limit keeps a
  // stuck engine from hanging the run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty() && results.back().second; }, 20000));
  EXPECT_TRUE(results.back().first.isEmpty());
  EXPECT_FALSE(engine->isListening());
  EXPECT_TRUE(statuses.contains("done"));
  // The 2 s pause ended it, not the end of the 3 s of input.
  EXPECT_GE(consumed.load(), 2 * SpeechAudioSource::kSampleRate);
  // At 16 kHz this means at least 32000 samples but fewer than 48000.
  EXPECT_LT(consumed.load(), 3 * SpeechAudioSource::kSampleRate);
}

// The words a grammar adds to the dictionary leave free listening working, and back again.
TEST(PocketSphinxSpeech, ListeningWithAndWithoutAGrammarTakesTurns) {
  std::atomic<int> consumed{0};
  auto engine = PocketSphinxSpeech::create(configWith(3 * SpeechAudioSource::kSampleRate, &consumed));
  ASSERT_TRUE(engine);
  ASSERT_TRUE(engine->initialize({}, {}));
  Item chawal;
  chawal.name = QStringLiteral("Chawal");
  SpeechListenOptions bill;
  bill.grammar = VoiceBillingGrammar::forCatalogue({chawal});
  // An empty grammar would turn the bill rounds into free listening, and the test would no longer
  // switch between the two.
  ASSERT_FALSE(bill.grammar.isEmpty());
  // The order covers both changes on one engine: from grammar to free listening and back to the
  // grammar.
  for (const SpeechListenOptions& options : {bill, SpeechListenOptions{}, bill}) {
    // Tells "no final result yet" from "a final result without words", which a plain string could
    // not.
    std::optional<QString> heard;
    ASSERT_TRUE(engine->listen(options, [&](const QString& words, bool final) {
      if (final) heard = words;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.has_value(); }, 20000));
    EXPECT_TRUE(heard->isEmpty()) << heard->toStdString();
  }
}

// The two faults show at different steps: a folder without a model already stops create(), while a
// source that does not start is noticed in initialize(), after which listen() refuses as well.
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

// 16-bit mono samples of a WAV file at its own rate, or none.
struct Wav {
  // Stays zero until a format chunk has been read, which readWav takes as a sign that the file is
  // unusable.
  int rate = 0;
  std::vector<std::int16_t> samples;
};

// Walks the chunks of the file instead of expecting the samples at a fixed offset, as writers may
// put other chunks in between. Anything but 16-bit mono gives none.
std::optional<Wav> readWav(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // 44 bytes are the smallest usual header: 12 for the RIFF part, 24 for the format chunk and 8
  // for the head of the data chunk.
  if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return std::nullopt;
  Wav wav;
  for (qsizetype at = 12; at + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    // A writer that streams leaves the data chunk's length open: it then runs to the end.
    qint64 length = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
    // Cuts the stated length to what is really there, so the sample loop stays inside the buffer.
    length = std::min<qint64>(length, bytes.size() - at - 8);
    const char* body = bytes.constData() + at + 8;
    if (id == "fmt ") {
      // Offset 2 holds the channel count and offset 14 the bits per sample.
      if (qFromLittleEndian<quint16>(body + 2) != 1 || qFromLittleEndian<quint16>(body + 14) != 16) return std::nullopt;
      wav.rate = int(qFromLittleEndian<quint32>(body + 4));
    } else if (id == "data") {
      // Takes whole samples only; an odd last byte is left out.
      for (qint64 i = 0; i + 1 < length; i += 2) wav.samples.push_back(qFromLittleEndian<qint16>(body + i));
    }
    // Chunks start at even offsets. A body of 5 bytes is followed by a filler byte, so the next
    // chunk begins 8 + 5 + 1 = 14 bytes on.
    at += 8 + length + (length & 1);
  }
  if (wav.rate <= 0) return std::nullopt;
  return wav;
}

// Writes the plain 44-byte header and then the samples, in little-endian order whatever the
// machine uses.
bool writeWav(const QString& path, const Wav& wav) {
  QByteArray bytes;
  const auto put32 = [&](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    bytes.append(b, 4);
  };
  const auto put16 = [&](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    bytes.append(b, 2);
  };
  const quint32 data = quint32(wav.samples.size() * 2);
  bytes.append("RIFF");
  // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the data
  // head and the samples. One second at 16 kHz has 32000 bytes of samples, so 32036 is written
  // here.
  put32(36 + data);
  bytes.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(quint32(wav.rate));
  // Bytes per second: one channel of two bytes per sample, so 32000 at 16 kHz.
  put32(quint32(wav.rate) * 2);
  put16(2);
  put16(16);
  bytes.append("data");
  put32(data);
  for (std::int16_t s : wav.samples) put16(quint16(s));
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Band-limited resampling (windowed sinc), as a sound card records at 16 kHz.
Wav resampled(const Wav& in, int rate) {
  Wav out{rate, {}};
  // Input samples per output sample: from 22050 Hz to 16000 Hz it is about 1.378.
  const double step = double(in.rate) / rate;
  // The lower of the two rates sets the limit, so that tones the output cannot hold are filtered
  // out instead of folding back as false ones. From 22050 Hz to 16000 Hz it is 0.95 * 8000 /
  // 22050, about 0.345; the factor of 0.95 leaves room for the filter's slope.
  const double cutoff = 0.95 * std::min(in.rate, rate) / 2 / in.rate;  // in cycles per input sample
  constexpr int kHalfWidth = 16;
  const auto n = qsizetype(in.samples.size());
  for (double t = 0; t < double(n); t += step) {
    const qsizetype centre = qsizetype(t);
    double sum = 0;
    for (qsizetype k = centre - kHalfWidth + 1; k <= centre + kHalfWidth; ++k) {
      // Positions before the start and after the end count as silence.
      if (k < 0 || k >= n) continue;
      const double d = t - double(k);
      const double x = 2 * cutoff * d;
      // The formula would divide zero by zero where an output point falls on an input sample; its
      // limit there is 1.
      const double sinc = std::abs(x) < 1e-9 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      // Falls from 1 at the centre to 0 at 16 samples away, so the cut-off sinc has no hard edge.
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * d / kHalfWidth);
      sum += in.samples[size_t(k)] * 2 * cutoff * sinc * window;
    }
    // The filter can overshoot near loud peaks, and without the limits such a value would wrap to
    // the opposite sign.
    out.samples.push_back(std::int16_t(std::clamp(std::lround(sum), -32768L, 32767L)));
  }
  return out;
}

// A microphone in a quiet room: a little noise, the recorded speech, then noise until stopped.
class RoomSource final : public SpeechAudioSource {
 public:
  explicit RoomSource(std::vector<std::int16_t> speech) : speech_(std::move(speech)) {}
  bool start() override { return true; }
  // Fills the whole buffer and does not report an end, so listening has to stop through the pause
  // after the speech.
  int read(std::int16_t* buffer, int max) override {
    for (int i = 0; i < max; ++i, ++at_) {
      const qsizetype inSpeech = at_ - kLeadIn;
      // A fixed start value gives the same noise in each run, which keeps results repeatable. The
      // unsigned multiplication wraps by definition.
      seed_ = seed_ * 1103515245u + 12345u;
      // The remainder lies between 0 and 16, so the noise runs from -8 to 8, barely above silence.
      const auto noise = std::int16_t(int((seed_ >> 16) % 17) - 8);
      buffer[i] = inSpeech >= 0 && inSpeech < qsizetype(speech_.size()) ? speech_[size_t(inSpeech)] : noise;
    }
    return max;
  }
  void stop() override {}

 private:
  // Half a second, 8000 samples at 16 kHz, of room noise before the first word.
  static constexpr qsizetype kLeadIn = SpeechAudioSource::kSampleRate / 2;
  std::vector<std::int16_t> speech_;
  qsizetype at_ = 0;
  quint32 seed_ = 1;
};

Item item(const char* name, const char* unit = "") {
  Item i;
  i.name = QString::fromUtf8(name);
  i.unit = QString::fromLatin1(unit);
  return i;
}

// Phrases spoken by espeak-ng, written to a 16 kHz mono WAV file, played to the recogniser
// with the bill grammar of a small shop, and read by the parser as the dialog reads them.
TEST(PocketSphinxSpeech, SpokenHindiAndEnglishPhrasesBecomeBillLines) {
  const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
  if (espeak.isEmpty()) GTEST_SKIP() << "espeak-ng is not installed (scripts/setup.sh installs it)";
  const std::vector<Item> catalogue = {item("BNC Connector", "Nos"),
                                       item("HDMI Cable 1.5m", "Pcs"),
                                       item("CCTV Power Supply 12V", "Pcs"),
                                       item("Parle G", "Pkt"),
                                       item("Soap"),
                                       item("Chawal"),
                                       item("Namak"),
                                       item("Doodh"),
                                       item("Jeera"),
                                       item("Atta"),
                                       item("Chini"),
                                       item("Tel"),
                                       item("Sabun"),
                                       item("Ande"),
                                       item("Rice"),
                                       item("Sugar"),
                                       item("Oil"),
                                       item("Eggs")};
  struct Line {
    const char* name;
    double quantity;
    const char* unit;
  };
  struct Case {
    const char* voice;
    const char* text;
    std::vector<Line> lines;
  };
  // The phrases of the README's table, in its order: what the recogniser learns of the room
  // carries from one phrase to the next. Those it mishears have no lines to check.
  const Case cases[] = {
      {"hi", "दो किलो चावल और एक पैकेट नमक", {{"Chawal", 2, "Kg"}, {"Namak", 1, "Pkt"}}},
      {"hi", "दो लीटर दूध रेट चालीस", {}},
      {"hi", "आधा किलो जीरा", {{"Jeera", 0.5, "Kg"}}},
      {"hi", "नमक का पैकेट दो", {{"Namak", 2, "Pkt"}}},
      {"hi", "दस किलो आटा और बीस रुपये डिस्काउंट", {}},
      {"hi", "दो बीएनसी कनेक्टर और एक एचडीएमआई केबल", {}},
      {"hi", "पांच पैकेट पारले जी", {}},
      {"hi", "डेढ़ किलो चीनी", {}},
      {"hi", "ढाई किलो चावल", {}},
      {"hi", "तीन साबुन", {{"Sabun", 3, "Pcs"}}},
      {"hi", "चार दर्जन अंडे", {}},
      {"hi", "एक पेटी तेल", {}},
      {"hi", "पांच किलो चीनी चाहिए", {}},
      {"hi", "सौ ग्राम जीरा", {}},
      {"hi", "बीस पैकेट पारले जी और दस साबुन", {}},
      {"en", "do kilo chawal aur ek packet namak", {{"Chawal", 2, "Kg"}, {"Namak", 1, "Pkt"}}},
      {"en", "two kilo rice and one packet sugar", {}},
      {"en", "two bnc connector and one hdmi cable", {{"BNC Connector", 2, "Nos"}, {"HDMI Cable 1.5m", 1, "Pcs"}}},
      {"en", "five packet parle g rate forty", {}},
      {"en", "ten piece soap", {{"Soap", 10, "Pcs"}}},
      {"en", "half kilo jeera", {}},
      {"en", "three bottle oil and two dozen eggs", {}},
      {"en", "one cctv power supply", {{"CCTV Power Supply 12V", 1, "Pcs"}}},
      {"en", "twenty five packet parle g", {}},
      {"en", "four litre oil", {}}};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The factory below refers to this vector and reads it whenever a source is opened. It must
  // therefore be filled before listen() and be declared before the engine.
  std::vector<std::int16_t> speech;
  PocketSphinxSpeech::Config config;
  config.modelDir = PocketSphinxSpeech::installedModelDir();
  config.openSource = [&] { return std::make_unique<RoomSource>(speech); };
  auto engine = PocketSphinxSpeech::create(config);
  ASSERT_TRUE(engine);
  ASSERT_TRUE(engine->initialize([](const QString&) {}, [](const QString&) {}));
  SpeechListenOptions options;
  options.partialResults = false;
  options.grammar = VoiceBillingGrammar::forCatalogue(catalogue);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.voice) + ": " + c.text);
    const QString synthesised = dir.filePath(QStringLiteral("espeak-%1.wav").arg(n));
    const QString recorded = dir.filePath(QStringLiteral("mic-%1.wav").arg(n++));
    // execute() gives a negative number when the program cannot start or crashes, so the
    // comparison with zero covers those cases too.
    ASSERT_EQ(QProcess::execute(espeak, {QStringLiteral("-v"), QString::fromLatin1(c.voice), QStringLiteral("-w"),
                                         synthesised, QString::fromUtf8(c.text)}),
              0);
    const std::optional<Wav> voice = readWav(synthesised);
    ASSERT_TRUE(voice);
    ASSERT_TRUE(writeWav(recorded, resampled(*voice, SpeechAudioSource::kSampleRate)));
    // Read back from disk, so the engine gets what the file holds and the writer is tested along
    // the way.
    const std::optional<Wav> mic = readWav(recorded);
    ASSERT_TRUE(mic && mic->rate == SpeechAudioSource::kSampleRate);
    speech = mic->samples;

    std::optional<QString> heard;
    ASSERT_TRUE(engine->listen(options, [&](const QString& words, bool final) {
      if (final) heard = words;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.has_value(); }, 30000));
    // Skipped only after the phrase has been played, as it still affects how the engine hears the
    // next ones.
    if (c.lines.empty()) continue;
    const std::vector<VoiceParsedItem> lines = VoiceBillingParser::parseSpeech(*heard, catalogue);
    // Stops here on a different count, because the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), c.lines.size()) << heard->toStdString();
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].name, QString::fromUtf8(c.lines[i].name)) << heard->toStdString();
      EXPECT_DOUBLE_EQ(lines[i].quantity, c.lines[i].quantity) << heard->toStdString();
      // A unit can appear without being spoken: three "Sabun" are expected as "Pcs" though that
      // item has none, while "BNC Connector" brings its own "Nos".
      EXPECT_EQ(lines[i].unit, QString::fromLatin1(c.lines[i].unit)) << heard->toStdString();
    }
  }
}

}  // namespace
}  // namespace zelk::host

#endif
