/*
 * Keeps the shown value of each setting and writes changes through to the application state. Each
 * write checks the edit right, stores the text form, updates the held value and then emits
 * valueChanged, also on refusal or failure, so that a control the user has already moved returns
 * to the held value.
 */
#include "screens/settings/settings_session.h"

#include "providers/app_provider.h"

namespace zelk {
namespace {
const QString kWriteFailed = QStringLiteral("The setting could not be saved. Please try again.");
}

// Starts with the defaults, so value() has usable answers before load() is called.
SettingsSession::SettingsSession(AppProvider& state, QObject* parent) : QObject(parent), state_(state) {
  for (const SettingKey& key : settingKeys()) values_.insert(key.key, key.defaultValue);
}

void SettingsSession::load() {
  for (const SettingKey& key : settingKeys()) values_.insert(key.key, loadSettingValue(key, state_));
  // An empty key stands for all values, which saves one signal per key.
  emit valueChanged(QString());
}

void SettingsSession::reload(const QString& key) {
  if (const SettingKey* entry = findSettingKey(key)) values_.insert(key, loadSettingValue(*entry, state_));
  emit valueChanged(key);
}

// A key outside the registry gives an invalid variant, which flag() reads as false and whole() as
// 0.
QVariant SettingsSession::value(const QString& key) const {
  const auto it = values_.constFind(key);
  if (it != values_.cend()) return it.value();
  const SettingKey* entry = findSettingKey(key);
  return entry ? entry->defaultValue : QVariant();
}

bool SettingsSession::mayChange(const QString& action) {
  if (state_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) return true;
  emit accessDenied(action);
  return false;
}

bool SettingsSession::storeOne(const QString& key, const QVariant& value) {
  const bool stored = state_.updateSetting(key, settingText(value));
  // Shown is what the store holds: the new value, or the old one the cache kept.
  if (stored) values_.insert(key, value);
  else if (const SettingKey* entry = findSettingKey(key)) values_.insert(key, loadSettingValue(*entry, state_));
  emit valueChanged(key);
  return stored;
}

bool SettingsSession::save(const QString& key, const QVariant& value) {
  if (!mayChange(QStringLiteral("Change Settings"))) {
    emit valueChanged(key);
    return false;
  }
  if (storeOne(key, value)) return true;
  emit writeFailed(kWriteFailed);
  return false;
}

bool SettingsSession::saveTogether(const std::vector<std::pair<QString, QVariant>>& values) {
  if (!mayChange(QStringLiteral("Change Settings"))) {
    for (const auto& entry : values) emit valueChanged(entry.first);
    return false;
  }
  // All snapshots are taken before the first write, so none of them can contain an effect of this
  // call.
  std::vector<AppProvider::SettingSnapshot> before;
  for (const auto& entry : values) before.push_back(state_.settingSnapshot(entry.first));
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (storeOne(values[i].first, values[i].second)) continue;
    // Put back what this call already changed, newest first.
    for (std::size_t j = i; j-- > 0;) {
      state_.restoreSettings(before[j]);
      reload(values[j].first);
    }
    emit writeFailed(kWriteFailed);
    return false;
  }
  return true;
}

}  // namespace zelk

#include "moc_settings_session.cpp"
