#include "services/report_engine.h"

#include "core/utils/date_format.h"
#include "utils/money_format.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

double round2(double x) { return roundTo2(x); }
double round1(double x) { return roundTo1(x); }

// A whole number as the stored texts write it: optional sign, decimal digits.
bool parseWhole(QStringView text, int& value) {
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
  return text.size() >= 2 && parseWhole(QStringView(text).left(2), ignored);
}

// Out-of-range days and months roll over into the next ones, as the editors' dates
// always have (31/02/2024 is 2 March 2024).
std::optional<QDate> rolledDate(int year, int month, int day) {
  int m0 = month - 1;
  int y = year + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
  m0 -= (y - year) * 12;
  const QDate first(y, m0 + 1, 1);
  if (!first.isValid()) return std::nullopt;
  const QDate d = first.addDays(day - 1);
  if (!d.isValid()) return std::nullopt;
  return d;
}

std::optional<QDate> readIsoDate(const QString& text) {
  const std::optional<QDateTime> dt = parseIsoDateTime(text);
  if (!dt) return std::nullopt;
  return dt->date();
}

// The date of a return document; nothing when the text cannot be read.
std::optional<QDate> readDocumentDate(const QString& text) {
  if (text.contains(u'/')) {
    const auto parts = QStringView(text).split(u'/');
    int d = 0, m = 0, y = 0;
    if (parts.size() == 3 && parseWhole(parts[0], d) && parseWhole(parts[1], m) && parseWhole(parts[2], y))
      return rolledDate(y, m, d);
  } else if (text.contains(u'-')) {
    const auto parts = QStringView(text).split(u'-');
    int d = 0, m = 0, y = 0;
    if (parts.size() == 3 && parseWhole(parts[0], y) && parseWhole(parts[1], m) && parseWhole(parts[2], d))
      return rolledDate(y, m, d);
  }
  return readIsoDate(text);
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }
QString fourDigits(int v) { return QString::number(v).rightJustified(4, u'0'); }

const char* const kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString slashDate(const QDate& d) {
  return twoDigits(d.day()) + u'/' + twoDigits(d.month()) + u'/' + fourDigits(d.year());
}
QString portalDate(const QDate& d) {
  return twoDigits(d.day()) + u'-' + QLatin1String(kMonthAbbreviations[d.month() - 1]) + u'-' +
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
  if (startsWithNumber(g)) {
    home.code = g.left(2);
    const QString name = ReportEngine::gstStateName(home.code);
    home.name = !name.isEmpty() ? name : (noState ? QStringLiteral("Bihar") : state);
  } else if (!noState) {
    home.code = QStringLiteral("10");
    for (const GstState& s : ReportEngine::gstStates()) {
      if (s.name.compare(state, Qt::CaseInsensitive) == 0) {
        home.code = s.code;
        break;
      }
    }
    home.name = state;
  } else {
    home.code = QStringLiteral("10");
    home.name = QStringLiteral("Bihar");
  }
  home.label = ReportEngine::placeOfSupplyLabel(home.code, home.name);
  home.gstin = g.isEmpty() ? QStringLiteral("-") : g;
  return home;
}

struct Counterparty {
  bool registered = false;
  QString upperGstin;  // as entered, trimmed and upper-cased, registered or not
  QString gstin;       // empty for an unregistered party
  QString stateName;
  QString label;
  bool interState = false;
};

Counterparty classify(const Invoice& doc, const HomeState& home, std::initializer_list<const char*> rejected) {
  Counterparty party;
  party.upperGstin = doc.partyGstin.value_or(QString()).trimmed().toUpper();
  const QString& p = party.upperGstin;
  bool rejectedText = false;
  for (const char* r : rejected) rejectedText = rejectedText || p == QLatin1String(r);
  party.registered = !p.isEmpty() && !rejectedText && p.size() >= 10;
  if (party.registered) party.gstin = p;
  if (party.registered && startsWithNumber(p)) {
    const QString code = p.left(2);
    const QString name = ReportEngine::gstStateName(code);
    party.stateName = name.isEmpty() ? home.name : name;
    party.label = ReportEngine::placeOfSupplyLabel(code, party.stateName);
    party.interState = code != home.code;
  } else {
    party.stateName = home.name;
    party.label = home.label;
    party.interState = doc.notes && doc.notes->contains(QLatin1String("interstate"), Qt::CaseInsensitive);
  }
  return party;
}

