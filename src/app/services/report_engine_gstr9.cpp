/*
 * Builds the annual GSTR-9 figures from a year's sales, purchases and their returns. Every
 * document is split by tax rate, and each group feeds two kinds of running total: sums by kind of
 * supply, for the turnover and credit tables, and totals by rate, for the outward and inward
 * lists. Sales run before sale returns and purchases before purchase returns, because quantities
 * are held at zero or above at every step. The report's fields are then derived from the finished
 * sums, each subtotal before the net figures that need it.
 */
#include "services/report_engine.h"

#include "services/report_engine_gst_rows.h"

#include <algorithm>
#include <map>

Gstr9ReportData ReportEngine::calculateGstr9(const QString& gstin, const QString& legalName,
                                             const InvoiceRange& purchases,
                                             const InvoiceRange& saleReturns,
                                             const InvoiceRange& sales, const QDateTime& referenceDate,
                                             const QString& tradeName, const QString& state,
                                             const InvoiceRange& purchaseReturns) {
  using namespace gst_return;
  Gstr9ReportData r;
  const QDate ref = referenceDate.date();
  // The financial year starts in April: a reference date in February 2024 gives 2023 and the text
  // 2023-2024, one in April 2024 gives 2024-2025. The year only labels the report; the documents
  // are not filtered by it here, so the caller must pass those of the right year.
  const int firstYear = ref.month() < 4 ? ref.year() - 1 : ref.year();
  r.financialYear = fourDigits(firstYear) + u'-' + fourDigits(firstYear + 1);
  r.gstin = gstin;
  r.legalName = legalName;
  r.tradeName = tradeName;

  const HomeState home = homeState(gstin, state);

  struct RateTotal {
    double quantity = 0, taxable = 0, cgst = 0, sgst = 0, igst = 0;
    // A note takes back what it returns; a quantity never goes below none.
    void add(double sign, const RateMoney& group) {
      // The floor applies at each step, so order matters: 5 sold then 8 returned gives 0, but the
      // return first would give 0 and then 5. The money sums below have no such floor and may go
      // negative.
      quantity = std::max(quantity + sign * group.quantity, 0.0);
      addPaise(taxable, sign * group.money.taxable);
      addPaise(cgst, sign * group.money.cgst);
      addPaise(sgst, sign * group.money.sgst);
      addPaise(igst, sign * group.money.igst);
    }
  };
  // Keyed by the exact rate. The first use of a rate creates its entry with all totals at 0, even
  // when that first use is a note.
  std::map<double, RateTotal> outward, inward;
  // Running totals for one kind of supply. The sign is the caller's: 1 adds a document, -1 takes
  // it back.
  struct Sums {
    double taxable = 0, central = 0, state = 0, igst = 0;
    void add(double sign, const LineMoney& m) {
      addPaise(taxable, sign * m.taxable);
      addPaise(central, sign * m.cgst);
      addPaise(state, sign * m.sgst);
      addPaise(igst, sign * m.igst);
    }
  } b2c, b2b, credit, itc;
  double nil = 0;
  DocumentRates rates;

  // Nil-rated supplies are table 5's, net of the notes that return them; taxed ones are table
  // 4's. Supplies to unregistered persons (4A) are net of their credit notes, as GSTR-1's B2C
  // tables hold them; 4I is the credit notes of registered buyers. Table 17 holds all of it,
  // net of the notes, by rate.
  for (const Invoice& inv : sales) {
    if (inv.isCancelled) continue;
    const Counterparty party = classify(inv, home, kSaleSideUnregistered);
    for (const RateMoney& group : rates.read(inv, party.interState)) {
      // Done before the rate is tested, so the outward list has a 0 % row while b2b and b2c hold
      // taxed supplies only.
      outward[group.money.rate].add(1, group);
      if (group.money.rate == 0)
        addPaise(nil, group.money.taxable);
      else
        (party.registered ? b2b : b2c).add(1, group.money);
    }
  }
  for (const Invoice& note : saleReturns) {
    if (note.isCancelled) continue;
    const Counterparty party = classify(note, home, kSaleSideUnregistered);
    for (const RateMoney& group : rates.read(note, party.interState)) {
      // The outward totals drop for every note, whoever the buyer is. The branches below differ: a
      // registered buyer's note is gathered as a positive sum in credit and leaves b2b untouched,
      // while an unregistered buyer's note is taken straight off b2c.
      outward[group.money.rate].add(-1, group);
      if (group.money.rate == 0)
        addPaise(nil, -group.money.taxable);
      else if (party.registered)
        credit.add(1, group.money);
      else
        b2c.add(-1, group.money);
    }
  }

  // The credit of the year is what GSTR-3B took, bill by bill, less what the debit notes
  // took back.
  auto inwardOf = [&](const InvoiceRange& docs, double sign) {
    for (const Invoice& bill : docs) {
      if (bill.isCancelled) continue;
      const Counterparty party = classify(bill, home, kPurchaseSideUnregistered);
      for (const RateMoney& group : rates.read(bill, party.interState)) {
        // Purchases at 0 % carry no credit to claim, so unlike on the sale side they reach neither
        // the rate list nor the credit sums.
        if (group.money.rate == 0) continue;
        inward[group.money.rate].add(sign, group);
        itc.add(sign, group.money);
      }
    }
  };
  // Keep this order, or the floor on quantities would swallow returns that are read before their
  // purchases.
  inwardOf(purchases, 1);
  inwardOf(purchaseReturns, -1);

  r.b2cTaxableValue = b2c.taxable;
  r.b2cCgst = b2c.central;
  r.b2cSgst = b2c.state;
  r.b2cIgst = b2c.igst;
  r.b2bTaxableValue = b2b.taxable;
  r.b2bCgst = b2b.central;
  r.b2bSgst = b2b.state;
  r.b2bIgst = b2b.igst;
  // With b2c 1,000, b2b 5,000 and registered credit notes of 500, the subtotal is 6,000, the
  // adjustment -500 and the net 5,500. Notes of unregistered buyers are already inside the 1,000
  // and must not be taken off again.
  r.subtotalTaxableValue = round2(r.b2cTaxableValue + r.b2bTaxableValue);
  r.subtotalCgst = round2(r.b2cCgst + r.b2bCgst);
  r.subtotalSgst = round2(r.b2cSgst + r.b2bSgst);
  r.subtotalIgst = round2(r.b2cIgst + r.b2bIgst);
  r.creditNoteTaxableValue = credit.taxable;
  r.creditNoteCgst = credit.central;
  r.creditNoteSgst = credit.state;
  r.creditNoteIgst = credit.igst;
  // The same credit notes with the sign turned. The net figures subtract the positive fields, so
  // adding these as well would count the notes twice.
  r.adjustmentTaxableValue = round2(-r.creditNoteTaxableValue);
  r.adjustmentCgst = round2(-r.creditNoteCgst);
  r.adjustmentSgst = round2(-r.creditNoteSgst);
  r.adjustmentIgst = round2(-r.creditNoteIgst);
  r.netTaxableValue = round2(r.subtotalTaxableValue - r.creditNoteTaxableValue);
  r.netCgst = round2(r.subtotalCgst - r.creditNoteCgst);
  r.netSgst = round2(r.subtotalSgst - r.creditNoteSgst);
  r.netIgst = round2(r.subtotalIgst - r.creditNoteIgst);
  r.nilRatedValue = nil;
  r.nonTaxedTurnover = round2(r.nilRatedValue + r.exemptedValue);
  // Needs both the net value and nonTaxedTurnover, so it has to stay after them.
  r.totalTurnover = round2(r.netTaxableValue + r.nonTaxedTurnover);
  r.itcCgst = r.totalItcCgst = itc.central;
  r.itcSgst = r.totalItcSgst = itc.state;
  r.itcIgst = r.totalItcIgst = itc.igst;
  r.inwardTaxableValue = itc.taxable;
  // Walks the map backwards, which lists the highest rate first. Rows are per rate rather than per
  // HSN code, so the two text fields stay empty.
  auto rows = [](const std::map<double, RateTotal>& totals) {
    QList<Gstr9HsnEntry> list;
    for (auto it = totals.rbegin(); it != totals.rend(); ++it) {
      const TaxHeads tax{it->second.igst, it->second.cgst, it->second.sgst};
      list.append({{tax, 0}, QString(), QString(), it->second.quantity, it->second.taxable, it->first});
    }
    return list;
  };
  r.outwardHsn = rows(outward);
  r.inwardHsn = rows(inward);
  return r;
}
