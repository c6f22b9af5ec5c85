/*
 * Checks that localized texts can be drawn with the fonts installed on the machine. One test looks
 * up each script character in the font meant for it, a second shapes complete labels through
 * missingGlyphs and expects no missing-glyph box, and a third saves sample labels as images, one
 * per language. Texts come from LocalizationService, and fonts and widgets need a running
 * QApplication before the tests start.
 */
#include "services/localization_service.h"

#include "support/test_env.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The font that carries each script on this system; a missing one means the setup did not
// install it and the labels of that language would show boxes.
struct ScriptFont {
  const char* code;
  const char* family;
  // Both ends belong to the range. Characters outside it, such as Latin letters, digits and
  // spaces, are skipped by the coverage test.
  char32_t first;
  char32_t last;
};
const ScriptFont kFonts[] = {
    {"hi", "Noto Sans Devanagari", 0x0900, 0x097F}, {"mr", "Noto Sans Devanagari", 0x0900, 0x097F},
    {"gu", "Noto Sans Gujarati", 0x0A80, 0x0AFF},   {"bn", "Noto Sans Bengali", 0x0980, 0x09FF},
    {"ta", "Noto Sans Tamil", 0x0B80, 0x0BFF},      {"te", "Noto Sans Telugu", 0x0C00, 0x0C7F},
    {"kn", "Noto Sans Kannada", 0x0C80, 0x0CFF},    {"ml", "Noto Sans Malayalam", 0x0D00, 0x0D7F},
    {"pa", "Noto Sans Gurmukhi", 0x0A00, 0x0A7F},   {"or", "Noto Sans Oriya", 0x0B00, 0x0B7F},
};

TEST(LocalizationRendering, EveryScriptCharacterIsInItsFont) {
  const QStringList families = QFontDatabase::families();
  for (const ScriptFont& f : kFonts) {
    SCOPED_TRACE(f.code);
    // Stops the whole test, because QFont silently substitutes another font for an unknown family
    // and the metrics below would then describe the wrong one.
    ASSERT_TRUE(families.contains(f.family)) << f.family << " is not installed";
    const QFontMetrics metrics{QFont(f.family)};
    for (const QString& key : LocalizationService::keys(f.code)) {
      for (char32_t c : LocalizationService::text(f.code, key).toUcs4()) {
        if (c >= f.first && c <= f.last) {
          EXPECT_TRUE(metrics.inFontUcs4(c)) << key.toStdString() << " U+" << std::hex << uint32_t(c);
        }
      }
    }
  }
}

// Shapes a text with the interface font as a label would, fallback fonts included, and
// counts glyph 0, the missing-glyph box.
int missingGlyphs(const QString& text) {
  QTextLayout layout(text, QApplication::font());
  layout.beginLayout();
  // Creating the lines is all the work: glyph runs exist only for laid-out lines, and createLine
  // returns an invalid line once the text is used up.
  while (layout.createLine().isValid()) {
  }
  layout.endLayout();
  int missing = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    // The comparison adds 1 for glyph 0 and 0 otherwise, so an empty text counts as 0.
    for (quint32 glyph : run.glyphIndexes()) missing += glyph == 0;
  }
  return missing;
}

TEST(LocalizationRendering, NoLabelShapesToAMissingGlyph) {
  // A private-use character has no glyph anywhere: proof that the check can fail.
  ASSERT_GT(missingGlyphs(QString("Sale ") + QChar(0xE000)), 0);
  for (const QString& code : LocalizationService::languageCodes()) {
    SCOPED_TRACE(code.toStdString());
    for (const QString& key : LocalizationService::keys(code)) {
      // Dual display puts both texts into one string, so one check covers the English text, the
      // parentheses and the regional script.
      const QString text = LocalizationService::instance().translate(true, key, "en", code);
      EXPECT_EQ(missingGlyphs(text), 0) << key.toStdString() << ": " << text.toStdString();
    }
  }
}

TEST(LocalizationRendering, SampleLabelScreenshots) {
  const QStringList sample{"home", "parties", "sale", "purchase", "you_will_receive", "add_party", "paid",
                           "credit_note", "balance_due", "gst_reports", "staff_attendance_payroll",
                           "create_sale_to_view_graph", "enter_or_select_item"};
  for (const QString& code : LocalizationService::languageCodes()) {
    QWidget page;
    page.setStyleSheet("background: white; color: #0F172A;");
    auto* column = new QVBoxLayout(&page);
    auto* heading = new QLabel(code + ": single / dual display", &page);
    heading->setStyleSheet("font-weight: bold; font-size: 15px;");
    column->addWidget(heading);
    for (const QString& key : sample) {
      auto* single = new QLabel(LocalizationService::instance().translate(false, key, code, code), &page);
      auto* dual = new QLabel(LocalizationService::instance().translate(true, key, "en", code), &page);
      single->setStyleSheet("font-size: 15px;");
      dual->setStyleSheet("font-size: 12px; color: #64748B;");
      column->addWidget(single);
      column->addWidget(dual);
    }
    // Widens narrow pages to 560 pixels: a hint of 400 by 900 becomes 560 by 900, while a hint 700
    // wide stays as it is.
    page.resize(page.sizeHint().expandedTo(QSize(560, 0)));
    // Only a failed save fails the test; the pixels are not compared with anything.
    ASSERT_TRUE(page.grab().save(zelk::test::outputDir() + "/labels_" + code + ".png"));
  }
}

}  // namespace
