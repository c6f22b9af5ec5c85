/*
 * Pins down how date texts are read and written: a strict ISO reader, a flexible reader for the
 * other stored forms, and the writers for stored, shown and export texts. Expected moments are
 * built by two small helpers, one in local time and one in UTC. The readers are driven by tables
 * in which an unreadable text is a case like the others, and the last test closes the circle by
 * reading back what the writer of the current moment produced.
 */
#include "models/date_format.h"
#include "models/shown_date.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// With no time spec given, QDateTime takes the machine's local time, so these expectations hold in
// whatever zone the tests run.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

struct IsoCase {
  const char* text;
  std::optional<QDateTime> expected;
};

TEST(IsoDateReader, ReadsTheFormsStoredTextsUse) {
  // A fraction counts as a decimal part of the second, so .5 is 500 ms and ,25 is 250 ms. Nothing
  // is trimmed or repaired: an outer space, a one-digit month or a day such as 30 February gives
  // no value.
  const IsoCase cases[] = {
      {"2024-03-05", local(2024, 3, 5)},
      {"20240305", local(2024, 3, 5)},
      {"2024-03-05T14:07", local(2024, 3, 5, 14, 7)},
      {"2024-03-05 14:07:09", local(2024, 3, 5, 14, 7, 9)},
      {"2024-03-05T14:07:09.042", local(2024, 3, 5, 14, 7, 9, 42)},
      {"2024-03-05T14:07:09.5", local(2024, 3, 5, 14, 7, 9, 500)},
      // Microseconds of a stamp written elsewhere: the part below a millisecond is dropped.
      {"2024-03-05T14:07:09.123456", local(2024, 3, 5, 14, 7, 9, 123)},
      {"2024-03-05T14:07:09,25", local(2024, 3, 5, 14, 7, 9, 250)},
      {"20240305T140709", local(2024, 3, 5, 14, 7, 9)},
      {"2024-03-05T14:07:09Z", utc(2024, 3, 5, 14, 7, 9)},
      {"2024-03-05T14:07:09+05:30", utc(2024, 3, 5, 8, 37, 9)},
      {"2024-03-05T14:07:09-0100", utc(2024, 3, 5, 15, 7, 9)},
      {"2024-03-05T14:07+05", utc(2024, 3, 5, 9, 7)},
      {"", std::nullopt},
      {" 2024-03-05", std::nullopt},
      {"2024-03-05 ", std::nullopt},
      {"01/01/2025", std::nullopt},
      {"2024-3-5", std::nullopt},
      {"2024-02-30", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-03-05T25:00", std::nullopt},
      {"2024-03-05T", std::nullopt},
      {"2024-03-05Tnoon", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parseIsoDateTime(QString::fromLatin1(c.text));
    // Stops the test on a mismatch, so the comparison below cannot dereference an expectation that
    // holds no value.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
      EXPECT_EQ(*parsed, *c.expected);
      // Equal QDateTime values only mean the same moment, so the spec needs its own check. A text
      // with an offset must come back in UTC, 14:07:09+05:30 as 08:37:09, while one without a zone
      // stays local.
      EXPECT_EQ(parsed->timeSpec(), c.expected->timeSpec());
    }
  }
}

struct FlexibleCase {
  const char* text;
  QDate expected;
};

TEST(FlexibleDate, ReadsEveryStoredFormAndSortsTheUnreadableAs1970) {
  // Doubles as the mark of an unreadable text: the last check in the loop expects no value
  // wherever this date is expected. A readable 1970-01-01 therefore cannot be added to the table
  // as it stands.
  const QDate epoch(1970, 1, 1);
  // Unless the year leads, the day comes before the month: 01/05/2024 is 1 May, and 01/13/2024 is
  // unreadable, not swapped into 13 January.
  const FlexibleCase cases[] = {
      {"2024-05-01", QDate(2024, 5, 1)},
      {"2024/05/01", QDate(2024, 5, 1)},
      {"01-05-2024", QDate(2024, 5, 1)},
      {"01/05/2024", QDate(2024, 5, 1)},
      {"1/5/2024", QDate(2024, 5, 1)},
      {"  01/05/2024  ", QDate(2024, 5, 1)},
      {"29/02/2024", QDate(2024, 2, 29)},
      // A day that does not exist is unreadable, never the next month's first days.
      {"31/02/2024", epoch},
      {"29/02/2023", epoch},
      {"32/07/2024", epoch},
      {"2024-12-32", epoch},
      {"01/13/2024", epoch},
      {"2024/14/40", epoch},
      {"00/03/2024", epoch},
      // A two-digit year is taken as written.
      {"05/06/24", QDate(24, 6, 5)},
      {"05/2024", epoch},
      {"aa/05/2024", epoch},
      {"01/05/2024/7", epoch},
      {"1.5.2024", epoch},
      {"01/05/20x4", epoch},
      {"", epoch},
      {"   ", epoch},
      {"yesterday", epoch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QDateTime parsed = parseFlexibleDate(QString::fromLatin1(c.text));
    EXPECT_EQ(parsed, QDateTime(c.expected, QTime(0, 0)));
    // The reader itself says "unreadable" rather than naming 1970.
    EXPECT_EQ(readFlexibleDate(QString::fromLatin1(c.text)).has_value(), c.expected != epoch);
  }
}

TEST(FlexibleDate, KeepsTheTimeOfAnIsoStamp) {
  EXPECT_EQ(parseFlexibleDate(QStringLiteral("2024-05-01T10:30:00")), local(2024, 5, 1, 10, 30));
  // parseIsoDateTime refuses outer spaces, but here they must cost neither the date nor the time.
  EXPECT_EQ(parseFlexibleDate(QStringLiteral(" 2024-05-01T10:30:00 ")), local(2024, 5, 1, 10, 30));
}

TEST(DateWriters, WriteEachStoredForm) {
  const QDateTime afternoon = local(2024, 3, 5, 14, 7, 9, 42);
  // Five past midnight tests the twelve-hour clock, where hour 0 has to be written as 12 AM.
  const QDateTime morning = local(2024, 12, 25, 0, 5);
  EXPECT_EQ(formatIsoDate(afternoon.date()), QStringLiteral("2024-03-05"));
  EXPECT_EQ(formatDayMonthYear(afternoon.date()), QStringLiteral("05/03/2024"));
  EXPECT_EQ(formatDayMonthYearTime(afternoon), QStringLiteral("05/03/2024, 02:07 PM"));
  EXPECT_EQ(formatDayMonthYearTime(morning), QStringLiteral("25/12/2024, 12:05 AM"));
  EXPECT_EQ(formatIsoDateTime(afternoon), QStringLiteral("2024-03-05T14:07:09.042"));
  // Only the UTC moment gets a Z. Without it, parseIsoDateTime would read the text back as local
  // time.
  EXPECT_EQ(formatIsoDateTime(utc(2024, 3, 5, 8, 37, 9)), QStringLiteral("2024-03-05T08:37:09.000Z"));
}

// One shown form whatever form a date was stored in; a text that names no day stays as it is.
TEST(DateWriters, ShownDatesAreDayMonthYear) {
  // Unreadable texts must come back unchanged, so the 1970 answer of parseFlexibleDate must not
  // leak through: 32/07/2024 would otherwise be shown as 01/01/1970.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-12-16", "16/12/2026"}, {"16/12/2026", "16/12/2026"},  {"2026-12-16T10:30:00", "16/12/2026"},
      {"20261216", "16/12/2026"},   {"2026/12/16", "16/12/2026"}, {"32/07/2024", "32/07/2024"},
      {"2024-02-30", "2024-02-30"}, {"ab/cd/efgh", "ab/cd/efgh"}, {"", ""},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(shownDate(QString::fromLatin1(stored)), QString::fromLatin1(shown)) << stored;
}

// One time form beside every date the screens show, and one stamp on every export.
TEST(DateWriters, ShownTimesAreOneForm) {
  // Seconds are dropped, not rounded, so 18:59:13 stays 6:59 PM. The hour has no leading zero,
  // unlike the 02:07 PM of formatDayMonthYearTime.
  const std::pair<QTime, const char*> cases[] = {
      {QTime(18, 59, 13), "6:59 PM"}, {QTime(0, 5), "12:05 AM"}, {QTime(12, 0), "12:00 PM"}, {QTime(9, 7), "9:07 AM"}};
  for (const auto& [time, shown] : cases) EXPECT_EQ(shownTime(time), QString::fromLatin1(shown)) << shown;
  EXPECT_EQ(shownTimeFormat(), QStringLiteral("h:mm AP"));
  EXPECT_EQ(formatGeneratedAt(local(2024, 3, 5, 14, 7, 9)), QStringLiteral("05/03/2024 14:07"));
}

TEST(DateWriters, CreatedAtReadsBackAsTheSameMoment) {
  const QString now = nowIsoText();
  const auto parsed = parseIsoDateTime(now);
  ASSERT_TRUE(parsed.has_value()) << now.toStdString();
  // Writing the parsed value again must give the same text, which shows that neither milliseconds
  // nor zone were lost on the way.
  EXPECT_EQ(formatIsoDateTime(*parsed), now);
  // The clock is read a second time here, so the moments differ slightly. Five seconds leaves room
  // for a slow run, yet an hour lost to a wrong zone still fails.
  EXPECT_LE(std::abs(parsed->msecsTo(QDateTime::currentDateTime())), 5000);
}

}  // namespace
