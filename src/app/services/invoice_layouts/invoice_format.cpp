/*
 * Turns a prepared invoice and a layout's build function into PDF bytes, and holds the money, text
 * and closing-block helpers that go into such a page. writeInvoice sets the amount form, then
 * makes one document part per copy: settledPage runs the build function and lays the print
 * settings over its page, and expandedPage may grow the item table. The amount helpers read a
 * per-thread form at the moment a text node is made, so a page has to be built while an
 * AmountFormScope is alive. One document can call its build function many times, so that function
 * should depend on nothing but the document it is given.
 */
#include "services/invoice_layouts/invoice_document.h"

#include "core/pdf/pdf_document.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

// The books' one rounding rule, so a printed amount never differs from the screen's.
QString fixed(double value, int decimals) { return fixedDecimals(value, decimals); }

// Rounds to three decimals and then drops the zeros at the end: 2.5 goes "2.500" to "2.5", and 12
// goes "12.000" to "12." to "12". A positive minDecimals puts back a single ".0" when no decimals
// are left, whatever its size, so 12 becomes "12.0".
QString trimmedDecimals(double value, int minDecimals) {
  QString s = fixed(value, 3);
  while (s.contains('.') && s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  if (minDecimals > 0 && !s.contains('.')) s += ".0";
  // A tiny negative value can round to zero and keep its sign. This runs after ".0" is added,
  // hence the two spellings.
  if (s == "-0" || s == "-0.0") s.remove(0, 1);
  return s;
}

// How amounts are formed while a document is written; outside that, the plain form.
thread_local AmountForm amountForm;

// Grouped or plain, the books' one rounding and never "-0.00".
QString formedAmount(double value, int decimals) {
  // With decimals switched off the caller's count gives way to 0, so in the plain form 1234.6
  // prints as "1235".
  const int places = amountForm.decimals ? decimals : 0;
  return amountForm.grouping ? formatIndianNumber(value, places) : fixed(value, places);
}

NodePtr signatureLines(const QString& heading) {
  const TextStyle label = sized(7.5);
  return box(column({text(heading, sized(8, true)), text(QStringLiteral("Name: ____________________"), label),
                     text(QStringLiteral("Signature: ________________"), label)},
                    ColumnStyle{4, CrossAlign::Stretch, false}),
             BoxStyle{{}, QColor("#CBD5E1"), 0.6, 2, Insets::symmetric(6, 5)});
}

// The page the settings give a layout's page: the sheet and its turn (the landscape layout
// stays sideways), the space on top, the text size, and the copy's mark when the layout does
// not draw it.
InvoicePage settledPage(const PreparedInvoiceDocument& doc, InvoiceBuild build) {
  InvoicePage page = build(doc);
  const PrintChoices& print = doc.print;
  PageSetup& setup = page.options.page;
  // A page as long as its content has no sheet to choose, so it keeps its own size and margins.
  // The top space and text scale below still apply to it.
  if (!setup.heightFromContent) {
    // Read before setup is replaced, because the new sheet no longer knows how the layout was
    // turned. The setting can turn an upright layout sideways, but not a sideways one upright.
    const bool sideways = setup.size.width() > setup.size.height();
    const Insets margins = setup.margins;
    setup = PageSetup::sheet(print.paperSize, sideways || print.landscape, 0);
    setup.margins = margins;
  }
  // Millimetres to points, 72 to the inch of 25.4 mm: 10 mm adds about 28.3 points. A negative
  // setting counts as 0.
  setup.margins.top += std::max(0.0, print.extraTopMm) * 72.0 / 25.4;
  page.options.scale = print.textScale > 0 ? print.textScale : 1;
  if (print.copyLabel && !page.marksCopy) {
    // The mark goes above the body in the normal flow, so it takes height and counts when pages
    // are measured.
    page.body = column({text(*print.copyLabel, sized(7, true, Qt::AlignRight)), page.body}, ColumnStyle{4, CrossAlign::Stretch, false});
  }
  // Drops only the header meant for repeating. One that the layout also put in its body is still
  // printed there.
  if (!print.repeatHeader) page.header = nullptr;
  return page;
}

// Runs a full layout just to count its pages, so each call costs about as much as laying out the
// document.
size_t pageCount(const InvoicePage& page) {
  return layoutPages(std::vector<DocumentPart>{{page.body, page.header}}, page.options).pages.size();
}

// The item table grown with blank lines for as long as the document keeps its page count.
InvoicePage expandedPage(PreparedInvoiceDocument doc, InvoiceBuild build, InvoicePage page) {
  // The count to keep, taken before any blank line is added. The document comes in by value
  // because each try overwrites its minimumRows.
  const size_t pages = pageCount(page);
  // Starts at the rows already asked for or filled by items, as a lower minimum would add no blank
  // line.
  int fits = std::max(doc.print.minimumRows, static_cast<int>(doc.invoice.items.size()));
  // Builds and measures the page with this many rows. Only a success replaces page and fits, so
  // the two belong together after a failed try as well.
  auto tryRows = [&](int rows) {
    doc.print.minimumRows = rows;
    InvoicePage tried = settledPage(doc, build);
    if (pageCount(tried) > pages) return false;
    page = std::move(tried);
    fits = rows;
    return true;
  };
  // Steps double to find a failing count quickly. With 5 items and room for 30 rows it tries 13
  // and 29, which fit, then 61, which does not.
  int step = 8;
  // Stays -1 when no try fails, and then the halving loop below is skipped.
  int over = -1;
  // A page holds a few dozen lines at most; the bound keeps a layout that never grows finite.
  while (fits < 1000) {
    if (!tryRows(fits + step)) {
      over = fits + step;
      break;
    }
    step *= 2;
  }
  // Halves the gap between the largest count known to fit and the smallest known not to, until
  // they are neighbours. From 29 and 61 it tries 45, 37, 33, 31 and 30, and ends with 30. This
  // relies on more rows never needing fewer pages.
  while (over > fits + 1) {
    const int middle = fits + (over - fits) / 2;
    if (!tryRows(middle)) over = middle;
  }
  return page;
}

}  // namespace

