// The actions that read the whole books again, at 100,000 documents of 4 lines, while the
// window keeps working: a switch into the large company (and back out of it), clearing all its
// transactions, and the reload that follows a restore. A 10 ms timer stands for the user's
// input; the longest gap between its ticks is how long an interaction would have waited (the
// target is 100 ms). `action_ms` is the whole action, until the new books are in the state;
// `while_reading_ms` is the longest wait while the worker read; `start_ms` the longest time the window's thread spent starting the action (the company
// switch's own writes among them); `swap_ms` the longest time it spent taking a finished load
// in, from the worker's answer to the state's notice.
#include "core/database/db_helper.h"
#include "platform/huge_page_heap.h"
#include "providers/app_provider.h"
#include "support/books_generator.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kDocuments = 100000;

struct Books {
  QTemporaryDir folder;
  QString file;
  QString pristine;
  qint64 large = 0;
  qint64 small = 0;
};

// The large company and a small second one, filled once; a copy of the file lets clearing
// start again from the same books.
Books& books() {
  static Books* made = [] {
    auto* b = new Books;
    DBHelper& helper = DBHelper::instance();
    helper.closeDatabase();
    const QString path = b->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    b->large = helper.getActiveBusinessId();
    bench_books::Shape shape;
    shape.documents = kDocuments;
    bench_books::fillCompany(db, b->large, shape);
    Business second;
    second.name = QStringLiteral("Mehta Exports");
    second.phone = QStringLiteral("9876543210");
    b->small = helper.insertBusiness(second);
    helper.setActiveBusinessId(b->large);
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    b->file = QString::fromStdString(db.path());
    b->pristine = QDir(path).filePath(QStringLiteral("pristine.db"));
    helper.backupDatabaseTo(b->pristine);
    return b;
  }();
  return *made;
}

void putPristineBooksBack() {
  Books& b = books();
  DBHelper& helper = DBHelper::instance();
  helper.closeDatabase();
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(b.file + QLatin1String(suffix));
  QFile::copy(b.pristine, b.file);
  helper.database();
}

struct Watch {
  double longestWaitMs = 0;
  // Of that, the longest while the worker read.
  double whileReadingMs = 0;
  double startMs = 0;
  double swapMs = 0;
  int ticks = 0;
};

// Starts the action and lets the window run, its input ticking, until the new books are in.
// Answers the action's time in milliseconds.
double besideTheWindow(AppProvider& state, QLineEdit& field, Watch& watch, const std::function<void()>& action) {
  QElapsedTimer run, sinceTick, swap;
  QTimer input;
  input.setInterval(10);
  QObject::connect(&input, &QTimer::timeout, [&] {
    const double gap = static_cast<double>(sinceTick.nsecsElapsed()) / 1e6;
    watch.longestWaitMs = std::max(watch.longestWaitMs, gap);
    if (state.readingBooks()) watch.whileReadingMs = std::max(watch.whileReadingMs, gap);
    sinceTick.restart();
    ++watch.ticks;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&field, &key);
    if (field.text().size() > 64) field.clear();
  });
  const auto answered = QObject::connect(&state, &AppProvider::readingBooksChanged, [&] {
    if (!state.readingBooks()) swap.start();
  });
  const auto noticed = QObject::connect(&state, &AppProvider::changed, [&] {
    if (!swap.isValid()) return;
    watch.swapMs = std::max(watch.swapMs, static_cast<double>(swap.nsecsElapsed()) / 1e6);
    swap.invalidate();
  });
  run.start();
  sinceTick.start();
  input.start();
  QElapsedTimer start;
  start.start();
  action();
  watch.startMs = std::max(watch.startMs, static_cast<double>(start.nsecsElapsed()) / 1e6);
  while (state.readingBooks() && run.elapsed() < 600000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  const double ms = static_cast<double>(run.nsecsElapsed()) / 1e6;
  // What the swap set going on the window's thread (the notices' refresh) counts too.
  const qint64 settle = run.elapsed() + 200;
  while (run.elapsed() < settle) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  input.stop();
  QObject::disconnect(answered);
  QObject::disconnect(noticed);
  return ms;
}

std::unique_ptr<AppProvider> loadedState() {
  books();
  AppProvider::Services services;
  services.autoStart = false;
  services.fullLoadsOnWorker = true;
  auto state = std::make_unique<AppProvider>(services);
  state->loadAllData(true);
  while (state->readingBooks()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  return state;
}

void report(benchmark::State& state, const Watch& watch, double documents) {
  state.counters["longest_wait_ms"] = watch.longestWaitMs;
  state.counters["start_ms"] = watch.startMs;
  state.counters["while_reading_ms"] = watch.whileReadingMs;
  state.counters["swap_ms"] = watch.swapMs;
  state.counters["ticks"] = watch.ticks;
  state.counters["documents"] = documents;
}

void BM_CompanySwitchBesideTheWindow(benchmark::State& state) {
  auto provider = loadedState();
  QLineEdit field;
  field.show();
  Watch watch;
  double outMs = 0, documents = 0;
  for (auto _ : state) {
    // Out of the large company (its lists are given back) and into it again.
    outMs = besideTheWindow(*provider, field, watch, [&] { provider->switchBusiness(books().small); });
    const double inMs = besideTheWindow(*provider, field, watch, [&] { provider->switchBusiness(books().large); });
    documents = static_cast<double>(provider->invoices().size());
    state.SetIterationTime(inMs / 1000);
  }
  report(state, watch, documents);
  state.counters["switch_out_ms"] = outMs;
}
BENCHMARK(BM_CompanySwitchBesideTheWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ClearAllTransactionsBesideTheWindow(benchmark::State& state) {
  auto provider = loadedState();
  QLineEdit field;
  field.show();
  Watch watch;
  double cleared = 0;
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    putPristineBooksBack();
    provider->loadAllData(true);
    while (provider->readingBooks()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    cleared = static_cast<double>(provider->invoices().size());
    state.ResumeTiming();
    std::optional<QString> failure;
    const double ms = besideTheWindow(*provider, field, watch, [&] {
      provider->resetAllTransactions([&](const std::optional<QString>& f) { failure = f; });
    });
    ok = ok && !failure && provider->invoices().empty();
    state.SetIterationTime(ms / 1000);
  }
  if (!ok) state.SkipWithError("the transactions were not cleared");
  report(state, watch, cleared);
}
BENCHMARK(BM_ClearAllTransactionsBesideTheWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// After a restore has written the books, the state reads them again, silently.
void BM_RestoreReloadBesideTheWindow(benchmark::State& state) {
  putPristineBooksBack();
  auto provider = loadedState();
  QLineEdit field;
  field.show();
  Watch watch;
  for (auto _ : state) {
    const double ms = besideTheWindow(*provider, field, watch, [&] { provider->loadAllData(true); });
    state.SetIterationTime(ms / 1000);
  }
  report(state, watch, static_cast<double>(provider->invoices().size()));
}
BENCHMARK(BM_RestoreReloadBesideTheWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Started as the program starts, so memory costs what it costs there.
  zelk::restartWithHugePageHeap(argv);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  QThreadPool::globalInstance()->waitForDone();
  return 0;
}
