/*
 * Both benchmarks draw on one fixture, built on the first call to sales(): the invoices as objects
 * in memory, and the same invoices copied into SQLite tables. One benchmark hands the objects to
 * ReportEngine, the other steps a grouped query over the tables. Each fetches the fixture before
 * its timed loop, so filling the tables is not measured.
 */
#include "core/database/sqlite.h"
#include "services/report_engine.h"
#include "support/year_of_sales.h"

#include <benchmark/benchmark.h>

// A year of sales (100,000 invoices of 4 lines) computed as a detailed GSTR-1, beside one
// SQL query that totals the same lines by rate: the floor a return over stored rows has to
// be measured against.
namespace {

constexpr int kInvoices = 100000;

struct YearOfSales {
  const std::vector<Invoice>& invoices = bench_sales::yearOfSales();
  // An in-memory database lasts only as long as its connection, so the query has to run on this
  // same one.
  sql::Connection db{":memory:"};

  YearOfSales() {
    db.exec(
        "CREATE TABLE invoices (id INTEGER PRIMARY KEY, invoiceNumber TEXT, partyGstin TEXT, date TEXT, "
        "grandTotal REAL, taxAmount REAL, isCancelled INTEGER);"
        "CREATE TABLE invoice_items (id INTEGER PRIMARY KEY, invoiceId INTEGER, itemName TEXT, hsnCode TEXT, "
        "quantity REAL, unit TEXT, taxRate REAL, taxAmount REAL, totalAmount REAL);");
    // One transaction spans all the inserts; otherwise SQLite would commit each row by itself.
    sql::Transaction transaction(db);
    auto insertInvoice = db.prepare(
        "INSERT INTO invoices (id, invoiceNumber, partyGstin, date, grandTotal, taxAmount, isCancelled) "
        "VALUES (?, ?, ?, ?, ?, ?, 0)");
    auto insertLine = db.prepare(
        "INSERT INTO invoice_items (invoiceId, itemName, hsnCode, quantity, unit, taxRate, taxAmount, totalAmount) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t i = 0; i < invoices.size(); ++i) {
      const Invoice& inv = invoices[i];
      for (const InvoiceItem& line : inv.items) {
        // Row ids are the index plus one: the invoice at index 0 gets id 1 and its lines carry
        // invoiceId 1, which the query's join relies on. hsnCode is dereferenced unchecked, so
        // each line must have one.
        insertLine.bind(1, static_cast<int>(i + 1))
            .bind(2, line.itemName.toStdString())
            .bind(3, line.hsnCode->toStdString())
            .bind(4, line.quantity)
            .bind(5, line.unit.toStdString())
            .bind(6, line.taxRate)
            .bind(7, line.taxAmount)
            .bind(8, line.totalAmount);
        insertLine.step();
        insertLine.reset();
      }
      // An absent partyGstin is stored as empty text, not NULL.
      insertInvoice.bind(1, static_cast<int>(i + 1))
          .bind(2, inv.invoiceNumber.toStdString())
          .bind(3, inv.partyGstin.value_or(QString()).toStdString())
          .bind(4, inv.date.toStdString())
          .bind(5, inv.grandTotal)
          .bind(6, inv.taxAmount);
      insertInvoice.step();
      insertInvoice.reset();
    }
    transaction.commit();
  }
};

YearOfSales& sales() {
  static YearOfSales data;
  return data;
}

void BM_DetailedGstr1(benchmark::State& state) {
  const std::vector<Invoice>& invoices = sales().invoices;
  for (auto _ : state) {
    Gstr1DetailedReport report = ReportEngine::calculateDetailedGstr1("10AAACZ1234B1Z5", "Bench Traders",
                                                                      "FY 2024-25", invoices, "Bench Traders");
    benchmark::DoNotOptimize(report.totalTaxableValue);
  }
  // Counts invoices, not lines, and holds only while the fixture has kInvoices of them.
  state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_DetailedGstr1)->Unit(benchmark::kMillisecond);

void BM_SqlRateTotals(benchmark::State& state) {
  sql::Connection& db = sales().db;
  // Prepared once, outside the timing. Taxable value is total less tax: 118 with 18 tax gives 100.
  // Dates compare as text, both ends included, which needs year-first, zero-padded values.
  auto query = db.prepare(
      "SELECT l.taxRate, SUM(l.totalAmount - l.taxAmount), SUM(l.taxAmount), SUM(l.totalAmount) "
      "FROM invoice_items l JOIN invoices i ON i.id = l.invoiceId "
      "WHERE i.isCancelled = 0 AND i.date BETWEEN '2024-04-01' AND '2025-03-31' GROUP BY l.taxRate");
  for (auto _ : state) {
    double taxable = 0;
    while (query.step()) taxable += query.columnDouble(1);
    // Rewinds the statement so that the next iteration runs the query afresh.
    query.reset();
    benchmark::DoNotOptimize(taxable);
  }
  state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_SqlRateTotals)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
