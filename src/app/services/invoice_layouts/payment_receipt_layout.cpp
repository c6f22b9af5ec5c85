/*
 * Draws a one-part A4 record of a payment: a receipt for money that came in, a voucher for the
 * rest. The page is one framed box holding the header, party, amount, settled invoices, remarks
 * and signature, with the branding below the frame. The payment details come out of the invoice's
 * free-text notes through parsePaymentNotes, and blocks with nothing to show are left out. It
 * calls writePdf itself and not writeInvoice, so it opens its own amount form and of the print
 * settings for paper, copies and table size uses none.
 */
#include "core/pdf/pdf_document.h"
#include "services/invoice_layouts/invoice_document.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"

using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

const QColor kBorderGrey("#CBD5E1");
const QColor kMuted("#64748B");

// One colour set per kind of document: theme for the title pill and the amount, dark for headings,
// tint for fills, accent for lines and borders. The fields are filled by position, so their order
// matters.
struct Palette {
  QColor theme, dark, tint, accent;
};

// A settled amount as the notes wrote it ("₹1234.5", "Rs. 500") printed in the document's money
// form; a text that reads as no amount is printed as written.
QString settledAmount(const QString& written) {
  QString digits = written.trimmed();
  // At most one leading mark is removed, and only from the very start of the trimmed text.
  // "₹1234.5" leaves "1234.5", which prints as "Rs. 1234.50" in the plain form with decimals.
  if (digits.startsWith(u'₹'))
    digits = digits.mid(1);
  else if (digits.startsWith(QLatin1String("Rs.")))
    digits = digits.mid(3);
  const std::optional<double> value = parseTypedAmount(digits);
  // The blank test stands apart from the parser's answer, so a lone "₹" or "Rs." is printed as
  // written and not as an amount.
  return value && !digits.trimmed().isEmpty() ? rupees(*value) : written;
}

// An invalid border colour, such as a default QColor(), means no border: the line width becomes 0.
NodePtr pill(const QString& label, const TextStyle& style, const QColor& fill, const QColor& border) {
  return box(text(label, style), BoxStyle{fill, border, border.isValid() ? 0.6 : 0, 8, Insets::symmetric(8, 2.5)});
}

}  // namespace

