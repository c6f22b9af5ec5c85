// The stock summary over the items page's company of 10,000 items and 10,000 documents with
// 50,000 lines: one search keystroke over a typed word, the stock as on a past day, and the CSV
// and PDF of every row (about 270 A4 pages), with the peak memory after each file.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/reports/stock_summary_export.h"
#include "screens/reports/stock_summary_screen.h"
#include "support/books_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One set of books and one screen, shared by the four benchmarks. The screen is built on a
// reference to the state, so the state is declared before it and would outlive it on destruction.
struct Page {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<zelk::StockSummaryScreen> screen;
};

// The static pointer makes the first benchmark that calls this pay for the set-up, outside its
// timed loop. The object is never deleted, so no widget is destroyed after main's QApplication has
// gone.
Page& page() {
  static Page* page = [] {
    auto* p = new Page;
    DBHelper& helper = DBHelper::instance();
    const QString path = p->folder.path();
    // The lookup is set before the database is asked for, so that the generated books go into the
    // temporary folder.
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = 10000;
    shape.linesPerDocument = 5;
    shape.items = 10000;
    // Without payments the books hold exactly 10,000 documents; the party count is left at 0,
    // which gives 10,000 / 20 = 500 parties.
    shape.paymentsPerTen = 0;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    AppProvider::Services services;
    services.autoStart = false;
    p->state = std::make_unique<AppProvider>(services);
    p->state->loadAllData(true);
    p->screen = std::make_unique<zelk::StockSummaryScreen>(*p->state, zelk::StockSummaryScreen::Services{});
    p->screen->resize(800, 900);
    p->screen->show();
    QApplication::processEvents();
    return p;
  }();
  return *page;
}

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, so this is in MiB. It is the peak of the whole process and never
  // falls: a later benchmark's figure includes what earlier ones reached.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// "item 12" typed a letter at a time into the search field, then cleared.
void BM_SearchKeystroke(benchmark::State& state) {
  Page& p = page();
  p.screen->setSearchMode(true);
  auto* field = p.screen->findChild<QLineEdit*>(QStringLiteral("stock:search"));
  const QString word = QStringLiteral("item 12");
  std::vector<double> times;
  for (auto _ : state) {
    for (int n = 1; n <= word.size(); ++n) {
      QElapsedTimer timer;
      timer.start();
      // The timer covers only what setText runs before it returns; painting left to the event loop
      // is not counted.
      field->setText(word.left(n));
      times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.PauseTiming();
    // Each round starts again from an empty field, and the cost of emptying it stays out of the
    // benchmark's time.
    field->clear();
    state.ResumeTiming();
  }
  std::sort(times.begin(), times.end());
  // Seven letters over 10 iterations give 70 sorted times, so this takes index 35, the upper of
  // the two middle ones.
  state.counters["keystroke_median_ms"] = times[times.size() / 2];
  state.counters["keystroke_worst_ms"] = times.back();
  state.counters["items"] = double(p.state->items().size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

// Ticking the as-on box for a day 60 days back: every later line of 10,000 documents taken back.
void BM_AsOnTick(benchmark::State& state) {
  Page& p = page();
  p.screen->setAsOnDate(QDate::currentDate().addDays(-60));
  for (auto _ : state) {
    state.PauseTiming();
    // Switched off outside the timing, so that each timed call goes from off to on.
    p.screen->setAsOnMode(false);
    state.ResumeTiming();
    p.screen->setAsOnMode(true);
  }
  // The page is shared, so the mode is left off for the exports that read its rows afterwards.
  p.screen->setAsOnMode(false);
  state.counters["documents"] = double(p.state->invoices().size());
}
BENCHMARK(BM_AsOnTick)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CsvOfAllRows(benchmark::State& state) {
  Page& p = page();
  const QDateTime now = QDateTime::currentDateTime();
  qsizetype size = 0;
  for (auto _ : state) {
    const QString csv = zelk::stockSummaryCsv(p.screen->rows(), now, std::nullopt);
    size = csv.size();
    benchmark::DoNotOptimize(csv.constData());
  }
  state.counters["rows"] = double(p.screen->rows().size());
  state.counters["chars"] = double(size);
  reportPeakMemory(state);
}
BENCHMARK(BM_CsvOfAllRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PdfOfAllRows(benchmark::State& state) {
  Page& p = page();
  QByteArray pdf;
  for (auto _ : state) {
    pdf = zelk::stockSummaryPdf(p.screen->rows(), p.screen->figures(), p.state->currentBusiness(), QDate::currentDate(),
                                std::nullopt);
    benchmark::DoNotOptimize(pdf.constData());
  }
  state.counters["rows"] = double(p.screen->rows().size());
  // The first pattern also matches inside "/Type /Pages", the page tree's nodes, so those are
  // taken off: 271 matches with one node make 270 pages.
  state.counters["pages"] = double(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
  state.counters["MB"] = double(pdf.size()) / 1e6;
  reportPeakMemory(state);
}
BENCHMARK(BM_PdfOfAllRows)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform when built. The final 0 keeps a value
  // already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
