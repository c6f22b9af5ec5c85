/*
 * Turns stored items into display rows and works out what a list of them shows. itemRows builds
 * the rows with lower-case search keys and with dead and expiry flags, for which deadStockIds
 * supplies the ids; listItems then filters and sorts those rows for an ItemQuery without going
 * back to the items. The remaining functions give chip counts and labels, toggle a filter, keep a
 * selection valid and find the item behind an id. Nothing is kept between calls.
 */
#include "screens/shared/item_catalogue.h"

#include <algorithm>

namespace zelk {

QSet<qint64> deadStockIds(const InventoryAnalyticsSummary& analytics) {
  QSet<qint64> ids;
  for (const DeadStockItem& entry : analytics.deadStockItems)
    if (entry.item.id) ids.insert(*entry.item.id);
  return ids;
}

ItemRow itemRow(const Item& item, const QSet<qint64>& deadIds, const QDate& today) {
  ItemRow row;
  // An item without an id gets row id 0, while the dead test below looks at the item's own id, so
  // such an item is never marked dead.
  row.id = item.id.value_or(0);
  row.name = item.name;
  row.nameKey = item.name.toLower();
  row.code = item.itemCode.value_or(QString());
  row.codeKey = row.code.toLower();
  row.category = item.category;
  row.categoryKey = item.category.toLower();
  row.unit = item.unit;
  row.salePrice = item.salePrice;
  row.purchasePrice = item.purchasePrice;
  row.stock = item.stockQuantity;
  row.lowStockThreshold = item.lowStockThreshold;
  row.dead = item.id && deadIds.contains(*item.id);
  row.expiring = item.isExpiredAt(today) || item.isExpiringSoonAt(today);
  row.hasImage = item.image && !item.image->isEmpty();
  if (row.hasImage) row.image = *item.image;
  return row;
}

std::vector<ItemRow> itemRows(const std::vector<Item>& items, const QSet<qint64>& deadIds, const QDate& today) {
  std::vector<ItemRow> rows;
  rows.reserve(items.size());
  for (const Item& item : items) rows.push_back(itemRow(item, deadIds, today));
  return rows;
}

// `q` must already be in lower case, since it is matched against lower-case keys; listItems lowers
// it once for the whole list. Search, category and stock filter must all agree.
bool ItemQuery::acceptsWith(const ItemRow& row, const QString& q) const {
  if (!q.isEmpty()) {
    if (!row.nameKey.contains(q) && !(!row.code.isEmpty() && row.codeKey.contains(q))) return false;
  }
  if (category && row.categoryKey != category->toLower()) return false;
  if (stockFilter == QLatin1String("in_stock")) return row.stock > 0;
  // With a threshold of 5, a stock of 5 is already low; a stock of 0 passes both this filter and
  // out_of_stock.
  if (stockFilter == QLatin1String("low_stock")) return row.stock <= row.lowStockThreshold;
  if (stockFilter == QLatin1String("out_of_stock")) return row.stock <= 0;
  if (stockFilter == QLatin1String("dead_stock")) return row.dead;
  if (stockFilter == QLatin1String("expiring_soon")) return row.expiring;
  return true;
}

std::vector<ItemRow> listItems(const std::vector<ItemRow>& rows, const ItemQuery& query) {
  std::vector<ItemRow> listed;
  // Room for every row at once: a list of 10,000 items grown a step at a time moves its rows into
  // fresh memory again and again, at every keystroke of a search.
  listed.reserve(rows.size());
  const QString lowerSearch = query.search.toLower();
  for (const ItemRow& row : rows)
    if (query.acceptsWith(row, lowerSearch)) listed.push_back(row);
  // Stable sorting keeps rows with equal keys in the order they came in; an unknown sort key
  // leaves the whole list in that order.
  if (query.sortKey == QLatin1String("name_asc")) {
    std::stable_sort(listed.begin(), listed.end(), [](const ItemRow& a, const ItemRow& b) { return a.nameKey < b.nameKey; });
  } else if (query.sortKey == QLatin1String("price_desc")) {
    std::stable_sort(listed.begin(), listed.end(), [](const ItemRow& a, const ItemRow& b) { return a.salePrice > b.salePrice; });
  } else if (query.sortKey == QLatin1String("stock_desc")) {
    std::stable_sort(listed.begin(), listed.end(), [](const ItemRow& a, const ItemRow& b) { return a.stock > b.stock; });
  } else if (query.sortKey == QLatin1String("value_desc")) {
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ItemRow& a, const ItemRow& b) { return itemStockValue(a) > itemStockValue(b); });
  }
  return listed;
}

ItemChipCounts itemChipCounts(const std::vector<Item>& items, const std::vector<Item>& lowStock,
                              const InventoryAnalyticsSummary& analytics) {
  // The last count joins both expiry lists: 2 expired and 3 expiring soon give 5.
  return {int(items.size()), int(lowStock.size()), int(analytics.deadStockItems.size()),
          int(analytics.expiredItems.size() + analytics.expiringSoonItems.size())};
}

QString toggledStockFilter(const QString& current, const QString& value) { return current == value ? QString() : value; }

// A selection the filter has hidden moves to the first listed row; an empty list leaves none.
std::optional<qint64> keptItemSelection(std::optional<qint64> selected, const std::vector<ItemRow>& listed) {
  if (listed.empty()) return std::nullopt;
  if (selected && std::any_of(listed.begin(), listed.end(), [&](const ItemRow& r) { return r.id == *selected; }))
    return selected;
  return listed.front().id;
}

std::optional<Item> storedItem(const std::vector<Item>& items, std::optional<qint64> id) {
  // Two empty optionals compare equal, so without this test a missing id would match an item that
  // has no id.
  if (!id) return std::nullopt;
  for (const Item& item : items)
    if (item.id == id) return item;
  return std::nullopt;
}

QString cardCategoryChip(const QString& category) {
  // "Tools" gives the chip "TOOLS"; an empty result means there is no chip text.
  if (category.isEmpty() || category == QLatin1String("General")) return {};
  return category.toUpper();
}

}  // namespace zelk