// The old form is saved in the initialiser, before the body overwrites it, so scopes can be nested
// on one thread if they end in reverse order.
AmountFormScope::AmountFormScope(const PrintChoices& print) : previous_(amountForm) {
  amountForm = AmountForm{print.amountDecimals, print.amountGrouping};
}
// Runs on an exception too, so a failed build does not leave its form behind for the next document
// on this thread.
AmountFormScope::~AmountFormScope() { amountForm = previous_; }

// Two decimals at most: none when the current form has decimals switched off.
QString amount2(double value) { return formedAmount(value, 2); }


QByteArray writeInvoice(const PreparedInvoiceDocument& doc, InvoiceBuild build) {
  const AmountFormScope form(doc.print);
  std::vector<std::optional<QString>> marks(doc.print.copies.begin(), doc.print.copies.end());
  // No copies asked for still means one document. Its empty mark makes settledPage add no copy
  // line.
  if (marks.empty()) marks.push_back(std::nullopt);
  std::vector<DocumentPart> parts;
  DocumentOptions options;
  for (const std::optional<QString>& mark : marks) {
    // Each copy gets its own document, as its label is part of what the build function sees and
    // may change how much room the table has.
    PreparedInvoiceDocument copy = doc;
    copy.print.copyLabel = mark;
    InvoicePage page = settledPage(copy, build);
    // Only a sheet has a fixed height to fill; a page that grows with its content would take blank
    // lines without end.
    if (copy.print.expandTable && !page.options.page.heightFromContent) page = expandedPage(copy, build, std::move(page));
    // The writer takes one set of options for all parts, and the last copy's are the ones that
    // remain.
    options = page.options;
    parts.push_back({page.body, page.header});
  }
  return writePdf(parts, options);
}

// The larger of the two minimums wins: 3 lines with a layout minimum of 8 and a setting of 5 give
// 5 blank rows. It is 0 once the lines reach that number.
int fillerRows(const PreparedInvoiceDocument& doc, int lines, int layoutMinimum) {
  return std::max(0, std::max(layoutMinimum, doc.print.minimumRows) - lines);
}

// A scale of zero or less counts as unset and leaves the layout's size alone.
double companyNameSize(const PreparedInvoiceDocument& doc, double size) {
  return size * (doc.print.companyNameScale > 0 ? doc.print.companyNameScale : 1);
}

