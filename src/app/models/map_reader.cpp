/*
 * Reads typed values by key from JSON row maps and from SQLite rows, under one set of rules.
 * Either source is first turned into a Cell, a small view of one value; the rules then look only
 * at the cell's kind and either convert it, give none or throw. StatementRow remembers where keys
 * were found and what it has fetched for the current row. Its per-column text caches let rows that
 * repeat a text share one object. Cells borrow their text, so use them while the map or the
 * current row still stands.
 */
#include "models/map_reader.h"

#include "models/record_read_error.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace map_read {
namespace {

// Compares lengths before bytes: the map's own find compares the text of every key with the
// wanted one, which dominated the reading of long lists (every line of a company).
const RowMap* find(const RowMap& map, const char* key) {
  // A map that is not an object has no keys, so every look-up in it reads as none; get_ref below
  // would throw on it.
  if (!map.is_object()) return nullptr;
  const std::string_view wanted(key);
  for (const auto& [name, value] : map.get_ref<const RowMap::object_t&>()) {
    // A null value is reported as not found, which is what makes null and missing the same to
    // every rule built on this.
    if (name.size() == wanted.size() && std::string_view(name) == wanted) return value.is_null() ? nullptr : &value;
  }
  return nullptr;
}

Cell cellOfValue(const RowMap& value) {
  Cell cell;
  switch (value.type()) {
    case nlohmann::json::value_t::null: break;
    case nlohmann::json::value_t::string:
      cell.kind = Cell::text;
      cell.textValue = value.get_ref<const std::string&>();
      break;
    case nlohmann::json::value_t::number_integer:
      cell.kind = Cell::integer;
      cell.integerValue = value.get<std::int64_t>();
      break;
    // The JSON parser stores non-negative whole numbers as unsigned, so 7 parsed from text arrives
    // here and -7 in the case above. Rules for whole numbers must accept both kinds.
    case nlohmann::json::value_t::number_unsigned:
      cell.kind = Cell::unsignedInteger;
      cell.unsignedValue = value.get<std::uint64_t>();
      break;
    case nlohmann::json::value_t::number_float:
      cell.kind = Cell::real;
      cell.realValue = value.get<double>();
      break;
    default:
      cell.kind = Cell::other;
      cell.json = &value;
  }
  return cell;
}

const char* typeName(const Cell& cell) {
  switch (cell.kind) {
    case Cell::none: return "null";
    case Cell::integer:
    case Cell::unsignedInteger:
    case Cell::real: return "number";
    case Cell::text: return "string";
    case Cell::other: return cell.json->type_name();
  }
  return "null";
}

// Being noreturn lets the rules end a switch on this call without a return. A message reads:
// 'salePrice' holds string where a number is expected.
[[noreturn]] void wrongKind(const char* key, const Cell& cell, const char* expected) {
  throw RecordReadError(std::string("'") + key + "' holds " + typeName(cell) + " where " + expected +
                        " is expected");
}

QString doubleText(double value) {
  // Handled first because to_chars would write "inf" and "nan", which differ from the forms given
  // here.
  if (!std::isfinite(value)) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  }
  char buffer[64];
  // With no precision given this writes the shortest text that reads back as the same double,
  // which fits easily in 64 characters. 0.1 gives "0.1"; 1e20 gives "1e+20", whose "e" spares it
  // the ".0" below.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string textValue(buffer, result.ptr);
  // A whole real keeps its decimal point so that it still reads as a real ("42.0").
  if (textValue.find_first_of(".e") == std::string::npos) textValue += ".0";
  return QString::fromStdString(textValue);
}

// Long reads repeat the same texts row after row (units, dates, names); sharing the text of
// the row before, or one seen earlier in the column, saves making and keeping one copy per row.
constexpr size_t kPooledTexts = 4096;
// Look-ups a column makes before its hits are judged. At 2048 look-ups it needs 512 hits: 511 × 4
// = 2044 is too few and ends the pooling.
constexpr std::uint32_t kPoolTrial = 2048;

