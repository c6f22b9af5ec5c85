#pragma once

#include "models/item.h"

#include <QString>
#include <QStringList>

#include <vector>

// The figures of the items page's category and unit tabs, built from the state's lists.
namespace category_overview {

struct CategoryTile {
  QString name;
  int products = 0;
  double stockValue = 0;  // stock × purchase price over the products, whatever the sign
  bool deletable = true;  // false for the four shared categories
  bool operator==(const CategoryTile&) const = default;
};

// The four shared names, compared exactly: "general" is a category of its own and deletable.
bool isProtected(const QString& name);

// One tile per name in list order; items count under a name in any letter case.
std::vector<CategoryTile> categoryTiles(const std::vector<QString>& categories, const std::vector<Item>& items);

// The twelve units the catalogue knows, in their fixed order.
const QStringList& standardUnits();

struct UnitCount {
  QString unit;
  int items = 0;
};
// One entry per standard unit; items count under a unit in any letter case, other units nowhere.
std::vector<UnitCount> unitCounts(const std::vector<Item>& items);

}  // namespace category_overview
