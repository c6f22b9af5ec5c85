// The expense register over 20,000 expenses in the books (a year of them, besides 1,000 bills):
// opening the page up to its first frame, one search keystroke with its repaint, and the page
// following one edited expense.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/expenses/expense_register_model.h"
#include "screens/expenses/expenses_screen.h"
#include "support/books_generator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

constexpr int kExpenses = 20000;

// The last day of the year the expenses cover, so "This Month" lists a month of them.
class FixedClock : public zelk::Clock {
 public:
  std::int64_t nowMs() const override { return QDateTime(QDate(2025, 12, 31), QTime(10, 0)).toMSecsSinceEpoch(); }
  std::int64_t steadyMs() const override { return 0; }
};

struct Books {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  FixedClock clock;
};

Books& books() {
  static Books* books = [] {
    auto* b = new Books;
    DBHelper& helper = DBHelper::instance();
    const QString path = b->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    const std::int64_t businessId = helper.getActiveBusinessId();
    bench_books::Shape shape;
    shape.documents = 1000;
    bench_books::fillCompany(db, businessId, shape);
    static const char* const categories[] = {"Office & Shop Rent", "Staff Salaries & Wages", "Courier & Shipping",
                                             "Freight & Transportation (Inward)", "Tea, Refreshment & Snacks",
                                             "Machine Lubricants"};
    static const char* const modes[] = {"cash", "upi", "bankTransfer", "cheque"};
    {
      sql::Transaction tx(db);
      auto insert = db.prepare(
          "INSERT INTO invoices (invoiceNumber, type, partyId, partyName, partyPhone, date, subtotal, discountAmount, "
          "taxAmount, roundOff, grandTotal, paidAmount, balanceDue, paymentMode, notes, isCancelled, business_id) "
          "VALUES (?, 'expense', NULL, ?, NULL, ?, ?, 0, 0, 0, ?, ?, 0, ?, ?, ?, ?)");
      for (int i = 0; i < kExpenses; ++i) {
        const std::string category = categories[i % 6];
        const double amount = 100 + i % 977;
        const QString date = QDate(2025, 1, 1).addDays(i % 365).toString(QStringLiteral("dd/MM/yyyy"));
        const std::string notes = "Category: " + category + " | Ref: R-" + std::to_string(i) +
                                  " | Type: " + (i % 4 == 3 ? "Direct" : "Indirect") + " | note " + std::to_string(i);
        insert.bind(1, "EXP-" + std::to_string(i + 1)).bind(2, i % 3 ? category : "Vendor " + std::to_string(i % 50));
        insert.bind(3, date.toStdString()).bind(4, amount).bind(5, amount).bind(6, amount);
        insert.bind(7, modes[i % 4]).bind(8, notes).bind(9, i % 97 == 0 ? 1 : 0).bind(10, businessId);
        insert.step();
        insert.reset();
      }
      tx.commit();
    }
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    AppProvider::Services services;
    services.autoStart = false;
    b->state = std::make_unique<AppProvider>(services);
    b->state->loadAllData(true);
    return b;
  }();
  return *books;
}

std::unique_ptr<zelk::ExpensesScreen> openPage(Books& b) {
  zelk::ExpensesScreen::Hooks hooks;
  hooks.clock = &b.clock;
  auto page = std::make_unique<zelk::ExpensesScreen>(*b.state, [] {}, hooks);
  page->resize(1366, 768);
  page->show();
  page->repaint();
  return page;
}

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// From constructing the page to its first painted frame.
void BM_ExpenseRegisterOpen(benchmark::State& state) {
  Books& b = books();
  for (auto _ : state) {
    auto page = openPage(b);
    benchmark::DoNotOptimize(page->model()->rowCount());
    state.PauseTiming();
    page.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["expenses"] = static_cast<double>(b.state->expenses().size());
  reportPeakMemory(state);
}
BENCHMARK(BM_ExpenseRegisterOpen)->Unit(benchmark::kMillisecond);

// One keystroke over every expense ("All Time"): filter, sums, cards, model and the repaint.
// The texts swing between all 20,000 rows and a few, the largest model resets there are.
void BM_ExpenseRegisterSearchKeystroke(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  page->setPeriod(QStringLiteral("All Time"));
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("expenses:search"));
  const QString texts[] = {QStringLiteral("r"), QStringLiteral("r-1"), QStringLiteral("r-19"), QStringLiteral("r-1"),
                           QString()};
  int i = 0;
  for (auto _ : state) {
    search->setText(texts[i++ % 5]);
    page->repaint();
    benchmark::DoNotOptimize(page->model()->rowCount());
  }
  reportPeakMemory(state);
}
BENCHMARK(BM_ExpenseRegisterSearchKeystroke)->Unit(benchmark::kMillisecond);

// The page's part of an edit: the state's notice names one expense, the page reads it again
// and repaints its row (the database write itself is the state's and not counted).
void BM_ExpenseRegisterFollowsOneEdit(benchmark::State& state) {
  Books& b = books();
  auto page = openPage(b);
  page->setPeriod(QStringLiteral("All Time"));
  Invoice edited = b.state->expenses().front();
  const Invoice original = edited;
  edited.grandTotal = edited.subtotal = edited.paidAmount = original.grandTotal + 1;
  b.state->updateInvoice(edited, original);
  for (auto _ : state) {
    // The notice of the write arrives again; the page follows it as it did after the write.
    emit b.state->changed();
    QApplication::processEvents();
  }
  reportPeakMemory(state);
}
BENCHMARK(BM_ExpenseRegisterFollowsOneEdit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
