/*
 * Small node trees are written to PDF bytes with writePdf and read back through the tools helpers,
 * so the checks rest on page count, page size, extracted text, font names and a decoded QR picture
 * rather than on drawing calls. Where exact heights matter, tests skip the writer and ask the
 * nodes directly through measure, measureNode or split. The builders style and table supply shared
 * content. Tests share no variables, though some leave PNG files in the output or home directory
 * of the test environment.
 */
#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_layout.h"

#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace zelk::pdf;
namespace tools = zelk::test::pdf;

TextStyle style(double size = 8) {
  TextStyle s;
  s.size = size;
  return s;
}

// Builds a table with one header row, bodyRows numbered rows and, on request, a closing row
// flagged true as the totals row. Ordinary rows carry false in that last field.
NodePtr table(int bodyRows, bool withTotal) {
  std::vector<TableColumn> cols{{20, 0}, {-1, 3}, {-1, 1}};
  std::vector<TableRow> header{{{text("#", style()), text("Item Name", style()), text("Amount", style())}, {}, false}};
  std::vector<TableRow> body;
  for (int i = 1; i <= bodyRows; ++i) {
    // The number is padded to three digits so that no label is contained in another: unpadded,
    // "Line item 1" would also be found inside "Line item 10" and spoil the exact counts made
    // later. This holds up to 999 rows.
    body.push_back({{text(QString::number(i), style()), text(QString("Line item %1").arg(i, 3, 10, QChar('0')), style()),
                     text(QString::number(i * 10), style())},
                    {},
                    false});
  }
  // The first cell is a null node, so this row also covers a column without content.
  if (withTotal) body.push_back({{nullptr, text("Grand Total", style().withBold()), text("999", style())}, QColor("#eee"), true});
  TableStyle ts;
  ts.headerFill = QColor("#E0E7FF");
  ts.alternateFill = QColor("#F8FAFC");
  return std::make_shared<TableNode>(cols, header, body, ts);
}

TEST(PdfPages, PageFormatsHaveTheirExactSizes) {
  struct Case {
    const char* name;
    PageSetup page;
    double width;
    double height;
  };
  // Expected sizes are in points, 72 to the inch: A4 is 210 mm wide, and 210 / 25.4 * 72 gives
  // 595.28. Landscape swaps the two sides.
  const Case cases[] = {
      {"A4 portrait", PageSetup::a4Portrait(18), 595.28, 841.89},
      {"A4 landscape", PageSetup::a4Landscape(20), 841.89, 595.28},
      {"A5", PageSetup::a5Portrait(15), 419.53, 595.28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentOptions o;
    o.page = c.page;
    const tools::Info info = tools::info(writePdf(text("Hello", style()), o));
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.pageSize.width(), c.width, 0.01);
    EXPECT_NEAR(info.pageSize.height(), c.height, 0.01);
  }
}

TEST(PdfPages, RollPageIsAsTallAsItsContent) {
  auto lines = [](int n) {
    std::vector<NodePtr> rows;
    for (int i = 0; i < n; ++i) rows.push_back(text(QString("Receipt line %1").arg(i), style()));
    return column(rows);
  };
  DocumentOptions o;
  // The 72 is a width in millimetres: 72 / 25.4 * 72 gives the 204.09 points expected below.
  // Height is not given, because it has to come from the content.
  o.page = PageSetup::roll(72, 6);
  const tools::Info two = tools::info(writePdf(lines(2), o));
  const tools::Info ten = tools::info(writePdf(lines(10), o));
  EXPECT_EQ(two.pages, 1);
  EXPECT_EQ(ten.pages, 1);
  EXPECT_NEAR(two.pageSize.width(), 204.09, 0.01);
  EXPECT_NEAR(ten.pageSize.width(), 204.09, 0.01);
  // Eight more lines of 8 point text must add over 50 points, which is a little more than 6 points
  // a line. The loose bound keeps the check independent of the font's exact line height.
  EXPECT_GT(ten.pageSize.height(), two.pageSize.height() + 50);
}

