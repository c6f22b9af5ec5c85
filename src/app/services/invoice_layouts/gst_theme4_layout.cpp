/*
 * Lays out one copy of a GST invoice as a navy and blue A4 portrait page, with separate billed and
 * shipped boxes, a gridded item table and a tax summary by HSN code. gstTheme4Page takes the money
 * from one printedSummary call and feeds it to the item rows, to hsnSummary and to the totals, so
 * the three sections rest on the same rounded figures. Whether the supply is inter-state decides
 * the shape of the tax summary, whose heading, rows and column widths must change together. The
 * finished node tree goes back in an InvoicePage, which writeInvoice writes to the file; the page
 * draws its own copy mark and says so there.
 */
#include "core/pdf/pdf_document.h"
#include "services/invoice_layouts/charge_lines.h"
#include "services/invoice_layouts/invoice_document.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"

#include <algorithm>

using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

const QColor kBand("#0F172A");
const QColor kAccent("#0284C7");
const QColor kHsnFill("#E0F2FE");
const QColor kHsnText("#0D47A1");
const QColor kBoxFill("#F5F5F5");
const QColor kBoxBorder("#E0E0E0");
const QColor kTheme4Red("#C62828");
const QColor kTheme4Grey("#616161");

NodePtr headerCellTheme4(const QString& label, Qt::Alignment align = Qt::AlignLeft) {
  return text(label, sized(7.5, true, align).withColor(Qt::white));
}
// Item table cells are set at 7.5 and the HSN cells below at 7, which keeps the tax summary
// visually subordinate to the items.
NodePtr cellTheme4(const QString& value, Qt::Alignment align = Qt::AlignLeft, bool isBold = false) {
  return text(value, sized(7.5, isBold, align));
}
NodePtr hsnHeaderCell(const QString& label, Qt::Alignment align = Qt::AlignLeft) {
  return text(label, sized(7, true, align).withColor(kHsnText));
}
NodePtr hsnCell(const QString& value, Qt::Alignment align, bool isBold = false) { return text(value, sized(7, isBold, align)); }

// Running money for one code. The text in hsn is the grouping key and is compared exactly, so
// codes that differ by a space or by letter case make separate rows.
struct HsnSummaryItem {
  QString hsn;
  billing::LineMoney money;
};

// Rows per HSN code, in the order the codes first appear (rates do not split a code), and the
// taxed freight under its SAC.
std::vector<HsnSummaryItem> hsnSummary(const Invoice& inv, const billing::DocumentSummary& summary) {
  std::vector<HsnSummaryItem> rows;
  // Looks the code up from the start on each call and appends it only when it is new, which is
  // what keeps first-appearance order. Items coded 8471, 9403 and 8471 with taxable values 100, 70
  // and 50 give two rows: 8471 with 150, then 9403 with 70.
  auto add = [&rows](const QString& key, const billing::LineMoney& m) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const HsnSummaryItem& r) { return r.hsn == key; });
    if (it == rows.end()) {
      rows.push_back({key, m});
    } else {
      it->money += m;
    }
  };
  // Items and summary lines pair by index, and the loop ends with the shorter of the two lists.
  for (size_t i = 0; i < inv.items.size() && i < summary.lines.size(); ++i) {
    const InvoiceItem& line = inv.items[i];
    // Items with no code or an empty one share a single "General" row, so their tax still appears
    // in the summary.
    add(line.hsnCode && !line.hsnCode->isEmpty() ? *line.hsnCode : QStringLiteral("General"), summary.lines[i]);
  }
  // Freight that bears no tax is left out. Taxed freight goes through the same lookup, so a SAC
  // equal to an item's code is added to that item's row; a missing or blank SAC is listed as
  // "Freight".
  if (summary.freight.tax() != 0) {
    const QString sac = inv.freightSac.value_or(QString()).trimmed();
    add(sac.isEmpty() ? QStringLiteral("Freight") : sac, summary.freight);
  }
  return rows;
}

