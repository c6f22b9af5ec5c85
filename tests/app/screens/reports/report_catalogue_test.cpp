/*
 * Pins down the report list and the wording of the period choices through plain function calls,
 * with no window opened. The catalogue half counts the names and then searches them; the period
 * half feeds ReportDateFilter values to the report_period functions and compares chip texts, lit
 * states and year lists. Dates and current years are passed in as arguments, so no result here
 * hangs on the day the tests run.
 */
#include "screens/reports/report_catalogue.h"
#include "screens/reports/report_period_choices.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(ReportCatalogueTest, NineGroupsOfFortyFiveNames) {
  int names = 0;
  for (const ReportGroup& g : reportCatalogue()) names += static_cast<int>(g.names.size());
  EXPECT_EQ(reportCatalogue().size(), 9);
  EXPECT_EQ(names, 45);
}

TEST(ReportCatalogueTest, SearchKeepsOnlyGroupsWithMatchingNames) {
  // The three spellings of gst share this one expected list. Whole lists are compared, so the
  // order of groups and names counts too.
  const QList<ReportGroup> gst = {{"GST reports", {"GSTR 1", "GSTR 2", "GSTR 3 B", "GSTR 9"}},
                                  {"Taxes", {"GST Report", "GST Rate Report"}}};
  const struct {
    QString query;
    QList<ReportGroup> groups;
  } cases[] = {
      {"gst", gst},
      {"GST", gst},
      {"gSt", gst},
      // Not trimmed: every name holding "sale" starts with it.
      {" sale", {}},
      {"xyz", {}},
      {"loan", {{"Loan Accounts", {"Loan Statement"}}}},
      {"Bank", {{"Business Status", {"Bank Statement"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(filterCatalogue(c.query), c.groups) << c.query.toStdString();
  // An empty query is no filter: the full catalogue comes back in its own order.
  EXPECT_EQ(filterCatalogue(QString()), reportCatalogue());
}

TEST(ReportPeriodChoicesTest, ChipsFollowThePeriodLabel) {
  const QDate feb15(2026, 2, 15);
  // The "This Month" case carries a real date range yet leaves both chips unlit, because the chips
  // follow the label and not the dates.
  const struct {
    ReportDateFilter period;
    QString month;
    bool monthLit;
    QString fy;
    bool fyLit;
  } cases[] = {
      {ReportDateFilter::customMonth(2026, 3), "March 2026", true, "Choose FY", false},
      {ReportDateFilter::customFinancialYear(2025), "FY 2025-26", true, "FY 2025-26", true},
      {ReportDateFilter::customRange(QDateTime(QDate(2026, 4, 5), QTime(0, 0)),
                                     QDateTime(QDate(2026, 4, 10), QTime(23, 59, 59))),
       "05/04/2026 - 10/04/2026", true, "Choose FY", false},
      {ReportDateFilter::allTime(), "Choose Month", false, "Choose FY", false},
      {ReportDateFilter({"This Month"}, QDateTime(feb15, QTime(0, 0)), QDateTime(feb15, QTime(0, 0))), "Choose Month",
       false, "Choose FY", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period.label.toStdString());
    EXPECT_EQ(report_period::monthChipText(c.period), c.month);
    EXPECT_EQ(report_period::monthChipLit(c.period), c.monthLit);
    EXPECT_EQ(report_period::financialYearChipText(c.period), c.fy);
    EXPECT_EQ(report_period::financialYearChipLit(c.period), c.fyLit);
  }
}

TEST(ReportPeriodChoicesTest, FinancialYearsStartWithNextYearsOne) {
  // 15 February 2026 belongs to the year that began in April 2025, so the list runs from 2025 + 1
  // down to 2021. On 1 April 2026 the start becomes 2026 and the whole list moves up by one.
  EXPECT_EQ(report_period::financialYearStarts(QDate(2026, 2, 15)), QList<int>({2026, 2025, 2024, 2023, 2022, 2021}));
  EXPECT_EQ(report_period::currentFinancialYearStart(QDate(2026, 2, 15)), 2025);
  EXPECT_EQ(report_period::financialYearStarts(QDate(2026, 4, 1)), QList<int>({2027, 2026, 2025, 2024, 2023, 2022}));
  EXPECT_EQ(report_period::currentFinancialYearStart(QDate(2026, 4, 1)), 2026);
}

TEST(ReportPeriodChoicesTest, MonthSheetYearsAndLitCells) {
  const QList<int> seven = {2027, 2026, 2025, 2024, 2023, 2022, 2021};
  EXPECT_EQ(report_period::monthSheetYears(ReportDateFilter::customFinancialYear(2025), 2026), seven);
  // A period outside the seven years adds just its own year at the end: 2019 appears, 2020 does
  // not.
  EXPECT_EQ(report_period::monthSheetYears(ReportDateFilter::customMonth(2019, 5), 2026),
            QList<int>({2027, 2026, 2025, 2024, 2023, 2022, 2021, 2019}));
  // "All Time" has no start year: no year is added and the sheet opens on this year.
  EXPECT_EQ(report_period::monthSheetYears(ReportDateFilter::allTime(), 2026), seven);
  EXPECT_EQ(report_period::monthSheetFirstYear(ReportDateFilter::allTime(), 2026), 2026);
  EXPECT_EQ(report_period::monthSheetFirstYear(ReportDateFilter::customFinancialYear(2025), 2026), 2025);

  const ReportDateFilter fy = ReportDateFilter::customFinancialYear(2025);
  // A financial year lights the April it starts in; neither the next April nor the following month
  // lights up.
  EXPECT_TRUE(report_period::monthCellLit(fy, 2025, 4));
  EXPECT_FALSE(report_period::monthCellLit(fy, 2026, 4));
  EXPECT_FALSE(report_period::monthCellLit(fy, 2025, 5));
  for (int m = 1; m <= 12; ++m) EXPECT_FALSE(report_period::monthCellLit(ReportDateFilter::allTime(), 2026, m));
}

}  // namespace
}  // namespace zelk
