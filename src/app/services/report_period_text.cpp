#include "services/report_period_text.h"

bool unboundedPeriod(const ReportDateFilter& period) {
  return period.startDate.date().year() <= 1 && period.endDate.date().year() >= 9999;
}

QString periodText(const ReportDateFilter& period, const QString& dateFormat) {
  if (unboundedPeriod(period)) return QStringLiteral("All Time");
  return period.label + QStringLiteral(" (") + period.startDate.toString(dateFormat) + QStringLiteral(" - ") +
         period.endDate.toString(dateFormat) + u')';
}
