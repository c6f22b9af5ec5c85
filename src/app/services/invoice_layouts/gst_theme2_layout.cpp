/*
 * Builds the boxed GST invoice or challan in indigo and slate, as a stack of bordered sections on
 * one A4 page design. Small helpers at the top make the strips, cells, padding and ruled columns,
 * and one function per section combines them from the prepared document. The page builder computes
 * the money summary once and passes it to the item table and the totals, together with the
 * inter-state flag, so both sections show the same figures and the same tax split. The finished
 * page goes through writeInvoice to become PDF bytes.
 */
#include "core/pdf/pdf_document.h"
#include "services/invoice_layouts/charge_lines.h"
#include "services/invoice_layouts/invoice_document.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"


using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

// Shared by the section borders, the rules between columns, the item grid and the outer frame, so
// changing it recolours all the line work of the page.
const QColor kTheme2Slate("#94A3B8");
const QColor kIndigoFill("#E0E7FF");
const QColor kIndigoText("#312E81");
const QColor kGreyFill("#F1F5F9");
const QColor kLogoBorder("#CBD5E1");
const QColor kTheme2Blue("#2563EB");
const QColor kTheme2Red("#DC2626");

// Sets only size and weight; alignment and colour stay at the TextStyle defaults until a caller
// chains withAlign or withColor.
TextStyle topSized(double size, bool bold = false) {
  TextStyle s;
  s.size = size;
  s.bold = bold;
  return s;
}

NodePtr gst2HeaderCell(const QString& label, const QColor& color, Qt::Alignment align = Qt::AlignLeft) {
  return text(label, topSized(7.5, true).withColor(color).withAlign(align));
}

NodePtr gst2Cell(const QString& value, Qt::Alignment align = Qt::AlignLeft, bool isBold = false) {
  return text(value, topSized(7.5, isBold).withAlign(align));
}

// The order of the cells matches the tax table's header in taxAndTotals: type, taxable amount,
// rate, tax. The texts arrive already formatted.
std::vector<NodePtr> gst2TaxRow(const QString& name, const QString& taxable, const QString& rateText, const QString& tax) {
  return {gst2Cell(name), gst2Cell(taxable, Qt::AlignRight), gst2Cell(rateText, Qt::AlignRight), gst2Cell(tax, Qt::AlignRight)};
}

// The colour applies to the value alone, so in a red balance line the label keeps the default
// colour. Size and weight apply to both.
NodePtr gst2SummaryRow(const QString& label, const QString& value, const QColor& color = Qt::black,
                       double fontSize = 8, bool isBold = false) {
  return row({flexed(text(label, topSized(fontSize, isBold)), 1), text(value, topSized(fontSize, isBold).withColor(color))},
             RowStyle{6, MainAlign::Start, CrossAlign::Center});
}

// A section heading: a strip across its box in light indigo with bold dark indigo text.
NodePtr headingStrip(const QString& label) {
  return box(text(label, topSized(8, true).withColor(kIndigoText)), BoxStyle{kIndigoFill, {}, 0, 0, Insets::symmetric(5, 3)});
}

// Adds a border but no padding, which lets heading strips and table fills run up to the edge. Text
// inside needs padded() or a box with insets of its own.
NodePtr section(NodePtr content) { return box(std::move(content), BoxStyle{{}, kTheme2Slate, 0.8, 0, {}}); }

// Columns of a box, separated by vertical rules at least `ruleHeight` tall.
NodePtr boxColumns(std::vector<NodePtr> columns, double ruleHeight) {
  return minHeight(row(std::move(columns), RowStyle{0, MainAlign::Start, CrossAlign::Stretch, 0.8, kTheme2Slate}), ruleHeight);
}

// The horizontal inset of 5 equals that of headingStrip, so the lines start directly under the
// heading text. Change the two together.
NodePtr padded(std::vector<NodePtr> lines, double gap = 1.5) {
  return box(column(std::move(lines), ColumnStyle{gap, CrossAlign::Stretch, false}), BoxStyle{{}, {}, 0, 0, Insets::symmetric(5, 4)});
}

