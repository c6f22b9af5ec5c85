#pragma once

#include "models/business.h"
#include "models/invoice.h"
#include "models/party.h"
#include "services/invoice_layouts/invoice_document.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Turns a stored document and its company into the bytes of a PDF file in one of the
// invoice layouts. Keeps nothing between calls but the product logo.
class PdfInvoiceService {
 public:
  static constexpr const char* kDefaultTheme = "GST Theme 2";

  // Where the service reads print settings and parties. The default reads the database
  // store; tests put in their own.
  struct Sources {
    std::function<std::optional<QString>(const QString& key)> setting;
    std::function<std::optional<Party>(qint64 id)> partyById;
    // The parties of the active company, ordered by name.
    std::function<std::vector<Party>()> allParties;
  };
  static void setSources(Sources sources);
  static void resetSources();

  enum class Layout { gstTheme1, gstTheme2, gstTheme3, gstTheme4, gstTheme2Landscape, thermalReceipt, paymentReceipt };
  // The layout a theme name selects for a document type.
  static Layout layoutFor(InvoiceType type, const QString& theme);

  // Throws when the layout fails (an amount beyond what can be written in words).
  static QByteArray generateTaxInvoicePdf(const Business& business, const Invoice& invoice,
                                          const QString& theme = kDefaultTheme,
                                          const std::optional<QString>& documentTitle = std::nullopt);
  static QByteArray generateDeliveryChallanPdf(const Business& business, const Invoice& invoice);

  // The values every layout receives, prepared from the print settings of the document's
  // company, the party records and the product's assets.
  static PreparedInvoiceDocument prepare(const Business& business, const Invoice& invoice,
                                         const std::optional<QString>& documentTitle = std::nullopt);
  // The UPI link a document's QR code carries, or nothing when the company has no UPI id or
  // nothing is left to pay.
  static std::optional<QString> upiPaymentLink(const Business& business, const Invoice& invoice);

  // The amount in Indian words ("One Lakh Twenty Three Thousand ... Rupees and Fifty
  // Paise Only"). Throws std::out_of_range for an amount that is not a finite number or
  // too large to name.
  static QString numberToWords(double amount);
};