NodePtr boxed(NodePtr child, const QColor& fill, const QColor& border, double radius, double padding) {
  // A default-constructed QColor is not valid, so passing {} as the border sets the line width to
  // 0 and gives a box without an outline.
  return box(std::move(child), BoxStyle{fill, border, border.isValid() ? 0.8 : 0, radius, Insets::all(padding)});
}

// Handed to writeInvoice as an InvoiceBuild, so the signature must match that alias. It should run
// inside writeInvoice, whose amount form decides whether rupees() prints paise and digit grouping.
InvoicePage gstTheme4Page(const PreparedInvoiceDocument& doc) {
  const Invoice& inv = doc.invoice;
  const Business& b = doc.printBusiness;

  std::vector<NodePtr> left{text(b.name.toUpper(), sized(companyNameSize(doc, 16), true).withColor(Qt::white))};
  if (hasText(b.tagline)) left.push_back(text(*b.tagline, sized(9).withColor(QColor("#81D4FA"))));
  left.push_back(spacer(1, 2));
  if (b.address && !b.address->isEmpty()) left.push_back(text(*b.address, sized(8.5).withColor(QColor("#CBD5E1"))));
  QString contact = "Phone: " + b.phone;
  if (b.email) contact += " | Email: " + *b.email;
  left.push_back(text(contact, sized(8.5).withColor(QColor("#CBD5E1"))));
  if (b.gstin && !b.gstin->isEmpty()) {
    // The gap belongs to the GSTIN badge and is added with it, so a business without a GSTIN
    // leaves no empty space under the contact line.
    left.push_back(spacer(1, 2));
    left.push_back(row({box(text("GSTIN: " + *b.gstin, sized(8, true).withColor(Qt::white)), BoxStyle{kAccent, {}, 0, 3, Insets::symmetric(6, 2)})}));
  }
  std::vector<NodePtr> details{text(doc.documentTitle, sized(11, true).withColor(kAccent)), spacer(1, 2),
                               text("Invoice No: " + inv.invoiceNumber, sized(8.5, true)),
                               text("Date: " + shownDate(inv.date), sized(8))};
  // A document without a due date prints none, rather than its own date presented as one.
  for (const QString& line : documentDetailLines(inv)) details.push_back(text(line, sized(8)));
  details.push_back(text("Place of Supply: " + supplyStateText(doc), sized(8)));
  NodePtr titleBox =
      box(column(details, ColumnStyle{2, CrossAlign::Stretch, false}), BoxStyle{Qt::white, {}, 0, 4, Insets::all(10)});
  NodePtr band = box(row({flexed(column(left, ColumnStyle{2, CrossAlign::Stretch, false}), 1), fixedWidth(titleBox, 190)},
                         RowStyle{12, MainAlign::Start, CrossAlign::Center}),
                     BoxStyle{kBand, {}, 0, 6, Insets::all(14)});

  // Both boxes carry the party's name; the flag picks the rest. The billed box adds phone and
  // GSTIN, the other the destination state. A missing address drops only its own line, so the
  // shipped box prints even when no shipping address is kept.
  auto partyBox = [&](const QString& heading, const std::optional<QString>& address, bool billed) {
    std::vector<NodePtr> lines{text(heading, sized(8, true).withColor(kAccent)), text(inv.partyName, sized(10, true))};
    if (hasText(address)) lines.push_back(text(address->trimmed(), sized(8)));
    if (billed) {
      if (hasText(inv.partyPhone) && inv.partyPhone->trimmed() != "-") lines.push_back(text("Phone: " + *inv.partyPhone, sized(8)));
      if (inv.partyGstin && !inv.partyGstin->isEmpty()) lines.push_back(text("GSTIN: " + *inv.partyGstin, sized(8)));
    } else {
      lines.push_back(text("Destination: " + supplyStateText(doc), sized(8)));
    }
    return boxed(column(lines, ColumnStyle{2, CrossAlign::Stretch, false}), kBoxFill, kBoxBorder, 4, 8);
  };
  // Equal shares with stretched height keep the two boxes the same size although their line counts
  // differ.
  NodePtr parties = row({flexed(partyBox("BILLED TO", doc.billToAddress, true), 1), flexed(partyBox("SHIPPED TO", doc.shipToAddress, false), 1)},
                        RowStyle{8, MainAlign::Start, CrossAlign::Stretch});

  const char* const headings[] = {"#", "ITEM DESCRIPTION", "HSN/SAC", "QTY", "UNIT", "RATE", "TAXABLE", "GST%", "TOTAL"};
  // Body cells take their alignment from here by column index, so the order must follow that of
  // the headings.
  const Qt::Alignment aligns[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                  Qt::AlignRight,   Qt::AlignRight, Qt::AlignHCenter, Qt::AlignRight};
  TableRow head;
  for (int i = 0; i < 9; ++i) head.cells.push_back(headerCellTheme4(headings[i], i == 8 ? Qt::AlignRight : Qt::AlignLeft));
  // Every amount in the item table, tax summary and totals up to the grand total is read from this
  // one summary, except the unit price.
  const billing::DocumentSummary money = printedSummary(doc);
  std::vector<TableRow> body;
  int position = 0;
  for (const InvoiceItem& line : inv.items) {
    // Reads the summary entry before position is raised: item 1 uses entry 0. This relies on the
    // summary holding one entry per item, in the same order.
    const billing::LineMoney& m = money.lines[static_cast<size_t>(position)];
    ++position;
    body.push_back({{cellTheme4(QString::number(position), aligns[0]), cellTheme4(line.itemName, aligns[1], true),
                     cellTheme4(line.hsnCode ? *line.hsnCode : "-", aligns[2]), cellTheme4(quantity(line.quantity), aligns[3]),
                     cellTheme4(line.unit, aligns[4]), cellTheme4(rupees(line.unitPrice), aligns[5]),
                     cellTheme4(rupees(m.taxable), aligns[6]), cellTheme4(quantity(m.rate) + "%", aligns[7]),
                     cellTheme4(rupees(m.total()), aligns[8], true)},
                    {},
                    false});
  }
  // Fills the table up to at least 5 rows, or more if the print settings ask: 2 items with no
  // larger minimum get blank rows numbered 3, 4 and 5. The count is fixed before the loop raises
  // position.
  for (int blank = fillerRows(doc, position, 5); blank > 0; --blank) {
    TableRow filler{{cellTheme4(QString::number(++position), Qt::AlignHCenter)}, {}, false};
    body.push_back(std::move(filler));
  }
  TableStyle ts;
  ts.gridColor = kBoxBorder;
  ts.gridWidth = 0.5;
  ts.headerFill = kBand;
  ts.alternateFill = kBoxFill;
  ts.cellPadding = Insets::symmetric(5, 3.5);
  NodePtr items = std::make_shared<TableNode>(
      // The money columns hold an amount of lakhs on one line; the description wraps.
      std::vector<TableColumn>{{22, 0}, {-1, 3.0}, {-1, 1.5}, {-1, 1.1}, {-1, 1.1}, {-1, 2.2}, {-1, 2.2}, {-1, 1.2}, {-1, 2.5}},
      std::vector<TableRow>{head}, body, ts);

  // An inter-state document's tax is integrated tax, in one column.
  const bool interState = doc.supply.interState;
  // Starts with the two cells common to both forms. An inter-state table ends up with 4 cells,
  // IGST and the total following; a table within one state has 5, with CGST and SGST in place of
  // IGST.
  TableRow hsnHead{{hsnHeaderCell("HSN/SAC"), hsnHeaderCell("Taxable Value")}, kHsnFill, false};
  if (interState) {
    hsnHead.cells.push_back(hsnHeaderCell("IGST Amt"));
  } else {
    hsnHead.cells.push_back(hsnHeaderCell("CGST Amt"));
    hsnHead.cells.push_back(hsnHeaderCell("SGST Amt"));
  }
  hsnHead.cells.push_back(hsnHeaderCell("Total Tax", Qt::AlignRight));
  std::vector<TableRow> hsnRows;
  for (const HsnSummaryItem& r : hsnSummary(inv, money)) {
    // This variable hides the layout function row() until the end of the loop body, so a nested
    // row node cannot be built here by that plain name.
    TableRow row{{hsnCell(r.hsn, Qt::AlignHCenter), hsnCell(rupees(r.money.taxable), Qt::AlignRight)}, {}, false};
    // Must branch the same way as the heading above, or the amounts would stand under the wrong
    // titles.
    if (interState) {
      row.cells.push_back(hsnCell(rupees(r.money.igst), Qt::AlignRight));
    } else {
      row.cells.push_back(hsnCell(rupees(r.money.cgst), Qt::AlignRight));
      row.cells.push_back(hsnCell(rupees(r.money.sgst), Qt::AlignRight));
    }
    row.cells.push_back(hsnCell(rupees(r.money.tax()), Qt::AlignRight, true));
    hsnRows.push_back(std::move(row));
  }
  TableStyle hs;
  hs.gridWidth = 0;
  hs.cellPadding = Insets::symmetric(5, 2.5);
  std::vector<TableColumn> hsnColumns{{-1, 2}, {-1, 2.5}, {-1, 2}, {-1, 2}, {-1, 2}};
  // Drops one width so that 4 columns meet the 4 inter-state cells. Taking the last is enough,
  // because the columns after the taxable value all have the same width entry.
  if (interState) hsnColumns.pop_back();
  // With tax details switched off a tiny spacer takes the table's place, so the list of parts
  // below keeps its order and the closing row still has a node before it.
  NodePtr hsn = !doc.print.taxDetails ? spacer(1, 1) : box(std::make_shared<TableNode>(hsnColumns, std::vector<TableRow>{hsnHead}, hsnRows, hs),
                    BoxStyle{{}, kBoxBorder, 0.5, 0, {}});

  std::vector<NodePtr> bankLines;
  // The namespace is spelled out because the local vector of the same name hides the function. The
  // function returns nothing when the company keeps no bank, and the column then holds at most the
  // payment mode.
  for (const QString& line : invoice_layouts::bankLines(b)) bankLines.push_back(text(line, sized(7.5)));
  if (doc.print.paymentMode)
    bankLines.push_back(row({text("Payment Mode: ", sized(7.5, true).withColor(kAccent)),
                             text(paymentModeName(inv.paymentMode).toUpper(), sized(7.5, true).withColor(kAccent))}));
  std::vector<NodePtr> bankRow;
  // The QR code joins the row only when a payment link was prepared; otherwise the bank lines take
  // the full width.
  if (doc.upiPaymentLink) bankRow.push_back(fixedWidth(qr(*doc.upiPaymentLink, 44), 44));
  bankRow.push_back(flexed(column(bankLines, ColumnStyle{1.5, CrossAlign::Stretch, false}), 1));
  std::vector<NodePtr> closingLines{boxed(column({text("AMOUNT IN WORDS", sized(7.5, true).withColor(kAccent)),
                                                  text(amountInWords(doc), sized(8.5))},
                                                 ColumnStyle{2, CrossAlign::Stretch, false}),
                                          kBoxFill, kBoxBorder, 4, 6),
                                    row(bankRow, RowStyle{8, MainAlign::Start, CrossAlign::Center})};
  if (doc.print.terms)
    closingLines.push_back(column({text("Terms & Conditions:", sized(7.5, true)),
                                   text(doc.terms.isEmpty() ? defaultTermsText() : doc.terms, sized(7).withColor(kTheme4Grey))},
                                  ColumnStyle{2, CrossAlign::Stretch, false}));
  NodePtr closingLeft = column(closingLines, ColumnStyle{6, CrossAlign::Stretch, false});

  std::vector<NodePtr> totals{gst4SummaryRow("Subtotal:", rupees(money.subtotal))};
  // The minus sign is written here because the summary holds the discount as a positive figure; a
  // zero discount gets no row.
  if (money.discount > 0) totals.push_back(gst4SummaryRow("Discount:", "-" + rupees(money.discount)));
  totals.push_back(gst4SummaryRow("Total GST:", rupees(money.tax())));
  // Charge labels come without a colon, so one is added to match the fixed labels of the other
  // rows.
  for (const ChargeLine& c : chargeLines(inv, money)) totals.push_back(gst4SummaryRow(c.label + u':', rupees(c.amount)));
  // Tested against zero rather than for a positive value, because rounding down gives a negative
  // amount: 100.40 rounded to 100 needs a row for -0.40.
  if (money.roundOff != 0) totals.push_back(gst4SummaryRow("Round Off:", rupees(money.roundOff)));
  totals.push_back(box(row({flexed(text("GRAND TOTAL", sized(9, true).withColor(Qt::white)), 1),
                            text(rupees(money.grandTotal), sized(10, true).withColor(Qt::white))},
                           RowStyle{6, MainAlign::Start, CrossAlign::Center}),
                       BoxStyle{kAccent, {}, 0, 3, Insets::symmetric(6, 4)}));
  if (doc.print.receivedAmount) totals.push_back(gst4SummaryRow("Received:", rupees(inv.paidAmount)));
  // Left out for a cancelled invoice, which asks for no payment. The value is red whatever the
  // amount, zero included.
  if (doc.print.balanceAmount && showsAmountDue(inv))
    totals.push_back(gst4SummaryRow("Balance Due:", rupees(inv.balanceDue), true, kTheme4Red));
  // Takes the discount stored on the invoice, while the Discount row above takes the one in the
  // printed summary, so each row has its own condition.
  if (doc.print.youSaved && inv.discountAmount > 0) totals.push_back(gst4SummaryRow("You Saved:", rupees(inv.discountAmount)));
  // The tall spacer under the company name is the room for a signature and stamp.
  NodePtr closingRight = column({boxed(column(totals, ColumnStyle{4, CrossAlign::Stretch, false}), {}, kBoxBorder, 4, 8), spacer(1, 6),
                                 text("For " + b.name, sized(8.5, true, Qt::AlignHCenter)), spacer(1, 25),
                                 text("Authorized Signatory", sized(8, false, Qt::AlignHCenter).withColor(kTheme4Grey))},
                                ColumnStyle{0, CrossAlign::Stretch, false});
  NodePtr closing = row({flexed(closingLeft, 6), flexed(closingRight, 4)}, RowStyle{12, MainAlign::Start, CrossAlign::Start});

  // The tax summary is held to the item table and the closing row to the tax summary, so neither
  // should begin a page apart from what it sums up.
  std::vector<NodePtr> parts{band, parties, items, keepWithPrevious(hsn), keepWithPrevious(closing)};
  // The copy mark goes in front of the band. This works together with marksCopy below: without
  // that flag writeInvoice would put the mark above the content as well.
  if (doc.print.copyLabel) parts.insert(parts.begin(), text(*doc.print.copyLabel, sized(7, true, Qt::AlignRight)));
  // Extends parts with the handover lines, branding footer and acknowledgement slip, so it belongs
  // after the last layout part and before the body column is built.
  appendClosing(parts, doc);
  InvoicePage page;
  page.body = column(parts, ColumnStyle{9, CrossAlign::Stretch, false});
  // The same band opens the body and serves as the header of later pages. The copy mark is a
  // separate part and is not repeated with it.
  page.header = band;
  page.options.page = PageSetup::a4Portrait(24);
  page.options.title = doc.documentTitle + " " + inv.invoiceNumber;
  // Has to stay true as long as the layout inserts the copy mark itself.
  page.marksCopy = true;
  return page;
}

}  // namespace

QByteArray generateGstTheme4Pdf(const PreparedInvoiceDocument& doc) { return writeInvoice(doc, gstTheme4Page); }

}  // namespace invoice_layouts
