#pragma once

#include <QString>

#include <optional>

// The one strict reader behind every number field the user types into.

// What a number field of an editor, a dialog or a settings page holds, read strictly: the
// forms of `parseTypedAmount` and a bare fraction (".5"); blank text is `blank`. No letters,
// no exponent ("1e3"), no second point. A negative value is refused unless it is allowed.
struct FieldNumber {
  std::optional<double> value;  // none when refused
  QString problem;              // "is not a number", "cannot be negative"; empty when read
  bool ok() const { return value.has_value(); }
};
FieldNumber readNumberField(const QString& text, bool negativeAllowed = false, double blank = 0);
// The same reader where blank text is none, as `readDecimal` answers; negatives read, the caller
// decides about them.
std::optional<double> readTypedNumber(const QString& text);
// The message that refuses a save over a field: `Received: "5abc" is not a number.`
QString numberFieldMessage(const QString& field, const QString& text, const FieldNumber& read);
