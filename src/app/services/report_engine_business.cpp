#include "services/report_engine.h"

#include "core/billing/item_rate.h"
#include "core/billing/line_money.h"
#include "services/expense_notes.h"
#include "services/report_engine_gst_parties.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

// Business statements. Cancelled documents are skipped everywhere: a cancelled sale earned
// nothing and a cancelled bill cost nothing. Profit is net of GST: the GST on a sale is owed to
// the government and the GST on a purchase comes back as credit, so documents and lines enter
// at their taxable values and catalogue prices (which include GST) without their tax.

namespace {

QString nameKey(const QString& name) { return name.toLower().trimmed(); }

double marginPercent(double profit, double revenue) { return revenue > 0 ? profit / revenue * 100 : 0; }

// Documents are read as the returns read them, so the sales of the P&L are the taxable value
// the returns declare, to the paisa.
class MoneyReader {
 public:
  MoneyReader(const QString& gstin, const QString& state) : home_(gst_return::homeState(gstin, state)) {}
  billing::DocumentMoney operator()(const Invoice& d) const {
    const auto& unregistered = gst_return::purchaseSide(d.type) ? gst_return::kPurchaseSideUnregistered
                                                                : gst_return::kSaleSideUnregistered;
    return billing::readDocumentMoney(d, gst_return::classify(d, home_, unregistered).interState);
  }

 private:
  gst_return::HomeState home_;
};

// What documents come to without their GST: the taxable value of their items and freight, and
// the untaxed charges and round-off beside it.
struct ValueNetOfGst {
  double taxable = 0;
  double untaxed = 0;
  double all() const { return roundTo2(taxable + untaxed); }
};

ValueNetOfGst valueNetOfGst(const billing::DocumentMoney& m) {
  return {m.taxed().taxable, roundTo2(m.otherCharges + m.roundOff)};
}

ValueNetOfGst valueNetOfGst(const InvoiceRange& docs, const MoneyReader& read) {
  ValueNetOfGst sum;
  for (const Invoice& d : docs) {
    if (d.isCancelled) continue;
    const ValueNetOfGst v = valueNetOfGst(read(d));
    sum.taxable = roundTo2(sum.taxable + v.taxable);
    sum.untaxed = roundTo2(sum.untaxed + v.untaxed);
  }
  return sum;
}

double taxableUnitPrice(const InvoiceItem& line) { return billing::lineUnitPriceBeforeTax(line); }
double netPurchasePrice(const Item& item) { return billing::itemRateInBillMode(item.purchasePrice, item.taxRate, false); }

// The unit cost of a sold line: the catalogue's purchase price of the same name, else 80 %
// of the selling price, both before GST.
class CatalogueCost {
 public:
  explicit CatalogueCost(const std::vector<Item>& items) {
    for (const Item& item : items) byKey_.insert(nameKey(item.name), &item);
  }
  // A book names the same few hundred items on every line: each written name is keyed once.
  const Item* match(const InvoiceItem& line) const {
    auto known = byName_.constFind(line.itemName);
    if (known == byName_.constEnd()) known = byName_.insert(line.itemName, byKey_.value(nameKey(line.itemName), nullptr));
    return *known;
  }
  double unitCost(const InvoiceItem& line) const {
    const Item* item = match(line);
    return item ? netPurchasePrice(*item) : 0.8 * taxableUnitPrice(line);
  }

