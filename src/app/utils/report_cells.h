#pragma once

#include <QString>

#include <optional>

// The cell texts of report tables, key figures and report views: every reader prints them
// as they are.
namespace report_cells {

// "₹ 23,45,678.90", "₹ -1,250.00": the sign after the symbol, unlike formatRupees.
QString amount(double value);
// One decimal and "%": "12.5%".
QString percent(double value);
// Rounded halves away from zero, no grouping: 2.5 "3", -2.5 "-3".
QString wholeNumber(double value);
// The shortest text that reads back as the same double, ".0" on whole numbers: "5.0", "2.25".
QString plainNumber(double value);
// A quantity with its fractions, up to three decimals: "5", "0.25".
QString quantity(double value);
// A stored enumeration name as the tables write it: "bankTransfer" "BANKTRANSFER".
QString enumName(const QString& storedName);
// "-" for a missing or empty optional text.
QString orDash(const std::optional<QString>& text);
QString orDash(const QString& text);

}  // namespace report_cells
