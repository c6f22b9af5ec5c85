// Voice billing reads its text again on every keystroke and partial result: a sentence of
// three phrases matched against a catalogue of 10,000 items.
#include "services/voice_billing_parser.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kItems = 10000;

const std::vector<Item>& catalogue() {
  static const std::vector<Item> items = [] {
    const char* words[] = {"Sugar",  "Basmati Rice", "Toor Dal", "Mustard Oil", "Tea Leaves",
                           "Salt",   "Atta",         "Masala",   "Soap",        "Biscuits"};
    std::vector<Item> out;
    out.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
      Item item;
      item.id = i + 1;
      item.name = QString::fromLatin1(words[i % 10]) + QStringLiteral(" Pack %1").arg(i);
      item.salePrice = 10 + i % 500;
      out.push_back(item);
    }
    return out;
  }();
  return items;
}

// Found only by the word overlap, the slowest of the three ways to match.
void BM_ParseThreePhrasesOverlapMatch(benchmark::State& state) {
  const QString text = QStringLiteral("2 kg pack of masala aur 1 packet leaves for tea rate 40, 3 soap pack 10 rs off");
  for (auto _ : state) benchmark::DoNotOptimize(zelk::VoiceBillingParser::parseSpeech(text, catalogue()));
}
BENCHMARK(BM_ParseThreePhrasesOverlapMatch)->Unit(benchmark::kMillisecond);

// Names that no item holds: every phrase runs all three passes and finds nothing.
void BM_ParseThreePhrasesNoMatch(benchmark::State& state) {
  const QString text = QStringLiteral("2 kg kaju aur 1 packet namkeen, 5 litre doodh");
  for (auto _ : state) benchmark::DoNotOptimize(zelk::VoiceBillingParser::parseSpeech(text, catalogue()));
}
BENCHMARK(BM_ParseThreePhrasesNoMatch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
