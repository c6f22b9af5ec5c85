/*
 * Builds the named report periods and decides which stored document dates fall in them. The
 * factories take the local day from the clock and turn it into a label with a first and last
 * moment, leaning on month and day carry for the ends of months. readDate() turns stored text into
 * a calendar day, and includes() compares that day's midnight with the bounds. daySpan() gives the
 * same answer as a range of Julian day numbers, so the two must keep the same comparisons.
 */
#include "services/report_date_filter.h"

#include <optional>

namespace {

const char* const kFullMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Calendar arithmetic with carry: month 13 is January of the next year, day 0 the last day
// of the previous month.
std::optional<QDate> carriedDate(int year, int month, int day) {
  const int m0 = month - 1;
  // C++ division rounds toward zero, so negative months need their own branch to round down. Month
  // 0 gives m0 = -1 and carry = -1, which lands on December of the previous year.
  const int carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  const QDate first(year + carry, m0 - carry * 12 + 1, 1);
  if (!first.isValid()) return std::nullopt;
  // Days count from the first of the month, so day 0 steps back one day: month 3, day 0 of 2024 is
  // 29 February.
  const QDate d = first.addDays(day - 1);
  if (!d.isValid()) return std::nullopt;
  return d;
}

QDateTime startOf(int year, int month, int day) {
  // A date that cannot be formed gives an invalid QDateTime rather than some nearby day.
  return QDateTime(carriedDate(year, month, day).value_or(QDate()), QTime(0, 0));
}
QDateTime endOf(int year, int month, int day) {
  return QDateTime(carriedDate(year, month, day).value_or(QDate()), QTime(23, 59, 59));
}
QDateTime startOf(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
QDateTime endOf(const QDate& d) { return QDateTime(d, QTime(23, 59, 59)); }

// Periods follow the calendar day of the machine's time zone, so the instant is converted to local
// time before its date is taken.
QDateTime now(const zelk::Clock& clock) { return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toLocalTime(); }

bool parseWhole(QStringView text, int& value) {
  const QStringView t = text.trimmed();
  // Nine characters at most keep the sum below within an int, since 999999999 still fits. On
  // failure the caller's value is left untouched.
  if (t.isEmpty() || t.size() > 9) return false;
  qsizetype i = t[0] == u'+' || t[0] == u'-' ? 1 : 0;
  if (i == t.size()) return false;
  int v = 0;
  for (qsizetype k = i; k < t.size(); ++k) {
    if (t[k] < u'0' || t[k] > u'9') return false;
    v = v * 10 + (t[k].unicode() - u'0');
  }
  value = t[0] == u'-' ? -v : v;
  return true;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

// A stored date names a real day or none: 31/02/2024 is never read as early March.
std::optional<QDate> realDay(int year, int month, int day) {
  const QDate d(year, month, day);
  if (!d.isValid()) return std::nullopt;
  return d;
}

}  // namespace

ReportDateFilter ReportDateFilter::today(const zelk::Clock& clock) {
  const QDate d = now(clock).date();
  return {QStringLiteral("Today"), startOf(d), endOf(d)};
}

ReportDateFilter ReportDateFilter::yesterday(const zelk::Clock& clock) {
  const QDate d = now(clock).addSecs(-24 * 3600).date();
  return {QStringLiteral("Yesterday"), startOf(d), endOf(d)};
}

ReportDateFilter ReportDateFilter::thisWeek(const zelk::Clock& clock) {
  const QDateTime n = now(clock);
  // dayOfWeek() is 1 for Monday, so a Wednesday goes back two days. The period ends today, not on
  // the coming Sunday.
  const QDate monday = n.addSecs(-static_cast<qint64>(n.date().dayOfWeek() - 1) * 24 * 3600).date();
  return {QStringLiteral("This Week"), startOf(monday), endOf(n.date())};
}

ReportDateFilter ReportDateFilter::thisMonth(const zelk::Clock& clock) {
  const QDate d = now(clock).date();
  // Day 0 of the next month is the last day of this one, whatever its length. In December this
  // asks for month 13, which carries to January and back to 31 December.
  return {QStringLiteral("This Month"), startOf(d.year(), d.month(), 1), endOf(d.year(), d.month() + 1, 0)};
}

ReportDateFilter ReportDateFilter::lastMonth(const zelk::Clock& clock) {
  const QDate d = now(clock).date();
  const QDateTime start = startOf(d.year(), d.month() - 1, 1);
  // The month name is read from the computed start, not from d.month() - 1, which is 0 in January;
  // there the start has already carried to December.
  return {QStringLiteral("Last Month (%1)").arg(QLatin1String(kShortMonths[start.date().month() - 1])), start,
          endOf(d.year(), d.month(), 0)};
}

ReportDateFilter ReportDateFilter::thisQuarter(const zelk::Clock& clock) {
  const QDate d = now(clock).date();
  // Number of months before the quarter. May gives 3, so the period runs from month 4 to day 0 of
  // month 7, which is 30 June.
  const int q = 3 * ((d.month() - 1) / 3);
  return {QStringLiteral("This Quarter"), startOf(d.year(), q + 1, 1), endOf(d.year(), q + 4, 0)};
}

ReportDateFilter ReportDateFilter::thisFinancialYear(const zelk::Clock& clock) {
  const QDate d = now(clock).date();
  // The financial year starts in April, so January to March belong to the one that began the year
  // before.
  return customFinancialYear(d.month() <= 3 ? d.year() - 1 : d.year());
}

ReportDateFilter ReportDateFilter::thisYear(const zelk::Clock& clock) {
  const int y = now(clock).date().year();
  return {QStringLiteral("This Year"), startOf(y, 1, 1), endOf(y, 12, 31)};
}

ReportDateFilter ReportDateFilter::allTime() {
  // The widest span a stored date can name; in practice no bound at all.
  return {QStringLiteral("All Time"), startOf(1, 1, 1), endOf(9999, 12, 31)};
}

ReportDateFilter ReportDateFilter::customMonth(int year, int month) {
  // A month outside 1 to 12 has no name in the table and is shown as a number, while the dates
  // below still carry into the neighbouring year.
  const QString name = month >= 1 && month <= 12 ? QLatin1String(kFullMonths[month - 1]) : QString::number(month);
  return {name + u' ' + QString::number(year), startOf(year, month, 1), endOf(year, month + 1, 0)};
}

ReportDateFilter ReportDateFilter::customFinancialYear(int startYear) {
  // Dropping the first two digits of the closing year makes 2025 read "FY 2025-26".
  return {QStringLiteral("FY %1-%2").arg(startYear).arg(QString::number(startYear + 1).mid(2)),
          startOf(startYear, 4, 1), endOf(startYear + 1, 3, 31)};
}

ReportDateFilter ReportDateFilter::customRange(const QDateTime& start, const QDateTime& end) {
  auto written = [](const QDate& d) {
    return twoDigits(d.day()) + u'/' + twoDigits(d.month()) + u'/' + QString::number(d.year());
  };
  // The bounds keep the times they were given. As includes() tests the midnight of a day, a start
  // at 10:00 leaves out that very day; pass midnight to have it counted.
  return {written(start.date()) + QStringLiteral(" - ") + written(end.date()), start, end};
}

std::optional<QDate> ReportDateFilter::readDate(const QString& dateText) {
  QStringView t = QStringView(dateText);
  // Any time after a comma or space is cut off first, so "05/03/2026, 10:30" is read as
  // "05/03/2026".
  if (const qsizetype comma = t.indexOf(u','); comma >= 0) t = t.left(comma);
  t = t.trimmed();
  if (const qsizetype space = t.indexOf(u' '); space >= 0) t = t.left(space);
  t = t.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (t.contains(u'/')) {
    const auto parts = t.split(u'/');
    int a = 0, b = 0, c = 0;
    if (parts.size() != 3 || !parseWhole(parts[0], a) || !parseWhole(parts[1], b) || !parseWhole(parts[2], c))
      return std::nullopt;
    // The part above 1000 is taken as the year: 05/03/2026 is day, month, year and 2026/03/05 is
    // year, month, day. A two-digit year such as 05/03/26 matches neither and gives no date.
    if (c > 1000) return realDay(c, b, a);
    if (a > 1000) return realDay(a, b, c);
    return std::nullopt;
  }
  if (t.size() < 10) return std::nullopt;
  // Only the first ten characters count, so a time joined on with "T" is ignored.
  const QStringView iso = t.left(10);
  for (qsizetype i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? iso[i] != u'-' : (iso[i] < u'0' || iso[i] > u'9')) return std::nullopt;
  }
  int y = 0, m = 0, d = 0;
  // The loop above has proved these pieces to be digits, so the results of parseWhole() need no
  // check. realDay() still refuses a month 13.
  parseWhole(iso.mid(0, 4), y);
  parseWhole(iso.mid(5, 2), m);
  parseWhole(iso.mid(8, 2), d);
  return realDay(y, m, d);
}

bool ReportDateFilter::includes(const QString& dateText) const {
  const std::optional<QDate> day = readDate(dateText);
  if (!day) return false;
  const QDateTime at(*day, QTime(0, 0));
  // Widening by one second under strict comparisons makes both bounds inclusive. With an end of
  // 23:59:59, the next midnight equals endDate plus one second and stays out.
  return startDate.addSecs(-1) < at && at < endDate.addSecs(1);
}

ReportDateFilter::DaySpan ReportDateFilter::daySpan() const {
  // Both bounds of includes() move one way as the day grows, so each is found by halving the
  // span of days a stored date can name (years 1 to 9999).
  const QDateTime after = startDate.addSecs(-1);
  const QDateTime before = endDate.addSecs(1);
  const auto midnight = [](qint64 day) { return QDateTime(QDate::fromJulianDay(day), QTime(0, 0)); };
  const qint64 lowest = QDate(1, 1, 1).toJulianDay();
  const qint64 highest = QDate(9999, 12, 31).toJulianDay();
  // The first day past the lower bound (highest + 1 when none is).
  qint64 lo = lowest, hi = highest + 1;
  while (lo < hi) {
    // Rounding down keeps mid below hi, so each step shrinks the span and highest + 1 is never
    // turned into a date.
    const qint64 mid = lo + (hi - lo) / 2;
    if (after < midnight(mid)) hi = mid;
    else lo = mid + 1;
  }
  DaySpan span;
  span.first = lo;
  // The last day before the upper bound (lowest - 1 when none is).
  lo = lowest - 1;
  hi = highest;
  while (lo < hi) {
    // Rounded up this time: with hi = lo + 1, rounding down would give mid = lo, and lo = mid
    // would loop forever.
    const qint64 mid = lo + (hi - lo + 1) / 2;
    if (midnight(mid) < before) lo = mid;
    else hi = mid - 1;
  }
  span.last = lo;
  // When no day fits, as with an end before the start, first is greater than last, which callers
  // must read as an empty span.
  return span;
}
