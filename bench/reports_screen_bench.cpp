// The reports page over a company of 100,000 documents: selecting each report of the catalogue
// until its content is laid out, switching the period on the largest register, and one
// keystroke in the catalogue search, which must compute no report.
// Targets: a report or a period within 300 ms; a keystroke within 50 ms.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/reports/report_catalogue.h"
#include "screens/reports/reports_screen.h"
#include "support/books_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

// The generator's documents are dated 2024; "This Month" is June 2024 on this clock.
class Mid2024 final : public zelk::Clock {
 public:
  std::int64_t nowMs() const override { return QDateTime(QDate(2024, 6, 15), QTime(12, 0)).toMSecsSinceEpoch(); }
  std::int64_t steadyMs() const override { return 0; }
};

struct Page {
  QTemporaryDir folder;
  Mid2024 clock;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<zelk::ReportsScreen> screen;
};

Page& page() {
  static Page* page = [] {
    auto* p = new Page;
    DBHelper& helper = DBHelper::instance();
    const QString path = p->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    bench_books::Shape shape;
    shape.documents = 100000;
    bench_books::fillCompany(helper.database(), helper.getActiveBusinessId(), shape);
    AppProvider::Services services;
    services.autoStart = false;
    p->state = std::make_unique<AppProvider>(services);
    p->state->loadAllData(true);
    zelk::ReportsScreen::Hooks hooks;
    hooks.clock = &p->clock;
    p->screen = std::make_unique<zelk::ReportsScreen>(*p->state, QStringLiteral("Sale"), [] {}, hooks);
    p->screen->resize(1366, 768);
    p->screen->show();
    QApplication::processEvents();
    return p;
  }();
  return *page;
}

QStringList allReports() {
  QStringList names;
  for (const zelk::ReportGroup& g : zelk::reportCatalogue()) names << g.names;
  return names;
}

// One report chosen until its page has been laid out and painted once.
void BM_SelectReport(benchmark::State& state) {
  Page& p = page();
  const QString report = allReports().at(static_cast<int>(state.range(0)));
  state.SetLabel(report.toStdString());
  p.screen->setPeriod(ReportDateFilter::allTime());
  for (auto _ : state) {
    p.screen->selectReport(QStringLiteral("Bank Statement"));
    QApplication::processEvents();
    p.screen->selectReport(report);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SelectReport)->DenseRange(0, 44)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sales register of every document, switched between "All Time" and "This Year".
void BM_SwitchPeriodOnTheSalesRegister(benchmark::State& state) {
  Page& p = page();
  p.screen->selectReport(QStringLiteral("Sale"));
  bool all = false;
  for (auto _ : state) {
    p.screen->setPeriod(all ? ReportDateFilter::allTime() : ReportDateFilter::thisYear(p.clock));
    QApplication::processEvents();
    all = !all;
  }
}
BENCHMARK(BM_SwitchPeriodOnTheSalesRegister)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CatalogueKeystroke(benchmark::State& state) {
  Page& p = page();
  p.screen->selectReport(QStringLiteral("Day book"));
  const int computed = p.screen->computations();
  int i = 0;
  for (auto _ : state) {
    p.screen->setSearchText(i++ % 2 ? QStringLiteral("gs") : QStringLiteral("gst"));
    QApplication::processEvents();
  }
  if (p.screen->computations() != computed) state.SkipWithError("a keystroke computed a report");
}
BENCHMARK(BM_CatalogueKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
