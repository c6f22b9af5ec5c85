/*
 * Times the making of a tax invoice PDF from a bill built in memory, with no database behind it.
 * The bill's totals are summed from its own lines, and the service gets stub sources that answer
 * every lookup with nothing. Bill, business and sources are ready before the loop, so only the PDF
 * call is timed.
 */
#include "services/pdf_invoice_service.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

Invoice tenLineInvoice() {
  Invoice inv;
  inv.invoiceNumber = "INV-042";
  inv.partyName = "Ramesh Kirana Store";
  inv.partyPhone = QStringLiteral("9123456780");
  inv.billingAddress = QStringLiteral("45 Station Road, Nashik");
  inv.date = "2026-12-15";
  for (int i = 1; i <= 10; ++i) {
    InvoiceItem it;
    it.itemName = QString("Grocery item %1").arg(i);
    it.hsnCode = QStringLiteral("1006");
    it.quantity = i;
    it.unitPrice = 40 + i;
    it.taxRate = i % 2 ? 18 : 5;
    it.taxAmount = it.quantity * it.unitPrice * it.taxRate / 100;
    it.totalAmount = it.quantity * it.unitPrice + it.taxAmount;
    inv.subtotal += it.quantity * it.unitPrice;
    inv.taxAmount += it.taxAmount;
    inv.items.push_back(it);
  }
  inv.grandTotal = inv.subtotal + inv.taxAmount;
  inv.balanceDue = inv.grandTotal;
  return inv;
}

// One Theme 2 document of a 10-line bill with a UPI code, from settings to bytes; one
// document per repetition, so the median is the median over 200 documents.
void BM_GstTheme2TenLines(benchmark::State& state) {
  PdfInvoiceService::Sources sources;
  sources.setting = [](const QString&) { return std::optional<QString>(); };
  sources.partyById = [](qint64) { return std::optional<Party>(); };
  sources.allParties = [] { return std::vector<Party>(); };
  // Installed on the class, not on an object, so it has to happen before the first
  // generateTaxInvoicePdf() call.
  PdfInvoiceService::setSources(sources);
  Business b;
  b.id = 1;
  b.name = "Shree Traders";
  b.phone = "9876543210";
  b.upiId = "shreetraders@okhdfc";
  const Invoice inv = tenLineInvoice();
  for (auto _ : state) {
    QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(b, inv);
    benchmark::DoNotOptimize(pdf);
  }
}
// Each repetition runs the whole function again, but its preparation stays outside the timed loop.
BENCHMARK(BM_GstTheme2TenLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
