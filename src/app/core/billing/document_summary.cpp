#include "core/billing/document_summary.h"

#include "core/billing/notes_tags.h"
#include "utils/money_format.h"

#include <algorithm>
#include <cmath>

namespace billing {

namespace {

// A zero never shows as "-0.00".
double noMinusZero(double v) { return v == 0 ? 0.0 : v; }

// A line in whole rupees: its total and tax rounded, the taxable value what is left, the tax in
// the heads the reading gave it.
LineMoney inRupees(const LineMoney& m) {
  LineMoney r;
  r.rate = m.rate;
  const double total = roundToWhole(m.total());
  const double tax = roundToWhole(m.tax());
  r.taxable = noMinusZero(total - tax);
  if (m.igst != 0) {
    r.igst = tax;
  } else if (m.cgst != 0 || m.sgst != 0) {
    // Rupee halves of an odd rupee cannot be equal: the odd one goes to the central head.
    const long long units = std::abs(tax) < 1e15 ? std::llround(tax) : 0;
    const long long state = units / 2;
    r.cgst = noMinusZero(static_cast<double>(units - state));
    r.sgst = noMinusZero(static_cast<double>(state));
  }
  return r;
}

}  // namespace

DocumentSummary documentSummary(const Invoice& doc, bool interState, bool wholeRupees) {
  const DocumentMoney money = readDocumentMoney(doc, interState);
  const auto shown = [wholeRupees](double v) { return noMinusZero(wholeRupees ? roundToWhole(v) : roundTo2(v)); };
  const auto shownLine = [wholeRupees](const LineMoney& m) { return wholeRupees ? inRupees(m) : m; };

  DocumentSummary s;
  s.lines.reserve(money.lines.size());
  for (const LineMoney& line : money.lines) {
    s.lines.push_back(shownLine(line));
    s.items += s.lines.back();
  }
  if (money.fromTotals) s.items = shownLine(money.totalsOnly);
  s.freight = shownLine(money.freight);
  if (doc.notes && !doc.notes->isEmpty()) {
    const BillCharges charges = takeChargeTags(*doc.notes).charges;
    s.additionalCharges = shown(charges.additionalCharges);
    s.otherCharges = shown(charges.otherCharges);
  }
  s.discount = shown(std::max(0.0, doc.discountAmount));
  // The stored sub total is before the bill discount, the lines after it: what lies between
  // is the discount the lines carry; the rest of it came off the charges.
  const double onItems = std::clamp(roundTo2(doc.subtotal - money.items().taxable), 0.0, roundTo2(std::max(0.0, doc.discountAmount)));
  s.subtotal = roundTo2(s.items.taxable + shown(onItems));
  s.heads = s.items;
  s.heads += s.freight;
  s.heads.taxable = 0;
  s.grandTotal = shown(doc.grandTotal);
  const double rows = s.subtotal - s.discount + s.tax() + s.freight.taxable + s.additionalCharges + s.otherCharges;
  s.roundOff = noMinusZero(roundTo2(s.grandTotal - rows));
  return s;
}

std::vector<LineMoney> moneyByRate(const DocumentSummary& summary) {
  std::vector<LineMoney> rates;
  auto add = [&rates](const LineMoney& m) {
    auto it = std::find_if(rates.begin(), rates.end(), [&](const LineMoney& r) { return r.rate == m.rate; });
    if (it == rates.end()) {
      rates.push_back(m);
    } else {
      *it += m;
    }
  };
  for (const LineMoney& line : summary.lines) add(line);
  if (summary.lines.empty() && (summary.items.taxable != 0 || summary.items.tax() != 0)) add(summary.items);
  if (summary.freight.rate > 0 && summary.freight.taxable != 0) add(summary.freight);
  return rates;
}

}  // namespace billing
