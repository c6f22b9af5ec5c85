// The home dashboard and the business analytics page over a company of 100,000 documents,
// offscreen at 1366 × 768: opening the dashboard (built, laid out and painted once), a change of
// its period, and the analytics page's period figures.
// Targets: each within 300 ms.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/dashboard/business_insights.h"
#include "screens/dashboard/dashboard_screen.h"
#include "support/loaded_books.h"

#include <benchmark/benchmark.h>
#include <QApplication>

#include <memory>

namespace {

using Books = bench_books::LoadedBooks;

Books& books() {
  bench_books::Shape shape;
  shape.documents = 100000;
  return bench_books::loadedBooks(shape, QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
}

std::unique_ptr<zelk::DashboardScreen> openDashboard(AppProvider& state) {
  auto screen = std::make_unique<zelk::DashboardScreen>(state, zelk::DashboardScreen::Services{});
  screen->resize(1366, 768);
  screen->show();
  QApplication::processEvents();
  screen->grab();  // the first paint
  return screen;
}

void BM_OpenHomeDashboard(benchmark::State& state) {
  Books& b = books();
  for (auto _ : state) {
    auto screen = openDashboard(*b.state);
    benchmark::DoNotOptimize(screen.get());
    state.PauseTiming();
    screen.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenHomeDashboard)->Unit(benchmark::kMillisecond)->Iterations(5);

// "This Year" and "All Time" in turn, each redrawn with its new chart.
void BM_ChangeDashboardPeriod(benchmark::State& state) {
  Books& b = books();
  auto screen = openDashboard(*b.state);
  bool allTime = false;
  for (auto _ : state) {
    allTime = !allTime;
    screen->setPeriod(allTime ? ReportDateFilter::allTime() : ReportDateFilter::thisYear(b.clock));
    QApplication::processEvents();
    screen->grab();
  }
}
BENCHMARK(BM_ChangeDashboardPeriod)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_InsightsPeriodFigures(benchmark::State& state) {
  Books& b = books();
  const ReportDateFilter year = ReportDateFilter::thisYear(b.clock);
  for (auto _ : state) benchmark::DoNotOptimize(zelk::insights::periodFigures(*b.state, year));
}
BENCHMARK(BM_InsightsPeriodFigures)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
