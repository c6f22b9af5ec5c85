// Screens look up every label on every rebuild, so one lookup must stay a few hash reads.
#include "services/localization_service.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SingleLanguage(benchmark::State& state) {
  auto& service = LocalizationService::instance();
  const QString key = QStringLiteral("add_party"), code = QStringLiteral("ta");
  for (auto _ : state) benchmark::DoNotOptimize(service.translate(false, key, code, code));
}
BENCHMARK(BM_SingleLanguage);

void BM_DualDisplay(benchmark::State& state) {
  auto& service = LocalizationService::instance();
  const QString key = QStringLiteral("add_party"), en = QStringLiteral("en"), hi = QStringLiteral("hi");
  for (auto _ : state) benchmark::DoNotOptimize(service.translate(true, key, en, hi));
}
BENCHMARK(BM_DualDisplay);

// A screen's worth of labels: every key of the English table once.
void BM_WholeScreen(benchmark::State& state) {
  auto& service = LocalizationService::instance();
  const QStringList keys = LocalizationService::keys(QStringLiteral("en"));
  const QString en = QStringLiteral("en"), gu = QStringLiteral("gu");
  for (auto _ : state) {
    for (const QString& key : keys) benchmark::DoNotOptimize(service.translate(true, key, en, gu));
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}
BENCHMARK(BM_WholeScreen);

}  // namespace

BENCHMARK_MAIN();
