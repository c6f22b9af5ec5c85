#pragma once

#include <string_view>
#include <vector>

// The keyword rules through which smart item auto-fill proposes a category, an HSN code, a
// GST rate, a unit and a description from the words of an item's name. The order of the list
// decides ties: of two rules that score alike the earlier one wins.
struct SmartFillRule {
  int number;                                 // 1-based position, for log lines and tests
  std::vector<std::u16string_view> keywords;  // lower case
  std::u16string_view category;
  std::u16string_view hsnCode;
  double taxRate;
  std::u16string_view unit;
  std::u16string_view description;
};

// The 77 rules in their order; built once.
const std::vector<SmartFillRule>& smartFillRules();
