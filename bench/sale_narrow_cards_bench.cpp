// The sale editor's narrow body at 400×800 offscreen with a 500-line bill over a catalogue of
// 10,000 items: a line saved on the add-item page is merged into the bill (in place of line
// 250, or as line 501) until the cards, the count and the totals are painted again.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/sales/add_item_to_sale_screen.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/sales/sale_cards_model.h"
#include "screens/sales/sale_narrow_items_section.h"
#include "support/books_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kLines = 500;
constexpr int kEditedRow = 249;  // card #250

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

struct OpenPage {
  std::unique_ptr<QWidget> window;
  zelk::CreateSaleScreen* page = nullptr;
  zelk::SaleNarrowItemsSection* items = nullptr;
};

// A new sale in the narrow body holding 500 lines, each on its own item.
OpenPage openNarrow(Books& b) {
  OpenPage open;
  open.window = std::make_unique<QWidget>();
  open.window->resize(400, 800);
  auto* layout = new QVBoxLayout(open.window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  zelk::SaleEditorServices services;
  services.rating = [] {};
  open.page = new zelk::CreateSaleScreen(*b.app, {}, services);
  layout->addWidget(open.page);
  open.window->show();
  while (!open.page->state().isLoaded()) QApplication::processEvents();
  auto& rows = open.page->state().draft().rows;
  rows.clear();
  const auto& items = b.app->items();
  for (int i = 0; i < kLines; ++i) {
    const Item& item = items[static_cast<size_t>(i * 7) % items.size()];
    billing::BillRowData row;
    row.item = item;
    row.name = item.name;
    row.qty = QString::number(1 + i % 4);
    row.rate = QStringLiteral("120");
    row.discountPercent = i % 3 == 0 ? QStringLiteral("5") : QString();
    row.taxRate = 18;
    rows.push_back(row);
  }
  emit open.page->state().rowsReset();
  open.page->state().recalculateAll();
  QApplication::processEvents();
  open.items = open.page->findChild<zelk::SaleNarrowItemsSection*>();
  return open;
}

// Opens the add-item page (untimed) and answers it, filled for a save.
zelk::AddItemToSaleScreen* pageFor(OpenPage& open, std::optional<int> row, const QString& qty) {
  open.items->openAddItemScreen(row);
  zelk::AddItemToSaleScreen* page = open.items->addItemPage();
  if (!page) return nullptr;
  auto* name = page->findChild<QLineEdit*>(QStringLiteral("addItem:name"));
  if (name->text().isEmpty()) name->setText(QStringLiteral("Bench line"));
  page->findChild<QLineEdit*>(QStringLiteral("addItem:quantity"))->setText(qty);
  page->findChild<QLineEdit*>(QStringLiteral("addItem:rate"))->setText(QStringLiteral("99.50"));
  QApplication::processEvents();
  return page;
}

void BM_MergeEditedLine250AndShowTheCards(benchmark::State& state) {
  OpenPage open = openNarrow(books());
  auto* count = open.page->findChild<QLabel*>(QStringLiteral("sale:billedItems"));
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zelk::AddItemToSaleScreen* page = pageFor(open, kEditedRow, QString::number(2 + n++ % 5));
    if (!page || !count) {
      state.SkipWithError("the add-item page did not open");
      return;
    }
    state.ResumeTiming();
    page->saveAndReturn(false);
    QApplication::processEvents();  // painted: the cards, the count and the totals
  }
  if (open.items->cardsModel()->rowCount() != kLines) state.SkipWithError("cards missing");
}
BENCHMARK(BM_MergeEditedLine250AndShowTheCards)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_MergeNewLine501AndShowTheCards(benchmark::State& state) {
  OpenPage open = openNarrow(books());
  for (auto _ : state) {
    state.PauseTiming();
    zelk::AddItemToSaleScreen* page = pageFor(open, std::nullopt, QStringLiteral("3"));
    if (!page) {
      state.SkipWithError("the add-item page did not open");
      return;
    }
    state.ResumeTiming();
    page->saveAndReturn(false);
    QApplication::processEvents();
    state.PauseTiming();
    if (open.items->cardsModel()->rowCount() != kLines + 1) state.SkipWithError("the card was not added");
    open.page->state().removeRow(kLines);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MergeNewLine501AndShowTheCards)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The books' start-up writes the device identity and settings under the home folder: a
  // throw-away one, never the user's.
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