// The cell's text into the column's cache: the one seen earlier in the column while it pools,
// else made anew (its shared form is made only when a record asks for it).
void fillCache(TextCache& cache, std::string_view bytes) {
  cache.filled = true;
  cache.bytes.assign(bytes);
  // Must go before the new text is set, or sharedTextOf would hand out the previous row's text.
  // Records that took the old object keep it alive themselves.
  cache.shared.reset();
  if (cache.pooling) {
    // Counts changes of text rather than rows, since cacheOf answers a repeat of the row before
    // without coming here.
    ++cache.lookups;
    if (const auto it = cache.pool.find(bytes); it != cache.pool.end()) {
      ++cache.hits;
      cache.shared = it->second;
      cache.text = *cache.shared;
      return;
    }
    // After a trial, a column that found less than one text in four among those seen keeps
    // no pool: looking texts up would cost more than making them.
    if (cache.lookups >= kPoolTrial && cache.hits * 4 < cache.lookups) {
      // Pooling does not start again for this column. Swapping with an empty map also frees the
      // bucket array, which clear() need not do.
      cache.pooling = false;
      decltype(cache.pool)().swap(cache.pool);
    }
  }
  cache.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  // A full pool evicts nothing: the 4096 texts in it can still be found, and a new one is made
  // afresh whenever it turns up.
  if (cache.pooling && cache.pool.size() < kPooledTexts) {
    cache.shared = OptionalText(cache.text);
    cache.pool.emplace(std::string(bytes), cache.shared);
  }
}

TextCache& cacheOf(const Cell& cell) {
  // The filled flag is needed because a new cache has empty bytes, which a first empty text would
  // otherwise match.
  if (!cell.cache->filled || cell.cache->bytes != cell.textValue) fillCache(*cell.cache, cell.textValue);
  return *cell.cache;
}

QString textValueOf(const Cell& cell) {
  // Cells from a map carry no cache, so their text is made on each call.
  if (!cell.cache) return QString::fromUtf8(cell.textValue.data(), qsizetype(cell.textValue.size()));
  return cacheOf(cell).text;
}

OptionalText sharedTextOf(const Cell& cell) {
  if (!cell.cache) return OptionalText(QString::fromUtf8(cell.textValue.data(), qsizetype(cell.textValue.size())));
  TextCache& cache = cacheOf(cell);
  // Made on first request and kept in the cache, so the following rows with the same text get this
  // same object even when the column does not pool.
  if (!cache.shared) cache.shared = OptionalText(cache.text);
  return cache.shared;
}

QString textOfCell(const Cell& cell) {
  switch (cell.kind) {
    // Only textOf gets here with a null; the rules return none before asking for the text.
    case Cell::none: return QStringLiteral("null");
    case Cell::text: return textValueOf(cell);
    case Cell::integer: return QString::number(qint64(cell.integerValue));
    case Cell::unsignedInteger: return QString::number(quint64(cell.unsignedValue));
    case Cell::real: return doubleText(cell.realValue);
    case Cell::other:
      if (cell.json->is_boolean()) return cell.json->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
      return QString::fromStdString(cell.json->dump());
  }
  return {};
}

// A real truncated toward zero; none when it has no integer in range.
std::optional<qint64> truncated(double d) {
  // The bound lies just under 2^63 (about 9.223e18), so the cast below stays in range. -2.7 gives
  // -2.
  if (!std::isfinite(d) || std::abs(d) >= 9.2e18) return std::nullopt;
  return qint64(std::trunc(d));
}

}  // namespace

// The cell points into the map's own value, so the map must outlive it and stay unchanged
// meanwhile.
Cell cellOf(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  return v ? cellOfValue(*v) : Cell{};
}

QString textOf(const RowMap& value) { return textOfCell(cellOfValue(value)); }

// The key goes unused because this rule accepts every kind; it is there so that all rules are
// called alike.
std::optional<QString> textForm(const Cell& cell, const char*) {
  if (cell.kind == Cell::none) return std::nullopt;
  return textOfCell(cell);
}

std::optional<QString> text(const Cell& cell, const char* key) {
  if (cell.kind == Cell::none) return std::nullopt;
  if (cell.kind != Cell::text) wrongKind(key, cell, "text");
  return textValueOf(cell);
}

