/*
 * Checks the calendar arithmetic behind report periods: which first and last second each factory
 * gives for a fixed clock, how the period is labelled, and which date texts fall inside it. The
 * fixture puts the process in one time zone before a test body runs, so clocks and date-times must
 * be built inside the bodies, not at file scope. Table rows flow through span(), which turns both
 * bounds into one string, so a failure shows the whole period at once. Membership is asked in two
 * ways, through includes() and through the span from daySpan(), and the two must agree.
 */
#include "services/report_date_filter.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The periods are local calendar periods; the tests pin the zone to India's.
class ReportPeriod : public ::testing::Test {
 protected:
  // TZ belongs to the whole process, so a value left behind would reach tests that run later in
  // the same binary. The old value is kept here and put back in TearDown().
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // The text is copied because the pointer from getenv() may stop being valid once setenv()
    // changes the variable. An unset TZ is kept apart from an empty one, so that TearDown() can
    // unset it again.
    oldTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "Asia/Kolkata", 1);
    // The C library may go on using the zone it has already loaded until tzset() reads TZ again.
    tzset();
  }
  void TearDown() override {
    if (oldTz_)
      setenv("TZ", oldTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // The hour is local time, so the same call gives another instant under another zone. Tests pass
  // 0 or 23 to come close to a day's edge.
  static zelk::test::ManualClock at(int y, int m, int d, int h = 10) {
    return zelk::test::ManualClock(QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch());
  }
  static QString span(const ReportDateFilter& f) {
    return f.startDate.toString("yyyy-MM-dd HH:mm:ss") + " .. " + f.endDate.toString("yyyy-MM-dd HH:mm:ss");
  }

 private:
  std::optional<std::string> oldTz_;
};

TEST_F(ReportPeriod, FactoriesOnFifteenthNovember2025) {
  const auto clock = at(2025, 11, 15);  // a Saturday, 10:00 India time
  // Proves that the zone took effect: 10:00 less 5 h 30 min is 04:30 UTC. It is an ASSERT because
  // the rows below would mean nothing in another zone.
  ASSERT_EQ(QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toUTC().toString("yyyy-MM-dd HH:mm"), "2025-11-15 04:30");
  struct Case {
    ReportDateFilter filter;
    QString label, span;
  };
  // The week starts on Monday the 10th and stops at the clock's day, whereas month, quarter and
  // years run to their last day even when it lies ahead. A financial year runs from April to
  // March, so November 2025 is in 2025-26, and the label's second year keeps two digits, making
  // 2100 "00".
  const Case cases[] = {
      {ReportDateFilter::today(clock), "Today", "2025-11-15 00:00:00 .. 2025-11-15 23:59:59"},
      {ReportDateFilter::yesterday(clock), "Yesterday", "2025-11-14 00:00:00 .. 2025-11-14 23:59:59"},
      {ReportDateFilter::thisWeek(clock), "This Week", "2025-11-10 00:00:00 .. 2025-11-15 23:59:59"},
      {ReportDateFilter::thisMonth(clock), "This Month", "2025-11-01 00:00:00 .. 2025-11-30 23:59:59"},
      {ReportDateFilter::lastMonth(clock), "Last Month (Oct)", "2025-10-01 00:00:00 .. 2025-10-31 23:59:59"},
      {ReportDateFilter::thisQuarter(clock), "This Quarter", "2025-10-01 00:00:00 .. 2025-12-31 23:59:59"},
      {ReportDateFilter::thisFinancialYear(clock), "FY 2025-26", "2025-04-01 00:00:00 .. 2026-03-31 23:59:59"},
      {ReportDateFilter::thisYear(clock), "This Year", "2025-01-01 00:00:00 .. 2025-12-31 23:59:59"},
      {ReportDateFilter::customMonth(2026, 8), "August 2026", "2026-08-01 00:00:00 .. 2026-08-31 23:59:59"},
      {ReportDateFilter::customFinancialYear(2099), "FY 2099-00", "2099-04-01 00:00:00 .. 2100-03-31 23:59:59"},
      {ReportDateFilter::customRange(QDateTime(QDate(2025, 4, 5), QTime(0, 0)),
                                     QDateTime(QDate(2025, 4, 20), QTime(23, 59, 59))),
       "05/04/2025 - 20/04/2025", "2025-04-05 00:00:00 .. 2025-04-20 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label.toStdString());
    EXPECT_EQ(c.filter.label, c.label);
    EXPECT_EQ(span(c.filter), c.span);
  }
  EXPECT_EQ(ReportDateFilter::allTime().label, "All Time");
}

TEST_F(ReportPeriod, CalendarEdges) {
  struct Case {
    ReportDateFilter filter;
    QString label, span;
  };
  // A Monday gives a week of one day, and Sunday the 16th still belongs to the week begun on the
  // 10th. The rows at hour 0 catch dates taken in UTC: midnight of 1 April 2026 in India is 18:30
  // UTC on 31 March, which would give FY 2025-26.
  const Case cases[] = {
      {ReportDateFilter::thisWeek(at(2025, 11, 10)), "This Week", "2025-11-10 00:00:00 .. 2025-11-10 23:59:59"},
      {ReportDateFilter::thisWeek(at(2025, 11, 16)), "This Week", "2025-11-10 00:00:00 .. 2025-11-16 23:59:59"},
      {ReportDateFilter::lastMonth(at(2026, 1, 20)), "Last Month (Dec)", "2025-12-01 00:00:00 .. 2025-12-31 23:59:59"},
      {ReportDateFilter::lastMonth(at(2028, 3, 5)), "Last Month (Feb)", "2028-02-01 00:00:00 .. 2028-02-29 23:59:59"},
      {ReportDateFilter::thisMonth(at(2028, 2, 10)), "This Month", "2028-02-01 00:00:00 .. 2028-02-29 23:59:59"},
      {ReportDateFilter::thisMonth(at(2025, 12, 31, 23)), "This Month", "2025-12-01 00:00:00 .. 2025-12-31 23:59:59"},
      {ReportDateFilter::thisQuarter(at(2026, 1, 1, 0)), "This Quarter", "2026-01-01 00:00:00 .. 2026-03-31 23:59:59"},
      {ReportDateFilter::thisFinancialYear(at(2026, 3, 31, 23)), "FY 2025-26",
       "2025-04-01 00:00:00 .. 2026-03-31 23:59:59"},
      {ReportDateFilter::thisFinancialYear(at(2026, 4, 1, 0)), "FY 2026-27",
       "2026-04-01 00:00:00 .. 2027-03-31 23:59:59"},
      {ReportDateFilter::yesterday(at(2026, 1, 1, 0)), "Yesterday", "2025-12-31 00:00:00 .. 2025-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    // Labels repeat in this table, so the expected span is added to tell the rows apart.
    SCOPED_TRACE((c.label + " " + c.span).toStdString());
    EXPECT_EQ(c.filter.label, c.label);
    EXPECT_EQ(span(c.filter), c.span);
  }
}

TEST_F(ReportPeriod, Includes) {
  const ReportDateFilter january = ReportDateFilter::customMonth(2025, 1);
  const ReportDateFilter february2024 = ReportDateFilter::customMonth(2024, 2);
  const ReportDateFilter march2024 = ReportDateFilter::customMonth(2024, 3);
  const ReportDateFilter all = ReportDateFilter::allTime();
  struct Case {
    // A reference, so the periods must be named locals that outlive the table; a temporary would
    // dangle.
    const ReportDateFilter& filter;
    QString text;
    bool inside;
  };
  // Slashed dates are read day first: "01/02/2025" is 1 February and outside January, while month
  // first would make it 2 January and inside.
  const Case cases[] = {
      {january, "2025-01-01", true},
      {january, "31/01/2025", true},
      {january, "01/02/2025", false},
      {january, "2024-12-31", false},
      {january, "15/01/2025, 10:30 AM", true},
      {january, "2025/01/15", true},
      {january, "2025-01-15T10:30:00.000", true},
      {january, "2025-01-15 10:30:00", true},
      {january, " 2025-01-15 ", true},
      // A day that does not exist lies in no period, neither its month nor the next.
      {march2024, "31/02/2024", false},
      {february2024, "31/02/2024", false},
      {january, "2025-01-32", false},
      {all, "32/07/2024", false},
      {february2024, "29/02/2024", true},
      // Unreadable texts are inside no period, not every period.
      {january, "", false},
      {january, "15/01/25", false},
      {january, "2025/01", false},
      {january, "abc", false},
      {january, "2025-1-5", false},
      {january, "15-01-2025", false},
      {all, "", false},
      {all, "abc", false},
      // All Time has no fixed years.
      {all, "2020-01-01", true},
      {all, "2035-12-31", true},
      {all, "2019-12-31", true},
      {all, "2036-01-01", true},
      {all, "01/01/1999", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.filter.label + " / " + c.text).toStdString());
    EXPECT_EQ(c.filter.includes(c.text), c.inside);
    EXPECT_EQ(c.filter.daySpan().includes(c.text), c.inside);
  }
}

// The day span of a period answers as includes() does at its edges, whatever the bounds' times.
TEST_F(ReportPeriod, DaySpanKeepsTheEdgesOfIncludes) {
  const auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
  };
  // No answers are listed, because includes() itself is the reference. The UTC row starts at 18:30
  // on 4 April by its own date, so a span that took that date without converting to local time
  // would begin a day early.
  const ReportDateFilter periods[] = {
      ReportDateFilter::customRange(at(2025, 4, 5), at(2025, 4, 20, 23, 59, 59)),
      ReportDateFilter("Midnight end", at(2025, 4, 5), at(2025, 4, 6)),
      ReportDateFilter("Late start", at(2025, 4, 5, 10), at(2025, 4, 6, 10)),
      ReportDateFilter("One second", at(2025, 4, 5, 0, 0, 1), at(2025, 4, 5, 23, 59, 59)),
      ReportDateFilter("Backwards", at(2025, 4, 20), at(2025, 4, 5)),
      ReportDateFilter("In UTC", at(2025, 4, 5).toUTC(), at(2025, 4, 6).toUTC()),
      ReportDateFilter("No start", QDateTime(), at(2025, 4, 6)),
      ReportDateFilter::allTime(),
  };
  for (const ReportDateFilter& period : periods) {
    const ReportDateFilter::DaySpan span = period.daySpan();
    // The days reach past both sides of the bounds, which lie between 5 and 20 April, so a span
    // too wide by a day shows as well as one too narrow.
    for (QDate day(2025, 4, 1); day <= QDate(2025, 4, 25); day = day.addDays(1)) {
      const QString text = day.toString("yyyy-MM-dd");
      SCOPED_TRACE((period.label + " / " + text).toStdString());
      EXPECT_EQ(span.includes(text), period.includes(text));
    }
  }
}

TEST_F(ReportPeriod, BoundsAreInclusiveToTheSecond) {
  const ReportDateFilter range = ReportDateFilter::customRange(QDateTime(QDate(2025, 4, 5), QTime(0, 0)),
                                                               QDateTime(QDate(2025, 4, 20), QTime(23, 59, 59)));
  EXPECT_FALSE(range.includes("2025-04-04"));
  EXPECT_TRUE(range.includes("2025-04-05"));
  EXPECT_TRUE(range.includes("2025-04-20"));
  EXPECT_FALSE(range.includes("2025-04-21"));
  // A range ending at midnight of its last day still holds that day.
  const ReportDateFilter midnight("Custom", QDateTime(QDate(2025, 4, 5), QTime(0, 0)),
                                  QDateTime(QDate(2025, 4, 6), QTime(0, 0)));
  EXPECT_TRUE(midnight.includes("2025-04-06"));
}

}  // namespace
