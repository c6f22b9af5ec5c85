#pragma once

#include "models/invoice.h"
#include "models/item.h"

#include <QHash>
#include <QString>

#include <vector>

namespace zelk {

// The text an item's share button copies, for pasting into a chat.
QString itemShareText(const Item& item);

struct ItemProfitRow {
  Item item;
  double sold = 0;
  double revenue = 0;
  double cost = 0;
  double profit = 0;
  double margin = 0;  // per cent of the revenue; 0 without revenue
};

struct ItemProfit {
  std::vector<ItemProfitRow> rows;  // largest profit first
  double totalRevenue = 0;
  double grossProfit = 0;
};

// Sales less their returns, per item key (0 for lines without an item). Cancelled documents
// count nowhere, and a line's revenue is its value before tax, so its discount lowers it.
class ItemSalesTally {
 public:
  void add(const Invoice& document);
  ItemProfit profit(const std::vector<Item>& items) const;

 private:
  struct Totals {
    double quantity = 0;
    double value = 0;
  };
  QHash<qint64, Totals> totals_;
};

template <typename Documents>
ItemProfit itemWiseProfit(const std::vector<Item>& items, const Documents& documents) {
  ItemSalesTally tally;
  for (const Invoice& document : documents) tally.add(document);
  return tally.profit(items);
}

// "3" for a whole quantity, else two decimals ("2.50").
QString soldQuantityText(double sold);
// "+₹ 0.00" for a profit of 0 or more, "-₹ 40.00" for a loss.
QString profitText(double profit);
QString marginText(double margin);

}  // namespace zelk
