#include "screens/purchases/item_suggestions_model.h"
#include "screens/purchases/purchase_editor.h"
#include "screens/purchases/purchase_rows_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kItems = 10000;

// A catalogue of 10,000 items whose names share common letters, so a short text matches many.
const std::vector<Item>& catalogue() {
  static const std::vector<Item> items = [] {
    const char* words[] = {"Sugar", "Basmati Rice", "Toor Dal", "Mustard Oil", "Tea Leaves", "Salt", "Atta",
                           "Masala", "Soap", "Biscuits"};
    std::vector<Item> out;
    out.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
      Item item;
      item.id = i + 1;
      item.name = QString::fromLatin1(words[i % 10]) + QStringLiteral(" %1").arg(i);
      item.itemCode = QStringLiteral("ITM%1").arg(i + 1);
      item.category = QStringLiteral("Grocery");
      item.purchasePrice = 10 + i % 500;
      item.taxRate = 18;
      out.push_back(item);
    }
    return out;
  }();
  return items;
}

// The texts typed into a row's name one letter at a time (the last matches no item).
const QStringList kTyping{"m", "ma", "mas", "masa", "masal", "masala", "masala ", "masala 9", "masala 99x"};

// One letter typed into a row's item name on a bill of 20 rows: the row takes the text, the
// catalogue is checked for an item of that name or code, the bill is recalculated and the
// suggestion list is filtered again.
void BM_TypeOneLetterIntoItemName(benchmark::State& state) {
  zelk::purchase::PurchaseEditor editor(QStringLiteral("Purchase Bills"), catalogue());
  for (int i = 0; i < 18; ++i) editor.addNewRow();
  for (int i = 0; i < 19; ++i) editor.selectItem(i, catalogue()[i * 37]);
  zelk::PurchaseRowsModel rows(editor);
  zelk::ItemSuggestionsModel suggestions(catalogue());
  const QModelIndex name = rows.index(19, zelk::PurchaseRowsModel::ItemName);
  int n = 0;
  for (auto _ : state) {
    const QString& text = kTyping[n++ % kTyping.size()];
    rows.setData(name, text, Qt::EditRole);
    suggestions.setQuery(text);
    benchmark::DoNotOptimize(suggestions.rowCount());
  }
}
BENCHMARK(BM_TypeOneLetterIntoItemName)->Unit(benchmark::kMillisecond);

// The suggestion filter alone.
void BM_SuggestionFilterOnly(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(zelk::purchase::itemSuggestions(catalogue(), kTyping[n++ % kTyping.size()]));
}
BENCHMARK(BM_SuggestionFilterOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
