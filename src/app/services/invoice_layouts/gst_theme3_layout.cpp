/*
 * Lays out one copy of a GST invoice as a green A4 portrait page: a company band with a white
 * title box, a party box, the item table, and a closing row that sets words, bank details and
 * terms beside the totals. gstTheme3Page builds these as a tree of nodes and returns them in an
 * InvoicePage, which writeInvoice turns into the file. Item money and totals come from a single
 * printedSummary call, so the rows and the sums below them agree. The constants are fixed; what
 * varies between documents arrives in the prepared document and in the amount form that
 * writeInvoice holds.
 */
#include "core/pdf/pdf_document.h"
#include "services/invoice_layouts/charge_lines.h"
#include "services/invoice_layouts/invoice_document.h"
#include "services/pdf_invoice_service.h"

using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

const QColor kGreen("#059669");
const QColor kDarkGreen("#065F46");
const QColor kPaleGreen("#ECFDF5");
const QColor kMint("#A7F3D0");
const QColor kLightMint("#D1FAE5");
const QColor kTheme3Red("#F44336");
const QColor kTheme3Grey("#616161");


// Passed to writeInvoice as an InvoiceBuild, so its signature must match that alias. inr() follows
// the print settings only while writeInvoice holds the amount form; called outside it, 1180 would
// print as 1180.00 rather than 1,180.00.
InvoicePage gstTheme3Page(const PreparedInvoiceDocument& doc) {
  const Invoice& inv = doc.invoice;
  const Business& b = doc.printBusiness;

  std::vector<NodePtr> left{text(b.name.toUpper(), sized(companyNameSize(doc, 16), true).withColor(Qt::white))};
  if (b.address && !b.address->isEmpty()) left.push_back(text(*b.address, sized(8.5).withColor(kLightMint)));
  QString contact = "Phone: " + b.phone;
  if (b.email) contact += " | Email: " + *b.email;
  left.push_back(text(contact, sized(8.5).withColor(kLightMint)));
  if (b.gstin && !b.gstin->isEmpty()) left.push_back(text("GSTIN: " + *b.gstin + " | State: " + b.state, sized(8.5, true).withColor(Qt::white)));
  std::vector<NodePtr> details{
      text(doc.documentTitle, sized(10, true, Qt::AlignHCenter).withColor(kGreen)), spacer(1, 1),
      text("No: " + inv.invoiceNumber, sized(8.5, true, Qt::AlignHCenter)),
      text("Date: " + shownDate(inv.date), sized(8, false, Qt::AlignHCenter).withColor(kTheme3Grey))};
  for (const QString& line : documentDetailLines(inv))
    details.push_back(text(line, sized(8, false, Qt::AlignHCenter).withColor(kTheme3Grey)));
  NodePtr titleBox = box(column(details, ColumnStyle{1, CrossAlign::Stretch, false}),
                         BoxStyle{Qt::white, {}, 0, 4, Insets::symmetric(10, 6)});
  // The title box keeps a width of 170 and the company column takes what is left, so a long name
  // or address does not narrow the document number and date.
  NodePtr band = box(row({flexed(column(left, ColumnStyle{2, CrossAlign::Stretch, false}), 1), fixedWidth(titleBox, 170)},
                         RowStyle{12, MainAlign::Start, CrossAlign::Center}),
                     BoxStyle{kGreen, {}, 0, 5, Insets::all(12)});

  std::vector<NodePtr> billed{text("BILLED TO: " + inv.partyName, sized(9, true).withColor(kDarkGreen))};
  const TextStyle grey = sized(7.5).withColor(kTheme3Grey);
  if (hasText(doc.billToAddress)) billed.push_back(text(doc.billToAddress->trimmed(), grey));
  // The shipping address prints only when it differs from the billing one, so goods sent to the
  // buyer's own address show it once. The comparison is on the untrimmed texts.
  if (hasText(doc.shipToAddress) && doc.shipToAddress != doc.billToAddress) billed.push_back(text("Ship To: " + doc.shipToAddress->trimmed(), grey));
  // A phone stored as a lone "-" is a placeholder and prints no line, the same as a blank one.
  if (hasText(inv.partyPhone) && inv.partyPhone->trimmed() != "-") billed.push_back(text("Phone: " + *inv.partyPhone, grey));
  if (inv.partyGstin && !inv.partyGstin->isEmpty()) billed.push_back(text("GSTIN: " + *inv.partyGstin, grey));
  std::vector<NodePtr> supplyLines{
      text("Place of Supply: " + supplyStateText(doc), sized(8.5, true, Qt::AlignRight).withColor(kDarkGreen))};
  if (doc.print.paymentMode)
    supplyLines.push_back(
        text("Payment Mode: " + paymentModeName(inv.paymentMode).toUpper(), sized(8, false, Qt::AlignRight).withColor(kTheme3Grey)));
  NodePtr supply = column(supplyLines, ColumnStyle{2, CrossAlign::End, false});
  NodePtr partyBox = box(row({flexed(column(billed, ColumnStyle{2, CrossAlign::Stretch, false}), 1), supply},
                             RowStyle{12, MainAlign::Start, CrossAlign::Center}),
                         BoxStyle{kPaleGreen, kMint, 1, 4, Insets::all(8)});

  const char* const headings[] = {"#", "ITEM DESCRIPTION", "HSN", "QTY", "PRICE", "DISCOUNT", "GST", "TOTAL"};
  TableRow head;
  // Only the last heading is right-aligned, to stand over the right-aligned line totals.
  for (int i = 0; i < 8; ++i) head.cells.push_back(text(headings[i], sized(8, true, i == 7 ? Qt::AlignRight : Qt::AlignLeft).withColor(Qt::white)));
  // Computed once and used for the rows and the totals alike. Summing the invoice's raw amounts
  // instead could differ from the printed rows, which are already rounded to paise or rupees.
  const billing::DocumentSummary money = printedSummary(doc);
  std::vector<TableRow> body;
  int position = 0;
  for (const InvoiceItem& line : inv.items) {
    // Summary lines pair with items by position, so the index is read before position moves on:
    // the first item reads entry 0 and prints number 1.
    const billing::LineMoney& m = money.lines[static_cast<size_t>(position)];
    ++position;
    // The quantity is formatted by rate(), which keeps at least one decimal (3 prints as 3.0), and
    // the GST percentage by quantity(), which drops trailing zeros (18 prints as 18%).
    body.push_back({{text(QString::number(position), sized(8)), text(line.itemName, sized(8, true)),
                     text(line.hsnCode ? *line.hsnCode : "-", sized(8).withColor(kTheme3Grey)), text(rate(line.quantity) + " " + line.unit, sized(8)),
                     text(inr(line.unitPrice), sized(8)), text(inr(line.discount), sized(8)), text(quantity(m.rate) + "%", sized(8)),
                     text(inr(m.total()), sized(8, true, Qt::AlignRight))},
                    {},
                    false});
  }
  // Blank rows continue the numbering: with 3 items and no larger minimum in the print settings, 2
  // rows numbered 4 and 5 follow. The count is taken once, before position changes. A blank row
  // holds its number cell alone.
  for (int blank = fillerRows(doc, position, 5); blank > 0; --blank) body.push_back({{text(QString::number(++position), sized(8))}, {}, false});
  TableStyle ts;
  // No grid lines are drawn; the alternate fill tells the rows apart and the surrounding box draws
  // the outline.
  ts.gridWidth = 0;
  ts.headerFill = kGreen;
  ts.alternateFill = kPaleGreen;
  ts.cellPadding = Insets::symmetric(6, 4);
  // The eight column entries follow the order of the headings and of the cells in the item rows; a
  // column added or removed has to change in all three places.
  NodePtr items = box(std::make_shared<TableNode>(std::vector<TableColumn>{{20, 0}, {-1, 3.2}, {-1, 1.5}, {-1, 1.6}, {-1, 2.6}, {-1, 2.2}, {-1, 1.3}, {-1, 2.8}},
                                                  std::vector<TableRow>{head}, body, ts),
                      BoxStyle{{}, kMint, 1, 4, {}});

  std::vector<NodePtr> closingLeft{text("Amount in Words:", sized(8, true).withColor(kDarkGreen)),
                                   text(amountInWords(doc), sized(8).withColor(QColor("#333333")))};
  // The bank name decides the whole block: without it no bank or UPI line prints, even if an
  // account number is kept. With it, an absent account number, IFSC or UPI id shows as "-".
  if (b.bankName && !b.bankName->isEmpty()) {
    auto dash = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("-"); };
    closingLeft.push_back(spacer(1, 4));
    closingLeft.push_back(text("Bank Details:", sized(8, true).withColor(kDarkGreen)));
    closingLeft.push_back(text("Bank: " + *b.bankName + " | A/C: " + dash(b.bankAccountNo), sized(7.5).withColor(kTheme3Grey)));
    closingLeft.push_back(text("IFSC: " + dash(b.bankIfsc) + " | UPI: " + dash(b.upiId), sized(7.5).withColor(kTheme3Grey)));
  }
  closingLeft.push_back(spacer(1, 4));
  if (doc.upiPaymentLink) closingLeft.push_back(row({fixedWidth(qr(*doc.upiPaymentLink, 50), 50)}));
  // When the document carries no terms, this layout prints its own single sentence rather than
  // defaultTermsText().
  if (doc.print.terms)
    closingLeft.push_back(text("Terms: " + (doc.terms.isEmpty() ? QStringLiteral("Goods once sold will not be returned.") : doc.terms),
                               sized(7).withColor(kTheme3Grey)));

  std::vector<NodePtr> totals{gst4SummaryRow("Subtotal", inr(money.subtotal)), gst4SummaryRow("Total Tax (GST)", inr(money.tax()))};
  for (const ChargeLine& c : chargeLines(inv, money)) totals.push_back(gst4SummaryRow(c.label, inr(c.amount)));
  // The discount is held as a positive amount, so the minus sign is added here. The round off can
  // go either way and is tested against zero, so -0.40 gets a row just as 0.40 does.
  if (money.discount > 0) totals.push_back(gst4SummaryRow("Discount", "- " + inr(money.discount)));
  if (money.roundOff != 0) totals.push_back(gst4SummaryRow("Round Off", inr(money.roundOff)));
  totals.push_back(box(row({flexed(text("GRAND TOTAL", sized(9, true).withColor(Qt::white)), 1),
                            text(inr(money.grandTotal), sized(9.5, true).withColor(Qt::white))},
                           RowStyle{6, MainAlign::Start, CrossAlign::Center}),
                       BoxStyle{kGreen, {}, 0, 2, Insets::symmetric(6, 4)}));
  if (doc.print.receivedAmount) totals.push_back(gst4SummaryRow("Received Amount", inr(inv.paidAmount)));
  // A cancelled invoice gets no balance row. Otherwise the value is red only above zero; a settled
  // balance of 0 prints in black.
  if (doc.print.balanceAmount && showsAmountDue(inv)) {
    totals.push_back(
        gst4SummaryRow("Balance Due", inr(inv.balanceDue), true, inv.balanceDue > 0 ? kTheme3Red : QColor(Qt::black)));
  }
  NodePtr closingRight = column({box(column(totals, ColumnStyle{3, CrossAlign::Stretch, false}), BoxStyle{{}, kMint, 1, 4, Insets::all(6)}),
                                 spacer(1, 4), text("For : " + b.name, sized(8, true, Qt::AlignHCenter)), spacer(1, 20),
                                 text("Authorized Signatory", sized(7.5, false, Qt::AlignHCenter).withColor(kTheme3Grey))},
                                ColumnStyle{2, CrossAlign::Stretch, false});
  NodePtr closing = row({flexed(column(closingLeft, ColumnStyle{2, CrossAlign::Stretch, false}), 6), flexed(closingRight, 4)},
                        RowStyle{10, MainAlign::Start, CrossAlign::Start});

  // The closing row is tied to the item table so that the totals do not start a page on their own.
  std::vector<NodePtr> parts{band, partyBox, items, keepWithPrevious(closing)};
  // Adds the handover lines, branding footer and slip to parts, so it has to run before the body
  // column is made from them.
  appendClosing(parts, doc);
  InvoicePage page;
  page.body = column(parts, ColumnStyle{8, CrossAlign::Stretch, false});
  // The band is both the first part of the body and the page header: the body shows it on the
  // first page, the header on those that follow.
  page.header = band;
  page.options.page = PageSetup::a4Portrait(24);
  page.options.title = doc.documentTitle + " " + inv.invoiceNumber;
  return page;
}

}  // namespace

QByteArray generateGstTheme3Pdf(const PreparedInvoiceDocument& doc) { return writeInvoice(doc, gstTheme3Page); }

}  // namespace invoice_layouts
