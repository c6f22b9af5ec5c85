/*
 * Holds one warehouse as a plain value with its row conversions; editing goes through copyWith,
 * which returns a new object and leaves the original unchanged.
 */
#pragma once

#include "models/row_map.h"
#include "models/date_format.h"
#include "models/field_patch.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// A warehouse.
struct Godown {
  std::optional<qint64> id{};
  QString name{};
  std::optional<QString> address{};
  bool isDefault = false;
  // Evaluated anew for each object built without a given value.
  QString createdAt = nowIsoText();

  static Godown fromMap(const RowMap& map);
  RowMap toMap() const;
  // id and createdAt are kept.
  Godown copyWith(const QString& name, bool isDefault, const Patch<QString>& address = {}) const;
};
