/*
 * Lists a row's keys in iteration order, so tests can compare that order.
 */
#pragma once

#include "models/row_map.h"

#include <string>
#include <vector>

inline std::vector<std::string> keysOf(const RowMap& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map.items()) keys.push_back(key);
  return keys;
}
