#include "core/utils/settings_access.h"

#include <stdexcept>

namespace zelk {
namespace {

class NoSettings final : public SettingsAccess {
 public:
  std::optional<QString> getSetting(const QString&) override { return std::nullopt; }
  void setSetting(const QString& key, const QString&) override {
    throw std::runtime_error("no settings store for " + key.toStdString());
  }
};

SettingsAccess* installed = nullptr;

}  // namespace

SettingsAccess& appSettings() {
  // Static, so the returned reference stays valid after the call.
  static NoSettings none;
  return installed ? *installed : none;
}

void setAppSettings(SettingsAccess* settings) { installed = settings; }

}  // namespace zelk
