/*
 * Lays out a payment slip as a tree of PDF nodes, writes it to bytes and hands these to the
 * printing plugin. paymentSlipPdf() gathers the parts from top to bottom in one vector, leaving
 * out optional lines that have no value, and stacks them in a single column. Printing and
 * previewing both start from that function and from the same job name, so they show the same
 * document. Wording and accent colours come from the side, the figures from the caller.
 */
#include "screens/payments/payment_slip.h"

#include "core/pdf/pdf_document.h"
#include "models/shown_date.h"
#include "platform/platform_plugin.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"

#include <stdexcept>

namespace zelk {

using namespace pdf;

namespace {

TextStyle style(double size, bool bold = false, const QColor& color = Qt::black, Qt::Alignment align = Qt::AlignLeft) {
  TextStyle s;
  s.size = size;
  s.bold = bold;
  s.color = color;
  // Vertical centring is added for every text, so callers pass the horizontal alignment alone.
  s.align = align | Qt::AlignVCenter;
  return s;
}

NodePtr apart(std::vector<NodePtr> children, CrossAlign cross = CrossAlign::Center) {
  return row(std::move(children), RowStyle{12, MainAlign::SpaceBetween, cross});
}

// Looks the plugin up on each call. A missing one becomes an exception here, so that the print and
// preview functions can use the reference without a check of their own.
PrintingPlugin& printing() {
  auto* plugin = platformRegistry().get<PrintingPlugin>(QString::fromLatin1(channels::kPrinting));
  if (!plugin) throw std::runtime_error("printing is not available");
  return *plugin;
}

}  // namespace

QByteArray paymentSlipPdf(const PaymentSide& side, const PaymentSlipValues& v) {

  // Without a company, or with an empty name, a general heading stands in, so the slip never
  // starts with a blank line. GSTIN and phone are tested trimmed, so one made only of blanks adds
  // no line.
  std::vector<NodePtr> company{
      text(v.company && !v.company->name.isEmpty() ? v.company->name : QStringLiteral("My Business"), style(14, true))};
  if (v.company && v.company->gstin && !v.company->gstin->trimmed().isEmpty()) {
    company.push_back(text(QStringLiteral("GSTIN: ") + *v.company->gstin, style(8)));
  }
  if (v.company && !v.company->phone.trimmed().isEmpty()) {
    company.push_back(text(QStringLiteral("Phone: ") + v.company->phone, style(8)));
  }
  NodePtr title = column({text(side.slipTitle, style(12, true, side.slipColour, Qt::AlignRight)),
                          text(side.slipNumberLine + v.number, style(8, false, Qt::black, Qt::AlignRight)),
                          text(QStringLiteral("Date: ") + shownDate(v.date), style(8, false, Qt::black, Qt::AlignRight))},
                         ColumnStyle{2, CrossAlign::End, false});
  std::vector<NodePtr> parts{apart({flexed(column(company, ColumnStyle{2, CrossAlign::Stretch, false}), 1), title},
                                   CrossAlign::Start),
                             spacer(1, 6), rule(1, QColor("#BDBDBD")), spacer(1, 10)};

  // The name is the flexed child and takes the width left over, which keeps the row in shape when
  // the phone is absent and the name stands alone. The payment mode row below works the same way.
  std::vector<NodePtr> payer{flexed(text(side.slipPartyLine + v.partyName, style(10, true)), 1)};
  if (!v.partyPhone.isEmpty()) payer.push_back(text(QStringLiteral("Phone: ") + v.partyPhone, style(9)));
  parts.push_back(box(apart(payer), BoxStyle{QColor("#F5F5F5"), Qt::black, 0, 0, Insets::all(8)}));
  parts.push_back(spacer(1, 12));

  std::vector<NodePtr> mode{flexed(text(QStringLiteral("Payment Mode: ") + v.paymentMode, style(9)), 1)};
  if (!v.reference.isEmpty()) mode.push_back(text(QStringLiteral("Ref / Cheque No: ") + v.reference, style(9)));
  parts.push_back(apart(mode));
  parts.push_back(spacer(1, 12));

  parts.push_back(box(apart({text(side.slipAmountLine, style(11, true)),
                             text(formatPdfRupees(v.amount), style(14, true, side.slipAmountColour))}),
                      BoxStyle{side.slipAmountFill, side.slipColour, 1, 0, Insets::all(12)}));
  parts.push_back(spacer(1, 12));

  // A payment without links skips the heading, the table and their spacing together, so no empty
  // table is printed.
  if (!v.settled.empty()) {
    parts.push_back(text(side.slipSettledHeading, style(9, true)));
    parts.push_back(spacer(1, 4));
    const TableRow header{{text(side.numberColumn, style(8, true)),
                           text(QStringLiteral("Settled Amount"), style(8, true))},
                          QColor(),
                          false};
    std::vector<TableRow> body;
    body.reserve(v.settled.size());
    for (const PaymentLinkEntry& entry : v.settled) {
      body.push_back(
          {{text(entry.invoiceNumber, style(8)), text(formatPdfRupees(entry.amount), style(8))}, QColor(), false});
    }
    TableStyle table;
    table.gridColor = QColor("#E0E0E0");
    table.gridWidth = 1;
    table.headerFill = QColor("#EEEEEE");
    // Cut between rows over as many pages as the list needs, its header repeated on each.
    parts.push_back(std::make_shared<TableNode>(std::vector<TableColumn>{{-1, 1}, {-1, 1}},
                                                std::vector<TableRow>{header}, std::move(body), table));
    parts.push_back(spacer(1, 16));
  }

  // Takes up the spare height and so pushes the signature row down to the bottom edge. It relies
  // on fillPage being set below, as a column only as tall as its content would have no height to
  // spare.
  parts.push_back(flexSpacer());
  NodePtr signature = column({fixedWidth(rule(1, QColor("#616161")), 80), spacer(1, 2),
                              text(QStringLiteral("Authorized Signatory"), style(8, false, Qt::black, Qt::AlignHCenter))},
                             ColumnStyle{0, CrossAlign::Center, false});
  parts.push_back(keepWithPrevious(
      apart({text(side.slipFooter, style(7, false, QColor("#757575"))),
             fixedWidth(signature, 110)},
            CrossAlign::End)));

  DocumentOptions options;
  options.page = PageSetup::a5Portrait(20);
  options.fillPage = true;
  // The title takes the number unchanged; the replacing of characters concerns only the job name.
  options.title = side.documentTitle + v.number;
  return writePdf(column(parts, ColumnStyle{0, CrossAlign::Stretch, false}), options);
}

// The two rules take different input. printJobName() is given the prefix along with the number,
// while sharedFileName() works on an invoice, so a temporary one carrying nothing but the number
// is made and the prefix is put in front of the result.
QString paymentSlipJobName(const PaymentSide& side, const QString& number) {
  if (!side.jobNameKeepsBlanks) return PdfInvoiceService::printJobName(side.jobPrefix, number);
  Invoice named;
  named.invoiceNumber = number;
  return side.jobPrefix + PdfInvoiceService::sharedFileName(named);
}

PrintFormat paymentSlipPrintFormat() {
  // Must stay the same setup as in paymentSlipPdf(), or the format given to the printer would no
  // longer fit the page that was laid out. Only the left margin is passed on.
  const PageSetup a5 = PageSetup::a5Portrait(20);
  return {QStringLiteral("A5"), a5.size, a5.margins.left};
}

PrintOutcome printPaymentSlip(const PaymentSide& side, const PaymentSlipValues& values) {
  return throwIfFailed(printing().printPdf(paymentSlipPdf(side, values), paymentSlipJobName(side, values.number),
                                          paymentSlipPrintFormat()));
}

PrintOutcome previewPaymentSlip(const PaymentSide& side, const PaymentSlipValues& values) {
  // The preview is given no print format, and a failure is reported with a message of its own.
  return throwIfFailed(printing().previewPdf(paymentSlipPdf(side, values), paymentSlipJobName(side, values.number)),
                       "the document could not be read");
}

}  // namespace zelk
