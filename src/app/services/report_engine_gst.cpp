#include "services/report_engine.h"

#include "core/billing/standard_choices.h"
#include "core/utils/date_format.h"
#include "utils/gst_states.h"
#include "utils/money_format.h"
#include "utils/tax_halves.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

double round2(double x) { return roundTo2(x); }
double round1(double x) { return roundTo1(x); }

// Plain code-unit comparisons, which is all the returns need of their texts and much
// cheaper than the general string comparison on the per-line paths.
std::u16string_view units(QStringView t) { return {t.utf16(), static_cast<size_t>(t.size())}; }
bool sameText(QStringView a, QStringView b) { return units(a) == units(b); }
bool textBefore(QStringView a, QStringView b) { return units(a) < units(b); }

// A whole number as the stored texts write it: optional sign, decimal digits.
bool parseWholeField(QStringView text, int& value) {
  const QStringView t = text.trimmed();
  if (t.isEmpty() || t.size() > 9) return false;
  qsizetype i = 0;
  bool negative = false;
  if (t[0] == u'+' || t[0] == u'-') {
    negative = t[0] == u'-';
    i = 1;
  }
  if (i == t.size()) return false;
  int v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  value = negative ? -v : v;
  return true;
}

bool startsWithNumber(const QString& text) {
  int ignored = 0;
  return text.size() >= 2 && parseWholeField(QStringView(text).left(2), ignored);
}

// The date of a return document; nothing when the text cannot be read or names no real day,
// so that such a document is listed for mending instead of counted in a neighbouring month.
std::optional<QDate> readDocumentDate(const QString& text) {
  const std::optional<QDateTime> dt = readFlexibleDate(text);
  if (!dt) return std::nullopt;
  return dt->date();
}

QString twoDigitField(int v) { return QString::number(v).rightJustified(2, u'0'); }
QString fourDigits(int v) { return QString::number(v).rightJustified(4, u'0'); }

const char* const kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString slashDate(const QDate& d) {
  return twoDigitField(d.day()) + u'/' + twoDigitField(d.month()) + u'/' + fourDigits(d.year());
}
QString portalDate(const QDate& d) {
  return twoDigitField(d.day()) + u'-' + QLatin1String(kMonthAbbreviations[d.month() - 1]) + u'-' +
         fourDigits(d.year());
}

struct HomeState {
  QString code;
  QString name;
  QString label;
  QString gstin;
};

HomeState homeState(const QString& gstin, const QString& state) {
  HomeState home;
  const QString g = gstin.trimmed().toUpper();
  const bool noState = state.isEmpty() || state == QLatin1String("Local");
  // The code and the name always name one state: a GSTIN code outside the list decides
  // nothing, and a state the list does not know is no home either.
  const QString fromGstin = gst::stateName(g.left(2));
  const gst::State* known = noState ? nullptr : gst::stateNamed(state);
  if (!fromGstin.isEmpty()) {
    home.code = g.left(2);
    home.name = fromGstin;
  } else if (known) {
    home.code = known->code;
    home.name = known->name;
  } else {
    home.code = QStringLiteral("10");
    home.name = QStringLiteral("Bihar");
  }
  home.label = gst::placeOfSupplyLabel(home.code, home.name);
  home.gstin = g.isEmpty() ? QStringLiteral("-") : g;
  return home;
}

struct Counterparty {
  bool registered = false;
  QString upperGstin;  // as entered, trimmed and upper-cased, registered or not
  QString gstin;       // empty for an unregistered party
  QString stateName;   // the home state's name where the party's state is not on record
  QString label;
  bool interState = false;
  // Where the supply takes place: the party's state, or the home state for an intra-state
  // supply. An inter-state party whose state is not on record has none (placeUnknown); the
  // seller's own state would be a wrong declaration.
  QString placeLabel;
  QString placeName;
  bool placeUnknown = false;
  // Why the GSTIN on record is not one; empty when it is, or when the party has none. Nothing
  // unchecked reaches a return unsaid: the GSTR-1 lists such a document.
  QString gstinProblem;
};

