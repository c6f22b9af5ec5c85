// Actions that change a few records of books with 100,000 documents of 4 lines, while the window
// keeps working: a 10 ms timer stands for the user's input and the longest gap between its ticks
// is how long an interaction would have waited (the target is 100 ms). Each action runs once
// per iteration to its end (`action_ms`): an import of 1,000 parties and of 1,000 items, a
// financial year opened and one closed, a pull of the cloud's snapshot in which another PC
// changed a few documents, the bank page's refresh and the rebuild of a passbook.
#include "core/database/db_helper.h"
#include "platform/huge_page_heap.h"
#include "providers/app_provider.h"
#include "providers/csv_import.h"
#include "providers/database_books_store.h"
#include "services/cloud_sync_service.h"
#include "services/device_identity_service.h"
#include "services/http_client.h"
#include "support/fake_sync_server.h"
#include "support/loaded_books.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kDocuments = 100000;
constexpr const char* kAccount = "9876543210";

void makeBooks() {
  bench_books::Shape shape;
  shape.documents = kDocuments;
  bench_books::fillSharedBooksOnce(shape);
  static const bool prepared = [] {
    DBHelper& helper = DBHelper::instance();
    sql::Connection& db = helper.database();
    // A tenth of the paid documents came in by bank transfer, for the passbook to hold.
    db.exec("UPDATE invoices SET paymentMode = 'bankTransfer' WHERE paidAmount > 0 AND id % 10 = 0");
    db.execute("UPDATE businesses SET name = 'Sharma Traders', phone = ?, owner_phone = ?", {kAccount, kAccount});
    // The opening gives the generated documents the identities the cloud matches them by.
    helper.reopenDatabase();
    return true;
  }();
  (void)prepared;
}

// The state over the shared books, loaded once for the whole program.
AppProvider& books(AppProvider::Services services = {}) {
  static std::unique_ptr<AppProvider> state = [&services] {
    makeBooks();
    services.autoStart = false;
    auto made = std::make_unique<AppProvider>(services);
    made->loadAllData(true);
    return made;
  }();
  return *state;
}

struct Waits {
  double longestMs = 0;
  double actionMs = 0;
  int ticks = 0;
};

// The field the input types into. Shown before any state of a case is made: the first window
// shown makes the application active, and a state that hears it checks the cloud on its own,
// which would take the place of the pull a case asks for.
QLineEdit* inputField() {
  static QLineEdit* field = [] {
    auto* made = new QLineEdit;
    made->show();
    QApplication::processEvents();
    return made;
  }();
  return field;
}