// Puts the logo at the left and the right-aligned business lines in the remaining width. The page
// builder calls it twice, for the body and for the page header.
NodePtr businessHeader(const PreparedInvoiceDocument& doc) {
  const Business& b = doc.printBusiness;
  NodePtr logo;
  if (doc.companyLogo && !doc.companyLogo->isNull()) {
    // The picture is 43 wide inside a 0.5 border on both sides, which adds up to the 44 square set
    // below.
    logo = box(image(*doc.companyLogo, 43, 43, ImageFit::Cover, 5), BoxStyle{{}, kLogoBorder, 0.5, 6, {}});
  } else {
    // Without a usable logo the first letter of the business name stands in its place, and "B"
    // when the name is empty.
    const QString letter = b.name.isEmpty() ? QStringLiteral("B") : b.name.left(1).toUpper();
    logo = box(text(letter, topSized(20, true).withColor(kTheme2Blue).withAlign(Qt::AlignCenter)),
               BoxStyle{{}, kLogoBorder, 0.5, 6, {}});
  }
  // Both forms of the logo get the same fixed square, so the header keeps its shape whether a
  // picture or a letter is shown.
  logo = fixedHeight(fixedWidth(logo, 44), 44);

  TextStyle right = topSized(8.5).withAlign(Qt::AlignRight);
  std::vector<NodePtr> lines{text(b.name.toUpper(), topSized(companyNameSize(doc, 14), true).withAlign(Qt::AlignRight))};
  if (hasText(b.address)) lines.push_back(text(*b.address, right));
  QString contact = QStringLiteral("Ph. no.: ") + b.phone;
  if (b.email && !b.email->isEmpty()) contact += QStringLiteral(" Email: ") + *b.email;
  lines.push_back(text(contact, right));
  if (b.gstin && !b.gstin->isEmpty()) {
    lines.push_back(text(QStringLiteral("GSTIN : ") + *b.gstin + QStringLiteral(", State : ") + b.state, right.withBold()));
  }
  return row({logo, flexed(column(lines, ColumnStyle{1.5, CrossAlign::Stretch, false}), 1)},
             RowStyle{10, MainAlign::Start, CrossAlign::Start});
}

// Serves both the billing and the shipping column: name and phone are the same in both, and the
// caller supplies the heading, the address and whether the GSTIN prints.
NodePtr partyColumn(const QString& heading, const PreparedInvoiceDocument& doc, const std::optional<QString>& address,
                    bool withGstin) {
  const Invoice& inv = doc.invoice;
  std::vector<NodePtr> lines{text(inv.partyName, topSized(9, true))};
  if (hasText(address)) lines.push_back(text(address->trimmed(), topSized(8)));
  // A phone of "-" means none was given, so it is skipped like an empty one.
  if (hasText(inv.partyPhone) && inv.partyPhone->trimmed() != "-") {
    lines.push_back(text(QStringLiteral("Contact No.: ") + *inv.partyPhone, topSized(8)));
  }
  if (withGstin && inv.partyGstin && !inv.partyGstin->isEmpty()) {
    lines.push_back(text(QStringLiteral("GSTIN: ") + *inv.partyGstin, topSized(8)));
  }
  return column({headingStrip(heading), padded(lines)});
}

NodePtr detailsColumn(const PreparedInvoiceDocument& doc) {
  // The label follows the printed title, whatever its case: a title of "DELIVERY CHALLAN" gives
  // "Challan No.", and a title without that word gives "Invoice No.".
  const QString numberLabel =
      doc.documentTitle.toLower().contains("challan") ? QStringLiteral("Challan No.") : QStringLiteral("Invoice No.");
  std::vector<NodePtr> lines{text(numberLabel + ": " + doc.invoice.invoiceNumber, topSized(8, true)),
                             text(QStringLiteral("Date: ") + shownDate(doc.invoice.date), topSized(8))};
  // A document without a due date prints none, rather than its own date presented as one.
  for (const QString& line : documentDetailLines(doc.invoice)) lines.push_back(text(line, topSized(8)));
  lines.push_back(text(QStringLiteral("Place of Supply: ") + supplyStateText(doc), topSized(8)));
  return column({headingStrip(doc.documentTitle + " Details"), padded(lines)});
}

