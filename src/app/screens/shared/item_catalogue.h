#pragma once

#include "models/item.h"
#include "services/inventory_analytics_service.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// What the catalogue compares of an item, worked out once per change of the state so that a
// keystroke only filters and sorts.
struct ItemRow {
  qint64 id = 0;
  QString name;
  QString nameKey;  // lower case
  QString code;     // empty when the item has none
  QString codeKey;
  QString category;
  QString categoryKey;
  QString unit;
  double salePrice = 0;
  double purchasePrice = 0;
  double stock = 0;
  double lowStockThreshold = 0;
  bool dead = false;      // in the dead-stock list of the analytics
  bool expiring = false;  // expired, or expiring within the coming 60 days, whatever the stock
  bool hasImage = false;
  QString image;  // Base64, as stored

  bool operator==(const ItemRow&) const = default;
};

// `deadIds` are the ids of the analytics' dead-stock entries.
ItemRow itemRow(const Item& item, const QSet<qint64>& deadIds, const QDate& today);
std::vector<ItemRow> itemRows(const std::vector<Item>& items, const QSet<qint64>& deadIds, const QDate& today);
QSet<qint64> deadStockIds(const InventoryAnalyticsSummary& analytics);

// Stock at its purchase price, whatever the sale price: no purchase price is worth nothing,
// negative stock a negative value.
inline double itemStockValue(const ItemRow& row) { return row.stock * row.purchasePrice; }

// The catalogue's search (lower case, untrimmed, in the name or the code), category, stock
// filter ("in_stock", "low_stock", "out_of_stock", "dead_stock", "expiring_soon"; empty or any
// other text keeps all) and sort ("name_asc", "price_desc", "stock_desc", "value_desc"; any
// other keeps the state's order).
struct ItemQuery {
  QString search;
  std::optional<QString> category;
  QString stockFilter;
  QString sortKey = QStringLiteral("name_asc");

  bool accepts(const ItemRow& row) const { return acceptsWith(row, search.toLower()); }
  // The same with the search already in lower case, for a pass over many rows.
  bool acceptsWith(const ItemRow& row, const QString& lowerSearch) const;
};

// The rows the query keeps, in its order.
std::vector<ItemRow> listItems(const std::vector<ItemRow>& rows, const ItemQuery& query);

// The chips' counts, over all items of the company whatever the search.
struct ItemChipCounts {
  int all = 0;
  int low = 0;
  int dead = 0;
  int expiring = 0;  // expired plus expiring soon, both in stock only
};
ItemChipCounts itemChipCounts(const std::vector<Item>& items, const std::vector<Item>& lowStock,
                              const InventoryAnalyticsSummary& analytics);

// The chip's toggle: the value again clears the filter.
QString toggledStockFilter(const QString& current, const QString& value);

// The item the detail pane follows: the selected one while it is listed, else the first listed.
std::optional<qint64> keptItemSelection(std::optional<qint64> selected, const std::vector<ItemRow>& listed);

// The category chip of a card; empty (no chip) for "General" and no category.
QString cardCategoryChip(const QString& category);

// The stored record of `id`, none when the company has no such item.
std::optional<Item> storedItem(const std::vector<Item>& items, std::optional<qint64> id);

}  // namespace zelk