QByteArray generatePaymentReceiptOrVoucherPdf(const PreparedInvoiceDocument& doc) {
  // Must be alive until the last amount text is made, since rupees reads the form when it is
  // called.
  const AmountFormScope form(doc.print);
  const Invoice& inv = doc.invoice;
  const Business& b = doc.printBusiness;
  // Every type other than paymentIn takes the voucher wording and colours, so a new type would
  // land there without notice.
  const bool receipt = inv.type == InvoiceType::paymentIn;
  const Palette c = receipt ? Palette{QColor("#15803D"), QColor("#14532D"), QColor("#F0FDF4"), QColor("#BBF7D0")}
                            : Palette{QColor("#0369A1"), QColor("#0C4A6E"), QColor("#F0F9FF"), QColor("#BAE6FD")};
  const PaymentNotes notes = parsePaymentNotes(inv.notes);

  // Header: mark and business block | title pill, number and date.
  NodePtr mark;
  // An optional that holds a null image counts as no logo too. The initial in a tinted square then
  // takes its place, so the business block stays beside a mark.
  if (doc.companyLogo && !doc.companyLogo->isNull()) {
    mark = fixedHeight(fixedWidth(box(image(*doc.companyLogo, 51, 51, ImageFit::Contain), BoxStyle{{}, kBorderGrey, 0.5, 0, {}}), 52), 52);
  } else {
    // The fallback name makes sure there is a letter to draw when the business has no name.
    const QString letter = (b.name.isEmpty() ? QStringLiteral("ZelkBooks") : b.name).left(1).toUpper();
    mark = fixedHeight(fixedWidth(box(text(letter, sized(22, true, Qt::AlignCenter).withColor(c.theme)), BoxStyle{c.tint, c.accent, 1, 6, {}}), 48), 48);
  }
  std::vector<NodePtr> biz{text(b.name.toUpper(), sized(14, true))};
  if (b.address && !b.address->isEmpty()) biz.push_back(text(*b.address, sized(8)));
  QString contact = "Ph: " + b.phone;
  if (b.email && !b.email->isEmpty()) contact += " | Email: " + *b.email;
  biz.push_back(text(contact, sized(8)));
  // The state is printed only along with a GSTIN; without one the whole line is left out.
  if (b.gstin && !b.gstin->isEmpty()) biz.push_back(text("GSTIN: " + *b.gstin + " | State: " + b.state, sized(8, true)));
  // The mark keeps its fixed width and the business lines wrap in what is left.
  NodePtr left = row({mark, flexed(column(biz, ColumnStyle{2, CrossAlign::Stretch, false}), 1)}, RowStyle{10, MainAlign::Start, CrossAlign::Start});
  NodePtr right = column({pill(doc.documentTitle, sized(11, true).withColor(Qt::white), c.theme, QColor()),
                          text((receipt ? "Receipt No: " : "Voucher No: ") + inv.invoiceNumber, sized(9, true, Qt::AlignRight)),
                          text("Date: " + shownDate(inv.date), sized(9, true, Qt::AlignRight))},
                         ColumnStyle{4, CrossAlign::End, false});
  NodePtr header = row({flexed(left, 6), flexed(right, 4)}, RowStyle{16, MainAlign::Start, CrossAlign::Start});

  // Party box.
  std::vector<NodePtr> party{text(receipt ? "Received With Thanks From:" : "Paid To:", sized(8.5, true).withColor(c.dark)),
                             text(inv.partyName, sized(12, true))};
  if (inv.partyPhone && !inv.partyPhone->isEmpty()) party.push_back(text("Phone: " + *inv.partyPhone, sized(8)));
  if (inv.partyGstin && !inv.partyGstin->isEmpty()) party.push_back(text("GSTIN: " + *inv.partyGstin, sized(8, true)));
  if (hasText(doc.billToAddress)) party.push_back(text("Address: " + doc.billToAddress->trimmed(), sized(8)));
  std::vector<NodePtr> payment{row({text("Payment Mode: ", sized(8)),
                                    pill(paymentModeName(inv.paymentMode).toUpper(), sized(7.5, true).withColor(c.dark), Qt::white, c.accent)},
                                   RowStyle{2, MainAlign::Start, CrossAlign::Center})};
  // Bank and reference exist only if the notes carried their prefixes. The second test drops a
  // prefix with nothing after it, such as "Bank:" alone.
  if (notes.bank && !notes.bank->isEmpty()) payment.push_back(text("Bank: " + *notes.bank, sized(8, true).oneLine()));
  if (notes.reference && !notes.reference->isEmpty()) payment.push_back(text("Ref / Cheque #: " + *notes.reference, sized(8, true)));
  NodePtr partyBox = box(row({flexed(column(party, ColumnStyle{2, CrossAlign::Stretch, false}), 6),
                              flexed(column(payment, ColumnStyle{4, CrossAlign::Stretch, false}), 4)},
                             RowStyle{16, MainAlign::Start, CrossAlign::Start}),
                         BoxStyle{c.tint, c.accent, 0.8, 4, Insets::all(12)});

  // Amount box.
  TextStyle words = sized(8.5);
  // The amount in words is the only italic text here, so it is set on its own style and not
  // through sized.
  words.italic = true;
  NodePtr amountBox = box(row({flexed(column({text(receipt ? "Amount Received" : "Amount Paid", sized(9, true).withColor(c.theme)),
                                              text(amountInWords(doc), words)},
                                             ColumnStyle{3, CrossAlign::Stretch, false}),
                                      1),
                               text(rupees(inv.grandTotal), sized(18, true).withColor(c.theme))},
                              RowStyle{12, MainAlign::Start, CrossAlign::Center}),
                          BoxStyle{c.tint, c.theme, 1.5, 6, Insets::all(12)});

  // The gaps between blocks add up: each spacer here comes on top of the spacing of the column
  // that holds this list.
  std::vector<NodePtr> body{header, spacer(1, 8), rule(1, c.accent), spacer(1, 4), partyBox, spacer(1, 10), amountBox};
  // Without settled entries the heading and table are both left out, so no empty grid is printed.
  if (!notes.settled.empty()) {
    TableRow head{{text("#", sized(8, true)), text("Invoice Number", sized(8, true)), text("Settled Amount", sized(8, true))}, c.tint, false};
    std::vector<TableRow> rows;
    int n = 0;
    for (const PaymentNotes::Settled& s : notes.settled) {
      rows.push_back({{text(QString::number(++n), sized(8)), text(s.invoice.isEmpty() ? "-" : s.invoice, sized(8)),
                       text(s.amount.isEmpty() ? "-" : settledAmount(s.amount), sized(8))},
                      {},
                      false});
    }
    TableStyle ts;
    ts.gridColor = kBorderGrey;
    ts.gridWidth = 0.5;
    ts.cellPadding = Insets::symmetric(6, 4);
    body.push_back(spacer(1, 8));
    body.push_back(text("Settled Invoices / Reference Bills:", sized(9, true).withColor(c.dark)));
    // The number column is 30 wide, and the other two share the rest 3 to 2. The header row and
    // every body row must have these three cells in this order.
    body.push_back(std::make_shared<TableNode>(std::vector<TableColumn>{{30, 0}, {-1, 3}, {-1, 2}}, std::vector<TableRow>{head}, rows, ts));
  }
  if (!notes.remarks.isEmpty()) {
    body.push_back(spacer(1, 6));
    // The pieces are joined with the separator they were split at, so several remarks read as they
    // did in the notes.
    body.push_back(box(row({text("Notes / Remarks: ", sized(8, true)), flexed(text(notes.remarks.join(" | "), sized(8)), 1)}),
                       BoxStyle{QColor("#FAFAFA"), kBorderGrey, 0.5, 4, Insets::all(8)}));
  }
  std::vector<NodePtr> closingLeft;
  if (b.bankName && !b.bankName->isEmpty()) {
    // Only a missing value becomes a dash here; an empty one prints as empty, unlike the bank
    // name, which is tested for both.
    auto dash = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("-"); };
    closingLeft.push_back(text("Bank Details:", sized(8, true)));
    closingLeft.push_back(text(*b.bankName + " | A/C: " + dash(b.bankAccountNo) + " | IFSC: " + dash(b.bankIfsc), sized(8)));
  }
  closingLeft.push_back(text("This is a computer-generated transaction record.", sized(7.5).withColor(kMuted)));
  closingLeft.push_back(text("No signature is required for electronic verification.", sized(7.5).withColor(kMuted)));
  // Without a signature image a gap of 28 holds the place, leaving room above the line to sign by
  // hand.
  NodePtr picture = doc.signatureImage && !doc.signatureImage->isNull() ? image(*doc.signatureImage, 110, 32, ImageFit::Contain)
                                                                       : spacer(1, 28);
  NodePtr sign = column({text("For : " + b.name, sized(8.5, true, Qt::AlignHCenter)), picture, fixedWidth(rule(0.6, kBorderGrey), 110),
                         text(doc.signatureText, sized(8.5, true, Qt::AlignHCenter))},
                        ColumnStyle{3, CrossAlign::Center, false});
  body.push_back(spacer(1, 30));
  // Aligned to the bottom, so the last line on the left ends level with the signature text,
  // however many bank lines there are.
  body.push_back(row({flexed(column(closingLeft, ColumnStyle{2, CrossAlign::Stretch, false}), 6), flexed(sign, 4)},
                     RowStyle{16, MainAlign::Start, CrossAlign::End}));

  // Everything gathered so far goes inside the frame. The branding is added after it, and so
  // stands outside.
  std::vector<NodePtr> page{box(column(body, ColumnStyle{6, CrossAlign::Stretch, false}), BoxStyle{{}, kBorderGrey, 1, 6, Insets::all(16)})};
  if (doc.showBranding) {
    page.push_back(buildZelkBooksFooterAd(doc.brandingType, b.name, doc.customBrandingBadge, doc.companyLogo, doc.customBrandingSubtitle,
                                          doc.customBrandingTitle, doc.productLogo));
  }
  DocumentOptions options;
  // The sheet is fixed to upright A4 with a margin of 28, whatever paper the print settings name.
  options.page = PageSetup::a4Portrait(28);
  options.title = doc.documentTitle + " " + inv.invoiceNumber;
  return writePdf(column(page, ColumnStyle{8, CrossAlign::Stretch, false}), options);
}

}  // namespace invoice_layouts
