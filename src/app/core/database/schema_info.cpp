/*
 * Reads the shape of tables from SQLite's catalogue and judges whether an outside value fits a
 * column. Declared types become affinities as the columns are listed; a caller then looks a column
 * up by name and passes it with the value to the check, which throws on a misfit. Nothing is
 * cached or written, so a column list describes the schema as it was when read.
 */
#include "core/database/schema_info.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace schema {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string upper(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for the negative values a plain char
  // can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

bool isBooksTable(const std::string& name) { return !startsWith(name, "sqlite_") && !startsWith(name, "android_"); }

std::vector<std::string> listTables(sql::Connection& db) {
  std::vector<std::string> tables;
  auto statement = db.prepare(
      "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' AND name NOT LIKE 'android_%';");
  while (statement.step()) {
    std::string name = statement.columnText(0);
    if (isBooksTable(name)) tables.push_back(std::move(name));
  }
  return tables;
}

std::vector<Column> tableColumns(sql::Connection& db, const std::string& table) {
  std::vector<Column> columns;
  // The table-valued form takes the name as a bound value, so no outside text reaches SQL.
  auto statement = db.prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?)");
  // The query quotes "notnull" because NOTNULL is an operator keyword in SQLite.
  statement.bind(1, RowMap(table));
  while (statement.step()) {
    columns.push_back({statement.columnText(0), affinityOf(statement.columnText(1)), statement.columnInt(2) != 0});
  }
  return columns;
}

// The pointer leads into the caller's vector and holds only while that vector lives unchanged.
// Names must match in case too.
const Column* findColumn(const std::vector<Column>& columns, const std::string& name) {
  for (const auto& column : columns) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

Affinity affinityOf(const std::string& declaredType) {
  // The engine's own rules, in its order of precedence.
  const std::string type = upper(declaredType);
  // INT is tested first, so "FLOATING POINT" is Integer through its "POINT" and never reaches the
  // FLOA test.
  if (type.find("INT") != std::string::npos) return Affinity::Integer;
  if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
      type.find("TEXT") != std::string::npos)
    return Affinity::Text;
  if (type.empty() || type.find("BLOB") != std::string::npos) return Affinity::Blob;
  if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
      type.find("DOUB") != std::string::npos)
    return Affinity::Real;
  // What matches nothing above lands here, such as "DECIMAL(10,2)" or "DATE".
  return Affinity::Numeric;
}

bool isNumericText(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  if (begin == end) return false;
  const std::string trimmed = text.substr(begin, end - begin);
  // strtod also takes hex, "inf" and "nan", which SQLite does not read as numbers.
  for (char c : trimmed) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
      return false;
  }
  char* parsed = nullptr;
  std::strtod(trimmed.c_str(), &parsed);
  // The whole text must be consumed: "1.2.3" stops after "1.2" and "-" parses nothing, so both are
  // refused, while "-1.5e3" passes.
  return parsed == trimmed.c_str() + trimmed.size();
}

std::string describe(const RowMap& value) {
  switch (value.type()) {
    case RowMap::value_t::object: return "an object";
    case RowMap::value_t::array: return "a list";
    case RowMap::value_t::string: return "a text";
    case RowMap::value_t::boolean: return "a boolean";
    case RowMap::value_t::null: return "null";
    default: return "a number";
  }
}

void checkValue(const std::string& table, const Column& column, const RowMap& value) {
  // Always throws, so no check after a call to it runs.
  auto refuse = [&](const std::string& why) {
    throw std::runtime_error("column " + column.name + " of " + table + " " + why);
  };
  switch (value.type()) {
    case RowMap::value_t::object:
    case RowMap::value_t::array:
      refuse("holds " + describe(value));
      break;
    case RowMap::value_t::number_unsigned:
      // Only an unsigned value can exceed the signed 64-bit integer SQLite stores:
      // 9223372036854775807 passes, one more is refused.
      if (value.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        refuse("holds a number out of range");
      break;
    case RowMap::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      if (text.size() > kMaxValueBytes) refuse("holds a value that is too large");
      const bool numeric =
          column.affinity == Affinity::Integer || column.affinity == Affinity::Real || column.affinity == Affinity::Numeric;
      // An empty or blank text is refused here as well, while Text and Blob columns take any text
      // within the size limit.
      if (numeric && !isNumericText(text)) refuse("holds a text where a number belongs");
      break;
    }
    // Null passes for every column, since notNull plays no part in this check.
    default:
      break;
  }
}

}  // namespace schema