const std::initializer_list<const char*> kSaleSideUnregistered = {"URP (CONSUMER)", "URP", "NONE"};
const std::initializer_list<const char*> kPurchaseSideUnregistered = {"URP (SUPPLIER)", "URP", "NONE"};

// The one place-of-supply rule: the GSTIN's state code when the party has a GSTIN whose code
// names a state or territory, else the state of supply recorded with the document (it is how
// the document was taxed, for sales and purchases alike), else (documents stored before it was
// recorded) the notes' "interstate" mark. A GSTIN that fails the check keeps its registration
// (a row is never moved between B2B and B2C by the check) and is reported to be mended.
Counterparty classify(const Invoice& doc, const HomeState& home, std::initializer_list<const char*> rejected) {
  Counterparty party;
  if (doc.partyGstin) party.upperGstin = doc.partyGstin->trimmed().toUpper();
  const QString& p = party.upperGstin;
  bool onRecord = !p.isEmpty();
  for (const char* r : rejected)
    if (onRecord && p == QLatin1String(r)) onRecord = false;
  if (onRecord)
    if (std::optional<QString> problem = gst::gstinProblem(p)) party.gstinProblem = std::move(*problem);
  party.registered = onRecord && p.size() >= 10;
  if (party.registered) party.gstin = p;
  if (party.registered) {
    const QString code = p.left(2);
    const QString name = gst::stateName(code);
    if (!name.isEmpty()) {
      party.stateName = name;
      party.label = gst::placeOfSupplyLabel(code, name);
      party.interState = code != home.code;
      party.placeLabel = party.label;
      party.placeName = party.stateName;
      return party;
    }
  }
  if (const gst::State* known = gst::stateNamed(doc.stateOfSupply)) {
    party.stateName = known->name;
    party.label = gst::placeOfSupplyLabel(known->code, known->name);
    party.interState = known->code != home.code;
    party.placeLabel = party.label;
    party.placeName = party.stateName;
    return party;
  }
  party.stateName = home.name;
  party.label = home.label;
  party.interState = doc.notes && doc.notes->contains(QLatin1String("interstate"), Qt::CaseInsensitive);
  if (!party.interState) {
    party.placeLabel = home.label;
    party.placeName = home.name;
    return party;
  }
  // An unregistered buyer may still have a GSTIN text on record that names its state.
  if (startsWithNumber(p)) {
    const QString code = p.left(2);
    const QString name = gst::stateName(code);
    if (!name.isEmpty() && code != home.code) {
      party.placeLabel = gst::placeOfSupplyLabel(code, name);
      party.placeName = name;
      return party;
    }
  }
  party.placeUnknown = true;
  return party;
}

bool purchaseSide(InvoiceType type) {
  switch (type) {
    case InvoiceType::purchase:
    case InvoiceType::purchaseOrder:
    case InvoiceType::purchaseReturn:
    case InvoiceType::paymentOut:
    case InvoiceType::expense: return true;
    default: return false;
  }
}

double lineRate(const InvoiceItem& line) {
  if (line.taxRate > 0) return line.taxRate;
  if (line.taxAmount > 0 && line.taxAmount < line.totalAmount)
    return round1(line.taxAmount / (line.totalAmount - line.taxAmount) * 100);
  return line.taxRate;
}

struct LinelessFigures {
  double taxable = 0;
  double rate = 0;
};