// Gives null when no setting asks for anything, so a caller must test the result before adding it.
NodePtr handoverLines(const PreparedInvoiceDocument& doc, bool narrow) {
  const PrintChoices& print = doc.print;
  std::vector<NodePtr> lines;
  if (print.partyBalance) {
    const double balance = *print.partyBalance;
    // The sign is told in words and the amount printed without it: -250 reads "(to pay)" with 250.
    // Anything within 0.004 of zero counts as settled and names no side.
    const QString side = balance > 0.004 ? QStringLiteral(" (to receive)") : balance < -0.004 ? QStringLiteral(" (to pay)") : QString();
    lines.push_back(text(QStringLiteral("Current Balance of ") + doc.invoice.partyName + side + ": " + rupees(std::abs(balance)),
                         sized(8, true)));
  }
  std::vector<NodePtr> boxes;
  if (!narrow && print.receivedBy) boxes.push_back(flexed(signatureLines(QStringLiteral("Received By")), 1));
  if (!narrow && print.deliveredBy) boxes.push_back(flexed(signatureLines(QStringLiteral("Delivered By")), 1));
  if (narrow) {
    // A roll has room for one line each.
    if (print.receivedBy) lines.push_back(text(QStringLiteral("Received By: ____________________"), sized(7)));
    if (print.deliveredBy) lines.push_back(text(QStringLiteral("Delivered By: ____________________"), sized(7)));
  } else if (!boxes.empty()) {
    lines.push_back(row(std::move(boxes), RowStyle{10, MainAlign::Start, CrossAlign::Stretch}));
  }
  if (lines.empty()) return nullptr;
  return column(std::move(lines), ColumnStyle{5, CrossAlign::Stretch, false});
}

// Adds the optional blocks after the layout's own parts, in the order handover, branding, slip.
// Each is tied to the part before it, so parts should already hold the block they are to follow.
void appendClosing(std::vector<NodePtr>& parts, const PreparedInvoiceDocument& doc) {
  if (NodePtr handover = handoverLines(doc)) parts.push_back(keepWithPrevious(handover));
  if (doc.showBranding) {
    parts.push_back(keepWithPrevious(buildZelkBooksFooterAd(doc.brandingType, doc.printBusiness.name, doc.customBrandingBadge,
                                                            doc.companyLogo, doc.customBrandingSubtitle, doc.customBrandingTitle,
                                                            doc.productLogo)));
  }
  if (NodePtr slip = acknowledgementSlip(doc)) parts.push_back(keepWithPrevious(slip));
}

// Null when the setting is off. The narrow form puts date and signature under each other, the wide
// one side by side in equal halves.
NodePtr acknowledgementSlip(const PreparedInvoiceDocument& doc, bool narrow) {
  if (!doc.print.acknowledgement) return nullptr;
  const Invoice& inv = doc.invoice;
  const QString what = QStringLiteral("Received from ") + doc.printBusiness.name + " the " + doc.documentTitle.toLower() + " No. " +
                       inv.invoiceNumber + " dated " + shownDate(inv.date) + " for " + rupees(inv.grandTotal) + ".";
  std::vector<NodePtr> lines{rule(0.6, QColor("#64748B"), true),
                             text(QStringLiteral("ACKNOWLEDGEMENT"), sized(9, true, Qt::AlignHCenter)),
                             text(QStringLiteral("Party: ") + inv.partyName, sized(8, true)), text(what, sized(8))};
  const NodePtr date = text(QStringLiteral("Date: ____________"), sized(7.5));
  const NodePtr sign = text(QStringLiteral("Receiver's Signature: ________________"), sized(7.5, false, narrow ? Qt::AlignLeft : Qt::AlignRight));
  if (narrow) {
    lines.push_back(date);
    lines.push_back(sign);
  } else {
    lines.push_back(row({flexed(date, 1), flexed(sign, 1)}));
  }
  return column(std::move(lines), ColumnStyle{4, CrossAlign::Stretch, false});
}
// Rounds to no decimals whatever the current amount form; -0.3 gives "0", not "-0".
QString whole(double value) {
  QString s = fixed(value, 0);
  return s == "-0" ? QStringLiteral("0") : s;
}
QString defaultTermsText() {
  return QStringLiteral("1. Goods once sold will not be returned.\n2. Subject to local jurisdiction.");
}

