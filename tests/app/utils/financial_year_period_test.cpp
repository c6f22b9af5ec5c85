/*
 * Checks the dates and texts a financial year is opened with: its end and invoice prefix worked
 * out from the opening date, its remarks, and the ranges of the two date pickers. Each picker is
 * handed its "today", so no result depends on the day of the run.
 */
#include "utils/financial_year_period.h"

#include <gtest/gtest.h>

namespace {

TEST(FinancialYearPeriodTest, YearRunsToTheNextThirtyFirstOfMarch) {
  struct Case {
    QDate opening;
    QDate end;
    const char* prefix;
  };
  // The end is the first 31 March on or after the opening, so an opening on 31 March 2026 ends the
  // same day and its prefix repeats 26.
  const std::vector<Case> cases = {
      {QDate(2025, 4, 1), QDate(2026, 3, 31), "INV-25-26-"},
      {QDate(2026, 1, 15), QDate(2026, 3, 31), "INV-26-26-"},
      {QDate(2026, 3, 31), QDate(2026, 3, 31), "INV-26-26-"},
      {QDate(2009, 7, 9), QDate(2010, 3, 31), "INV-09-10-"},
      {QDate(2099, 12, 31), QDate(2100, 3, 31), "INV-99-00-"},
  };
  for (const Case& c : cases) {
    const FinancialYearPeriod period = financialYearStartingOn(c.opening);
    EXPECT_EQ(period.start, QDateTime(c.opening, QTime(0, 0)));
    EXPECT_EQ(period.end, QDateTime(c.end, QTime(0, 0))) << c.prefix;
    EXPECT_EQ(period.invoicePrefix, c.prefix);
  }
}

TEST(FinancialYearPeriodTest, BlankRemarksAreNone) {
  EXPECT_EQ(financialYearRemarks("   "), std::nullopt);
  EXPECT_EQ(financialYearRemarks(""), std::nullopt);
  EXPECT_EQ(financialYearRemarks("  audit done "), QString("audit done"));
}

TEST(FinancialYearPeriodTest, ClosingPickerNeverProposesADateAfterToday) {
  // On 10 February the coming 31 March is still ahead, so today is proposed; by 10 June it has
  // passed and is proposed itself.
  EXPECT_EQ(closingPickerRange(QDate(2026, 2, 10)).initial, QDate(2026, 2, 10));
  EXPECT_EQ(closingPickerRange(QDate(2026, 6, 10)).initial, QDate(2026, 3, 31));
  const FinancialYearPickerRange opening = openingPickerRange(QDate(2026, 6, 10));
  EXPECT_EQ(opening.initial, QDate(2026, 4, 1));
  EXPECT_EQ(opening.first, QDate(2000, 1, 1));
  EXPECT_EQ(opening.last, QDate(2026, 6, 10).addDays(1825));
}

}  // namespace