LinelessFigures linelessFigures(const Invoice& doc) {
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
double includedTax(double total, double rate) { return total - total / (1 + rate / 100); }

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
struct TextHash {
  size_t operator()(QStringView t) const {
    return std::hash<std::u16string_view>{}(units(t));
  }
};
struct TextEqual {
  bool operator()(QStringView a, QStringView b) const { return sameText(a, b); }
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
      rows_.push_back({hsn.text(), description ? std::optional<QString>(*description) : std::nullopt, uqc, quantity,
                       round2(value), rate, round2(taxable), round2(igst), round2(cgst), round2(sgst), 0});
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

// A document date in the two written forms of the returns.
struct WrittenDate {
  QDate date;
  QString slash;
  QString portal;
  int rank = 0;  // position of the date text in (date, text) order
};

struct DatedDocument {
  const Invoice* doc = nullptr;
  const WrittenDate* date = nullptr;
};

// The readable documents in return order, with their dates; the others are listed so the
// user can mend them.
class ReturnOrder {
 public:
  ReturnOrder(const InvoiceRange& docs, QList<UnreadableDateEntry>& unreadable) {
    // Few distinct date texts stand behind many documents: each is read once.
    std::unordered_map<QStringView, qsizetype, TextHash, TextEqual> byText;
    std::vector<qsizetype> dateOf(docs.size(), -1);
    for (size_t i = 0; i < docs.size(); ++i) {
      const Invoice& doc = docs[i];
      auto it = byText.find(doc.date);
      if (it == byText.end()) {
        qsizetype index = -1;
        if (const std::optional<QDate> d = readDocumentDate(doc.date)) {
          index = static_cast<qsizetype>(dates_.size());
          dates_.push_back({*d, slashDate(*d), portalDate(*d), 0});
          texts_.push_back(doc.date);
        }
        it = byText.emplace(doc.date, index).first;
      }
      dateOf[i] = it->second;
      if (it->second < 0) unreadable.append({doc.invoiceNumber, doc.partyName, doc.date});
    }
    // Calendar order first, so both stored forms interleave correctly; the text breaks
    // ties so that documents of one form keep the order of their texts.
    std::vector<qsizetype> byDate(dates_.size());
    for (size_t i = 0; i < byDate.size(); ++i) byDate[i] = static_cast<qsizetype>(i);
    std::sort(byDate.begin(), byDate.end(), [this](qsizetype a, qsizetype b) {
      if (dates_[a].date != dates_[b].date) return dates_[a].date < dates_[b].date;
      return textBefore(texts_[a], texts_[b]);
    });
    for (size_t r = 0; r < byDate.size(); ++r) dates_[byDate[r]].rank = static_cast<int>(r);

    documents_.reserve(docs.size());
    for (size_t i = 0; i < docs.size(); ++i)
      if (dateOf[i] >= 0) documents_.push_back({&docs[i], &dates_[dateOf[i]]});
    std::sort(documents_.begin(), documents_.end(), [](const DatedDocument& a, const DatedDocument& b) {
      if (a.date->rank != b.date->rank) return a.date->rank < b.date->rank;
      return textBefore(a.doc->invoiceNumber, b.doc->invoiceNumber);
    });
  }
  ReturnOrder(const ReturnOrder&) = delete;
  ReturnOrder& operator=(const ReturnOrder&) = delete;

  const std::vector<DatedDocument>& documents() const { return documents_; }

 private:
  std::vector<WrittenDate> dates_;
  std::vector<QString> texts_;
  std::vector<DatedDocument> documents_;
};

qsizetype rowBound(const std::vector<DatedDocument>& docs) {
  qsizetype rows = 0;
  for (const DatedDocument& d : docs) rows += std::max<qsizetype>(1, static_cast<qsizetype>(d.doc->items.size()));
  return rows;
}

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

GroupFigures groupFigures(const std::vector<InvoiceItem>& items, const RateGrouping& grouping, double r) {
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
template <typename F>
void forEachRateGroup(const Invoice& doc, RateGrouping& grouping, F f) {
  if (doc.items.empty()) {
    const LinelessFigures lf = linelessFigures(doc);
    f(lf.rate, lf.taxable, doc.taxAmount);
    return;
  }
  grouping.group(doc.items);
  for (const double r : grouping.rates()) {
    const GroupFigures g = groupFigures(doc.items, grouping, r);
    f(r, g.taxable, g.tax);
  }
}

// Each line's share of its rate group's taxable value and tax, so that the per-line
// summaries add up to the same paisa as the returns' rate rows.
struct LineShare {
  double taxable = 0;
  double tax = 0;
};

std::vector<LineShare> lineShares(const Invoice& doc, RateGrouping& grouping) {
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

InwardFigures inwardFigures(const std::vector<InvoiceItem>& items, const RateGrouping& grouping, double r) {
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

struct B2clLimit {
  QDate from;
  double limit;
};

// Inter-state supplies to unregistered buyers above these values are reported invoice by
// invoice. An invoice is judged by the limit in force on its own date, not on the day the
// return is made: a period that spans the change, or an earlier one filed late, reports each
// invoice as the rule stood when it was issued.
const B2clLimit kB2clLimits[] = {
    {QDate(1, 1, 1), 250000.0},
    {QDate(2024, 8, 1), 100000.0},
};

}  // namespace

QString ReportEngine::getGstUqc(const QString& unit) {
  static const QHash<QString, QString> codes = [] {
    struct Row {
      const char* uqc;
      const char* units[4];
    };
    static const Row rows[] = {
        {"PCS-PIECES", {"PCS", "PIECES", "PIECE"}},
        {"NOS-NUMBERS", {"NOS", "NUMBERS", "NUMBER"}},
        {"KGS-KILOGRAMS", {"KG", "KGS", "KILOGRAM"}},
        {"MTR-METRES", {"MTR", "M", "METRE", "METRES"}},
        {"BOX-BOX", {"BOX", "BOXES"}},
        {"SET-SETS", {"SET", "SETS"}},
        {"LTR-LITRES", {"LTR", "L", "LITRE", "LITRES"}},
        {"BAG-BAGS", {"BAG", "BAGS"}},
        {"PAC-PACKETS", {"PAC", "PACK", "PACKET", "PACKETS"}},
        {"NA-NOT APPLICABLE", {"NA", "NA-NOT APPLICABLE"}},
    };
    QHash<QString, QString> h;
    for (const Row& row : rows)
      for (const char* u : row.units)
        if (u) h.insert(QString::fromLatin1(u), QString::fromLatin1(row.uqc));
    return h;
  }();
  return codes.value(unit.toUpper().trimmed(), QStringLiteral("OTH-OTHERS"));
}

double ReportEngine::b2clLimit(const QDate& invoiceDate) {
  double limit = kB2clLimits[0].limit;
  for (const B2clLimit& l : kB2clLimits)
    if (invoiceDate >= l.from) limit = l.limit;
  return limit;
}

SupplyPlace ReportEngine::placeOfSupply(const QString& businessGstin, const QString& businessState, const Invoice& doc) {
  const HomeState home = homeState(businessGstin, businessState);
  const Counterparty party =
      classify(doc, home, purchaseSide(doc.type) ? kPurchaseSideUnregistered : kSaleSideUnregistered);
  SupplyPlace place;
  place.registered = party.registered;
  place.gstin = party.gstin;
  place.stateName = party.placeName;
  place.label = party.placeLabel;
  place.interState = party.interState;
  return place;
}

namespace {

// A rate as stored, without trailing zeros: "0.25%", "1.5%", "18%".
QString rateLabel(double rate) {
  QString t = QString::number(rate, 'f', 3);
  while (t.endsWith(u'0')) t.chop(1);
  if (t.endsWith(u'.')) t.chop(1);
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  return t + u'%';
}

}  // namespace

GSTRReportData ReportEngine::calculateGSTR1(const InvoiceRange& sales, const QString& gstin,
                                            const QString& state) {
  struct RateAgg {
    double taxable = 0;
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
  };
  const HomeState home = homeState(gstin, state);
  std::map<double, RateAgg> slabs;
  for (double rate : billing::gstSlabRates()) slabs[rate];
  GSTRReportData data;
  bool anyLine = false;
  RateGrouping grouping;
  for (const Invoice& inv : sales) {
    if (inv.isCancelled) continue;
    data.totalSales += inv.grandTotal;
    data.totalTax += inv.taxAmount;
    if (inv.items.empty()) continue;
    anyLine = true;
    const bool inter = classify(inv, home, kSaleSideUnregistered).interState;
    const std::vector<LineShare> shares = lineShares(inv, grouping);
    for (size_t i = 0; i < inv.items.size(); ++i) {
      RateAgg& slab = slabs[inv.items[i].taxRate];
      slab.taxable += shares[i].taxable;
      if (inter) {
        slab.igst += shares[i].tax;
      } else {
        const TaxHalves halves = taxHalves(shares[i].tax);
        slab.cgst += halves.central;
        slab.sgst += halves.state;
      }
    }
  }
  data.taxableValue = std::max(0.0, data.totalSales - data.totalTax);
  const TaxHalves totalHalves = taxHalves(data.totalTax);
  if (!anyLine && data.taxableValue > 0) slabs[18] = {data.taxableValue, totalHalves.central, totalHalves.state, 0};
  auto row = [](double rate, double taxable, double cgst, double sgst, double igst) {
    return QVariantMap{{"rate", rateLabel(rate)}, {"taxable", taxable}, {"cgst", cgst}, {"sgst", sgst}, {"igst", igst}};
  };
  for (const auto& [rate, slab] : slabs)
    if (slab.taxable > 0 || slab.cgst > 0 || slab.igst > 0)
      data.rateRows.append(row(rate, slab.taxable, slab.cgst, slab.sgst, slab.igst));
  if (data.rateRows.isEmpty())
    data.rateRows.append(row(18, data.taxableValue, totalHalves.central, totalHalves.state, 0));
  return data;
}

QList<HsnSummaryEntry> ReportEngine::calculateHsnSummary(const InvoiceRange& invoices, const QString& gstin,
                                                         const QString& state) {
  const HomeState home = homeState(gstin, state);
  QHash<QString, qsizetype> index;
  QList<HsnSummaryEntry> rows;
  RateGrouping grouping;
  for (const Invoice& inv : invoices) {
    if (inv.isCancelled || inv.items.empty()) continue;
    const bool inter = classify(inv, home, kSaleSideUnregistered).interState;
    const std::vector<LineShare> shares = lineShares(inv, grouping);
    for (size_t i = 0; i < inv.items.size(); ++i) {
      const InvoiceItem& line = inv.items[i];
      QString code = line.hsnCode.value_or(QString()).trimmed();
      if (code.isEmpty()) code = QStringLiteral("Unspecified");
      auto it = index.find(code);
      if (it == index.end()) {
        it = index.insert(code, rows.size());
        rows.append({code, line.itemName, line.unit, 0, 0, 0, 0, 0, 0});
      }
      HsnSummaryEntry& row = rows[*it];
      row.quantity += line.quantity;
      row.taxableValue += shares[i].taxable;
      if (inter) {
        row.igst += shares[i].tax;
      } else {
        const TaxHalves halves = taxHalves(shares[i].tax);
        row.cgst += halves.central;
        row.sgst += halves.state;
      }
      row.totalTax += shares[i].tax;
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const HsnSummaryEntry& a, const HsnSummaryEntry& b) { return a.taxableValue > b.taxableValue; });
  return rows;
}

Gstr1DetailedReport ReportEngine::calculateDetailedGstr1(const QString& gstin, const QString& legalName,
                                                         const QString& period, const InvoiceRange& sales,
                                                         const QString& tradeName, const QString& state,
                                                         const InvoiceRange& saleReturns) {
  const HomeState home = homeState(gstin, state);
  Gstr1DetailedReport report;
  report.period = period;
  report.gstin = home.gstin;
  report.legalName = legalName;
  report.tradeName = tradeName;

  const ReturnOrder order(sales, report.unreadableDates);
  const std::vector<DatedDocument>& ordered = order.documents();
  // At most one row per line; reserving the bound avoids moving every row as the lists
  // grow, and pages never written cost nothing.
  const qsizetype maxRows = rowBound(ordered);
  report.invoices.reserve(maxRows);
  report.b2b.reserve(maxRows);
  RateGrouping grouping;
  UqcCache uqcOf;

  struct B2csKey {
    QString label;
    double rate;
    bool operator==(const B2csKey& o) const { return rate == o.rate && label == o.label; }
  };
  struct B2csKeyHash {
    size_t operator()(const B2csKey& k) const { return qHashMulti(0, k.label, k.rate); }
  };
  std::unordered_map<B2csKey, qsizetype, B2csKeyHash> b2csIndex;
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
    if (inv.isCancelled) continue;
    const double value = inv.grandTotal;
    report.totalInvoiceValue += value;
    const Counterparty party = classify(inv, home, kSaleSideUnregistered);
    if (!party.gstinProblem.isEmpty())
      report.gstinsToCheck.append({inv.invoiceNumber, dated.date->slash, invoiceType, inv.partyName, party.upperGstin,
                                   party.gstinProblem});
    const QString rowState = party.registered ? party.stateName : QString();
    // B2C rows name the buyer's state, flagged when an inter-state buyer's is not on record.
    const QString& b2cLabel = party.placeLabel;
    const bool b2cLabelUnknown = party.placeUnknown;

    auto report_row = [&](double rate, double taxable, double igst, double cgst, double sgst) {
      report.invoices.append({party.gstin, inv.partyName, sale, inv.invoiceNumber, dated.date->slash, value, rate, 0,
                              taxable, no, igst, cgst, sgst, 0, rowState});
      if (rate != 0) {
        if (party.registered) {
          report.b2b.append({party.gstin, inv.partyName, inv.invoiceNumber, dated.date->portal, value, party.label, no,
                             QString(), regularB2b, QString(), rate, taxable, 0});
        } else if (party.interState && value > b2clLimit(dated.date->date)) {
          report.b2cl.append({inv.invoiceNumber, dated.date->portal, value, b2cLabel, QString(), rate, taxable, 0,
                              QString(), b2cLabelUnknown});
        } else {
          auto [it, inserted] = b2csIndex.try_emplace(B2csKey{b2cLabel, rate}, report.b2cs.size());
          if (inserted)
            report.b2cs.append({QStringLiteral("OE"), b2cLabel, QString(), rate, 0, 0, QString(), b2cLabelUnknown});
          report.b2cs[it->second].taxableValue += taxable;
        }
      } else {
        nilRated[party.registered ? 0 : 1][party.interState ? 0 : 1] += taxable;
      }
      report.totalTaxableValue += taxable;
      report.totalIgst += igst;
      report.totalCgst += cgst;
      report.totalSgst += sgst;
    };

    if (inv.items.empty()) {
      const LinelessFigures f = linelessFigures(inv);
      const double tax = inv.taxAmount;
      if (party.interState)
        report_row(f.rate, f.taxable, tax, 0, 0);
      else
        report_row(f.rate, f.taxable, 0, taxHalves(tax).central, taxHalves(tax).state);
      continue;
    }

    HsnTable& hsn = party.registered ? hsnRegistered : hsnUnregistered;
    grouping.group(inv.items);
    for (const double r : grouping.rates()) {
      const GroupFigures g = groupFigures(inv.items, grouping, r);
      const double taxable = g.taxable, tax = g.tax;
      if (party.interState)
        report_row(r, taxable, tax, 0, 0);
      else
        report_row(r, taxable, 0, taxHalves(tax).central, taxHalves(tax).state);

      grouping.forEachLine(inv.items, r, [&](const InvoiceItem& line) {
        const QString& uqc = uqcOf(line.unit);
        const double t = line.taxAmount > 0 ? line.taxAmount : (r > 0 ? includedTax(line.totalAmount, r) : 0);
        const double lineValue = line.totalAmount;
        const double lineTaxable = lineValue - t;
        const double igst = party.interState ? t : 0;
        const TaxHalves halves = party.interState ? TaxHalves{} : taxHalves(t);
        const LineHsn h(line);
        hsn.addByCode(line, r, uqc, lineValue, lineTaxable, igst, halves.central, halves.state);
        items.add(line.itemName, r, uqc, h, &line.itemName, line.quantity, lineValue, lineTaxable, igst, halves.central,
                  halves.state);
      });
    }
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
    const double value = note.grandTotal;
    const bool large = !party.registered && party.interState && value > b2clLimit(dated.date->date);
    forEachRateGroup(note, grouping, [&](double rate, double taxable, double) {
      if (rate == 0) {
        nilRated[party.registered ? 0 : 1][party.interState ? 0 : 1] -= taxable;
      } else if (party.registered) {
        report.cdnr.append({party.gstin, note.partyName, note.invoiceNumber, dated.date->portal, creditNote,
                            party.label, no, regularB2b, value, QString(), rate, taxable, 0});
      } else if (large) {
        report.cdnur.append({QStringLiteral("B2CL"), note.invoiceNumber, dated.date->portal, creditNote,
                             party.placeLabel, value, QString(), rate, taxable, 0, party.placeUnknown});
      } else {
        auto [it, inserted] = b2csIndex.try_emplace(B2csKey{party.placeLabel, rate}, report.b2cs.size());
        if (inserted)
          report.b2cs.append(
              {QStringLiteral("OE"), party.placeLabel, QString(), rate, 0, 0, QString(), party.placeUnknown});
        report.b2cs[it->second].taxableValue -= taxable;
      }
    });
  }

  for (Gstr1B2csEntry& row : report.b2cs) row.taxableValue = round2(row.taxableValue);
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
  report.docs.nature = QStringLiteral("Invoices for outward supply");
  report.docs.fromNumber = ordered.empty() ? QStringLiteral("-") : ordered.front().doc->invoiceNumber;
  report.docs.toNumber = ordered.empty() ? QStringLiteral("-") : ordered.back().doc->invoiceNumber;
  report.docs.totalNumber = static_cast<int>(ordered.size());
  report.docs.cancelled = static_cast<int>(
      std::count_if(ordered.begin(), ordered.end(), [](const DatedDocument& d) { return d.doc->isCancelled; }));
  return report;
}

Gstr2DetailedReport ReportEngine::calculateDetailedGstr2(const QString& gstin, const QString& legalName,
                                                         const QString& period, const InvoiceRange& purchases,
                                                         const std::optional<QDateTime>&,
                                                         const std::optional<QDateTime>&, const QString& state,
                                                         const InvoiceRange& purchaseReturns) {
  const HomeState home = homeState(gstin, state);
  Gstr2DetailedReport report;
  report.period = period;
  report.gstin = home.gstin;
  report.legalName = legalName;

  const ReturnOrder order(purchases, report.unreadableDates);
  const std::vector<DatedDocument>& ordered = order.documents();
  report.invoices.reserve(rowBound(ordered));
  RateGrouping grouping;
  UqcCache uqcOf;
  HsnTable hsn, items;
  double exemptInter = 0, exemptIntra = 0;

  const QString purchase = QStringLiteral("Purchase");
  const QString inputs = QStringLiteral("Inputs");
  const QString unregisteredGstin = QStringLiteral("URP (Supplier)");

  for (const DatedDocument& dated : ordered) {
    const Invoice& bill = *dated.doc;
    if (bill.isCancelled) continue;
    const double value = bill.grandTotal;
    report.totalInvoiceValue += value;
    const Counterparty party = classify(bill, home, kPurchaseSideUnregistered);
    const QString rowGstin = party.registered ? party.gstin : unregisteredGstin;

    auto report_row = [&](double rate, double taxable, double tax) {
      const double igst = party.interState ? tax : 0;
      const TaxHalves halves = party.interState ? TaxHalves{} : taxHalves(tax);
      const double central = halves.central, state = halves.state;
      report.invoices.append({rowGstin, bill.partyName, purchase, bill.invoiceNumber, dated.date->slash, value, rate, 0,
                              taxable, igst, central, state, 0, party.stateName, inputs});
      if (rate == 0) {
        (party.interState ? exemptInter : exemptIntra) += taxable;
      } else if (party.registered) {
        report.b2b.append({party.gstin, bill.invoiceNumber, dated.date->portal, value, party.label, QStringLiteral("N"),
                           QStringLiteral("Regular"), rate, taxable, igst, central, state, 0, inputs, igst, central,
                           state, 0});
      } else {
        report.b2bur.append({bill.partyName, bill.invoiceNumber, dated.date->portal, value, party.label,
                             party.interState ? QStringLiteral("Inter-State") : QStringLiteral("Intra-State"), rate,
                             taxable, igst, central, state, 0, inputs, igst, central, state, 0});
      }
      report.totalTaxableValue += taxable;
      report.totalIgst += igst;
      report.totalCgst += central;
      report.totalSgst += state;
    };

    if (bill.items.empty()) {
      const LinelessFigures f = linelessFigures(bill);
      report_row(f.rate, f.taxable, bill.taxAmount);
      continue;
    }

    grouping.group(bill.items);
    for (const double r : grouping.rates()) {
      const InwardFigures f = inwardFigures(bill.items, grouping, r);
      report_row(r, f.taxable, f.tax);

      grouping.forEachLine(bill.items, r, [&](const InvoiceItem& line) {
        const QString& uqc = uqcOf(line.unit);
        const double t = line.taxAmount > 0 ? line.taxAmount : (r > 0 ? includedTax(line.totalAmount, r) : 0);
        const double lineValue = line.totalAmount;
        const double igst = party.interState ? t : 0;
        const TaxHalves halves = party.interState ? TaxHalves{} : taxHalves(t);
        const LineHsn h(line);
        hsn.addByCode(line, r, uqc, lineValue, lineValue - t, igst, halves.central, halves.state);
        items.add(line.itemName, r, uqc, h, &line.itemName, line.quantity, lineValue, lineValue - t, igst,
                  halves.central, halves.state);
      });
    }
  }

  // Debit notes to registered suppliers are rows of their own; the bill list and its totals
  // show the bills as they were. What a debit note returns at 0 % lowers the nil-rated and
  // exempt table, from any supplier, as a credit note does on the sale side.
  const ReturnOrder noteOrder(purchaseReturns, report.unreadableDates);
  for (const DatedDocument& dated : noteOrder.documents()) {
    const Invoice& note = *dated.doc;
    if (note.isCancelled) continue;
    const Counterparty party = classify(note, home, kPurchaseSideUnregistered);
    auto noteRow = [&](double rate, double taxable, double tax) {
      if (rate == 0) {
        (party.interState ? exemptInter : exemptIntra) -= taxable;
        return;
      }
      if (!party.registered) return;
      const double igst = party.interState ? tax : 0;
      const TaxHalves halves = party.interState ? TaxHalves{} : taxHalves(tax);
      report.cdnr.append({party.gstin, note.partyName, note.invoiceNumber, dated.date->portal, QStringLiteral("D"),
                          party.label, party.interState ? QStringLiteral("Inter State") : QStringLiteral("Intra State"),
                          note.grandTotal, rate, taxable, igst, halves.central, halves.state, 0, inputs});
    };
    if (note.items.empty()) {
      const LinelessFigures f = linelessFigures(note);
      noteRow(f.rate, f.taxable, note.taxAmount);
      continue;
    }
    grouping.group(note.items);
    for (const double r : grouping.rates()) {
      const InwardFigures f = inwardFigures(note.items, grouping, r);
      noteRow(r, f.taxable, f.tax);
    }
  }

  report.totalTax = report.totalIgst + report.totalCgst + report.totalSgst;
  report.exemp = {
      {QStringLiteral("Inter-State supplies"), 0, 0, exemptInter, 0},
      {QStringLiteral("Intra-State supplies"), 0, 0, exemptIntra, 0},
  };
  report.hsnSummary = hsn.rows();
  report.itemSummary = items.rows();
  return report;
}

Gstr3BSetOff ReportEngine::setOffCredit(const TaxHeads& output, const TaxHeads& credit) {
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

Gstr9ReportData ReportEngine::calculateGstr9(const QString& gstin, const QString& legalName,
                                             const InvoiceRange& purchases,
                                             const InvoiceRange& saleReturns,
                                             const InvoiceRange& sales, const QDateTime& referenceDate,
                                             const QString& tradeName, const QString& state) {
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
    for (auto it = totals.rbegin(); it != totals.rend(); ++it)
      list.append({QString(), QString(), it->second.quantity, round2(it->second.taxable), it->first,
                   round2(it->second.cgst), round2(it->second.sgst), round2(it->second.igst), 0});
    return list;
  };
  r.outwardHsn = rows(outward);
  r.inwardHsn = rows(inward);
  return r;
}
