#pragma once

#include "core/pdf/pdf_layout.h"
#include "models/business.h"
#include "screens/settings/print_details.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace zelk {

// The print choices the preview pictures obey, as the print page holds them now.
struct PreviewChoices {
  bool originalDuplicate = true;
  QString copyOriginalText = QStringLiteral("ORIGINAL FOR RECIPIENT");
  bool companyLogo = true;
  std::optional<QString> logoBase64;
  bool companyName = true;
  bool address = true;
  bool phone = true;
  bool email = true;
  bool gstin = true;
  bool totalQty = true;
  bool taxDetails = true;
  bool receivedAmount = true;
  bool balanceAmount = true;
  bool youSaved = true;
  bool paymentMode = true;
  bool terms = true;
  bool signature = true;
  QString signatureText = QStringLiteral("Authorized Signatory");
  std::optional<QString> signatureBase64;

  // From the page's values by key (a switch is on when its value is true).
  static PreviewChoices from(const std::function<QVariant(const QString& key)>& value);
};

struct PreviewInputs {
  PrintDetails details;
  std::optional<Business> company;
  PreviewChoices choices;
};

// The fixed sample invoices of the print page's live preview, one picture per theme, built
// as layout trees in logical pixels at the picture's reference width. They read nothing but
// their inputs and compute no figure: every amount is a fixed sample text.
class InvoicePreviewPicture {
 public:
  enum class Kind { gstTheme2, gstTheme1, gstTheme3, gstTheme4, landscape };

  // By the exact theme name; every name without a picture of its own shows GST Theme 2.
  static Kind kindFor(const QString& theme);
  static bool isLandscape(const QString& theme) { return theme.contains(QLatin1String("Landscape")); }
  // The width the picture is drawn for: 600 for landscape names, else 420.
  static double referenceWidth(const QString& theme) { return isLandscape(theme) ? 600 : 420; }
  static QString formatText(const QString& theme);
  // The width the picture is laid out at in a room: the room, or the reference when narrower.
  static double layoutWidth(double room, const QString& theme);
  // Never above 1: a narrow room shows the reference-width picture scaled down.
  static double scaleFor(double room, const QString& theme);

  // `texts`, when given, receives every text of the picture in the order it is drawn.
  static pdf::NodePtr build(const QString& theme, const PreviewInputs& inputs, QStringList* texts = nullptr);
  static pdf::NodePtr build(Kind kind, const PreviewInputs& inputs, QStringList* texts = nullptr);

 private:
  static pdf::NodePtr buildPicture(Kind kind, const PreviewInputs& inputs);
};

}  // namespace zelk
