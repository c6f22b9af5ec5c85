#pragma once

#include "core/database/row_map.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The reading rules of fromMap. A missing key and a null value read the same (none); every
// other value that its rule does not accept raises RecordReadError naming the key.
namespace map_read {

// Any value turned into its text: 42 reads "42", 2.5 reads "2.5", true reads "true".
std::optional<QString> textForm(const RowMap& map, const char* key);
// Text or none; any other kind of value is an error.
std::optional<QString> text(const RowMap& map, const char* key);
// An integer or real as a double; text, booleans and the rest are errors.
std::optional<double> number(const RowMap& map, const char* key);
// An integer; reals, text and the rest are errors.
std::optional<qint64> integer(const RowMap& map, const char* key);
// Any number truncated toward zero to an integer; other kinds are errors.
std::optional<qint64> truncatedNumber(const RowMap& map, const char* key);
// A number truncated to an integer, else the value's text read as a decimal integer; none
// when that fails. Never an error.
std::optional<qint64> lenientInteger(const RowMap& map, const char* key);

// The first key when it holds a value, else the second (line maps of older exports use
// snake_case keys).
const char* eitherKey(const RowMap& map, const char* key, const char* secondKey);

// The text of a value that is stored text, none for every other kind (enum names).
std::optional<QString> storedName(const RowMap& map, const char* key);

// Values for toMap.
RowMap value(const QString& text);
RowMap value(const std::optional<QString>& text);
RowMap value(const std::optional<qint64>& id);

// The text form of any map value (shared with textForm).
QString textOf(const RowMap& value);

}  // namespace map_read
