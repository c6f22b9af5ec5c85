#pragma once

// What the GST return computations share of a document's lines: the rate groups and their
// taxable values and tax, the tables of HSN and item rows, and the new rows of the return
// tables. For the report engine's own files only.

#include "services/report_engine_gst_parties.h"

#include "utils/tax_halves.h"

#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gst_return {

inline double lineRate(const InvoiceItem& line) {
  if (line.taxRate > 0) return line.taxRate;
  if (line.taxAmount > 0 && line.taxAmount < line.totalAmount)
    return round1(line.taxAmount / (line.totalAmount - line.taxAmount) * 100);
  return line.taxRate;
}

struct LinelessFigures {
  double taxable = 0;
  double rate = 0;
};

inline LinelessFigures linelessFigures(const Invoice& doc) {
  LinelessFigures f;
  f.taxable = doc.subtotal > 0 && doc.subtotal < doc.grandTotal ? doc.subtotal : doc.grandTotal - doc.taxAmount;
  if (f.taxable > 0 && doc.taxAmount > 0) {
    f.rate = round1(doc.taxAmount / f.taxable * 100);
  } else if (doc.taxAmount != 0) {
    f.rate = 18;
  } else {
    f.rate = 0;
    f.taxable = doc.grandTotal;
  }
  return f;
}

// Back-computes the tax held in an amount that includes it.
inline double includedTax(double total, double rate) { return total - total / (1 + rate / 100); }

// The rate figures of a GSTR-1 table row: no applicable percentage, no cess.
inline Gstr1RateValues rateValues(double rate, double taxable) { return {QString(), rate, taxable, 0}; }

// A document's row, at one rate, in a return's list of documents.
inline ReturnListEntry listValues(const QString& gstin, const QString& type, const Invoice& doc, const QString& date,
                                  double rate, double taxable, const TaxHeads& tax, const QString& place) {
  return {{tax, 0}, gstin, type, doc.invoiceNumber, date, doc.grandTotal, rate, 0, taxable, place};
}

// The tax of a purchase row of a GSTR-2 table: what is paid under each head is the credit
// taken; the books record no cess.
inline Gstr2CreditValues creditValues(double rate, double taxable, double igst, double cgst, double sgst,
                                      const QString& eligibility) {
  return {rate, taxable, igst, cgst, sgst, 0, eligibility, igst, cgst, sgst, 0};
}

