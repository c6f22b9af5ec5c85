/*
 * Draws a fixed, decorative curve from hard-coded points; only the month names under it depend on
 * the date given. The constructor does all the work: it turns the points into line series, adds
 * them to one chart and then ties them to a shared pair of axes. Nothing is updated afterwards.
 */
#include "screens/dashboard/dashboard_curve_chart.h"

#include "screens/dashboard/sales_chart_points.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

namespace zelk {

namespace {

constexpr double kW = 1000;  // the curve is laid out on a fixed canvas and scaled with the view
constexpr double kH = DashboardCurveChart::kHeight;
constexpr int kSamples = 24;

// Canvas y grows downwards; the chart's value axis grows upwards.
QPointF onCanvas(double xFraction, double yFraction) { return {xFraction * kW, kH - yFraction * kH}; }

// The series has no parent yet; the chart takes ownership when it is added.
QLineSeries* series(const std::vector<QPointF>& points, const QColor& color, double width) {
  auto* s = new QLineSeries;
  for (const QPointF& p : points) s->append(p);
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  s->setPen(pen);
  return s;
}

}  // namespace

DashboardCurveChart::DashboardCurveChart(const QDate& today, QWidget* parent) : QChartView(parent) {
  setObjectName(QStringLiteral("overviewCurve"));
  setFixedHeight(kHeight);
  setFrameShape(QFrame::NoFrame);
  setRenderHint(QPainter::Antialiasing);
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->setBackgroundRoundness(0);
  chart->setBackgroundBrush(Qt::white);

  std::vector<QAbstractSeries*> all;
  all.push_back(series({{0, 20}, {kW, 20}}, QColor("#F1F5F9"), 1));
  // Heights are fractions from the top: 0.65 becomes 120 - 78 = 42 on the value axis. The middle
  // point is the control point that bends the piece.
  auto solid = sales_chart::sampledQuadratic(onCanvas(0.15, 0.65), onCanvas(0.35, 0.52), onCanvas(0.5, 0.38), kSamples);
  const auto second = sales_chart::sampledQuadratic(onCanvas(0.5, 0.38), onCanvas(0.68, 0.5), onCanvas(0.85, 0.68), kSamples);
  // Both pieces meet at (0.5, 0.38), so the second one's first sample is left out to avoid a
  // doubled point.
  solid.insert(solid.end(), second.begin() + 1, second.end());
  auto* curve = series(solid, QColor("#0075E8"), 2.4);
  curve->setObjectName(QStringLiteral("solid"));
  all.push_back(curve);
  for (const auto& [from, to] : {std::pair{onCanvas(0.15, 0.45), onCanvas(0.5, 0.2)},
                                 std::pair{onCanvas(0.5, 0.2), onCanvas(0.85, 0.52)}}) {
    // Each dash is a series of its own with two points.
    for (const auto& [a, b] : sales_chart::dashes(from, to)) {
      auto* dash = series({a, b}, QColor("#93C5FD"), 1.8);
      dash->setObjectName(QStringLiteral("dash"));
      all.push_back(dash);
    }
  }
  // Series are drawn in the order added, so the pale guide line lies beneath the curve and the
  // dashes.
  for (QAbstractSeries* s : all) chart->addSeries(s);

  auto* x = new QCategoryAxis;
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  x->setStartValue(0);
  const auto months = sales_chart::curveMonths(today);
  const double at[] = {0.15, 0.5, 0.85};
  // The names sit at 150, 500 and 850. A category axis needs rising values, so the order of the
  // positions matters.
  for (int i = 0; i < 3; ++i) x->append(months[i], at[i] * kW);
  x->setRange(0, kW);
  QFont font;
  font.setPixelSize(10);
  font.setWeight(QFont::DemiBold);
  x->setLabelsFont(font);
  x->setLabelsColor(QColor("#94A3B8"));
  x->setLineVisible(false);
  x->setGridLineVisible(false);
  auto* y = new QValueAxis;
  y->setRange(0, kH);
  y->setVisible(false);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // Series and axes must both belong to the chart before they can be attached, so this loop comes
  // after both were added.
  for (QAbstractSeries* s : all) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  setChart(chart);
}

}  // namespace zelk

#include "moc_dashboard_curve_chart.cpp"
