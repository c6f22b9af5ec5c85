/*
 * Decides which invoice themes belong to a printer type and what the footer strip says. Themes
 * carry no type of their own: isThermal() reads it from the name, and afterPrinterType() relies on
 * that to tell whether a selection can stay. The functions keep no state and work from their
 * arguments and constants alone.
 */
#include "screens/settings/print_themes.h"

#include "core/utils/product_info.h"

namespace zelk {

QStringList PrintThemes::namesFor(const QString& printerType) {
  if (printerType == QLatin1String(kThermal))
    return {QStringLiteral("Thermal 3-Inch (80mm)"), QStringLiteral("Thermal 2-Inch (58mm)"),
            QStringLiteral("Thermal Roll")};
  return {QStringLiteral("GST Theme 2"),       QStringLiteral("GST Theme 4"), QStringLiteral("GST Theme 1"),
          QStringLiteral("GST Theme 3"),       QStringLiteral("Landscape Theme 2"),
          QStringLiteral("Simple Theme")};
}

// The match is case-sensitive, so a new regular theme must not have "Thermal" or "Roll" in its
// name, and a new thermal one needs either.
bool PrintThemes::isThermal(const QString& theme) {
  return theme.contains(QLatin1String("Thermal")) || theme.contains(QLatin1String("Roll"));
}

std::optional<QString> PrintThemes::afterPrinterType(const QString& printerType, const QString& current) {
  const bool thermal = printerType == QLatin1String(kThermal);
  // "THERMAL PRINTER" with "GST Theme 2" compares true with false and moves on to the thermal
  // default; with "Thermal Roll" both are true and the selection stays. An empty name counts as
  // regular.
  if (thermal == isThermal(current)) return std::nullopt;
  return QString::fromLatin1(thermal ? kDefaultThermal : kDefaultRegular);
}

FooterBranding FooterBranding::shown(const QString& type, const QString& printName, const QString& title,
                                     const QString& subtitle, const QString& badge) {
  if (type != QLatin1String("custom")) {
    return {QStringLiteral("Powered by ") + QString::fromLatin1(product::kMakerName),
            QStringLiteral("ZelkBooks Billing Software | ") + QString::fromLatin1(product::kWebsiteDomain),
            QString::fromLatin1(product::kName)};
  }
  // Each empty field falls back separately, so one typed text can stand beside two defaults. The
  // badge takes at most the first ten characters of the print name.
  return {title.isEmpty() ? QStringLiteral("Powered by ") + printName : title,
          subtitle.isEmpty() ? QString::fromUtf8(kSampleSubtitle) : subtitle,
          badge.isEmpty() ? printName.left(10) : badge};
}

FooterBranding FooterBranding::filling(const QString& printName) {
  return {QStringLiteral("Powered by ") + printName, QString::fromUtf8(kSampleSubtitle), printName.left(12)};
}

}  // namespace zelk