// Where an unregistered buyer of an inter-state supply is: the state code of whatever
// GSTIN text is on record, when it names a state other than the seller's.
std::optional<QString> unregisteredBuyerState(const Counterparty& party, const HomeState& home) {
  const QString& p = party.upperGstin;
  if (!startsWithNumber(p)) return std::nullopt;
  const QString code = p.left(2);
  const QString name = ReportEngine::gstStateName(code);
  if (name.isEmpty() || code == home.code) return std::nullopt;
  return ReportEngine::placeOfSupplyLabel(code, name);
}

double lineRate(const InvoiceItem& line) {
  if (line.taxRate > 0) return line.taxRate;
  if (line.taxAmount > 0 && line.taxAmount < line.totalAmount)
    return round1(line.taxAmount / (line.totalAmount - line.taxAmount) * 100);
  return line.taxRate;
}

struct RateGroup {
  double rate = 0;
  std::vector<const InvoiceItem*> lines;
};

std::vector<RateGroup> groupByRate(const std::vector<InvoiceItem>& items) {
  std::vector<RateGroup> groups;
  for (const InvoiceItem& line : items) {
    const double r = lineRate(line);
    auto it = std::find_if(groups.begin(), groups.end(), [r](const RateGroup& g) { return g.rate == r; });
    if (it == groups.end()) {
      groups.push_back({r, {}});
      it = groups.end() - 1;
    }
    it->lines.push_back(&line);
  }
  return groups;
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

struct HsnKey {
  QString name;
  double rate;
  QString uqc;
  bool operator==(const HsnKey& o) const { return rate == o.rate && name == o.name && uqc == o.uqc; }
};
struct HsnKeyHash {
  size_t operator()(const HsnKey& k) const {
    return qHashMulti(0, k.name, k.rate, k.uqc);
  }
};

// An insertion-ordered table of HSN (or item) rows whose running sums are rounded at
// every step, as the return's HSN table is kept.
class HsnTable {
 public:
  void add(HsnKey key, const std::optional<QString>& hsn, const std::optional<QString>& description,
           const QString& uqc, double rate, double quantity, double value, double taxable, double igst,
           double cgst, double sgst) {
    auto [it, inserted] = index_.try_emplace(std::move(key), rows_.size());
    if (inserted) {
      rows_.push_back({hsn, description, uqc, quantity, round2(value), rate, round2(taxable), round2(igst),
                       round2(cgst), round2(sgst), 0});
      return;
    }
    Gstr1HsnEntry& row = rows_[it->second];
    if (!row.hsnCode) row.hsnCode = hsn;
    if (!row.description) row.description = description;
    row.uqc = uqc;
    row.rate = rate;
    row.totalQuantity += quantity;
    row.totalValue = round2(row.totalValue + value);
    row.taxableValue = round2(row.taxableValue + taxable);
    row.igst = round2(row.igst + igst);
    row.cgst = round2(row.cgst + cgst);
    row.sgst = round2(row.sgst + sgst);
  }
  QList<Gstr1HsnEntry> rows() const { return QList<Gstr1HsnEntry>(rows_.begin(), rows_.end()); }

 private:
  std::unordered_map<HsnKey, size_t, HsnKeyHash> index_;
  std::vector<Gstr1HsnEntry> rows_;
};

std::optional<QString> trimmedHsn(const InvoiceItem& line) {
  if (!line.hsnCode) return std::nullopt;
  return line.hsnCode->trimmed();
}

// A readable document with its date in the two written forms of the returns.
struct DatedDocument {
  const Invoice* doc = nullptr;
  QDate date;
  QString slash;
  QString portal;
};

// Readable documents in return order (by date, then number); the others are listed so
// the user can mend them. The date text breaks ties so that documents of one stored form
// keep the order of their texts.
std::vector<DatedDocument> returnOrder(const std::vector<Invoice>& docs, QList<UnreadableDateEntry>& unreadable) {
  struct Written {
    std::optional<QDate> date;
    QString slash;
    QString portal;
  };
  QHash<QString, Written> byText;
  std::vector<DatedDocument> dated;
  dated.reserve(docs.size());
  for (const Invoice& doc : docs) {
    auto it = byText.find(doc.date);
    if (it == byText.end()) {
      Written w;
      w.date = readDocumentDate(doc.date);
      if (w.date) {
        w.slash = slashDate(*w.date);
        w.portal = portalDate(*w.date);
      }
      it = byText.insert(doc.date, w);
    }
    if (!it->date) {
      unreadable.append({doc.invoiceNumber, doc.partyName, doc.date});
      continue;
    }
    dated.push_back({&doc, *it->date, it->slash, it->portal});
  }
  std::stable_sort(dated.begin(), dated.end(), [](const DatedDocument& a, const DatedDocument& b) {
    if (a.date != b.date) return a.date < b.date;
    if (const int c = a.doc->date.compare(b.doc->date); c != 0) return c < 0;
    return a.doc->invoiceNumber < b.doc->invoiceNumber;
  });
  return dated;
}

struct B2clLimit {
  QDate from;
  double limit;
};

// Inter-state supplies to unregistered buyers above these values are reported invoice by
// invoice; the limit in force on the invoice date applies.
const B2clLimit kB2clLimits[] = {
    {QDate(1, 1, 1), 250000.0},
    {QDate(2024, 8, 1), 100000.0},
};

}  // namespace

