#pragma once

#include "widgets/symbols.h"

#include <QString>

#include <vector>

namespace zelk {

// The ten categories of the settings hub, in the order it lists them. Their names are what
// the shell hands over as the category to open.
struct SettingsCategory {
  QString name;
  Symbol symbol;
  QString title;  // of the narrow category page
};
const std::vector<SettingsCategory>& settingsCategories();

enum class CategoryPage {
  general, transaction, print, taxes, message, party, item, reminders, accounting, multiCurrency, none
};
// The page a category name opens: the exact names, and any name holding "MULTI CURRENCY".
CategoryPage categoryPageOf(const QString& name);
// The title of the narrow page: the table's, else the name itself.
QString categoryTitle(const QString& name);
// The icon of a name; the gear for a name the table does not hold.
Symbol categorySymbol(const QString& name);

}  // namespace zelk