// An inter-state document has one IGST column at the full rate where an intra-state one has
// the CGST and SGST halves.
NodePtr itemsTable(const PreparedInvoiceDocument& doc, const billing::DocumentSummary& money, bool interState) {
  const Invoice& inv = doc.invoice;
  const PrintChoices& choices = doc.print;
  // The money columns hold an amount of lakhs on one line ("Rs. 12,34,567.00"); the name wraps.
  std::vector<TableColumn> cols{{20, 0}, {-1, 3.0}, {-1, 1.4}, {-1, 1.3}, {-1, 2.1}, {-1, 1.7}, {-1, 2.0}, {-1, 2.0}, {-1, 2.3}};
  std::vector<const char*> headings = {"#",        "Item Name", "HSN/SAC", "Quantity", "Price/unit",
                                       "Discount", "CGST",      "SGST",    "Amount"};
  if (interState) {
    // Nine columns become eight. Dropping width 7 leaves width 6 for IGST, while the headings lose
    // both CGST and SGST at 6 and 7 before "IGST" goes in at 6, ahead of "Amount". Both lists must
    // end with the same length and order, since cells are matched to them by position.
    cols.erase(cols.begin() + 7);
    headings.erase(headings.begin() + 6, headings.begin() + 8);
    headings.insert(headings.begin() + 6, "IGST");
  }
  // Counted after the inter-state change, because the filler rows below use it to match the final
  // table.
  const int columns = static_cast<int>(headings.size());
  TableRow header;
  for (const char* h : headings) {
    // The heading is wrapped in a QString so that the text is compared; == on two char pointers
    // would compare addresses.
    header.cells.push_back(gst2HeaderCell(h, kIndigoText, QString(h) == "Amount" ? Qt::AlignRight : Qt::AlignLeft));
  }
  std::vector<TableRow> body;
  int position = 0;
  double quantitySum = 0;
  double discountSum = 0;
  for (const InvoiceItem& line : inv.items) {
    // Entry n of money.lines belongs to item n of the invoice, and the index is not checked, so
    // the summary must come from this same document. The read precedes the increment, after which
    // position is the row number to print.
    const billing::LineMoney& m = money.lines[static_cast<size_t>(position)];
    ++position;
    // Quantities are added as they stand, whatever unit each line has. Discounts pass through
    // printedAmount first.
    quantitySum += line.quantity;
    discountSum += printedAmount(line.discount);
    std::vector<NodePtr> cells{gst2Cell(QString::number(position), Qt::AlignHCenter),
                               gst2Cell(line.itemName),
                               gst2Cell(line.hsnCode ? *line.hsnCode : QStringLiteral("-"), Qt::AlignHCenter),
                               gst2Cell(quantity(line.quantity) + " " + line.unit, Qt::AlignHCenter),
                               gst2Cell(rupees(line.unitPrice), Qt::AlignRight),
                               gst2Cell(rupees(line.discount), Qt::AlignRight)};
    if (interState) {
      cells.push_back(gst2Cell(rupees(m.igst) + "\n(" + rate(m.rate) + "%)", Qt::AlignRight));
    } else {
      // Each half shows half the line's rate: at 18% the CGST and SGST cells both read 9% under
      // their own amounts.
      const QString halfRate = "\n(" + rate(m.rate / 2) + "%)";
      cells.push_back(gst2Cell(rupees(m.cgst) + halfRate, Qt::AlignRight));
      cells.push_back(gst2Cell(rupees(m.sgst) + halfRate, Qt::AlignRight));
    }
    cells.push_back(gst2Cell(rupees(m.total()), Qt::AlignRight, true));
    body.push_back({cells, {}, false});
  }
  // Blank rows continue the item numbers: 3 items and a fillerRows result of 2 give rows 4 and 5.
  for (int blank = fillerRows(doc, position, 5); blank > 0; --blank) {
    ++position;
    TableRow filler{{gst2Cell(QString::number(position), Qt::AlignHCenter)}, {}, false};
    // Starts at 1 because the number already fills the first cell; an intra-state row gets 8 empty
    // cells and an inter-state row 7.
    for (int i = 1; i < columns; ++i) filler.cells.push_back(gst2Cell(QString()));
    body.push_back(std::move(filler));
  }
  // Six cells are fixed here and the tax and amount cells follow, for 8 inter-state or 9
  // intra-state. A switched-off total quantity leaves an empty cell rather than none, since a
  // missing one would shift the later totals one column left.
  std::vector<NodePtr> totals{gst2Cell(QString()), gst2Cell("Total", Qt::AlignLeft, true),
                              gst2Cell(QString()),
                              gst2Cell(choices.totalQuantity ? quantity(quantitySum) : QString(), Qt::AlignHCenter, true),
                              gst2Cell(QString()), gst2Cell(rupees(discountSum), Qt::AlignRight, true)};
  // Each column's total is the sum of the column; the freight and the round-off come below.
  if (interState) {
    totals.push_back(gst2Cell(rupees(money.items.igst), Qt::AlignRight, true));
  } else {
    totals.push_back(gst2Cell(rupees(money.items.cgst), Qt::AlignRight, true));
    totals.push_back(gst2Cell(rupees(money.items.sgst), Qt::AlignRight, true));
  }
  totals.push_back(gst2Cell(rupees(money.items.total()), Qt::AlignRight, true));
  body.push_back({totals, kGreyFill, true});
  TableStyle style;
  style.gridColor = kTheme2Slate;
  style.gridWidth = 0.5;
  // The border comes from section(), which wraps this table, so the table leaves out its own.
  style.outerBorder = false;
  style.headerFill = kIndigoFill;
  style.cellPadding = Insets::symmetric(3, 3);
  return std::make_shared<TableNode>(cols, std::vector<TableRow>{header}, body, style);
}

