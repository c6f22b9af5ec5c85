#pragma once

#include "models/row_map.h"
#include "models/date_format.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// One entry of the backup history.
struct BackupLog {
  std::optional<qint64> id{};
  QString type = QStringLiteral("Computer Backup");
  QString fileName{};
  QString fileSize = QStringLiteral("0 KB");  // as shown
  QString destination = QStringLiteral("Local PC");
  QString status = QStringLiteral("Success");
  QString timestamp = nowIsoText();

  static BackupLog fromMap(const RowMap& map);
  // Without an id the key is left out, so the engine assigns one.
  RowMap toMap() const;
};
