#include "services/report_engine.h"

#include "services/report_engine_gst_rows.h"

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

  double outTaxable = 0, outIgst = 0, outCentral = 0, outState = 0, nil = 0;
  std::unordered_map<QStringView, qsizetype, TextHash, TextEqual> rowOf;
  std::deque<QString> labels;
  DocumentRates rates;
  // A credit note counts as its sale with the opposite sign.
  auto outward = [&](const Invoice& inv, double sign) {
    if (inv.isCancelled) return;
    const Counterparty party = classify(inv, home, kSaleSideUnregistered);
    for (const RateMoney& group : rates.read(inv, party.interState)) {
      const LineMoney& m = group.money;
      if (m.rate == 0) {
        addPaise(nil, sign * m.taxable);
        continue;
      }
      addPaise(outTaxable, sign * m.taxable);
      addPaise(outIgst, sign * m.igst);
      addPaise(outCentral, sign * m.cgst);
      addPaise(outState, sign * m.sgst);
      if (party.interState && !party.registered) {
        // Table 3.2 states where the buyer is; the seller's own state would be wrong.
        auto it = rowOf.find(party.placeLabel);
        if (it == rowOf.end()) {
          const QString& owned = labels.emplace_back(party.placeLabel);
          it = rowOf.emplace(owned, r.interStateUnregistered.size()).first;
          r.interStateUnregistered.append({party.placeLabel, 0, 0, 0, 0, 0, 0, party.placeUnknown});
        }
        Gstr3BInterStateEntry& row = r.interStateUnregistered[it->second];
        addPaise(row.taxableValue, sign * m.taxable);
        addPaise(row.igst, sign * m.igst);
      }
    }
  };
  for (const Invoice& inv : sales) outward(inv, 1);
  for (const Invoice& note : saleReturns) outward(note, -1);

  double itcTaxable = 0, itcIgst = 0, itcCentral = 0, itcState = 0;
  // A debit note takes back the credit of what it returns.
  auto inward = [&](const Invoice& bill, double sign) {
    if (bill.isCancelled) return;
    const Counterparty party = classify(bill, home, kPurchaseSideUnregistered);
    for (const RateMoney& group : rates.read(bill, party.interState)) {
      const LineMoney& m = group.money;
      if (m.rate == 0) continue;
      addPaise(itcTaxable, sign * m.taxable);
      addPaise(itcIgst, sign * m.igst);
      addPaise(itcCentral, sign * m.cgst);
      addPaise(itcState, sign * m.sgst);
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
