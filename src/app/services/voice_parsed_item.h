#pragma once

#include "models/item.h"

#include <QString>

#include <optional>

// One line recognised by voice billing, as the bill editors take it.
struct VoiceParsedItem {
  QString name;  // the matched item's name when an item matched
  double quantity = 1;
  QString unit = QStringLiteral("Pcs");  // as spoken, else the matched item's own unit
  std::optional<double> rate{};
  std::optional<double> discount{};  // rupees for the whole line
  std::optional<Item> item{};        // none: a name the catalogue does not hold

  // The spoken rate, else the matched item's sale price, else 0.
  double unitRate() const { return rate ? *rate : (item ? item->salePrice : 0.0); }
  // unitRate × quantity less the discount; not clamped, so a discount without a price is negative.
  double estimatedTotal() const { return unitRate() * quantity - discount.value_or(0.0); }
};