 private:
  QHash<QString, const Item*> byKey_;
  mutable QHash<QString, const Item*> byName_;
};

// A day the calendar has; "31/02/2024" names none and is never rolled into March.
std::optional<QDate> agingRealDay(int year, int month, int day) {
  const QDate d(year, month, day);
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

bool whole(QStringView text, int& value) {
  const QStringView t = text.trimmed();
  if (t.isEmpty() || t.size() > 9) return false;
  const qsizetype start = t[0] == u'+' || t[0] == u'-' ? 1 : 0;
  if (start == t.size()) return false;
  int v = 0;
  for (qsizetype i = start; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    v = v * 10 + (t[i].unicode() - u'0');
  }
  value = t[0] == u'-' ? -v : v;
  return true;
}

// The day an invoice's debt dates from; slashes are day/month/year, or year/month/day when the
// year comes first.
std::optional<QDate> agingDate(const QString& text) {
  QStringView t(text);
  if (const qsizetype comma = t.indexOf(u','); comma >= 0) t = t.left(comma);
  t = t.trimmed();
  if (const qsizetype space = t.indexOf(u' '); space >= 0) t = t.left(space);
  t = t.trimmed();
  if (t.contains(u'/')) {
    const auto parts = t.split(u'/');
    int d = 0, m = 0, y = 0;
    if (parts.size() < 3 || !whole(parts[0], d) || !whole(parts[1], m) || !whole(parts[2], y)) return std::nullopt;
    // A four-digit first part is the year: 2024/01/15.
    if (parts[0].trimmed().size() == 4) std::swap(d, y);
    return agingRealDay(y, m, d);
  }
  if (t.size() < 10) return std::nullopt;
  const QStringView iso = t.left(10);
  for (qsizetype i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? iso[i] != u'-' : (iso[i] < u'0' || iso[i] > u'9')) return std::nullopt;
  }
  int y = 0, m = 0, d = 0;
  whole(iso.mid(0, 4), y);
  whole(iso.mid(5, 2), m);
  whole(iso.mid(8, 2), d);
  return agingRealDay(y, m, d);
}

}  // namespace

bool ReportEngine::_isDirectExpense(const Invoice& expense) {
  return expense_notes::type(expense) == QLatin1String(expense_notes::kDirect);
}

ProfitLossReport ReportEngine::calculateProfitAndLoss(const InvoiceRange& expenses,
                                                      const std::vector<Item>& items,
                                                      const InvoiceRange& purchaseReturns,
                                                      const InvoiceRange& purchases,
                                                      const InvoiceRange& saleReturns,
                                                      const InvoiceRange& sales, const QString& gstin,
                                                      const QString& state) {
  const MoneyReader read(gstin, state);
  ProfitLossReport r;
  const ValueNetOfGst sold = valueNetOfGst(sales, read), returned = valueNetOfGst(saleReturns, read);
  r.totalSales = sold.taxable;
  r.saleReturns = returned.taxable;
  r.salesCharges = roundTo2(sold.untaxed - returned.untaxed);
  r.netSales = std::max(roundTo2(r.totalSales - r.saleReturns + r.salesCharges), 0.0);
  r.netPurchases =
      std::max(roundTo2(valueNetOfGst(purchases, read).all() - valueNetOfGst(purchaseReturns, read).all()), 0.0);
  for (const Invoice& e : expenses) {
    if (e.isCancelled) continue;
    double& head = _isDirectExpense(e) ? r.directExpenses : r.indirectExpenses;
    head = roundTo2(head + valueNetOfGst(read(e)).all());
  }
  for (const Item& item : items)
    if (item.stockQuantity > 0 && item.purchasePrice > 0) r.closingStock += item.stockQuantity * netPurchasePrice(item);

  QHash<QString, double> unitCost;
  for (const Item& item : items)
    if (item.purchasePrice > 0) unitCost.insert(nameKey(item.name), netPurchasePrice(item));
  QSet<QString> seen;
  for (const Invoice& bill : purchases) {
    if (bill.isCancelled) continue;
    for (const InvoiceItem& line : bill.items) {
      if (!(line.unitPrice > 0) || seen.contains(line.itemName)) continue;
      seen.insert(line.itemName);
      const QString key = nameKey(line.itemName);
      if (!unitCost.contains(key)) unitCost.insert(key, taxableUnitPrice(line));
    }
  }
  double cost = 0;
  bool anySaleLine = false;
  // Each written name is keyed once; the lines repeat a few hundred names.
  QHash<QString, double> costByName;
  for (const Invoice& inv : sales) {
    if (inv.isCancelled) continue;
    for (const InvoiceItem& line : inv.items) {
      anySaleLine = true;
      auto known = costByName.constFind(line.itemName);
      if (known == costByName.constEnd())
        known = costByName.insert(line.itemName, unitCost.value(nameKey(line.itemName), 0));
      cost += line.quantity * *known;
    }
  }
  r.costFromItemsSold = anySaleLine && cost > 0;
  if (r.costFromItemsSold) {
    r.costOfGoodsSold = cost + r.directExpenses;
    r.openingStock = std::max(cost + r.closingStock - r.netPurchases, 0.0);
  } else {
    for (const Item& item : items)
      if (item.purchasePrice > 0) r.openingStock += netPurchasePrice(item) * std::max(item.stockQuantity, 0.0);
    r.costOfGoodsSold = std::max(r.netPurchases + r.openingStock + r.directExpenses - r.closingStock, 0.0);
  }
  r.grossProfit = r.netSales - r.costOfGoodsSold;
  r.netProfit = r.grossProfit - r.indirectExpenses;
  r.netMarginPercent = marginPercent(r.netProfit, r.netSales);
  return r;
}

