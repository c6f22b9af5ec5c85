#include "services/report_engine.h"

#include "services/report_engine_gst_rows.h"
#include "core/billing/standard_choices.h"
#include "utils/tax_halves.h"

#include <QHash>

#include <map>

namespace {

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
  using namespace gst_return;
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
  using namespace gst_return;
  double limit = kB2clLimits[0].limit;
  for (const B2clLimit& l : kB2clLimits)
    if (invoiceDate >= l.from) limit = l.limit;
  return limit;
}

SupplyPlace ReportEngine::placeOfSupply(const QString& businessGstin, const QString& businessState, const Invoice& doc) {
  using namespace gst_return;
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
  using namespace gst_return;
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
  using namespace gst_return;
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
        rows.append({{}, code, line.itemName, line.unit, 0, 0, 0});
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
