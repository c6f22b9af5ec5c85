#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Rounding of money and quantities, and the Indian money forms of screens, documents and
// charts.
//
// The rounding is decided on the exact binary value of the double, halves away from zero:
// 0.125 is exactly half a paisa and rounds up to 0.13, while 2.675 is stored just below the
// half and rounds down to 2.67. printf's ties-to-even and round(x * 100) / 100 (whose product
// is itself rounded) both get some of these wrong.
double roundTo2(double value);
// Quantities, by the same rule to three decimals.
double roundTo3(double value);
double roundTo1(double value);
double roundToWhole(double value);
// Adds an amount to a total as it is shown, to the paisa, so a total reads as the sum of the
// rows printed above it even where a document kept from before holds a fraction of a paisa.
inline void addShown(double& total, double amount) { total = roundTo2(total + roundTo2(amount)); }

// "12,34,567.89": Indian digit grouping (#,##,##0.00), a leading "-" when negative.
QString formatIndianNumber(double value, int decimals = 2);
// "₹ 12,34,567.89", "-₹ 500.00": the symbol, grouped, two decimals.
QString formatRupees(double amount, QStringView symbol = u"₹ ");
// Chart labels: "1.5L" from 1,00,000, "2.5k" from 1,000, else the whole part ("99").
QString formatChartAmount(double amount);

// Plain text forms of the editors and documents: no symbol, no grouping, never "-0".

// `decimals` fixed places (0 to 3) after the rounding above: (100.5, 0) "101", (1.005, 2) "1.00".
QString fixedDecimals(double value, int decimals);
// The shortest text that reads back as the same double, ".0" on whole numbers: "18.0", "0.25",
// "0.30000000000000004".
QString shortestDecimal(double value);
// What an amount field shows: whole values bare ("1234"), others with two decimals ("2.50").
QString amountFieldText(double value);
// A field text that reads back as exactly the stored amount: the field's text where that
// suffices, else the shortest exact text, so an unchanged save changes nothing.
QString exactAmountText(double value);
// A quantity as shown: up to three decimals, trailing zeros dropped ("5", "0.25", "1.125").
QString quantityText(double value);
// Reads what a user typed as a decimal number, surrounding blanks allowed: "2.", ".5", "-2",
// "+3", "1.5e3". None for empty text and for "nan", "inf", hex, "1,000" or "1.2.3".
std::optional<double> readDecimal(QStringView text);

// "1235" for 1234.5, "-40" for -40.2: rounded halves away from zero, no separators, no symbol.
QString formatWholeNumber(double amount);
// "Rs. 1,25,000.50", "-Rs. 40.00": printed tables and texts whose fonts may lack "₹".
QString formatPdfRupees(double amount);

// An amount typed by a user: blanks around it, an optional sign, digits with commas between
// groups as en_IN writes them ("1,500", "1,00,000") or none, and an optional fraction.
// Empty text gives 0; anything else is unreadable (none).
std::optional<double> parseTypedAmount(const QString& text);

// An amount as people write it in a sheet or a file they hand over: blanks around and between
// its parts, a rupee sign, "Rs", "Rs." or "INR" in front and "/-" behind, the sign before or
// after the symbol, digits grouped by commas (or blanks) the Indian way ("1,25,000") or the
// international one ("125,000"), and whatever readDecimal reads. None for empty text, words,
// "nan", "inf" and values beyond the range of a double.
std::optional<double> readWrittenAmount(QStringView text);
