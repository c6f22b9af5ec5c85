#pragma once

#include <QHash>
#include <QString>

namespace zelk {

// What services and widgets may ask of the application state without depending on it: its
// settings cache, a setting's write, the team user's rights and the print theme later prints
// take. The application state implements it; it outlives every caller it is handed to.
class StateAccess {
 public:
  // The cached settings as stored, aliases not applied.
  virtual const QHash<QString, QString>& settings() const = 0;
  // The key's value, else that of an alias of it, else `defaultValue`.
  virtual QString getSetting(const QString& key, const QString& defaultValue = QString()) const = 0;
  // False when the store refused the write; both keys of an alias pair change together.
  virtual bool updateSetting(const QString& key, const QString& value) = 0;
  virtual void setSelectedPrintTheme(const QString& theme) = 0;
  // Whether the signed-in team user may do `action` ("view", "create", "edit", "delete",
  // "share") in `module`; the owner may do everything.
  virtual bool canAccess(const QString& module, const QString& action = QStringLiteral("view")) const = 0;

 protected:
  ~StateAccess() = default;
};

}  // namespace zelk
