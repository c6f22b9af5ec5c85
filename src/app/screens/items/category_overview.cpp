/*
 * Counts items and sums stock value per category, and counts items per unit, by grouping on the
 * lower-cased name and then reading the totals out in the order of the category or unit list.
 * Nothing is kept between calls.
 */
#include "screens/items/category_overview.h"

#include "core/billing/standard_choices.h"

#include <QHash>

namespace category_overview {

bool isProtected(const QString& name) {
  static const QStringList names = {QStringLiteral("General"), QStringLiteral("Hardware"), QStringLiteral("Grocery"),
                                    QStringLiteral("Electronics")};
  return names.contains(name);
}

std::vector<CategoryTile> categoryTiles(const std::vector<QString>& categories, const std::vector<Item>& items) {
  struct Sum {
    int products = 0;
    double value = 0;
  };
  // One pass over the items whatever the number of categories.
  QHash<QString, Sum> byKey;
  byKey.reserve(int(categories.size()));
  for (const Item& item : items) {
    // A missing key starts at zero. An item in "Tools" with stock 2 at 50 and one in "tools" with
    // stock -1 at 50 share one sum: 2 products, value 50.
    Sum& sum = byKey[item.category.toLower()];
    ++sum.products;
    sum.value += item.stockQuantity * item.purchasePrice;
  }
  std::vector<CategoryTile> tiles;
  tiles.reserve(categories.size());
  for (const QString& name : categories) {
    // value() gives zeros for a category without items. Items whose category is not in the list
    // end up on no tile.
    const Sum sum = byKey.value(name.toLower());
    tiles.push_back({name, sum.products, sum.value, !isProtected(name)});
  }
  return tiles;
}

const QStringList& standardUnits() { return billing::standardUnits(); }

std::vector<UnitCount> unitCounts(const std::vector<Item>& items) {
  QHash<QString, int> byKey;
  for (const Item& item : items) ++byKey[item.unit.toLower()];
  std::vector<UnitCount> counts;
  for (const QString& unit : standardUnits()) counts.push_back({unit, byKey.value(unit.toLower())});
  return counts;
}

}  // namespace category_overview
