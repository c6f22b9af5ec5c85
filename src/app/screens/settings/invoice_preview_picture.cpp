/*
 * Builds a small sample tax invoice in one of five layouts, as a tree of pdf nodes that mixes
 * fixed sample bills with the company's own details. A theme name goes through kindFor to a Kind,
 * build sets up the optional collecting of texts, and buildPicture hands over to the theme's
 * function, which nests the small helpers into cells, boxes and a page frame. Amounts are literal
 * texts; what is worked out is the place of supply and, in themes 2 and 4, whether tax shows as
 * IGST or as CGST and SGST. The print choices must be read beforehand with PreviewChoices::from,
 * and GST Theme 3 and the landscape theme use none of them. The thread-local list of texts is the
 * state shared between build and the text helpers.
 */
#include "screens/settings/invoice_preview_picture.h"

#include "services/report_engine.h"
#include "widgets/symbols.h"

#include <QImage>

#include <algorithm>
#include <map>

namespace zelk {

using namespace pdf;

namespace {

// ---- colours of the pictures (document colours, not the screen theme)

const QColor kInk(0x21, 0x21, 0x21);
const QColor kGrey(0x61, 0x61, 0x61);
// Serves both as a hairline and as a base shade: GST Theme 4 takes its stronger frames from it
// with darker(115) and darker(120), so a change here moves those too.
const QColor kFaint(0xe3, 0xe6, 0xee);
const QColor kShade(0xf4, 0xf5, 0xf8);
const QColor kPageBorder(0xb0, 0xbe, 0xc5);
// GST Theme 2
const QColor kIndigoBand(0xe8, 0xea, 0xf6);
const QColor kIndigo(0x28, 0x35, 0x93);
const QColor kIndigoRule(0xc5, 0xca, 0xe9);
// Takes precedence over the bold colour in summaryRow, so a line that is both bold and green comes
// out in this colour.
const QColor kSaved(0x2e, 0x7d, 0x32);
// GST Theme 1
const QColor kBlue(0x15, 0x65, 0xc0);
const QColor kDarkBlue(0x0d, 0x47, 0xa1);
const QColor kPaleBlue(0xe3, 0xf2, 0xfd);
// GST Theme 3
const QColor kEmerald(0x04, 0x78, 0x57);
const QColor kPaleGreen(0xec, 0xfd, 0xf5);
const QColor kGreenBorder(0x6e, 0xe7, 0xb7);
// GST Theme 4 and landscape
const QColor kSlate(0x1e, 0x29, 0x3b);
const QColor kSky(0x02, 0x84, 0xc7);
const QColor kPaleSky(0xe0, 0xf2, 0xfe);
const QColor kLightSky(0xba, 0xe6, 0xfd);

// Default text size of the helpers below, in the same units as the widths and paddings of the
// page. Table cells and side notes use kSmall, so changing one of the two alters the balance
// between tables and running text.
constexpr double kBody = 5.6;
constexpr double kSmall = 5.0;

const QString kSamplePartyPhone = QStringLiteral("9876501234");
const QString kSampleAccount12 = QStringLiteral("501004567890");
const QString kSampleAccount9 = QStringLiteral("123456789");
// Shown when there is no company record. The line break inside makes two numbered terms out of one
// text node.
const QString kSampleTerms =
    QStringLiteral("1. Goods once sold will not be returned.\n2. Subject to local jurisdiction.");

// The texts of the picture being built, in the order they are drawn; none when not asked.
thread_local QStringList* collected = nullptr;

// Every text of the picture passes through here, so a node made with pdf::text directly would be
// absent from the collected list. The text is noted when the node is made, not when it is placed,
// so pieces must be built in the order they stand on the page. Braced lists are evaluated from
// left to right and keep that order; plain function arguments have no fixed order. Empty texts,
// such as blank table cells, are collected too.
NodePtr txt(const QString& s, const TextStyle& st) {
  if (collected) collected->append(s);
  return pdf::text(s, st);
}

// Callers pass the horizontal alignment alone, since the top alignment is added here. Cells of
// unequal height in one row thus start their text on the same upper edge.
TextStyle style(double size, bool bold = false, const QColor& color = kInk, Qt::Alignment align = Qt::AlignLeft) {
  TextStyle s;
  s.size = size;
  s.bold = bold;
  s.color = color;
  s.align = align | Qt::AlignTop;
  return s;
}

NodePtr t(const QString& s, double size = kBody, bool bold = false, const QColor& color = kInk,
          Qt::Alignment align = Qt::AlignLeft) {
  return txt(s, style(size, bold, color, align));
}

NodePtr right(const QString& s, double size = kBody, bool bold = false, const QColor& color = kInk) {
  return t(s, size, bold, color, Qt::AlignRight);
}

// For labels and names that must not wrap, such as summary labels beside their amounts; t() sets
// no such limit.
NodePtr oneLine(const QString& s, double size = kBody, bool bold = false, const QColor& color = kInk,
                Qt::Alignment align = Qt::AlignLeft) {
  return txt(s, style(size, bold, color, align).oneLine());
}

NodePtr hline(const QColor& color, double thickness = 0.6) { return rule(thickness, color); }

// An invalid border colour, the default, means no border at all. The padding applies even when
// none is named, so a caller wrapping a table row, which brings its own padding, has to pass
// Insets::all(0).
NodePtr filled(NodePtr child, const QColor& fill, Insets padding = Insets::symmetric(4, 2.5),
               const QColor& border = QColor(), double radius = 0) {
  BoxStyle b;
  b.fill = fill;
  b.padding = padding;
  if (border.isValid()) {
    b.borderColor = border;
    b.borderWidth = 0.6;
  }
  b.radius = radius;
  return box(std::move(child), b);
}

// The reverse of filled: the border is set in every case and the fill is optional. Padding starts
// at zero so that bands and tables inside can reach the frame.
NodePtr framed(NodePtr child, const QColor& border, Insets padding = Insets::all(0), double radius = 0,
               const QColor& fill = QColor()) {
  BoxStyle b;
  b.fill = fill;
  b.borderColor = border;
  b.borderWidth = 0.6;
  b.radius = radius;
  b.padding = padding;
  return box(std::move(child), b);
}

NodePtr padded(NodePtr child, Insets padding) {
  BoxStyle b;
  b.padding = padding;
  return box(std::move(child), b);
}

// A gap of 0 matters where a coloured band has to touch the content or the frame next to it, so
// tables and titled cells pass it explicitly.
NodePtr col(std::vector<NodePtr> children, double gap = 1.5) {
  ColumnStyle s;
  s.gap = gap;
  return column(std::move(children), s);
}

// Children start at the top unless told otherwise. Pairs of framed boxes pass CrossAlign::Stretch
// so that both frames end at the same height although their texts differ in length.
NodePtr hrow(std::vector<NodePtr> children, double gap = 4, CrossAlign cross = CrossAlign::Start) {
  RowStyle s;
  s.gap = gap;
  s.crossAlign = cross;
  return row(std::move(children), s);
}

// Cells of equal height side by side, with vertical rules between them.
NodePtr cells(std::vector<NodePtr> children, const QColor& divider) {
  // Draws the dividers but no outer frame; the callers wrap the result in framed with the same
  // colour, which makes the whole look like one ruled table.
  RowStyle s;
  s.crossAlign = CrossAlign::Stretch;
  s.dividerWidth = 0.6;
  s.dividerColor = divider;
  return row(std::move(children), s);
}

// An icon of the screen's symbol set as a picture of `size` units.
NodePtr icon(Symbol symbol, const QColor& color, double size) {
  // The key is symbol and colour without the size, because one rendering serves every size and
  // image() scales it. An icon asked for at 18 and at 20.4 units in the same colour shares one
  // entry. Entries stay for the life of the program.
  static std::map<std::pair<int, QRgb>, QImage> cache;
  auto& img = cache[{static_cast<int>(symbol), color.rgba()}];
  if (img.isNull()) img = symbolPixmap(symbol, color, 24, 4.0).toImage();
  return image(img, size, size, ImageFit::Contain);
}

// The decoded picture of a stored Base64 image; a null image when there is none or it is no
// picture.
QImage decoded(const std::optional<QString>& base64) {
  // With the default options Qt skips characters outside the Base64 alphabet, so line breaks in
  // the stored text do no harm. Damaged text therefore usually gets as far as fromData, which
  // answers with a null image when the bytes are no picture. Callers test isNull() and draw their
  // substitute.
  if (!base64 || base64->trimmed().isEmpty()) return {};
  const auto bytes = QByteArray::fromBase64Encoding(base64->trimmed().toLatin1());
  if (!bytes) return {};
  return QImage::fromData(*bytes);
}

// The field is chosen by a pointer to member, so one function serves bank name, account number and
// IFSC. The sample appears when there is no company or the field holds no value; a field that
// holds an empty text is shown as it is, leaving the label with nothing after it.
QString bankValue(const std::optional<Business>& company, std::optional<QString> Business::*field,
                  const QString& sample) {
  if (!company) return sample;
  const std::optional<QString>& value = (*company).*field;
  return value ? *value : sample;
}

// Unlike bankValue, this falls back on the sample for a missing company alone: a company with
// empty terms shows empty terms.
QString termsOf(const std::optional<Business>& company) { return company ? company->terms : kSampleTerms; }

// The sample buyer, Classic Enterprises of Bangalore, is registered in Karnataka.
const QString kSampleBuyerGstin = QStringLiteral("29AAAAA0000A1Z5");

// Where the sample is supplied and whether that is inter-state, by the rule every bill follows
// for the company the page shows.
SupplyPlace sampleSupply(const PrintDetails& d) {
  // Sets just the type and the buyer's name and GSTIN, and leaves the rest of the invoice at its
  // defaults. The engine does the deciding, so the columns chosen from interState and the printed
  // place of supply come from one answer for the same company details.
  Invoice sample;
  sample.type = InvoiceType::sale;
  sample.partyName = QStringLiteral("Classic Enterprises");
  sample.partyGstin = kSampleBuyerGstin;
  return ReportEngine::placeOfSupply(d.gstin, d.state, sample);
}

// An empty state name from the engine is replaced by the sample buyer's own state, so the line is
// not left as a bare label.
QString samplePlaceOfSupply(const PrintDetails& d) {
  const QString state = sampleSupply(d).stateName;
  return QStringLiteral("Place of Supply: ") + (state.isEmpty() ? QStringLiteral("Karnataka") : state);
}

// A row of cells: a narrow fixed number cell, the name in 3 parts, every other value in 2.
NodePtr tableRow(const QStringList& values, const QColor& color, bool bold, bool lastBold, double size = kSmall) {
  // Widths follow from the position and the number of values, so title, item and total rows line
  // up only when they have equally many cells. Nine values give one fixed cell of 10 and 3 + 7 × 2
  // = 17 flexible parts; eight give 3 + 6 × 2 = 15. A column that does not apply must be passed as
  // an empty text, not left out.
  std::vector<NodePtr> row;
  for (int i = 0; i < values.size(); ++i) {
    const bool last = i == values.size() - 1;
    // The name at index 1 is bold in any row. The last value is bold when lastBold asks for it,
    // and a bold row makes the whole line bold.
    NodePtr cell = t(values[i], size, bold || (last && lastBold) || (i == 1 && !bold), color,
                     last ? Qt::AlignRight : Qt::AlignLeft);
    if (i == 0) cell = fixedWidth(std::move(cell), 10);
    else cell = flexed(std::move(cell), i == 1 ? 3 : 2);
    row.push_back(std::move(cell));
  }
  // The padding belongs to the row itself, so a shaded row and a plain one keep their columns in
  // line as long as the shading adds none.
  return padded(hrow(std::move(row), 2), Insets::symmetric(3, 2));
}

// Goes through tableRow so that titles get the same column widths as the values below them. The
// zero padding keeps the two from shifting against each other.
NodePtr titleBand(const QStringList& titles, const QColor& fill, const QColor& color) {
  return filled(tableRow(titles, color, true, true, 4.8), fill, Insets::all(0));
}

// One summary line: the label at the left, one line, the value at the right.
NodePtr summaryRow(const QString& label, const QString& value, bool isBold = false, bool isGreen = false,
                   const QColor& ink = kInk) {
  // Green goes before bold, and bold before the given ink, which in a bold line colours the label
  // alone. The bold value is darker than the normal ink: darker(150) divides the brightness by
  // 1.5, so 33 per channel becomes 22.
  const QColor valueColour = isGreen ? kSaved : isBold ? kInk.darker(150) : ink;
  return hrow({flexed(oneLine(label, kBody, isBold, ink), 1), right(value, kBody, isBold, valueColour)}, 4);
}

NodePtr taxBreakupRow(const QString& type, const QString& taxable, const QString& rate, const QString& amount,
                      bool bold = false, const QColor& color = kInk) {
  // Four equal columns with no padding of their own; the heading and the rows below both get a
  // padding of 4 at the sides from their wrappers and so stay aligned.
  return hrow({flexed(t(type, kSmall, bold, color), 1), flexed(t(taxable, kSmall, bold, color), 1),
               flexed(t(rate, kSmall, bold, color), 1), flexed(t(amount, kSmall, bold, color), 1)},
              2);
}

// Paper is white whatever the screen theme is, which is why the text colours above are fixed as
// well.
NodePtr pageFrame(NodePtr content, const QColor& border) {
  BoxStyle b;
  b.fill = Qt::white;
  b.borderColor = border;
  b.borderWidth = 0.8;
  b.radius = 3;
  b.padding = Insets::all(8);
  return box(std::move(content), b);
}

// A missing or unreadable logo gives the fallback icon in the border's colour. Both cases are
// measured to fill the same square: at size 34 a logo takes 30 plus 2 on either side (1.2 padding
// and 0.8 border), while an icon takes 20.4 plus 6.8 on either side (6.0 padding and 0.8 border).
// Changing the border width means changing both paddings.
NodePtr logoBox(const PreviewChoices& c, Symbol fallback, const QColor& border, const QColor& fill, double size) {
  const QImage logo = decoded(c.logoBase64);
  NodePtr inner = logo.isNull() ? icon(fallback, border, size * 0.6) : image(logo, size - 4, size - 4, ImageFit::Cover, 2);
  BoxStyle b;
  b.fill = fill;
  b.borderColor = border;
  b.borderWidth = 0.8;
  b.radius = 4;
  b.padding = Insets::all(logo.isNull() ? size * 0.2 - 0.8 : 1.2);
  return fixedHeight(fixedWidth(box(std::move(inner), b), size), size);
}

// The payment-code placeholder: no code is made, only its mark.
NodePtr qrPlaceholder(const QColor& color, const QString& caption = QString()) {
  // An empty caption adds no line, so no blank text is collected for it. The fixed width of 26
  // keeps the bank details beside it in the same place with or without a caption.
  std::vector<NodePtr> lines{icon(Symbol::barcode, color, 18)};
  if (!caption.isEmpty()) lines.push_back(t(caption, 4.2, true, color, Qt::AlignHCenter));
  return fixedWidth(framed(col(std::move(lines), 1), kFaint, Insets::all(2), 2), 26);
}

// Stacks the company line, the signature and the caption at the right edge. Without a readable
// picture a blank space of nearly the same height, 20 against 22, stays for signing, so the block
// hardly changes size.
NodePtr signatureBlock(const PreviewChoices& c, const QString& forLine) {
  const QImage sign = decoded(c.signatureBase64);
  NodePtr picture = sign.isNull() ? spacer(1, 20) : image(sign, 70, 22, ImageFit::Contain);
  ColumnStyle s;
  s.gap = 2;
  s.crossAlign = CrossAlign::End;
  return column({oneLine(forLine, kBody, true, kInk, Qt::AlignRight), picture,
                 t(c.signatureText, kSmall, false, kGrey, Qt::AlignRight)},
                s);
}

// ---- GST Theme 2

NodePtr gstTheme2(const PreviewInputs& in) {
  // Adds the blocks from the top of the page to the bottom, which is also the order in which their
  // texts are collected. A choice that is off removes its line or cell, and the flexible
  // neighbours take up the room.
  const PreviewChoices& c = in.choices;
  const PrintDetails& d = in.details;
  std::vector<NodePtr> blocks;
  if (c.originalDuplicate) blocks.push_back(right(c.copyOriginalText, 4.6, true, kGrey));
  blocks.push_back(t(QStringLiteral("TAX INVOICE"), 9, true, kIndigo, Qt::AlignHCenter));
  // Taken once and used for both the item table and the tax breakup, so the two cannot disagree
  // about the kind of tax.
  const bool inter = sampleSupply(d).interState;

  std::vector<NodePtr> header;
  if (c.companyLogo) header.push_back(logoBox(c, Symbol::company, kIndigoRule, Qt::white, 34));
  std::vector<NodePtr> lines;
  if (c.companyName) lines.push_back(right(d.name, 10, true, kIndigo));
  if (c.address) lines.push_back(right(d.address));
  if (c.phone || c.email) {
    // Either half may be empty, but the enclosing test makes sure that at least one is there. The
    // space after the phone number separates it from the email.
    const QString phone = c.phone ? QStringLiteral("Ph. no.: ") + d.phone + QLatin1Char(' ') : QString();
    const QString email = c.email ? QStringLiteral("Email: ") + d.email : QString();
    lines.push_back(right(phone + email));
  }
  if (c.gstin) lines.push_back(right(QStringLiteral("GSTIN : ") + d.gstin + QStringLiteral("  ·  State : ") + d.state));
  // The lines are flexible so that they fill the width left by the logo, or the full width without
  // it; this is what lets their right alignment reach the page edge.
  header.push_back(flexed(col(std::move(lines)), 1));
  blocks.push_back(hrow(std::move(header), 8));

  const auto band = [](const QString& title) { return filled(t(title, kBody, true, kIndigo), kIndigoBand); };
  // Puts a title band over a padded body with no gap between them. The flex values share out the
  // row: 3, 3 and 2 give the invoice details a quarter of the width.
  const auto cellOf = [&](const QString& title, std::vector<NodePtr> body, double flex) {
    std::vector<NodePtr> parts{band(title), padded(col(std::move(body)), Insets::symmetric(4, 3))};
    return flexed(col(std::move(parts), 0), flex);
  };
  blocks.push_back(
      framed(cells({cellOf(QStringLiteral("Bill To:"),
                           {t(QStringLiteral("Classic Enterprises"), kBody, true),
                            t(QStringLiteral("Plot No. 1, Shop No. 8, Koramangala, Bangalore. 560034")),
                            t(QStringLiteral("Contact No.: ") + kSamplePartyPhone)},
                           3),
                    cellOf(QStringLiteral("Shipping To"),
                           {t(QStringLiteral("Korvat Textiles, Marathalli Road, Bangalore, Karnataka, 560034"))}, 3),
                    cellOf(QStringLiteral("Invoice Details"),
                           {t(QStringLiteral("Invoice No.: Inv. 101"), kBody, true),
                            t(QStringLiteral("Date: 02/07/2026")), t(QStringLiteral("Time: 12:30 PM")),
                            t(QStringLiteral("Due Date: 17/07/2026")), t(samplePlaceOfSupply(d))},
                           2)},
                   kIndigoRule),
             kIndigoRule));

  // An inter-state sample is taxed as a real bill would be: IGST at the full rate.
  const QString qty = c.totalQty ? QStringLiteral("2 + 1") : QString();
  // The inter-state lists have eight entries and the others nine, because one IGST column replaces
  // CGST and SGST. Titles, both items and the total must change together, or tableRow gives them
  // different widths. For item 1, 10.00 less 0.10 is 9.90; 5% of it rounds to 0.50 and the amount
  // is 10.40, with the same tax shown as 0.25 twice inside a state.
  const QStringList titles =
      inter ? QStringList{"#", "Item Name", "HSN/SAC", "Qty", "Price/unit", "Discount", "IGST", "Amount"}
            : QStringList{"#", "Item Name", "HSN/SAC", "Qty", "Price/unit", "Discount", "CGST", "SGST", "Amount"};
  const QStringList first =
      inter ? QStringList{"1", "ITEM 1", "1234", "1+1", "₹ 10.00", "₹ 0.10 (1%)", "₹ 0.50 (5%)", "₹ 10.40"}
            : QStringList{"1",           "ITEM 1",        "1234",          "1+1",    "₹ 10.00",
                          "₹ 0.10 (1%)", "₹ 0.25 (2.5%)", "₹ 0.25 (2.5%)", "₹ 10.40"};
  const QStringList second =
      inter
          ? QStringList{"2", "ITEM 2", "6325", "1", "₹ 30.00", "₹ 0.00 (0%)", "₹ 5.40 (18%)", "₹ 35.40"}
          : QStringList{"2", "ITEM 2", "6325", "1", "₹ 30.00", "₹ 0.00 (0%)", "₹ 2.70 (9%)", "₹ 2.70 (9%)", "₹ 35.40"};
  // The totals are typed in, not added up, so a changed item needs a changed total: 0.50 + 5.40 =
  // 5.90 for IGST, 0.25 + 2.70 = 2.95 for either half, and 10.40 + 35.40 = 45.80. With the
  // quantity choice off the cell is blank but stays, which keeps the columns in place.
  const QStringList total = inter ? QStringList{"", "Total", "", qty, "", "₹ 0.10", "₹ 5.90", "₹ 45.80"}
                                  : QStringList{"", "Total", "", qty, "", "₹ 0.10", "₹ 2.95", "₹ 2.95", "₹ 45.80"};
  blocks.push_back(framed(col({titleBand(titles, kIndigoBand, kIndigo), hline(kIndigoRule),
                               tableRow(first, kInk, false, true), hline(kFaint), tableRow(second, kInk, false, true),
                               hline(kIndigoRule), filled(tableRow(total, kInk, true, true), kShade, Insets::all(0))},
                              0),
                          kIndigoRule));

  std::vector<NodePtr> taxAndSummary;
  // With the breakup the row is shared 5 to 4; without it the summary is the sole cell and spreads
  // over the full width. The IGST amounts are the sums of the halves in the other branch: 1.26 +
  // 1.26 = 2.52 and 2.70 + 2.70 = 5.40.
  if (c.taxDetails) {
    taxAndSummary.push_back(
        flexed(col({filled(taxBreakupRow(QStringLiteral("Tax type"), QStringLiteral("Taxable amount"),
                                         QStringLiteral("Rate"), QStringLiteral("Tax amount"), true, kIndigo),
                           kIndigoBand),
                    padded(inter ? col({taxBreakupRow("IGST", "₹ 50.20", "5%", "₹ 2.52"),
                                        taxBreakupRow("IGST", "₹ 30.00", "18%", "₹ 5.40")})
                                 : col({taxBreakupRow("SGST", "₹ 50.20", "2.5%", "₹ 1.26"),
                                        taxBreakupRow("CGST", "₹ 50.20", "2.5%", "₹ 1.26"),
                                        taxBreakupRow("SGST", "₹ 30.00", "9%", "₹ 2.70"),
                                        taxBreakupRow("CGST", "₹ 30.00", "9%", "₹ 2.70")}),
                           Insets::symmetric(4, 3))},
                   0),
               5));
  }
  // The figures depend on each other: 12% of 45.80 is 5.50, which leaves 40.30, 5% of that is
  // 2.02, and the total is 42.32. Received 12.00 then leaves the balance of 30.32. The amount in
  // words further down repeats the total and has to follow any change.
  std::vector<NodePtr> summary{summaryRow("Sub Total", "₹ 45.80"), summaryRow("Discount (12%)", "₹ 5.50"),
                               summaryRow("Tax (5%)", "₹ 2.02"), hline(kIndigoRule),
                               summaryRow("Total", "₹ 42.32", true)};
  if (c.receivedAmount) summary.push_back(summaryRow("Received", "₹ 12.00"));
  if (c.balanceAmount) summary.push_back(summaryRow("Balance", "₹ 30.32"));
  if (c.youSaved) summary.push_back(summaryRow("You Saved", "₹ 30.32", false, true));
  taxAndSummary.push_back(flexed(padded(col(std::move(summary), 2), Insets::symmetric(5, 3)), 4));
  blocks.push_back(framed(cells(std::move(taxAndSummary), kIndigoRule), kIndigoRule));

  std::vector<NodePtr> words{
      filled(hrow({flexed(t(QStringLiteral("Invoice Amount In Words"), kBody, true, kIndigo), 1),
                   flexed(t(QStringLiteral("Description"), kBody, true, kIndigo), 1)}),
             kIndigoBand),
      padded(hrow({flexed(t(QStringLiteral("Forty Two Rupees and Thirty Two Paisa only")), 1),
                   flexed(t(QStringLiteral("Sale Description")), 1)}),
             Insets::symmetric(4, 3))};
  if (c.paymentMode) words.push_back(filled(t(QStringLiteral("Payment Mode: ") + QStringLiteral("Cash / UPI")), kShade));
  blocks.push_back(framed(col(std::move(words), 0), kIndigoRule));

  std::vector<NodePtr> footer;
  // The bank cell does not depend on a print choice, so the footer has at least one cell. Terms
  // and signature join it in the proportion 4 : 4 : 3, and it widens when they are off.
  footer.push_back(flexed(
      col({band(QStringLiteral("Bank Details")),
           padded(hrow({qrPlaceholder(kIndigo, QStringLiteral("UPI PAY")),
                        flexed(col({t(QStringLiteral("Bank Name: ") +
                                      bankValue(in.company, &Business::bankName, QStringLiteral("HDFC Bank"))),
                                    t(QStringLiteral("A/C: ") +
                                      bankValue(in.company, &Business::bankAccountNo, kSampleAccount12)),
                                    t(QStringLiteral("IFSC: ") +
                                      bankValue(in.company, &Business::bankIfsc, QStringLiteral("HDFC0001234")))}),
                               1)}),
                  Insets::symmetric(4, 3))},
          0),
      4));
  if (c.terms) {
    footer.push_back(flexed(col({band(QStringLiteral("Terms and conditions")),
                                 padded(t(termsOf(in.company), kSmall), Insets::symmetric(4, 3))},
                                0),
                            4));
  }
  if (c.signature) {
    footer.push_back(flexed(
        col({filled(t(QStringLiteral("For : ") + d.name, kBody, true, kIndigo), kIndigoBand), spacer(1, 24),
             padded(t(c.signatureText, kSmall, false, kGrey, Qt::AlignHCenter), Insets::symmetric(4, 3))},
            0),
        3));
  }
  blocks.push_back(framed(cells(std::move(footer), kIndigoRule), kIndigoRule));
  return pageFrame(col(std::move(blocks), 5), kPageBorder);
}

// ---- GST Theme 1

NodePtr gstTheme1(const PreviewInputs& in) {
  // Reads the logo and signature choices alone; the other parts of the page stay whatever the
  // settings say. Header, parties, items and bottom are built in page order before the last line
  // joins them, which keeps the collected texts in reading order.
  const PreviewChoices& c = in.choices;
  const PrintDetails& d = in.details;
  std::vector<NodePtr> header;
  if (c.companyLogo) header.push_back(logoBox(c, Symbol::bag, kBlue, kPaleBlue, 34));
  header.push_back(flexed(
      col({t(d.name, 10, true, kDarkBlue), t(d.address),
           t(QStringLiteral("Phone: ") + d.phone + QStringLiteral(" · Email: ") + d.email),
           filled(t(QStringLiteral("GSTIN: ") + d.gstin + QStringLiteral("  |  State: ") + d.state, kSmall, true, kBlue),
                  kPaleBlue, Insets::symmetric(3, 1.5), QColor(), 3)}),
      1));
  // A fixed width of 100 holds the invoice box steady while the company's details take the rest
  // and wrap if they are long.
  header.push_back(fixedWidth(
      framed(col({t(QStringLiteral("TAX INVOICE"), 7, true, kBlue),
                  t(QStringLiteral("Invoice #: INV-101"), kBody, true), t(QStringLiteral("Date: 02/07/2026")),
                  t(QStringLiteral("Due Date: 17/07/2026")), t(samplePlaceOfSupply(d))}),
             kBlue, Insets::all(4), 3),
      100));

  const auto partyBox = [](std::vector<NodePtr> lines) {
    return flexed(framed(col(std::move(lines)), kFaint, Insets::all(4), 3), 1);
  };
  NodePtr parties = hrow(
      {partyBox({t(QStringLiteral("BILLED TO:"), kSmall, true, kBlue), t(QStringLiteral("Classic Enterprises"), kBody, true),
                 t(QStringLiteral("Plot No. 1, Shop No. 8, Koramangala, Bangalore. 560034")),
                 t(QStringLiteral("Phone: ") + kSamplePartyPhone + QStringLiteral("  ·  GSTIN: 29AAAAA0000A1Z5"))}),
       partyBox({t(QStringLiteral("SHIPPED TO:"), kSmall, true, kGrey),
                 t(QStringLiteral("Korvat Textiles Warehouse"), kBody, true),
                 t(QStringLiteral("Marathalli Road, Bangalore, Karnataka, 560034")),
                 t(QStringLiteral("Delivery Note: By Road Dispatch"))})},
      6, CrossAlign::Stretch);

  // One column carries the whole GST amount with its rate, so this table is the same for supplies
  // inside and outside the state.
  NodePtr items = framed(
      col({titleBand({"#", "ITEM NAME", "HSN/SAC", "QTY", "RATE", "DISCOUNT", "TAX (GST)", "AMOUNT"}, kBlue, Qt::white),
           tableRow({"1", "Cotton Shirt Regular Fit", "6205", "2 PCS", "₹ 1,000.00", "₹ 50.00", "₹ 95.00 (5%)",
                     "₹ 2,045.00"},
                    kInk, false, true),
           hline(kFaint),
           tableRow({"2", "Denim Jeans Slim Fit", "6203", "1 PCS", "₹ 1,500.00", "₹ 0.00", "₹ 180.00 (12%)",
                     "₹ 1,680.00"},
                    kInk, false, true)},
          0),
      kBlue);

  NodePtr left = col(
      {t(QStringLiteral("Invoice Amount in Words:"), kSmall, true, kBlue),
       t(QStringLiteral("Three Thousand Seven Hundred Twenty Five Rupees Only"), kBody, true),
       spacer(1, 3),
       hrow({qrPlaceholder(kBlue),
             flexed(col({t(QStringLiteral("Bank: ") +
                           bankValue(in.company, &Business::bankName, QStringLiteral("State Bank of India"))),
                         t(QStringLiteral("A/C: ") + bankValue(in.company, &Business::bankAccountNo, kSampleAccount12)),
                         t(QStringLiteral("IFSC: ") +
                           bankValue(in.company, &Business::bankIfsc, QStringLiteral("SBIN0001234"))),
                         t(QStringLiteral("Payment Mode: Cash / UPI"), kBody, true, kBlue)}),
                    1)}),
       spacer(1, 3), t(QStringLiteral("Terms & Conditions:"), kSmall, true), t(termsOf(in.company), kSmall, false, kGrey)},
      1.5);

  // The subtotal already has the discount taken off: 2 × 1,000.00 − 50.00 + 1,500.00 = 3,450.00.
  // Adding the taxes of the two items, 95.00 + 180.00 = 275.00, gives 3,725.00, so the discount
  // line is for information and must not be subtracted again.
  std::vector<NodePtr> rightPart{framed(
      col({summaryRow("Subtotal:", "₹ 3,450.00"), summaryRow("Total Tax (GST):", "₹ 275.00"),
           summaryRow("Discount:", "-₹ 50.00"),
           filled(hrow({flexed(oneLine(QStringLiteral("TOTAL"), kBody, true, Qt::white), 1),
                        right(QStringLiteral("₹ 3,725.00"), kBody, true, Qt::white)}),
                  kBlue, Insets::symmetric(3, 2), QColor(), 2),
           summaryRow("Received:", "₹ 3,725.00"), summaryRow("Balance Due:", "₹ 0.00", true)},
          2),
      kFaint, Insets::all(4), 3)};
  if (c.signature) {
    rightPart.push_back(spacer(1, 6));
    rightPart.push_back(signatureBlock(c, QStringLiteral("For : ") + d.name));
  }
  // Joined after both sides are complete, because the right side may still gain the signature. The
  // shares are 6 to 4.
  NodePtr bottom = hrow({flexed(left, 6), flexed(col(std::move(rightPart), 0), 4)}, 8);
  return pageFrame(col({hrow(std::move(header), 8), parties, items, bottom}, 7), kBlue.lighter(160));
}

// ---- GST Theme 3

NodePtr gstTheme3(const PreviewInputs& in) {
  // Uses the company's details and bank data but none of the print choices, so switching settings
  // leaves this picture unchanged.
  const PrintDetails& d = in.details;
  NodePtr band = filled(
      hrow({flexed(col({t(d.name.toUpper(), 10, true, Qt::white), t(d.address, kBody, false, Qt::white),
                        t(QStringLiteral("Phone: ") + d.phone + QStringLiteral(" · Email: ") + d.email, kBody, false,
                          Qt::white),
                        t(QStringLiteral("GSTIN: ") + d.gstin + QStringLiteral(" · State: ") + d.state, kBody, true,
                          Qt::white)}),
                   1),
            fixedWidth(
                filled(col({t(QStringLiteral("TAX INVOICE"), 7, true, kEmerald),
                            t(QStringLiteral("No: INV-101"), kBody, true), t(QStringLiteral("Date: 02/07/2026"))}),
                       Qt::white, Insets::all(4), QColor(), 3),
                80)},
           8),
      kEmerald, Insets::all(6), QColor(), 3);

  NodePtr customer = filled(
      hrow({flexed(col({t(QStringLiteral("Customer (Billed To): Classic Enterprises"), kBody, true),
                        t(QStringLiteral("Plot No. 1, Koramangala, Bangalore. 560034 · Ph: ") + kSamplePartyPhone)}),
                   1),
            right(samplePlaceOfSupply(d), kBody, true)},
           6, CrossAlign::Center),
      kPaleGreen, Insets::all(4), kGreenBorder, 3);

  // Seven titles over rows of nine values: the unit stands in the quantity and the taxable
  // amount is what price times quantity already shows, so neither gets a column of its own.
  const auto itemRow = [](const QStringList& v, bool striped) {
    // Picks indices 0 to 3, 5, 7 and 8, so the list must hold nine values and a shorter one would
    // be read past its end. For the first item "3 PKT", ₹ 150.00, ₹ 22.50 (5%) and ₹ 472.50
    // remain, while "PKT" and ₹ 450.00 drop out.
    NodePtr r = tableRow({v[0], v[1], v[2], v[3], v[5], v[7], v[8]}, kInk, false, true);
    // The stripe adds no padding, so a striped row keeps its columns under the titles.
    return striped ? filled(r, kPaleGreen, Insets::all(0)) : r;
  };
  NodePtr items = framed(
      col({titleBand({"#", "Item Name", "HSN", "Qty", "Price", "GST Rate", "Total"}, kEmerald, Qt::white),
           itemRow({"1", "Organic Green Tea (250g)", "0902", "3 PKT", "PKT", "₹ 150.00", "₹ 450.00", "₹ 22.50 (5%)",
                    "₹ 472.50"},
                   false),
           itemRow({"2", "Pure Wild Honey (500g)", "0409", "2 JAR", "JAR", "₹ 300.00", "₹ 600.00", "₹ 0.00 (0%)",
                    "₹ 600.00"},
                   true)},
          0),
      kEmerald);

  NodePtr left = col({t(QStringLiteral("Bank: ") + bankValue(in.company, &Business::bankName, QStringLiteral("SBI Bank")) +
                        QStringLiteral(" · A/C: ") + bankValue(in.company, &Business::bankAccountNo, kSampleAccount9)),
                      t(QStringLiteral("IFSC: ") + bankValue(in.company, &Business::bankIfsc, QStringLiteral("SBIN0001")) +
                        QStringLiteral(" · Mode: Cash / UPI")),
                      t(QStringLiteral("Terms: Goods once sold will not be returned."), kSmall, false, kGrey)});
  // Matches the rows above: 450.00 + 600.00 = 1,050.00, plus 22.50 tax makes 1,072.50, and 3 + 2
  // gives the five units. The grand total is passed as bold and green, and green wins for the
  // value.
  NodePtr summary = filled(col({summaryRow("Total Items:", "2 (5 Units)"), summaryRow("Taxable Amount:", "₹ 1,050.00"),
                                summaryRow("Total Tax:", "₹ 22.50"), hline(kEmerald),
                                summaryRow("Grand Total:", "₹ 1,072.50", true, true)},
                               2),
                           kPaleGreen, Insets::all(4), kGreenBorder, 3);
  return pageFrame(col({band, customer, items, hrow({flexed(left, 6), flexed(summary, 4)}, 8)}, 7), kGreenBorder);
}

// ---- GST Theme 4

NodePtr gstTheme4(const PreviewInputs& in) {
  // The name heads the page regardless of the settings, while the copy mark, address, phone,
  // email, GSTIN and signature follow their choices.
  const PreviewChoices& c = in.choices;
  const PrintDetails& d = in.details;
  std::vector<NodePtr> blocks;
  if (c.originalDuplicate) blocks.push_back(right(c.copyOriginalText, 4.6, true, kSlate));

  std::vector<NodePtr> lines{t(d.name.toUpper(), 10, true, Qt::white)};
  // Three tests are needed: there may be no company, no tagline, or an empty one. In each case the
  // line is left out instead of leaving a blank row in the band.
  if (in.company && in.company->tagline && !in.company->tagline->isEmpty())
    lines.push_back(t(*in.company->tagline, kBody, false, kLightSky));
  if (c.address) lines.push_back(t(d.address, kBody, false, Qt::white));
  if (c.phone || c.email) {
    const QString phone = c.phone ? QStringLiteral("Phone: ") + d.phone + QLatin1Char(' ') : QString();
    const QString email = c.email ? QStringLiteral("· Email: ") + d.email : QString();
    lines.push_back(t(phone + email, kBody, false, Qt::white));
  }
  if (c.gstin) {
    lines.push_back(hrow({filled(t(QStringLiteral("GSTIN: ") + d.gstin, kSmall, true, Qt::white), kSky,
                                 Insets::symmetric(3, 1.5), QColor(), 3)}));
  }
  blocks.push_back(
      filled(hrow({flexed(col(std::move(lines)), 1),
                   fixedWidth(filled(col({t(QStringLiteral("TAX INVOICE"), 7, true, kSky),
                                          t(QStringLiteral("Invoice No: Inv. 101"), kBody, true),
                                          t(QStringLiteral("Date: 02/07/2026")),
                                          t(QStringLiteral("Due Date: 17/07/2026")), t(samplePlaceOfSupply(d))}),
                                     Qt::white, Insets::all(4), QColor(), 3),
                              100)},
                  8),
             kSlate, Insets::all(6), QColor(), 3));

  // Equal flex gives both parties half of the row, and the stretch in the row below makes their
  // shaded boxes equally high.
  const auto partyBox = [](std::vector<NodePtr> l) {
    return flexed(filled(col(std::move(l)), kShade, Insets::all(4), kFaint, 3), 1);
  };
  blocks.push_back(hrow(
      {partyBox({t(QStringLiteral("BILLED TO"), kSmall, true, kSky), t(QStringLiteral("Classic Enterprises"), kBody, true),
                 t(QStringLiteral("Plot No. 1, Shop No. 8, Koramangala, Bangalore. 560034")),
                 t(QStringLiteral("Phone: ") + kSamplePartyPhone + QStringLiteral("  ·  GSTIN: 29ABCDE1234F1Z5"))}),
       partyBox({t(QStringLiteral("SHIPPED TO"), kSmall, true, kSky), t(QStringLiteral("Korvat Textiles"), kBody, true),
                 t(QStringLiteral("Marathalli Road, Bangalore, Karnataka, 560034")),
                 t(QStringLiteral("Destination: Karnataka"))})},
      6, CrossAlign::Stretch));

  // Nine columns in titles, items and total alike. For item 1, 2 × 10.00 less the discount of 0.10
  // is 19.90, 5% of it rounds to 1.00, and the total is 20.90. The last row adds up the items:
  // 19.90 + 30.00 = 49.90 and 20.90 + 35.40 = 56.30.
  blocks.push_back(framed(
      col({titleBand({"#", "ITEM DESCRIPTION", "HSN/SAC", "QTY", "UNIT", "RATE", "TAXABLE", "GST%", "TOTAL"}, kSlate,
                     Qt::white),
           tableRow({"1", "ITEM 1", "1234", "2", "Pcs", "₹ 10.00", "₹ 19.90", "5%", "₹ 20.90"}, kInk, false, true),
           hline(kFaint),
           filled(tableRow({"2", "ITEM 2", "6325", "1", "Pcs", "₹ 30.00", "₹ 30.00", "18%", "₹ 35.40"}, kInk, false, true),
                  kShade, Insets::all(0)),
           hline(kFaint.darker(115)),
           filled(tableRow({"", "Total", "", "3", "Pcs", "", "₹ 49.90", "", "₹ 56.30"}, kInk, true, true), kShade,
                  Insets::all(0))},
          0),
      kFaint.darker(115)));

  // Serves as heading and as value row: title switches colour and weight, while the total stays
  // bold in both. There are five equal cells in any case, so an inter-state row passes an empty
  // text for the fourth and keeps its columns under the headings.
  const auto hsnRow = [](const QString& hsn, const QString& taxable, const QString& cgst, const QString& sgst,
                         const QString& total, bool title) {
    const QColor ink = title ? kSlate : kInk;
    return padded(hrow({flexed(t(hsn, kSmall, title, ink), 1), flexed(right(taxable, kSmall, title, ink), 1),
                        flexed(right(cgst, kSmall, title, ink), 1), flexed(right(sgst, kSmall, title, ink), 1),
                        flexed(right(total, kSmall, true, ink), 1)},
                       2),
                  Insets::symmetric(3, 2));
  };
  // Inter-state: one IGST amount at the full rate where an intra-state bill halves it.
  const bool inter = sampleSupply(d).interState;
  // Both branches must end in the same total tax per code: 0.50 + 0.50 = 1.00 at 5%, and 2.70 +
  // 2.70 = 5.40 at 18%. Together they make the 6.40 shown as total GST below.
  blocks.push_back(
      framed(inter ? col({filled(hsnRow("HSN/SAC", "Taxable Value", "IGST Amt", "", "Total Tax", true), kPaleSky,
                                 Insets::all(0)),
                          hsnRow("1234", "₹ 19.90", "₹ 1.00 (5.0%)", "", "₹ 1.00", false), hline(kFaint),
                          hsnRow("6325", "₹ 30.00", "₹ 5.40 (18.0%)", "", "₹ 5.40", false)},
                         0)
                   : col({filled(hsnRow("HSN/SAC", "Taxable Value", "CGST Amt", "SGST Amt", "Total Tax", true),
                                 kPaleSky, Insets::all(0)),
                          hsnRow("1234", "₹ 19.90", "₹ 0.50 (2.5%)", "₹ 0.50 (2.5%)", "₹ 1.00", false), hline(kFaint),
                          hsnRow("6325", "₹ 30.00", "₹ 2.70 (9.0%)", "₹ 2.70 (9.0%)", "₹ 5.40", false)},
                         0),
             kFaint.darker(115)));

  // The words spell out the grand total of 56.30 on the right and are a fixed text, so the two
  // have to be changed together.
  NodePtr left = col(
      {filled(col({t(QStringLiteral("AMOUNT IN WORDS"), kSmall, true, kSky),
                   t(QStringLiteral("Fifty Six Rupees and Thirty Paisa only"), kBody, true)}),
              kShade, Insets::all(4), QColor(), 3),
       spacer(1, 3),
       hrow({qrPlaceholder(kSky),
             flexed(col({t(QStringLiteral("Bank: ") + bankValue(in.company, &Business::bankName, QStringLiteral("HDFC Bank"))),
                         t(QStringLiteral("A/C: ") + bankValue(in.company, &Business::bankAccountNo, kSampleAccount12)),
                         t(QStringLiteral("IFSC: ") +
                           bankValue(in.company, &Business::bankIfsc, QStringLiteral("HDFC0001234"))),
                         t(QStringLiteral("Payment Mode: Cash / UPI"), kBody, true, kSky)}),
                    1)}),
       spacer(1, 3), t(QStringLiteral("Terms & Conditions:"), kSmall, true), t(termsOf(in.company), kSmall, false, kGrey)},
      1.5);
  std::vector<NodePtr> rightPart{framed(
      col({summaryRow("Taxable Subtotal:", "₹ 49.90"), summaryRow("Total GST:", "₹ 6.40"),
           summaryRow("Discount:", "-₹ 0.10"), summaryRow("Round Off:", "+₹ 0.10"),
           filled(hrow({flexed(oneLine(QStringLiteral("GRAND TOTAL"), kBody, true, Qt::white), 1),
                        right(QStringLiteral("₹ 56.30"), kBody, true, Qt::white)}),
                  kSky, Insets::symmetric(3, 2), QColor(), 2),
           summaryRow("Received Amount:", "₹ 56.30"), summaryRow("Balance Due:", "₹ 0.00", true)},
          2),
      kFaint.darker(115), Insets::all(4), 3)};
  rightPart.push_back(spacer(1, 6));
  if (c.signature) rightPart.push_back(signatureBlock(c, QStringLiteral("For ") + d.name));
  blocks.push_back(hrow({flexed(left, 6), flexed(col(std::move(rightPart), 0), 4)}, 8));
  return pageFrame(col(std::move(blocks), 6), kFaint.darker(120));
}

// ---- landscape

NodePtr landscape(const PreviewInputs& in) {
  // A header and a single strip stand for the whole page; no item table is drawn. Print choices
  // are not consulted.
  const PrintDetails& d = in.details;
  TextStyle contact = style(kBody, false, kGrey);
  // Address, phone and GSTIN share one text that can grow long, so it is held to two lines. It
  // calls txt directly because t() takes no ready-made style, and in this way it is still
  // collected.
  contact.maxLines = 2;
  NodePtr header = hrow(
      {icon(Symbol::desktop, kSky, 22),
       flexed(col({oneLine(d.name, 10, true, kSlate),
                   txt(d.address + QStringLiteral(" · Ph: ") + d.phone + QStringLiteral(" · GSTIN: ") + d.gstin,
                        contact)}),
              1),
       filled(t(QStringLiteral("TAX INVOICE (LANDSCAPE)"), kBody, true, Qt::white), kSky, Insets::symmetric(5, 3),
              QColor(), 3)},
      8, CrossAlign::Center);
  // Three equal cells aligned left, centre and right spread the texts evenly over the strip,
  // however long each of them is.
  NodePtr strip = filled(hrow({flexed(t(QStringLiteral("Invoice: INV-101 · Date: 02/07/2026")), 1),
                               flexed(t(QStringLiteral("Party: Classic Enterprises · GSTIN: 29AAAAA0000A1Z5"), kBody,
                                        false, kInk, Qt::AlignHCenter),
                                      1),
                               flexed(right(QStringLiteral("Total: ₹ 4,500.00"), kBody, true, kSky), 1)},
                              8),
                         kShade, Insets::all(5), QColor(), 3);
  return pageFrame(col({header, strip}, 8), kPageBorder);
}

}  // namespace

// Reads settings through a callback, so this code does not depend on where they are stored. A key
// for which the callback returns an invalid QVariant counts as off or as empty text; defaults have
// to come from the callback. A stored string counts as on unless it is empty, "0" or "false".
PreviewChoices PreviewChoices::from(const std::function<QVariant(const QString& key)>& value) {
  const auto on = [&](const char* key) { return value(QString::fromLatin1(key)).toBool(); };
  // Blank text becomes no value, so later code can treat it like a picture that was not set. The
  // text is returned untrimmed, since decoded() trims before it decodes. Whether it is a picture
  // at all is found out there, not here.
  const auto image = [&](const char* key) -> std::optional<QString> {
    const QString text = value(QString::fromLatin1(key)).toString();
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
  };
  PreviewChoices c;
  c.originalDuplicate = on("print_original_duplicate");
  c.copyOriginalText = value(QStringLiteral("print_copy_original_text")).toString();
  c.companyLogo = on("print_company_logo");
  c.logoBase64 = image("company_logo_base64");
  c.companyName = on("print_company_name");
  c.address = on("print_address");
  c.phone = on("print_phone");
  c.email = on("print_email");
  c.gstin = on("print_gstin");
  c.totalQty = on("print_total_qty");
  c.taxDetails = on("print_tax_details");
  c.receivedAmount = on("print_received_amount");
  c.balanceAmount = on("print_balance_amount");
  c.youSaved = on("print_you_saved");
  c.paymentMode = on("print_payment_mode");
  c.terms = on("print_terms");
  c.signature = on("print_signature");
  c.signatureText = value(QStringLiteral("print_signature_text")).toString();
  c.signatureBase64 = image("signature_image_base64");
  return c;
}

// Names are compared exactly, including case. Any other name, an empty one too, shows GST Theme 2,
// so a new theme needs a line here as well as a case in buildPicture.
InvoicePreviewPicture::Kind InvoicePreviewPicture::kindFor(const QString& theme) {
  if (theme == QLatin1String("GST Theme 4")) return Kind::gstTheme4;
  if (theme == QLatin1String("GST Theme 1")) return Kind::gstTheme1;
  if (theme == QLatin1String("GST Theme 3")) return Kind::gstTheme3;
  if (theme == QLatin1String("Landscape Theme 2")) return Kind::landscape;
  return Kind::gstTheme2;
}

QString InvoicePreviewPicture::formatText(const QString& theme) {
  return isLandscape(theme) ? QStringLiteral("Format: A4 Landscape") : QStringLiteral("Format: A4 Portrait");
}

// The page is laid out no narrower than the theme's reference width, so that its columns do not
// get squeezed; scaleFor then shrinks the result. With a reference width of 600, for example, a
// room of 300 is laid out at 600 and scaled by 0.5, and a room of 900 is laid out at 900 and
// scaled by 1. Width times scale equals the room unless that is negative.
double InvoicePreviewPicture::layoutWidth(double room, const QString& theme) {
  return std::max(room, referenceWidth(theme));
}

// Never enlarges, because the scale stops at 1. A negative room counts as 0 and gives scale 0, so
// callers may see a zero scale and must not divide by it.
double InvoicePreviewPicture::scaleFor(double room, const QString& theme) {
  return std::min(1.0, std::max(0.0, room) / referenceWidth(theme));
}

NodePtr InvoicePreviewPicture::build(const QString& theme, const PreviewInputs& inputs, QStringList* texts) {
  return build(kindFor(theme), inputs, texts);
}

// Sets the collecting list for the duration of one build and puts the former one back on any way
// out, an exception included. A null list also replaces the outer one, so a build without texts,
// nested in a collecting one, adds nothing to it. The list is emptied first and ends up with this
// picture's texts alone. Being thread-local, it keeps builds on different threads from mixing
// their texts.
NodePtr InvoicePreviewPicture::build(Kind kind, const PreviewInputs& inputs, QStringList* texts) {
  struct Collecting {
    explicit Collecting(QStringList* to) : previous(collected) {
      if (to) to->clear();
      collected = to;
    }
    ~Collecting() { collected = previous; }
    QStringList* previous;
  } scope(texts);
  // The tree is complete before scope is destroyed, so the texts are all collected by the time the
  // caller gets the node. Scope must stay a named variable; a temporary would end before this
  // line.
  return buildPicture(kind, inputs);
}

NodePtr InvoicePreviewPicture::buildPicture(Kind kind, const PreviewInputs& inputs) {
  // Without a default label, compilers can warn when a new Kind has no case. GST Theme 2 leaves
  // the switch and shares the final return with any value outside the enumeration, so a picture is
  // built in every case.
  switch (kind) {
    case Kind::gstTheme4: return gstTheme4(inputs);
    case Kind::gstTheme1: return gstTheme1(inputs);
    case Kind::gstTheme3: return gstTheme3(inputs);
    case Kind::landscape: return landscape(inputs);
    case Kind::gstTheme2: break;
  }
  return gstTheme2(inputs);
}

}  // namespace zelk
