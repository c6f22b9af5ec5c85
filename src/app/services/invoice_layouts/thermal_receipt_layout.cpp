#include "core/pdf/pdf_document.h"
#include "services/invoice_layouts/charge_lines.h"
#include "services/invoice_layouts/invoice_document.h"

using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

const QColor kReceiptGrey("#555555");
constexpr double kPointsPerMm = 72.0 / 25.4;

constexpr double kRollMarginMm = 3;

// The two rolls: the printable width of an 80 mm and of a 58 mm roll, the grand total's sizes,
// and whether an item's name takes a line of its own above its quantity, rate and amount (the
// narrow roll has no room for four columns).
struct Roll {
  double printMm;
  double totalLabelSize;
  double totalValueSize;
  bool nameAboveFigures;

  double contentWidth() const { return (printMm - 2 * kRollMarginMm) * kPointsPerMm; }
};
constexpr Roll kRoll80{72, 10, 10.5, false};
constexpr Roll kRoll58{48, 8, 8.5, true};

NodePtr centred(const QString& s, double size = 7, bool bold = false) { return text(s, sized(size, bold, Qt::AlignHCenter)); }
// Rules drawn across the whole roll, as tall as a line of 7 pt text so the receipt keeps its
// rhythm (dashes typed as text end short of the edge in the document font).
NodePtr receiptRule(bool dashed) {
  return box(rule(0.6, Qt::black, dashed), BoxStyle{{}, {}, 0, 0, Insets::symmetric(0, 4)});
}
NodePtr solidRule() { return receiptRule(false); }
NodePtr dottedRule() { return receiptRule(true); }

constexpr double kEndsGap = 4;

// A label at the left of a line and a value at its right. Where the two do not fit side by side
// whole (a crore's total on the narrow roll), the value goes under the label, at the right, and
// neither is broken.
NodePtr ends(NodePtr left, NodePtr right, const Roll& roll) {
  const double room = roll.contentWidth();
  if (measureNode(left, room).width() + kEndsGap + measureNode(right, room).width() > room)
    return column({std::move(left), row({flexSpacer(), std::move(right)})}, ColumnStyle{1, CrossAlign::Stretch, false});
  return row({flexed(std::move(left), 1), std::move(right)}, RowStyle{kEndsGap, MainAlign::Start, CrossAlign::Center});
}

NodePtr thermalSummaryRow(const QString& label, const QString& value, const Roll& roll) {
  return ends(text(label, sized(7.5)), text(value, sized(7.5)), roll);
}


// The four columns of an item line share the roll's width in these parts.
constexpr double kItemGap = 2;
constexpr double kNameParts = 4, kQtyParts = 1, kFigureParts = 2;

NodePtr itemLine(NodePtr name, NodePtr qty, NodePtr price, NodePtr amount) {
  return row({flexed(std::move(name), kNameParts), flexed(std::move(qty), kQtyParts), flexed(std::move(price), kFigureParts),
              flexed(std::move(amount), kFigureParts)},
             RowStyle{kItemGap, MainAlign::Start, CrossAlign::Start});
}

// Whether a line's quantity, rate and amount each fit their column whole; a crore's amount does
// not, and a figure is never broken across lines.
bool figuresFitColumns(const NodePtr& qty, const NodePtr& price, const NodePtr& amount, const Roll& roll) {
  const double room = roll.contentWidth();
  const double part = (room - 3 * kItemGap) / (kNameParts + kQtyParts + 2 * kFigureParts);
  return measureNode(qty, room).width() <= part * kQtyParts && measureNode(price, room).width() <= part * kFigureParts &&
         measureNode(amount, room).width() <= part * kFigureParts;
}

