/*
 * Registers two benchmarks for each pair of report and period: one builds the report from the
 * loaded state, the other steps through the SQL mapped to that report's name. Both call `books()`
 * before their timed loop, and its first call creates the database in a temporary folder, fills it
 * and loads it into one AppProvider that later runs share. The report half reads that provider,
 * while the query half uses the DBHelper singleton's connection, so the books have to exist before
 * it asks for the handle. The halves meet only in the report name and the Period, whose filter and
 * text bounds must describe the same days.
 */
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "providers/report_inputs.h"
#include "services/report_data.h"
#include "support/books_generator.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Every report's table and key figures over 100,000 documents held by the state, for "This
// Year" and "All Time", each beside one SQL query over the very same rows that computes the
// same figures (the same sums and counts, or the same rows selected and ordered): the floor a
// report read from the database would have. Target: each report within 2x of its query.
namespace {

constexpr int kDocuments = 100000;

// The generator's documents are dated 2024; "This Year" is 2024 on this clock.
class Mid2024 final : public zelk::Clock {
 public:
  // The Sale Aging query spells this same day as '2024-06-15', so the two have to be changed
  // together, and the year has to stay the one in the ThisYear bounds.
  std::int64_t nowMs() const override { return QDateTime(QDate(2024, 6, 15), QTime(12, 0)).toMSecsSinceEpoch(); }
  std::int64_t steadyMs() const override { return 0; }
};

// Members are destroyed in reverse order, so the provider is gone before the folder removes its
// files.
struct Books {
  std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
  std::unique_ptr<AppProvider> provider;
  Mid2024 clock;

