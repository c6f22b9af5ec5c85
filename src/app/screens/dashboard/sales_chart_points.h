#pragma once

#include "models/invoice.h"

#include <QDate>
#include <QPointF>
#include <QString>

#include <vector>

// The numbers behind the dashboards' charts, kept apart from the drawing so each can be checked
// on its own. Lengths are logical pixels of the chart's canvas.
namespace zelk::sales_chart {

struct ChartPoint {
  QString label;
  double value = 0;
  bool operator==(const ChartPoint&) const = default;
};

// The day a stored date names, written "yyyy-MM-dd": "15/08/2025" is 2025-08-15, a text with
// fewer than three "/" parts is `today`, other texts are read as ISO dates. A text that reads as
// neither is its own key (trimmed).
QString dayKey(const QString& dateText, const QDate& today);

// Daily totals of the sale documents above 0, in day order, as the line chart draws them. One
// day gets the day before at 0 in front of it; with no kept document but a positive `total`
// the points are yesterday at 0 and today at the total. Empty means "nothing to draw".
std::vector<ChartPoint> chartPoints(const std::vector<const Invoice*>& documents, double total, const QDate& today);

// The top of the value axis for the largest value `maximum` (0 or less counts as 1000).
double axisTop(double maximum);
// The largest of 0 and the points' values, 1000 when that is not above 0.
double largestValue(const std::vector<ChartPoint>& points);
// The five grid labels from the bottom (0) to the top of the axis.
std::vector<QString> gridLabels(double top);

// The plot area inside a canvas of `width` × `height`.
struct Plot {
  double left = 45, top = 15, width = 0, height = 0;
  double bottom() const { return top + height; }
};
Plot plotArea(double width, double height);
std::vector<QPointF> pointPositions(const std::vector<ChartPoint>& points, const Plot& plot, double axisTop);

// The points that carry a date label: every d-th (d = ceil(n / 6)) and the last one.
std::vector<int> dateLabelIndices(int count);
// The points that carry a value label.
std::vector<int> valueLabelIndices(const std::vector<ChartPoint>& points);
double dotRadius(int count);
// The left edge of a label of `labelWidth` centred on `x`, held inside [45, limit - labelWidth].
double labelLeft(double x, double labelWidth, double limit);

// The two control points of the cubic segment from `a` to `b`: both at the middle x, one at each
// end's height.
std::pair<QPointF, QPointF> controlPoints(const QPointF& a, const QPointF& b);
// The point at `t` (0 to 1) of that segment.
QPointF bezierAt(const QPointF& a, const QPointF& b, double t);
// The line sampled along the segments, `steps` samples per segment, ends included.
std::vector<QPointF> sampledLine(const std::vector<QPointF>& positions, int steps);

// The dashes of a straight segment of the decorative curve: none when it has no length, else
// the whole part of length / 7, held between 2 and 40, each dash the first half of its share.
int dashCount(double length);
std::vector<std::pair<QPointF, QPointF>> dashes(const QPointF& from, const QPointF& to);

// The decorative three-month curve: the short month names of the month two before `today`'s,
// the month before and `today`'s own.
std::vector<QString> curveMonths(const QDate& today);
// A quadratic segment sampled at `steps` + 1 points.
std::vector<QPointF> sampledQuadratic(const QPointF& from, const QPointF& control, const QPointF& to, int steps);

}  // namespace zelk::sales_chart
