/*
 * Builds the blue-accented A4 GST invoice as a tree of layout nodes and hands the page builder to
 * writeInvoice, which yields the PDF bytes. One function assembles the page from top to bottom:
 * business header and document box, the two party boxes, the item table, then words, bank details
 * and terms beside the totals. Line amounts and totals come from one printedSummary result, so the
 * table and the totals box work from the same figures. Parts that lack data are skipped while the
 * node lists are being filled, before those lists are wrapped in columns and boxes.
 */
#include "core/pdf/pdf_document.h"
#include "services/invoice_layouts/charge_lines.h"
#include "services/invoice_layouts/invoice_document.h"
#include "services/pdf_invoice_service.h"

using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

const QColor kTheme1Blue("#2563EB");
const QColor kDarkBlue("#1E3A8A");
const QColor kPaleBlue("#EFF6FF");
// kFrame outlines the quieter boxes (document details, shipping, payment code), while the blue
// outlines the main ones. kInnerRule is lighter still and draws the grid inside the item table.
const QColor kFrame("#E0E0E0");
const QColor kInnerRule("#EEEEEE");
const QColor kTheme1Red("#C62828");
const QColor kTheme1Grey("#616161");

// The white text depends on the blue headerFill of the item table; with a pale or missing fill the
// headings could not be read.
NodePtr gst1HeaderCell(const QString& label, Qt::Alignment align = Qt::AlignLeft) {
  return text(label, sized(7.5, true, align).withColor(Qt::white));
}
NodePtr cell(const QString& value, bool bold = false, Qt::Alignment align = Qt::AlignLeft) { return text(value, sized(7.5, bold, align)); }

