#include "screens/expenses/expense_register_model.h"
#include "screens/expenses/expense_register_rows.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

namespace {

// 20,000 expenses over a year, with the categories, modes and notes forms the dialog writes.
const std::vector<Invoice>& expenses() {
  static const std::vector<Invoice> list = [] {
    static const char* const categories[] = {"Office & Shop Rent", "Staff Salaries & Wages", "Courier & Shipping",
                                             "Freight & Transportation (Inward)", "Tea, Refreshment & Snacks",
                                             "Machine Lubricants"};
    std::vector<Invoice> out;
    out.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
      Invoice e;
      e.id = i + 1;
      e.type = InvoiceType::expense;
      e.invoiceNumber = QStringLiteral("EXP-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
      e.date = QDate(2025, 1, 1).addDays(i % 365).toString(QStringLiteral("dd/MM/yyyy"));
      e.grandTotal = 100 + i % 977;
      const QString category = QString::fromLatin1(categories[i % 6]);
      e.partyName = i % 3 ? category : QStringLiteral("Vendor %1").arg(i % 50);
      e.paymentMode = static_cast<PaymentMode>(i % 4);
      e.notes = QStringLiteral("Category: %1 | Ref: R-%2 | Type: %3 | note %4")
                    .arg(category)
                    .arg(i)
                    .arg(i % 4 == 3 ? "Direct" : "Indirect")
                    .arg(i);
      out.push_back(std::move(e));
    }
    return out;
  }();
  return list;
}

zelk::ExpenseFilter allTime() {
  zelk::ExpenseFilter f;
  f.period = QStringLiteral("All Time");
  f.now = QDateTime(QDate(2025, 12, 31), QTime(10, 0));
  return f;
}

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// What opening the page computes before its first frame: the rows, the options, the list,
// the sums and the model.
void BM_ExpenseRegisterOpen(benchmark::State& state) {
  const auto& list = expenses();
  for (auto _ : state) {
    zelk::ExpenseRegisterModel model;
    const auto rows = zelk::expenseRows(list);
    const auto options = zelk::expenseCategoryOptions(rows);
    auto listed = zelk::filteredExpenseRows(rows, allTime(), options);
    const auto totals = zelk::expenseTotals(listed);
    model.setRows(std::move(listed));
    benchmark::DoNotOptimize(totals.total);
  }
  reportPeakMemory(state);
}
BENCHMARK(BM_ExpenseRegisterOpen)->Unit(benchmark::kMillisecond);

// One keystroke of the search: the page reads the state's list again, filters, sums and
// resets the model.
void BM_ExpenseRegisterSearchKeystroke(benchmark::State& state) {
  const auto& list = expenses();
  zelk::ExpenseRegisterModel model;
  zelk::ExpenseFilter filter = allTime();
  bool flip = false;
  for (auto _ : state) {
    filter.search = flip ? QStringLiteral("rent") : QStringLiteral("ren");
    flip = !flip;
    const auto rows = zelk::expenseRows(list);
    const auto options = zelk::expenseCategoryOptions(rows);
    auto listed = zelk::filteredExpenseRows(rows, filter, options);
    const auto totals = zelk::expenseTotals(listed);
    model.setRows(std::move(listed));
    benchmark::DoNotOptimize(totals.total);
  }
  reportPeakMemory(state);
}
BENCHMARK(BM_ExpenseRegisterSearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
