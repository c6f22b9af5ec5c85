#pragma once

#include <nlohmann/json.hpp>

// A row, a record's map, a backup member: string keys in insertion order, values that keep
// integer, real, text and null apart. SQLite storage classes map one to one onto it.
using RowMap = nlohmann::ordered_json;
using RowList = std::vector<RowMap>;
