#pragma once

#include "services/report_date_filter.h"
#include "widgets/bottom_sheet.h"

#include <QDate>

namespace zelk {

// The financial-year sheet of the report period bar: next year's and the last five financial
// years, newest first, the current one marked "Current FY" and the period's own one checked.
// A tap closes the sheet and then answers the year's start.
class FinancialYearSheet : public BottomSheet {
  Q_OBJECT
 public:
  FinancialYearSheet(QWidget* window, const ReportDateFilter& period, const QDate& today);

 signals:
  void chosen(int startYear);

 protected:
  int contentHeight(int width) const override;
};

}  // namespace zelk
