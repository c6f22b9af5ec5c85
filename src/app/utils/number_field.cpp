/*
 * Trims typed text, completes a bare fraction, lets parseTypedAmount read it and packs either the
 * value or the reason for refusal into a FieldNumber, from which numberFieldMessage builds its
 * sentence.
 */
#include "utils/number_field.h"

#include "utils/money_format.h"

#include <cmath>

FieldNumber readNumberField(const QString& text, bool negativeAllowed, double blank) {
  QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {blank, {}};
  // ".5", "-.5": the whole part may be left out when a fraction follows.
  const qsizetype sign = trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')) ? 1 : 0;
  // The size check leaves a lone "." or "-." as typed; "-.5" gets its zero after the sign and
  // becomes "-0.5".
  if (trimmed.size() > sign + 1 && trimmed[sign] == QLatin1Char('.')) trimmed.insert(sign, QLatin1Char('0'));
  const std::optional<double> value = parseTypedAmount(trimmed);
  if (!value || !std::isfinite(*value)) return {std::nullopt, QStringLiteral("is not a number")};
  if (*value < 0 && !negativeAllowed) return {std::nullopt, QStringLiteral("cannot be negative")};
  // A negative zero compares equal to 0, so it passes the check above and leaves as plain 0.0.
  return {*value == 0 ? 0.0 : *value, {}};
}

std::optional<double> readTypedNumber(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return readNumberField(text, true).value;
}

QString numberFieldMessage(const QString& field, const QString& text, const FieldNumber& read) {
  return field + QStringLiteral(": \"") + text.trimmed() + QStringLiteral("\" ") + read.problem + QLatin1Char('.');
}