// Reads the business from printBusiness and the rest from the prepared document. The optional
// fields are tested before they are dereferenced, and a new optional line needs the same test.
InvoicePage gstTheme1Page(const PreparedInvoiceDocument& doc) {
  const Invoice& inv = doc.invoice;
  const Business& b = doc.printBusiness;

  std::vector<NodePtr> left{text(b.name.toUpper(), sized(companyNameSize(doc, 16), true).withColor(kDarkBlue))};
  if (b.address && !b.address->isEmpty()) left.push_back(text(*b.address, sized(8.5).withColor(kTheme1Grey)));
  QString contact = "Phone: " + b.phone;
  if (b.email) contact += " | Email: " + *b.email;
  left.push_back(text(contact, sized(8.5).withColor(kTheme1Grey)));
  if (b.gstin && !b.gstin->isEmpty()) {
    left.push_back(spacer(1, 1));
    left.push_back(row({box(text("GSTIN: " + *b.gstin + " | State: " + b.state, sized(8, true).withColor(kTheme1Blue)),
                            BoxStyle{kPaleBlue, kTheme1Blue, 0.5, 2, Insets::symmetric(6, 2)})}));
  }
  // The details box always opens with title, number and date and closes with the place of supply;
  // whatever documentDetailLines finds goes between them, so the box grows with the data.
  std::vector<NodePtr> details{text(doc.documentTitle, sized(11, true).withColor(kTheme1Blue)), spacer(1, 1),
                               text("Invoice #: " + inv.invoiceNumber, sized(8.5, true)),
                               text("Date: " + shownDate(inv.date), sized(8).withColor(kTheme1Grey))};
  // A document without a due date prints none, rather than its own date presented as one.
  for (const QString& line : documentDetailLines(inv)) details.push_back(text(line, sized(8).withColor(kTheme1Grey)));
  details.push_back(text("Place of Supply: " + supplyStateText(doc), sized(8).withColor(kTheme1Grey)));
  NodePtr docBox =
      box(column(details, ColumnStyle{2, CrossAlign::Stretch, false}), BoxStyle{{}, kFrame, 0.8, 4, Insets::all(8)});
  // The document box keeps a width of 190 and the business column flexes into the rest, so a long
  // address wraps on the left without squeezing the box.
  NodePtr header = row({flexed(column(left, ColumnStyle{2, CrossAlign::Stretch, false}), 1), fixedWidth(docBox, 190)},
                       RowStyle{12, MainAlign::Start, CrossAlign::Start});

  std::vector<NodePtr> billed{text("BILLED TO:", sized(8, true).withColor(kTheme1Blue)), text(inv.partyName, sized(8.5, true))};
  if (hasText(doc.billToAddress)) billed.push_back(text(doc.billToAddress->trimmed(), sized(7.5).withColor(kTheme1Grey)));
  // A phone of "-" is a placeholder for no phone and is skipped like an empty one.
  if (hasText(inv.partyPhone) && inv.partyPhone->trimmed() != "-") billed.push_back(text("Phone: " + *inv.partyPhone, sized(7.5).withColor(kTheme1Grey)));
  if (inv.partyGstin && !inv.partyGstin->isEmpty()) billed.push_back(text("GSTIN: " + *inv.partyGstin, sized(7.5).withColor(kTheme1Grey)));
  // The shipping box repeats the party name but leaves out phone and GSTIN, and it adds the
  // destination, which is the same supply state text as in the document box.
  std::vector<NodePtr> shipped{text("SHIPPED TO:", sized(8, true).withColor(kTheme1Grey)), text(inv.partyName, sized(8.5, true))};
  if (hasText(doc.shipToAddress)) shipped.push_back(text(doc.shipToAddress->trimmed(), sized(7.5).withColor(kTheme1Grey)));
  shipped.push_back(text("Destination: " + supplyStateText(doc), sized(7.5).withColor(kTheme1Grey)));
  NodePtr parties = row({flexed(box(column(billed, ColumnStyle{2, CrossAlign::Stretch, false}), BoxStyle{{}, kTheme1Blue, 0.8, 4, Insets::all(7)}), 1),
                         flexed(box(column(shipped, ColumnStyle{2, CrossAlign::Stretch, false}), BoxStyle{{}, kFrame, 0.8, 4, Insets::all(7)}), 1)},
                        RowStyle{8, MainAlign::Start, CrossAlign::Stretch});

  // These eight headings, the eight cells of an item row and the eight TableColumn widths further
  // down share one order. A column added or moved in one must change in all three, along with the
  // loop bound and the right-aligned index 7.
  const char* const headings[] = {"#", "Item Name", "HSN/SAC", "Qty", "Price", "Disc", "Tax", "Amount"};
  TableRow head;
  for (int i = 0; i < 8; ++i) head.cells.push_back(gst1HeaderCell(headings[i], i == 7 ? Qt::AlignRight : Qt::AlignLeft));
  const billing::DocumentSummary money = printedSummary(doc);
  std::vector<TableRow> body;
  int position = 0;
  for (const InvoiceItem& line : inv.items) {
    // money.lines is read by position, so it must hold one entry per invoice item in the same
    // order; nothing checks the index. The increment comes after the read, which makes position 0
    // pick the first entry and then print as row number 1.
    const billing::LineMoney& m = money.lines[static_cast<size_t>(position)];
    ++position;
    body.push_back({{cell(QString::number(position)), cell(line.itemName, true), cell(line.hsnCode ? *line.hsnCode : "-"),
                     cell(rate(line.quantity) + " " + line.unit), cell(rupees(line.unitPrice)),
                     cell(line.discount > 0 ? rupees(line.discount) : "-"),
                     cell(rupees(m.tax()) + " (" + quantity(m.rate) + "%)"), cell(rupees(m.total()), true, Qt::AlignRight)},
                    {},
                    false});
  }
  // Filler rows carry on the numbering of the items: after 3 items, a fillerRows result of 2 adds
  // rows numbered 4 and 5. A result of 0 or less adds none.
  for (int blank = fillerRows(doc, position, 5); blank > 0; --blank) body.push_back({{cell(QString::number(++position))}, {}, false});
  TableStyle ts;
  ts.gridColor = kInnerRule;
  ts.gridWidth = 0.5;
  // The table draws no border of its own because the box around it draws the blue one; with both,
  // the edge would be ruled twice.
  ts.outerBorder = false;
  ts.headerFill = kTheme1Blue;
  ts.cellPadding = Insets::symmetric(4, 3);
  NodePtr items = box(std::make_shared<TableNode>(
                          std::vector<TableColumn>{{22, 0}, {-1, 3.4}, {-1, 1.6}, {-1, 1.5}, {-1, 2.3}, {-1, 1.5}, {-1, 3.0}, {-1, 2.6}},
                          std::vector<TableRow>{head}, body, ts),
                      BoxStyle{{}, kTheme1Blue, 0.8, 0, {}});

  std::vector<NodePtr> bankLines;
  // The namespace qualifier is required: the local vector of the same name hides the function
  // inside this scope.
  for (const QString& line : invoice_layouts::bankLines(b)) bankLines.push_back(text(line, sized(7.5)));
  if (doc.print.paymentMode)
    bankLines.push_back(text("Payment Mode: " + paymentModeName(inv.paymentMode).toUpper(), sized(7.5, true).withColor(kTheme1Blue)));
  std::vector<NodePtr> bankRow;
  if (doc.upiPaymentLink) {
    // The code is 44 wide and its box pads it by 2 on both sides, which makes 48, so the fixed
    // width of 49 holds it. Enlarging the code means enlarging the width too.
    bankRow.push_back(fixedWidth(box(qr(*doc.upiPaymentLink, 44), BoxStyle{{}, kFrame, 0.5, 0, Insets::all(2)}), 49));
  }
  bankRow.push_back(flexed(column(bankLines, ColumnStyle{1.5, CrossAlign::Stretch, false}), 1));
  std::vector<NodePtr> closingLines{text("Invoice Amount in Words:", sized(7.5, true).withColor(kTheme1Grey)),
                                    text(amountInWords(doc), sized(8, true)), spacer(1, 3),
                                    row(bankRow, RowStyle{8, MainAlign::Start, CrossAlign::Center})};
  if (doc.print.terms) {
    closingLines.push_back(spacer(1, 3));
    closingLines.push_back(text("Terms & Conditions:", sized(7.5, true)));
    closingLines.push_back(text(doc.terms.isEmpty() ? defaultTermsText() : doc.terms, sized(7).withColor(kTheme1Grey)));
  }
  NodePtr closingLeft = column(closingLines, ColumnStyle{2, CrossAlign::Stretch, false});
  // Subtotal and tax print even at zero; charges, discount and round-off appear only when there is
  // something to show. Round-off is compared with != 0 because it can be negative, while the
  // discount is kept positive and gets its minus sign here.
  std::vector<NodePtr> totals{gst4SummaryRow("Subtotal:", rupees(money.subtotal)), gst4SummaryRow("Total GST:", rupees(money.tax()))};
  for (const ChargeLine& c : chargeLines(inv, money)) totals.push_back(gst4SummaryRow(c.label + u':', rupees(c.amount)));
  if (money.discount > 0) totals.push_back(gst4SummaryRow("Discount:", "-" + rupees(money.discount)));
  if (money.roundOff != 0) totals.push_back(gst4SummaryRow("Round Off:", rupees(money.roundOff)));
  totals.push_back(box(row({flexed(text("TOTAL AMOUNT", sized(8.5, true).withColor(Qt::white)), 1),
                            text(rupees(money.grandTotal), sized(9.5, true).withColor(Qt::white))},
                           RowStyle{6, MainAlign::Start, CrossAlign::Center}),
                       BoxStyle{kTheme1Blue, {}, 0, 2, Insets::symmetric(6, 4)}));
  // Received follows the print choice alone, so a chosen line prints even when nothing was paid.
  // The balance needs the choice and also showsAmountDue.
  if (doc.print.receivedAmount) totals.push_back(gst4SummaryRow("Received:", rupees(inv.paidAmount)));
  if (doc.print.balanceAmount && showsAmountDue(inv))
    totals.push_back(gst4SummaryRow("Balance Due:", rupees(inv.balanceDue), true, kTheme1Red));
  NodePtr closingRight = column({box(column(totals, ColumnStyle{3, CrossAlign::Stretch, false}), BoxStyle{{}, kTheme1Blue, 0.8, 4, Insets::all(7)}),
                                 spacer(1, 4), text("For " + b.name, sized(8, true, Qt::AlignHCenter)), spacer(1, 20),
                                 text("Authorized Signatory", sized(7.5, false, Qt::AlignHCenter).withColor(kTheme1Grey))},
                                ColumnStyle{2, CrossAlign::Stretch, false});
  NodePtr closing = row({flexed(closingLeft, 6), flexed(closingRight, 4)}, RowStyle{12, MainAlign::Start, CrossAlign::Start});

  // The header node serves twice, as the first part of the body and as page.header below, so a
  // change to it shows in both places.
  std::vector<NodePtr> parts{header, parties, items, keepWithPrevious(closing)};
  // appendClosing extends parts, so it has to run before the body column is built from them.
  appendClosing(parts, doc);
  InvoicePage page;
  page.body = column(parts, ColumnStyle{10, CrossAlign::Stretch, false});
  page.header = header;
  page.options.page = PageSetup::a4Portrait(24);
  page.options.title = doc.documentTitle + " " + inv.invoiceNumber;
  return page;
}

}  // namespace

QByteArray generateGstTheme1Pdf(const PreparedInvoiceDocument& doc) { return writeInvoice(doc, gstTheme1Page); }

}  // namespace invoice_layouts
