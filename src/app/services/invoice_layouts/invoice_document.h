#pragma once

// What every invoice layout receives: the values the invoice document service prepares
// once per document, and the number formats and the branding footer they share.

#include "core/billing/document_summary.h"
#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_layout.h"
#include "models/shown_date.h"
#include "models/business.h"
#include "models/invoice.h"
#include "services/report_engine.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the print settings leave on a document; each is on unless switched off there.
struct PrintChoices {
  // The copy's mark at the top ("ORIGINAL FOR RECIPIENT"); none when not printed.
  std::optional<QString> copyLabel;
  bool totalQuantity = true;
  bool taxDetails = true;
  bool receivedAmount = true;
  bool balanceAmount = true;
  bool youSaved = true;
  bool paymentMode = true;
  bool terms = true;
  bool description = true;
  // The amount in words by thousand, million and billion instead of lakh and crore.
  bool internationalWords = false;

  // The marks of the copies printed one after the other in one file ("ORIGINAL FOR
  // RECIPIENT", "DUPLICATE FOR TRANSPORTER", ...); one unmarked copy when empty.
  std::vector<QString> copies;
  // The sheet of the page layouts ("A4", "A5", "Letter") and whether it is turned sideways;
  // the landscape layout is always sideways and a roll takes neither.
  QString paperSize = QStringLiteral("A4");
  bool landscape = false;
  // Millimetres left free above the content, for letterhead paper.
  double extraTopMm = 0;
  // The company name's size against the layout's own, and the whole page's text likewise.
  double companyNameScale = 1;
  double textScale = 1;
  // Lines the item table shows at least, blank ones filling up; with `expandTable` the table
  // grows until the document's last page is full.
  int minimumRows = 0;
  bool expandTable = false;
  // The company header heads every page of a long document, not only the first.
  bool repeatHeader = true;
  // Amounts with paise ("1,180.00") or whole ("1,180"), with Indian digit grouping or none.
  bool amountDecimals = true;
  bool amountGrouping = true;
  // Lines for the receiver's and the deliverer's name and signature, and the tear-off slip
  // that the receiver signs and hands back.
  bool receivedBy = true;
  bool deliveredBy = true;
  bool acknowledgement = false;
  // What the party owes (or is owed) now, when the print settings ask for it and the party is
  // on record.
  std::optional<double> partyBalance;
};

struct PreparedInvoiceDocument {
  Invoice invoice;
  Business printBusiness;
  // The terms the document prints: its own (the editor's terms box) when it keeps any, else the
  // company's; empty leaves the layout's default lines.
  QString terms;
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
  // Where the supply takes place, by the returns' own rule over the company's real GSTIN and
  // state (never the printed overrides): an inter-state document prints IGST.
  SupplyPlace supply;
  PrintChoices print;
};

namespace invoice_layouts {

// What a layout makes of one copy of a document: its content, the header that heads the
// pages after the first, and its page.
struct InvoicePage {
  zelk::pdf::NodePtr body;
  zelk::pdf::NodePtr header;
  zelk::pdf::DocumentOptions options;
  // The layout draws the copy's mark itself; otherwise it is put above the content.
  bool marksCopy = false;
};
using InvoiceBuild = InvoicePage (*)(const PreparedInvoiceDocument& doc);
// Writes every copy the print settings ask for into one file, on the paper, in the text size
// and with the amount forms they name.
QByteArray writeInvoice(const PreparedInvoiceDocument& doc, InvoiceBuild build);

// The blank lines an item table of `lines` lines adds so that it shows at least
// `layoutMinimum` lines and the print settings' minimum.
int fillerRows(const PreparedInvoiceDocument& doc, int lines, int layoutMinimum);
// The company name's size in a layout whose own size is `size`.
double companyNameSize(const PreparedInvoiceDocument& doc, double size);
// The closing lines of an invoice the print settings ask for: the receiver's and the
// deliverer's lines and the party's current balance.
zelk::pdf::NodePtr handoverLines(const PreparedInvoiceDocument& doc, bool narrow = false);
// The acknowledgement slip at the foot of the document, or none.
zelk::pdf::NodePtr acknowledgementSlip(const PreparedInvoiceDocument& doc, bool narrow = false);
// What ends every sheet layout, kept with what comes before it: the handover lines, the
// branding footer and the acknowledgement slip, each as the print settings ask.
void appendClosing(std::vector<zelk::pdf::NodePtr>& parts, const PreparedInvoiceDocument& doc);

// The amount forms of the print settings (decimals, Indian grouping) for amount2 and its kin
// while it lives; writeInvoice holds one, a layout that writes its own file holds its own.
struct AmountForm {
  bool decimals = true;
  bool grouping = false;
};
class AmountFormScope {
 public:
  explicit AmountFormScope(const PrintChoices& print);
  ~AmountFormScope();
  AmountFormScope(const AmountFormScope&) = delete;
  AmountFormScope& operator=(const AmountFormScope&) = delete;

