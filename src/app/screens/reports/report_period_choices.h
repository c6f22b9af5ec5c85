#pragma once

#include "services/report_date_filter.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zelk::report_period {

// "Today", "This Week", "This Month", "This Year" and "All Time": the labels of the preset chips.
const QStringList& presetLabels();
bool isPresetLabel(const QString& label);

// What the month chip and the financial-year chip read for a period, and whether each is lit.
QString monthChipText(const ReportDateFilter& period);
bool monthChipLit(const ReportDateFilter& period);
QString financialYearChipText(const ReportDateFilter& period);
bool financialYearChipLit(const ReportDateFilter& period);

// The first year of the financial year (April to March) that holds `today`.
int currentFinancialYearStart(const QDate& today);
// The start years the financial-year sheet lists, newest first: next year's and five back.
QList<int> financialYearStarts(const QDate& today);

// The years of the month sheet, newest first: the next year, this year and five before it, and
// the period's own start year. "All Time" has no start year, so it adds none.
QList<int> monthSheetYears(const ReportDateFilter& period, int thisYear);
// The year the month sheet opens on: the period's start year, this year for "All Time".
int monthSheetFirstYear(const ReportDateFilter& period, int thisYear);
// Whether the month cell of `month` in `year` is lit: the period is a chosen one (not a preset)
// that starts in that month.
bool monthCellLit(const ReportDateFilter& period, int year, int month);

}  // namespace zelk::report_period