// Sets the tax table by rate on the left against the summary lines on the right, in two equal
// halves.
NodePtr taxAndTotals(const PreparedInvoiceDocument& doc, const billing::DocumentSummary& money, bool interState) {
  const Invoice& inv = doc.invoice;
  const PrintChoices& choices = doc.print;
  TableRow header{{gst2HeaderCell("Tax type", kIndigoText), gst2HeaderCell("Taxable amount", kIndigoText, Qt::AlignRight),
                   gst2HeaderCell("Rate", kIndigoText, Qt::AlignRight), gst2HeaderCell("Tax amount", kIndigoText, Qt::AlignRight)},
                  {},
                  false};
  std::vector<TableRow> rows;
  for (const billing::LineMoney& g : billing::moneyByRate(money)) {
    if (interState) {
      rows.push_back({gst2TaxRow("IGST", rupees(g.taxable), rate(g.rate) + "%", rupees(g.igst)), {}, false});
      continue;
    }
    // An intra-state rate gives two rows that both carry the full taxable amount. For 1,000 taxed
    // at 18% they are SGST 9% of 1,000 and CGST 9% of 1,000, each 90, so adding up the taxable
    // column would count the base twice.
    const QString half = rate(g.rate / 2) + "%";
    rows.push_back({gst2TaxRow("SGST", rupees(g.taxable), half, rupees(g.sgst)), {}, false});
    rows.push_back({gst2TaxRow("CGST", rupees(g.taxable), half, rupees(g.cgst)), {}, false});
  }
  TableStyle style;
  style.gridWidth = 0;
  style.headerFill = kIndigoFill;
  style.cellPadding = Insets::symmetric(5, 2.5);
  // Tax type, taxable amount, rate, tax amount: the amounts take the room the type and rate
  // leave, so a taxable amount of lakhs stays on one line.
  const std::vector<TableColumn> columns{{-1, 0.8}, {-1, 1.5}, {-1, 0.8}, {-1, 1.3}};
  // When tax details are switched off, a spacer takes the table's place, so the summary stays in
  // the right half instead of spreading over the full width.
  NodePtr left = choices.taxDetails
                     ? std::make_shared<TableNode>(columns, std::vector<TableRow>{header}, rows, style)
                     : spacer(1, 1);

  std::vector<NodePtr> summary{gst2SummaryRow("Sub Total", rupees(money.subtotal))};
  // The discount is held as a positive amount and gets its minus sign here. Round-off below is
  // tested with != 0 instead, because it can go either way.
  if (money.discount > 0) summary.push_back(gst2SummaryRow("Discount", "-" + rupees(money.discount)));
  summary.push_back(gst2SummaryRow("Tax Amount", rupees(money.tax())));
  for (const ChargeLine& c : chargeLines(inv, money)) summary.push_back(gst2SummaryRow(c.label, rupees(c.amount)));
  if (money.roundOff != 0) summary.push_back(gst2SummaryRow("Round Off", rupees(money.roundOff)));
  summary.push_back(rule(0.8, kTheme2Slate));
  summary.push_back(gst2SummaryRow("Total", rupees(money.grandTotal), Qt::black, 10, true));
  // A chosen Received line prints even at zero, whereas the balance also depends on
  // showsAmountDue.
  if (choices.receivedAmount) summary.push_back(gst2SummaryRow("Received", rupees(inv.paidAmount)));
  if (choices.balanceAmount && showsAmountDue(inv))
    summary.push_back(gst2SummaryRow("Balance Due", rupees(inv.balanceDue), kTheme2Red, 8, true));
  // Uses the discount stored on the invoice, not money.discount from the summary, so this line and
  // the Discount line above have separate sources.
  if (choices.youSaved && inv.discountAmount > 0) summary.push_back(gst2SummaryRow("You Saved", rupees(inv.discountAmount)));
  NodePtr right = box(column(summary, ColumnStyle{3, CrossAlign::Stretch, false}), BoxStyle{{}, {}, 0, 0, Insets::symmetric(8, 5)});
  return boxColumns({flexed(left, 1), flexed(right, 1)}, 70);
}

