#pragma once

#include "core/utils/settings_access.h"
#include "providers/app_provider.h"

#include <stdexcept>

namespace zelk {

// The application state's settings cache seen as a settings store, for the small helpers of
// core/utils (the passcode guard) that must write through the state like every screen.
class StateSettings final : public SettingsAccess {
 public:
  explicit StateSettings(AppProvider& state) : state_(state) {}
  std::optional<QString> getSetting(const QString& key) override {
    const auto it = state_.settings().constFind(key);
    if (it == state_.settings().constEnd()) return std::nullopt;
    return *it;
  }
  // Throws when the store refuses the write.
  void setSetting(const QString& key, const QString& value) override {
    if (!state_.updateSetting(key, value)) throw std::runtime_error("The setting " + key.toStdString() + " was not saved");
  }

 private:
  AppProvider& state_;
};

}  // namespace zelk
