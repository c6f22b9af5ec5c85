#pragma once

#include "models/business.h"
#include "models/invoice.h"
#include "models/party.h"
#include "platform/printing_plugin.h"
#include "services/invoice_layouts/invoice_document.h"
#include "services/private_share_folder.h"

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

  enum class Layout {
    gstTheme1,
    gstTheme2,
    gstTheme3,
    gstTheme4,
    gstTheme2Landscape,
    thermalReceipt,
    thermalReceipt58,
    paymentReceipt
  };
  // The layout a theme name selects for a document type.
  static Layout layoutFor(InvoiceType type, const QString& theme);

  // `copy` is the copy an editor's copy choice names ("Original", "Duplicate", "Triplicate"):
  // the print is that copy alone, under its mark; none prints the copies the print settings
  // tick. Throws when the layout fails (an amount beyond what can be written in words).
  static QByteArray generateTaxInvoicePdf(const Business& business, const Invoice& invoice,
                                          const QString& theme = kDefaultTheme,
                                          const std::optional<QString>& documentTitle = std::nullopt,
                                          const std::optional<QString>& copy = std::nullopt);
  static QByteArray generateDeliveryChallanPdf(const Business& business, const Invoice& invoice);

  // The values every layout receives, prepared from the print settings of the document's
  // company, the party records and the product's assets.
  static PreparedInvoiceDocument prepare(const Business& business, const Invoice& invoice,
                                         const std::optional<QString>& documentTitle = std::nullopt,
                                         const std::optional<QString>& copy = std::nullopt);
  // The UPI link a document's QR code carries, or nothing when the company has no UPI id or
  // nothing is left to pay.
  static std::optional<QString> upiPaymentLink(const Business& business, const Invoice& invoice);

  // ---- Printing, sharing and saving. Each builds the bytes for the theme; a failure to
  // build, print, share or save throws std::runtime_error.

  // "Invoice_" and the number with anything but letters, digits, "_" and "-" made "_".
  static QString printJobName(const Invoice& invoice);
  // The same rule for any document: `prefix`, the cleaned number and ".pdf".
  static QString printJobName(const QString& prefix, const QString& number);
  // A text made a file name's stem: anything but letters, digits, "_" (and "-" when
  // `keepHyphen`) made "_". The one rule of print jobs and saved exports.
  static QString cleanFileStem(const QString& text, bool keepHyphen = true);
  // The number with the characters file systems refuse made "_".
  static QString sharedFileName(const Invoice& invoice);
  // The paper the print dialog is offered for a theme.
  static zelk::PrintFormat printFormatFor(const QString& theme);

  struct PreviewTheme {
    QString id;
    QString label;
  };
  // The themes the preview offers, in its order.
  static const std::vector<PreviewTheme>& previewThemes();
  // The preview theme a theme name stands for: the preview's ids, and the names the print
  // settings use for the same layouts ("Landscape Theme 2", "Thermal 3-Inch (80mm)").
  static QString previewThemeFor(const QString& theme);

  // Straight to the print dialog (the preview that leads here is `InvoicePrintPreviewDialog`).
  // Throws std::runtime_error when printing failed; a cancelled dialog is no failure.
  static void printInvoice(const Business& business, const Invoice& invoice, const QString& theme,
                           const std::optional<QString>& copy = std::nullopt);
  // Shares the document's PDF as a file named after its number, with shareText on the
  // clipboard (shareMessage tells what happened).
  static private_share_folder::Shared shareInvoice(const Business& business, const Invoice& invoice,
                                                   const QString& theme);
  // The same for bytes already made (a preview's, a chosen copy's).
  static private_share_folder::Shared sharePdf(const Invoice& invoice, const QByteArray& pdf);
  // The text that goes with a shared document: its kind, " #" and its number ("Invoice #INV-001",
  // "Payment Receipt #REC-001", "Purchase Bill #PUR-002").
  static QString shareText(const Invoice& invoice);
  // What to tell the user after sharing the document.
  static QString shareMessage(const Invoice& invoice, const private_share_folder::Shared& shared);
  static QString downloadPdf(const Invoice& invoice, const QByteArray& pdf);
  // Saves into the product folder of Downloads and reveals it; returns the path.
  static QString downloadInvoice(const Business& business, const Invoice& invoice, const QString& theme);

  // The amount in Indian words ("One Lakh Twenty Three Thousand ... Rupees and Fifty
  // Paise Only"), or by million and billion when `international`. Throws std::out_of_range
  // for an amount that is not a finite number or too large to name.
  static QString numberToWords(double amount, bool international = false);
};