OptionalText sharedText(const Cell& cell, const char* key) {
  if (cell.kind == Cell::none) return std::nullopt;
  if (cell.kind != Cell::text) wrongKind(key, cell, "text");
  return sharedTextOf(cell);
}

OptionalText sharedTextForm(const Cell& cell, const char*) {
  if (cell.kind == Cell::none) return std::nullopt;
  if (cell.kind == Cell::text) return sharedTextOf(cell);
  // Only stored text has a cache to share from; a number or boolean gets a new object on each
  // call.
  return OptionalText(textOfCell(cell));
}

std::optional<double> number(const Cell& cell, const char* key) {
  switch (cell.kind) {
    case Cell::none: return std::nullopt;
    // Whole numbers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case Cell::integer: return double(cell.integerValue);
    case Cell::unsignedInteger: return double(cell.unsignedValue);
    case Cell::real: return cell.realValue;
    default: wrongKind(key, cell, "a number");
  }
}

std::optional<qint64> integer(const Cell& cell, const char* key) {
  switch (cell.kind) {
    case Cell::none: return std::nullopt;
    case Cell::integer: return qint64(cell.integerValue);
    case Cell::unsignedInteger: return qint64(cell.unsignedValue);
    // Reals land here too, so 12.0 throws even though it is whole. Use truncatedNumber where reals
    // may occur.
    default: wrongKind(key, cell, "an integer");
  }
}

std::optional<qint64> truncatedNumber(const Cell& cell, const char* key) {
  switch (cell.kind) {
    case Cell::none: return std::nullopt;
    case Cell::integer: return qint64(cell.integerValue);
    case Cell::unsignedInteger: return qint64(cell.unsignedValue);
    case Cell::real: {
      const auto whole = truncated(cell.realValue);
      // 2.9 reads as 2, but NaN, an infinity or 1e19 has no integer to give and throws, where
      // lenientInteger gives none.
      if (!whole) wrongKind(key, cell, "a number in range");
      return whole;
    }
    default: wrongKind(key, cell, "a number");
  }
}

std::optional<qint64> lenientInteger(const Cell& cell, const char*) {
  switch (cell.kind) {
    case Cell::none: return std::nullopt;
    case Cell::integer: return qint64(cell.integerValue);
    case Cell::unsignedInteger: return qint64(cell.unsignedValue);
    case Cell::real: return truncated(cell.realValue);
    default: {
      bool ok = false;
      // The whole text must be an integer: "12" gives 12, while "12.5" and "true" give none,
      // although the real 12.5 gives 12 above.
      const qint64 parsed = textOfCell(cell).toLongLong(&ok, 10);
      if (!ok) return std::nullopt;
      return parsed;
    }
  }
}

// The map forms only find the cell and pass it on; the key goes along a second time for the error
// message.
std::optional<QString> textForm(const RowMap& map, const char* key) { return textForm(cellOf(map, key), key); }
std::optional<QString> text(const RowMap& map, const char* key) { return text(cellOf(map, key), key); }
OptionalText sharedText(const RowMap& map, const char* key) { return sharedText(cellOf(map, key), key); }
OptionalText sharedTextForm(const RowMap& map, const char* key) { return sharedTextForm(cellOf(map, key), key); }
std::optional<double> number(const RowMap& map, const char* key) { return number(cellOf(map, key), key); }
std::optional<qint64> integer(const RowMap& map, const char* key) { return integer(cellOf(map, key), key); }
std::optional<qint64> truncatedNumber(const RowMap& map, const char* key) {
  return truncatedNumber(cellOf(map, key), key);
}
std::optional<qint64> lenientInteger(const RowMap& map, const char* key) {
  return lenientInteger(cellOf(map, key), key);
}

const char* eitherKey(const RowMap& map, const char* key, const char* secondKey) {
  // The second key is returned unchecked; when neither holds a value, reading it simply gives
  // none.
  return find(map, key) ? key : secondKey;
}

std::optional<QString> storedName(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  return QString::fromStdString(v->get<std::string>());
}

