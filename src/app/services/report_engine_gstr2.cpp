/*
 * Turns a period's purchases and purchase returns into the tables of a detailed GSTR-2 report.
 * Each bill is split by tax rate; taxed groups go to b2b or b2bur by the supplier's registration,
 * and 0 % groups go to two exempt sums, one for inter-state and one for intra-state. Debit notes
 * are read afterwards and share only those exempt sums with the bills, so the exempt table is
 * written after both loops.
 */
#include "services/report_engine.h"

#include "services/report_engine_gst_rows.h"

Gstr2DetailedReport ReportEngine::calculateDetailedGstr2(const QString& gstin, const QString& legalName,
                                                         const QString& period, const InvoiceRange& purchases,
                                                         const std::optional<QDateTime>&,
                                                         const std::optional<QDateTime>&, const QString& state,
                                                         const InvoiceRange& purchaseReturns) {
  using namespace gst_return;
  // Every bill and note is classified against this home state, which is what makes it inter-state
  // or intra-state.
  const HomeState home = homeState(gstin, state);
  auto report = headedReport<Gstr2DetailedReport>(period, home, legalName);

  const ReturnOrder order(purchases, report.unreadableDates);
  const std::vector<DatedDocument>& ordered = order.documents();
  report.invoices.reserve(rowBound(ordered));
  DocumentRates rates;
  UqcCache uqcOf;
  HsnTable hsn, items;
  double exemptInter = 0, exemptIntra = 0;

  const QString purchase = QStringLiteral("Purchase");
  const QString inputs = QStringLiteral("Inputs");
  // Stands in the bill list where a supplier has no registration, so the GSTIN column is not left
  // to whatever the bill carried.
  const QString unregisteredGstin = QStringLiteral("URP (Supplier)");

  for (const DatedDocument& dated : ordered) {
    const Invoice& bill = *dated.doc;
    if (bill.isCancelled) continue;
    const double value = round2(bill.grandTotal);
    // Added once per bill. The rows below repeat the same value for each rate, so summing the
    // value column of b2b would count a bill with two rates twice.
    addPaise(report.totalInvoiceValue, value);
    const Counterparty party = classify(bill, home, kPurchaseSideUnregistered);
    const QString rowGstin = party.registered ? party.gstin : unregisteredGstin;

    for (const RateMoney& group : rates.read(bill, party.interState)) {
      const LineMoney& m = group.money;
      // Every rate group is listed here, 0 % included; only the choice of table below depends on
      // the rate.
      report.invoices.append(
          {listValues(rowGstin, purchase, bill, dated.date->slash, m, party.stateName), bill.partyName, inputs});
      if (m.rate == 0) {
        addPaise(party.interState ? exemptInter : exemptIntra, m.taxable);
      } else if (party.registered) {
        report.b2b.append({creditValues(m, inputs), party.gstin, bill.invoiceNumber, dated.date->portal, value,
                           party.label, QStringLiteral("N"), QStringLiteral("Regular")});
      } else {
        report.b2bur.append({creditValues(m, inputs), bill.partyName, bill.invoiceNumber, dated.date->portal, value,
                             party.label,
                             party.interState ? QStringLiteral("Inter-State") : QStringLiteral("Intra-State")});
      }
      // Outside the branches on purpose of coverage: the taxable total includes 0 % groups as well
      // as taxed ones.
      addPaise(report.totalTaxableValue, m.taxable);
      addPaise(report.totalIgst, m.igst);
      addPaise(report.totalCgst, m.cgst);
      addPaise(report.totalSgst, m.sgst);
    }
    // Uses what rates last read, so it has to stay after the loop over this bill and before the
    // next read.
    addToSummaries(hsn, items, uqcOf, bill, rates);
  }

  // Debit notes are rows of their own, to registered suppliers in cdnr and to unregistered
  // ones in cdnur; the bill list and its totals show the bills as they were. What a debit
  // note returns at 0 % lowers the nil-rated and exempt table, as a credit note does on the
  // sale side.
  const ReturnOrder noteOrder(purchaseReturns, report.unreadableDates);
  for (const DatedDocument& dated : noteOrder.documents()) {
    const Invoice& note = *dated.doc;
    if (note.isCancelled) continue;
    const Counterparty party = classify(note, home, kPurchaseSideUnregistered);
    for (const RateMoney& group : rates.read(note, party.interState)) {
      const LineMoney& m = group.money;
      if (m.rate == 0) {
        // The sum has no floor: 300 bought and 500 returned at 0 % leaves -200. The continue keeps
        // the group out of the note tables.
        addPaise(party.interState ? exemptInter : exemptIntra, -m.taxable);
        continue;
      }
      (party.registered ? report.cdnr : report.cdnur)
          .append({{{m.igst, m.cgst, m.sgst}, 0},
                   party.gstin,
                   note.partyName,
                   note.invoiceNumber,
                   dated.date->portal,
                   QStringLiteral("D"),
                   party.label,
                   party.interState ? QStringLiteral("Inter State") : QStringLiteral("Intra State"),
                   round2(note.grandTotal),
                   m.rate,
                   m.taxable,
                   inputs});
    }
  }

  // Taken after the bill loop has filled the three heads. Debit notes do not change those heads,
  // so this is the tax on the bills before returns.
  report.totalTax = round2(report.totalIgst + report.totalCgst + report.totalSgst);
  // Read only now, when the debit notes have already lowered both sums.
  report.exemp = {
      {QStringLiteral("Inter-State supplies"), 0, 0, exemptInter, 0},
      {QStringLiteral("Intra-State supplies"), 0, 0, exemptIntra, 0},
  };
  report.hsnSummary = hsn.rows();
  report.itemSummary = items.rows();
  return report;
}
