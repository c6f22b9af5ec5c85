#include "services/inventory_analytics_service.h"

#include "models/date_format.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

QString nameKey(const QString& name) { return name.toLower().trimmed(); }

}  // namespace

double InventoryAnalyticsService::stockValue(const Item& item) {
  const double price = item.purchasePrice > 0 ? item.purchasePrice : item.salePrice;
  return item.stockQuantity * price;
}

InventoryAnalyticsSummary InventoryAnalyticsService::analyzeInventory(const std::vector<Invoice>& invoices,
                                                                      const std::vector<Item>& items,
                                                                      const QDateTime& now) {
  // Only the latest sale per item matters, so keep the maximum rather than every date.
  QHash<qint64, QDateTime> lastSaleById;
  QHash<QString, QDateTime> lastSaleByName;
  auto keepLatest = [](auto& map, const auto& key, const QDateTime& date) {
    auto it = map.find(key);
    if (it == map.end()) {
      map.insert(key, date);
    } else if (date > it.value()) {
      it.value() = date;
    }
  };
  for (const Invoice& invoice : invoices) {
    // Cancelling a sale puts its goods back on the shelf: it is no sale.
    if (invoice.type != InvoiceType::sale || invoice.isCancelled) continue;
    const std::optional<QDateTime> date = parseIsoDateTime(invoice.date);
    if (!date) continue;
    for (const InvoiceItem& line : invoice.items) {
      if (line.itemId) keepLatest(lastSaleById, *line.itemId, *date);
      keepLatest(lastSaleByName, nameKey(line.itemName), *date);
    }
  }

  return analyzeInventoryFrom(
      items,
      [&](const Item& item) -> std::optional<qint64> {
        if (item.id && lastSaleById.contains(*item.id)) return lastSaleById.value(*item.id).toMSecsSinceEpoch();
        if (auto it = lastSaleByName.constFind(nameKey(item.name)); it != lastSaleByName.cend()) {
          return it.value().toMSecsSinceEpoch();
        }
        return std::nullopt;
      },
      now);
}

QString InventoryAnalyticsService::saleNameKey(const QString& name) { return nameKey(name); }

InventoryAnalyticsSummary InventoryAnalyticsService::analyzeInventoryFrom(const std::vector<Item>& items,
                                                                          const LastSaleLookup& lastSaleOf,
                                                                          const QDateTime& now) {
  const QDate todayDate = now.date();
  // Converted once: a local-time conversion per item costs more than the rest of the item.
  const qint64 today = QDateTime(todayDate, QTime(0, 0)).toMSecsSinceEpoch();
  InventoryAnalyticsSummary summary;
  for (const Item& item : items) {
    if (item.stockQuantity <= 0) continue;
    std::optional<qint64> idleSince = lastSaleOf(item);
    // A new item has not had its 45 days to sell yet: the idle time runs from the later of
    // its last sale and the day it was added. Items of older books carry no date and count
    // from their last sale alone.
    if (const std::optional<QDate> added = item.addedOn()) {
      const qint64 addedMs = QDateTime(*added, QTime(0, 0)).toMSecsSinceEpoch();
      if (!idleSince || addedMs > *idleSince) idleSince = addedMs;
    }
    const qint64 idleDays = idleSince ? (today - *idleSince) / kDayMs : kNeverSoldDays;
    if (idleDays >= kDeadStockDays) {
      const double value = stockValue(item);
      summary.deadStockItems.push_back(DeadStockItem{item, value});
      summary.totalDeadStockBlockedCapital += value;
    }
  }
  std::stable_sort(summary.deadStockItems.begin(), summary.deadStockItems.end(),
                   [](const DeadStockItem& a, const DeadStockItem& b) { return a.blockedValue > b.blockedValue; });

  for (const Item& item : items) {
    if (item.stockQuantity <= 0 || !item.parsedExpiryDate()) continue;
    if (item.isExpiredAt(todayDate)) {
      summary.expiredItems.push_back(item);
    } else if (item.isExpiringSoonAt(todayDate)) {
      summary.expiringSoonItems.push_back(item);
    } else {
      continue;
    }
    summary.totalExpiryRiskAmount += stockValue(item);
  }
  auto daysLeft = [&](const Item& item) { return item.daysUntilExpiryAt(todayDate).value_or(kNeverSoldDays); };
  std::stable_sort(summary.expiringSoonItems.begin(), summary.expiringSoonItems.end(),
                   [&](const Item& a, const Item& b) { return daysLeft(a) < daysLeft(b); });
  return summary;
}