// Stacks a row of heading strips over a row of values, with a full-width payment mode strip below
// when that is chosen.
NodePtr wordsBox(const PreparedInvoiceDocument& doc) {
  const Invoice& inv = doc.invoice;
  const PrintChoices& choices = doc.print;
  // The fallback description applies only when the invoice has no notes value at all. Notes that
  // exist but leave no remarks print what printedRemarks returns.
  const QString words = amountInWords(doc);
  // The terms print in their own box: what is described here is the rest of the notes.
  const QString description = inv.notes ? printedRemarks(inv) : QStringLiteral("Sale Description");
  std::vector<NodePtr> headingCells{flexed(headingStrip("Invoice Amount In Words"), 1)};
  std::vector<NodePtr> valueCells{flexed(padded({text(words, topSized(8))}), 1)};
  // A heading and its value are added as a pair with equal flex; adding one without the other
  // would put the strips out of line with the texts below them.
  if (choices.description) {
    headingCells.push_back(flexed(headingStrip("Description"), 1));
    valueCells.push_back(flexed(padded({text(description, topSized(8))}), 1));
  }
  NodePtr headings = row(std::move(headingCells));
  NodePtr values = row(std::move(valueCells), RowStyle{0, MainAlign::Start, CrossAlign::Stretch});
  if (!choices.paymentMode) return column({headings, values});
  NodePtr mode = box(row({text("Payment Mode: ", topSized(8, true)), text(paymentModeName(inv.paymentMode).toUpper(), topSized(8))}),
                     BoxStyle{kGreyFill, {}, 0, 0, Insets::symmetric(5, 3)});
  return column({headings, values, mode});
}

