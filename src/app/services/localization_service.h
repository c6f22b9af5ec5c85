#pragma once

#include <QString>
#include <QStringList>

// Turns a constant interface key into the label for the user's language settings. The
// tables of the twelve languages are built into the library and read once; lookups are
// pure in-memory work because screens ask for every label on every rebuild.
class LocalizationService {
 public:
  static LocalizationService& instance();

  // The label of `key` in `primaryCode` (English when that language or key is missing, the
  // key itself when no table holds it); in dual display the label of `secondaryCode`
  // (Hindi when that language is unknown) follows in parentheses unless it adds nothing.
  QString translate(bool dualMode, const QString& key, const QString& primaryCode,
                    const QString& secondaryCode) const;

  // The language codes in table order: en, hi, hi_en, then the nine regional languages.
  static const QStringList& languageCodes();
  // Keys of one language's table in the order of its data file; empty for an unknown code.
  static QStringList keys(const QString& code);
  // The raw table entry, without any fallback; empty when absent.
  static QString text(const QString& code, const QString& key);

  LocalizationService(const LocalizationService&) = delete;
  LocalizationService& operator=(const LocalizationService&) = delete;

 private:
  LocalizationService() = default;
};
