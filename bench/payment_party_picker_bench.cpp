// The payment-in editor's party picker over 10,000 parties: one keystroke in its search field,
// the list filtered again and laid out. Target: within 50 ms per keystroke.
#include "screens/payments/payment_party_picker.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Picker {
  std::vector<Party> parties;
  std::unique_ptr<zelk::PaymentPartyPicker> dialog;
};

Picker& picker() {
  static Picker* p = [] {
    auto* out = new Picker;
    out->parties.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
      Party party;
      party.id = i + 1;
      party.name = QStringLiteral("Party %1 Traders").arg(i);
      party.phone = QStringLiteral("98%1").arg(10000000 + i * 7, 8, 10, QChar('0'));
      if (i % 3 == 0) party.gstin = QStringLiteral("07AAACP%1Z5").arg(i, 4, 10, QChar('0'));
      party.address = QStringLiteral("Shop %1, Market Road").arg(i % 400);
      party.currentBalance = (i % 11) * 125.5;
      out->parties.push_back(std::move(party));
    }
    out->dialog = std::make_unique<zelk::PaymentPartyPicker>(zelk::PaymentSide::received(), out->parties, nullptr);
    out->dialog->show();
    QApplication::processEvents();
    return out;
  }();
  return *p;
}

// Typing on from "party 1" to "party 12" and back: a narrowing and a widening keystroke.
void BM_PickerKeystroke(benchmark::State& state) {
  Picker& p = picker();
  const QString texts[] = {"party 12", "party 1"};
  int i = 0;
  for (auto _ : state) {
    p.dialog->search()->setText(texts[i++ % 2]);
    QApplication::processEvents();
    benchmark::DoNotOptimize(p.dialog->model()->rowCount());
  }
  state.counters["parties"] = static_cast<double>(p.parties.size());
}

// The widest keystroke: back to the empty query, every party listed.
void BM_PickerClearQuery(benchmark::State& state) {
  Picker& p = picker();
  int i = 0;
  for (auto _ : state) {
    p.dialog->search()->setText(i++ % 2 ? QString() : QStringLiteral("9"));
    QApplication::processEvents();
    benchmark::DoNotOptimize(p.dialog->model()->rowCount());
  }
}

}  // namespace

BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerClearQuery)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
