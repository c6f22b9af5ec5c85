/*
 * Shows daily sales totals as a smooth Qt Charts line, or a message box when there is nothing to
 * draw. setSales() turns the documents into points and stops if they equal the ones already shown;
 * otherwise redraw() builds a whole new QChart and swaps it into the view. A stacked layout holds
 * both faces. Geometry is worked out in value space, x being a point's index and y its amount, so
 * the axis ranges must match those coordinates.
 */
#include "screens/dashboard/sales_chart_widget.h"

#include "providers/app_provider.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zelk {

namespace {

const QColor kLine{0x3B, 0x82, 0xF6};
const QColor kGrid{"#E2E8F0"};
const QColor kAxisText{"#94A3B8"};
const QColor kValueText{"#1E40AF"};
constexpr int kSamplesPerSegment = 16;

QFont chartFont(double pixels, QFont::Weight weight) {
  QFont font;
  // Pixel sizes are whole numbers, so 9.5 becomes 10.
  font.setPixelSize(qRound(pixels));
  font.setWeight(weight);
  return font;
}

QCategoryAxis* categoryAxis(const QFont& font) {
  auto* axis = new QCategoryAxis;
  // Puts each label at its category's end value, not in the middle of the span, so it lines up
  // with its grid line or dot.
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setLabelsFont(font);
  axis->setLabelsColor(kAxisText);
  axis->setLineVisible(false);
  axis->setGridLineColor(kGrid);
  return axis;
}

}  // namespace

