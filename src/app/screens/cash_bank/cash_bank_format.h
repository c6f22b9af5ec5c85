#pragma once

#include <QString>

#include <optional>

namespace zelk::cash_bank {

// "12,34,567.89": the amount form of every cash and bank screen and message.
QString amountText(double amount);
// "₹ 12,34,567.89"; a negative amount keeps its minus after the symbol ("₹ -500.00").
QString rupeeText(double amount);
// The text searches compare amounts with: the shortest decimal, whole values ending in ".0".
QString searchNumber(double amount);
// An amount field as typed: a finite decimal number (blanks around it allowed), else none.
std::optional<double> readAmount(const QString& text);
// What money dialogs act on: the number typed, 0 when the text is not one.
double amountOrZero(const QString& text);

}  // namespace zelk::cash_bank
