#include "services/report_engine.h"

#include "services/report_engine_gst_rows.h"
#include "utils/tax_halves.h"

#include <QRegularExpression>

#include <deque>
#include <unordered_map>

Gstr3BSetOff ReportEngine::setOffCredit(const TaxHeads& output, const TaxHeads& credit) {
  using namespace gst_return;
  TaxHeads due = output;
  TaxHeads left = credit;
  // Credit taken back (debit notes above the period's purchases under a head) is owed under
  // that head, as a reversal, rather than dropped.
  for (auto [available, liability] : {std::pair{&left.igst, &due.igst}, std::pair{&left.cgst, &due.cgst},
                                      std::pair{&left.sgst, &due.sgst}}) {
    if (*available < 0) {
      *liability -= *available;
      *available = 0;
    }
  }
  auto use = [](double& available, double& liability) {
    const double used = std::min(std::max(available, 0.0), std::max(liability, 0.0));
    available -= used;
    liability -= used;
  };
  // Credit is set off across heads in the order the law fixes, so the cash the return asks for
  // is what the portal will ask for; central and state credit never meet, as each is owed to
  // a different government. What no head took stays the business's to use next period, so it
  // is carried forward (the second half of the result) rather than lost.
  use(left.igst, due.igst);
  use(left.igst, due.cgst);
  use(left.igst, due.sgst);
  use(left.cgst, due.cgst);
  use(left.cgst, due.igst);
  use(left.sgst, due.sgst);
  use(left.sgst, due.igst);
  auto money = [](const TaxHeads& t) {
    return TaxHeads{round2(std::max(t.igst, 0.0)), round2(std::max(t.cgst, 0.0)), round2(std::max(t.sgst, 0.0))};
  };
  return {money(due), money(left)};
}

