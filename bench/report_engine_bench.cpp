#include "core/database/sqlite.h"
#include "services/report_engine.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <random>

// A year of sales (100,000 invoices of 4 lines) computed as a detailed GSTR-1, beside one
// SQL query that totals the same lines by rate: the floor a return over stored rows has to
// be measured against.
namespace {

constexpr int kInvoices = 100000;
constexpr int kLinesPerInvoice = 4;

struct YearOfSales {
  std::vector<Invoice> invoices;
  sql::Connection db{":memory:"};

  YearOfSales() {
    std::mt19937 random(20240401);
    const double rates[] = {5, 12, 18, 28};
    const char* units[] = {"Pcs", "Kg", "Box", "Nos", "Ltr"};
    const char* gstins[] = {"27ABCDE1234F1Z5", "10BBBBB1234C1Z1", "", "", "URP", "29CCCCC1234D1Z2"};
    const QDate first(2024, 4, 1);
    db.exec(
        "CREATE TABLE invoices (id INTEGER PRIMARY KEY, invoiceNumber TEXT, partyGstin TEXT, date TEXT, "
        "grandTotal REAL, taxAmount REAL, isCancelled INTEGER);"
        "CREATE TABLE invoice_items (id INTEGER PRIMARY KEY, invoiceId INTEGER, itemName TEXT, hsnCode TEXT, "
        "quantity REAL, unit TEXT, taxRate REAL, taxAmount REAL, totalAmount REAL);");
    sql::Transaction transaction(db);
    auto insertInvoice = db.prepare(
        "INSERT INTO invoices (id, invoiceNumber, partyGstin, date, grandTotal, taxAmount, isCancelled) "
        "VALUES (?, ?, ?, ?, ?, ?, 0)");
    auto insertLine = db.prepare(
        "INSERT INTO invoice_items (invoiceId, itemName, hsnCode, quantity, unit, taxRate, taxAmount, totalAmount) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    invoices.reserve(kInvoices);
    for (int i = 0; i < kInvoices; ++i) {
      Invoice inv;
      inv.invoiceNumber = QStringLiteral("INV-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
      inv.date = first.addDays(static_cast<int>(random() % 365)).toString(Qt::ISODate);
      const QString gstin = QString::fromLatin1(gstins[random() % 6]);
      if (!gstin.isEmpty()) inv.partyGstin = gstin;
      inv.partyName = QStringLiteral("Party %1").arg(random() % 2000);
      for (int l = 0; l < kLinesPerInvoice; ++l) {
        InvoiceItem line;
        const int item = static_cast<int>(random() % 300);
        line.itemName = QStringLiteral("Item %1").arg(item);
        line.hsnCode = QString::number(8400 + item % 60);
        line.quantity = 1 + random() % 10;
        line.unit = QString::fromLatin1(units[item % 5]);
        line.unitPrice = 10 + random() % 5000;
        line.taxRate = rates[item % 4];
        line.taxAmount = std::round(line.quantity * line.unitPrice * line.taxRate) / 100;
        line.totalAmount = line.quantity * line.unitPrice + line.taxAmount;
        inv.taxAmount += line.taxAmount;
        inv.grandTotal += line.totalAmount;
        insertLine.bind(1, i + 1)
            .bind(2, line.itemName.toStdString())
            .bind(3, line.hsnCode->toStdString())
            .bind(4, line.quantity)
            .bind(5, line.unit.toStdString())
            .bind(6, line.taxRate)
            .bind(7, line.taxAmount)
            .bind(8, line.totalAmount);
        insertLine.step();
        insertLine.reset();
        inv.items.push_back(line);
      }
      inv.subtotal = inv.grandTotal - inv.taxAmount;
      insertInvoice.bind(1, i + 1)
          .bind(2, inv.invoiceNumber.toStdString())
          .bind(3, gstin.toStdString())
          .bind(4, inv.date.toStdString())
          .bind(5, inv.grandTotal)
          .bind(6, inv.taxAmount);
      insertInvoice.step();
      insertInvoice.reset();
      invoices.push_back(std::move(inv));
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
  state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_DetailedGstr1)->Unit(benchmark::kMillisecond);

void BM_SqlRateTotals(benchmark::State& state) {
  sql::Connection& db = sales().db;
  auto query = db.prepare(
      "SELECT l.taxRate, SUM(l.totalAmount - l.taxAmount), SUM(l.taxAmount), SUM(l.totalAmount) "
      "FROM invoice_items l JOIN invoices i ON i.id = l.invoiceId "
      "WHERE i.isCancelled = 0 AND i.date BETWEEN '2024-04-01' AND '2025-03-31' GROUP BY l.taxRate");
  for (auto _ : state) {
    double taxable = 0;
    while (query.step()) taxable += query.columnDouble(1);
    query.reset();
    benchmark::DoNotOptimize(taxable);
  }
  state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_SqlRateTotals)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
