/*
 * Turns amounts and stored documents into taxable value and tax heads in whole paise. A document
 * with lines is read line by line, then its freight and other charges come from the tags in its
 * notes; one without lines is read from its totals instead. The round-off is worked out last, as
 * whatever the grand total holds beyond those rows, so it depends on all of them being filled
 * first. Sums are rounded at every addition, which keeps binary fractions from building up.
 */
#include "core/billing/line_money.h"

#include "core/billing/bill_totals.h"
#include "core/billing/notes_tags.h"
#include "utils/money_format.h"
#include "utils/tax_halves.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace billing {

namespace {

// Sums of paise kept as paise: binary fractions would otherwise leave 0.30000000000000004.
double plus(double a, double b) { return roundTo2(a + b); }

// A zero never prints as "-0.00".
double clean(double v) { return v == 0 ? 0.0 : v; }

// For amounts whose tax is already known: the rate is only recorded on the result and never used
// to compute the tax again.
LineMoney split(double taxable, double tax, double rate, bool interState) {
  LineMoney m;
  m.rate = rate;
  m.taxable = clean(roundTo2(taxable));
  if (interState) {
    m.igst = clean(roundTo2(tax));
    return m;
  }
  // Equal heads where the tax allows it; an odd paisa (only older amounts have one) goes to
  // the central head.
  const TaxHalves halves = taxHalves(tax);
  m.cgst = clean(halves.central);
  m.sgst = clean(halves.state);
  return m;
}

// The taxable value and rate of a document kept without lines, from its totals.
LineMoney linelessMoney(const Invoice& doc, bool interState) {
  // The sub total counts as the taxable value only when it lies between 0 and the grand total;
  // otherwise the tax is taken off the grand total. A grand total of 118 with tax 18 and sub total
  // 0 gives 100, and so a rate of 18.
  double taxable = doc.subtotal > 0 && doc.subtotal < doc.grandTotal ? doc.subtotal : doc.grandTotal - doc.taxAmount;
  double rate = 0;
  if (taxable > 0 && doc.taxAmount > 0)
    rate = roundTo1(doc.taxAmount / taxable * 100);
  else if (doc.taxAmount != 0)
    rate = 18;
  else
    taxable = doc.grandTotal;
  return split(taxable, doc.taxAmount, rate, interState);
}

}  // namespace

double LineMoney::tax() const { return plus(plus(cgst, sgst), igst); }
double LineMoney::total() const { return plus(taxable, tax()); }

LineMoney& LineMoney::operator+=(const LineMoney& other) {
  taxable = plus(taxable, other.taxable);
  cgst = plus(cgst, other.cgst);
  sgst = plus(sgst, other.sgst);
  igst = plus(igst, other.igst);
  return *this;
}

LineMoney moneyFromTaxable(double taxable, double rate, bool interState) {
  LineMoney m;
  m.rate = rate;
  const double value = roundTo2(taxable);
  // Written as a negated comparison so that NaN is caught as well as 0 and negative values; the
  // result then carries the rate but no money.
  if (!(value > 0) || !std::isfinite(value)) return m;
  m.taxable = value;
  if (!(rate > 0)) return m;
  // Each head is rounded by itself, so the two halves can differ from the single head by a paisa:
  // 10.25 at 5% gives IGST 0.51, but CGST and SGST of 0.26 each.
  if (interState)
    m.igst = roundTo2(value * rate / 100);
  else
    m.cgst = m.sgst = roundTo2(value * rate / 200);
  return m;
}

LineMoney moneyFromTotal(double total, double rate, bool interState) {
  LineMoney m;
  m.rate = rate;
  const double value = roundTo2(total);
  if (!(value > 0) || !std::isfinite(value)) return m;
  if (!(rate > 0)) {
    m.taxable = value;
    return m;
  }
  // The tax is rounded first and the taxable value takes the rest, so the total paid never shifts.
  // 100 at 18% gives IGST 15.25 and taxable 84.75, or two heads of 7.63 and taxable 84.74.
  if (interState)
    m.igst = roundTo2(value * rate / (100 + rate));
  else
    m.cgst = m.sgst = roundTo2(value * rate / (200 + 2 * rate));
  m.taxable = clean(roundTo2(value - m.tax()));
  return m;
}

