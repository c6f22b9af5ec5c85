#pragma once

#include "screens/settings/settings_keys.h"

#include <QHash>
#include <QObject>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class AppProvider;

namespace zelk {

// The values the settings screen shows, one per registry key, and the one way they are
// written. Loaded once from the state's settings cache; a control changes its value only
// through save(), which stores it at once. A refused write leaves the value at what the store
// holds and says why through the signals.
class SettingsSession : public QObject {
  Q_OBJECT
 public:
  explicit SettingsSession(AppProvider& state, QObject* parent = nullptr);

  AppProvider& state() const { return state_; }

  // Every registry key from the cache, by its load rule; absent keys show their default.
  void load();
  // One key again from the cache (after a write elsewhere, such as a PIN reset).
  void reload(const QString& key);

  QVariant value(const QString& key) const;
  bool flag(const QString& key) const { return value(key).toBool(); }
  int whole(const QString& key) const { return value(key).toInt(); }
  double real(const QString& key) const { return value(key).toDouble(); }
  QString text(const QString& key) const { return value(key).toString(); }

  // Stores the value's text form under the key (partners follow in the state). Needs the
  // "Settings" edit right. Answers whether it was stored.
  bool save(const QString& key, const QVariant& value);
  // Several keys that only make sense together: all are stored, or the ones already written
  // are put back to what they held and false is answered.
  bool saveTogether(const std::vector<std::pair<QString, QVariant>>& values);

  // Whether the team user may change settings; refusals are reported through accessDenied.
  bool mayChange(const QString& action);

 signals:
  // The shown value of the key may differ now: controls read it again.
  void valueChanged(const QString& key);
  void accessDenied(const QString& action);
  void writeFailed(const QString& message);

 private:
  bool storeOne(const QString& key, const QVariant& value);

  AppProvider& state_;
  QHash<QString, QVariant> values_;
};

}  // namespace zelk
