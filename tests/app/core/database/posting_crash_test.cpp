/*
 * Kills a process again and again while it posts documents, and checks after each kill that the
 * books on disk are whole. The parent test sets up the books, closes them and starts this same
 * test binary as a child that runs only the disabled test. The folder and the write end of a pipe
 * reach the child through environment variables, and one byte on the pipe tells the parent that
 * the first sale is stored. The parent then waits a random moment, kills and reaps the child,
 * opens the books itself and closes them before the next round, so the two never have them open
 * together.
 */
#include "posting_fixture.h"

#include "support/child_run.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace zelk::test;

constexpr const char* kFolderVariable = "ZELK_CRASH_BOOKS_FOLDER";
constexpr const char* kCrashReadyFdVariable = "ZELK_CRASH_READY_FD";
constexpr int kLinesPerDocument = 5;

// Run only inside the child that the crash test starts: posts, edits, settles and cancels
// documents in the shared books until it is killed.
TEST(PostingCrashChild, DISABLED_PostsUntilKilled) {
  const char* folder = std::getenv(kFolderVariable);
  ASSERT_NE(folder, nullptr);
  DBHelper& books = DBHelper::instance();
  books.setDocumentsLookup([path = QString::fromLocal8Bit(folder)] { return path; });
  auto& db = books.database();
  const qint64 item = db.queryOne("SELECT MIN(id) AS id FROM items")["id"].get<qint64>();
  const qint64 party = db.queryOne("SELECT MIN(id) AS id FROM parties")["id"].get<qint64>();
  const int readyFd = std::atoi(std::getenv(kCrashReadyFdVariable));
  // Seeded with the process id, so children take different mixes of steps. The id is also part of
  // the document numbers, which keeps those of different children apart.
  std::mt19937 random(static_cast<unsigned>(getpid()));
  for (long n = 0;; ++n) {
    std::vector<InvoiceItem> lines;
    for (int i = 0; i < kLinesPerDocument; ++i) lines.push_back(lineOf(item, 1, 20));
    // The sale totals 100 from five lines of 20. Odd rounds pay 40 of it, and every third round
    // uses UPI: n = 1 pays 40 in cash, n = 3 pays 40 by UPI, n = 0 pays nothing.
    Invoice sale = documentOf(InvoiceType::sale, QStringLiteral("C-%1-%2").arg(getpid()).arg(n), party, 100,
                              n % 2 ? 40 : 0, n % 3 ? PaymentMode::cash : PaymentMode::upi, lines);
    sale.id = books.createInvoice(sale);
    // Sent only after createInvoice has returned, so a kill never comes before the child's first
    // sale.
    if (n == 0) {
      const char ready = 1;
      [[maybe_unused]] auto written = write(readyFd, &ready, 1);
    }
    switch (random() % 4) {
      case 0: {
        Invoice receipt = documentOf(InvoiceType::paymentIn, QStringLiteral("R-%1-%2").arg(getpid()).arg(n), party, 30, 30);
        receipt.balanceDue = 0;
        books.createPaymentInWithLinks(receipt, allocations({{*sale.id, 30}}));
        break;
      }
      case 1: {
        // The old sale is passed along with the edited one, so that its postings can be reversed
        // before 60 paid and 40 due are posted.
        Invoice edited = sale;
        edited.paidAmount = 60;
        edited.balanceDue = 40;
        books.updateInvoiceWithReversal(edited, sale);
        break;
      }
      case 2:
        books.cancelInvoice(*sale.id);
        break;
      default:
        break;
    }
  }
}

pid_t startChild(const QString& folder, int readyFd) {
  const pid_t pid = fork();
  if (pid == 0) {
    quietChild();
    setenv(kFolderVariable, folder.toLocal8Bit().constData(), 1);
    setenv(kCrashReadyFdVariable, std::to_string(readyFd).c_str(), 1);
    const char* argv[] = {"posting-crash-child", "--gtest_filter=PostingCrashChild.*",
                          "--gtest_also_run_disabled_tests", nullptr};
    // Starting the program afresh gives the child its own DBHelper instead of a copy of the
    // parent's. The pipe stays open across the exec under the same number.
    execv("/proc/self/exe", const_cast<char* const*>(argv));
    // Reached only if the exec fails. _exit leaves without running the exit handlers copied from
    // the parent.
    _exit(127);
  }
  return pid;
}

