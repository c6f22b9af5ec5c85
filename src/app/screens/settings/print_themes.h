#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zelk {

// The invoice themes the print page offers, by printer type. The names are handed unchanged
// to the invoice documents, which choose their layout by them.
struct PrintThemes {
  static constexpr const char* kRegular = "REGULAR PRINTER";
  static constexpr const char* kThermal = "THERMAL PRINTER";
  static constexpr const char* kDefaultRegular = "GST Theme 2";
  static constexpr const char* kDefaultThermal = "Thermal 3-Inch (80mm)";

  // The strip's names for a printer type, in order; the regular ones for any other text.
  static QStringList namesFor(const QString& printerType);
  static bool isThermal(const QString& theme);
  // The theme to select when the printer type becomes `printerType` with `current` selected;
  // none when `current` suits the type and stays.
  static std::optional<QString> afterPrinterType(const QString& printerType, const QString& current);
};

// The footer strip the invoice PDFs carry at the bottom, as the print page previews it, and
// the texts "Your Branding" puts into empty custom fields.
struct FooterBranding {
  static constexpr const char* kSampleSubtitle = "Quality Products & Services | Thank You!";

  QString title;
  QString subtitle;
  QString badge;

  // For the branding type ("custom" or anything else for the product's own) and the custom
  // texts as typed.
  static FooterBranding shown(const QString& type, const QString& printName, const QString& title,
                              const QString& subtitle, const QString& badge);
  // The texts that fill empty custom fields when "Your Branding" is chosen.
  static FooterBranding filling(const QString& printName);
};

}  // namespace zelk
