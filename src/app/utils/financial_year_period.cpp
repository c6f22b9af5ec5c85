#include "utils/financial_year_period.h"

namespace {
QString twoDigits(int year) { return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')); }
}  // namespace

FinancialYearPeriod financialYearStartingOn(const QDate& openingDate) {
  const int closingYear = openingDate.month() <= 3 ? openingDate.year() : openingDate.year() + 1;
  FinancialYearPeriod period;
  period.start = QDateTime(openingDate, QTime(0, 0));
  period.end = QDateTime(QDate(closingYear, 3, 31), QTime(0, 0));
  period.invoicePrefix =
      QStringLiteral("INV-") + twoDigits(openingDate.year()) + '-' + twoDigits(closingYear) + '-';
  return period;
}

std::optional<QString> financialYearRemarks(const QString& typed) {
  const QString trimmed = typed.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

FinancialYearPickerRange openingPickerRange(const QDate& today) {
  return {QDate(today.year(), 4, 1), QDate(2000, 1, 1), today.addDays(1825)};
}

// From January to late March the proposed 31 March lies after today; the picker then starts
// at today, the last date it may offer.
FinancialYearPickerRange closingPickerRange(const QDate& today) {
  const QDate proposed(today.year(), 3, 31);
  return {proposed > today ? today : proposed, QDate(2000, 1, 1), today};
}
