/*
 * Checks the rules for a barcode label's text, price and job name as plain values, then builds
 * real label PDFs and examines them. A PDF is measured and searched for its text, then rendered to
 * a PNG, from which the Code 128 symbol is decoded and the bars are measured by scanning pixels.
 * Both label variants go through the same loops, so differences in line order, bar width and
 * fallback company name appear as expected values beside the variant.
 */
#include "services/barcode_label_service.h"

#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

namespace tools = zelk::test::pdf;
using barcode_label::Variant;

// PDF lengths are in points, 72 to the inch, so the 50 mm page width is about 141.73 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int kDpi = 600;
// At 600 dpi a millimetre is about 23.6 pixels, so a measured 12 mm bar is about 283 rows high.
constexpr double kPixelsPerMm = kDpi / 25.4;

// The defaults, a sale price of 99 and an MRP of 0, make an item that falls back to its sale price
// on the label.
Item itemWith(std::optional<qint64> id, std::optional<QString> code, double sale = 99, double mrp = 0) {
  Item item;
  item.id = id;
  item.name = QStringLiteral("Basmati Rice");
  item.itemCode = std::move(code);
  item.salePrice = sale;
  item.mrp = mrp;
  return item;
}

const char* variantName(Variant v) { return v == Variant::shell ? "shell" : "items page"; }

// Where the bars are on a rendered page: the columns holding a dark run far taller than
// any letter, and the tallest such run.
struct SymbolBox {
  // When no bars are found, left and right both stay -1. The width then comes out as one pixel,
  // about 0.04 mm, and the width check fails.
  int left = -1, right = -1, rows = 0;
};

// Scans column by column and keeps the longest unbroken dark run in each. The light gaps between
// bars need no handling, because left is set once and right moves on to the last tall column.
SymbolBox findBars(const QImage& image, int minRun) {
  SymbolBox box;
  for (int x = 0; x < image.width(); ++x) {
    int run = 0, longest = 0;
    for (int y = 0; y < image.height(); ++y) {
      run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest < minRun) continue;
    if (box.left < 0) box.left = x;
    box.right = x;
    box.rows = std::max(box.rows, longest);
  }
  return box;
}

TEST(BarcodeLabelRules, LabelCodeIsTheTrimmedCodeElseItmAndTheId) {
  struct Case {
    std::optional<qint64> id;
    std::optional<QString> code;
    const char* label;
    bool stores;
  };
  // Null, empty and blank codes are treated alike: the label falls back to ITM and the id, and the
  // item then needs that code stored. An item without an id gets ITM101 and asks for no storing.
  const Case cases[] = {
      {7, std::nullopt, "ITM7", true},
      {7, QString(), "ITM7", true},
      {7, QStringLiteral("   "), "ITM7", true},
      {7, QStringLiteral(" AB-77 "), "AB-77", false},
      {12, QStringLiteral("8901234567890"), "8901234567890", false},
      {std::nullopt, std::nullopt, "ITM101", false},
  };
  for (const Case& c : cases) {
    const Item item = itemWith(c.id, c.code);
    SCOPED_TRACE(c.label);
    EXPECT_EQ(barcode_label::labelCode(item).toStdString(), c.label);
    EXPECT_EQ(barcode_label::needsStoredCode(item), c.stores);
  }
}

TEST(BarcodeLabelRules, LabelShowsMrpWhenSetWhileTheDropDownAlwaysShowsTheSalePrice) {
  struct Case {
    double sale, mrp;
    const char* price;
    const char* entry;
  };
  // A negative MRP counts as not set, like 0. The last row covers both rounding and Indian digit
  // grouping: 1234567.125 is exact in binary and must become 12,34,567.13.
  const Case cases[] = {
      {99, 120, "120.00", "Basmati Rice (₹ 99.00)"},
      {99, 0, "99.00", "Basmati Rice (₹ 99.00)"},
      {99.5, -1, "99.50", "Basmati Rice (₹ 99.50)"},
      {1234567.125, 0, "12,34,567.13", "Basmati Rice (₹ 12,34,567.13)"},
  };
  for (const Case& c : cases) {
    const Item item = itemWith(1, std::nullopt, c.sale, c.mrp);
    EXPECT_EQ(barcode_label::labelPrice(item).toStdString(), c.price);
    EXPECT_EQ(barcode_label::pickerEntry(item).toStdString(), c.entry);
  }
}

