#pragma once

#include "core/utils/clock.h"
#include "services/report_date_filter.h"

#include <QDialog>

#include <optional>

class QWidget;

// The period picker: preset chips, a month sheet, a financial-year sheet and a date-range
// calendar. Gives the chosen period, or nothing when closed without a choice.
class DateFilterModal : public QDialog {
  Q_OBJECT

 public:
  DateFilterModal(const ReportDateFilter& currentFilter, const zelk::Clock& clock, QWidget* parent = nullptr);

  static std::optional<ReportDateFilter> show(QWidget* context, const ReportDateFilter& currentFilter,
                                              const zelk::Clock& clock = zelk::systemClock());

  const std::optional<ReportDateFilter>& chosen() const { return chosen_; }

  // The years the month sheet offers, newest first: the six around this year and the current
  // period's own (a period without bounds, "All Time", adds none).
  static QList<int> monthSheetYears(const ReportDateFilter& current, int thisYear);
  // The year the month sheet opens on: the current period's, or this year for "All Time".
  static int monthSheetFirstYear(const ReportDateFilter& current, int thisYear);
  // The last day the date-range calendar lets the user pick: far enough ahead for
  // documents dated years from now.
  static QDate lastSelectableDate(const QDate& today);
  // The date-range calendar from 1 January 2020 to lastSelectableDate, opened on `current`:
  // the chosen days as a custom range (first day 00:00 to last day 23:59:59), or nothing
  // when cancelled. Every period picker of the application opens this one.
  static std::optional<ReportDateFilter> pickCustomRange(QWidget* parent, const ReportDateFilter& current,
                                                         const zelk::Clock& clock = zelk::systemClock());

 private:
  void choose(const ReportDateFilter& filter);
  void showMonthPickerSheet();
  void showFinancialYearPicker();
  void showCustomCalendarRange();

  ReportDateFilter currentFilter_;
  const zelk::Clock& clock_;
  std::optional<ReportDateFilter> chosen_;
};
