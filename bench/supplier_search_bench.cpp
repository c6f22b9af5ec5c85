// The purchase editor's supplier search over 10,000 parties: one keystroke in its search field,
// the list filtered again and laid out. Target: within 50 ms per keystroke.
#include "screens/purchases/supplier_search_dialog.h"
#include "screens/purchases/supplier_search_model.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace {

struct Search {
  std::vector<Party> parties;
  std::unique_ptr<zelk::SupplierSearchDialog> dialog;
};

Search& search() {
  static Search* s = [] {
    auto* out = new Search;
    out->parties.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
      Party party;
      party.id = i + 1;
      party.name = QStringLiteral("Supplier %1 Traders").arg(i);
      party.phone = QStringLiteral("98%1").arg(10000000 + i * 7, 8, 10, QChar('0'));
      if (i % 3 == 0) party.gstin = QStringLiteral("10AAACP%1Z5").arg(i, 4, 10, QChar('0'));
      party.type = i % 4 == 0 ? PartyType::customer : PartyType::supplier;
      party.currentBalance = (i % 11 - 5) * 125.5;
      out->parties.push_back(std::move(party));
    }
    out->dialog = std::make_unique<zelk::SupplierSearchDialog>(out->parties, 42, nullptr);
    out->dialog->show();
    QApplication::processEvents();
    return out;
  }();
  return *s;
}

// Typing on from "supplier 1" to "supplier 12" and back: a narrowing and a widening keystroke.
void BM_SupplierSearchKeystroke(benchmark::State& state) {
  Search& s = search();
  const QString texts[] = {"supplier 12", "supplier 1"};
  int i = 0;
  for (auto _ : state) {
    s.dialog->search()->setText(texts[i++ % 2]);
    QApplication::processEvents();
    benchmark::DoNotOptimize(s.dialog->model()->rowCount());
  }
  state.counters["parties"] = static_cast<double>(s.parties.size());
}

// The widest keystroke: back to the empty query, every party listed.
void BM_SupplierSearchClearQuery(benchmark::State& state) {
  Search& s = search();
  int i = 0;
  for (auto _ : state) {
    s.dialog->search()->setText(i++ % 2 ? QString() : QStringLiteral("9"));
    QApplication::processEvents();
    benchmark::DoNotOptimize(s.dialog->model()->rowCount());
  }
}

}  // namespace

BENCHMARK(BM_SupplierSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplierSearchClearQuery)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
