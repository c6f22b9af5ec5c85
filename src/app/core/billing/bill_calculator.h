#pragma once

#include <QString>

namespace billing {

// The editors' calculator: evaluates what the keys typed ("12+3", "7÷2", "2×3+4", "50%") and
// answers the result text, whole results bare and others with two decimals ("15", "3.50").
// × and ÷ (or * and /) bind before + and −, each left to right; the expression may start with
// a minus, "x%" is x ÷ 100 and one trailing operator is ignored ("5+" is 5). Empty text gives
// "0"; anything else it cannot evaluate (two points in a number, two operators in a row, a
// division by zero) gives "Error".
QString evaluateCalculator(const QString& expression);

}  // namespace billing
