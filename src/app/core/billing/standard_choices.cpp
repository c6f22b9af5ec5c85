/*
 * Hands out fixed lists of rates and units by const reference. Each list is a function-local
 * static, built on the first call and kept until the program exits, so callers share one copy that
 * they can read but not change.
 */
#include "core/billing/standard_choices.h"

namespace billing {

const QList<double>& gstRates() {
  static const QList<double> rates{0, 0.25, 3, 5, 12, 18, 28};
  return rates;
}

const QList<double>& gstSlabRates() {
  static const QList<double> rates{0, 5, 12, 18, 28};
  return rates;
}

const QStringList& addItemUnits() {
  static const QStringList units{"Pcs", "Kg",     "Gm",     "Mtr",  "Ltr",  "Box", "Bag",
                                 "Set", "Bottle", "Carton", "Roll", "Pair", "Doz"};
  return units;
}

const QStringList& saleGridUnits() {
  static const QStringList units{"Pcs", "Box", "Bag", "Kg", "Gm", "Ltr", "Ml", "Mtr", "Nos", "Pack", "NONE"};
  return units;
}

const QStringList& purchaseGridUnits() {
  static const QStringList units{"Pcs", "NONE", "Bag", "Box", "Kg", "Gm", "Ltr", "Ml", "Mtr", "Nos", "Pack"};
  return units;
}

const QStringList& itemUnits() {
  static const QStringList units{"Pcs", "Box", "Kg", "Ltr", "Mtr", "Bags", "Doz"};
  return units;
}

const QStringList& standardUnits() {
  // Built from itemUnits() on the first call, seven entries and then these five, so a unit added
  // there appears here too.
  static const QStringList units = itemUnits() + QStringList{"Gms", "Nos", "Roll", "Set", "Btl"};
  return units;
}

}  // namespace billing
