/*
 * Holds the table of settings categories and answers lookups by category name. The title and
 * symbol come from that table, while the page comes from a separate list in categoryPageOf(), so a
 * new category needs an entry in both. Unknown names are accepted everywhere and get a fallback.
 */
#include "screens/settings/settings_categories.h"

namespace zelk {

const std::vector<SettingsCategory>& settingsCategories() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers.
  static const std::vector<SettingsCategory> categories{
      {QStringLiteral("GENERAL"), Symbol::tools, QStringLiteral("GENERAL")},
      {QStringLiteral("TRANSACTION"), Symbol::receipt, QStringLiteral("Transaction Settings")},
      {QStringLiteral("PRINT"), Symbol::document, QStringLiteral("Print Settings")},
      {QStringLiteral("TAXES & GST"), Symbol::bank, QStringLiteral("Taxes & GST")},
      {QStringLiteral("TRANSACTION MESSAGE"), Symbol::chat, QStringLiteral("TRANSACTION MESSAGE")},
      {QStringLiteral("PARTY"), Symbol::people, QStringLiteral("PARTY")},
      {QStringLiteral("ITEM"), Symbol::box, QStringLiteral("ITEM")},
      {QStringLiteral("SERVICE REMINDERS"), Symbol::gear, QStringLiteral("SERVICE REMINDERS")},
      {QStringLiteral("ACCOUNTING"), Symbol::analytics, QStringLiteral("ACCOUNTING")},
      {QStringLiteral("MULTI CURRENCY 👑"), Symbol::rupee, QStringLiteral("MULTI CURRENCY 👑")},
  };
  return categories;
}

CategoryPage categoryPageOf(const QString& name) {
  static const std::pair<const char*, CategoryPage> exact[] = {
      {"GENERAL", CategoryPage::general},
      {"TRANSACTION", CategoryPage::transaction},
      {"PRINT", CategoryPage::print},
      {"TAXES & GST", CategoryPage::taxes},
      {"TRANSACTION MESSAGE", CategoryPage::message},
      {"PARTY", CategoryPage::party},
      {"ITEM", CategoryPage::item},
      {"SERVICE REMINDERS", CategoryPage::reminders},
      {"ACCOUNTING", CategoryPage::accounting},
  };
  // Whole names are compared, case included, so "TRANSACTION MESSAGE" is not taken for
  // "TRANSACTION".
  for (const auto& [text, page] : exact)
    if (name == QLatin1String(text)) return page;
  // A substring test, because the table's name ends in a crown sign: the name opens the page with
  // or without it.
  if (name.contains(QLatin1String("MULTI CURRENCY"))) return CategoryPage::multiCurrency;
  return CategoryPage::none;
}

QString categoryTitle(const QString& name) {
  // "PRINT" gives "Print Settings". The name must equal the table's in full, unlike the looser
  // currency match in categoryPageOf().
  for (const SettingsCategory& c : settingsCategories())
    if (c.name == name) return c.title;
  return name;
}

Symbol categorySymbol(const QString& name) {
  for (const SettingsCategory& c : settingsCategories())
    if (c.name == name) return c.symbol;
  return Symbol::gear;
}

}  // namespace zelk
