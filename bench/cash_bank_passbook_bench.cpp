/*
 * Times a bank passbook of 50,000 rows on screen: switching to its account, typing in its search
 * box and refreshing it unchanged. The benchmarks share one set of books, built on first use and
 * holding the database folder, the loaded state and the shown view, so each works on whatever
 * selection and search text the one before left. Selection goes through the state, the view is
 * then refreshed directly, and a grab of the table's viewport forces the painting inside the
 * measured call. The QApplication in main has to exist before the books are built, because they
 * contain widgets.
 */
#include "core/database/db_helper.h"
#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/bank_accounts_view.h"
#include "screens/cash_bank/passbook_model.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kPassbookRows = 50000;

struct Books {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<zelk::BankAccountsView> view;
  BankAccount big, small;
};

// One company with a busy account of 50,000 passbook rows and a quiet one, and the bank
// accounts view over them in a desktop-sized window.
Books& books() {
  // Built once and never deleted, so no widget is destroyed after main's QApplication has gone.
  static Books* b = [] {
    auto* books = new Books;
    DBHelper& helper = DBHelper::instance();
    const QString path = books->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    const qint64 company = helper.getActiveBusinessId();
    db.execute(
        "INSERT INTO bank_accounts (accountDisplayName, bankName, accountNumber, openingBalance, currentBalance, "
        "business_id, printDetailsInInvoice, createdAt) VALUES ('Busy Current', 'HDFC', '501', 0, 0, ?, 1, ''), "
        "('Quiet Savings', 'SBI', '502', 0, 0, ?, 1, '')",
        {company, company});
    const qint64 busy = db.queryOne("SELECT id FROM bank_accounts WHERE accountNumber = '501'")["id"].get<qint64>();
    static const char* const kinds[] = {"deposit", "withdraw", "sale", "paymentIn", "paymentOut", "transferIn"};
    // One transaction around all the inserts spares SQLite a commit for each row.
    db.exec("BEGIN");
    for (int i = 0; i < kPassbookRows; ++i) {
      // Values follow from i, so every run gets the same rows: i = 3000 gives a deposit from Party
      // 300 of 100 + 111000 % 99000 = 12100.
      db.execute(
          "INSERT INTO bank_transactions (bankAccountId, type, partyName, date, amount, balanceAfter, referenceNumber, "
          "notes, business_id) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)",
          {busy, kinds[i % 6], "Party " + std::to_string(i % 900), "14/12/2026, 03:15 PM", 100.0 + (i * 37) % 99000,
           "REF-" + std::to_string(i), "Row " + std::to_string(i), company});
    }
    db.exec("COMMIT");
    AppProvider::Services services;
    services.autoStart = false;
    books->state = std::make_unique<AppProvider>(services);
    // The rows above were written straight to the database, so the load has to come after them for
    // the accounts to be found in the state below.
    books->state->loadAllData(true);
    for (const BankAccount& a : books->state->bankAccounts()) {
      if (a.accountDisplayName == QLatin1String("Busy Current")) books->big = a;
      if (a.accountDisplayName == QLatin1String("Quiet Savings")) books->small = a;
    }
    books->view = std::make_unique<zelk::BankAccountsView>(*books->state, zelk::systemClock(), zelk::systemTimers());
    books->view->resize(1366, 768);
    books->view->show();
    QApplication::processEvents();
    return books;
  }();
  return *b;
}

void selectAndShow(Books& b, const BankAccount& account) {
  b.state->selectBankAccount(account);
  b.view->refreshNow();
  // The first rows painted.
  benchmark::DoNotOptimize(b.view->passbookTable()->viewport()->grab());
}

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes, so 204800 reads as 200 MB. It is the peak of the whole
  // process so far, including the set-up and earlier benchmarks.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// From selecting the busy account (its passbook read from the file) until the view shows its
// first rows.
void BM_SelectAccountUntilFirstRows(benchmark::State& state) {
  Books& b = books();
  for (auto _ : state) {
    state.PauseTiming();
    // Going back to the quiet account, untimed, makes each timed selection a real change of
    // account.
    selectAndShow(b, b.small);
    state.ResumeTiming();
    selectAndShow(b, b.big);
  }
  state.counters["rows"] = b.view->passbookModel()->rowCount();
  reportPeakMemory(state);
}
BENCHMARK(BM_SelectAccountUntilFirstRows)->Unit(benchmark::kMillisecond)->Iterations(10);

// One keystroke in the passbook search over the 50,000 rows: filter and repaint.
void BM_PassbookSearchKeystroke(benchmark::State& state) {
  Books& b = books();
  selectAndShow(b, b.big);
  auto* search = b.view->findChild<QLineEdit*>(QStringLiteral("passbookSearch"));
  bool longer = false;
  for (auto _ : state) {
    // The text alternates because QLineEdit emits textChanged only when the text differs.
    search->setText(longer ? QStringLiteral("party 15") : QStringLiteral("party 1"));
    benchmark::DoNotOptimize(b.view->passbookTable()->viewport()->grab());
    longer = !longer;
  }
  // The view is shared, so the search must not stay behind for the next benchmark.
  search->clear();
  reportPeakMemory(state);
}
BENCHMARK(BM_PassbookSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

// A notice that changed nothing the passbook shows: the rows are rebuilt and compared.
void BM_UnrelatedNoticeWithBusyPassbook(benchmark::State& state) {
  Books& b = books();
  selectAndShow(b, b.big);
  for (auto _ : state) b.view->refreshNow();
  reportPeakMemory(state);
}
BENCHMARK(BM_UnrelatedNoticeWithBusyPassbook)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform on construction; the final 0 keeps a value
  // already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
