#pragma once

#include <QChartView>
#include <QDate>

namespace zelk {

// The decorative three-month curve of the sale overview: a solid curve and a dashed line over
// the last three month names. It shows no figure of the company.
class DashboardCurveChart : public QChartView {
  Q_OBJECT
 public:
  static constexpr int kHeight = 120;
  explicit DashboardCurveChart(const QDate& today, QWidget* parent = nullptr);
};

}  // namespace zelk
