/*
 * Builds a sideways A4 invoice: a header, a ten-column item table, and a bottom row with words,
 * totals and signature. The page function turns the prepared document into a tree of nodes and
 * takes its line and total figures from one printed summary, so the table and the totals box share
 * the same rounding. It is handed to writeInvoice, which calls it for each copy, and again for
 * each trial when the table is to fill the sheet.
 */
#include "core/pdf/pdf_document.h"
#include "services/invoice_layouts/charge_lines.h"
#include "services/invoice_layouts/invoice_document.h"
#include "services/pdf_invoice_service.h"

using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

const QColor kDarkSlate("#1E293B");
const QColor kLandscapeSlate("#94A3B8");
const QColor kLandscapeGrey("#64748B");


InvoicePage landscapeTheme2Page(const PreparedInvoiceDocument& doc) {
  const Invoice& inv = doc.invoice;
  const Business& b = doc.printBusiness;
  // Both a missing and an empty value print as a dash, so the label before it is never left
  // hanging.
  auto dash = [](const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : QStringLiteral("-"); };

  std::vector<NodePtr> left{text(b.name.toUpper(), sized(companyNameSize(doc, 16), true).withColor(kDarkSlate))};
  if (b.address && !b.address->isEmpty()) left.push_back(text(*b.address, sized(8.5)));
  left.push_back(text("Ph: " + b.phone + " | GSTIN: " + dash(b.gstin), sized(8.5)));

  std::vector<NodePtr> right{text(doc.documentTitle + " (LANDSCAPE)", sized(10, true).withColor(kDarkSlate)),
                             text("Invoice #: " + inv.invoiceNumber, sized(8.5, true)),
                             text("Date: " + shownDate(inv.date) + " | Party: " + inv.partyName, sized(8)),
                             text("Place of Supply: " + supplyStateText(doc), sized(8))};
  for (const QString& line : documentDetailLines(inv)) right.push_back(text(line, sized(8)));
  if (hasText(doc.billToAddress)) right.push_back(text("Bill To: " + doc.billToAddress->trimmed(), sized(7.5).withColor(kLandscapeGrey)));
  // A ship-to address equal to the bill-to one is left out rather than printed twice.
  if (hasText(doc.shipToAddress) && doc.shipToAddress != doc.billToAddress) {
    right.push_back(text("Ship To: " + doc.shipToAddress->trimmed(), sized(7.5).withColor(kLandscapeGrey)));
  }
  NodePtr header = row({flexed(column(left, ColumnStyle{2, CrossAlign::Stretch, false}), 1),
                        fixedWidth(box(column(right, ColumnStyle{2, CrossAlign::Stretch, false}), BoxStyle{{}, kLandscapeSlate, 1, 0, Insets::all(6)}), 300)},
                       RowStyle{16, MainAlign::Start, CrossAlign::Start});

  const char* const headings[] = {"#", "Item Name", "HSN", "Qty", "Unit", "Rate (INR)", "Discount", "Tax Rate", "Tax Amount", "Total (INR)"};
  // One entry per heading, in the same order. The first column is 22 wide; the others give -1 and
  // share the remaining width by weight, so Item Name at 4 gets four times the width of Qty at 1.
  std::vector<TableColumn> cols{{22, 0}, {-1, 4}, {-1, 1.5}, {-1, 1}, {-1, 1}, {-1, 1.6}, {-1, 1.4}, {-1, 1.2}, {-1, 1.5}, {-1, 1.7}};
  TableRow head;
  for (int i = 0; i < 10; ++i) {
    // Columns from index 5, the rate, are right-aligned to match the number style of the body
    // cells. Moving a column means changing this limit too.
    head.cells.push_back(text(headings[i], sized(8, true, i >= 5 ? Qt::AlignRight : Qt::AlignLeft).withColor(Qt::white)));
  }
  const billing::DocumentSummary money = printedSummary(doc);
  std::vector<TableRow> body;
  int position = 0;
  for (const InvoiceItem& line : inv.items) {
    // The summary must hold one entry per invoice item, in the same order. Position is the index
    // here and, once raised, the printed number: the first item reads entry 0 and prints 1.
    const billing::LineMoney& m = money.lines[static_cast<size_t>(position)];
    ++position;
    const TextStyle cell = sized(7.5);
    const TextStyle num = sized(7.5, false, Qt::AlignRight);
    body.push_back({{text(QString::number(position), cell), text(line.itemName, cell), text(line.hsnCode ? *line.hsnCode : "-", cell),
                     text(rate(line.quantity), cell), text(line.unit, cell), text(amount2(line.unitPrice), num),
                     text(amount2(line.discount), num), text(rate(m.rate) + "%", num), text(amount2(m.tax()), num),
                     text(amount2(m.total()), num)},
                    {},
                    false});
  }
  // Blank rows carry on the numbering: 3 items with a minimum of 6 add rows 4, 5 and 6. Each has
  // only its number cell. This is also how a trial with more rows makes the page longer.
  for (int blank = fillerRows(doc, position, 0); blank > 0; --blank) body.push_back({{text(QString::number(++position), sized(7.5))}, {}, false});
  TableStyle ts;
  ts.gridColor = kLandscapeSlate;
  ts.gridWidth = 0.5;
  ts.headerFill = kDarkSlate;
  ts.cellPadding = Insets::symmetric(4, 3);
  NodePtr table = std::make_shared<TableNode>(cols, std::vector<TableRow>{head}, body, ts);

  std::vector<NodePtr> wordLines{text("Amount in Words: " + amountInWords(doc), sized(8, true))};
  if (const QStringList bank = bankLines(b); !bank.isEmpty()) wordLines.push_back(text(bank.join(" | "), sized(7.5)));
  // The setting decides whether terms are printed at all; empty terms then fall back to the
  // standard sentence.
  if (doc.print.terms)
    wordLines.push_back(
        text("Terms: " + (doc.terms.isEmpty() ? QStringLiteral("Subject to local jurisdiction.") : doc.terms), sized(7)));
  NodePtr words = column(wordLines, ColumnStyle{3, CrossAlign::Stretch, false});
  std::vector<NodePtr> totalRows{gst4SummaryRow("Subtotal", inr(money.subtotal)),
                                 gst4SummaryRow("Total GST", inr(money.tax()))};
  for (const ChargeLine& c : chargeLines(inv, money)) totalRows.push_back(gst4SummaryRow(c.label, inr(c.amount)));
  // The minus is written as text because the amount is positive here. Round Off below may have
  // either sign, so it is tested against 0 and prints its own.
  if (money.discount > 0) totalRows.push_back(gst4SummaryRow("Discount", "- " + inr(money.discount)));
  if (money.roundOff != 0) totalRows.push_back(gst4SummaryRow("Round Off", inr(money.roundOff)));
  totalRows.push_back(gst4SummaryRow("Grand Total", inr(money.grandTotal), true));
  // The balance comes from the stored invoice, not from the summary used for the rows above.
  if (doc.print.balanceAmount && showsAmountDue(inv))
    totalRows.push_back(gst4SummaryRow("Balance Due", inr(inv.balanceDue), true));
  NodePtr totals = fixedWidth(
      box(column(totalRows, ColumnStyle{3, CrossAlign::Stretch, false}), BoxStyle{{}, kLandscapeSlate, 1, 0, Insets::all(6)}),
      200);
  NodePtr signature = column({text("For : " + b.name, sized(8, true, Qt::AlignHCenter)), spacer(1, 25),
                              text("Authorized Signatory", sized(7.5, false, Qt::AlignHCenter))},
                             ColumnStyle{0, CrossAlign::Center, false});
  NodePtr bottom = row({flexed(words, 1), totals, fixedWidth(signature, 160)}, RowStyle{16, MainAlign::SpaceBetween, CrossAlign::End});

  // The flexible gap takes the spare height of the filled page and pushes the bottom row to its
  // foot. The table comes before it, so blank rows use up this gap first.
  std::vector<NodePtr> parts{header, table, flexSpacer(), keepWithPrevious(bottom)};
  appendClosing(parts, doc);
  InvoicePage page;
  page.body = column(parts, ColumnStyle{10, CrossAlign::Stretch, false});
  // The same node stands in the body for the first page and here for the repeats. Switching
  // repeats off clears only this one.
  page.header = header;
  // For a sheet, settledPage later replaces the paper size but keeps the sideways turn and this
  // margin.
  page.options.page = PageSetup::a4Landscape(20);
  page.options.fillPage = true;
  page.options.title = doc.documentTitle + " " + inv.invoiceNumber;
  return page;
}

}  // namespace

QByteArray generateLandscapeTheme2Pdf(const PreparedInvoiceDocument& doc) { return writeInvoice(doc, landscapeTheme2Page); }

}  // namespace invoice_layouts
