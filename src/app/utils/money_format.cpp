#include "utils/money_format.h"
#include "utils/tax_halves.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

double roundScaled(double value, double scale) {
  if (!std::isfinite(value)) return value;
  const double scaled = value * scale;
  // Beyond 2^52 a double has no fraction left to round.
  if (std::abs(scaled) >= 4503599627370496.0) return value;
  // Every line's every figure is rounded: the floor comes from an integer conversion, not a
  // call into the maths library.
  const auto truncated = static_cast<long long>(scaled);
  const double floorPart = static_cast<double>(truncated - (scaled < static_cast<double>(truncated) ? 1 : 0));
  const double fraction = scaled - floorPart;
  double rounded;
  if (fraction > 0.5) {
    rounded = floorPart + 1;
  } else if (fraction < 0.5) {
    rounded = floorPart;
  } else {
    // The product is rounded; fma gives the exact remainder of value × scale, which decides a
    // product that landed exactly on a half.
    const double error = std::fma(value, scale, -scaled);
    if (error > 0)
      rounded = floorPart + 1;
    else if (error < 0)
      rounded = floorPart;
    else
      rounded = scaled > 0 ? floorPart + 1 : floorPart;
  }
  const double result = rounded / scale;
  return result == 0 ? 0.0 : result;  // no "-0.00"
}

// Qt's en_IN data groups in lakhs and crores (1,23,45,678) on this platform.
const QLocale& indianLocale() {
  static const QLocale locale = [] {
    QLocale l(QLocale::English, QLocale::India);
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l;
  }();
  return locale;
}

}  // namespace

double roundTo2(double value) { return roundScaled(value, 100.0); }
double roundTo3(double value) { return roundScaled(value, 1000.0); }
double roundTo1(double value) { return roundScaled(value, 10.0); }
double roundToWhole(double value) { return roundScaled(value, 1.0); }

QString formatIndianNumber(double value, int decimals) {
  if (decimals < 0 || decimals > 2) return indianLocale().toString(value, 'f', decimals);
  const double scales[] = {1.0, 10.0, 100.0};
  const double scale = scales[decimals];
  const double rounded = roundScaled(value, scale);
  if (!std::isfinite(rounded) || std::abs(rounded) >= 1e15) return indianLocale().toString(rounded, 'f', decimals);
  // Tables and documents write hundreds of thousands of amounts: the digits are laid out here
  // instead of through the locale, in the same form.
  long long units = std::llround(rounded * scale);
  const bool negative = units < 0;
  if (negative) units = -units;
  const long long step = static_cast<long long>(scale);
  long long whole = units / step;
  long long fraction = units % step;
  char digits[40];
  int n = 0;
  for (int i = 0; i < decimals; ++i) {
    digits[n++] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  if (decimals > 0) digits[n++] = '.';
  // Right to left: three digits, then groups of two.
  int written = 0;
  do {
    if (written == 3 || (written > 3 && (written - 3) % 2 == 0)) digits[n++] = ',';
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++written;
  } while (whole > 0);
  if (negative) digits[n++] = '-';
  QString out(n, Qt::Uninitialized);
  QChar* at = out.data();
  while (n > 0) *at++ = QLatin1Char(digits[--n]);
  return out;
}

QString formatRupees(double amount, QStringView symbol) {
  const double rounded = roundTo2(amount);
  const QString digits = formatIndianNumber(std::abs(rounded), 2);
  return (rounded < 0 ? QStringLiteral("-") : QString()) + symbol.toString() + digits;
}

TaxHalves taxHalves(double tax) {
  const double rounded = roundTo2(tax);
  if (!std::isfinite(rounded) || std::abs(rounded) >= 1e15) return {rounded / 2, rounded / 2};
  const long long paise = std::llround(rounded * 100);
  // Truncating division and remainder keep the sign, so a negative tax splits as its mirror.
  const long long central = paise / 2 + paise % 2;
  const double c = static_cast<double>(central) / 100;
  const double s = static_cast<double>(paise - central) / 100;
  return {c == 0 ? 0.0 : c, s == 0 ? 0.0 : s};
}

QString formatChartAmount(double amount) {
  if (amount >= 100000) return QString::number(amount / 100000, 'f', 1) + QLatin1Char('L');
  if (amount >= 1000) return QString::number(amount / 1000, 'f', 1) + QLatin1Char('k');
  return QString::number(std::trunc(amount), 'f', 0);
}

QString fixedDecimals(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 3);
  const double scales[] = {1.0, 10.0, 100.0, 1000.0};
  return QString::number(roundScaled(value, scales[decimals]), 'f', decimals);
}

