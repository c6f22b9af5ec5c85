#pragma once

#include "services/report_date_filter.h"
#include "widgets/bottom_sheet.h"

#include <QList>

class QComboBox;
class QPushButton;

namespace zelk {

// The month sheet of the report period bar: a year drop-down, the twelve months and "Or Pick
// Custom Date Range...". A choice closes the sheet and then answers.
class MonthSheet : public BottomSheet {
  Q_OBJECT
 public:
  MonthSheet(QWidget* window, const ReportDateFilter& period, int thisYear);

  int selectedYear() const;
  QList<int> years() const;
  // The lit month cell, 0 when none.
  int litMonth() const;

 signals:
  void monthChosen(int year, int month);
  void customRangeRequested();

 protected:
  int contentHeight(int width) const override;

 private:
  void markCells();

  ReportDateFilter period_;
  QComboBox* year_;
  QList<QPushButton*> cells_;
};

}  // namespace zelk