const QList<GstState>& ReportEngine::gstStates() {
  static const QList<GstState> states = {
      {"01", "Jammu & Kashmir"}, {"02", "Himachal Pradesh"}, {"03", "Punjab"},
      {"04", "Chandigarh"},      {"05", "Uttarakhand"},      {"06", "Haryana"},
      {"07", "Delhi"},           {"08", "Rajasthan"},        {"09", "Uttar Pradesh"},
      {"10", "Bihar"},           {"11", "Sikkim"},           {"12", "Arunachal Pradesh"},
      {"13", "Nagaland"},        {"14", "Manipur"},          {"15", "Mizoram"},
      {"16", "Tripura"},         {"17", "Meghalaya"},        {"18", "Assam"},
      {"19", "West Bengal"},     {"20", "Jharkhand"},        {"21", "Odisha"},
      {"22", "Chhattisgarh"},    {"23", "Madhya Pradesh"},   {"24", "Gujarat"},
      {"26", "Dadra & Nagar Haveli and Daman & Diu"},        {"27", "Maharashtra"},
      {"29", "Karnataka"},       {"30", "Goa"},              {"31", "Lakshadweep"},
      {"32", "Kerala"},          {"33", "Tamil Nadu"},       {"34", "Puducherry"},
      {"35", "Andaman & Nicobar Islands"},                   {"36", "Telangana"},
      {"37", "Andhra Pradesh"},  {"38", "Ladakh"},
  };
  return states;
}

QString ReportEngine::gstStateName(const QString& code) {
  static const QHash<QString, QString> byCode = [] {
    QHash<QString, QString> h;
    for (const GstState& s : gstStates()) h.insert(s.code, s.name);
    return h;
  }();
  return byCode.value(code);
}

QString ReportEngine::placeOfSupplyLabel(const QString& code, const QString& name) {
  return code + u'-' + name;
}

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

GSTRReportData ReportEngine::calculateGSTR1(const std::vector<Invoice>& sales) {
  struct RateAgg {
    double taxable = 0;
    double cgst = 0;
    double sgst = 0;
  };
  std::map<double, RateAgg> slabs = {{0, {}}, {5, {}}, {12, {}}, {18, {}}, {28, {}}};
  GSTRReportData data;
  bool anyLine = false;
  for (const Invoice& inv : sales) {
    if (inv.isCancelled) continue;
    data.totalSales += inv.grandTotal;
    data.totalTax += inv.taxAmount;
    for (const InvoiceItem& line : inv.items) {
      anyLine = true;
      RateAgg& slab = slabs[line.taxRate];
      slab.taxable += line.quantity * line.unitPrice - line.discount;
      slab.cgst += line.taxAmount / 2;
      slab.sgst += line.taxAmount / 2;
    }
  }
  data.taxableValue = std::max(0.0, data.totalSales - data.totalTax);
  if (!anyLine && data.taxableValue > 0) slabs[18] = {data.taxableValue, data.totalTax / 2, data.totalTax / 2};
  auto row = [](double rate, double taxable, double cgst, double sgst) {
    return QVariantMap{{"rate", QString::number(std::round(rate), 'f', 0) + u'%'},
                       {"taxable", taxable},
                       {"cgst", cgst},
                       {"sgst", sgst}};
  };
  for (const auto& [rate, slab] : slabs)
    if (slab.taxable > 0 || slab.cgst > 0) data.rateRows.append(row(rate, slab.taxable, slab.cgst, slab.sgst));
  if (data.rateRows.isEmpty())
    data.rateRows.append(row(18, data.taxableValue, data.totalTax / 2, data.totalTax / 2));
  return data;
}