// Runs `start` while the input timer ticks, until it calls its `finished`.
Waits besideTheWindow(const std::function<void(std::function<void()> finished)>& start) {
  QLineEdit* field = inputField();
  Waits waits;
  QElapsedTimer run, sinceTick;
  QTimer input;
  input.setInterval(10);
  QObject::connect(&input, &QTimer::timeout, [&] {
    waits.longestMs = std::max(waits.longestMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.restart();
    ++waits.ticks;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &key);
    if (field->text().size() > 64) field->clear();
  });
  bool done = false;
  run.start();
  sinceTick.start();
  input.start();
  // The action starts from a tick, as a click would.
  QTimer::singleShot(10, [&] { start([&done] { done = true; }); });
  while (!done && run.elapsed() < 600000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  waits.actionMs = static_cast<double>(run.elapsed()) - 10;
  // The tick in flight when the action ended.
  waits.longestMs = std::max(waits.longestMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
  input.stop();
  return waits;
}

void report(benchmark::State& state, const Waits& worst, double actionMs, const AppProvider& provider) {
  state.counters["longest_wait_ms"] = worst.longestMs;
  state.counters["action_ms"] = actionMs;
  state.counters["documents"] = static_cast<double>(provider.invoices().size());
}

// `provider` is the state the action works on; `before` and `after` run outside the measure.
void runAction(benchmark::State& state, const AppProvider& provider,
               const std::function<void(std::function<void()>)>& action, const std::function<void()>& before = {},
               const std::function<void()>& after = {}) {
  Waits worst;
  double actionMs = 0;
  for (auto _ : state) {
    if (before) {
      state.PauseTiming();
      before();
      state.ResumeTiming();
    }
    const Waits waits = besideTheWindow(action);
    worst.longestMs = std::max(worst.longestMs, waits.longestMs);
    actionMs = waits.actionMs;
    if (after) {
      state.PauseTiming();
      after();
      state.ResumeTiming();
    }
  }
  report(state, worst, actionMs, provider);
}

QByteArray partiesFile(int count, int run) {
  QByteArray file = "Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n";
  for (int i = 0; i < count; ++i) {
    file += "\"Imported Traders " + QByteArray::number(run) + "-" + QByteArray::number(i) + "\",97" +
            QByteArray::number(10000000 + run * count + i) + (i % 3 ? ",Customer," : ",Supplier,") +
            QByteArray::number(i % 997) + ".50,07AABCA1234F1Z5,\"Gali " + QByteArray::number(i) + ", Delhi\"\n";
  }
  return file;
}

QByteArray itemsFile(int count, int run) {
  QByteArray file = "Item Name,Sale Price,Purchase Price,Stock,Unit,HSN,GST\n";
  for (int i = 0; i < count; ++i) {
    file += "Imported Item " + QByteArray::number(run) + "-" + QByteArray::number(i) + "," +
            QByteArray::number(100 + i % 50) + "," + QByteArray::number(80 + i % 50) + "," + QByteArray::number(i % 40) +
            ",PCS,8471,18\n";
  }
  return file;
}

void BM_ImportThousandParties(benchmark::State& state) {
  AppProvider& provider = books();
  int run = 0;
  runAction(state, provider, [&](std::function<void()> finished) {
    const auto outcome = csv_transfer::importParties(partiesFile(1000, ++run), provider);
    benchmark::DoNotOptimize(outcome.added);
    finished();
  });
}
BENCHMARK(BM_ImportThousandParties)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportThousandItems(benchmark::State& state) {
  AppProvider& provider = books();
  int run = 0;
  runAction(state, provider, [&](std::function<void()> finished) {
    const auto outcome = csv_transfer::importItems(itemsFile(1000, ++run), provider);
    benchmark::DoNotOptimize(outcome.added);
    finished();
  });
}
BENCHMARK(BM_ImportThousandItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FinancialYearOpened(benchmark::State& state) {
  AppProvider& provider = books();
  runAction(state, provider, [&](std::function<void()> finished) {
    provider.openFinancialYear(QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QStringLiteral("Opened"));
    finished();
  });
}
BENCHMARK(BM_FinancialYearOpened)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FinancialYearClosed(benchmark::State& state) {
  AppProvider& provider = books();
  runAction(
      state, provider,
      [&](std::function<void()> finished) {
        provider.closeFinancialYear();
        finished();
      },
      [&] { provider.openFinancialYear(QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QString()); });
}
BENCHMARK(BM_FinancialYearClosed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BankPageRefresh(benchmark::State& state) {
  AppProvider& provider = books();
  runAction(state, provider, [&](std::function<void()> finished) { provider.reloadBankAccounts(finished); });
}
BENCHMARK(BM_BankPageRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PassbookRebuild(benchmark::State& state) {
  AppProvider& provider = books();
  bool rebuilt = true;
  runAction(state, provider, [&](std::function<void()> finished) {
    const qint64 account = provider.selectedBankAccount()->id.value_or(0);
    provider.syncBankTransactionsFromInvoices(account, [&rebuilt, finished](std::optional<double> balance, const QString&) {
      rebuilt = rebuilt && balance.has_value();
      finished();
    });
  });
  if (!rebuilt) state.SkipWithError("the rebuild failed");
  state.counters["passbook_rows"] = static_cast<double>(provider.bankTransactions().size());
}
BENCHMARK(BM_PassbookRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The state's own cloud client against the tests' stand-in of the sync server, which holds the
// account's snapshot as these books pushed it; before each pull another PC changes a few of its
// documents there.
struct CloudStandIn {
  zelk::test::FakeSyncServer server;
  std::unique_ptr<zelk::HttpClient> http;
  std::unique_ptr<DeviceIdentityService> identity;
  std::unique_ptr<CloudSyncService> cloud;
  std::unique_ptr<DatabaseBooksStore> store;
  std::unique_ptr<AppProvider> state;
  RowMap snapshot;
  bool ready = false;

  CloudStandIn() {
    if (!server.ok()) return;
    inputField();
    makeBooks();
    DBHelper& helper = DBHelper::instance();
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, QString>>{{"api_base_url", server.baseUrl()},
                                                                {"sync_api_token", QStringLiteral("tok")},
                                                                {"user_phone", QString::fromLatin1(kAccount)},
                                                                {"is_registered", QStringLiteral("true")},
                                                                {"owner_verified", QString::fromLatin1(kAccount)}})
      helper.setSetting(QString::fromLatin1(key), value);
    http = std::make_unique<zelk::HttpClient>(server.policy());
    CloudSyncService::Sources sources;
    sources.settings = &helper;
    sources.db = &helper;
    sources.http = http.get();
    sources.timeouts.pushMs = 600000;
    sources.timeouts.pullMs = 600000;
    cloud = std::make_unique<CloudSyncService>(sources);
    // What the other cases wrote goes up with this push: nothing waits for the next one.
    helper.setSetting(QString::fromLatin1(AppProvider::kCloudChangesPendingKey), QStringLiteral("false"));
    bool pushed = false, answered = false;
    cloud->backupToCloud(true, [&](bool ok) {
      pushed = ok;
      answered = true;
    });
    while (!answered) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!pushed) return;
    snapshot = RowMap::parse(server.snapshotOf(kAccount));
    store = std::make_unique<DatabaseBooksStore>(helper);
    AppProvider::Services services;
    services.store = store.get();
    services.sync = cloud.get();
    services.autoStart = false;
    // As the program's own state: a full load, where one is needed, reads on a worker.
    services.fullLoadsOnWorker = true;
    state = std::make_unique<AppProvider>(services);
    bool loaded = false;
    state->loadAllData(true, [&loaded] { loaded = true; });
    while (!loaded) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ready = !state->invoices().empty();
  }

  // Another PC changed `count` documents of the company since.
  void changeDocuments(int count, int run) {
    RowMap& documents = snapshot["businesses"][0]["invoices"];
    for (int i = 0; i < count; ++i) {
      RowMap& document = documents[static_cast<size_t>((run * 7919 + i * 104729) % documents.size())];
      document["notes"] = "Changed on the other PC, round " + std::to_string(run);
      document["updatedAt"] = "2099-01-01T00:00:" + std::string(run < 10 ? "0" : "") + std::to_string(run) + ".000";
    }
    snapshot["business"]["allBusinesses"] = snapshot["businesses"];
    server.storeSnapshot(kAccount, snapshot.dump());
  }
};

void BM_PullMergingAFewChangedDocuments(benchmark::State& state) {
  static CloudStandIn cloud;
  if (!cloud.ready) {
    std::string calls;
    for (const auto& call : cloud.server.calls()) calls += " " + call.method + " " + call.path;
    state.SkipWithError(("the sync server stand-in did not take the books; calls:" + calls).c_str());
    return;
  }
  int run = 0;
  int merged = 0;
  runAction(
      state, *cloud.state,
      [&](std::function<void()> finished) { cloud.state->checkForCloudUpdates(finished); },
      [&] { cloud.changeDocuments(5, ++run); },
      [&] {
        // The other PC's notes of this round are what the state holds now.
        const QString note = QStringLiteral("Changed on the other PC, round %1").arg(run);
        int found = 0;
        for (const Invoice& document : cloud.state->invoices())
          if (document.notes.value_or(QString()) == note) ++found;
        merged = run == 1 ? found : std::min(merged, found);
      });
  if (merged != 5) state.SkipWithError("the pull did not bring the changed documents into the state");
  state.counters["merged_documents"] = merged;
  state.counters["snapshot_MB"] = static_cast<double>(cloud.server.snapshotOf(kAccount).size()) / 1e6;
  state.counters["synced"] = cloud.state->lastSyncedCloudEtag().value_or(QString()) ==
                                     QString::fromStdString(cloud.server.etagOf(kAccount))
                                 ? 1
                                 : 0;
}
BENCHMARK(BM_PullMergingAFewChangedDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Started as the program starts, so memory costs what it costs there.
  zelk::restartWithHugePageHeap(argv);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
