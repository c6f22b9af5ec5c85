#include "utils/report_cells.h"

#include "utils/money_format.h"

#include <cmath>

namespace report_cells {

// Tables of 100,000 documents write hundreds of thousands of amounts: the digits are laid out
// here instead of through the locale, with the same rounding and grouping.
QString amount(double value) {
  const double rounded = roundTo2(value);
  if (!std::isfinite(rounded) || std::abs(rounded) >= 1e15) return QStringLiteral("₹ ") + formatIndianNumber(value, 2);
  long long cents = std::llround(rounded * 100);
  const bool negative = cents < 0;
  if (negative) cents = -cents;
  char digits[32];
  int n = 0;
  long long whole = cents / 100;
  const int fraction = static_cast<int>(cents % 100);
  // Right to left: three digits, then groups of two.
  int written = 0;
  do {
    if (written == 3 || (written > 3 && (written - 3) % 2 == 0)) digits[n++] = ',';
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++written;
  } while (whole > 0);
  QString out;
  out.reserve(n + 6);
  out += QStringLiteral("₹ ");
  if (negative) out += u'-';
  while (n > 0) out += QLatin1Char(digits[--n]);
  out += u'.';
  out += QLatin1Char(static_cast<char>('0' + fraction / 10));
  out += QLatin1Char(static_cast<char>('0' + fraction % 10));
  return out;
}

QString percent(double value) { return fixedDecimals(value, 1) + u'%'; }

QString wholeNumber(double value) { return formatWholeNumber(value); }

QString plainNumber(double value) { return shortestDecimal(value); }

QString quantity(double value) { return quantityText(value); }

QString enumName(const QString& storedName) { return storedName.toUpper().remove(u' '); }

QString orDash(const std::optional<QString>& text) { return text ? orDash(*text) : QStringLiteral("-"); }

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

}  // namespace report_cells
