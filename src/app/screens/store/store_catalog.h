#pragma once

#include "models/item.h"

#include <QSet>
#include <QString>

#include <vector>

namespace zelk {

// The store's automatic stock rules, the two switches of the store rules.
struct StoreStockRules {
  bool autoDisableOutOfStock = true;
  bool autoDisableLowStock = true;
};

// The item's id in the store's lists; -1 for an item without one.
qint64 storeItemId(const Item& item);

// Stock terms of one item (s = stock, t = low-stock threshold); neither depends on the rules.
bool isOutOfStock(const Item& item);  // s <= 0
bool isLowStock(const Item& item);    // 0 < s <= t
// Hidden by a rule: out of stock under the first, at or below the threshold under the second.
bool isItemLowOrOutOfStock(const Item& item, const StoreStockRules& rules);

// The items hidden by hand, in the order they were hidden, each once.
class ManuallyHiddenItems {
 public:
  ManuallyHiddenItems() = default;
  explicit ManuallyHiddenItems(const std::vector<qint64>& ids);
  bool contains(qint64 id) const { return set_.contains(id); }
  const std::vector<qint64>& ids() const { return order_; }
  void hide(qint64 id);
  void show(qint64 id);
  void clear();

 private:
  std::vector<qint64> order_;
  QSet<qint64> set_;
};

// Visible in the store: neither hidden by a rule nor by hand.
bool isItemActiveInStore(const Item& item, const StoreStockRules& rules, const ManuallyHiddenItems& hidden);

// What the store hides: the items hidden by hand in their order, then every item hidden by a
// rule in the order of `items`; items without an id add nothing, no id twice.
std::vector<qint64> effectiveHiddenItemIds(const std::vector<Item>& items, const StoreStockRules& rules,
                                           const ManuallyHiddenItems& hidden);

enum class CatalogFilter { all, active, outOfStock, lowStock, hidden };
// The filter's own value: "ALL", "ACTIVE", "OUT_OF_STOCK", "LOW_STOCK", "HIDDEN".
QString catalogFilterValue(CatalogFilter filter);

// True when the name or the category, in lower case, holds the query in lower case, as typed;
// an empty query matches every item.
bool matchesCatalogSearch(const Item& item, const QString& query);

struct CatalogCounts {
  int matching = 0;    // items that match the search (the "All" chip)
  int visible = 0;     // the rest count every item, whatever the search
  int outOfStock = 0;
  int lowStock = 0;
  int hidden = 0;      // hidden by hand and not by a rule
  int total = 0;
};
// One pass over the items: the chip counts and the positions in `items` of the rows the
// search and the chip let through, in the items' order.
struct CatalogPass {
  CatalogCounts counts;
  std::vector<int> rows;
};
CatalogPass catalogPass(const std::vector<Item>& items, const StoreStockRules& rules,
                        const ManuallyHiddenItems& hidden, const QString& query, CatalogFilter filter);

// The row's state line: "Visible", "Hidden" (by hand), "Disabled (No Stock)" or
// "Disabled (Low Stock)" (by a rule).
QString catalogStateLabel(const Item& item, const StoreStockRules& rules, const ManuallyHiddenItems& hidden);
// "Out of Stock", "Stock: 3 Pcs" above the threshold, else "Low Stock: 2.5 Pcs".
QString catalogStockBadge(const Item& item);
// "₹120.0 / Pcs": the sale price in its plain decimal text and the unit.
QString catalogPriceLine(const Item& item);
// Why a rule-hidden item cannot be switched on by hand.
QString cannotEnableMessage(const Item& item);
// What the list says when no row passes.
QString emptyCatalogText(CatalogFilter filter);

}  // namespace zelk
