#include "models/map_reader.h"

#include "models/record_read_error.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace map_read {
namespace {

// Compares lengths before bytes: the map's own find compares the text of every key with the
// wanted one, which dominated the reading of long lists (every line of a company).
const RowMap* find(const RowMap& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const std::string_view wanted(key);
  for (const auto& [name, value] : map.get_ref<const RowMap::object_t&>()) {
    if (name.size() == wanted.size() && std::string_view(name) == wanted) return value.is_null() ? nullptr : &value;
  }
  return nullptr;
}

[[noreturn]] void wrongKind(const char* key, const RowMap& value, const char* expected) {
  throw RecordReadError(std::string("'") + key + "' holds " + value.type_name() + " where " +
                        expected + " is expected");
}

QString doubleText(double value) {
  if (!std::isfinite(value)) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string textValue(buffer, result.ptr);
  // A whole real keeps its decimal point so that it still reads as a real ("42.0").
  if (textValue.find_first_of(".e") == std::string::npos) textValue += ".0";
  return QString::fromStdString(textValue);
}

}  // namespace

QString textOf(const RowMap& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string: return QString::fromStdString(value.get<std::string>());
    case nlohmann::json::value_t::number_integer: return QString::number(value.get<qint64>());
    case nlohmann::json::value_t::number_unsigned: return QString::number(value.get<quint64>());
    case nlohmann::json::value_t::number_float: return doubleText(value.get<double>());
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case nlohmann::json::value_t::null: return QStringLiteral("null");
    default: return QString::fromStdString(value.dump());
  }
}

std::optional<QString> textForm(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  if (!v) return std::nullopt;
  return textOf(*v);
}

std::optional<QString> text(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongKind(key, *v, "text");
  return QString::fromStdString(v->get<std::string>());
}

std::optional<double> number(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) wrongKind(key, *v, "a number");
  return v->get<double>();
}

std::optional<qint64> integer(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number_integer()) wrongKind(key, *v, "an integer");
  return v->get<qint64>();
}

std::optional<qint64> truncatedNumber(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<qint64>();
  if (!v->is_number_float()) wrongKind(key, *v, "a number");
  const double d = v->get<double>();
  if (!std::isfinite(d) || std::abs(d) >= 9.2e18) wrongKind(key, *v, "a number in range");
  return qint64(std::trunc(d));
}

std::optional<qint64> lenientInteger(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<qint64>();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (!std::isfinite(d) || std::abs(d) >= 9.2e18) return std::nullopt;
    return qint64(std::trunc(d));
  }
  bool ok = false;
  const qint64 parsed = textOf(*v).toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return parsed;
}

const char* eitherKey(const RowMap& map, const char* key, const char* secondKey) {
  return find(map, key) ? key : secondKey;
}

std::optional<QString> storedName(const RowMap& map, const char* key) {
  const RowMap* v = find(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  return QString::fromStdString(v->get<std::string>());
}

RowMap value(const QString& text) { return text.toStdString(); }

RowMap value(const std::optional<QString>& text) {
  return text ? RowMap(text->toStdString()) : RowMap(nullptr);
}

RowMap value(const std::optional<qint64>& id) { return id ? RowMap(*id) : RowMap(nullptr); }

}  // namespace map_read