// The label takes the free width, which pushes the value to the right edge. The colour applies to
// the value alone.
NodePtr gst4SummaryRow(const QString& label, const QString& value, bool isBold, const QColor& color, double fontSize) {
  TextStyle s;
  s.size = fontSize;
  s.bold = isBold;
  return row({flexed(text(label, s), 1), text(value, s.withColor(color))}, RowStyle{6, MainAlign::Start, CrossAlign::Center});
}

// Splits "Bank: ABC | Ref: 778 | Settled Invoices: INV-1 (500), INV-2 | Thanks" at " | " and sorts
// the pieces by prefix. Here INV-1 gets the amount 500, INV-2 an empty one, and "Thanks" goes to
// the remarks. If a prefix comes twice the last one wins; pieces without a known prefix are kept
// as remarks.
PaymentNotes parsePaymentNotes(const std::optional<QString>& notes) {
  PaymentNotes out;
  if (!notes || notes->trimmed().isEmpty()) return out;
  std::optional<QString> settledText;
  for (const QString& raw : notes->split(QStringLiteral(" | "))) {
    const QString piece = raw.trimmed();
    // The number passed to mid is the length of the prefix, colon included, here and in the
    // branches below. Change both together.
    if (piece.startsWith("Bank:")) out.bank = piece.mid(5).trimmed();
    else if (piece.startsWith("Ref:")) out.reference = piece.mid(4).trimmed();
    else if (piece.startsWith("Settled Invoices:")) settledText = piece.mid(17).trimmed();
    else if (piece.startsWith("Settled Bills:")) settledText = piece.mid(14).trimmed();
    else if (!piece.isEmpty()) out.remarks << piece;
  }
  if (settledText && !settledText->isEmpty()) {
    // Static, so the pattern is compiled once. The first group is lazy and ends at the first
    // bracket it can, leaving the spaces before it out of the invoice number.
    static const QRegularExpression entryPattern(QStringLiteral("^(.+?)\\s*\\((.+?)\\)$"));
    for (const QString& entry : settledText->split(QRegularExpression(QStringLiteral(",\\s*")))) {
      const QString trimmed = entry.trimmed();
      const auto m = entryPattern.match(trimmed);
      if (m.hasMatch()) out.settled.push_back({m.captured(1), m.captured(2)});
      else out.settled.push_back({trimmed, QString()});
    }
  }
  return out;
}

QString inr(double value) { return QStringLiteral("INR ") + amount2(value); }

zelk::pdf::TextStyle sized(double size, bool bold, Qt::Alignment align) {
  zelk::pdf::TextStyle s;
  s.size = size;
  s.bold = bold;
  s.align = align;
  return s;
}

QString rupees(double value) { return QStringLiteral("Rs. ") + amount2(value); }

// Rounds the number itself as the current form would print it, so sums made from the results agree
// with the printed figures.
double printedAmount(double value) {
  const double v = amountForm.decimals ? roundTo2(value) : roundToWhole(value);
  // Negative zero equals 0 as well, so this turns it into plain zero and no minus sign can reach
  // the page.
  return v == 0 ? 0.0 : v;
}

// Takes the decimals setting from the document, not from the thread's form, so it gives the same
// result outside a scope.
billing::DocumentSummary printedSummary(const PreparedInvoiceDocument& doc) {
  return billing::documentSummary(doc.invoice, doc.supply.interState, !doc.print.amountDecimals);
}

