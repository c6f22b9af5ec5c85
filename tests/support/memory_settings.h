#pragma once

#include "core/utils/settings_access.h"

#include <QHash>

#include <stdexcept>

namespace zelk::test {

// Settings in memory; `failing` makes every call throw, as a broken store would.
class MemorySettings final : public SettingsAccess {
 public:
  std::optional<QString> getSetting(const QString& key) override {
    if (failing) throw std::runtime_error("settings store unavailable");
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return *it;
  }
  void setSetting(const QString& key, const QString& value) override {
    if (failing) throw std::runtime_error("settings store unavailable");
    values.insert(key, value);
  }
  QHash<QString, QString> values;
  bool failing = false;
};

}  // namespace zelk::test
