/*
 * Checks which online orders may become a sale: orderConversionProblem() returns an empty text for
 * a sound order and otherwise a message with the order's number.
 */
#include "screens/shared/online_order_checks.h"

#include <QVariantList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zelk {
namespace {

TEST(OnlineOrderChecks, OnlyOrdersWithSoundAmountsConvert) {
  // Wraps one item in an otherwise sound order, so a refusal comes from the value under test.
  const auto withItem = [](QVariantMap item, QVariant total = 100) {
    return QVariantMap{{"orderNo", "ORD-1"}, {"grandTotal", total}, {"items", QVariantList{item}}};
  };
  struct Case {
    const char* name;
    QVariantMap order;
    bool converts;
  };
  // Missing numbers pass, while values that are negative, infinite, not a number or plain text are
  // refused. The quantity is checked under "qty" as well.
  const std::vector<Case> cases{
      {"sound order", withItem({{"name", "Tea"}, {"quantity", 2}, {"price", 50}, {"taxRate", 5}}), true},
      {"absent numbers take the editor's defaults", withItem({{"name", "Tea"}}, QVariant()), true},
      {"negative price", withItem({{"name", "Tea"}, {"quantity", 2}, {"price", -50}}), false},
      {"negative quantity", withItem({{"name", "Tea"}, {"qty", -1}}), false},
      {"text tax rate", withItem({{"name", "Tea"}, {"taxRate", "eighteen"}}), false},
      {"infinite total", withItem({{"name", "Tea"}}, std::numeric_limits<double>::infinity()), false},
      {"not-a-number price", withItem({{"name", "Tea"}, {"price", std::nan("")}}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(orderConversionProblem(c.order).isEmpty(), c.converts) << c.name;
  EXPECT_EQ(orderConversionProblem(withItem({{"price", -1}})),
            "Order #ORD-1 has an amount that is not a valid number, so it cannot become a sale.");
  // An order without a number is called "ORD".
  EXPECT_EQ(onlineOrderNumber({}), "ORD");
}

}  // namespace
}  // namespace zelk
