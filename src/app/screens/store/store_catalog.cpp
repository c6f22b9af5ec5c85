/*
 * Decides from an item's stock, the two rule switches and the hand-hidden ids what the store
 * shows, and words the result for the catalogue list. isItemLowOrOutOfStock is the one test for
 * hiding by rule, and the visibility, id list, counting and label functions build on it.
 * catalogPass does the filtering and answers positions rather than items, so its rows make sense
 * only with the same, unchanged vector. Apart from ManuallyHiddenItems, which its caller owns,
 * nothing here keeps state between calls.
 */
#include "screens/store/store_catalog.h"

#include "utils/money_format.h"

#include <algorithm>

namespace zelk {
namespace {

// "3" for 3.0, "2.5" for 2.5.
QString stockText(double value) {
  // Only an exact ".0" ending is cut: "10.0" becomes "10", while "2.05" passes through untouched.
  const QString text = shortestDecimal(value);
  return text.endsWith(QLatin1String(".0")) ? text.chopped(2) : text;
}

}  // namespace

// Items without an id share -1, so hiding -1 would hide them all together.
qint64 storeItemId(const Item& item) { return item.id.value_or(-1); }

bool isOutOfStock(const Item& item) { return item.stockQuantity <= 0; }

bool isLowStock(const Item& item) { return item.stockQuantity > 0 && item.stockQuantity <= item.lowStockThreshold; }

// Unlike isLowStock, the second test has no lower bound: with only autoDisableLowStock on, an item
// with stock 0 and threshold 5 is still held back.
bool isItemLowOrOutOfStock(const Item& item, const StoreStockRules& rules) {
  return (rules.autoDisableOutOfStock && item.stockQuantity <= 0) ||
         (rules.autoDisableLowStock && item.stockQuantity <= item.lowStockThreshold);
}

ManuallyHiddenItems::ManuallyHiddenItems(const std::vector<qint64>& ids) {
  // Going through hide() drops repeats: {7, 3, 7} is kept as 7, 3.
  for (const qint64 id : ids) hide(id);
}

void ManuallyHiddenItems::hide(qint64 id) {
  // The set answers lookups and the vector keeps the order, so both must hold the same ids. Hiding
  // an id again leaves it at its first place.
  if (set_.contains(id)) return;
  set_.insert(id);
  order_.push_back(id);
}

void ManuallyHiddenItems::show(qint64 id) {
  if (!set_.remove(id)) return;
  // The id was in the set, so find() must succeed; erasing end() would be undefined behaviour.
  order_.erase(std::find(order_.begin(), order_.end(), id));
}

void ManuallyHiddenItems::clear() {
  order_.clear();
  set_.clear();
}

bool isItemActiveInStore(const Item& item, const StoreStockRules& rules, const ManuallyHiddenItems& hidden) {
  return !isItemLowOrOutOfStock(item, rules) && !hidden.contains(storeItemId(item));
}

std::vector<qint64> effectiveHiddenItemIds(const std::vector<Item>& items, const StoreStockRules& rules,
                                           const ManuallyHiddenItems& hidden) {
  // The hand-hidden ids are copied whole, even those that match no entry in `items`.
  std::vector<qint64> out = hidden.ids();
  QSet<qint64> seen(out.begin(), out.end());
  for (const Item& item : items) {
    // The id test comes first because reading an empty optional is undefined behaviour. `seen`
    // also catches two items that carry the same id.
    if (!item.id || !isItemLowOrOutOfStock(item, rules) || seen.contains(*item.id)) continue;
    seen.insert(*item.id);
    out.push_back(*item.id);
  }
  return out;
}

QString catalogFilterValue(CatalogFilter filter) {
  switch (filter) {
    case CatalogFilter::all: return QStringLiteral("ALL");
    case CatalogFilter::active: return QStringLiteral("ACTIVE");
    case CatalogFilter::outOfStock: return QStringLiteral("OUT_OF_STOCK");
    case CatalogFilter::lowStock: return QStringLiteral("LOW_STOCK");
    case CatalogFilter::hidden: return QStringLiteral("HIDDEN");
  }
  // Reached only by a value outside the enumerators.
  return QStringLiteral("ALL");
}

bool matchesCatalogSearch(const Item& item, const QString& query) {
  if (query.isEmpty()) return true;
  return item.name.contains(query, Qt::CaseInsensitive) || item.category.contains(query, Qt::CaseInsensitive);
}

CatalogPass catalogPass(const std::vector<Item>& items, const StoreStockRules& rules,
                        const ManuallyHiddenItems& hidden, const QString& query, CatalogFilter filter) {
  CatalogPass pass;
  CatalogCounts& counts = pass.counts;
  counts.total = int(items.size());
  for (int i = 0; i < int(items.size()); ++i) {
    const Item& item = items[size_t(i)];
    const bool ruled = isItemLowOrOutOfStock(item, rules);
    const bool byHand = hidden.contains(storeItemId(item));
    const bool visible = !ruled && !byHand;
    const bool out = isOutOfStock(item);
    const bool low = isLowStock(item);
    // A bool adds 0 or 1. These counts come before the search test, so typing a query does not
    // change them.
    counts.visible += visible;
    counts.outOfStock += out;
    counts.lowStock += low;
    counts.hidden += byHand && !ruled;
    if (!matchesCatalogSearch(item, query)) continue;
    // Counted before the chip is applied, so choosing another chip leaves this number alone.
    ++counts.matching;
    bool passes = true;
    switch (filter) {
      case CatalogFilter::all: break;
      case CatalogFilter::active: passes = visible; break;
      case CatalogFilter::outOfStock: passes = out; break;
      case CatalogFilter::lowStock: passes = low; break;
      case CatalogFilter::hidden: passes = byHand; break;
    }
    if (passes) pass.rows.push_back(i);
  }
  return pass;
}

QString catalogStateLabel(const Item& item, const StoreStockRules& rules, const ManuallyHiddenItems& hidden) {
  // A rule outranks hiding by hand, so an item held back by both reads "Disabled". The wording
  // follows the stock, not the switch that matched: stock 0 caught by the low-stock rule alone
  // still says "No Stock".
  if (isItemLowOrOutOfStock(item, rules)) {
    return isOutOfStock(item) ? QStringLiteral("Disabled (No Stock)") : QStringLiteral("Disabled (Low Stock)");
  }
  return hidden.contains(storeItemId(item)) ? QStringLiteral("Hidden") : QStringLiteral("Visible");
}

QString catalogStockBadge(const Item& item) {
  if (isOutOfStock(item)) return QStringLiteral("Out of Stock");
  const QString amount = stockText(item.stockQuantity) + QLatin1Char(' ') + item.unit;
  // Stock is above 0 here. Stock equal to the threshold counts as low, as in isLowStock.
  if (item.stockQuantity > item.lowStockThreshold) return QStringLiteral("Stock: ") + amount;
  return QStringLiteral("Low Stock: ") + amount;
}

QString catalogPriceLine(const Item& item) {
  return formatRupees(item.salePrice, u"₹") + QStringLiteral(" / ") + item.unit;
}

QString cannotEnableMessage(const Item& item) {
  // Stock above 0 is called low without looking at the threshold, so this text fits only an item
  // that a rule holds back.
  const QString stock = isOutOfStock(item)
                            ? QStringLiteral("0 (Out of Stock)")
                            : stockText(item.stockQuantity) + QLatin1Char(' ') + item.unit + QStringLiteral(" (Low Stock)");
  // The two-argument arg() fills both places in one go, so a "%2" inside an item's name is not
  // replaced by the stock text.
  return QStringLiteral("Cannot enable \"%1\": Current stock is %2.\nAdd stock in Items or Purchase Bill to "
                        "automatically enable in catalog.")
      .arg(item.name, stock);
}

QString emptyCatalogText(CatalogFilter filter) {
  if (filter == CatalogFilter::all) return QStringLiteral("No products match your search");
  return QStringLiteral("No products in \"%1\" filter").arg(catalogFilterValue(filter));
}

}  // namespace zelk