SalesChartWidget::SalesChartWidget(const AppProvider& state, QWidget* parent) : QWidget(parent), state_(state) {
  setFixedHeight(kHeight);
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);

  empty_ = new QFrame;
  empty_->setObjectName(QStringLiteral("chartEmpty"));
  // The rule names the box because QLabel is itself a QFrame; a plain QFrame rule would border the
  // icon and texts too.
  empty_->setStyleSheet(QStringLiteral("QFrame#chartEmpty { background: #F8FAFC; border: 1px solid #E2E8F0; border-radius: 8px; }"));
  auto* emptyLayout = new QVBoxLayout(empty_);
  emptyLayout->setAlignment(Qt::AlignCenter);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::analytics, QColor("#94A3B8"), 40, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  auto* title = new QLabel(state_.tr(QStringLiteral("no_sales_recorded")));
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; color: #334155;"));
  auto* hint = new QLabel(state_.tr(QStringLiteral("create_sale_to_view_graph")));
  hint->setAlignment(Qt::AlignCenter);
  hint->setStyleSheet(QStringLiteral("font-size: 11px; color: #64748B; margin-top: 4px;"));
  emptyLayout->addWidget(icon);
  emptyLayout->addWidget(title);
  emptyLayout->addWidget(hint);
  stack_->addWidget(empty_);

  view_ = new QChartView;
  view_->setObjectName(QStringLiteral("salesChart"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFrameShape(QFrame::NoFrame);
  stack_->addWidget(view_);
}

void SalesChartWidget::setSales(double total, const std::vector<const Invoice*>& documents, const QDate& today) {
  auto points = sales_chart::chartPoints(documents, total, today);
  // drawn_ lets the first call through even when its points are empty and so equal the initial
  // points_.
  if (drawn_ && points == points_) return;
  points_ = std::move(points);
  drawn_ = true;
  redraw();
}

void SalesChartWidget::redraw() {
  if (points_.empty()) {
    // chart_ still holds the last chart drawn, so isEmptyState(), not chart(), tells which face is
    // showing.
    stack_->setCurrentWidget(empty_);
    return;
  }
  using namespace sales_chart;
  const double top = axisTop(largestValue(points_));
  const int n = static_cast<int>(points_.size());

  auto* chart = new QChart;
  chart->legend()->hide();
  // A value label sits above its dot, so a point at the axis top needs the label's height and
  // its lift above the plot, or the label is cut at the chart's edge.
  const QFont valueFont = chartFont(9.5, QFont::Bold);
  // Marker size of the invisible label series: a dot radius of 4 gives 8 + 10 = 18. Half of that,
  // the text height and 2 more make the top margin.
  const int valueMarker = qRound(2 * dotRadius(n)) + 10;
  chart->setMargins(QMargins(0, valueMarker / 2 + QFontMetrics(valueFont).height() + 2, 8, 0));
  chart->setBackgroundRoundness(0);
  chart->setBackgroundBrush(Qt::white);
  chart->setAnimationOptions(QChart::NoAnimation);

  // In value space the line is the same cubic curve as on the canvas: the mapping is affine.
  std::vector<QPointF> at;
  for (int i = 0; i < n; ++i) at.emplace_back(i, std::clamp(points_[i].value, 0.0, top));
  const auto line = sampledLine(at, kSamplesPerSegment);

  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  for (const QPointF& p : line) upper->append(p);
  // The baseline is straight, so its two ends are enough to close the area under the curve.
  lower->append(at.front().x(), 0);
  lower->append(at.back().x(), 0);
  auto* area = new QAreaSeries(upper, lower);
  // In bounding-box coordinates this runs from the top of the area to its bottom, fading from
  // alpha 0x33 to 0x02.
  QLinearGradient fill(0, 0, 0, 1);
  fill.setCoordinateMode(QGradient::ObjectBoundingMode);
  fill.setColorAt(0, QColor(0x3B, 0x82, 0xF6, 0x33));
  fill.setColorAt(1, QColor(0x3B, 0x82, 0xF6, 0x02));
  area->setBrush(fill);
  area->setPen(Qt::NoPen);
  // Added before the stroke and the dots so that they are painted over the shading.
  chart->addSeries(area);

  auto* stroke = new QLineSeries;
  stroke->setObjectName(QStringLiteral("line"));
  for (const QPointF& p : line) stroke->append(p);
  QPen pen(kLine, 2.5);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  stroke->setPen(pen);
  chart->addSeries(stroke);

  auto* dots = new QScatterSeries;
  dots->setObjectName(QStringLiteral("dots"));
  dots->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  dots->setMarkerSize(2 * dotRadius(n));
  dots->setColor(Qt::white);
  dots->setBorderColor(kLine);
  dots->setPen(QPen(kLine, 2.5));
  for (const QPointF& p : at) dots->append(p);
  chart->addSeries(dots);

  std::vector<QAbstractSeries*> labelSeries;
  for (int i : valueLabelIndices(points_)) {
    // The label format belongs to a whole series, so each labelled point gets a transparent series
    // of its own.
    auto* label = new QScatterSeries;
    label->setObjectName(QStringLiteral("valueLabel"));
    label->setMarkerSize(valueMarker);  // lifts the label clear of its dot
    label->setColor(Qt::transparent);
    label->setBorderColor(Qt::transparent);
    label->append(at[i]);
    label->setPointLabelsFormat(QStringLiteral("₹") + formatChartAmount(points_[i].value));
    label->setPointLabelsVisible(true);
    label->setPointLabelsFont(valueFont);
    label->setPointLabelsColor(kValueText);
    label->setPointLabelsClipping(false);
    chart->addSeries(label);
  }

  auto* y = categoryAxis(chartFont(10, QFont::Medium));
  y->setObjectName(QStringLiteral("valueAxis"));
  // The first category ends at 0; starting a hair below gives it some width.
  y->setStartValue(-top * 1e-6);
  const auto grid = gridLabels(top);
  // Categories must be appended with rising end values. A top of 1000 gives 0, 250, 500, 750 and
  // 1000.
  for (int i = 0; i < 5; ++i) y->append(grid[i], top * i / 4);
  y->setRange(0, top);
  auto* x = categoryAxis(chartFont(10, QFont::Medium));
  x->setObjectName(QStringLiteral("dateAxis"));
  x->setGridLineVisible(false);
  x->setStartValue(-1e-6);
  for (int i : dateLabelIndices(n)) x->append(points_[i].label, i);
  // The span needs at least two points, which is why a single day is given a zero day in front of
  // it.
  x->setRange(0, n - 1);
  chart->addAxis(y, Qt::AlignLeft);
  chart->addAxis(x, Qt::AlignBottom);
  // An axis can be attached only once it and the series both belong to the chart, so this loop
  // follows the addSeries and addAxis calls.
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(x);
    series->attachAxis(y);
  }

  QChart* old = chart_;
  chart_ = chart;
  // setChart() hands ownership of the previous chart back to the caller, so the old one is deleted
  // here, after the view has let go of it.
  view_->setChart(chart);
  delete old;
  stack_->setCurrentWidget(view_);
}

}  // namespace zelk

#include "moc_sales_chart_widget.cpp"
