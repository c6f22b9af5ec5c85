#include "services/report_engine.h"

#include "services/report_engine_gst_rows.h"
#include "utils/tax_halves.h"

Gstr2DetailedReport ReportEngine::calculateDetailedGstr2(const QString& gstin, const QString& legalName,
                                                         const QString& period, const InvoiceRange& purchases,
                                                         const std::optional<QDateTime>&,
                                                         const std::optional<QDateTime>&, const QString& state,
                                                         const InvoiceRange& purchaseReturns) {
  using namespace gst_return;
  const HomeState home = homeState(gstin, state);
  auto report = headedReport<Gstr2DetailedReport>(period, home, legalName);

  const ReturnOrder order(purchases, report.unreadableDates);
  const std::vector<DatedDocument>& ordered = order.documents();
  report.invoices.reserve(rowBound(ordered));
  RateGrouping grouping;
  UqcCache uqcOf;
  HsnTable hsn, items;
  double exemptInter = 0, exemptIntra = 0;

  const QString purchase = QStringLiteral("Purchase");
  const QString inputs = QStringLiteral("Inputs");
  const QString unregisteredGstin = QStringLiteral("URP (Supplier)");

  for (const DatedDocument& dated : ordered) {
    const Invoice& bill = *dated.doc;
    if (bill.isCancelled) continue;
    const double value = bill.grandTotal;
    report.totalInvoiceValue += value;
    const Counterparty party = classify(bill, home, kPurchaseSideUnregistered);
    const QString rowGstin = party.registered ? party.gstin : unregisteredGstin;

    auto report_row = [&](double rate, double taxable, double tax) {
      const double igst = party.interState ? tax : 0;
      const TaxHalves halves = party.interState ? TaxHalves{} : taxHalves(tax);
      const double central = halves.central, state = halves.state;
      report.invoices.append({listValues(rowGstin, purchase, bill, dated.date->slash, rate, taxable,
                                         {igst, central, state}, party.stateName),
                              bill.partyName, inputs});
      if (rate == 0) {
        (party.interState ? exemptInter : exemptIntra) += taxable;
      } else if (party.registered) {
        report.b2b.append({creditValues(rate, taxable, igst, central, state, inputs), party.gstin, bill.invoiceNumber,
                           dated.date->portal, value, party.label, QStringLiteral("N"), QStringLiteral("Regular")});
      } else {
        report.b2bur.append({creditValues(rate, taxable, igst, central, state, inputs), bill.partyName,
                             bill.invoiceNumber, dated.date->portal, value, party.label,
                             party.interState ? QStringLiteral("Inter-State") : QStringLiteral("Intra-State")});
      }
      report.totalTaxableValue += taxable;
      report.totalIgst += igst;
      report.totalCgst += central;
      report.totalSgst += state;
    };

    forEachInwardRateGroup(bill, grouping, [&](double r, double taxable, double tax) {
      report_row(r, taxable, tax);
      if (!bill.items.empty()) addToSummaries(hsn, items, uqcOf, bill, grouping, r, party.interState);
    });
  }

  // Debit notes to registered suppliers are rows of their own; the bill list and its totals
  // show the bills as they were. What a debit note returns at 0 % lowers the nil-rated and
  // exempt table, from any supplier, as a credit note does on the sale side.
  const ReturnOrder noteOrder(purchaseReturns, report.unreadableDates);
  for (const DatedDocument& dated : noteOrder.documents()) {
    const Invoice& note = *dated.doc;
    if (note.isCancelled) continue;
    const Counterparty party = classify(note, home, kPurchaseSideUnregistered);
    auto noteRow = [&](double rate, double taxable, double tax) {
      if (rate == 0) {
        (party.interState ? exemptInter : exemptIntra) -= taxable;
        return;
      }
      if (!party.registered) return;
      const double igst = party.interState ? tax : 0;
      const TaxHalves halves = party.interState ? TaxHalves{} : taxHalves(tax);
      report.cdnr.append({{{igst, halves.central, halves.state}, 0},
                          party.gstin,
                          note.partyName,
                          note.invoiceNumber,
                          dated.date->portal,
                          QStringLiteral("D"),
                          party.label,
                          party.interState ? QStringLiteral("Inter State") : QStringLiteral("Intra State"),
                          note.grandTotal,
                          rate,
                          taxable,
                          inputs});
    };
    forEachInwardRateGroup(note, grouping, noteRow);
  }

  report.totalTax = report.totalIgst + report.totalCgst + report.totalSgst;
  report.exemp = {
      {QStringLiteral("Inter-State supplies"), 0, 0, exemptInter, 0},
      {QStringLiteral("Intra-State supplies"), 0, 0, exemptIntra, 0},
  };
  report.hsnSummary = hsn.rows();
  report.itemSummary = items.rows();
  return report;
}