// Every document is whole: its lines, its own cash or bank money, its allocations; and the
// stock and balances agree with the documents that are there.
void expectWholeBooks(sql::Connection& db, qint64 item, double startStock, int kill) {
  SCOPED_TRACE("after kill " + std::to_string(kill));
  // Stops here on a damaged file, as the sums below would mean nothing. This leaves only the
  // helper, so the caller has to look for failures itself.
  ASSERT_EQ(db.queryOne("PRAGMA integrity_check").begin()->get<std::string>(), "ok");
  for (const auto& doc : db.query("SELECT * FROM invoices")) {
    const qint64 id = doc["id"].get<qint64>();
    const std::string type = doc["type"].get<std::string>();
    const bool live = doc["isCancelled"].get<int>() == 0;
    const long long lines = countOf("SELECT COUNT(*) FROM invoice_items WHERE invoiceId = ?", {id});
    EXPECT_EQ(lines, type == "sale" ? kLinesPerDocument : 0) << "document " << id;
    // UNION ALL keeps rows of equal amount, where a plain UNION would merge them and lose money.
    const double money =
        db.queryOne("SELECT COALESCE(SUM(amount), 0) AS s FROM (SELECT amount FROM cash_transactions WHERE "
                    "linkedInvoiceId = ? UNION ALL SELECT amount FROM bank_transactions WHERE linkedInvoiceId = ?)",
                    {id, id})["s"]
            .get<double>();
    const double settled =
        db.queryOne("SELECT COALESCE(SUM(amount), 0) AS s FROM payment_links WHERE salesInvoiceId = ?", {id})["s"]
            .get<double>();
    const double paid = doc["paidAmount"].get<double>();
    if (live) {
      // A sale with 40 paid in cash and a receipt of 30 linked to it must show 70 as paid. The
      // receipt itself has 30 of money and nothing settled against it.
      EXPECT_NEAR(money + settled, paid, 1e-9) << "document " << id;
    } else {
      EXPECT_EQ(money, 0) << "cancelled document " << id;
    }
    if (type == "paymentIn") {
      const double allocated =
          db.queryOne("SELECT COALESCE(SUM(amount), 0) AS s FROM payment_links WHERE paymentInvoiceId = ?", {id})["s"]
              .get<double>();
      EXPECT_LE(allocated, paid + 1e-9) << "payment " << id;
    }
  }
  const double sold =
      db.queryOne("SELECT COALESCE(SUM(l.quantity), 0) AS q FROM invoice_items l JOIN invoices i ON i.id = l.invoiceId "
                  "WHERE i.isCancelled = 0 AND l.itemId = ?",
                  {item})["q"]
          .get<double>();
  EXPECT_NEAR(stockOf(item), startStock - sold, 1e-9);
  const auto faults = ledgerDisagreements();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(PostingCrashTest, KilledMidPostingTheFileStaysWholeAndNoDocumentIsHalfWritten) {
  DBHelper& books = DBHelper::instance();
  const QString folder = documentsDir();
  books.setDocumentsLookup([folder] { return folder; });
  const qint64 item = addItem("Widget", 1e6);
  addParty("Asha");
  // The one account, in place of the new file's default, takes the UPI sales.
  books.database().execute("DELETE FROM bank_accounts");
  addAccount("Main", "HDFC", 1000, true);
  // An open SQLite connection must not be carried across a fork.
  books.closeDatabase();

  std::mt19937 random(515);
  long long documentsSeen = 0;
  for (int kill = 0; kill < 30; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = startChild(folder, ready[1]);
    ASSERT_GT(child, 0);
    // With the parent's copy closed, a child that dies early hangs up the pipe and ends the poll
    // at once. The check of the exit status below then reports it.
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 30000), 1) << "the child never posted";
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(random)));
    // The loop variable hides the function of the same name, hence the leading colons.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waits until the process is really gone, and its file locks with it, before the books are
    // opened here.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

    expectWholeBooks(books.database(), item, 1e6, kill);
    documentsSeen = countOf("SELECT COUNT(*) FROM invoices");
    books.closeDatabase();
    if (HasFailure()) break;
  }
  // Thirty children store at least one sale each, so more than 30 shows that posting went on
  // beyond the first sale.
  EXPECT_GT(documentsSeen, 30);
}

}  // namespace
