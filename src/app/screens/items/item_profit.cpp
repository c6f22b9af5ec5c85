/*
 * Tallies sales less returns per item id and turns the sums into profit rows, with small text
 * helpers for showing them. Documents go through add first, then profit matches the tally against
 * a list of items and sorts the result.
 */
#include "screens/items/item_profit.h"

#include "core/billing/item_rate.h"
#include "utils/money_format.h"

#include <algorithm>
#include <cmath>

namespace zelk {

QString itemShareText(const Item& item) {
  // One arg call with four texts replaces in a single pass, so a "%2" inside an item name is left
  // as it is.
  return QStringLiteral("Item: %1\nSale Price: %2\nAvailable Stock: %3 %4\nShared via ZelkBooks")
      .arg(item.name, formatRupees(item.salePrice), quantityText(item.stockQuantity), item.unit);
}

void ItemSalesTally::add(const Invoice& document) {
  if (document.isCancelled) return;
  double sign = 0;
  if (document.type == InvoiceType::sale) sign = 1;
  else if (document.type == InvoiceType::saleReturn) sign = -1;
  else return;
  for (const InvoiceItem& line : document.items) {
    Totals& totals = totals_[line.itemId.value_or(0)];
    totals.quantity += sign * line.quantity;
    // A sale line of 118 with 18 tax adds 100, and returning it takes the same 100 off again.
    totals.value += sign * (line.totalAmount - line.taxAmount);
  }
}

ItemProfit ItemSalesTally::profit(const std::vector<Item>& items) const {
  ItemProfit out;
  out.rows.reserve(items.size());
  double totalCost = 0;
  for (const Item& item : items) {
    ItemProfitRow row;
    row.item = item;
    const auto found = totals_.constFind(item.id.value_or(0));
    if (found != totals_.constEnd()) {
      row.sold = found->quantity;
      row.revenue = found->value;
    }
    // Revenue is counted before GST, so the cost is too: the stored price includes it.
    row.cost = row.sold * billing::itemRateInBillMode(item.purchasePrice, item.taxRate, false);
    row.profit = row.revenue - row.cost;
    // Revenue 200 with cost 150 gives 25. Zero or negative revenue, as when returns exceed sales,
    // gives 0 and avoids a division by zero.
    row.margin = row.revenue > 0 ? row.profit / row.revenue * 100 : 0;
    out.totalRevenue += row.revenue;
    totalCost += row.cost;
    out.rows.push_back(std::move(row));
  }
  // Stable, so items with equal profit keep the order they were given in.
  std::stable_sort(out.rows.begin(), out.rows.end(),
                   [](const ItemProfitRow& a, const ItemProfitRow& b) { return a.profit > b.profit; });
  out.grossProfit = out.totalRevenue - totalCost;
  return out;
}

QString soldQuantityText(double sold) { return quantityText(sold); }

QString profitText(double profit) {
  const QString money = formatRupees(profit);
  return profit >= 0 && !money.startsWith(u'-') ? QStringLiteral("+") + money : money;
}

QString marginText(double margin) { return fixedDecimals(margin, 1) + QStringLiteral("% margin"); }

}  // namespace zelk
