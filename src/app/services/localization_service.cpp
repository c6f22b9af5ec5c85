/*
 * Loads one JSON table of labels per language from the Qt resources and resolves interface keys
 * against them. The first call to keys, text or translate builds the whole set through tables(),
 * and later calls read that same set, which is not changed again. keys and text report just what
 * the named table holds, while translate adds the fallbacks. A table that fails to load stays in
 * the set with no usable entries, so its labels come from the fallbacks instead of the lookup
 * failing.
 */
#include "services/localization_service.h"

#include "core/utils/debug_log.h"

#include <QFile>
#include <QHash>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

struct LanguageTable {
  QStringList order;
  QHash<QString, QString> texts;
};

// The two pointers aim at entries inside byCode, so nothing may be inserted or removed once they
// are set.
struct Tables {
  QHash<QString, LanguageTable> byCode;
  // The two fallbacks, resolved once so a lookup never searches for them.
  const LanguageTable* english = nullptr;
  const LanguageTable* hindi = nullptr;
};

LanguageTable loadLanguage(const QString& code) {
  LanguageTable table;
  QFile file(QStringLiteral(":/i18n/%1.json").arg(code));
  try {
    // Thrown inside the try, so a missing file ends like a parse error: it is logged and the table
    // is returned without entries.
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing translation table " + code.toStdString());
    const QByteArray bytes = file.readAll();
    // The ordered variant keeps the members as the file lists them, which order depends on; plain
    // json would sort them by key.
    const auto json = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    if (!json.is_object()) throw std::runtime_error("translation table " + code.toStdString() + " is not an object");
    for (const auto& [key, value] : json.items()) {
      // A blank or non-text entry would put an empty label on screen; leaving it out lets
      // the English text stand in.
      if (!value.is_string() || value.get_ref<const std::string&>().empty()) continue;
      const QString k = QString::fromStdString(key);
      if (!table.texts.contains(k)) table.order << k;
      table.texts.insert(k, QString::fromStdString(value.get<std::string>()));
    }
  } catch (const std::exception& e) {
    debugLog("LocalizationService: ", e);
  }
  return table;
}

const Tables& tables() {
  static const Tables built = [] {
    Tables t;
    for (const QString& code : LocalizationService::languageCodes()) t.byCode.insert(code, loadLanguage(code));
    // Both lookups are dereferenced unchecked, so "en" and "hi" must stay in languageCodes(). A
    // failed load does not matter here, as its empty table is still inserted.
    t.english = &*t.byCode.constFind(QStringLiteral("en"));
    t.hindi = &*t.byCode.constFind(QStringLiteral("hi"));
    return t;
  }();
  return built;
}

}  // namespace

LocalizationService& LocalizationService::instance() {
  static LocalizationService service;
  return service;
}

const QStringList& LocalizationService::languageCodes() {
  static const QStringList codes{"en", "hi", "hi_en", "gu", "mr", "bn", "ta", "te", "kn", "ml", "pa", "or"};
  return codes;
}

QStringList LocalizationService::keys(const QString& code) {
  const auto& all = tables().byCode;
  const auto it = all.constFind(code);
  return it == all.cend() ? QStringList{} : it->order;
}

QString LocalizationService::text(const QString& code, const QString& key) {
  const auto& all = tables().byCode;
  const auto it = all.constFind(code);
  return it == all.cend() ? QString{} : it->texts.value(key);
}

QString LocalizationService::translate(bool dualMode, const QString& key, const QString& primaryCode,
                                       const QString& secondaryCode) const {
  const Tables& t = tables();

  const auto primary = t.byCode.constFind(primaryCode);
  // An unknown code switches to the English table as a whole; a known language that lacks the key
  // is handled two lines below, key by key.
  const LanguageTable* first = primary == t.byCode.cend() ? t.english : &*primary;
  QString label = first->texts.value(key);
  if (label.isEmpty()) label = t.english->texts.value(key, key);

  if (!dualMode || primaryCode == secondaryCode) return label;

  const auto secondary = t.byCode.constFind(secondaryCode);
  const LanguageTable* second = secondary == t.byCode.cend() ? t.hindi : &*secondary;
  // No English fallback here: a language that lacks the key shows the label alone rather
  // than the English text twice.
  const QString gloss = second->texts.value(key);
  // Compared without regard to case, so "OK" with "Ok" gives "OK", while "Sale" with "Bikri" gives
  // "Sale (Bikri)".
  if (gloss.isEmpty() || gloss.toLower() == label.toLower()) return label;
  return label + QStringLiteral(" (") + gloss + QStringLiteral(")");
}
