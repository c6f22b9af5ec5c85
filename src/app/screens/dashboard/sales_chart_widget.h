#pragma once

#include "models/invoice.h"
#include "screens/dashboard/sales_chart_points.h"

#include <QDate>
#include <QWidget>

#include <vector>

class AppProvider;
class QChart;
class QChartView;
class QStackedLayout;

namespace zelk {

// The daily sales line of the home dashboard: the smooth line over its shaded area, the value
// grid, the date labels, the dots and the value labels; without sales a box that says so.
class SalesChartWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 220;

  explicit SalesChartWidget(const AppProvider& state, QWidget* parent = nullptr);

  // Redraws only when the points differ from the ones shown.
  void setSales(double total, const std::vector<const Invoice*>& documents, const QDate& today);
  const std::vector<sales_chart::ChartPoint>& points() const { return points_; }
  bool isEmptyState() const { return points_.empty(); }
  QChart* chart() const { return chart_; }

 private:
  void redraw();

  const AppProvider& state_;
  std::vector<sales_chart::ChartPoint> points_;
  bool drawn_ = false;
  QStackedLayout* stack_ = nullptr;
  QWidget* empty_ = nullptr;
  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
};

}  // namespace zelk
