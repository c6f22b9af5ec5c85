#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The Indian financial year that a chosen opening date starts: it runs to 31 March.
struct FinancialYearPeriod {
  QDateTime start;  // local midnight of the opening date
  QDateTime end;    // local midnight of 31 March of the closing year
  QString invoicePrefix;  // "INV-25-26-" for a year opened in April 2025
};

FinancialYearPeriod financialYearStartingOn(const QDate& openingDate);

// Remarks without surrounding blanks; none when nothing is left.
std::optional<QString> financialYearRemarks(const QString& typed);

// The ranges the two date pickers offer.
struct FinancialYearPickerRange {
  QDate initial;
  QDate first;
  QDate last;
};
FinancialYearPickerRange openingPickerRange(const QDate& today);
FinancialYearPickerRange closingPickerRange(const QDate& today);
