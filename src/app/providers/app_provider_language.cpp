/*
 * Keeps the two display languages and the dual display switch as stored settings, and translates
 * texts by them. The getters hold no copy of their own, so tr asks for the switch and both
 * languages on every call.
 */
#include "providers/app_provider.h"
#include "services/localization_service.h"

QString AppProvider::appLanguage() const { return getSetting(QStringLiteral("app_language"), QStringLiteral("en")); }

QString AppProvider::secondaryLanguage() const {
  return getSetting(QStringLiteral("app_secondary_language"), QStringLiteral("hi"));
}

bool AppProvider::isDualLanguageMode() const { return getBoolSetting(QStringLiteral("app_dual_lang_mode"), false); }

void AppProvider::setAppLanguage(const QString& code) { updateSetting(QStringLiteral("app_language"), code); }

void AppProvider::setSecondaryLanguage(const QString& code) {
  updateSetting(QStringLiteral("app_secondary_language"), code);
}

// The mark is written when switching off as well: it records that a choice was made, not which
// one.
void AppProvider::setDualLanguageMode(bool on) {
  // The start-up clean-up turns dual display off unless the user chose it here.
  updateSettings({{QStringLiteral("app_dual_lang_user_chosen"), QStringLiteral("true")},
                  {QStringLiteral("app_dual_lang_mode"), on ? QStringLiteral("true") : QStringLiteral("false")}});
}

QString AppProvider::tr(const QString& key) const {
  return LocalizationService::instance().translate(isDualLanguageMode(), key, appLanguage(), secondaryLanguage());
}
