// The home dashboard's narrow layout over a company of 100,000 documents, offscreen at 800 × 600
// with "All" and "All Time": opening it (built, laid out and painted once), one search keystroke
// until the list is repainted, and scrolling the whole list a screen at a time (the frame time
// of each step; the list paints only the cards in view).
// Targets: opening within 300 ms, a keystroke within 100 ms.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/dashboard_transactions_model.h"
#include "screens/dashboard/mobile_dashboard_body.h"
#include "support/loaded_books.h"
#include "widgets/card_list_view.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>

#include <memory>

namespace {

using Books = bench_books::LoadedBooks;

Books& books() {
  bench_books::Shape shape;
  shape.documents = 100000;
  return bench_books::loadedBooks(shape, QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
}

std::unique_ptr<zelk::DashboardScreen> openNarrow(AppProvider& state) {
  auto screen = std::make_unique<zelk::DashboardScreen>(state, zelk::DashboardScreen::Services{});
  screen->setPeriod(ReportDateFilter::allTime());
  screen->resize(800, 600);
  screen->show();
  QApplication::processEvents();
  screen->grab();  // the first paint
  return screen;
}

void BM_OpenNarrowDashboardAllTime(benchmark::State& state) {
  Books& b = books();
  for (auto _ : state) {
    auto screen = openNarrow(*b.state);
    benchmark::DoNotOptimize(screen.get());
    state.PauseTiming();
    state.counters["cards"] = screen->mobileBody()->transactionsModel()->rowCount();
    screen.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenNarrowDashboardAllTime)->Unit(benchmark::kMillisecond)->Iterations(5);

// The narrow page's own share of an opening: its lists and hero rebuilt from the state (the
// figures, which the wide page works out, are given) and painted.
void BM_NarrowBodyRefreshAllTime(benchmark::State& state) {
  Books& b = books();
  auto screen = openNarrow(*b.state);
  zelk::MobileDashboardBody* body = screen->mobileBody();
  const zelk::dashboard::Figures figures = zelk::dashboard::figures(*b.state, ReportDateFilter::allTime());
  for (auto _ : state) {
    body->setTab(1);
    body->setTab(0);  // the document rows are built again from the state
    body->refresh(figures);
    QApplication::processEvents();
    body->grab();
  }
}
BENCHMARK(BM_NarrowBodyRefreshAllTime)->Unit(benchmark::kMillisecond)->Iterations(5);

// "inv" and "in" in turn, each filtered and the list repainted.
void BM_SearchKeystroke(benchmark::State& state) {
  Books& b = books();
  auto screen = openNarrow(*b.state);
  auto* box = screen->findChild<QLineEdit*>(QStringLiteral("txn:search"));
  zelk::CardListView* list = screen->mobileBody()->transactionsView();
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    box->setText(longer ? QStringLiteral("inv-1") : QStringLiteral("inv"));
    QApplication::processEvents();
    list->viewport()->grab();
  }
  state.counters["cards"] = screen->mobileBody()->transactionsModel()->rowCount();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame per screen of cards, from the top to the end of the whole list.
void BM_ScrollWholeList(benchmark::State& state) {
  Books& b = books();
  auto screen = openNarrow(*b.state);
  zelk::CardListView* list = screen->mobileBody()->transactionsView();
  QScrollBar* bar = list->verticalScrollBar();
  long frames = 0;
  double worstMs = 0;
  for (auto _ : state) {
    frames = 0;
    for (int y = 0; y <= bar->maximum(); y += list->viewport()->height()) {
      QElapsedTimer frame;
      frame.start();
      bar->setValue(y);
      list->viewport()->grab();
      worstMs = std::max(worstMs, frame.nsecsElapsed() / 1e6);
      ++frames;
    }
  }
  state.counters["frames"] = double(frames);
  state.counters["frame_ms"] = benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
  state.counters["worst_frame_ms"] = worstMs;
}
BENCHMARK(BM_ScrollWholeList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
