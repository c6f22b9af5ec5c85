/*
 * Names a report period by its dates, once as text to read and once as part of a file name. Both
 * forms first set aside a period without bounds. The file name form then tries its cases in a
 * fixed order, each relying on those before it having failed.
 */
#include "services/report_period_text.h"

#include <QLocale>

namespace {

// The C locale keeps the month name English whatever the user's language, so March 2026 gives
// "Mar_2026".
QString fileMonthYear(const QDate& d) {
  return QLocale::c().monthName(d.month(), QLocale::ShortFormat) + u'_' + QString::number(d.year());
}

}  // namespace

bool unboundedPeriod(const ReportDateFilter& period) {
  return period.startDate.date().year() <= 1 && period.endDate.date().year() >= 9999;
}

QString periodText(const ReportDateFilter& period, const QString& dateFormat) {
  if (unboundedPeriod(period)) return QStringLiteral("All Time");
  return period.label + QStringLiteral(" (") + period.startDate.toString(dateFormat) + QStringLiteral(" - ") +
         period.endDate.toString(dateFormat) + u')';
}

QString periodFileLabel(const ReportDateFilter& period) {
  if (unboundedPeriod(period)) return QStringLiteral("All_Time");
  const QDate first = period.startDate.date();
  const QDate last = period.endDate.date();
  const QString day = QStringLiteral("dd_MM_yyyy");
  // Not a span of days: its label is all there is to name it by.
  if (!first.isValid() || !last.isValid() || last < first)
    return QString(period.label).replace(u' ', u'_').replace(u'/', u'_');
  if (first == last) return first.toString(day);
  const bool wholeMonths = first.day() == 1 && last.day() == last.daysInMonth();
  if (!wholeMonths) return first.toString(day) + QStringLiteral("_-_") + last.toString(day);
  if (first.year() == last.year() && first.month() == last.month()) return fileMonthYear(first);
  // Whole months are certain by now, so comparing months and years is enough. The padding keeps
  // two digits: April 2008 to March 2009 gives "FY_2008-09".
  if (first.month() == 4 && last.month() == 3 && last.year() == first.year() + 1)
    return QStringLiteral("FY_%1-%2").arg(first.year()).arg(last.year() % 100, 2, 10, QLatin1Char('0'));
  if (first.month() == 1 && last.month() == 12 && first.year() == last.year()) return QString::number(first.year());
  return fileMonthYear(first) + QStringLiteral("_-_") + fileMonthYear(last);
}
