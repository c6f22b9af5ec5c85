/*
 * Measures what DBHelper::createInvoice() costs over writing similar rows with bare prepared
 * statements. Each benchmark builds its own Books, which points the one shared DBHelper at a new
 * temporary folder, fills the company and collects item and party ids for the sales to cycle
 * through. Because that helper is shared, two Books must not be alive at once. Both benchmarks run
 * the same fixed number of iterations, so their tables grow by equally many documents.
 */
#include "core/database/db_helper.h"
#include "support/books_generator.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The totals of 500 in sale() and in the bare INSERT are five lines of 100, so they have to change
// along with this.
constexpr int kLines = 5;
constexpr int kDocuments = 2000;

// Books of a working company (1,000 documents already there), in a file of its own per
// benchmark so both start from the same rows.
struct Books {
  std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
  std::vector<qint64> items, parties;

  Books() {
    DBHelper& helper = DBHelper::instance();
    // Any database still open is closed before the lookup changes, so that database() below opens
    // one in the new folder.
    helper.closeDatabase();
    const QString path = folder->path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::fillCompany(db, helper.getActiveBusinessId(), bench_books::Shape{});
    // Moves the set-up's write-ahead log into the main file and empties it, so the timed inserts
    // do not start with that backlog.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    for (const auto& row : db.query("SELECT id FROM items LIMIT 50")) items.push_back(row["id"].get<qint64>());
    for (const auto& row : db.query("SELECT id FROM parties")) parties.push_back(row["id"].get<qint64>());
  }
  // Runs before the members are destroyed, so the database is closed before its folder is removed.
  ~Books() { DBHelper::instance().closeDatabase(); }
};

Invoice sale(const Books& books, long n) {
  Invoice doc;
  doc.type = InvoiceType::sale;
  doc.invoiceNumber = QStringLiteral("BENCH-%1").arg(n);
  doc.partyId = books.parties[n % books.parties.size()];
  doc.partyName = QStringLiteral("Bench party");
  doc.date = QStringLiteral("2026-04-01");
  doc.subtotal = doc.grandTotal = 500;
  doc.paidAmount = 200;
  doc.balanceDue = 300;
  for (int i = 0; i < kLines; ++i) {
    InvoiceItem line;
    // With 50 items, n = 48 takes indexes 48, 49, 0, 1 and 2. The list must not be empty, since
    // its size is the divisor.
    line.itemId = books.items[(n + i) % books.items.size()];
    line.itemName = QStringLiteral("Line");
    line.quantity = 1;
    line.unitPrice = line.totalAmount = 100;
    doc.items.push_back(line);
  }
  return doc;
}

// A five-line cash sale posted with everything it moves, one transaction per document.
void BM_PostDocument(benchmark::State& state) {
  Books books;
  DBHelper& helper = DBHelper::instance();
  long n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(helper.createInvoice(sale(books, n++)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostDocument)->Iterations(kDocuments)->Unit(benchmark::kMicrosecond);

// The floor: the same rows (document, five lines, the cash row) through statements prepared
// once, on the same kind of file, one transaction per document.
void BM_BareInserts(benchmark::State& state) {
  // Declared before the statements, so they are destroyed before ~Books() closes their connection.
  Books books;
  sql::Connection& db = DBHelper::instance().database();
  auto document = db.prepare(
      "INSERT INTO invoices (invoiceNumber, type, partyId, partyName, date, subtotal, discountAmount, taxAmount, "
      "roundOff, grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, business_id) "
      "VALUES (?, 'sale', ?, 'Bench party', '2026-04-01', 500, 0, 0, 0, 500, 200, 300, 'cash', 0, 1)");
  auto line = db.prepare(
      "INSERT INTO invoice_items (invoiceId, itemId, itemName, quantity, unit, unitPrice, discount, taxRate, "
      "taxAmount, totalAmount, business_id) VALUES (?, ?, 'Line', 1, 'Pcs', 100, 0, 18, 0, 100, 1)");
  auto cash = db.prepare(
      "INSERT INTO cash_transactions (type, amount, partyName, date, description, linkedInvoiceId, business_id) "
      "VALUES ('cash_in', 200, 'Bench party', '2026-04-01', ?, ?, 1)");
  long n = 0;
  for (auto _ : state) {
    sql::Transaction transaction(db);
    document.bind(1, ("BENCH-" + std::to_string(n)))
        .bind(2, books.parties[n % books.parties.size()]);
    document.step();
    document.reset();
    // Read before the lines go in, because each further insert replaces the connection's last row
    // id.
    const long long id = db.lastInsertRowId();
    for (int i = 0; i < kLines; ++i) {
      line.bind(1, id).bind(2, books.items[(n + i) % books.items.size()]);
      line.step();
      line.reset();
    }
    cash.bind(1, "SALE #BENCH-" + std::to_string(n)).bind(2, id);
    cash.step();
    cash.reset();
    transaction.commit();
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareInserts)->Iterations(kDocuments)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
