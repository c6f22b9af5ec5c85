/*
 * Sums invoices into GSTR-1 totals by tax rate and into a summary by HSN code, and answers single
 * questions on unit codes, the B2CL limit and the place of supply. Both summaries take the same
 * path: the home state is settled once, cancelled invoices are skipped, and classify decides
 * whether a sale is inter-state. DocumentRates then reads the invoice's money on that basis, and
 * the amounts are added up in whole paise. One DocumentRates serves a whole run, so its results
 * hold only until the next read.
 */
#include "services/report_engine.h"

#include "services/report_engine_gst_rows.h"
#include "core/billing/standard_choices.h"

#include <QHash>

#include <map>

namespace {

// A limit holds from its date, that day included, until the next entry's date.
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
    // Rows with fewer than four spellings leave null pointers in the array, which must be skipped.
    for (const Row& row : rows)
      for (const char* u : row.units)
        if (u) h.insert(QString::fromLatin1(u), QString::fromLatin1(row.uqc));
    return h;
  }();
  // Keys are upper case without outer blanks, so " kgs " finds KGS-KILOGRAMS; an empty or unlisted
  // unit gives OTH-OTHERS.
  return codes.value(unit.toUpper().trimmed(), QStringLiteral("OTH-OTHERS"));
}

double ReportEngine::b2clLimit(const QDate& invoiceDate) {
  using namespace gst_return;
  double limit = kB2clLimits[0].limit;
  // The last entry that matches wins, so the table must stay in ascending date order: 31 July 2024
  // gives 250000, 1 August 2024 gives 100000. An invalid date matches none and keeps the first
  // limit.
  for (const B2clLimit& l : kB2clLimits)
    if (invoiceDate >= l.from) limit = l.limit;
  return limit;
}

SupplyPlace ReportEngine::placeOfSupply(const QString& businessGstin, const QString& businessState, const Invoice& doc) {
  using namespace gst_return;
  const HomeState home = homeState(businessGstin, businessState);
  // The list must fit the side: "URP (SUPPLIER)" has 14 characters, so under the sale-side list it
  // would pass for a registered party's GSTIN.
  const Counterparty party =
      classify(doc, home, purchaseSide(doc.type) ? kPurchaseSideUnregistered : kSaleSideUnregistered);
  SupplyPlace place;
  place.registered = party.registered;
  place.gstin = party.gstin;
  // Empty, like the label, when an inter-state party's state cannot be told.
  place.stateName = party.placeName;
  place.label = party.placeLabel;
  place.interState = party.interState;
  return place;
}

namespace {

// A rate as stored, without trailing zeros: "0.25%", "1.5%", "18%".
QString rateLabel(double rate) {
  // 18 becomes "18.000", then "18." and "18". The point stops the zero trimming, so 100 keeps its
  // own zeros.
  QString t = QString::number(rate, 'f', 3);
  while (t.endsWith(u'0')) t.chop(1);
  if (t.endsWith(u'.')) t.chop(1);
  // A tiny negative rate such as -0.0001 rounds to "-0.000".
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  return t + u'%';
}

}  // namespace

GSTRReportData ReportEngine::calculateGSTR1(const InvoiceRange& sales, const QString& gstin,
                                            const QString& state) {
  using namespace gst_return;
  const HomeState home = homeState(gstin, state);
  // The ordered map puts the report's rows in ascending rate order.
  std::map<double, LineMoney> slabs;
  for (double rate : billing::gstSlabRates()) slabs[rate].rate = rate;
  GSTRReportData data;
  DocumentRates rates;
  for (const Invoice& inv : sales) {
    if (inv.isCancelled) continue;
    addPaise(data.totalSales, round2(inv.grandTotal));
    for (const RateMoney& group : rates.read(inv, classify(inv, home, kSaleSideUnregistered).interState)) {
      LineMoney& slab = slabs[group.money.rate];
      // A rate outside the preset slabs has just been created here and needs its rate set.
      slab.rate = group.money.rate;
      slab += group.money;
    }
  }
  auto row = [](const LineMoney& m) {
    return QVariantMap{
        {"rate", rateLabel(m.rate)}, {"taxable", m.taxable}, {"cgst", m.cgst}, {"sgst", m.sgst}, {"igst", m.igst}};
  };
  for (const auto& [rate, slab] : slabs) {
    // A slab left out here also stays out of the taxable and tax totals, while totalSales already
    // holds its invoices.
    if (!(slab.taxable > 0 || slab.tax() > 0)) continue;
    data.rateRows.append(row(slab));
    addPaise(data.taxableValue, slab.taxable);
    addPaise(data.totalTax, slab.tax());
  }
  // A return without amounts still shows one row, 18% with zeros.
  if (data.rateRows.isEmpty()) data.rateRows.append(row(LineMoney{18, 0, 0, 0, 0}));
  return data;
}

QList<HsnSummaryEntry> ReportEngine::calculateHsnSummary(const InvoiceRange& invoices, const QString& gstin,
                                                         const QString& state) {
  using namespace gst_return;
  const HomeState home = homeState(gstin, state);
  // Holds positions in rows, which stay right when the list grows and moves its entries.
  QHash<QString, qsizetype> index;
  QList<HsnSummaryEntry> rows;
  DocumentRates rates;
  const QString unspecified = QStringLiteral("Unspecified");
  auto add = [&](const OptionalText& hsn, const QString& name, const QString& unit, double quantity,
                 const LineMoney& m) {
    QString code = hsn.value_or(QString()).trimmed();
    if (code.isEmpty()) code = unspecified;
    auto it = index.find(code);
    if (it == index.end()) {
      it = index.insert(code, rows.size());
      // The first line with a code gives the row its name and unit; later ones add only quantity
      // and money.
      rows.append({{}, code, name, unit, 0, 0, 0});
    }
    HsnSummaryEntry& row = rows[*it];
    row.quantity += quantity;
    addPaise(row.taxableValue, m.taxable);
    addHeads(row, m);
    addPaise(row.totalTax, m.tax());
  };
  static const OptionalText none;
  for (const Invoice& inv : invoices) {
    if (inv.isCancelled) continue;
    // Must come before money() and hasFreight(), which describe the document last read.
    rates.read(inv, classify(inv, home, kSaleSideUnregistered).interState);
    const billing::DocumentMoney& money = rates.money();
    if (money.fromTotals) add(none, QStringLiteral("Other"), QString(), 0, money.totalsOnly);
    for (size_t i = 0; i < money.lines.size(); ++i) {
      const InvoiceItem& line = inv.items[i];
      add(line.hsnCode, line.itemName, line.unit, line.quantity, money.lines[i]);
    }
    if (rates.hasFreight()) add(inv.freightSac, QStringLiteral("Freight"), QString(), 0, money.freight);
  }
  // Rows of equal value keep their order of first appearance. Sorting makes the positions in index
  // stale, so nothing may be added afterwards.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const HsnSummaryEntry& a, const HsnSummaryEntry& b) { return a.taxableValue > b.taxableValue; });
  return rows;
}
