// The sale editor's items grid with a 500-line bill over a catalogue of 10,000 items, offscreen
// at 1366×768: one digit typed into the quantity of row 250 until its row, the footer and the
// page show the new figures (painted), and opening the stored 500-line document for edit.
#include "core/billing/sale_draft.h"
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/sales/sale_items_grid.h"
#include "screens/sales/sale_items_model.h"
#include "support/books_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kLines = 500;
constexpr int kTypedRow = 249;  // row 250 as the grid numbers it

// A key as the keyboard delivers it to the focused field.
void press(QWidget* target, int key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &up);
}

struct Books {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> app;
  Invoice stored;
};

zelk::SaleEditorServices quietEditor() {
  zelk::SaleEditorServices services;
  services.rating = [] {};
  services.pdf = [](const Business&, const Invoice&, const QString&) { return QByteArray("%PDF-bench"); };
  return services;
}

// A company with 10,000 items and a stored sale of 500 lines, each on its own item.
Books& books() {
  static Books* books = [] {
    auto* b = new Books;
    DBHelper& helper = DBHelper::instance();
    const QString path = b->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = 2000;
    shape.items = 10000;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    AppProvider::Services services;
    services.autoStart = false;
    b->app = std::make_unique<AppProvider>(services);
    b->app->loadAllData(true);
    billing::SaleDraft draft;
    draft.partyName = QStringLiteral("Bench Customer");
    draft.date = QDate(2025, 1, 20);
    draft.numberPrefix = QStringLiteral("BENCH-");
    draft.number = QStringLiteral("500");
    const auto& items = b->app->items();
    for (int i = 0; i < kLines; ++i) {
      const Item& item = items[static_cast<size_t>(i * 7) % items.size()];
      billing::BillRowData row;
      row.item = item;
      row.name = item.name;
      row.qty = QString::number(1 + i % 4);
      row.rate = QStringLiteral("120");
      row.taxRate = 18;
      draft.rows.push_back(row);
    }
    billing::recalculateAll(draft.rows, draft.billInputs());
    Invoice record = billing::buildSaleInvoice(draft, items);
    record.id = b->app->createInvoice(record);
    b->stored = record;
    return b;
  }();
  return *books;
}

struct OpenPage {
  std::unique_ptr<QWidget> window;
  zelk::CreateSaleScreen* page = nullptr;
};

OpenPage openForEdit(Books& b) {
  OpenPage open;
  open.window = std::make_unique<QWidget>();
  open.window->resize(1366, 768);
  auto* layout = new QVBoxLayout(open.window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  zelk::SaleEditorInputs inputs;
  inputs.invoice = b.stored;
  open.page = new zelk::CreateSaleScreen(*b.app, inputs, quietEditor());
  layout->addWidget(open.page);
  open.window->show();
  // The loader runs after the first frame; the page is open once it has run and painted.
  while (!open.page->state().isLoaded()) QApplication::processEvents();
  QApplication::processEvents();
  return open;
}

void BM_OpenStored500LineDocumentForEdit(benchmark::State& state) {
  Books& b = books();
  for (auto _ : state) {
    OpenPage open = openForEdit(b);
    benchmark::DoNotOptimize(open.page);
    state.PauseTiming();
    if (open.page->state().draft().rows.size() != static_cast<size_t>(kLines)) state.SkipWithError("rows missing");
    open.window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenStored500LineDocumentForEdit)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TypeOneDigitIntoRow250Quantity(benchmark::State& state) {
  Books& b = books();
  OpenPage open = openForEdit(b);
  auto* grid = open.page->findChild<zelk::SaleItemsGrid*>();
  QTableView* table = grid->table();
  const QModelIndex index = grid->model()->index(kTypedRow, zelk::SaleItemsModel::qty);
  table->scrollTo(index);
  table->setFocus();
  table->setCurrentIndex(index);
  QApplication::processEvents();
  QLineEdit* field = nullptr;
  const QPoint centre = table->visualRect(index).center();
  for (QWidget* w : table->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isVisible() && w->geometry().contains(centre)) field = qobject_cast<QLineEdit*>(w);
  }
  auto* amount = open.page->findChild<QLabel*>(QStringLiteral("sale:footerAmount"));
  if (!field || !amount) {
    state.SkipWithError("the quantity cell did not open");
    return;
  }
  field->setCursorPosition(field->text().size());
  for (auto _ : state) {
    const QString before = amount->text();
    press(field, Qt::Key_7, QStringLiteral("7"));
    // Painted: the row, the footer and the page as the user sees them.
    QApplication::processEvents();
    state.PauseTiming();
    if (amount->text() == before) state.SkipWithError("the footer did not change");
    press(field, Qt::Key_Backspace, QString());
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeOneDigitIntoRow250Quantity)->Unit(benchmark::kMillisecond)->Iterations(200);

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
