#pragma once

#include "models/row_map.h"

#include <string_view>

// GSTINs that come in from outside the program (a restored backup, a cloud merge, an import)
// are kept in the one form every GSTIN is kept in, trimmed and in capitals, whether or not
// they pass the check: one that fails is marked on the parties page and listed by the returns
// until it is mended.
namespace imported_gstin {

// Whether the column of a company, party or document row holds a GSTIN.
bool isGstinColumn(std::string_view column);
// The value of such a column as it is kept: a text in that form, anything else as it came.
RowMap kept(const RowMap& value);

}  // namespace imported_gstin
