#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class AppProvider;

namespace zelk {

// The pages of the settings screen that own stored keys.
enum class SettingPage { general, transaction, print, taxes, message, party, item, reminders, accounting, multiCurrency };

// How a key's text is read into the value its control shows.
enum class SettingKind {
  toggle,  // "true" / "1" on (also through an alias partner), anything else off
  text,    // as stored
  choice,  // as stored; `choices` lists what the page offers
  whole,   // decimal digits; the default when the text is no whole number
  real,    // a real number; the default when the text is none
  image,   // Base64 text; blank means no image (an empty value)
};

// Keys whose loading differs from the rule of their kind.
enum class LoadRule {
  plain,
  onUnlessFalse,  // only exactly "false" is off
  brandingType,   // exactly "custom", else "zelkbooks"
  salePrefix,     // absent: the active company's invoice prefix, else "INV-"
  selfPhone,      // the message page's own number, also written as wa_self_phone (which wins)
};

struct SettingKey {
  QString key;
  SettingPage page;
  SettingKind kind;
  QVariant defaultValue;  // bool, int, double or QString by kind
  QStringList choices = {};
  LoadRule rule = LoadRule::plain;
};

// Every key the settings screen shows, once. Item keys come from utils/item_settings_keys.h.
const std::vector<SettingKey>& settingKeys();
// None when the key is not in the registry.
const SettingKey* findSettingKey(const QString& key);

// The value a key's control shows, from the state's settings cache and active company.
QVariant loadSettingValue(const SettingKey& key, const AppProvider& state);

// The text a value is stored as: "true"/"false", "7", "100.0", a text as it is.
QString settingText(const QVariant& value);

// The choices of the general and the other small pages, in the order the pages offer them.
namespace setting_choices {
inline const QStringList kBusinessCurrencies{QStringLiteral("₹ (INR)"), QStringLiteral("$ (USD)"),
                                             QStringLiteral("€ (EUR)"), QStringLiteral("£ (GBP)")};
inline const QStringList kSecondaryCurrencies{QStringLiteral("USD ($)"),  QStringLiteral("EUR (€)"),
                                              QStringLiteral("AED (د.إ)"), QStringLiteral("GBP (£)"),
                                              QStringLiteral("SAR (﷼)"),  QStringLiteral("CAD ($)"),
                                              QStringLiteral("AUD ($)")};
inline const QList<int> kReminderDays{1, 2, 3, 5, 7, 15, 30};
}  // namespace setting_choices

}  // namespace zelk
