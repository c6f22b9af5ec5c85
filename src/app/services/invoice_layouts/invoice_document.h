#pragma once

// What every invoice layout receives: the values the invoice document service prepares
// once per document, and the number formats and the branding footer they share.

#include "core/pdf/pdf_layout.h"
#include "models/business.h"
#include "models/invoice.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

struct PreparedInvoiceDocument {
  Invoice invoice;
  Business printBusiness;
  QString documentTitle;
  std::optional<QString> billToAddress;
  std::optional<QString> shipToAddress;
  std::optional<QImage> companyLogo;
  std::optional<QImage> signatureImage;
  QString signatureText = QStringLiteral("Authorized Signatory");
  std::optional<QImage> productLogo;
  std::optional<QString> upiPaymentLink;
  bool showBranding = true;
  QString brandingType = QStringLiteral("zelkbooks");
  QString customBrandingTitle;
  QString customBrandingSubtitle;
  QString customBrandingBadge;
};

namespace invoice_layouts {

// Two decimals, halves away from zero, no grouping ("1180.00", "-12.50").
QString amount2(double value);
// "Rs. " and two decimals.
QString rupees(double value);
// Up to three decimals without trailing zeros (2.5, 3, 1.125): a quantity as entered.
QString quantity(double value);
// At least one decimal and up to three (9.0, 2.5, 0.125): a GST rate as stored.
QString rate(double value);
// True when the optional text is present and not blank.
bool hasText(const std::optional<QString>& text);

// The product's maker and the address printed after the product name in the footer.
inline constexpr const char* kMakerName = "Brenvale";
inline constexpr const char* kMakerWebAddress = "www.brenvale.com";

// The branding footer of the A4 layouts (and, with `isThermal`, of the receipt roll).
zelk::pdf::NodePtr buildZelkBooksFooterAd(const QString& brandingType, const QString& businessName,
                                          const QString& customBrandingBadge,
                                          const std::optional<QImage>& companyLogo,
                                          const QString& customBrandingSubtitle,
                                          const QString& customBrandingTitle,
                                          const std::optional<QImage>& productLogo, bool isThermal = false);

QByteArray generateGstTheme2Pdf(const PreparedInvoiceDocument& doc);

}  // namespace invoice_layouts
