/*
 * Runs billing::evaluateCalculator over a table of expressions and compares the text it returns,
 * either a number or the word Error.
 */
#include "core/billing/bill_calculator.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(BillCalculator, EvaluatesWithPrecedenceAndSaysErrorOtherwise) {
  // Equal operators group from the left, so 8÷4÷2 is 2÷2 = 1. One trailing operator is dropped,
  // but a doubled or leading × is an error.
  const std::pair<const char*, const char*> cases[] = {
      {"12+3", "15"},  {"7÷2", "3.50"},   {"2×3+4", "10"},   {"2+3×4", "14"},  {"10-2-3", "5"},    {"12+5+3", "20"},
      {"8÷4÷2", "1"},  {"-5", "-5"},      {"-5+2", "-3"},    {"5+", "5"},      {"", "0"},          {"10÷3", "3.33"},
      {"50%", "0.50"}, {"200×10%", "20"}, {".5+2.", "2.50"}, {"7÷0", "Error"}, {"1.2.3", "Error"}, {"5++3", "Error"},
      {"×5", "Error"}, {"-", "Error"},    {"5%%", "Error"},  {"1e3", "Error"},
  };
  for (const auto& [expression, result] : cases) {
    EXPECT_EQ(billing::evaluateCalculator(QString::fromUtf8(expression)), result) << expression;
  }
}

}  // namespace
