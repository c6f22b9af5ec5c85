/*
 * Works out what the period chips and sheets show: their text, whether they are lit, the years on
 * offer and the month to mark. Most answers rest on the period's label, compared with the preset
 * labels or the "FY " prefix, so changing the wording of a label changes behaviour. No clock is
 * read here; the caller passes today's date or year.
 */
#include "screens/reports/report_period_choices.h"

#include "services/report_period_text.h"

#include <algorithm>
#include <functional>
#include <set>

namespace zelk::report_period {

const QStringList& presetLabels() {
  static const QStringList labels = {"Today", "This Week", "This Month", "This Year", "All Time"};
  return labels;
}

bool isPresetLabel(const QString& label) { return presetLabels().contains(label); }

QString monthChipText(const ReportDateFilter& period) {
  return isPresetLabel(period.label) ? QStringLiteral("Choose Month") : period.label;
}

// Anything but a preset lights this chip, so a period labelled "FY ..." lights both this one and
// the financial-year chip.
bool monthChipLit(const ReportDateFilter& period) { return !isPresetLabel(period.label); }

QString financialYearChipText(const ReportDateFilter& period) {
  return financialYearChipLit(period) ? period.label : QStringLiteral("Choose FY");
}

bool financialYearChipLit(const ReportDateFilter& period) { return period.label.startsWith(QLatin1String("FY ")); }

// The year turns on 1 April: 31 March 2026 gives 2025, 1 April 2026 gives 2026.
int currentFinancialYearStart(const QDate& today) { return today.month() >= 4 ? today.year() : today.year() - 1; }

QList<int> financialYearStarts(const QDate& today) {
  const int y = currentFinancialYearStart(today);
  return {y + 1, y, y - 1, y - 2, y - 3, y - 4};
}

namespace {
// By its bounds as well as its name: a period without a start year offers no year 1.
bool unbounded(const ReportDateFilter& period) {
  return period.label == QLatin1String("All Time") || unboundedPeriod(period);
}
}  // namespace

// The set keeps the years unique and newest first. For 2026 it holds 2027 down to 2021; a period
// starting in 2018 adds that year at the end, one starting in 2024 adds nothing.
QList<int> monthSheetYears(const ReportDateFilter& period, int thisYear) {
  std::set<int, std::greater<int>> years;
  for (int y = thisYear + 1; y >= thisYear - 5; --y) years.insert(y);
  if (!unbounded(period)) years.insert(period.startDate.date().year());
  return QList<int>(years.begin(), years.end());
}

int monthSheetFirstYear(const ReportDateFilter& period, int thisYear) {
  return unbounded(period) ? thisYear : period.startDate.date().year();
}

// Only the start counts: a range from 20 May to 3 July marks May alone. A preset marks no cell,
// not even "This Month".
bool monthCellLit(const ReportDateFilter& period, int year, int month) {
  if (isPresetLabel(period.label)) return false;
  const QDate start = period.startDate.date();
  return start.year() == year && start.month() == month;
}

}  // namespace zelk::report_period