NodePtr bankTermsSignature(const PreparedInvoiceDocument& doc) {
  const Business& b = doc.printBusiness;
  std::vector<NodePtr> bankLines;
  // Needs the namespace qualifier, because the local vector hides the function of the same name.
  for (const QString& line : invoice_layouts::bankLines(b)) bankLines.push_back(text(line, topSized(7.5)));
  std::vector<NodePtr> bankRow;
  if (doc.upiPaymentLink) bankRow.push_back(fixedWidth(qr(*doc.upiPaymentLink, 42), 42));
  bankRow.push_back(flexed(column(bankLines, ColumnStyle{2, CrossAlign::Stretch, false}), 1));
  NodePtr bank = column({headingStrip("Bank Details"),
                         box(row(bankRow, RowStyle{6, MainAlign::Start, CrossAlign::Center}), BoxStyle{{}, {}, 0, 0, Insets::all(5)})});

  // Empty terms fall back to wording written here, while theme 1 takes its fallback from
  // defaultTermsText; a change to the default has to be made in both places.
  const QString termsText = doc.terms.isEmpty()
                                ? QStringLiteral("1. Goods once sold will not be returned.\n2. Subject to local jurisdiction.")
                                : doc.terms;
  NodePtr terms = column({headingStrip("Terms and conditions"), padded({text(termsText, topSized(7.5))})});

  // A missing or null signature image leaves a gap 20 high, which keeps room between the company
  // strip and the signature text for signing by hand.
  NodePtr picture = doc.signatureImage && !doc.signatureImage->isNull()
                        ? image(*doc.signatureImage, 90, 24, ImageFit::Contain)
                        : spacer(1, 20);
  // A long company name takes a second line of the strip rather than losing its end.
  NodePtr signature = column({headingStrip("For : " + b.name), picture,
                      box(text(doc.signatureText, topSized(8, true).withAlign(Qt::AlignHCenter)), BoxStyle{{}, {}, 0, 0, Insets::symmetric(5, 3)})},
                     ColumnStyle{0, CrossAlign::Stretch, true});
  // No bank and no payment code: the box is left out rather than printed empty.
  std::vector<NodePtr> boxes;
  // The boxes share the row by weight: with all three present it splits 4:4:3, and without the
  // bank box terms and signature split it 4:3. The signature box is always there, so the row is
  // never empty.
  if (!bankLines.empty() || doc.upiPaymentLink) boxes.push_back(flexed(bank, 4));
  if (doc.print.terms) boxes.push_back(flexed(terms, 4));
  boxes.push_back(flexed(signature, 3));
  return boxColumns(boxes, 60);
}

}  // namespace

namespace {

// Computes the money once, lists the sections from top to bottom, then wraps them in the outer
// frame.
InvoicePage gstTheme2Page(const PreparedInvoiceDocument& doc) {
  const Invoice& inv = doc.invoice;
  const billing::DocumentSummary money = printedSummary(doc);
  const NodePtr title = text(doc.documentTitle, topSized(16, true).withAlign(Qt::AlignHCenter));
  std::vector<NodePtr> sections{
      title,
      businessHeader(doc),
      section(boxColumns(
          {flexed(partyColumn("Bill To:", doc, doc.billToAddress, true), 3),
           flexed(partyColumn("Shipping To", doc, doc.shipToAddress, false), 3), flexed(detailsColumn(doc), 2)},
          60)),
      section(itemsTable(doc, money, doc.supply.interState)),
      // The totals, words and bank boxes and the footer close the document together, so a
      // long bill ends on a page that shows what it comes to.
      section(taxAndTotals(doc, money, doc.supply.interState)),
      keepWithPrevious(section(wordsBox(doc))),
      keepWithPrevious(section(bankTermsSignature(doc))),
  };
  // The label goes in at the front so that it stands above the title. It joins the body sections
  // only; the page header below is built without it.
  if (doc.print.copyLabel)
    sections.insert(sections.begin(), text(*doc.print.copyLabel, topSized(7, true).withAlign(Qt::AlignRight)));
  // Has to come before page.body is built, since the column is made from the sections as they
  // stand at that point.
  appendClosing(sections, doc);
  InvoicePage page;
  page.body = box(column(sections, ColumnStyle{6, CrossAlign::Stretch, false}), BoxStyle{{}, kTheme2Slate, 1.2, 0, Insets::all(8)});
  // A shorter head than the body's: title and business lines, without the party and details boxes.
  page.header = column({title, businessHeader(doc)}, ColumnStyle{6, CrossAlign::Stretch, false});
  page.options.page = PageSetup::a4Portrait(18);
  page.options.fillPage = true;
  page.options.title = doc.documentTitle + " " + inv.invoiceNumber;
  page.marksCopy = true;
  return page;
}

}  // namespace

QByteArray generateGstTheme2Pdf(const PreparedInvoiceDocument& doc) { return writeInvoice(doc, gstTheme2Page); }

}  // namespace invoice_layouts