Gstr3BReportData ReportEngine::calculateGstr3B(const QString& gstin, const QString& period,
                                               const InvoiceRange& purchases, const InvoiceRange& sales,
                                               const InvoiceRange& saleReturns,
                                               const InvoiceRange& purchaseReturns,
                                               const std::optional<QDateTime>& startDate,
                                               const std::optional<QDateTime>& endDate, const zelk::Clock& clock,
                                               const QString& state) {
  using namespace gst_return;
  Gstr3BReportData r;
  auto monthText = [](const QDate& d) { return twoDigitField(d.month()) + u'/' + fourDigits(d.year()); };
  if (startDate) {
    r.fromPeriod = monthText(startDate->date());
    r.toPeriod = monthText(endDate.value_or(*startDate).date());
  } else {
    static const QRegularExpression monthYear(QStringLiteral("(\\d{2})/(\\d{4})"));
    const QRegularExpressionMatch m = monthYear.match(period);
    r.fromPeriod = r.toPeriod =
        m.hasMatch() ? m.captured(0) : monthText(QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toLocalTime().date());
  }

  const HomeState home = homeState(gstin, state);

  // The tax and taxable value of a line, reading an untaxed line at a positive rate as
  // tax-inclusive.
  struct Figures {
    double rate, tax, taxable;
  };
  auto lineFigures = [](const InvoiceItem& line) {
    const double rate = lineRate(line);
    if (line.taxAmount <= 0 && rate > 0 && line.totalAmount > 0) {
      const double tax = round2(includedTax(line.totalAmount, rate));
      return Figures{rate, tax, round2(line.totalAmount - tax)};
    }
    return Figures{rate, line.taxAmount, line.totalAmount - line.taxAmount};
  };

  double outTaxable = 0, outIgst = 0, outCentral = 0, outState = 0, nil = 0;
  std::unordered_map<QStringView, qsizetype, TextHash, TextEqual> rowOf;
  std::deque<QString> labels;
  // A credit note counts as its sale with the opposite sign.
  auto outward = [&](const Invoice& inv, double sign) {
    if (inv.isCancelled) return;
    const Counterparty party = classify(inv, home, kSaleSideUnregistered);
    auto taxed = [&](double taxable, double tax) {
      taxable *= sign;
      tax *= sign;
      outTaxable += taxable;
      if (party.interState) {
        outIgst += tax;
        if (!party.registered) {
          // Table 3.2 states where the buyer is; the seller's own state would be wrong.
          auto it = rowOf.find(party.placeLabel);
          if (it == rowOf.end()) {
            const QString& owned = labels.emplace_back(party.placeLabel);
            it = rowOf.emplace(owned, r.interStateUnregistered.size()).first;
            r.interStateUnregistered.append({party.placeLabel, 0, 0, 0, 0, 0, 0, party.placeUnknown});
          }
          Gstr3BInterStateEntry& row = r.interStateUnregistered[it->second];
          row.taxableValue += taxable;
          row.igst += tax;
        }
      } else {
        const TaxHalves halves = taxHalves(tax);
        outCentral += halves.central;
        outState += halves.state;
      }
    };
    if (inv.items.empty()) {
      const LinelessFigures f = linelessFigures(inv);
      if (f.rate != 0)
        taxed(f.taxable, inv.taxAmount);
      else
        nil += sign * inv.grandTotal;
      return;
    }
    for (const InvoiceItem& line : inv.items) {
      const Figures f = lineFigures(line);
      if (f.rate != 0)
        taxed(f.taxable, f.tax);
      else
        nil += sign * line.totalAmount;
    }
  };
  for (const Invoice& inv : sales) outward(inv, 1);
  for (const Invoice& note : saleReturns) outward(note, -1);

  double itcTaxable = 0, itcIgst = 0, itcCentral = 0, itcState = 0;
  // A debit note takes back the credit of what it returns.
  auto inward = [&](const Invoice& bill, double sign) {
    if (bill.isCancelled) return;
    const Counterparty party = classify(bill, home, kPurchaseSideUnregistered);
    auto credit = [&](double taxable, double tax) {
      itcTaxable += sign * taxable;
      if (party.interState) {
        itcIgst += sign * tax;
      } else {
        const TaxHalves halves = taxHalves(tax);
        itcCentral += sign * halves.central;
        itcState += sign * halves.state;
      }
    };
    if (bill.items.empty()) {
      if (bill.taxAmount > 0)
        credit(bill.subtotal > 0 && bill.subtotal < bill.grandTotal ? bill.subtotal : bill.grandTotal - bill.taxAmount,
               bill.taxAmount);
      return;
    }
    for (const InvoiceItem& line : bill.items) {
      const Figures f = lineFigures(line);
      if (f.rate > 0) credit(f.taxable, f.tax);
    }
  };
  for (const Invoice& bill : purchases) inward(bill, 1);
  for (const Invoice& note : purchaseReturns) inward(note, -1);

  r.outwardTaxableValue = round2(outTaxable);
  r.outwardIgst = round2(outIgst);
  r.outwardCgst = round2(outCentral);
  r.outwardSgst = round2(outState);
  r.nilExemptValue = round2(nil);
  r.itcTaxableValue = round2(itcTaxable);
  r.itcIgst = round2(itcIgst);
  r.itcCgst = round2(itcCentral);
  r.itcSgst = round2(itcState);

  const Gstr3BSetOff setOff =
      setOffCredit({r.outwardIgst, r.outwardCgst, r.outwardSgst}, {r.itcIgst, r.itcCgst, r.itcSgst});
  r.netIgstPayable = setOff.payable.igst;
  r.netCgstPayable = setOff.payable.cgst;
  r.netSgstPayable = setOff.payable.sgst;
  r.netTaxPayable = round2(r.netIgstPayable + r.netCgstPayable + r.netSgstPayable);
  r.itcCarriedForwardIgst = setOff.carriedForward.igst;
  r.itcCarriedForwardCgst = setOff.carriedForward.cgst;
  r.itcCarriedForwardSgst = setOff.carriedForward.sgst;
  return r;
}