BalanceSheetReport ReportEngine::calculateBalanceSheet(const std::vector<BankAccount>& bankAccounts,
                                                       const std::vector<Item>& items,
                                                       const std::vector<LoanAccount>& loans,
                                                       const std::vector<Party>& parties, double cashInHand) {
  BalanceSheetReport r;
  r.cashInHand = cashInHand;
  for (const BankAccount& a : bankAccounts) {
    if (a.currentBalance >= 0)
      r.bankBalance += a.currentBalance;
    else
      r.overdrafts += -a.currentBalance;
  }
  for (const Party& p : parties) {
    if (p.currentBalance > 0) r.receivables += p.currentBalance;
    if (p.currentBalance < 0) r.payables += -p.currentBalance;
  }
  // The same basis as the profit and loss: the price without GST, which comes back as credit.
  for (const Item& item : items)
    if (item.stockQuantity > 0 && item.purchasePrice > 0) r.stockValue += item.stockQuantity * netPurchasePrice(item);
  for (const LoanAccount& l : loans) (l.type == LoanType::given ? r.loansGiven : r.loansTaken) += l.currentBalance;
  r.totalAssets = r.cashInHand + r.bankBalance + r.receivables + r.stockValue + r.loansGiven;
  r.totalLiabilities = r.payables + r.overdrafts + r.loansTaken;
  r.capital = r.totalAssets - r.totalLiabilities;
  return r;
}

