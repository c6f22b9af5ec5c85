#pragma once

#include "core/utils/clock.h"
#include "services/report_date_filter.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zelk {

class Chip;

// The report period bar: the month chip, the financial-year chip and the five preset chips,
// in that order. It shows a period and answers the one the user picks; the screen owns it.
class ReportPeriodBar : public QWidget {
  Q_OBJECT
 public:
  // The custom date range over the current period; none when cancelled.
  using RangePicker = std::function<std::optional<ReportDateFilter>(QWidget* parent, const ReportDateFilter& current)>;

  ReportPeriodBar(const ReportDateFilter& period, const Clock& clock, RangePicker pickRange, QWidget* parent = nullptr);

  void setPeriod(const ReportDateFilter& period);
  const ReportDateFilter& period() const { return period_; }

  void openMonthSheet();
  void openFinancialYearSheet();

 signals:
  void periodChosen(const ReportDateFilter& period);

 private:
  void refresh();
  void choose(const ReportDateFilter& period);
  QDate today() const;

  ReportDateFilter period_;
  const Clock& clock_;
  RangePicker pickRange_;
  QFrame* monthChip_;
  QLabel* monthText_;
  QFrame* fyChip_;
  QLabel* fyText_;
  QList<Chip*> presets_;
};

}  // namespace zelk
