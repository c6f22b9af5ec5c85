/*
 * Gives the cash and bank screens one way to write and read amounts by delegating to shared
 * helpers; amountOrZero() returns 0 both for a typed 0 and for unreadable text.
 */
#include "screens/cash_bank/cash_bank_format.h"

#include "services/csv_transfer_service.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

namespace zelk::cash_bank {

QString amountText(double amount) { return formatIndianNumber(amount); }

QString rupeeText(double amount) { return QStringLiteral("₹ ") + formatIndianNumber(amount); }

QString searchNumber(double amount) { return csv_transfer::shortestDecimal(amount); }

std::optional<double> readAmount(const QString& text) { return readTypedNumber(text); }

double amountOrZero(const QString& text) { return readAmount(text).value_or(0.0); }

}  // namespace zelk::cash_bank
