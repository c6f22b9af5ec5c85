/*
 * Converts an accounting year to and from its stored row, refusing a row that lacks a readable
 * start, end or closed mark by throwing RecordReadError.
 */
#include "models/financial_year.h"

#include "models/date_format.h"
#include "models/map_reader.h"
#include "models/record_read_error.h"

using namespace map_read;

namespace {
// Throws separately for a missing and an unreadable date; both messages name the column, and the
// second quotes the text found.
QDateTime requiredDate(const RowMap& map, const char* key) {
  const auto textValue = text(map, key);
  if (!textValue) throw RecordReadError(std::string("'") + key + "' is missing");
  const auto parsed = parseIsoDateTime(*textValue);
  if (!parsed)
    throw RecordReadError(std::string("'") + key + "' is not a date: " + textValue->toStdString());
  return *parsed;
}
}  // namespace

FinancialYear FinancialYear::fromMap(const RowMap& map) {
  FinancialYear y;
  y.id = truncatedNumber(map, "id");
  y.startDate = requiredDate(map, "start_date");
  y.endDate = requiredDate(map, "end_date");
  const auto closed = integer(map, "is_closed");
  if (!closed) throw RecordReadError("'is_closed' is missing");
  // Only exactly 1 means closed; any other number reads as open and is written back as 0.
  y.isClosed = *closed == 1;
  y.remarks = text(map, "remarks");
  return y;
}

RowMap FinancialYear::toMap() const {
  RowMap m = RowMap::object();
  m["id"] = value(id);
  m["start_date"] = value(formatIsoDateTime(startDate));
  m["end_date"] = value(formatIsoDateTime(endDate));
  m["is_closed"] = isClosed ? 1 : 0;
  m["remarks"] = value(remarks);
  return m;
}