TEST(PdfPages, LongTableFlowsWithItsHeaderOnEveryPageAndTotalsAtTheEnd) {
  DocumentOptions o;
  o.page = PageSetup::a4Portrait(18);
  NodePtr doc = column({text("STATEMENT", style(16).withBold()), table(120, true), text("Closing words", style())},
                       ColumnStyle{8, CrossAlign::Stretch, false});
  const QByteArray pdf = writePdf(doc, o);
  const int pages = tools::info(pdf).pages;
  // A single page would satisfy the loop below without showing a repeated header, so the test
  // stops here unless the table really broke.
  ASSERT_GT(pages, 1);
  for (int p = 1; p <= pages; ++p) {
    // Passing p as both first and last page limits the text to that one page.
    const QString page = tools::text(pdf, p, p);
    EXPECT_TRUE(page.contains("Item Name")) << "page " << p;
    EXPECT_EQ(page.contains("Grand Total"), p == pages) << "page " << p;
    EXPECT_EQ(page.contains("Closing words"), p == pages) << "page " << p;
  }
  const QString all = tools::text(pdf);
  // An exact count of one catches both a row lost at a page break and a row drawn on both sides of
  // it.
  for (int i = 1; i <= 120; ++i) {
    const QString line = QString("Line item %1").arg(i, 3, 10, QChar('0'));
    EXPECT_EQ(all.count(line), 1) << line.toStdString();
  }
  EXPECT_EQ(all.count("STATEMENT"), 1);
}

TEST(PdfPages, TotalsRowNeverStartsAPageAlone) {
  // Cells of a fixed height keep fonts out of the sum, so the split can be checked with exact
  // numbers.
  auto cell = [](double h) { return fixedHeight(spacer(1, h), h); };
  std::vector<TableColumn> cols{{-1, 1}};
  TableStyle ts;
  // With the padding set to zero a row is exactly as tall as its cell, 10.
  ts.cellPadding = Insets{};
  std::vector<TableRow> body{{{cell(10)}, {}, false}, {{cell(10)}, {}, false}, {{cell(10)}, {}, false},
                             {{cell(10)}, {}, true}};
  TableNode t(cols, {{{cell(10)}, {}, false}}, body, ts);
  // Room for the header and three rows: the third row goes over with the totals row.
  auto parts = t.split(100, 40);
  ASSERT_TRUE(parts);
  // Header and three rows would fill the 40 exactly, yet the first part holds the header and two
  // rows, 10 + 20 = 30. The second repeats the header above the third row and the totals row,
  // again 30.
  EXPECT_DOUBLE_EQ(measureNode(parts->first, 100).height(), 30);
  EXPECT_DOUBLE_EQ(measureNode(parts->second, 100).height(), 30);
}

TEST(PdfPages, BlockTallerThanAPageDoesNotSwallowWhatFollows) {
  DocumentOptions o;
  o.page = PageSetup::a5Portrait(15);
  // An A5 page is about 595 points tall, so a block of 2000 would need more than three pages if it
  // were spread out. The two pages expected below mean it takes one page and the text after it
  // starts on the next.
  NodePtr tall = fixedHeight(box(text("Oversized block", style()), BoxStyle{}), 2000);
  const QByteArray pdf = writePdf(column({tall, text("After the block", style())}), o);
  EXPECT_EQ(tools::info(pdf).pages, 2);
  EXPECT_TRUE(tools::text(pdf, 2, 2).contains("After the block"));
}

TEST(PdfText, WrapsToTheWidthAndEllipsisKeepsOneLine) {
  const QString long_ = "Premium basmati rice, extra long grain, aged two years, 25 kg bag";
  TextNode wrapped(long_, style());
  TextNode elided(long_, style().oneLine());
  // A single letter in ample width gives the height of one line, the unit for the comparisons
  // below.
  const double oneLine = TextNode("x", style()).measure(500).height();
  // At width 1000 the whole text fits on one line; at 60 it has to break into more than three,
  // while the one-line style keeps its height and gives up text instead.
  EXPECT_NEAR(wrapped.measure(1000).height(), oneLine, 0.01);
  EXPECT_GT(wrapped.measure(60).height(), 3 * oneLine);
  EXPECT_LE(wrapped.measure(60).width(), 60);
  EXPECT_NEAR(elided.measure(60).height(), oneLine, 0.01);

  DocumentOptions o;
  o.page = PageSetup::a4Portrait(20);
  // Reading the page back shows that the text itself was shortened: the ellipsis, U+2026, is in
  // the text layer and the tail is gone, not merely hidden by clipping.
  const QString shown = tools::text(writePdf(row({fixedWidth(text(long_, style().oneLine()), 80)}), o));
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_FALSE(shown.contains("25 kg bag"));
}