InvoicePage thermalReceiptPage(const PreparedInvoiceDocument& doc, const Roll& roll) {
  const Invoice& inv = doc.invoice;
  const Business& b = doc.printBusiness;
  std::vector<NodePtr> parts{centred(b.name.toUpper(), companyNameSize(doc, 12), true)};
  if (hasText(b.tagline) ) parts.push_back(text(*b.tagline, sized(7, false, Qt::AlignHCenter).withColor(kReceiptGrey)));
  if (b.address && !b.address->isEmpty()) parts.push_back(centred(*b.address));
  parts.push_back(centred("Ph: " + b.phone));
  if (b.gstin && !b.gstin->isEmpty()) parts.push_back(centred("GSTIN: " + *b.gstin, 7.5, true));
  // The roll has no title line, so a cancelled document says so in a line of its own.
  if (inv.isCancelled) parts.push_back(centred("*** CANCELLED ***", 9, true));
  parts.push_back(solidRule());
  parts.push_back(
      ends(text("Bill: " + inv.invoiceNumber, sized(7.5, true)), text("Date: " + shownDate(inv.date), sized(7)), roll));
  const QString mode = doc.print.paymentMode ? "Mode: " + paymentModeName(inv.paymentMode).toUpper() : QString();
  parts.push_back(ends(text("Cust: " + inv.partyName, sized(7)), text(mode, sized(7)), roll));
  if (hasText(doc.billToAddress)) {
    parts.push_back(text("Addr: " + doc.billToAddress->trimmed(), sized(6.5).withColor(QColor("#333333"))));
  }
  const bool payment = inv.type == InvoiceType::paymentIn || inv.type == InvoiceType::paymentOut;
  if (!payment) parts.push_back(text("Place of Supply: " + supplyStateText(doc), sized(6.5)));
  for (const QString& line : documentDetailLines(inv)) parts.push_back(text(line, sized(6.5)));
  parts.push_back(solidRule());

  if (payment) {
    const bool in = inv.type == InvoiceType::paymentIn;
    parts.push_back(centred(in ? "PAYMENT RECEIPT" : "PAYMENT VOUCHER", 9, true));
    parts.push_back(solidRule());
    parts.push_back(ends(text(in ? "Amount Received:" : "Amount Paid:", sized(8, true)),
                         text(inr(inv.grandTotal), sized(9, true)), roll));
    if (hasText(inv.notes)) parts.push_back(text("Notes: " + *inv.notes, sized(6.5, false, Qt::AlignHCenter)));
    parts.push_back(solidRule());
  } else {
    if (roll.nameAboveFigures) {
      parts.push_back(ends(text("Item / Qty x Rate", sized(7, true)), text("Amt", sized(7, true)), roll));
    } else {
      parts.push_back(itemLine(text("Item", sized(7, true)), text("Qty", sized(7, true, Qt::AlignHCenter)),
                               text("Rate", sized(7, true, Qt::AlignRight)), text("Amt", sized(7, true, Qt::AlignRight))));
    }
    parts.push_back(dottedRule());
    const billing::DocumentSummary money = printedSummary(doc);
    size_t at = 0;
    for (const InvoiceItem& line : inv.items) {
      const QString lineAmount = amount2(money.lines[at++].total());
      NodePtr qty = text(rate(line.quantity), sized(7, false, Qt::AlignHCenter));
      NodePtr price = text(amount2(line.unitPrice), sized(7, false, Qt::AlignRight));
      NodePtr amount = text(lineAmount, sized(7, true, Qt::AlignRight));
      // A line whose figures do not fit the columns is printed as the narrow roll prints every
      // line: its name, then quantity x rate and the amount.
      if (roll.nameAboveFigures || !figuresFitColumns(qty, price, amount, roll)) {
        parts.push_back(text(line.itemName, sized(7)));
        parts.push_back(ends(text(rate(line.quantity) + " x " + amount2(line.unitPrice), sized(7)),
                             text(lineAmount, sized(7, true)), roll));
        continue;
      }
      parts.push_back(itemLine(text(line.itemName, sized(7)), std::move(qty), std::move(price), std::move(amount)));
    }
    parts.push_back(solidRule());
    parts.push_back(thermalSummaryRow("Subtotal", inr(money.subtotal), roll));
    if (money.tax() != 0) parts.push_back(thermalSummaryRow("Total GST", inr(money.tax()), roll));
    for (const ChargeLine& c : chargeLines(inv, money)) parts.push_back(thermalSummaryRow(c.label, inr(c.amount), roll));
    if (money.discount > 0) parts.push_back(thermalSummaryRow("Discount", "-" + inr(money.discount), roll));
    if (money.roundOff != 0) parts.push_back(thermalSummaryRow("Round Off", inr(money.roundOff), roll));
    parts.push_back(dottedRule());
    parts.push_back(ends(text("GRAND TOTAL", sized(roll.totalLabelSize, true)),
                         text(inr(money.grandTotal), sized(roll.totalValueSize, true)), roll));
    parts.push_back(dottedRule());
    if (doc.print.receivedAmount) parts.push_back(thermalSummaryRow("Paid / Cash", inr(inv.paidAmount), roll));
    if (doc.print.balanceAmount && inv.balanceDue > 0 && showsAmountDue(inv))
      parts.push_back(thermalSummaryRow("Balance Due", inr(inv.balanceDue), roll));
  }
  if (doc.upiPaymentLink) {
    parts.push_back(column({qr(*doc.upiPaymentLink, 50), text("Scan with GPay/PhonePe/Paytm", sized(6).withColor(kReceiptGrey))},
                           ColumnStyle{2, CrossAlign::Center, false}));
  }
  if (NodePtr handover = handoverLines(doc, true)) parts.push_back(handover);
  parts.push_back(centred("Thank you! Visit again!", 8, true));
  if (doc.showBranding) {
    parts.push_back(buildZelkBooksFooterAd(doc.brandingType, b.name, doc.customBrandingBadge, doc.companyLogo,
                                           doc.customBrandingSubtitle, doc.customBrandingTitle, doc.productLogo, true));
  }
  if (NodePtr slip = acknowledgementSlip(doc, true)) parts.push_back(slip);
  parts.push_back(spacer(1, 8));
  InvoicePage page;
  page.body = column(parts, ColumnStyle{2, CrossAlign::Stretch, false});
  page.options.page = PageSetup::roll(roll.printMm, kRollMarginMm * kPointsPerMm);
  page.options.title = inv.invoiceNumber;
  return page;
}

InvoicePage roll80Page(const PreparedInvoiceDocument& doc) { return thermalReceiptPage(doc, kRoll80); }
InvoicePage roll58Page(const PreparedInvoiceDocument& doc) { return thermalReceiptPage(doc, kRoll58); }

}  // namespace

QByteArray generateThermalReceiptPdf(const PreparedInvoiceDocument& doc) { return writeInvoice(doc, roll80Page); }
QByteArray generateThermal58ReceiptPdf(const PreparedInvoiceDocument& doc) { return writeInvoice(doc, roll58Page); }

}  // namespace invoice_layouts
