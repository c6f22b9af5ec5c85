#pragma once

#include "models/row_map.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// A logged move of a quantity of one item from one godown to another.
struct StockTransfer {
  std::optional<qint64> id{};
  qint64 itemId = 0;
  QString itemName{};
  qint64 fromGodownId = 0;
  QString fromGodownName{};
  qint64 toGodownId = 0;
  QString toGodownName{};
  double quantity = 0;
  QString date{};
  std::optional<QString> notes{};

  static StockTransfer fromMap(const RowMap& map);
  RowMap toMap() const;
};
