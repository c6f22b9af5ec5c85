// The online store's catalogue over 10,000 items: the visibility pass with the chip counts and
// the filter for each keystroke of a typed search, and the ids the store hides.
#include "screens/store/store_catalog.h"
#include "screens/store/store_catalog_model.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const std::vector<Item>& catalogue() {
  static const std::vector<Item> items = [] {
    std::vector<Item> out;
    out.reserve(10000);
    const char* categories[] = {"Grocery", "Beverages", "Kitchen", "Stationery", "Hardware"};
    for (int i = 0; i < 10000; ++i) {
      Item item;
      item.id = i + 1;
      item.name = QStringLiteral("Product %1 %2").arg(i).arg(i % 7 == 0 ? QStringLiteral("Masala Tea") : QStringLiteral("Soap"));
      item.category = QString::fromLatin1(categories[i % 5]);
      item.stockQuantity = (i * 37) % 40 - 5;
      item.lowStockThreshold = 5;
      item.salePrice = 10 + i % 300;
      out.push_back(std::move(item));
    }
    return out;
  }();
  return items;
}

zelk::ManuallyHiddenItems someHidden() {
  zelk::ManuallyHiddenItems hidden;
  for (qint64 id = 1; id <= 10000; id += 97) hidden.hide(id);
  return hidden;
}

// One keystroke each: "m", "ma", … "masala tea".
void BM_CatalogueSearchKeystroke(benchmark::State& state) {
  const auto& items = catalogue();
  const zelk::ManuallyHiddenItems hidden = someHidden();
  const QString typed = QStringLiteral("masala tea");
  int length = 0;
  for (auto _ : state) {
    length = length % typed.size() + 1;
    const zelk::CatalogPass pass = zelk::catalogPass(items, {true, true}, hidden, typed.left(length),
                                                     zelk::CatalogFilter::active);
    benchmark::DoNotOptimize(pass.rows.data());
  }
  state.SetLabel("10,000 items, one keystroke");
}
BENCHMARK(BM_CatalogueSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_CatalogueWithoutSearch(benchmark::State& state) {
  const auto& items = catalogue();
  const zelk::ManuallyHiddenItems hidden = someHidden();
  for (auto _ : state) {
    const zelk::CatalogPass pass = zelk::catalogPass(items, {true, true}, hidden, QString(), zelk::CatalogFilter::all);
    benchmark::DoNotOptimize(pass.rows.data());
  }
}
BENCHMARK(BM_CatalogueWithoutSearch)->Unit(benchmark::kMillisecond);

// One keystroke as the store page answers it: the pass, the texts of the rows that pass and
// the list model taking them (the first keystrokes match most of the catalogue).
void BM_CatalogueKeystrokeWithRows(benchmark::State& state) {
  const auto& items = catalogue();
  const zelk::ManuallyHiddenItems hidden = someHidden();
  const QString typed = QStringLiteral("soap");
  zelk::StoreCatalogModel model;
  int length = 0;
  for (auto _ : state) {
    length = length % typed.size() + 1;
    const zelk::CatalogPass pass =
        zelk::catalogPass(items, {true, true}, hidden, typed.left(length), zelk::CatalogFilter::all);
    model.setRows(zelk::storeCatalogRows(items, pass.rows, {true, true}, hidden));
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.SetLabel("10,000 items, one keystroke, rows built");
}
BENCHMARK(BM_CatalogueKeystrokeWithRows)->Unit(benchmark::kMillisecond);

void BM_EffectiveHiddenIds(benchmark::State& state) {
  const auto& items = catalogue();
  const zelk::ManuallyHiddenItems hidden = someHidden();
  for (auto _ : state) {
    const std::vector<qint64> ids = zelk::effectiveHiddenItemIds(items, {true, true}, hidden);
    benchmark::DoNotOptimize(ids.data());
  }
}
BENCHMARK(BM_EffectiveHiddenIds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
