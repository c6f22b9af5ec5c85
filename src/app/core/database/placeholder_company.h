#pragma once

#include <QString>

// Markers of companies that stand for no real business: the default company, the demo
// store, and the sample data that carries the maker's contact address or a dummy GSTIN.
namespace placeholder {

inline constexpr const char* kDefaultCompanyName = "my business";
inline constexpr const char* kDemoStoreName = "zelkbooks store";
inline constexpr const char* kContactEmail = "support@zelkbooks.in";
inline constexpr const char* kDummyGstin = "07AAAAA0000A1Z5";

// Compared trimmed and lower-cased.
inline bool hasPlaceholderName(const QString& name) {
  const QString key = name.trimmed().toLower();
  return key == QLatin1String(kDefaultCompanyName) || key == QLatin1String(kDemoStoreName);
}
inline bool hasPlaceholderEmail(const QString& email) {
  return email.trimmed().toLower() == QLatin1String(kContactEmail);
}
inline bool hasDummyGstin(const QString& gstin) { return gstin.trimmed().toUpper() == QLatin1String(kDummyGstin); }

}  // namespace placeholder
