#include "widgets/heading_spacing.h"

#include <gtest/gtest.h>

namespace {

// Spaced letters break the conjuncts and the headline stroke of the Indic scripts: headings in
// them keep their letters together; Latin ones, Hinglish among them, are spaced.
TEST(HeadingSpacing, OnlyHeadingsWhoseLettersDoNotJoinAreSpaced) {
  const struct {
    const char* text;
    bool spaced;
  } cases[] = {
      {"WORKSPACE", true},
      {"TOTAL REVENUE", true},
      {"KUL KAMAI", true},
      {"", true},
      {"कुल आय", false},           // Devanagari
      {"ਕੁੱਲ ਆਮਦਨ", false},          // Gurmukhi
      {"GST রিপোর্ট", false},       // Bengali beside Latin
      {"மொத்த வருவாய்", false},     // Tamil
      {"ମୋଟ ଆୟ", false},            // Odia
      {"مجموعی آمدنی", false},      // Arabic script
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(zelk::headingSpacing(text).contains("letter-spacing: 1px"), c.spaced) << c.text;
  }
  EXPECT_EQ(zelk::headingSpacing("CAPS", "0.5px"), " letter-spacing: 0.5px;");
}

}  // namespace