// Table keys are looked up through views, so a line costs no string copy; the table owns
// the texts its keys point into.
struct KeyView {
  QStringView name;
  double rate;
  QStringView uqc;
  bool operator==(const KeyView& o) const {
    return rate == o.rate && sameText(name, o.name) && sameText(uqc, o.uqc);
  }
};
struct KeyViewHash {
  static size_t text(QStringView t) { return TextHash{}(t); }
  size_t operator()(const KeyView& k) const {
    // The unit is left out: a name comes with one or two units, and equality checks it.
    size_t h = text(k.name);
    h ^= std::hash<double>{}(k.rate == 0 ? 0.0 : k.rate) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

// The HSN code of a line with surrounding blanks removed; an absent code stays absent.
struct LineHsn {
  explicit LineHsn(const InvoiceItem& line)
      : raw(line.hsnCode), view(line.hsnCode ? QStringView(*line.hsnCode).trimmed() : QStringView()) {}
  std::optional<QString> text() const {
    if (!raw) return std::nullopt;
    return view.size() == raw->size() ? *raw : view.toString();
  }
  const OptionalText& raw;
  QStringView view;
};

// An insertion-ordered table of HSN (or item) rows whose running sums are rounded at
// every step, as the return's HSN table is kept.
class HsnTable {
 public:
  void add(QStringView keyName, double rate, const QString& uqc, const LineHsn& hsn, const QString* description,
           double quantity, double value, double taxable, double igst, double cgst, double sgst) {
    const auto it = index_.find(KeyView{keyName, rate, uqc});
    if (it == index_.end()) {
      const QString& ownedName = ownedNames_.emplace_back(keyName.toString());
      const QString& ownedUqc = ownedUqcs_.emplace_back(uqc);
      index_.emplace(KeyView{ownedName, rate, ownedUqc}, rows_.size());
      rows_.push_back({{{round2(igst), round2(cgst), round2(sgst)}, 0},
                       hsn.text(),
                       description ? std::optional<QString>(*description) : std::nullopt,
                       uqc,
                       quantity,
                       round2(value),
                       rate,
                       round2(taxable)});
      return;
    }
    Gstr1HsnEntry& row = rows_[it->second];
    if (!row.hsnCode) row.hsnCode = hsn.text();
    if (!row.description && description) row.description = *description;
    row.totalQuantity += quantity;
    row.totalValue = round2(row.totalValue + value);
    row.taxableValue = round2(row.taxableValue + taxable);
    row.igst = round2(row.igst + igst);
    row.cgst = round2(row.cgst + cgst);
    row.sgst = round2(row.sgst + sgst);
  }
  // A line in the HSN summary. Lines without a code are summed by item, each row described by
  // the item's name ("Other" without one): the offline tool needs a description where the
  // code is empty.
  void addByCode(const InvoiceItem& line, double rate, const QString& uqc, double value, double taxable,
                 double igst, double cgst, double sgst) {
    const LineHsn h(line);
    if (!h.view.isEmpty()) return add(h.view, rate, uqc, h, nullptr, line.quantity, value, taxable, igst, cgst, sgst);
    const QString name = line.itemName.trimmed();
    const QString description = name.isEmpty() ? QStringLiteral("Other") : name;
    // The mark keeps an item named like a code apart from that code's row.
    add(QString(u'\x1f') + description, rate, uqc, h, &description, line.quantity, value, taxable, igst, cgst, sgst);
  }
  QList<Gstr1HsnEntry> rows() const { return QList<Gstr1HsnEntry>(rows_.begin(), rows_.end()); }

 private:
  std::unordered_map<KeyView, size_t, KeyViewHash> index_;
  std::deque<QString> ownedNames_;
  std::deque<QString> ownedUqcs_;
  std::vector<Gstr1HsnEntry> rows_;
};

// The UQC of each distinct unit text, looked up once per computation; a list holds only a
// handful of distinct units, so a short list beats hashing every line's unit.
class UqcCache {
 public:
  const QString& operator()(const QString& unit) {
    for (const auto& [text, uqc] : cache_)
      if (sameText(text, unit)) return uqc;
    cache_.emplace_back(unit, ReportEngine::getGstUqc(unit));
    return cache_.back().second;
  }

 private:
  std::deque<std::pair<QString, QString>> cache_;
};

// Groups the lines of one document by rate, in the order of first appearance. The buffers
// are kept across documents so that a long list costs no allocation per document.
class RateGrouping {
 public:
  void group(const std::vector<InvoiceItem>& items) {
    rates_.clear();
    lineRates_.clear();
    for (const InvoiceItem& line : items) {
      const double r = lineRate(line);
      lineRates_.push_back(r);
      if (std::find(rates_.begin(), rates_.end(), r) == rates_.end()) rates_.push_back(r);
    }
  }
  const std::vector<double>& rates() const { return rates_; }
  // Calls f for each line of the group with rate r, in line order.
  template <typename F>
  void forEachLine(const std::vector<InvoiceItem>& items, double r, F f) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (lineRates_[i] == r) f(items[i]);
  }
  double rateOf(size_t i) const { return lineRates_[i]; }

 private:
  std::vector<double> rates_;
  std::vector<double> lineRates_;
};

// The taxable value and tax of one rate group of a document, as the outward returns read
// it: the recorded figures, or, when the group carries no tax at a positive rate, its total
// read as tax-inclusive; a rate-0 group is all taxable.
struct GroupFigures {
  double total = 0;
  double taxable = 0;
  double tax = 0;
  bool inclusive = false;
};

inline GroupFigures groupFigures(const std::vector<InvoiceItem>& items, const RateGrouping& grouping, double r) {
  GroupFigures g;
  double base = 0;
  grouping.forEachLine(items, r, [&](const InvoiceItem& line) {
    g.total += line.totalAmount;
    g.tax += line.taxAmount;
    base += line.totalAmount - line.taxAmount;
  });
  g.taxable = base;
  if (!(g.tax > 0 || r <= 0 || g.total <= 0)) {
    g.tax = round2(includedTax(g.total, r));
    g.taxable = round2(g.total - g.tax);
    g.inclusive = true;
  }
  if (r == 0) {
    g.taxable = g.total;
    g.tax = 0;
  }
  return g;
}

// Calls f(rate, taxable, tax) for each rate group of a document, or once for a document
// without lines.
template <typename Figures, typename F>
void forEachRateGroupAs(const Invoice& doc, RateGrouping& grouping, Figures figures, F f) {
  if (doc.items.empty()) {
    const LinelessFigures lf = linelessFigures(doc);
    f(lf.rate, lf.taxable, doc.taxAmount);
    return;
  }
  grouping.group(doc.items);
  for (const double r : grouping.rates()) {
    const auto g = figures(doc.items, grouping, r);
    f(r, g.taxable, g.tax);
  }
}
template <typename F>
void forEachRateGroup(const Invoice& doc, RateGrouping& grouping, F f) {
  forEachRateGroupAs(
      doc, grouping, [](const auto& items, const auto& groups, double r) { return groupFigures(items, groups, r); }, f);
}

// Each line's share of its rate group's taxable value and tax, so that the per-line
// summaries add up to the same paisa as the returns' rate rows.
struct LineShare {
  double taxable = 0;
  double tax = 0;
};

inline std::vector<LineShare> lineShares(const Invoice& doc, RateGrouping& grouping) {
  std::vector<LineShare> shares(doc.items.size());
  if (doc.items.empty()) return shares;
  grouping.group(doc.items);
  for (const double r : grouping.rates()) {
    const GroupFigures g = groupFigures(doc.items, grouping, r);
    double taxableSum = 0, taxSum = 0;
    size_t last = 0;
    for (size_t i = 0; i < doc.items.size(); ++i) {
      if (grouping.rateOf(i) != r) continue;
      const InvoiceItem& line = doc.items[i];
      LineShare& share = shares[i];
      if (r == 0) {
        share = {line.totalAmount, 0};
      } else if (g.inclusive) {
        const double t = includedTax(line.totalAmount, r);
        share = {line.totalAmount - t, t};
      } else {
        share = {line.totalAmount - line.taxAmount, line.taxAmount};
      }
      taxableSum += share.taxable;
      taxSum += share.tax;
      last = i;
    }
    shares[last].taxable += g.taxable - taxableSum;
    shares[last].tax += g.tax - taxSum;
  }
  return shares;
}

// The taxable value and tax of one rate group of a purchase document, rounded per line as
// the inward returns keep them.
struct InwardFigures {
  double taxable = 0;
  double tax = 0;
};

inline InwardFigures inwardFigures(const std::vector<InvoiceItem>& items, const RateGrouping& grouping, double r) {
  double total = 0, tax = 0, taxable = 0;
  grouping.forEachLine(items, r, [&](const InvoiceItem& line) {
    double lineTax = 0, lineTaxable = 0;
    if (line.taxAmount > 0 || r <= 0 || line.totalAmount <= 0) {
      lineTax = round2(line.taxAmount);
      lineTaxable = round2(line.totalAmount - line.taxAmount);
    } else {
      lineTax = round2(includedTax(line.totalAmount, r));
      lineTaxable = round2(line.totalAmount - lineTax);
    }
    total += line.totalAmount;
    tax += lineTax;
    taxable += lineTaxable;
  });
  if (r == 0) return {round2(total), 0};
  return {round2(taxable), round2(tax)};
}

// Calls f(rate, taxable, tax) for each rate group of a purchase-side document, as the inward
// returns read a group, or once for a document without lines.
template <typename F>
void forEachInwardRateGroup(const Invoice& doc, RateGrouping& grouping, F f) {
  forEachRateGroupAs(
      doc, grouping, [](const auto& items, const auto& groups, double r) { return inwardFigures(items, groups, r); }, f);
}

// Adds the lines of one rate group to the HSN summary (by code) and the item summary (by
// name). A line that records no tax at a positive rate holds it in its total.
inline void addToSummaries(HsnTable& byCode, HsnTable& byItem, UqcCache& uqcOf, const Invoice& doc,
                           const RateGrouping& grouping, double r, bool interState) {
  grouping.forEachLine(doc.items, r, [&](const InvoiceItem& line) {
    const QString& uqc = uqcOf(line.unit);
    const double t = line.taxAmount > 0 ? line.taxAmount : (r > 0 ? includedTax(line.totalAmount, r) : 0);
    const double lineValue = line.totalAmount;
    const double lineTaxable = lineValue - t;
    const double igst = interState ? t : 0;
    const TaxHalves halves = interState ? TaxHalves{} : taxHalves(t);
    const LineHsn h(line);
    byCode.addByCode(line, r, uqc, lineValue, lineTaxable, igst, halves.central, halves.state);
    byItem.add(line.itemName, r, uqc, h, &line.itemName, line.quantity, lineValue, lineTaxable, igst, halves.central,
               halves.state);
  });
}

}  // namespace gst_return
