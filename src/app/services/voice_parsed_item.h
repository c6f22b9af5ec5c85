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
};
