#include "services/report_engine.h"

#include "services/report_engine_gst_rows.h"
#include "utils/tax_halves.h"

#include <map>

Gstr9ReportData ReportEngine::calculateGstr9(const QString& gstin, const QString& legalName,
                                             const InvoiceRange& purchases,
                                             const InvoiceRange& saleReturns,
                                             const InvoiceRange& sales, const QDateTime& referenceDate,
                                             const QString& tradeName, const QString& state) {
  using namespace gst_return;
  Gstr9ReportData r;
  const QDate ref = referenceDate.date();
  const int firstYear = ref.month() < 4 ? ref.year() - 1 : ref.year();
  r.financialYear = fourDigits(firstYear) + u'-' + fourDigits(firstYear + 1);
  r.gstin = gstin;
  r.legalName = legalName;
  r.tradeName = tradeName;

  const HomeState home = homeState(gstin, state);
  struct Party {
    bool registered;
    bool interState;
  };
  auto classify9 = [&](const Invoice& doc, std::initializer_list<const char*> rejected) {
    const Counterparty party = classify(doc, home, rejected);
    return Party{party.registered, party.interState};
  };

  struct RateTotal {
    double quantity = 0, taxable = 0, cgst = 0, sgst = 0, igst = 0;
  };
  std::map<double, RateTotal> outward, inward;
  struct Sums {
    double taxable = 0, central = 0, state = 0, igst = 0;
  } b2c, b2b, credit;
  double nil = 0;

  for (const Invoice& inv : sales) {
    if (inv.isCancelled) continue;
    const Party party = classify9(inv, kSaleSideUnregistered);
    Sums& table4 = party.registered ? b2b : b2c;
    auto taxed = [&](double rate, double quantity, double taxable, double tax) {
      RateTotal& t = outward[rate];
      t.quantity += quantity;
      t.taxable += taxable;
      if (party.interState) {
        t.igst += tax;
        table4.igst += tax;
      } else {
        const TaxHalves halves = taxHalves(tax);
        t.cgst += halves.central;
        t.sgst += halves.state;
        table4.central += halves.central;
        table4.state += halves.state;
      }
      table4.taxable += taxable;
    };
    if (inv.items.empty()) {
      const LinelessFigures f = linelessFigures(inv);
      if (f.rate != 0) {
        taxed(f.rate, 0, f.taxable, inv.taxAmount);
      } else {
        outward[0].taxable += inv.grandTotal;
        nil += inv.grandTotal;
      }
      continue;
    }
    for (const InvoiceItem& line : inv.items) {
      const double rate = lineRate(line);
      // A rate-0 line that carries no tax is a nil-rated supply; one with tax is
      // reported as taxed so the tax is not lost.
      if (rate == 0 && line.taxAmount == 0) {
        RateTotal& t = outward[0];
        t.quantity += line.quantity;
        t.taxable += line.totalAmount;
        nil += line.totalAmount;
        continue;
      }
      if (line.taxAmount <= 0 && rate <= 0) continue;
      taxed(rate, line.quantity, line.totalAmount - line.taxAmount, line.taxAmount);
    }
  }

  for (const Invoice& ret : saleReturns) {
    if (ret.isCancelled) continue;
    const Party party = classify9(ret, kSaleSideUnregistered);
    auto reduce = [&](double rate, double quantity, double taxable, double tax) {
      if (auto it = outward.find(rate); it != outward.end()) {
        RateTotal& t = it->second;
        t.quantity = std::max(t.quantity - quantity, 0.0);
        t.taxable -= taxable;
        if (party.interState) {
          t.igst -= tax;
        } else {
          t.cgst -= taxHalves(tax).central;
          t.sgst -= taxHalves(tax).state;
        }
      }
      credit.taxable += taxable;
      if (party.interState) {
        credit.igst += tax;
      } else {
        credit.central += taxHalves(tax).central;
        credit.state += taxHalves(tax).state;
      }
    };
    if (ret.items.empty()) {
      if (ret.taxAmount > 0)
        reduce(18, 0, ret.subtotal > 0 && ret.subtotal < ret.grandTotal ? ret.subtotal : ret.grandTotal - ret.taxAmount,
               ret.taxAmount);
      continue;
    }
    for (const InvoiceItem& line : ret.items) {
      const double rate = lineRate(line);
      if (rate <= 0) continue;
      if (line.taxAmount <= 0 && line.totalAmount > 0) {
        const double tax = round2(includedTax(line.totalAmount, rate));
        reduce(rate, line.quantity, round2(line.totalAmount - tax), tax);
      } else {
        reduce(rate, line.quantity, line.totalAmount - line.taxAmount, line.taxAmount);
      }
    }
  }

  double itcCentral = 0, itcState = 0, itcIgst = 0, inwardTaxable = 0;
  for (const Invoice& bill : purchases) {
    if (bill.isCancelled) continue;
    const Party party = classify9(bill, kPurchaseSideUnregistered);
    auto credited = [&](double rate, double quantity, double taxable, double tax) {
      RateTotal& t = inward[rate];
      t.quantity += quantity;
      t.taxable += taxable;
      if (party.interState) {
        t.igst += tax;
        itcIgst += tax;
      } else {
        const TaxHalves halves = taxHalves(tax);
        t.cgst += halves.central;
        t.sgst += halves.state;
        itcCentral += halves.central;
        itcState += halves.state;
      }
      inwardTaxable += taxable;
    };
    if (bill.items.empty()) {
      if (bill.taxAmount > 0)
        credited(18, 0,
                 bill.subtotal > 0 && bill.subtotal < bill.grandTotal ? bill.subtotal : bill.grandTotal - bill.taxAmount,
                 bill.taxAmount);
      continue;
    }
    for (const InvoiceItem& line : bill.items) {
      if (line.taxAmount <= 0) continue;
      double rate = lineRate(line);
      if (rate <= 0) rate = 18;
      credited(rate, line.quantity, line.totalAmount - line.taxAmount, line.taxAmount);
    }
  }

  r.b2cTaxableValue = round2(b2c.taxable);
  r.b2cCgst = round2(b2c.central);
  r.b2cSgst = round2(b2c.state);
  r.b2cIgst = round2(b2c.igst);
  r.b2bTaxableValue = round2(b2b.taxable);
  r.b2bCgst = round2(b2b.central);
  r.b2bSgst = round2(b2b.state);
  r.b2bIgst = round2(b2b.igst);
  r.subtotalTaxableValue = round2(r.b2cTaxableValue + r.b2bTaxableValue);
  r.subtotalCgst = round2(r.b2cCgst + r.b2bCgst);
  r.subtotalSgst = round2(r.b2cSgst + r.b2bSgst);
  r.subtotalIgst = round2(r.b2cIgst + r.b2bIgst);
  r.creditNoteTaxableValue = round2(credit.taxable);
  r.creditNoteCgst = round2(credit.central);
  r.creditNoteSgst = round2(credit.state);
  r.creditNoteIgst = round2(credit.igst);
  r.adjustmentTaxableValue = round2(-r.creditNoteTaxableValue);
  r.adjustmentCgst = round2(-r.creditNoteCgst);
  r.adjustmentSgst = round2(-r.creditNoteSgst);
  r.adjustmentIgst = round2(-r.creditNoteIgst);
  r.netTaxableValue = round2(r.subtotalTaxableValue - r.creditNoteTaxableValue);
  r.netCgst = round2(r.subtotalCgst - r.creditNoteCgst);
  r.netSgst = round2(r.subtotalSgst - r.creditNoteSgst);
  r.netIgst = round2(r.subtotalIgst - r.creditNoteIgst);
  r.nilRatedValue = round2(nil);
  r.nonTaxedTurnover = r.nilRatedValue + r.exemptedValue;
  r.totalTurnover = round2(r.netTaxableValue + r.nonTaxedTurnover);
  r.itcCgst = r.totalItcCgst = round2(itcCentral);
  r.itcSgst = r.totalItcSgst = round2(itcState);
  r.itcIgst = r.totalItcIgst = round2(itcIgst);
  r.inwardTaxableValue = round2(inwardTaxable);
  auto rows = [](const std::map<double, RateTotal>& totals) {
    QList<Gstr9HsnEntry> list;
    for (auto it = totals.rbegin(); it != totals.rend(); ++it) {
      const TaxHeads tax{round2(it->second.igst), round2(it->second.cgst), round2(it->second.sgst)};
      list.append({{tax, 0}, QString(), QString(), it->second.quantity, round2(it->second.taxable), it->first});
    }
    return list;
  };
  r.outwardHsn = rows(outward);
  r.inwardHsn = rows(inward);
  return r;
}