QString amountInWords(const PreparedInvoiceDocument& doc) {
  return PdfInvoiceService::numberToWords(doc.invoice.grandTotal, doc.print.internationalWords);
}
QString quantity(double value) { return trimmedDecimals(value, 0); }
// Keeps at least one decimal where quantity keeps none: 18 is "18.0" here and "18" there, while
// 2.5 is "2.5" in both.
QString rate(double value) { return trimmedDecimals(value, 1); }
bool hasText(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

// Skips each blank field, so the list can be empty and callers should check before printing it.
QStringList bankLines(const Business& company) {
  QStringList lines;
  if (hasText(company.bankName)) lines << QStringLiteral("Bank: ") + company.bankName->trimmed();
  if (hasText(company.bankAccountNo)) lines << QStringLiteral("A/C: ") + company.bankAccountNo->trimmed();
  if (hasText(company.bankIfsc)) lines << QStringLiteral("IFSC: ") + company.bankIfsc->trimmed();
  return lines;
}

NodePtr buildZelkBooksFooterAd(const QString& brandingType, const QString& businessName,
                               const QString& customBrandingBadge, const std::optional<QImage>& companyLogo,
                               const QString& customBrandingSubtitle, const QString& customBrandingTitle,
                               const std::optional<QImage>& productLogo, bool isThermal) {
  const bool custom = brandingType == "custom";
  // Custom branding without a company logo falls back to the product's. Both arms are the same
  // optional type, so this binds to the caller's object and copies no image.
  const std::optional<QImage>& logo = custom && companyLogo ? companyLogo : productLogo;
  const QString ownTitle =
      QStringLiteral("Powered by ") + (businessName.isEmpty() ? QStringLiteral("Our Business") : businessName);
  const QColor navy("#1E293B");
  const QColor grey("#64748B");
  TextStyle base;
  base.size = isThermal ? 7 : 8;

  if (isThermal) {
    std::vector<NodePtr> items{rule(0.6, grey, true)};
    ColumnStyle centred{2, CrossAlign::Center, false};
    if (logo && !logo->isNull()) items.push_back(image(*logo, 40, 12, ImageFit::Contain));
    const QString line1 = custom ? (customBrandingTitle.isEmpty() ? ownTitle : customBrandingTitle)
                                 : QStringLiteral("Powered by ") + kMakerName;
    const QString line2 = custom ? (customBrandingSubtitle.isEmpty()
                                        ? QStringLiteral("Thank you for your business! Visit again.")
                                        : customBrandingSubtitle)
                                 : QStringLiteral("ZelkBooks GST Billing & Accounting Software");
    items.push_back(text(line1, base.withBold().withAlign(Qt::AlignHCenter)));
    items.push_back(text(line2, base.withSize(6).withColor(grey).withAlign(Qt::AlignHCenter)));
    // The rule spans the roll; the rest is centred under it.
    NodePtr centredPart = column(std::vector<NodePtr>(items.begin() + 1, items.end()), centred);
    return column({items.front(), centredPart}, ColumnStyle{3, CrossAlign::Stretch, false});
  }

  NodePtr line1;
  if (custom) {
    line1 = text(customBrandingTitle.isEmpty() ? ownTitle : customBrandingTitle, base.withBold().withColor(navy).oneLine());
  } else {
    line1 = row({text("Powered by ", base.withColor(grey)), text(kMakerName, base.withBold().withColor(navy))});
  }
  QString line2Text;
  if (custom) {
    line2Text = customBrandingSubtitle.isEmpty() ? QStringLiteral("Thank you for your business! Visit again.")
                                                 : customBrandingSubtitle;
  } else {
    line2Text = QStringLiteral("ZelkBooks Billing Software | ") + kMakerWebAddress;
  }
  QString badge = QStringLiteral("ZelkBooks");
  if (custom) {
    // A custom badge takes its own text first, then the first 14 characters of the business name,
    // which keeps the box small, and "Verified" when there is no name.
    if (!customBrandingBadge.isEmpty()) badge = customBrandingBadge;
    else if (businessName.isEmpty()) badge = QStringLiteral("Verified");
    else badge = businessName.left(14);
  }
  std::vector<NodePtr> left;
  if (logo && !logo->isNull()) left.push_back(image(*logo, 14, 14, ImageFit::Contain));
  left.push_back(flexed(column({line1, text(line2Text, base.withSize(6.5).withColor(grey).oneLine())}), 1));
  NodePtr badgeBox = box(text(badge, base.withSize(7).withBold().withColor(Qt::white)),
                         BoxStyle{navy, navy, 0, 3, Insets::symmetric(6, 2)});
  NodePtr content = row({flexed(row(left, RowStyle{6, MainAlign::Start, CrossAlign::Center}), 1), badgeBox},
                        RowStyle{8, MainAlign::Start, CrossAlign::Center});
  return box(content, BoxStyle{QColor("#F8FAFC"), QColor("#E2E8F0"), 0.6, 5, Insets::symmetric(8, 5)});
}

}  // namespace invoice_layouts