StatementRow::StatementRow(sqlite3_stmt* stmt, std::function<bool()> step) : stmt_(stmt), advance_(std::move(step)) {
  // Columns are counted and named once here, so the statement must keep the same result columns
  // for the life of this object.
  const int count = sqlite3_column_count(stmt);
  names_.reserve(size_t(count));
  for (int i = 0; i < count; ++i) names_.push_back(sqlite3_column_name(stmt, i));
  cells_.resize(size_t(count));
  // Row numbers start at 0 as well, so a cell asked for before the first next() counts as already
  // read and comes back as none, without touching the engine.
  readIn_.assign(size_t(count), 0);
  // Cells keep pointers to these caches, so the vector is sized once and must not grow later.
  texts_.resize(size_t(count));
}

bool StatementRow::next() {
  if (!advance_()) return false;
  // Raising the number outdates every fetched cell at once, with nothing to clear. Read cells only
  // after a call that returned true.
  ++rowNumber_;
  step_ = 0;
  return true;
}

int StatementRow::columnOf(const char* key) const {
  // Compares addresses, not texts, so a key must be a literal or other text that stays put and
  // unchanged. A buffer refilled with another name would still answer with the old column.
  if (step_ < sequence_.size() && sequence_[step_].first == key) return sequence_[step_++].second;
  // -2 means not looked up yet and -1 means no such column. The -1 is remembered too, so a missing
  // key searches the names only once.
  int column = -2;
  for (const auto& [known, at] : known_) {
    if (known == key) {
      column = at;
      break;
    }
  }
  if (column == -2) {
    column = -1;
    const std::string_view wanted(key);
    for (size_t i = 0; i < names_.size(); ++i) {
      // When two columns share a name, the first one answers.
      if (names_[i] == wanted) {
        column = int(i);
        break;
      }
    }
    known_.emplace_back(key, column);
  }
  // A row that asks in another order rewrites the rest of the sequence from here.
  sequence_.resize(step_);
  // If the last row asked id, name, unit and this one asks id, unit, the list is cut to id and
  // unit is added. A next row asking id, unit then matches at both places.
  sequence_.emplace_back(key, column);
  ++step_;
  return column;
}

Cell StatementRow::cell(const char* key) const {
  const int column = columnOf(key);
  if (column < 0) return {};
  Cell& cell = cells_[size_t(column)];
  if (readIn_[size_t(column)] == rowNumber_) return cell;
  // Each value is fetched from the engine once per row, however many rules ask for it.
  readIn_[size_t(column)] = rowNumber_;
  sqlite3_stmt* raw = stmt_;
  // Clears what the row before left, so a NULL column needs no more than its break below. The type
  // is asked before any text is fetched, because a conversion by the engine may change the answer.
  cell = Cell{};
  switch (sqlite3_column_type(raw, column)) {
    case SQLITE_INTEGER:
      cell.kind = Cell::integer;
      cell.integerValue = sqlite3_column_int64(raw, column);
      break;
    case SQLITE_FLOAT:
      cell.kind = Cell::real;
      cell.realValue = sqlite3_column_double(raw, column);
      break;
    case SQLITE_NULL: break;
    default: {
      // Blobs read as their bytes, as a row map holds them.
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
      // Ask for the size after the text: it then counts the bytes of the UTF-8 form just fetched.
      // Taking the size rather than stopping at a zero byte keeps texts that contain one whole.
      const auto size = static_cast<size_t>(sqlite3_column_bytes(raw, column));
      cell.kind = Cell::text;
      // A null pointer here reads as empty text, not as none; only a NULL column gives none.
      cell.textValue = bytes ? std::string_view(bytes, size) : std::string_view();
      cell.cache = &texts_[size_t(column)];
    }
  }
  return cell;
}

RowMap value(const QString& text) { return text.toStdString(); }

// None becomes a JSON null while an empty text stays "", so the two remain apart when read back.
RowMap value(const std::optional<QString>& text) {
  return text ? RowMap(text->toStdString()) : RowMap(nullptr);
}

RowMap value(const OptionalText& text) { return text ? RowMap(text->toStdString()) : RowMap(nullptr); }

RowMap value(const std::optional<qint64>& id) { return id ? RowMap(*id) : RowMap(nullptr); }

}  // namespace map_read
