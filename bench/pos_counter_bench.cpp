// The point-of-sale counter over a catalogue of 10,000 items, offscreen at 1366×768: a scanned
// code entered in the search field with 50 lines in the cart, until the line, the totals and
// the cart view show it; and the barcode match alone.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/sales/pos_screen.h"
#include "support/books_generator.h"
#include "utils/barcode_helper.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kCartLines = 50;

struct Books {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> app;
};

Books& books() {
  static Books* books = [] {
    auto* b = new Books;
    DBHelper& helper = DBHelper::instance();
    const QString path = b->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    bench_books::Shape shape;
    shape.documents = 200;
    shape.items = 10000;
    bench_books::fillCompany(helper.database(), helper.getActiveBusinessId(), shape);
    AppProvider::Services services;
    services.autoStart = false;
    b->app = std::make_unique<AppProvider>(services);
    b->app->loadAllData(true);
    return b;
  }();
  return *books;
}

// The code of an item far down the list, as a scanner types it.
QString codeOf(const Item& item) { return item.itemCode.value_or(item.name); }

void BM_ScanIntoCartOf50Lines(benchmark::State& state) {
  Books& b = books();
  QWidget window;
  window.resize(1366, 768);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  zelk::PosScreen::Services services;
  services.printPreview = [](QWidget*, const Business&, const Invoice&, const QString&) {};
  auto* page = new zelk::PosScreen(*b.app, services);
  layout->addWidget(page);
  window.show();
  QApplication::processEvents();
  const auto& items = b.app->items();
  for (int i = 0; i < kCartLines; ++i) page->addItem(*items[static_cast<size_t>(i * 97) % items.size()].id);
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("pos:search"));
  QApplication::processEvents();
  int n = 0;
  for (auto _ : state) {
    // Items already on the bill: the cart stays at 50 lines while each scan counts one up.
    const Item& item = items[static_cast<size_t>((n++ % kCartLines) * 97) % items.size()];
    search->setText(codeOf(item));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(search, &down);
    QApplication::processEvents();
  }
  if (page->cart().lines().size() != kCartLines) state.SkipWithError("the cart changed its number of lines");
}
BENCHMARK(BM_ScanIntoCartOf50Lines)->Unit(benchmark::kMillisecond);

void BM_BarcodeMatchOnly(benchmark::State& state) {
  const auto& items = books().app->items();
  int n = 0;
  for (auto _ : state) {
    const Item& item = items[static_cast<size_t>((n++ % kCartLines) * 97) % items.size()];
    benchmark::DoNotOptimize(BarcodeHelper::findMatchingItem(items, codeOf(item)));
  }
}
BENCHMARK(BM_BarcodeMatchOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir home;
  setenv("HOME", home.path().toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
