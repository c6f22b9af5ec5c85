/*
 * Turns stored values into report cell texts, leaving rounding and digits to money_format.
 */
#include "utils/report_cells.h"

#include "utils/money_format.h"

#include <cmath>

namespace report_cells {

QString amount(double value) { return QStringLiteral("₹ ") + formatIndianNumber(value, 2); }

QString percent(double value) { return fixedDecimals(value, 1) + u'%'; }

QString wholeNumber(double value) { return formatWholeNumber(value); }

QString plainNumber(double value) { return shortestDecimal(value); }

QString quantity(double value) { return quantityText(value); }

QString enumName(const QString& storedName) { return storedName.toUpper().remove(u' '); }

// The QString overload from the header is the exact match for *text; without it the call would
// convert back to an optional and recurse without end.
QString orDash(const std::optional<QString>& text) { return text ? orDash(*text) : QStringLiteral("-"); }

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

}  // namespace report_cells