QList<HsnSummaryEntry> ReportEngine::calculateHsnSummary(const std::vector<Invoice>& invoices) {
  QHash<QString, qsizetype> index;
  QList<HsnSummaryEntry> rows;
  for (const Invoice& inv : invoices) {
    if (inv.isCancelled) continue;
    for (const InvoiceItem& line : inv.items) {
      QString code = line.hsnCode.value_or(QString()).trimmed();
      if (code.isEmpty()) code = QStringLiteral("Unspecified");
      auto it = index.find(code);
      if (it == index.end()) {
        it = index.insert(code, rows.size());
        rows.append({code, line.itemName, line.unit, 0, 0, 0, 0, 0});
      }
      HsnSummaryEntry& row = rows[*it];
      row.quantity += line.quantity;
      row.taxableValue += line.quantity * line.unitPrice - line.discount;
      row.cgst += line.taxAmount / 2;
      row.sgst += line.taxAmount / 2;
      row.totalTax += line.taxAmount;
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const HsnSummaryEntry& a, const HsnSummaryEntry& b) { return a.taxableValue > b.taxableValue; });
  return rows;
}

Gstr1DetailedReport ReportEngine::calculateDetailedGstr1(const QString& gstin, const QString& legalName,
                                                         const QString& period, const std::vector<Invoice>& sales,
                                                         const QString& tradeName, const QString& state) {
  const HomeState home = homeState(gstin, state);
  Gstr1DetailedReport report;
  report.period = period;
  report.gstin = home.gstin;
  report.legalName = legalName;
  report.tradeName = tradeName;

  const std::vector<DatedDocument> ordered = returnOrder(sales, report.unreadableDates);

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

  for (const DatedDocument& dated : ordered) {
    const Invoice& inv = *dated.doc;
    if (inv.isCancelled) continue;
    const double value = inv.grandTotal;
    report.totalInvoiceValue += value;
    const Counterparty party = classify(inv, home, {"URP (CONSUMER)", "URP", "NONE"});
    const QString rowState = party.registered ? party.stateName : QString();

    // B2C rows name the buyer's state; for an inter-state supply that is never the
    // seller's own, so it is looked up separately and flagged when unknown.
    QString b2cLabel = home.label;
    bool b2cLabelUnknown = false;
    if (!party.registered && party.interState) {
      const auto buyer = unregisteredBuyerState(party, home);
      b2cLabel = buyer.value_or(QString());
      b2cLabelUnknown = !buyer;
    }

    auto report_row = [&](double rate, double taxable, double igst, double cgst, double sgst) {
      report.invoices.append({party.gstin, inv.partyName, sale, inv.invoiceNumber, dated.slash, value, rate, 0,
                              taxable, no, igst, cgst, sgst, 0, rowState});
      if (rate != 0) {
        if (party.registered) {
          report.b2b.append({party.gstin, inv.partyName, inv.invoiceNumber, dated.portal, value, party.label, no,
                             QString(), regularB2b, QString(), rate, taxable, 0});
        } else if (party.interState && value > b2clLimit(dated.date)) {
          report.b2cl.append({inv.invoiceNumber, dated.portal, value, b2cLabel, QString(), rate, taxable, 0,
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
        report_row(f.rate, f.taxable, 0, tax / 2, tax / 2);
      continue;
    }

    HsnTable& hsn = party.registered ? hsnRegistered : hsnUnregistered;
    for (const RateGroup& group : groupByRate(inv.items)) {
      const double r = group.rate;
      double total = 0, tax = 0, base = 0;
      for (const InvoiceItem* line : group.lines) {
        total += line->totalAmount;
        tax += line->taxAmount;
        base += line->totalAmount - line->taxAmount;
      }
      double taxable = base;
      if (!(tax > 0 || r <= 0 || total <= 0)) {
        tax = round2(includedTax(total, r));
        taxable = round2(total - tax);
      }
      if (r == 0) {
        taxable = total;
        tax = 0;
      }
      if (party.interState)
        report_row(r, taxable, tax, 0, 0);
      else
        report_row(r, taxable, 0, round2(tax / 2), round2(tax / 2));

      for (const InvoiceItem* line : group.lines) {
        const QString uqc = getGstUqc(line->unit);
        const double t = line->taxAmount > 0 ? line->taxAmount : (r > 0 ? includedTax(line->totalAmount, r) : 0);
        const double lineValue = line->totalAmount;
        const double lineTaxable = lineValue - t;
        const double igst = party.interState ? t : 0;
        const double half = party.interState ? 0 : t / 2;
        const std::optional<QString> h = trimmedHsn(*line);
        hsn.add({h.value_or(QString()), r, uqc}, h, std::nullopt, uqc, r, line->quantity, lineValue, lineTaxable,
                igst, half, half);
        items.add({line->itemName, r, uqc}, h, line->itemName, uqc, r, line->quantity, lineValue, lineTaxable, igst,
                  half, half);
      }
    }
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
                                                         const QString& period, const std::vector<Invoice>& purchases,
                                                         const std::optional<QDateTime>&,
                                                         const std::optional<QDateTime>&, const QString& state) {
  const HomeState home = homeState(gstin, state);
  Gstr2DetailedReport report;
  report.period = period;
  report.gstin = home.gstin;
  report.legalName = legalName;

  const std::vector<DatedDocument> ordered = returnOrder(purchases, report.unreadableDates);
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
    const Counterparty party = classify(bill, home, {"URP (SUPPLIER)", "URP", "NONE"});
    const QString rowGstin = party.registered ? party.gstin : unregisteredGstin;

    auto report_row = [&](double rate, double taxable, double tax) {
      const double igst = party.interState ? tax : 0;
      const double half = party.interState ? 0 : round2(tax / 2);
      report.invoices.append({rowGstin, bill.partyName, purchase, bill.invoiceNumber, dated.slash, value, rate, 0,
                              taxable, igst, half, half, 0, party.stateName, inputs});
      if (rate == 0) {
        (party.interState ? exemptInter : exemptIntra) += taxable;
      } else if (party.registered) {
        report.b2b.append({party.gstin, bill.invoiceNumber, dated.portal, value, party.label, QStringLiteral("N"),
                           QStringLiteral("Regular"), rate, taxable, igst, half, half, 0, inputs, igst, half, half,
                           0});
      } else {
        report.b2bur.append({bill.partyName, bill.invoiceNumber, dated.portal, value, party.label,
                             party.interState ? QStringLiteral("Inter-State") : QStringLiteral("Intra-State"), rate,
                             taxable, igst, half, half, 0, inputs, igst, half, half, 0});
      }
      report.totalTaxableValue += taxable;
      report.totalIgst += igst;
      report.totalCgst += half;
      report.totalSgst += half;
    };

    if (bill.items.empty()) {
      const LinelessFigures f = linelessFigures(bill);
      report_row(f.rate, f.taxable, bill.taxAmount);
      continue;
    }

    for (const RateGroup& group : groupByRate(bill.items)) {
      const double r = group.rate;
      double total = 0, tax = 0, taxable = 0;
      for (const InvoiceItem* line : group.lines) {
        double lineTax = 0, lineTaxable = 0;
        if (line->taxAmount > 0 || r <= 0 || line->totalAmount <= 0) {
          lineTax = round2(line->taxAmount);
          lineTaxable = round2(line->totalAmount - line->taxAmount);
        } else {
          lineTax = round2(includedTax(line->totalAmount, r));
          lineTaxable = round2(line->totalAmount - lineTax);
        }
        total += line->totalAmount;
        tax += lineTax;
        taxable += lineTaxable;
      }
      total = round2(total);
      tax = round2(tax);
      taxable = round2(taxable);
      if (r == 0) {
        taxable = total;
        tax = 0;
      }
      report_row(r, taxable, tax);

      for (const InvoiceItem* line : group.lines) {
        const QString uqc = getGstUqc(line->unit);
        const double t = line->taxAmount > 0 ? line->taxAmount : (r > 0 ? includedTax(line->totalAmount, r) : 0);
        const double lineValue = line->totalAmount;
        const double igst = party.interState ? t : 0;
        const double half = party.interState ? 0 : round2(t / 2);
        const std::optional<QString> h = trimmedHsn(*line);
        hsn.add({h.value_or(QString()), r, uqc}, h, std::nullopt, uqc, r, line->quantity, lineValue,
                lineValue - t, igst, half, half);
        items.add({line->itemName, r, uqc}, h, line->itemName, uqc, r, line->quantity, lineValue, lineValue - t,
                  igst, half, half);
      }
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
