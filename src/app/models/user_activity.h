#pragma once

#include "models/row_map.h"
#include "models/date_format.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// One entry of the activity log.
struct UserActivity {
  std::optional<qint64> id{};
  QString userName = QStringLiteral("Admin");
  QString action = QStringLiteral("Activity");
  QString details{};
  QString timestamp = nowIsoText();

  static UserActivity fromMap(const RowMap& map);
  // Without an id the key is left out, so the engine assigns one.
  RowMap toMap() const;
};
