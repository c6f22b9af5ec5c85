/*
 * Evaluates a typed sum in two passes: tokenize splits it into numbers and the operators between
 * them, then evaluateCalculator folds products and quotients into terms and adds those up. When
 * tokenize succeeds there is one number more than there are operators, and the second pass relies
 * on this when it indexes them.
 */
#include "core/billing/bill_calculator.h"

#include "utils/money_format.h"

#include <cmath>
#include <optional>
#include <vector>

namespace billing {

namespace {

bool isOperator(QChar c) {
  return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

// Splits into numbers (percent applied) and the operators between them; none when the
// text is not number (operator number)*.
bool tokenize(const QString& text, std::vector<double>& numbers, std::vector<QChar>& operators) {
  qsizetype i = 0;
  while (i < text.size()) {
    // Only the first character of the text may be a sign: "-5+3" starts with -5, while "5*-3" is
    // an error.
    const bool leadingMinus = numbers.empty() && i == 0 && text.at(i) == QLatin1Char('-');
    qsizetype end = leadingMinus ? i + 1 : i;
    while (end < text.size() && (text.at(end).isDigit() || text.at(end) == QLatin1Char('.'))) ++end;
    std::optional<double> number = readDecimal(QStringView(text).mid(i, end - i));
    if (!number) return false;
    // The percent belongs to its own number alone, so "100+10%" is 100.1 and not 110.
    if (end < text.size() && text.at(end) == QLatin1Char('%')) {
      *number /= 100;
      ++end;
    }
    numbers.push_back(*number);
    if (end == text.size()) return true;
    if (!isOperator(text.at(end))) return false;
    operators.push_back(text.at(end));
    i = end + 1;
  }
  return false;  // an operator with nothing after it
}

}  // namespace

QString evaluateCalculator(const QString& expression) {
  QString text = expression;
  text.replace(QChar(0x00D7), QLatin1Char('*'));
  text.replace(QChar(0x00F7), QLatin1Char('/'));
  text.replace(QChar(0x2212), QLatin1Char('-'));
  text.remove(QLatin1Char(' '));
  if (text.isEmpty()) return QStringLiteral("0");
  // Only one operator is dropped: "5+-" becomes "5+", which tokenize refuses. A lone operator
  // stays, so it is not taken for empty text.
  if (text.size() > 1 && isOperator(text.back())) text.chop(1);

  std::vector<double> numbers;
  std::vector<QChar> operators;
  if (!tokenize(text, numbers, operators)) return QStringLiteral("Error");

  // × and ÷ fold into terms first; the terms are then added up left to right.
  std::vector<double> terms{numbers.front()};
  // signs[k] stands before terms[k + 1]: "2*3+4-6/2" gives the terms 6, 4, 3 and the signs + and
  // -, so 7.
  std::vector<QChar> signs;
  for (size_t k = 0; k < operators.size(); ++k) {
    const QChar op = operators[k];
    const double next = numbers[k + 1];
    if (op == QLatin1Char('*')) {
      terms.back() *= next;
    } else if (op == QLatin1Char('/')) {
      if (next == 0) return QStringLiteral("Error");
      terms.back() /= next;
    } else {
      signs.push_back(op);
      terms.push_back(next);
    }
  }
  double result = terms.front();
  for (size_t k = 0; k < signs.size(); ++k) result += signs[k] == QLatin1Char('+') ? terms[k + 1] : -terms[k + 1];
  // Very large numbers can overflow to infinity on the way here.
  if (!std::isfinite(result)) return QStringLiteral("Error");
  return amountFieldText(result);
}

}  // namespace billing
