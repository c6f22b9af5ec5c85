#pragma once

#include "services/report_date_filter.h"

#include <QString>

// Whether the period has no bounds ("All Time"): its ends are those of the calendar.
bool unboundedPeriod(const ReportDateFilter& period);
// "This Month (01/03/2026 - 31/03/2026)" with the ends in `dateFormat`; a period without bounds
// is only "All Time", never a range from year 1 to 9999.
QString periodText(const ReportDateFilter& period, const QString& dateFormat);
