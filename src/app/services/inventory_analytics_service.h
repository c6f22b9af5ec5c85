#pragma once

#include "models/invoice.h"
#include "models/item.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

struct DeadStockItem {
  Item item;
  double blockedValue = 0;
};

struct InventoryAnalyticsSummary {
  std::vector<DeadStockItem> deadStockItems;  // highest blocked value first
  double totalDeadStockBlockedCapital = 0;
  std::vector<Item> expiredItems;             // in item-list order
  std::vector<Item> expiringSoonItems;        // fewest days to expiry first
  double totalExpiryRiskAmount = 0;
};

// Finds the stock that ties up money: items in stock unsold for 45 days or more since their
// last sale or since they were added, expired items and items expiring within 60 days.
// Pure: no database, no state.
class InventoryAnalyticsService {
 public:
  static constexpr qint64 kDeadStockDays = 45;
  static constexpr qint64 kNeverSoldDays = 999;

  // "Today" is local midnight of `now`'s date.
  static InventoryAnalyticsSummary analyzeInventory(const std::vector<Invoice>& invoices, const std::vector<Item>& items,
                                                    const QDateTime& now = QDateTime::currentDateTime());

  // The same analysis from each item's last sale (milliseconds since the epoch), for a caller
  // that keeps those moments itself.
  using LastSaleLookup = std::function<std::optional<qint64>(const Item&)>;
  static InventoryAnalyticsSummary analyzeInventoryFrom(const std::vector<Item>& items,
                                                        const LastSaleLookup& lastSaleOf, const QDateTime& now);
  // Sale lines without an item id count for the item of this name key.
  static QString saleNameKey(const QString& name);

  // Purchase price when there is one, else sale price; the godowns page values stock alike.
  static double stockValue(const Item& item);
};
