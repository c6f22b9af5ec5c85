/*
 * Turns a period's sales and sale returns into the tables of a detailed GSTR-1 report. The first
 * pass splits each invoice into one group per tax rate and sends the group to a table by its rate,
 * the buyer's registration, the place of supply and the invoice value. The second pass does the
 * same for credit notes, adding rows of their own or lowering sums the first pass built. Both
 * passes share the B2CS index and the nil-rated sums, so the exempt table can only be filled after
 * the notes. The document series is drawn from the sales alone.
 */
#include "services/report_engine.h"

#include "services/document_series.h"
#include "services/report_engine_gst_rows.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>

Gstr1DetailedReport ReportEngine::calculateDetailedGstr1(const QString& gstin, const QString& legalName,
                                                         const QString& period, const InvoiceRange& sales,
                                                         const QString& tradeName, const QString& state,
                                                         const InvoiceRange& saleReturns) {
  using namespace gst_return;
  const HomeState home = homeState(gstin, state);
  auto report = headedReport<Gstr1DetailedReport>(period, home, legalName);
  report.tradeName = tradeName;

  // Keep this object alive while the list below is in use, as that list may be a reference into
  // it. The credit notes later get an order of their own but report into the same unreadableDates.
  const ReturnOrder order(sales, report.unreadableDates);
  const std::vector<DatedDocument>& ordered = order.documents();
  // At most one row per line; reserving the bound avoids moving every row as the lists
  // grow, and pages never written cost nothing.
  const qsizetype maxRows = rowBound(ordered);
  report.invoices.reserve(maxRows);
  report.b2b.reserve(maxRows);
  // One reader serves all documents. The summaries take it after read() has been called for an
  // invoice, so no other document may be read between those two steps.
  DocumentRates rates;
  UqcCache uqcOf;

  // Rates are compared exactly, so two rates that differ in the last bit of the double would make
  // two rows for the same place.
  struct B2csKey {
    QString label;
    double rate;
    bool operator==(const B2csKey& o) const { return rate == o.rate && label == o.label; }
  };
  struct B2csKeyHash {
    size_t operator()(const B2csKey& k) const { return qHashMulti(0, k.label, k.rate); }
  };
  // Holds positions in report.b2cs rather than pointers, because appending to the list can move
  // its rows.
  std::unordered_map<B2csKey, qsizetype, B2csKeyHash> b2csIndex;
  // The B2CS row of a place and rate, made at 0 when it is first needed.
  auto b2csRow = [&](const QString& place, double rate, bool placeUnknown) -> Gstr1B2csEntry& {
    // The size is taken before the append, so it is the position the new row will get: with two
    // rows present, a new key stores 2 and its row lands at index 2. For a known key the size is
    // ignored. The placeUnknown flag is set only when the row is made. Use the returned reference
    // at once, since a later append may invalidate it.
    auto [it, inserted] = b2csIndex.try_emplace(B2csKey{place, rate}, report.b2cs.size());
    if (inserted) report.b2cs.append({rateValues(rate, 0), QStringLiteral("OE"), place, QString(), placeUnknown});
    return report.b2cs[it->second];
  };
  HsnTable hsnRegistered, hsnUnregistered, items;
  // Nil-rated sums by recipient (registered, unregistered) and direction (inter, intra).
  double nilRated[2][2] = {{0, 0}, {0, 0}};

  const QString sale = QStringLiteral("Sale");
  const QString no = QStringLiteral("N");
  const QString regularB2b = QStringLiteral("Regular B2B");
  const QString invoiceType = QStringLiteral("Invoice");
  const QString creditNoteType = QStringLiteral("Credit Note");

  for (const DatedDocument& dated : ordered) {
    const Invoice& inv = *dated.doc;
    // Skipped before any total is touched; the document series at the end still counts the
    // cancelled number.
    if (inv.isCancelled) continue;
    const double value = round2(inv.grandTotal);
    // The invoice value is added here, once per invoice, while taxable value and tax are added per
    // rate group in report_row. Moving this into the lambda would count an invoice with two rates
    // twice.
    addPaise(report.totalInvoiceValue, value);
    const Counterparty party = classify(inv, home, kSaleSideUnregistered);
    if (!party.gstinProblem.isEmpty())
      report.gstinsToCheck.append({inv.invoiceNumber, dated.date->slash, invoiceType, inv.partyName, party.upperGstin,
                                   party.gstinProblem});
    const QString rowState = party.registered ? party.stateName : QString();
    // B2C rows name the buyer's state, flagged when an inter-state buyer's is not on record.
    const QString& b2cLabel = party.placeLabel;
    const bool b2cLabelUnknown = party.placeUnknown;

    // Runs once per rate group. An invoice with goods at 5 % and 18 % gives two rows, and each b2b
    // or b2cl row repeats the full invoice value beside its own taxable share.
    auto report_row = [&](const LineMoney& m) {
      report.invoices.append({listValues(party.gstin, sale, inv, dated.date->slash, m, rowState), inv.partyName, no});
      if (m.rate != 0) {
        if (party.registered) {
          report.b2b.append({rateValues(m.rate, m.taxable), party.gstin, inv.partyName, inv.invoiceNumber,
                             dated.date->portal, value, party.label, no, regularB2b, QString()});
        } else if (party.interState && value > b2clLimit(dated.date->date)) {
          // The test above uses the value of the whole invoice, not of this group, against the
          // limit for the invoice's date. A value exactly at the limit is not above it and goes to
          // B2CS.
          report.b2cl.append({rateValues(m.rate, m.taxable), inv.invoiceNumber, dated.date->portal, value, b2cLabel,
                              QString(), b2cLabelUnknown});
        } else {
          addPaise(b2csRow(b2cLabel, m.rate, b2cLabelUnknown).taxableValue, m.taxable);
        }
      } else {
        // First index 0 is registered, second index 0 is inter-state, so an intra-state sale to an
        // unregistered buyer adds to nilRated[1][1]. The exempt table below reads the cells by the
        // same layout.
        addPaise(nilRated[party.registered ? 0 : 1][party.interState ? 0 : 1], m.taxable);
      }
      addPaise(report.totalTaxableValue, m.taxable);
      addPaise(report.totalIgst, m.igst);
      addPaise(report.totalCgst, m.cgst);
      addPaise(report.totalSgst, m.sgst);
    };

    // Must come before addToSummaries, which relies on what was read for this invoice.
    for (const RateMoney& group : rates.read(inv, party.interState)) report_row(group.money);
    addToSummaries(party.registered ? hsnRegistered : hsnUnregistered, items, uqcOf, inv, rates);
  }

  // Credit notes: to a registered buyer in cdnr, to an unregistered buyer of a large
  // inter-state supply in cdnur; any other lowers the B2CS row it would have added to.
  const ReturnOrder noteOrder(saleReturns, report.unreadableDates);
  const QString creditNote = QStringLiteral("C");
  for (const DatedDocument& dated : noteOrder.documents()) {
    const Invoice& note = *dated.doc;
    if (note.isCancelled) continue;
    const Counterparty party = classify(note, home, kSaleSideUnregistered);
    if (!party.gstinProblem.isEmpty())
      report.gstinsToCheck.append({note.invoiceNumber, dated.date->slash, creditNoteType, note.partyName,
                                   party.upperGstin, party.gstinProblem});
    const double value = round2(note.grandTotal);
    // Decided once for the whole note, so its taxed groups cannot be split between cdnur and B2CS.
    const bool large = !party.registered && party.interState && value > b2clLimit(dated.date->date);
    for (const RateMoney& group : rates.read(note, party.interState)) {
      const LineMoney& m = group.money;
      // Tested before registration, so the 0 % part of a registered buyer's note lowers the
      // nil-rated sum and gives no cdnr row.
      if (m.rate == 0) {
        addPaise(nilRated[party.registered ? 0 : 1][party.interState ? 0 : 1], -m.taxable);
      } else if (party.registered) {
        // The amounts keep the sign they have on the note; the "C" marks the row as a credit.
        report.cdnr.append({rateValues(m.rate, m.taxable), party.gstin, note.partyName, note.invoiceNumber,
                            dated.date->portal, creditNote, party.label, no, regularB2b, value});
      } else if (large) {
        report.cdnur.append({rateValues(m.rate, m.taxable), QStringLiteral("B2CL"), note.invoiceNumber,
                             dated.date->portal, creditNote, party.placeLabel, value, party.placeUnknown});
      } else {
        // If no sale made this row, it is created at 0 and then lowered, so a lone note of 500
        // leaves a row of -500.
        addPaise(b2csRow(party.placeLabel, m.rate, party.placeUnknown).taxableValue, -m.taxable);
      }
    }
  }

  report.exemp = {
      {QStringLiteral("Inter-State supplies to registered persons"), nilRated[0][0], 0, 0},
      {QStringLiteral("Intra-State supplies to registered persons"), nilRated[0][1], 0, 0},
      {QStringLiteral("Inter-State supplies to unregistered persons"), nilRated[1][0], 0, 0},
      {QStringLiteral("Intra-State supplies to unregistered persons"), nilRated[1][1], 0, 0},
  };
  report.hsnB2b = hsnRegistered.rows();
  report.hsnB2c = hsnUnregistered.rows();
  report.itemSummary = items.rows();

  // Documents issued counts every serial number used, cancelled ones included, and says
  // how many of them were cancelled.
  std::vector<IssuedDocument> issued;
  issued.reserve(ordered.size());
  // Walks the full ordered list, not just the invoices that reached the tables, so the cancelled
  // ones are still there to be counted.
  for (const DatedDocument& d : ordered) issued.push_back({d.doc->invoiceNumber, d.doc->isCancelled});
  report.docs = documentSeries(QStringLiteral("Invoices for outward supply"), issued);
  return report;
}
