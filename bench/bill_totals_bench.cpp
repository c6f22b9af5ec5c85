#include "core/billing/bill_totals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kLines = 500;

// A long bill as the editor holds it: every row named, linked to an item, with a discount.
std::vector<billing::BillRowData> bill() {
  std::vector<billing::BillRowData> rows(kLines);
  for (int i = 0; i < kLines; ++i) {
    billing::BillRowData& row = rows[i];
    Item item;
    item.id = i + 1;
    item.name = QStringLiteral("Item %1").arg(i);
    item.description = QStringLiteral("Pack of %1").arg(i % 12 + 1);
    row.item = item;
    row.name = item.name;
    row.qty = QString::number(i % 7 + 1);
    row.rate = QString::number(10 + i * 1.25, 'f', 2);
    row.discountPercent = i % 3 == 0 ? QStringLiteral("5") : QString();
    row.taxRate = (i % 4) * 6;
    row.recalculate();
  }
  return rows;
}

billing::BillInputs inputs() {
  billing::BillInputs in;
  in.discountPercent = QStringLiteral("2");
  in.freight = QStringLiteral("150");
  in.additionalCharges = QStringLiteral("40");
  in.isCashSale = in.isReceived = true;
  in.received = QString();
  return in;
}

// One quantity typed into a row of a 500-line bill: that row and every total again.
void BM_EditOneRowOf500(benchmark::State& state) {
  std::vector<billing::BillRowData> rows = bill();
  const billing::BillInputs in = inputs();
  int n = 0;
  for (auto _ : state) {
    billing::BillRowData& row = rows[n % kLines];
    row.qty = QString::number(n % 9 + 1);
    row.recalculate();
    benchmark::DoNotOptimize(billing::computeTotals(rows, in));
    ++n;
  }
}
BENCHMARK(BM_EditOneRowOf500)->Unit(benchmark::kMicrosecond);

// A bill-wide change (the tax switch): every row recalculated, then the totals.
void BM_RecalculateAll500(benchmark::State& state) {
  std::vector<billing::BillRowData> rows = bill();
  billing::BillInputs in = inputs();
  for (auto _ : state) {
    in.priceIncludesTax = !in.priceIncludesTax;
    benchmark::DoNotOptimize(billing::recalculateAll(rows, in));
  }
}
BENCHMARK(BM_RecalculateAll500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