std::vector<double> spreadInPaise(double amount, const std::vector<double>& weights) {
  std::vector<double> parts(weights.size(), 0.0);
  const double sum = std::accumulate(weights.begin(), weights.end(), 0.0,
                                     [](double s, double w) { return w > 0 ? s + w : s; });
  const double rounded = roundTo2(amount);
  // The limit keeps the paise count under 1e15, where a double still holds every whole number
  // exactly and the conversion to an integer cannot overflow.
  if (!(sum > 0) || !std::isfinite(rounded) || std::abs(rounded) >= 1e13) return parts;
  const long long paise = std::llround(rounded * 100);
  std::vector<long long> whole(weights.size(), 0);
  std::vector<std::pair<double, size_t>> remainders;
  long long given = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (!(weights[i] > 0)) continue;
    const double exact = static_cast<double>(paise) * weights[i] / sum;
    // Floor rounds down for negative amounts too, so the remainders are not negative and the paise
    // left over are added, never taken away. 1.00 over three equal weights gives 33 paise each
    // with 1 left, which makes 0.34, 0.33 and 0.33.
    whole[i] = static_cast<long long>(std::floor(exact));
    given += whole[i];
    remainders.emplace_back(exact - static_cast<double>(whole[i]), i);
  }
  // The paise left go one each to the largest remainders; the earlier line wins a tie, so the
  // spread is the same every time. Fewer are left than there are lines: only they are picked
  // out, not every line sorted.
  const auto larger = [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); };
  const long long left = paise - given;
  if (left > 0 && left < static_cast<long long>(remainders.size())) {
    std::nth_element(remainders.begin(), remainders.begin() + left - 1, remainders.end(), larger);
    for (long long k = 0; k < left; ++k) ++whole[remainders[static_cast<size_t>(k)].second];
  } else {
    // Reached when nothing is left to give, or when floating-point error leaves at least as many
    // paise as there are parts; the loop then goes round the parts again until the sum is met.
    std::sort(remainders.begin(), remainders.end(), larger);
    for (size_t k = 0; given < paise && !remainders.empty(); k = (k + 1) % remainders.size(), ++given)
      ++whole[remainders[k].second];
  }
  for (size_t i = 0; i < weights.size(); ++i) parts[i] = clean(static_cast<double>(whole[i]) / 100);
  return parts;
}

double storedLineRate(const InvoiceItem& line) {
  // A missing rate is derived from the amounts: a total of 118 holding tax 18 gives 18 / 100, a
  // rate of 18. The tax must be below the total, which keeps the divisor above 0.
  if (line.taxRate > 0) return line.taxRate;
  if (line.taxAmount > 0 && line.taxAmount < line.totalAmount)
    return roundTo1(line.taxAmount / (line.totalAmount - line.taxAmount) * 100);
  return line.taxRate;
}

LineMoney storedLineMoney(const InvoiceItem& line, bool interState) {
  const double rate = storedLineRate(line);
  if (!(rate > 0)) {
    LineMoney m;
    m.rate = rate;
    m.taxable = clean(roundTo2(line.totalAmount));
    return m;
  }
  if (!(line.taxAmount > 0) && line.totalAmount > 0) return moneyFromTotal(line.totalAmount, rate, interState);
  // Total and tax are rounded before the subtraction, so taxable value and tax add up to the
  // stored total to the paisa.
  const double total = roundTo2(line.totalAmount);
  const double tax = roundTo2(line.taxAmount);
  return split(total - tax, tax, rate, interState);
}

LineMoney DocumentMoney::items() const {
  if (fromTotals) return totalsOnly;
  LineMoney sum;
  // Adding leaves the rate alone, so a sum over lines has rate 0 whatever rates the lines carry.
  for (const LineMoney& line : lines) sum += line;
  return sum;
}

LineMoney DocumentMoney::taxed() const {
  LineMoney sum = items();
  sum += freight;
  return sum;
}

DocumentMoney readDocumentMoney(const Invoice& doc, bool interState) {
  DocumentMoney money;
  if (doc.items.empty()) {
    money.fromTotals = true;
    money.totalsOnly = linelessMoney(doc, interState);
  } else {
    money.lines.reserve(doc.items.size());
    for (const InvoiceItem& line : doc.items) money.lines.push_back(storedLineMoney(line, interState));
    // Only the editors' own tags carry charges; most notes have none, and reading them costs a
    // pass over the text.
    const bool mayCharge = doc.notes && (doc.notes->contains(QLatin1String("[Freight:")) ||
                                         doc.notes->contains(QLatin1String("Charge"), Qt::CaseInsensitive));
    if (mayCharge) {
      const BillCharges charges = takeChargeTags(*doc.notes).charges;
      money.otherCharges = roundTo2(charges.additionalCharges + charges.otherCharges);
      if (charges.freight > 0)
        money.freight = moneyFromTaxable(charges.freight, freightGstRate(charges.freightGstOption), interState);
    }
  }
  const LineMoney all = money.taxed();
  // Needs the freight and the other charges set above. Lines of 117.60 under a grand total of 118
  // leave 0.40.
  money.roundOff = clean(roundTo2(doc.grandTotal - all.total() - money.otherCharges));
  return money;
}

}  // namespace billing