TEST(PdfText, RupeeSignAndDevanagariNamesAreRealTextInEmbeddedFonts) {
  DocumentOptions o;
  const QString name = QString::fromUtf8("श्री गणेश ट्रेडर्स");
  // "Off" and "verified" hold the letter pairs ff and fi, which fonts commonly join into a single
  // glyph.
  const QByteArray pdf = writePdf(column({text(QString::fromUtf8("Total ₹1,180.00"), style(10)), text("Round Off, verified", style(10)), text(name, style(10).withBold())}), o);
  const QString shown = tools::text(pdf);
  EXPECT_TRUE(shown.contains(QString::fromUtf8("₹1,180.00")));
  EXPECT_TRUE(shown.contains("Round Off, verified")) << "Latin ligatures would not read back: " << shown.toStdString();
  // Conjuncts are glyphs of their own; the name still reads back letter for letter.
  EXPECT_TRUE(shown.contains(name)) << shown.toStdString();
  // The picture is for looking at; no check here reads it.
  tools::renderPng(pdf, 1, 110, zelk::test::outputDir() + "/pdf_kit_devanagari.png");
  const QStringList fonts = tools::fonts(pdf);
  // An empty list would let the loop below pass without checking a font.
  ASSERT_FALSE(fonts.isEmpty());
  for (const QString& f : fonts) EXPECT_TRUE(QRegularExpression(R"(\syes\s+\S+\s+\S+)").match(f).hasMatch()) << f.toStdString();
  EXPECT_TRUE(fonts.join('\n').contains("Devanagari"));
}

TEST(PdfText, NamesInEveryScriptOfTheLanguagesReadBackExactlyFromBundledFaces) {
  struct Case {
    const char* face;  // as pdffonts names the embedded font
    const char* name;
  };
  // Vowel signs drawn before their consonant, conjuncts and reph are what the text layer
  // must give back in reading order.
  const Case cases[] = {
      {"NotoSansDevanagari", "शर्मा किराना स्टोर"}, {"NotoSansBengali", "রহিম স্টোর্স"},
      {"NotoSansGujarati", "પટેલ ટ્રેડર્સ"},          {"NotoSansGurmukhi", "ਸਿੰਘ ਕਰਿਆਨਾ ਸਟੋਰ"},
      {"NotoSansOriya", "ମହାପାତ୍ର ଷ୍ଟୋର୍ସ"},         {"NotoSansTamil", "முருகன் ஸ்டோர்ஸ் கை"},
      {"NotoSansTelugu", "లక్ష్మి ట్రేడర్స్"},           {"NotoSansKannada", "ಶ್ರೀ ಗಣೇಶ ಸ್ಟೋರ್ಸ್"},
      {"NotoSansMalayalam", "കൃഷ്ണ സ്റ്റോഴ്സ്"},
  };
  std::vector<NodePtr> lines;
  for (const Case& c : cases) {
    // Each name appears twice: in regular weight between Latin letters and digits, where the
    // writer has to change fonts within a line, and alone in bold.
    lines.push_back(text("Cust: " + QString::fromUtf8(c.name) + " (9123456780)", style(9)));
    lines.push_back(text(QString::fromUtf8(c.name), style(8).withBold()));
  }
  DocumentOptions o;
  const QByteArray pdf = writePdf(column(lines), o);
  const QString shown = tools::text(pdf);
  const QString fonts = tools::fonts(pdf).join('\n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const QString name = QString::fromUtf8(c.name);
    // Both lines are matched as one string, line ends included, so a character out of order, a
    // stray space or a line between them fails the case.
    EXPECT_TRUE(shown.contains("Cust: " + name + " (9123456780)\n" + name + "\n")) << shown.toStdString();
    // The regular and bold lines must each bring in their own face of the script's family.
    EXPECT_TRUE(fonts.contains(QString::fromLatin1(c.face) + "-Regular")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QString::fromLatin1(c.face) + "-Bold")) << fonts.toStdString();
  }
  tools::renderPng(pdf, 1, 110, zelk::test::outputDir() + "/pdf_kit_indian_scripts.png");
}

TEST(PdfQr, VectorCodeDecodesToItsText) {
  const QString link = "upi://pay?pa=shree@okhdfc&pn=Shree%20Traders&am=1180.00&cu=INR&tn=Bill%20INV-001";
  DocumentOptions o;
  o.page = PageSetup::a4Portrait(20);
  const QByteArray pdf = writePdf(row({qr(link, 42)}), o);
  // The code is drawn at 300, against 110 for the pictures meant for viewing, to give the decoder
  // finer detail.
  const QString png = tools::renderPng(pdf, 1, 300, zelk::test::homeDir() + "/qr.png");
  // Comparing whole lists demands exactly one code on the page, with escapes such as %20
  // unchanged.
  EXPECT_EQ(tools::decodeQr(png), QStringList{link});
}

TEST(PdfImage, UndecodableImageLeavesAValidPage) {
  DocumentOptions o;
  // Qt returns a null QImage for bytes it cannot decode, and that is what the image node receives.
  const QImage broken = QImage::fromData(QByteArray("not a picture"));
  const QByteArray pdf = writePdf(row({image(broken, 44, 44, ImageFit::Cover, 6), text("Beside the logo", style())}), o);
  EXPECT_EQ(tools::info(pdf).pages, 1);
  EXPECT_TRUE(tools::text(pdf).contains("Beside the logo"));
}

}  // namespace
