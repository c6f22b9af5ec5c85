/*
 * Reads the date texts found in stored rows and writes the stored and the shown forms. Reading
 * goes from strict to lenient: parseIsoDateTime accepts ISO texts only, and readFlexibleDate tries
 * it first and then splits the text into three numbers. Texts without a zone are local and texts
 * with one become UTC, so callers that need a day or a time of day convert back to local time
 * first.
 */
#include "models/date_format.h"
#include "models/shown_date.h"

#include <limits>

#include <QLocale>
#include <QRegularExpression>

namespace {

// A calendar date, optional time and zone; the separators of the extended form may be left
// out (compact form).
const QRegularExpression& isoPattern() {
  // The groups are nested, so seconds need minutes, minutes need hours, and a zone is accepted
  // only after a time. Groups 1 to 3 are the date, 4 to 7 the time with its fraction, 8 is the Z,
  // and 9 to 11 are the sign, hours and minutes of an offset.
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{4})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
      R"((?:\s?([zZ])|\s?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
  return pattern;
}

QDateTime localMidnight(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

// Only a day that exists: 31 February or day 32 is no date at all.
std::optional<QDate> calendarDate(qint64 year, qint64 month, qint64 day) {
  if (year < -9999 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // The range check lets 31 February through; isValid is what turns it away.
  const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::optional<qint64> decimalInteger(const QString& part) {
  // At most nine digits, so the conversion below cannot overflow.
  static const QRegularExpression digits(QStringLiteral("^[+-]?\\d{1,9}$"));
  if (!digits.match(part).hasMatch()) return std::nullopt;
  return part.toLongLong();
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
  const QRegularExpressionMatch m = isoPattern().match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  int hour = 0, minute = 0, second = 0, msec = 0;
  // A group that took no part in the match has length 0, which leaves its field at zero:
  // "2024-03-05T14" is 14:00:00.
  if (m.capturedLength(4) > 0) {
    hour = m.captured(4).toInt();
    if (m.capturedLength(5) > 0) minute = m.captured(5).toInt();
    if (m.capturedLength(6) > 0) second = m.captured(6).toInt();
    // Padding and cutting to three digits gives milliseconds: "5" becomes "500", "04" becomes
    // "040", and "123456" is cut to "123".
    if (m.capturedLength(7) > 0) msec = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
  }
  const QTime time(hour, minute, second, msec);
  // The pattern checks only the number of digits, so hour 24 or minute 60 is refused here.
  if (!time.isValid()) return std::nullopt;
  if (m.capturedLength(8) > 0) return QDateTime(date, time, Qt::UTC);
  if (m.capturedLength(9) > 0) {
    const int zoneHours = m.captured(10).toInt();
    const int zoneMinutes = m.capturedLength(11) > 0 ? m.captured(11).toInt() : 0;
    if (zoneHours > 23 || zoneMinutes > 59) return std::nullopt;
    // In seconds east of UTC: +05:30 is (5 * 60 + 30) * 60 = 19800, so 10:00+05:30 comes out as
    // 04:30 UTC.
    int offset = (zoneHours * 60 + zoneMinutes) * 60;
    if (m.captured(9) == QLatin1String("-")) offset = -offset;
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
  }
  return QDateTime(date, time);
}

QDateTime unreadableDate() { return localMidnight(QDate(1970, 1, 1)); }

std::optional<QDateTime> readFlexibleDate(const QString& text) {
  // The ISO reader refuses surrounding blanks, so they have to go before it is asked.
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (const auto iso = parseIsoDateTime(trimmed)) return *iso;
  const QStringList parts =
      trimmed.split(trimmed.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('-'));
  if (parts.size() != 3) return std::nullopt;
  // Four characters in front mean the year leads: "2024/3/5" and "5/3/2024" are the same day. The
  // month is in the middle either way, so month/day/year is never assumed.
  const bool yearFirst = parts[0].size() == 4;
  const auto first = decimalInteger(parts[0]);
  const auto month = decimalInteger(parts[1]);
  const auto last = decimalInteger(parts[2]);
  if (!first || !month || !last) return std::nullopt;
  const auto date = yearFirst ? calendarDate(*first, *month, *last) : calendarDate(*last, *month, *first);
  if (!date) return std::nullopt;
  return localMidnight(*date);
}

QDateTime parseFlexibleDate(const QString& text) { return readFlexibleDate(text).value_or(unreadableDate()); }

QString formatIsoDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString dayMonthYearFormat() { return QStringLiteral("dd/MM/yyyy"); }

QString formatDayMonthYear(const QDate& date) { return date.toString(dayMonthYearFormat()); }

// Gives the dd/MM/yyyy form of a stored date, or the text itself when it names no real day, so the
// user still sees what was entered.
QString shownDate(const QString& stored) {
  // The two forms the editors write, without the general reader's cost on every list row.
  if (stored.size() == 10) {
    // Reads count digits starting at from; the length check above keeps the fixed positions used
    // below inside the text.
    const auto digits = [&stored](qsizetype from, qsizetype count) {
      int value = 0;
      for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = stored[i].unicode();
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c - u'0');
      }
      return value;
    };
    // A field that is not all digits reads as 0, which no day has.
    const auto day = [](int y, int m, int d) { return y > 0 && m > 0 && d > 0 ? QDate(y, m, d) : QDate(); };
    if (stored[4] == u'-' && stored[7] == u'-') {
      const QDate date = day(digits(0, 4), digits(5, 2), digits(8, 2));
      if (date.isValid()) return formatDayMonthYear(date);
    } else if (stored[2] == u'/' && stored[5] == u'/') {
      // Already in the shown form, so it is returned as it stands once the day is known to exist.
      if (day(digits(6, 4), digits(3, 2), digits(0, 2)).isValid()) return stored;
    }
  }
  // Other forms and impossible days end up here. The local conversion can move the day:
  // 2024-03-05T20:00Z shows as 06/03/2024 where the clock is at +05:30.
  const std::optional<QDateTime> read = readFlexibleDate(stored);
  return read ? formatDayMonthYear(read->toLocalTime().date()) : stored;
}

QString formatDayMonthYearTime(const QDateTime& dateTime) {
  // The C locale keeps "AM"/"PM" in English whatever the system language is.
  return QLocale::c().toString(dateTime, QStringLiteral("dd/MM/yyyy, hh:mm AP"));
}

QString formatGeneratedAt(const QDateTime& dateTime) { return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

QString shownTimeFormat() {
  const QLocale locale;
  // English and C locales get the twelve-hour clock without a look at their own time format;
  // others get it when their short format has an AM/PM marker.
  const bool twelveHours = locale.language() == QLocale::C || locale.language() == QLocale::English ||
                           locale.timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
  return twelveHours ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm");
}

// The C locale keeps "AM"/"PM" in English whatever the system language is.
QString shownTime(const QTime& time) { return QLocale::c().toString(time, shownTimeFormat()); }

QDate localDayOfMs(qint64 msSinceEpoch) {
  // One remembered second and its day per thread, so no lock is needed. The start value cannot
  // equal a computed second, since those are divided by 1000, so the first call does the lookup.
  thread_local qint64 second = std::numeric_limits<qint64>::min();
  thread_local QDate day;
  // Rounds down for moments before 1970 too: -1 ms belongs to second -1, whereas plain division
  // would put it in second 0 and could return the wrong day.
  const qint64 at = msSinceEpoch >= 0 ? msSinceEpoch / 1000 : (msSinceEpoch - 999) / 1000;
  if (at != second) {
    day = QDateTime::fromMSecsSinceEpoch(msSinceEpoch).date();
    second = at;
  }
  return day;
}

QString formatTimeOfDay(const QTime& time) { return time.toString(QStringLiteral("HH:mm")); }

QTime storedTimeOfDay(const std::optional<QString>& time, const QString& date) {
  if (time) {
    // A time text that is empty or not in this form is passed over, and the date gets its chance.
    const QTime own = QTime::fromString(time->trimmed(), QStringLiteral("HH:mm"));
    if (own.isValid()) return own;
  }
  // A plain yyyy-MM-dd has ten characters and carries no time; without this check it would read as
  // midnight instead of as no time at all.
  if (date.size() > 10) {
    if (const auto moment = parseIsoDateTime(date)) return moment->toLocalTime().time();
  }
  return {};
}

QString formatIsoDateTime(const QDateTime& dateTime) {
  const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
  // Anything but a local time is converted to UTC first, so the 'Z' is true for times with an
  // offset as well. parseIsoDateTime reads both forms back to the millisecond.
  if (dateTime.timeSpec() == Qt::LocalTime) return dateTime.toString(format);
  return dateTime.toUTC().toString(format) + QLatin1Char('Z');
}

QString nowIsoText() { return formatIsoDateTime(QDateTime::currentDateTime()); }
