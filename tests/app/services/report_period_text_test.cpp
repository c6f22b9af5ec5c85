/*
 * Checks the file name label of a period against a table of cases, with a clock fixed at noon on
 * 17 December 2026 so that relative periods give the same dates on any day.
 */
#include "services/report_period_text.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

// Range ends are given as midnight at the start of the last day, yet 1 April to 31 May must still
// count as two whole months.
QDateTime startOfDay(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(0, 0)); }

// A file saved from "This Month" still says its month when it is opened a month later.
TEST(PeriodFileLabel, NamesThePeriodByItsDates) {
  // A Thursday, so this week runs from Monday the 14th to the 17th.
  const zelk::test::ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(12, 0)).toMSecsSinceEpoch());
  const struct {
    ReportDateFilter period;
    const char* label;
  } cases[] = {
      {ReportDateFilter::thisMonth(clock), "Dec_2026"},
      {ReportDateFilter::lastMonth(clock), "Nov_2026"},
      {ReportDateFilter::customMonth(2024, 2), "Feb_2024"},
      {ReportDateFilter::thisFinancialYear(clock), "FY_2026-27"},
      {ReportDateFilter::customFinancialYear(1999), "FY_1999-00"},
      {ReportDateFilter::thisYear(clock), "2026"},
      {ReportDateFilter::thisQuarter(clock), "Oct_2026_-_Dec_2026"},
      {ReportDateFilter::today(clock), "17_12_2026"},
      {ReportDateFilter::thisWeek(clock), "14_12_2026_-_17_12_2026"},
      {ReportDateFilter::customRange(startOfDay(2026, 4, 1), startOfDay(2026, 4, 15)), "01_04_2026_-_15_04_2026"},
      {ReportDateFilter::customRange(startOfDay(2026, 4, 1), startOfDay(2026, 5, 31)), "Apr_2026_-_May_2026"},
      {ReportDateFilter::allTime(), "All_Time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period.label.toStdString());
    EXPECT_EQ(periodFileLabel(c.period), c.label);
  }
}

}  // namespace