QList<ItemWiseProfitEntry> ReportEngine::calculateItemWiseProfit(const std::vector<Item>& items,
                                                                const InvoiceRange& sales, const QString& gstin,
                                                                const QString& state) {
  const CatalogueCost catalogue(items);
  const MoneyReader read(gstin, state);
  QHash<QString, qsizetype> index;
  QList<ItemWiseProfitEntry> rows;
  for (const Invoice& inv : sales) {
    if (inv.isCancelled || inv.items.empty()) continue;
    const billing::DocumentMoney money = read(inv);
    for (size_t i = 0; i < inv.items.size(); ++i) {
      const InvoiceItem& line = inv.items[i];
      const QString name = line.itemName.trimmed();
      auto it = index.find(name);
      if (it == index.end()) {
        it = index.insert(name, rows.size());
        rows.emplaceBack().itemName = name;
      }
      ItemWiseProfitEntry& row = rows[*it];
      const Item* item = catalogue.match(line);
      row.quantitySold += line.quantity;
      row.revenue = roundTo2(row.revenue + money.lines[i].taxable);
      row.cost += line.quantity * catalogue.unitCost(line);
      row.itemCode = item ? item->itemCode : std::nullopt;
    }
  }
  for (ItemWiseProfitEntry& row : rows) {
    row.cost = roundTo2(row.cost);
    row.profit = roundTo2(row.revenue - row.cost);
    row.marginPercent = marginPercent(row.profit, row.revenue);
  }
  // Sorting positions rather than rows keeps the optional item codes out of the swaps.
  std::vector<qsizetype> order(static_cast<size_t>(rows.size()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<qsizetype>(i);
  std::stable_sort(order.begin(), order.end(), [&rows](qsizetype a, qsizetype b) { return rows[a].profit > rows[b].profit; });
  QList<ItemWiseProfitEntry> sorted;
  sorted.reserve(rows.size());
  for (const qsizetype i : order) sorted.append(rows[i]);
  return sorted;
}

QList<BillWiseProfitEntry> ReportEngine::calculateBillWiseProfit(const std::vector<Item>& items,
                                                                const InvoiceRange& sales, const QString& gstin,
                                                                const QString& state) {
  const CatalogueCost catalogue(items);
  const MoneyReader read(gstin, state);
  QList<BillWiseProfitEntry> rows;
  // A row for every bill at most: grown a step at a time, the rows of a year's bills are copied
  // into fresh memory again and again.
  rows.reserve(static_cast<qsizetype>(sales.size()));
  for (const Invoice& inv : sales) {
    if (inv.isCancelled) continue;
    double cost = 0;
    const double revenue = valueNetOfGst(read(inv)).all();
    if (inv.items.empty()) {
      cost = 0.8 * (inv.subtotal > 0 ? inv.subtotal : revenue);
    } else {
      for (const InvoiceItem& line : inv.items) cost += line.quantity * catalogue.unitCost(line);
    }
    // Each figure as the row shows it, so the profit is the value less the cost as written.
    cost = roundTo2(cost);
    const double profit = roundTo2(revenue - cost);
    rows.append({{revenue, cost, profit, marginPercent(profit, revenue)}, inv.invoiceNumber, inv.date, inv.partyName});
  }
  return rows;
}

namespace {

// The bucket of a bill that is `age` whole days old.
double& bucketOf(AgingBuckets& due, qint64 age) {
  if (age <= 30) return due.due0To30;
  if (age <= 60) return due.due31To60;
  if (age <= 90) return due.due61To90;
  return due.dueOver90;
}

}  // namespace

SaleAgingReport ReportEngine::calculateSaleAging(const InvoiceRange& sales, const zelk::Clock& clock) {
  const qint64 nowMs = clock.nowMs();
  SaleAgingReport r;
  QHash<QString, qint64> ages;
  QHash<QString, qsizetype> index;
  QList<PartyAgingEntry> rows;
  for (const Invoice& inv : sales) {
    if (inv.isCancelled || !(inv.balanceDue > 0.01)) continue;
    const double b = inv.balanceDue;
    // The dates of a book repeat; each is read and placed in local time once.
    auto aged = ages.constFind(inv.date);
    if (aged == ages.constEnd()) {
      qint64 age = -1;
      if (const std::optional<QDate> d = agingDate(inv.date)) {
        const qint64 fromMs = QDateTime(*d, QTime(0, 0)).toMSecsSinceEpoch();
        age = std::max<qint64>((nowMs - fromMs) / 86400000, 0);
      }
      aged = ages.insert(inv.date, age);
    }
    const qint64 age = *aged;
    // A date that names no day belongs to no bucket: it is listed for the user to mend.
    if (age < 0) {
      r.unreadableDates.append({inv.invoiceNumber, inv.partyName, inv.date});
      continue;
    }
    auto it = index.find(inv.partyName);
    if (it == index.end()) {
      it = index.insert(inv.partyName, rows.size());
      rows.append({{}, inv.partyName, inv.partyPhone.value_or(QStringLiteral("-"))});
    }
    PartyAgingEntry& row = rows[*it];
    row.totalDue += b;
    bucketOf(row, age) += b;
    bucketOf(r, age) += b;
  }
  r.totalDue = r.due0To30 + r.due31To60 + r.due61To90 + r.dueOver90;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const PartyAgingEntry& a, const PartyAgingEntry& b) { return a.totalDue > b.totalDue; });
  r.parties = rows;
  return r;
}