TEST(BarcodeLabelRules, DemoItemIsAnUnstoredIndianEan13Product) {
  const Item demo = barcode_label::demoItem();
  EXPECT_FALSE(demo.id.has_value());
  EXPECT_EQ(demo.name, "Demo Product Label");
  EXPECT_EQ(demo.unit, "Pcs");
  EXPECT_EQ(demo.category, "General");
  EXPECT_EQ(demo.taxRate, 18);
  EXPECT_EQ(demo.lowStockThreshold, 5);
  EXPECT_EQ(barcode_label::labelPrice(demo), "499.00");
  EXPECT_FALSE(barcode_label::needsStoredCode(demo));
  // A missing code becomes an empty string, so the size assertion stops the test before any digit
  // is indexed.
  const QString code = demo.itemCode.value_or(QString());
  ASSERT_EQ(code.size(), 13);
  EXPECT_TRUE(code.startsWith("890"));
  int sum = 0;
  // The EAN-13 check digit weighs the first twelve digits 1, 3, 1, 3 and so on. The outer modulo
  // below turns a result of 10 into 0 when the sum is already a multiple of ten.
  for (int i = 0; i < 12; ++i) sum += code[i].digitValue() * (i % 2 ? 3 : 1);
  EXPECT_EQ((10 - sum % 10) % 10, code[12].digitValue()) << "check digit";
}

TEST(BarcodeLabelRules, JobNameOnlyOnTheItemsPage) {
  const Item item = itemWith(1, std::nullopt);
  EXPECT_TRUE(barcode_label::printJobName(Variant::shell, item).isEmpty());
  EXPECT_EQ(barcode_label::printJobName(Variant::itemsPage, item), "Barcode_Basmati Rice.pdf");
}

TEST(BarcodeLabelSymbol, TextsOutsideLatin1HaveNoSymbol) {
  // É lies inside Latin-1 and can be encoded, while Devanagari cannot. An empty text has no
  // modules either.
  EXPECT_FALSE(barcode_label::code128Modules(QStringLiteral("ITM7")).empty());
  EXPECT_FALSE(barcode_label::code128Modules(QStringLiteral("CAFÉ-1")).empty());
  EXPECT_TRUE(barcode_label::code128Modules(QStringLiteral("चावल")).empty());
  EXPECT_TRUE(barcode_label::code128Modules(QString()).empty());
}