  Books() {
    DBHelper& helper = DBHelper::instance();
    // The old connection is closed and the lookup replaced before `database()` is called, so that
    // the generated rows go into the temporary folder and not into books the helper had open
    // before. The lambda holds its own copy of the path and doesn't depend on this object.
    helper.closeDatabase();
    const QString path = folder->path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = kDocuments;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    AppProvider::Services services;
    services.autoStart = false;
    provider = std::make_unique<AppProvider>(services);
    // No callback is passed and the benchmarks read the provider as soon as the constructor
    // returns, so the load has to be complete when this call comes back.
    provider->loadAllData(true);
  }
};

// Built on the first call and kept until the program ends, since the benchmark library may call a
// function several times while it settles the iteration count. Registering the benchmarks doesn't
// build it.
Books& books() {
  static Books b;
  return b;
}

// A period is stated twice: `make` gives the report its filter, `from` and `to` are the bounds
// bound into the query. The bounds are text, so they need the zero-padded year-month-day form, in
// which text order is also date order.
struct Period {
  const char* name;
  ReportDateFilter (*make)(const zelk::Clock&);
  const char* from;
  const char* to;
};
const Period kPeriods[] = {
    {"ThisYear", [](const zelk::Clock& c) { return ReportDateFilter::thisYear(c); }, "2024-01-01", "2024-12-31"},
    {"AllTime", [](const zelk::Clock&) { return ReportDateFilter::allTime(); }, "0001-01-01", "9999-12-31"},
};

// In the queries, ?1 is the company, ?2 and ?3 the period's first and last day.
const char* const kInPeriod = " business_id = ?1 AND isCancelled = 0 AND date BETWEEN ?2 AND ?3 ";

// `kind` is pasted into the SQL as a literal, so pass only fixed words from this code. The shared
// condition brings its own spaces at both ends and names its columns without an alias; the joined
// queries write it out with `i.` instead. The id settles the order of documents of one day.
std::string docsOf(const char* kind) {
  return std::string("SELECT date, invoiceNumber, partyName, paymentMode, grandTotal, paidAmount, balanceDue, "
                     "taxAmount FROM invoices WHERE type = '") +
         kind + "' AND" + kInPeriod + "ORDER BY date DESC, id DESC";
}

// A line's total includes its tax, so the taxable value is the difference: a line of 118 with 18
// tax adds 100 and 18 to its rate. The count is of lines, not documents.
const std::string kRateTotals =
    std::string("SELECT l.taxRate, SUM(l.totalAmount - l.taxAmount), SUM(l.taxAmount), COUNT(*) FROM invoice_items l "
                "JOIN invoices i ON i.id = l.invoiceId WHERE i.type = 'sale' AND i.business_id = ?1 AND "
                "i.isCancelled = 0 AND i.date BETWEEN ?2 AND ?3 GROUP BY l.taxRate");

// The query that stands for each report: what a database-side report would run.
std::string queryFor(const QString& report) {
  static const std::map<QString, std::string> queries = [] {
    std::map<QString, std::string> q;
    const std::string sales = docsOf("sale"), purchases = docsOf("purchase");
    q["Sale"] = sales;
    q["Purchase"] = purchases;
    // Sales and purchases count by the money paid, the other types by their total: a sale of 1,000
    // with 400 paid shows 400.
    q["Day book"] = q["All Transactions"] =
        std::string("SELECT date, type, invoiceNumber, partyName, CASE WHEN type IN ('sale','purchase') THEN "
                    "paidAmount ELSE grandTotal END FROM invoices WHERE type IN "
                    "('sale','paymentIn','purchase','paymentOut','expense') AND") +
        kInPeriod + "ORDER BY date DESC, id DESC";
    q["Profit And Loss"] = std::string("SELECT type, SUM(grandTotal), COUNT(*) FROM invoices WHERE") + kInPeriod +
                           "GROUP BY type";
    // The left join keeps lines whose item no longer exists; with no purchase price their cost is
    // taken as 80% of the selling price, so 3 pieces at 100 cost 240.
    q["Bill Wise Profit"] = q["Party wise Profit & Loss"] = q["Item Wise Profit And Loss"] =
        std::string("SELECT i.id, i.partyName, i.grandTotal, SUM(l.quantity * COALESCE(it.purchasePrice, 0.8 * "
                    "l.unitPrice)) FROM invoices i JOIN invoice_items l ON l.invoiceId = i.id LEFT JOIN items it ON "
                    "it.id = l.itemId WHERE i.type = 'sale' AND i.business_id = ?1 AND i.isCancelled = 0 AND i.date "
                    "BETWEEN ?2 AND ?3 GROUP BY i.id ORDER BY i.date DESC, i.id DESC");
    // A sale dated 16 May 2024 is 30 days old and falls in the first bucket, as do those dated
    // after 15 June, whose age is negative. One of 60 days counts only in the total. `?2 <= ?3`
    // holds for both periods: here and below it gives a query that isn't narrowed by date the same
    // three parameters as the rest.
    q["Sale Aging"] =
        "SELECT partyName, SUM(balanceDue), SUM(CASE WHEN julianday('2024-06-15') - julianday(date) <= 30 THEN "
        "balanceDue ELSE 0 END), SUM(CASE WHEN julianday('2024-06-15') - julianday(date) > 90 THEN balanceDue ELSE 0 "
        "END) FROM invoices WHERE type = 'sale' AND business_id = ?1 AND isCancelled = 0 AND balanceDue > 0.01 AND "
        "?2 <= ?3 GROUP BY partyName ORDER BY 2 DESC";
    q["Cash flow"] = "SELECT date, type, partyName, referenceNumber, amount FROM bank_transactions WHERE business_id "
                     "= ?1 AND date BETWEEN ?2 AND ?3 ORDER BY id";
    // Balances are split by sign, not netted: 500, -200 and 300 give 800 on one side and 200 on
    // the other. The three subqueries don't depend on the outer row, so their values repeat on
    // each type's row.
    q["Trial Balance Report"] =
        "SELECT (SELECT SUM(CASE WHEN currentBalance > 0 THEN currentBalance ELSE 0 END) FROM parties WHERE "
        "business_id = ?1), (SELECT SUM(CASE WHEN currentBalance < 0 THEN -currentBalance ELSE 0 END) FROM parties "
        "WHERE business_id = ?1), (SELECT SUM(currentBalance) FROM bank_accounts WHERE business_id = ?1), type, "
        "SUM(grandTotal) FROM invoices WHERE business_id = ?1 AND isCancelled = 0 AND ?2 <= ?3 GROUP BY type";
    // With no FROM, this gives a single row. Stock is valued at its purchase price.
    q["Balance Sheet"] =
        "SELECT (SELECT SUM(CASE WHEN currentBalance > 0 THEN currentBalance ELSE 0 END) FROM parties WHERE "
        "business_id = ?1), (SELECT SUM(CASE WHEN currentBalance < 0 THEN -currentBalance ELSE 0 END) FROM parties "
        "WHERE business_id = ?1), (SELECT SUM(purchasePrice * stockQuantity) FROM items WHERE business_id = ?1), "
        "(SELECT SUM(currentBalance) FROM bank_accounts WHERE business_id = ?1) WHERE ?2 <= ?3";
    q["Party Statement"] = q["All parties"] = q["Sale Purchase By Party"] =
        "SELECT name, type, phone, gstin, openingBalance, currentBalance FROM parties WHERE business_id = ?1 AND ?2 <= "
        "?3 ORDER BY name, id";
    q["Party Report By Item"] =
        "SELECT i.partyName, l.itemName, SUM(l.quantity * l.unitPrice) FROM invoices i JOIN invoice_items l ON "
        "l.invoiceId = i.id WHERE i.type = 'sale' AND i.business_id = ?1 AND i.isCancelled = 0 AND i.date BETWEEN ?2 "
        "AND ?3 GROUP BY i.partyName, l.itemName";
    q["Sale Purchase By Party Group"] =
        "SELECT type, COUNT(*), SUM(currentBalance) FROM parties WHERE business_id = ?1 AND ?2 <= ?3 GROUP BY type";
    for (const char* r : {"GSTR 1", "GSTR 3 B", "GSTR 3B", "GSTR 9", "GST Report", "GST Rate Report", "Form No. 27EQ",
                          "TCS Receivable", "TDS Payable", "TDS Receivable"})
      q[r] = kRateTotals;
    q["GSTR 2"] = std::string("SELECT l.taxRate, SUM(l.totalAmount - l.taxAmount), SUM(l.taxAmount), COUNT(*) FROM "
                              "invoice_items l JOIN invoices i ON i.id = l.invoiceId WHERE i.type = 'purchase' AND "
                              "i.business_id = ?1 AND i.isCancelled = 0 AND i.date BETWEEN ?2 AND ?3 GROUP BY "
                              "l.taxRate");
    // Grouped by code and unit together, so a code sold in two units gives two rows whose
    // quantities aren't mixed. The order is by the fourth column, the taxable value.
    q["Sale Summary By HSN"] = q["SAC Report"] =
        "SELECT l.hsnCode, l.unit, SUM(l.quantity), SUM(l.totalAmount - l.taxAmount), SUM(l.taxAmount) FROM "
        "invoice_items l JOIN invoices i ON i.id = l.invoiceId WHERE i.type = 'sale' AND i.business_id = ?1 AND "
        "i.isCancelled = 0 AND i.date BETWEEN ?2 AND ?3 GROUP BY l.hsnCode, l.unit ORDER BY 4 DESC";
    for (const char* r : {"Stock summary", "Low Stock Summary", "Stock Detail", "Item Detail"})
      q[r] = "SELECT name, itemCode, category, stockQuantity, unit, purchasePrice, salePrice, purchasePrice * "
             "stockQuantity FROM items WHERE business_id = ?1 AND ?2 <= ?3 ORDER BY name, id";
    // Trimming puts categories that differ only in outer spaces into one group.
    for (const char* r : {"Item Category Wise Profit And Loss", "Sale/ Purchase Report By Item Category",
                          "Stock Summary Report By Item Category"})
      q[r] = "SELECT category, COUNT(*), SUM(stockQuantity), SUM(purchasePrice * stockQuantity), SUM(salePrice * "
             "stockQuantity) FROM items WHERE business_id = ?1 AND ?2 <= ?3 GROUP BY TRIM(category)";
    q["Item Wise Discount"] = q["Discount Report"] =
        std::string("SELECT date, invoiceNumber, partyName, subtotal, discountAmount, grandTotal FROM invoices WHERE "
                    "type = 'sale' AND discountAmount > 0 AND") +
        kInPeriod + "ORDER BY date DESC, id DESC";
    q["Bank Statement"] = "SELECT bankName, accountDisplayName, accountNumber, ifscCode, currentBalance FROM "
                          "bank_accounts WHERE business_id = ?1 AND ?2 <= ?3";
    q["Expense"] = q["Expense Item Report"] = docsOf("expense");
    q["Expense Category Report"] = std::string("SELECT partyName, SUM(grandTotal) FROM invoices WHERE type = "
                                               "'expense' AND") +
                                   kInPeriod + "GROUP BY partyName ORDER BY 2 DESC";
    // The line count is a subquery, so an order without lines is still listed, with 0. Descending
    // type puts 'saleOrder' before 'purchaseOrder'.
    q["Sale/ Purchase Orders"] = std::string("SELECT type, date, invoiceNumber, partyName, grandTotal, balanceDue, "
                                             "(SELECT COUNT(*) FROM invoice_items l WHERE l.invoiceId = invoices.id) "
                                             "FROM invoices WHERE type IN ('saleOrder','purchaseOrder') AND") +
                                 kInPeriod + "ORDER BY type DESC, date DESC, id DESC";
    // One row per line: the inner join leaves out an order that has none.
    q["Sale/ Purchase Order Item"] =
        "SELECT i.type, i.invoiceNumber, i.date, i.partyName, l.itemName, l.quantity, l.unitPrice, l.totalAmount FROM "
        "invoices i JOIN invoice_items l ON l.invoiceId = i.id WHERE i.type IN ('saleOrder','purchaseOrder') AND "
        "i.business_id = ?1 AND i.isCancelled = 0 AND i.date BETWEEN ?2 AND ?3 ORDER BY i.type DESC, i.date DESC";
    q["Loan Accounts"] = q["Loan Statement"] = "SELECT accountName, type, lenderBorrowerName, principalAmount, "
                                               "interestRate, currentBalance, startDate FROM loan_accounts WHERE "
                                               "business_id = ?1 AND ?2 <= ?3";
    return q;
  }();
  // Keys must match the report's name character for character. A name without an entry is timed
  // against the list of sales, so a new report needs its own entry before its two figures can be
  // compared.
  const auto found = queries.find(report);
  return found != queries.end() ? found->second : docsOf("sale");
}

void BM_Report(benchmark::State& state, QString report, Period period) {
  Books& b = books();
  // Gathered outside the loop, so the time covers only the table and the key figures. The party
  // statement needs a party and gets the one with id 1.
  const ReportInputs in = report_data::inputsFrom(*b.provider, period.make(b.clock),
                                                  report == "Party Statement" ? std::optional<qint64>(1) : std::nullopt,
                                                  b.clock);
  qsizetype rows = 0;
  for (auto _ : state) {
    const ReportTable table = report_data::getReportTableData(report, in);
    const QList<ReportKpi> kpis = report_data::getReportKpis(report, in);
    rows = table.rows.size();
    benchmark::DoNotOptimize(kpis.size());
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_Query(benchmark::State& state, QString report, Period period) {
  // Called only for its effect: the handle below must belong to the generated books.
  books();
  sqlite3* db = DBHelper::instance().database().handle();
  const std::string sql = queryFor(report);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  sqlite3_bind_int64(stmt, 1, DBHelper::instance().getActiveBusinessId());
  // SQLITE_STATIC makes SQLite keep the pointer without copying, which works because the bounds
  // are string literals that outlive the statement.
  sqlite3_bind_text(stmt, 2, period.from, -1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 3, period.to, -1, SQLITE_STATIC);
  const int columns = sqlite3_column_count(stmt);
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    std::int64_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ++rows;
      // Asking for the length makes SQLite produce each value, numbers as text too, so a row costs
      // more than the step alone.
      for (int c = 0; c < columns; ++c) bytes += sqlite3_column_bytes(stmt, c);
    }
    // Rewinds the statement but keeps its bindings, so the next iteration runs the same query
    // without binding again.
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_finalize(stmt);
  state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

int main(int argc, char** argv) {
  QStringList reports = report_data::catalogueReportNames();
  reports << "GSTR 3B" << "Loan Accounts";
  for (const QString& report : reports) {
    for (const Period& period : kPeriods) {
      // Gives names such as Report/Sale/ThisYear and Query/Sale/ThisYear, registered one after the
      // other so that each report stands beside its query in the output.
      const std::string name = report.toStdString() + "/" + period.name;
      benchmark::RegisterBenchmark(("Report/" + name).c_str(), BM_Report, report, period)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("Query/" + name).c_str(), BM_Query, report, period)->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
