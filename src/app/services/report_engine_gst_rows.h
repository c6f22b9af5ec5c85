#pragma once

// What the GST return computations share of a document: its money read once, grouped by
// rate, the tables of HSN and item rows, and the new rows of the return tables. For the
// report engine's own files only.

#include "services/report_engine_gst_parties.h"

#include "core/billing/line_money.h"

#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gst_return {

using billing::LineMoney;

// The rate figures of a GSTR-1 table row: no applicable percentage, no cess.
inline Gstr1RateValues rateValues(double rate, double taxable) { return {QString(), rate, taxable, 0}; }

// A document's row, at one rate, in a return's list of documents.
inline ReturnListEntry listValues(const QString& gstin, const QString& type, const Invoice& doc, const QString& date,
                                  const LineMoney& money, const QString& place) {
  return {{{money.igst, money.cgst, money.sgst}, 0},
          gstin,
          type,
          doc.invoiceNumber,
          date,
          round2(doc.grandTotal),
          money.rate,
          0,
          money.taxable,
          place};
}

// The tax of a purchase row of a GSTR-2 table: what is paid under each head is the credit
// taken; the books record no cess.
inline Gstr2CreditValues creditValues(const LineMoney& m, const QString& eligibility) {
  return {m.rate, m.taxable, m.igst, m.cgst, m.sgst, 0, eligibility, m.igst, m.cgst, m.sgst, 0};
}

// Sums of whole paise, kept whole: a long run of binary additions would otherwise drift off
// the paisa the rows show.
inline void addPaise(double& sum, double paise) { sum = round2(sum + paise); }
inline void addHeads(TaxHeads& sum, const LineMoney& m) {
  addPaise(sum.igst, m.igst);
  addPaise(sum.cgst, m.cgst);
  addPaise(sum.sgst, m.sgst);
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

// An HSN (or SAC) code with surrounding blanks removed; an absent code stays absent.
struct LineHsn {
  explicit LineHsn(const OptionalText& code) : raw(code), view(code ? QStringView(*code).trimmed() : QStringView()) {}
  explicit LineHsn(const InvoiceItem& line) : LineHsn(line.hsnCode) {}
  std::optional<QString> text() const {
    if (!raw) return std::nullopt;
    return view.size() == raw->size() ? *raw : view.toString();
  }
  const OptionalText& raw;
  QStringView view;
};

// One row's worth of a summary: what a line (or the freight, or a document kept without
// lines) adds to its HSN or item row.
struct SummaryPart {
  const LineHsn& hsn;
  const QString& name;  // the item's name; a row without a code is summed and described by it
  const QString& uqc;
  double quantity;
  const LineMoney& money;
};

// An insertion-ordered table of HSN (or item) rows. Every part is whole paise and so is
// every sum.
class HsnTable {
 public:
  void add(QStringView keyName, const QString* description, const SummaryPart& part) {
    const LineMoney& m = part.money;
    const auto it = index_.find(KeyView{keyName, m.rate, part.uqc});
    if (it == index_.end()) {
      const QString& ownedName = ownedNames_.emplace_back(keyName.toString());
      const QString& ownedUqc = ownedUqcs_.emplace_back(part.uqc);
      index_.emplace(KeyView{ownedName, m.rate, ownedUqc}, rows_.size());
      rows_.push_back({{{m.igst, m.cgst, m.sgst}, 0},
                       part.hsn.text(),
                       description ? std::optional<QString>(*description) : std::nullopt,
                       part.uqc,
                       part.quantity,
                       m.total(),
                       m.rate,
                       m.taxable});
      return;
    }
    Gstr1HsnEntry& row = rows_[it->second];
    if (!row.hsnCode) row.hsnCode = part.hsn.text();
    if (!row.description && description) row.description = *description;
    row.totalQuantity += part.quantity;
    addPaise(row.totalValue, m.total());
    addPaise(row.taxableValue, m.taxable);
    addHeads(row, m);
  }
  // A part in the HSN summary. Parts without a code are summed by name, each row described by
  // it ("Other" without one): the offline tool needs a description where the code is empty.
  void addByCode(const SummaryPart& part) {
    if (!part.hsn.view.isEmpty()) return add(part.hsn.view, nullptr, part);
    const QString name = part.name.trimmed();
    const QString description = name.isEmpty() ? QStringLiteral("Other") : name;
    // The mark keeps an item named like a code apart from that code's row.
    add(QString(u'\x1f') + description, &description, part);
  }
  // A part in the item summary, by its name as written.
  void addByName(const SummaryPart& part) { add(part.name, &part.name, part); }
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

// The money of one rate of a document and the quantity of its lines.
struct RateMoney {
  LineMoney money;
  double quantity = 0;
};

// A document read once, as every return reads it (`billing::readDocumentMoney`), and its
// money grouped by rate in the order of first appearance: its lines' (or, kept without lines,
// its totals'), the freight joining the group of its rate. The buffers are kept across
// documents, so a long list costs no allocation per document for the groups.
class DocumentRates {
 public:
  const std::vector<RateMoney>& read(const Invoice& doc, bool interState) {
    money_ = billing::readDocumentMoney(doc, interState);
    groups_.clear();
    if (money_.fromTotals) {
      add(money_.totalsOnly, 0);
    } else {
      for (size_t i = 0; i < money_.lines.size(); ++i) add(money_.lines[i], doc.items[i].quantity);
    }
    if (hasFreight()) add(money_.freight, 0);
    return groups_;
  }
  const billing::DocumentMoney& money() const { return money_; }
  const std::vector<RateMoney>& groups() const { return groups_; }
  bool hasFreight() const { return money_.freight.taxable > 0; }

 private:
  void add(const LineMoney& m, double quantity) {
    for (RateMoney& g : groups_)
      if (g.money.rate == m.rate) {
        g.money += m;
        g.quantity += quantity;
        return;
      }
    groups_.push_back({m, quantity});
  }
  billing::DocumentMoney money_;
  std::vector<RateMoney> groups_;
};

// Adds a document just read to the HSN summary (by code) and the item summary (by name):
// each line, the freight under its SAC, and a document kept without lines as one row of its
// totals.
inline void addToSummaries(HsnTable& byCode, HsnTable& byItem, UqcCache& uqcOf, const Invoice& doc,
                           const DocumentRates& read) {
  const billing::DocumentMoney& money = read.money();
  if (money.fromTotals) {
    static const OptionalText none;
    static const QString other = QStringLiteral("Other");
    const LineHsn hsn(none);
    const SummaryPart part{hsn, other, uqcOf(QString()), 0, money.totalsOnly};
    byCode.addByCode(part);
    byItem.addByName(part);
  } else {
    for (size_t i = 0; i < money.lines.size(); ++i) {
      const InvoiceItem& line = doc.items[i];
      const LineHsn hsn(line);
      const SummaryPart part{hsn, line.itemName, uqcOf(line.unit), line.quantity, money.lines[i]};
      byCode.addByCode(part);
      byItem.addByName(part);
    }
  }
  if (read.hasFreight()) {
    static const QString freight = QStringLiteral("Freight");
    static const QString service = QStringLiteral("NA");
    const LineHsn sac(doc.freightSac);
    const SummaryPart part{sac, freight, uqcOf(service), 0, money.freight};
    byCode.addByCode(part);
    byItem.addByName(part);
  }
}

}  // namespace gst_return
