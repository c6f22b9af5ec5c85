/*
 * Checks that tr() on a loaded state follows the language and dual-display settings at the moment
 * of the call: a change made through AppLanguageSettings shows in the next lookup, with no reload
 * between. Hindi texts are compared with what LocalizationService returns for the same arguments.
 */
#include "providers/app_language_settings.h"
#include "services/localization_service.h"
#include "state_fixture.h"

namespace zelk::test {
namespace {

using LanguageTest = StateTest;

TEST_F(LanguageTest, TranslationFollowsTheLanguageSettingsAtEveryCall) {
  auto& s = loadedState();
  AppLanguageSettings settings(s);
  // A key without a translation comes back unchanged.
  EXPECT_EQ(s.tr(QStringLiteral("no_such_key_here")), QStringLiteral("no_such_key_here"));
  EXPECT_EQ(s.tr(QStringLiteral("parties_and_ledgers")), QStringLiteral("Parties & Ledgers"));

  settings.setAppLanguage(QStringLiteral("hi"));
  EXPECT_EQ(s.tr(QStringLiteral("sale")), LocalizationService::instance().translate(false, "sale", "hi", "hi"));
  EXPECT_NE(s.tr(QStringLiteral("sale")), QStringLiteral("Sale"));

  settings.setAppLanguage(QStringLiteral("en"));
  settings.setDualLanguageMode(true);
  EXPECT_TRUE(settings.isDualLanguageMode());
  // A load switches dual display off unless this mark is stored.
  EXPECT_EQ(store.settings.value("app_dual_lang_user_chosen"), QStringLiteral("true"));
  EXPECT_EQ(s.tr(QStringLiteral("sale")), LocalizationService::instance().translate(true, "sale", "en", "hi"));
  EXPECT_TRUE(s.tr(QStringLiteral("sale")).startsWith(QStringLiteral("Sale (")));
}

}  // namespace
}  // namespace zelk::test
