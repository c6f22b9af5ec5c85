/*
 * Checks that OptionalText behaves as std::optional<QString> does while letting copies share one
 * text. The first test runs the same questions on both types and demands the same answers; the
 * others cover empty against absent texts, and what happens to a shared text when one copy is
 * replaced or reset.
 */
#include "models/optional_text.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Records kept std::optional<QString> before: every comparison and conversion must answer
// what that type answered, an empty text included.
TEST(OptionalText, ComparesAsAnOptionalTextDoes) {
  struct Case {
    std::optional<QString> a;
    std::optional<QString> b;
  };
  // A null QString and "" are equal to Qt, and both are values, so neither equals nullopt.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt},
      {std::nullopt, QString()},
      {std::nullopt, QStringLiteral("")},
      {QString(), QStringLiteral("")},
      {QStringLiteral("Net 30"), QStringLiteral("Net 30")},
      {QStringLiteral("Net 30"), QStringLiteral("net 30")},
      {QStringLiteral("Net 30"), std::nullopt},
  };
  for (const Case& c : cases) {
    // Quotes keep an empty text distinguishable from none in the failure message.
    SCOPED_TRACE((c.a ? "'" + c.a->toStdString() + "'" : std::string("none")) + " vs " +
                 (c.b ? "'" + c.b->toStdString() + "'" : std::string("none")));
    const OptionalText a(c.a), b(c.b);
    EXPECT_EQ(a.has_value(), c.a.has_value());
    EXPECT_EQ(a == b, c.a == c.b);
    EXPECT_EQ(a != b, c.a != c.b);
    EXPECT_EQ(a == c.b, c.a == c.b);
    EXPECT_EQ(a == std::nullopt, c.a == std::nullopt);
    // Reading *c.b is undefined without a value, hence the guard.
    if (c.b) {
      EXPECT_EQ(a == *c.b, c.a == *c.b);
    }
    EXPECT_EQ(std::optional<QString>(a), c.a);
    // Only an absent text takes the fallback; an empty one is returned as it is.
    EXPECT_EQ(a.value_or(QStringLiteral("fallback")), c.a.value_or(QStringLiteral("fallback")));
  }
}

TEST(OptionalText, AnEmptyTextIsAValueAndNoneHasNone) {
  const OptionalText emptied = QString();
  ASSERT_TRUE(emptied.has_value());
  EXPECT_TRUE(emptied->isEmpty());
  EXPECT_EQ(emptied.value(), QString());

  OptionalText none;
  EXPECT_FALSE(none);
  EXPECT_THROW((void)none.value(), std::bad_optional_access);
  none = QStringLiteral("x");
  EXPECT_EQ(*none, QStringLiteral("x"));
  none = std::nullopt;
  EXPECT_FALSE(none.has_value());
}

// Copies share the text; replacing the text of one leaves the others as they were.
TEST(OptionalText, CopiesShareTheTextUntilOneIsReplaced) {
  OptionalText first = QStringLiteral("Main Godown");
  OptionalText second = first;
  EXPECT_TRUE(second.sharesTextWith(first));
  second = QStringLiteral("Shop");
  EXPECT_FALSE(second.sharesTextWith(first));
  EXPECT_EQ(*first, QStringLiteral("Main Godown"));
  second.reset();
  // Two objects without text do not count as sharing one.
  EXPECT_FALSE(second.sharesTextWith(OptionalText()));
  EXPECT_EQ(*first, QStringLiteral("Main Godown"));
}

}  // namespace