TEST(BarcodeLabelPdf, OnePageLabelWhoseBarsDecodeToTheCodeAtTheirSize) {
  struct Case {
    Variant variant;
    std::optional<QString> company;
    const char* companyShown;
  };
  const Case cases[] = {
      {Variant::shell, QStringLiteral("Shree Traders"), "Shree Traders"},
      {Variant::itemsPage, QStringLiteral("Shree Traders"), "Shree Traders"},
      {Variant::shell, std::nullopt, "My Business"},
      {Variant::itemsPage, std::nullopt, "ZelkBooks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(variantName(c.variant)) + " / " + c.companyShown);
    // The padded code shows that the bars carry the trimmed text, and the differing prices show
    // which of the two is printed.
    const Item item = itemWith(7, QStringLiteral(" AB-77 "), 99, 120);
    const QByteArray pdf = barcode_label::labelPdf(c.variant, item, c.company);

    const tools::Info info = tools::info(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.pageSize.width(), 50 * kPointsPerMm, 0.05);
    EXPECT_NEAR(info.pageSize.height(), 30 * kPointsPerMm, 0.05);

    const QString text = tools::text(pdf);
    EXPECT_TRUE(text.contains("MRP: Rs. 120.00")) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("₹")));
    // Lines in the order of the variant, read top to bottom.
    const QStringList order = c.variant == Variant::shell
                                  ? QStringList{c.companyShown, "Basmati Rice", "MRP: Rs. 120.00", "AB-77"}
                                  : QStringList{c.companyShown, "Basmati Rice", "AB-77", "MRP: Rs. 120.00"};
    // Each search begins after the previous match, so a line in the wrong place is not found.
    // indexOf then gives -1, which is not greater than the position before it.
    qsizetype at = -1;
    for (const QString& line : order) {
      const qsizetype next = text.indexOf(line, at + 1);
      EXPECT_GT(next, at) << line.toStdString() << " in " << text.toStdString();
      at = next;
    }

    // Kept for a person to look at.
    QDir().mkpath(zelk::test::outputDir() + "/labels");
    const QString png = tools::renderPng(pdf, 1, kDpi,
                                         zelk::test::outputDir() + "/labels/label_" + QString(variantName(c.variant)).replace(' ', '_') +
                                             "_" + QString(c.companyShown).replace(' ', '_') + ".png");
    EXPECT_EQ(tools::decodeCode128(png), QStringList{"AB-77"});
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // The 6 mm threshold, about 141 pixels, is half the expected bar height, so the text lines do
    // not count as bars.
    const SymbolBox bars = findBars(image, static_cast<int>(6 * kPixelsPerMm));
    const double widthMm = c.variant == Variant::shell ? 38 : 40;
    // Both edge columns belong to the symbol, hence the added one.
    EXPECT_NEAR((bars.right - bars.left + 1) / kPixelsPerMm, widthMm, 0.2);
    EXPECT_NEAR(bars.rows / kPixelsPerMm, 12, 0.3);
    // Centred on the page.
    EXPECT_NEAR((bars.left + bars.right) / 2.0, image.width() / 2.0, 3);
  }
}

TEST(BarcodeLabelPdf, LongNamesAreCutToOneLine) {
  // Without a code the symbol must carry ITM7, which also shows that cutting the name leaves the
  // bars alone.
  Item item = itemWith(7, std::nullopt);
  item.name = QStringLiteral("Premium Basmati Rice Extra Long Grain Aged Two Years Twenty Five Kg Bag");
  for (Variant variant : {Variant::shell, Variant::itemsPage}) {
    SCOPED_TRACE(variantName(variant));
    const QByteArray pdf = barcode_label::labelPdf(variant, item, QStringLiteral("Shree Traders"));
    EXPECT_EQ(tools::info(pdf).pages, 1);
    const QString text = tools::text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Premium Basmati"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("…"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Kg Bag"))) << text.toStdString();
    const QString png = tools::renderPng(pdf, 1, kDpi, zelk::test::homeDir() + "/long.png");
    EXPECT_EQ(tools::decodeCode128(png), QStringList{"ITM7"});
  }
}

TEST(BarcodeLabelPdf, CodeWithoutSymbolStillPrintsItsText) {
  // With an MRP of 0 the line reads "Price:" instead of "MRP:".
  const QByteArray pdf = barcode_label::labelPdf(Variant::itemsPage, itemWith(3, QStringLiteral("चावल")), std::nullopt);
  EXPECT_EQ(tools::info(pdf).pages, 1);
  EXPECT_TRUE(tools::text(pdf).contains(QStringLiteral("Price: Rs. 99.00")));
  const QString png = tools::renderPng(pdf, 1, kDpi, zelk::test::homeDir() + "/plain.png");
  // The page must still be produced, but nothing on it may decode as a barcode.
  EXPECT_TRUE(tools::decodeCode128(png).isEmpty());
}

}  // namespace
