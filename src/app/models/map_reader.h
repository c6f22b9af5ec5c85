#pragma once

#include "models/optional_text.h"
#include "models/row_map.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

// The reading rules of fromMap. A missing key and a null value read the same (none); every
// other value that its rule does not accept raises RecordReadError naming the key.
namespace map_read {

// One value as the rules see it, wherever it comes from: a map member or a column of the
// statement's current row. `text` and `json` point into the source and live as long as it.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct TextCache {
  bool filled = false;
  std::string bytes;
  QString text;
  OptionalText shared;  // the same text as records keep it, once one asked for it
  // Texts seen earlier in the column (item names, units, dates, party names), shared instead
  // of made again. A column whose texts rarely repeat (numbers of documents) stops pooling.
  std::unordered_map<std::string, OptionalText, TextHash, std::equal_to<>> pool;
  std::uint32_t lookups = 0;
  std::uint32_t hits = 0;
  bool pooling = true;
};

struct Cell {
  enum Kind { none, integer, unsignedInteger, real, text, other };
  Kind kind = none;
  std::int64_t integerValue = 0;
  std::uint64_t unsignedValue = 0;
  double realValue = 0;
  std::string_view textValue{};
  const RowMap* json = nullptr;  // booleans, arrays and objects of a map
  TextCache* cache = nullptr;     // the column's last text, shared when the next is the same
};

// The current row of a statement read in place, without a map per row. Keys name columns;
// a missing column reads as none, as a missing key does.
class StatementRow {
 public:
  // Any prepared statement that hands out its engine handle and steps itself, reporting the
  // engine's errors its own way (the store's statements do).
  template <class Stepped>
  explicit StatementRow(Stepped& stmt) : StatementRow(stmt.handle(), [&stmt] { return stmt.step(); }) {}
  StatementRow(sqlite3_stmt* stmt, std::function<bool()> step);
  // Steps the statement once: true while a row is available.
  bool next();
  Cell cell(const char* key) const;

 private:
  int columnOf(const char* key) const;

  sqlite3_stmt* stmt_;
  std::function<bool()> advance_;
  std::vector<std::string> names_;
  // Keys are literals, so their address finds the column after the first look-up.
  mutable std::vector<std::pair<const char*, int>> known_;
  // The rules ask for the same keys in the same order on every row (repeats included): the
  // look-ups of a row are kept in order, and the next row tries the one at its place first.
  mutable std::vector<std::pair<const char*, int>> sequence_;
  mutable size_t step_ = 0;
  mutable std::vector<Cell> cells_;
  mutable std::vector<std::uint64_t> readIn_;
  mutable std::vector<TextCache> texts_;
  std::uint64_t rowNumber_ = 0;
};

Cell cellOf(const RowMap& map, const char* key);
inline Cell cellOf(const StatementRow& row, const char* key) { return row.cell(key); }

// The rules themselves, once for every source.
std::optional<QString> textForm(const Cell& cell, const char* key);
std::optional<QString> text(const Cell& cell, const char* key);
std::optional<double> number(const Cell& cell, const char* key);
std::optional<qint64> integer(const Cell& cell, const char* key);
std::optional<qint64> truncatedNumber(const Cell& cell, const char* key);
std::optional<qint64> lenientInteger(const Cell& cell, const char* key);
// As text and textForm, answering the one text object that earlier rows of the column with
// the same text were given (for records that keep many of them).
OptionalText sharedText(const Cell& cell, const char* key);
OptionalText sharedTextForm(const Cell& cell, const char* key);

// Any value turned into its text: 42 reads "42", 2.5 reads "2.5", true reads "true".
std::optional<QString> textForm(const RowMap& map, const char* key);
// Text or none; any other kind of value is an error.
std::optional<QString> text(const RowMap& map, const char* key);
OptionalText sharedText(const RowMap& map, const char* key);
OptionalText sharedTextForm(const RowMap& map, const char* key);
// An integer or real as a double; text, booleans and the rest are errors.
std::optional<double> number(const RowMap& map, const char* key);
// An integer; reals, text and the rest are errors.
std::optional<qint64> integer(const RowMap& map, const char* key);
// Any number truncated toward zero to an integer; other kinds are errors.
std::optional<qint64> truncatedNumber(const RowMap& map, const char* key);
// A number truncated to an integer, else the value's text read as a decimal integer; none
// when that fails. Never an error.
std::optional<qint64> lenientInteger(const RowMap& map, const char* key);

inline std::optional<QString> textForm(const StatementRow& row, const char* key) { return textForm(row.cell(key), key); }
inline std::optional<QString> text(const StatementRow& row, const char* key) { return text(row.cell(key), key); }
inline OptionalText sharedText(const StatementRow& row, const char* key) { return sharedText(row.cell(key), key); }
inline OptionalText sharedTextForm(const StatementRow& row, const char* key) {
  return sharedTextForm(row.cell(key), key);
}
inline std::optional<double> number(const StatementRow& row, const char* key) { return number(row.cell(key), key); }
inline std::optional<qint64> integer(const StatementRow& row, const char* key) { return integer(row.cell(key), key); }
inline std::optional<qint64> truncatedNumber(const StatementRow& row, const char* key) {
  return truncatedNumber(row.cell(key), key);
}
inline std::optional<qint64> lenientInteger(const StatementRow& row, const char* key) {
  return lenientInteger(row.cell(key), key);
}

// The first key when it holds a value, else the second (line maps of older exports use
// snake_case keys).
const char* eitherKey(const RowMap& map, const char* key, const char* secondKey);
inline const char* eitherKey(const StatementRow& row, const char* key, const char* secondKey) {
  return row.cell(key).kind != Cell::none ? key : secondKey;
}

// The text of a value that is stored text, none for every other kind (enum names).
std::optional<QString> storedName(const RowMap& map, const char* key);

// The enumerator whose name is the stored text, compared exactly in declared order; the
// fallback for any other text, any other kind of value and none. Reads as enum_names::fromName
// of storedName does, without making the text first.
template <class E, std::size_t N, class Row>
E storedEnum(const Row& row, const char* key, const std::array<const char*, N>& names, E fallback) {
  const Cell cell = cellOf(row, key);
  if (cell.kind != Cell::text) return fallback;
  for (std::size_t i = 0; i < N; ++i)
    if (cell.textValue == std::string_view(names[i])) return static_cast<E>(i);
  return fallback;
}

// Values for toMap.
RowMap value(const QString& text);
RowMap value(const std::optional<QString>& text);
RowMap value(const OptionalText& text);
RowMap value(const std::optional<qint64>& id);

// The text form of any map value (shared with textForm).
QString textOf(const RowMap& value);

}  // namespace map_read
