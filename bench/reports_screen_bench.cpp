// The reports page over a company of 100,000 documents: selecting each report of the catalogue
// until its content is laid out, switching the period on the largest register, one keystroke in
// the catalogue search, which must compute no report, and the openings and exports that users
// wait on, each with the longest stretch of the window's thread without its event loop.
// Targets: a report or a period within 300 ms; a keystroke within 50 ms; no stretch of the
// window's thread above 100 ms while a report opens or a file is made.
#include "core/database/db_helper.h"
#include "platform/desktop_shell.h"
#include "providers/app_provider.h"
#include "providers/report_inputs.h"
#include "screens/reports/report_actions.h"
#include "screens/reports/report_catalogue.h"
#include "screens/reports/report_progress_strip.h"
#include "screens/reports/reports_screen.h"
#include "services/file_download_service.h"
#include "services/xlsx_workbook.h"
#include "support/books_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// The generator's documents are dated 2024; "This Month" is June 2024 on this clock.
class Mid2024 final : public zelk::Clock {
 public:
  std::int64_t nowMs() const override { return QDateTime(QDate(2024, 6, 15), QTime(12, 0)).toMSecsSinceEpoch(); }
  std::int64_t steadyMs() const override { return 0; }
};

// The files go to a throwaway folder; nothing opens a file manager.
class QuietDesktop final : public zelk::DesktopShell {
 public:
  QTemporaryDir downloads;
  QString downloadsFolder() override { return downloads.path(); }
  QString documentsFolder() override { return downloads.path(); }
  bool revealFile(const QString&) override { return true; }
  bool openWithSystem(const QUrl&) override { return true; }
  std::optional<QString> pickFile(const QString&, const QString&) override { return std::nullopt; }
};

struct Page {
  QTemporaryDir folder;
  Mid2024 clock;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<zelk::ReportsScreen> screen;
};

void waitUntilIdle(zelk::ReportsScreen& screen) {
  while (screen.busy()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
}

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
    waitUntilIdle(*p->screen);
    return p;
  }();
  return *page;
}

QStringList allReports() {
  QStringList names;
  for (const zelk::ReportGroup& g : zelk::reportCatalogue()) names << g.names;
  return names;
}

// What a user waits on: from the action until the page is idle and painted again, and the
// longest stretch the window's thread spent away from its event loop meanwhile, as a watchdog
// timer of no delay sees it.
struct Wait {
  double answerMs = 0;
  double longestStretchMs = 0;
};

Wait watch(const std::function<void()>& act, const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  qint64 longest = 0;
  QTimer watchdog;
  watchdog.setInterval(0);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  watchdog.start();
  QApplication::processEvents();
  const qint64 started = clock.nsecsElapsed();
  last = started;
  act();
  while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // The page the answer made is laid out and painted before the watch ends.
  QApplication::processEvents();
  QApplication::processEvents();
  const qint64 answered = clock.nsecsElapsed();
  longest = std::max(longest, answered - last);
  return {(answered - started) / 1e6, longest / 1e6};
}

// Each iteration's answer is its time; the counters give the slowest answer and the longest
// stretch of all iterations.
void record(benchmark::State& state, const Wait& w) {
  state.SetIterationTime(w.answerMs / 1000);
  const auto most = [&](const char* name, double value) {
    auto it = state.counters.find(name);
    state.counters[name] = std::max(it == state.counters.end() ? 0.0 : it->second.value, value);
  };
  most("slowest_answer_ms", w.answerMs);
  most("longest_stretch_ms", w.longestStretchMs);
}