QString shortestDecimal(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  if (!text.contains('.') && !text.contains('e') && !text.contains(u"inf") && !text.contains(u"nan")) text += ".0";
  return text;
}

QString amountFieldText(double value) {
  const double rounded = roundTo2(value);
  return fixedDecimals(rounded, rounded == std::trunc(rounded) ? 0 : 2);
}

QString exactAmountText(double value) {
  const QString text = amountFieldText(value);
  return readDecimal(text) == value ? text : shortestDecimal(value);
}

QString quantityText(double value) {
  QString text = fixedDecimals(value, 3);
  if (!text.contains(QLatin1Char('.'))) return text;  // inf, nan
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

std::optional<double> readDecimal(QStringView text) {
  text = text.trimmed();
  // Digits, one point, an optional sign and exponent, nothing else: Qt and strtod would also
  // take "nan", "inf", hex and grouped digits, which a typed amount never means.
  std::string ascii;
  ascii.reserve(text.size());
  qsizetype i = 0;
  auto digitsFrom = [&](qsizetype from) {
    qsizetype at = from;
    while (at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9')) ++at;
    return at;
  };
  if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) ++i;
  const qsizetype whole = digitsFrom(i);
  qsizetype end = whole;
  qsizetype fractionDigits = 0;
  if (end < text.size() && text.at(end) == QLatin1Char('.')) {
    const qsizetype fractionEnd = digitsFrom(end + 1);
    fractionDigits = fractionEnd - end - 1;
    end = fractionEnd;
  }
  if (whole == i && fractionDigits == 0) return std::nullopt;
  if (end < text.size() && (text.at(end) == QLatin1Char('e') || text.at(end) == QLatin1Char('E'))) {
    qsizetype exponent = end + 1;
    if (exponent < text.size() && (text.at(exponent) == QLatin1Char('-') || text.at(exponent) == QLatin1Char('+')))
      ++exponent;
    const qsizetype exponentEnd = digitsFrom(exponent);
    if (exponentEnd == exponent) return std::nullopt;
    end = exponentEnd;
  }
  if (end != text.size()) return std::nullopt;
  for (const QChar c : text) ascii += static_cast<char>(c.unicode());
  const char* first = ascii.data();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  double value = 0;
  const auto parsed = std::from_chars(first, ascii.data() + ascii.size(), value);
  // An exponent beyond the double's range is no amount either.
  if (parsed.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString formatWholeNumber(double amount) {
  const double rounded = roundToWhole(amount);
  // No "-0" for amounts that round to nothing.
  return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

QString formatPdfRupees(double amount) { return formatRupees(amount, u"Rs. "); }

std::optional<double> parseTypedAmount(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0.0;
  // Groups of two between commas, three before the point (en_IN), or no commas at all.
  static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d{1,3}(?:,\\d{2})*,\\d{3}|\\d+)(\\.\\d*)?$"));
  const QRegularExpressionMatch match = pattern.match(trimmed);
  if (!match.hasMatch()) return std::nullopt;
  QString digits = match.captured(2);
  digits.remove(QLatin1Char(','));
  bool ok = false;
  const double value = (digits + match.captured(3)).toDouble(&ok);
  if (!ok) return std::nullopt;
  return match.captured(1) == QLatin1String("-") ? -value : value;
}

std::optional<double> readWrittenAmount(QStringView text) {
  QString s = text.trimmed().toString();
  QString sign;
  auto takeSign = [&] {
    if (sign.isEmpty() && !s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
      sign = s.front();
      s = s.mid(1).trimmed();
    }
  };
  takeSign();
  static const QStringList symbols{QString(QChar(0x20B9)), QStringLiteral("rs."), QStringLiteral("rs"),
                                   QStringLiteral("inr")};
  for (const QString& symbol : symbols) {
    if (s.startsWith(symbol, Qt::CaseInsensitive)) {
      s = s.mid(symbol.size()).trimmed();
      break;
    }
  }
  takeSign();
  if (s.endsWith(QLatin1String("/-"))) s = s.chopped(2).trimmed();
  if (s.isEmpty()) return std::nullopt;
  // Blanks between digit groups stand where commas would; they must then group as commas do.
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  s.replace(blanks, QStringLiteral(","));
  if (!s.contains(QLatin1Char(','))) return readDecimal(sign + s);
  static const QRegularExpression grouped(
      QStringLiteral("^(\\d{1,3}(?:,\\d{2})*,\\d{3}|\\d{1,3}(?:,\\d{3})+)(\\.\\d+)?$"));
  const QRegularExpressionMatch match = grouped.match(s);
  if (!match.hasMatch()) return std::nullopt;
  QString digits = match.captured(1);
  digits.remove(QLatin1Char(','));
  return readDecimal(sign + digits + match.captured(2));
}