 private:
  AmountForm previous_;
};

// An amount as the print settings form it while a document is written (two decimals with
// Indian grouping, "1,180.00", unless they say otherwise); elsewhere two decimals, halves away
// from zero, no grouping ("1180.00", "-12.50").
QString amount2(double value);
// "INR 1,234.50": the amount form of the layouts that print the currency as a code.
QString inr(double value);
// A text style of the given size and weight, the building block of every layout's cells.
zelk::pdf::TextStyle sized(double size, bool bold = false, Qt::Alignment align = Qt::AlignLeft);
// "Rs. " and two decimals.
QString rupees(double value);
// An amount as it prints: rounded to paise, or to rupees where the print settings drop the
// decimals; the printed sums are sums of these.
double printedAmount(double value);
// The document's lines and summary rows as they print (in rupees where the print settings drop
// the decimals): every total the sum of the rows printed above it.
billing::DocumentSummary printedSummary(const PreparedInvoiceDocument& doc);
// Up to three decimals without trailing zeros (2.5, 3, 1.125): a quantity as entered.
QString quantity(double value);
// At least one decimal and up to three (9.0, 2.5, 0.125): a GST rate as stored.
QString rate(double value);
// A whole number, halves away from zero ("3" for 2.5): the rounded forms some layouts print.
QString whole(double value);
// The grand total in words, the Indian or the international way as the print settings say.
QString amountInWords(const PreparedInvoiceDocument& doc);
// True when the optional text is present and not blank.
bool hasText(const std::optional<QString>& text);
// "Bank: …", "A/C: …" and "IFSC: …" for each bank detail the company keeps; none when it keeps
// no bank: an absent detail prints nothing, never "N/A".
QStringList bankLines(const Business& company);

// The buyer's state, printed as the place of supply and the destination; "-" when an
// inter-state buyer's state is not on record (the seller's own would be a wrong declaration).
inline QString supplyStateText(const PreparedInvoiceDocument& doc) {
  return doc.supply.stateName.isEmpty() ? QStringLiteral("-") : doc.supply.stateName;
}
// A cancelled document asks for no payment.
inline bool showsAmountDue(const Invoice& invoice) { return !invoice.isCancelled; }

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

// A totals line: the label at the left, the value at the right, 8 pt; `color` paints the
// value only, `isBold` both.
zelk::pdf::NodePtr gst4SummaryRow(const QString& label, const QString& value, bool isBold = false,
                                  const QColor& color = Qt::black, double fontSize = 8);
// The lines a layout prints when the business keeps no terms of its own.
QString defaultTermsText();

// What a payment's notes carry besides its description.
struct PaymentNotes {
  std::optional<QString> bank;
  std::optional<QString> reference;
  struct Settled {
    QString invoice;
    QString amount;  // as written in the notes, rupee sign included; empty when none
  };
  std::vector<Settled> settled;
  QStringList remarks;
};
PaymentNotes parsePaymentNotes(const std::optional<QString>& notes);

QByteArray generateGstTheme1Pdf(const PreparedInvoiceDocument& doc);
QByteArray generateGstTheme2Pdf(const PreparedInvoiceDocument& doc);
QByteArray generateGstTheme3Pdf(const PreparedInvoiceDocument& doc);
QByteArray generateGstTheme4Pdf(const PreparedInvoiceDocument& doc);
QByteArray generateLandscapeTheme2Pdf(const PreparedInvoiceDocument& doc);
// The receipt roll: 72 mm of print on an 80 mm roll, 48 mm on a 58 mm roll.
QByteArray generateThermalReceiptPdf(const PreparedInvoiceDocument& doc);
QByteArray generateThermal58ReceiptPdf(const PreparedInvoiceDocument& doc);
QByteArray generatePaymentReceiptOrVoucherPdf(const PreparedInvoiceDocument& doc);

}  // namespace invoice_layouts
