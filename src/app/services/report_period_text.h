#pragma once

#include "services/report_date_filter.h"

#include <QString>

// Whether the period has no bounds ("All Time"): its ends are those of the calendar.
bool unboundedPeriod(const ReportDateFilter& period);
// "This Month (01/03/2026 - 31/03/2026)" with the ends in `dateFormat`; a period without bounds
// is only "All Time", never a range from year 1 to 9999.
QString periodText(const ReportDateFilter& period, const QString& dateFormat);

// The period as a file name part, named by its dates so that a file saved today still says
// which period it holds next month: "Dec_2026" for a calendar month, "FY_2025-26" for a
// financial year, "2026" for a calendar year, "Oct_2026_-_Dec_2026" for other whole months,
// "17_12_2026" for one day, "01_04_2026_-_15_04_2026" for any other range, "All_Time" for a
// period without bounds.
QString periodFileLabel(const ReportDateFilter& period);