// One report chosen until its page has been laid out and painted once.
void BM_SelectReport(benchmark::State& state) {
  Page& p = page();
  const QString report = allReports().at(static_cast<int>(state.range(0)));
  state.SetLabel(report.toStdString());
  p.screen->setPeriod(ReportDateFilter::allTime());
  for (auto _ : state) {
    p.screen->selectReport(QStringLiteral("Bank Statement"));
    waitUntilIdle(*p.screen);
    p.screen->selectReport(report);
    waitUntilIdle(*p.screen);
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
    waitUntilIdle(*p.screen);
    all = !all;
  }
}
BENCHMARK(BM_SwitchPeriodOnTheSalesRegister)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CatalogueKeystroke(benchmark::State& state) {
  Page& p = page();
  p.screen->selectReport(QStringLiteral("Day book"));
  waitUntilIdle(*p.screen);
  const int computed = p.screen->computations();
  int i = 0;
  for (auto _ : state) {
    p.screen->setSearchText(i++ % 2 ? QStringLiteral("gs") : QStringLiteral("gst"));
    QApplication::processEvents();
  }
  if (p.screen->computations() != computed) state.SkipWithError("a keystroke computed a report");
}
BENCHMARK(BM_CatalogueKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

struct Opening {
  const char* report;
  bool year;
};
const Opening kOpenings[] = {
    {"Day book", false}, {"GSTR 1", false}, {"GSTR 1", true}, {"Profit And Loss", false}, {"Profit And Loss", true},
};

ReportDateFilter periodOf(const Opening& o, const zelk::Clock& clock) {
  return o.year ? ReportDateFilter::thisYear(clock) : ReportDateFilter::thisMonth(clock);
}

QString labelOf(const Opening& o) { return QString::fromLatin1(o.report) + (o.year ? " / year" : " / month"); }

// A report opened from another one, as the user clicks it in the catalogue.
void BM_OpenReportWatched(benchmark::State& state) {
  Page& p = page();
  const Opening& o = kOpenings[state.range(0)];
  state.SetLabel(labelOf(o).toStdString());
  for (auto _ : state) {
    p.screen->selectReport(QStringLiteral("Bank Statement"));
    p.screen->setPeriod(periodOf(o, p.clock));
    waitUntilIdle(*p.screen);
    record(state, watch([&] { p.screen->selectReport(QString::fromLatin1(o.report)); },
                        [&] { return !p.screen->computing(); }));
  }
}
BENCHMARK(BM_OpenReportWatched)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The first opening after the books were read again: every document is copied for the reports.
void BM_OpenReportAfterAReloadWatched(benchmark::State& state) {
  Page& p = page();
  state.SetLabel("Day book / month");
  for (auto _ : state) {
    p.screen->selectReport(QStringLiteral("Bank Statement"));
    p.screen->setPeriod(ReportDateFilter::thisMonth(p.clock));
    waitUntilIdle(*p.screen);
    p.screen->hide();
    p.state->loadAllData(true);
    // The state's own load ends first; what is measured is the page's copy of the new books.
    while (p.state->readingBooks()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    p.screen->show();
    record(state, watch([&] { p.screen->selectReport(QStringLiteral("Day book")); },
                        [&] { return !p.screen->computing(); }));
  }
}
BENCHMARK(BM_OpenReportAfterAReloadWatched)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same openings as the window's thread did them before: the report computed over the
// state's lists on it, then shown (the hand-over measured apart above).
void BM_ComputeReportOnTheWindowsThread(benchmark::State& state) {
  Page& p = page();
  const Opening& o = kOpenings[state.range(0)];
  state.SetLabel(labelOf(o).toStdString());
  for (auto _ : state) {
    zelk::ReportRequest request;
    request.report = QString::fromLatin1(o.report);
    request.period = periodOf(o, p.clock);
    request.clock = &p.clock;
    request.books = p.screen->currentBooks();
    benchmark::DoNotOptimize(zelk::computeReport(request));
  }
}
BENCHMARK(BM_ComputeReportOnTheWindowsThread)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Export {
  const char* report;
  const char* control;
};
const Export kExports[] = {
    {"GSTR 1", "reports:spreadsheet"}, {"GSTR 2", "reports:spreadsheet"}, {"GSTR 3 B", "reports:spreadsheet"},
    {"GSTR 9", "reports:spreadsheet"}, {"Day book", "reports:spreadsheet"}, {"Day book", "reports:pdf"},
};

// A file of this month's report, made from the report on screen.
void BM_ExportWatched(benchmark::State& state) {
  Page& p = page();
  const Export& e = kExports[state.range(0)];
  state.SetLabel(std::string(e.report) + " " + e.control);
  p.screen->setPeriod(ReportDateFilter::thisMonth(p.clock));
  p.screen->selectReport(QString::fromLatin1(e.report));
  waitUntilIdle(*p.screen);
  auto* control = p.screen->findChild<QPushButton*>(QString::fromLatin1(e.control));
  if (!control) {
    state.SkipWithError("no such control");
    return;
  }
  for (auto _ : state) {
    record(state, watch([&] { control->click(); }, [&] { return !p.screen->busy(); }));
  }
}
BENCHMARK(BM_ExportWatched)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The GSTR-1 workbook as the window's thread made it before: the return computed again from
// the state's lists, filled and packed on it.
void BM_Gstr1WorkbookOnTheWindowsThread(benchmark::State& state) {
  Page& p = page();
  const ReportDateFilter month = ReportDateFilter::thisMonth(p.clock);
  for (auto _ : state) {
    const ReportInputs in = report_data::inputsFrom(*p.state, month, std::nullopt, p.clock);
    const QDateTime now = QDateTime::currentDateTime();
    record(state, watch(
                      [&] {
                        zelk::FileDownloadService::downloadWorkbook(
                            QStringLiteral("GSTR1_before.xlsx"),
                            [&](zelk::XlsxWorkbook& w) { zelk::fillReportWorkbook(QStringLiteral("GSTR 1"), in, now, w); });
                      },
                      [] { return true; }));
  }
}
BENCHMARK(BM_Gstr1WorkbookOnTheWindowsThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QuietDesktop desktop;
  zelk::setDesktopShell(&desktop);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zelk::setDesktopShell(nullptr);
  return 0;
}
