#pragma once

#include "models/row_map.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// An accounting year, shared by all companies; its table uses snake_case columns.
struct FinancialYear {
  std::optional<qint64> id{};
  QDateTime startDate{};
  QDateTime endDate{};
  bool isClosed = false;
  std::optional<QString> remarks{};

  // Both dates and is_closed are required: a year without them cannot be trusted.
  static FinancialYear fromMap(const RowMap& map);
  RowMap toMap() const;
};
