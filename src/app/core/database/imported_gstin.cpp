/*
 * Picks out the GSTIN columns by exact name and normalises their text, passing null and other
 * non-text values through unchanged.
 */
#include "core/database/imported_gstin.h"

#include "utils/gst_states.h"

#include <QString>

namespace imported_gstin {

bool isGstinColumn(std::string_view column) { return column == "gstin" || column == "partyGstin"; }

RowMap kept(const RowMap& value) {
  if (!value.is_string()) return value;
  return gst::normalisedGstin(QString::fromStdString(value.get<std::string>())).toStdString();
}

}  // namespace imported_gstin
