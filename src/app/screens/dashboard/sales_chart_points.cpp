/*
 * Turns invoices into one point per day and works out the chart's geometry, without painting or
 * keeping anything between calls. chartPoints groups the sales, largestValue and axisTop give the
 * scale, and plotArea with pointPositions turn values into pixels. The remaining functions choose
 * which points get labels and break curves and dashed lines into pieces to draw.
 */
#include "screens/dashboard/sales_chart_points.h"

#include "utils/money_format.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace zelk::sales_chart {

namespace {

const QString kKeyFormat = QStringLiteral("yyyy-MM-dd");

// The locale is fixed to English, so labels do not change with the system language.
QString shortDay(const QDate& day) { return QLocale(QLocale::English).toString(day, QStringLiteral("d MMM")); }

QDate keyDate(const QString& key) { return QDate::fromString(key, kKeyFormat); }

}  // namespace

// Returns a "yyyy-MM-dd" key, or the trimmed text itself when it cannot be read as a date. Slashed
// dates are read day first, so "5/7/2024" gives "2024-07-05". With fewer than three parts, as in
// "5/7", the document counts as today's.
QString dayKey(const QString& dateText, const QDate& today) {
  const QString text = dateText.trimmed();
  if (text.contains(QLatin1Char('/'))) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() < 3) return today.toString(kKeyFormat);
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay);
    const int month = parts[1].trimmed().toInt(&okMonth);
    const int year = parts[2].trimmed().toInt(&okYear);
    const QDate date(year, month, day);
    // A day that does not exist ("32/07/2024") stays its own text rather than rolling over.
    if (!okDay || !okMonth || !okYear || !date.isValid()) return text;
    return date.toString(kKeyFormat);
  }
  QDateTime stamp = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!stamp.isValid()) stamp = QDateTime::fromString(text, Qt::ISODate);
  // Takes the date as written in the stamp, without converting to local time:
  // "2024-07-05T23:30:00Z" stays on 5 July everywhere.
  if (stamp.isValid()) return stamp.date().toString(kKeyFormat);
  const QDate date = QDate::fromString(text, Qt::ISODate);
  return date.isValid() ? date.toString(kKeyFormat) : text;
}

// Returns either no points or at least two, so there is always a line to draw, sorted by key.
// `total` matters only when no document qualifies: if it is positive, it is shown as today's value
// after a zero for yesterday.
std::vector<ChartPoint> chartPoints(const std::vector<const Invoice*>& documents, double total, const QDate& today) {
  // Documents share a few hundred date texts: each text is read once, and the totals are
  // summed per day in document order.
  std::map<QString, size_t> slotOfKey;  // text order is day order for "yyyy-MM-dd" keys
  QHash<QString, size_t> slotOfText;
  std::vector<double> sums;
  for (const Invoice* doc : documents) {
    // Written as !(x > 0) so that a NaN total is skipped along with zero and negative ones.
    if (doc->type != InvoiceType::sale || !(doc->grandTotal > 0)) continue;
    auto known = slotOfText.constFind(doc->date);
    if (known == slotOfText.cend()) {
      // Different texts can mean one day: "5/7/2024" and "2024-07-05" yield the same key, so the
      // second finds the existing slot and adds to its sum. A new key gets the next free index,
      // which is why the push must follow at once.
      const auto [slot, added] = slotOfKey.try_emplace(dayKey(doc->date, today), sums.size());
      if (added) sums.push_back(0);
      known = slotOfText.insert(doc->date, slot->second);
    }
    sums[*known] += doc->grandTotal;
  }
  std::map<QString, double> byDay;
  for (const auto& [key, slot] : slotOfKey) byDay.emplace(key, sums[slot]);
  std::vector<ChartPoint> points;
  if (byDay.empty()) {
    if (!(total > 0)) return points;
    points.push_back({shortDay(today.addDays(-1)), 0});
    points.push_back({shortDay(today), total});
    return points;
  }
  // A single day is preceded by a zero point: 500 sold on 5 July gives "4 Jul" at 0 and "5 Jul" at
  // 500. A key that is not a date has no day before it, so "Start" is used.
  if (byDay.size() == 1) {
    const auto& [key, value] = *byDay.begin();
    const QDate day = keyDate(key);
    if (day.isValid()) {
      points.push_back({shortDay(day.addDays(-1)), 0});
      points.push_back({shortDay(day), value});
    } else {
      points.push_back({QStringLiteral("Start"), 0});
      points.push_back({key, value});
    }
    return points;
  }
  points.reserve(byDay.size());
  // Days without sales get no point, so neighbours on the chart may be many days apart.
  for (const auto& [key, value] : byDay) {
    const QDate day = keyDate(key);
    points.push_back({day.isValid() ? shortDay(day) : key, value});
  }
  return points;
}

// Falls back to 1000 when nothing is positive, so the result can be divided by.
double largestValue(const std::vector<ChartPoint>& points) {
  double m = 0;
  for (const auto& p : points) m = std::max(m, p.value);
  return m > 0 ? m : 1000;
}

// Picks the first step that holds the maximum, so 7200 gives 10000. Above 100000 it rounds up to a
// multiple of 5: 123456 gives 123460. A maximum that is already such a multiple gets a fifth more,
// so 150000 gives 180000.
double axisTop(double maximum) {
  const double m = maximum > 0 ? maximum : 1000;
  for (double step : {100.0, 500.0, 1000.0, 5000.0, 10000.0, 50000.0, 100000.0})
    if (step >= m) return step;
  const double top = std::ceil(m / 5) * 5;
  return top > m ? top : 1.2 * m;
}

// Five labels from the bottom up; a top of 1000 gives the amounts 0, 250, 500, 750 and 1000.
std::vector<QString> gridLabels(double top) {
  std::vector<QString> labels;
  for (int i = 0; i <= 4; ++i) labels.push_back(formatChartAmount(top * i / 4));
  return labels;
}

Plot plotArea(double width, double height) {
  Plot plot;
  plot.width = width - 60;
  plot.height = height - 40;
  return plot;
}

// Spreads the points evenly by index, with a lone point in the middle, where dividing by n - 1
// would fail. Screen y grows downwards, so the ratio is flipped: 250 of 1000 on a plot 160 high
// lies 120 below its top. axisTop must be above zero.
std::vector<QPointF> pointPositions(const std::vector<ChartPoint>& points, const Plot& plot, double axisTop) {
  std::vector<QPointF> at;
  const int n = static_cast<int>(points.size());
  at.reserve(points.size());
  for (int i = 0; i < n; ++i) {
    const double x = n == 1 ? plot.left + plot.width / 2 : plot.left + i * plot.width / (n - 1);
    const double r = std::clamp(points[i].value / axisTop, 0.0, 1.0);
    at.emplace_back(x, plot.top + (1 - r) * plot.height);
  }
  return at;
}

std::vector<int> dateLabelIndices(int count) {
  std::vector<int> indices;
  if (count <= 0) return indices;
  // Rounds count / 6 up, so 30 points give step 5 and the labels 0, 5, 10, 15, 20, 25 and 29. The
  // last index is included even when it falls off the step.
  const int step = std::clamp((count + 5) / 6, 1, count);
  for (int i = 0; i < count; ++i)
    if (i % step == 0 || i == count - 1) indices.push_back(i);
  return indices;
}

std::vector<int> valueLabelIndices(const std::vector<ChartPoint>& points) {
  std::vector<int> indices;
  const int n = static_cast<int>(points.size());
  const double m = largestValue(points);
  for (int i = 0; i < n; ++i) {
    const double v = points[i].value;
    bool labelled;
    if (n <= 10) {
      labelled = v > 0;
    } else {
      // With more than ten points only the largest value, a positive last value and clear peaks
      // are labelled. A peak must be higher than both neighbours and reach 35% of the maximum:
      // with 1000 as the largest, 400 qualifies and 300 does not.
      const bool peak = i > 0 && i < n - 1 && v > points[i - 1].value && v > points[i + 1].value && v >= 0.35 * m;
      labelled = v == m || (i == n - 1 && v > 0) || peak;
    }
    if (labelled) indices.push_back(i);
  }
  return indices;
}

double dotRadius(int count) { return count <= 30 ? 4.0 : 2.5; }

// Centres the label on x, then keeps it within `limit` on the right and 45 on the left. At x 50, a
// label 40 wide would start at 30 and is moved to 45.
double labelLeft(double x, double labelWidth, double limit) {
  // On a canvas too narrow for the range the left edge wins.
  return std::max(45.0, std::min(x - labelWidth / 2, limit - labelWidth));
}

// Both control points lie halfway across, each at the height of its own end. The curve is
// therefore level at every data point and never rises above or dips below the two values it joins.
std::pair<QPointF, QPointF> controlPoints(const QPointF& a, const QPointF& b) {
  const double cx = a.x() + (b.x() - a.x()) / 2;
  return {QPointF(cx, a.y()), QPointF(cx, b.y())};
}

QPointF bezierAt(const QPointF& a, const QPointF& b, double t) {
  const auto [c1, c2] = controlPoints(a, b);
  const double u = 1 - t;
  return u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b;
}

std::vector<QPointF> sampledLine(const std::vector<QPointF>& positions, int steps) {
  std::vector<QPointF> line;
  if (positions.empty()) return line;
  line.push_back(positions.front());
  steps = std::max(1, steps);
  // Each segment starts at s = 1, because its first point is already in the line. Three positions
  // with 10 steps give 21 points, none doubled at the joints.
  for (size_t i = 0; i + 1 < positions.size(); ++i)
    for (int s = 1; s <= steps; ++s) line.push_back(bezierAt(positions[i], positions[i + 1], double(s) / steps));
  return line;
}

int dashCount(double length) {
  if (!(length > 0)) return 0;
  // One dash and gap for every 7 units, at least 2 and at most 40; a length of 70 gives 10.
  return std::clamp(static_cast<int>(std::floor(length / 7)), 2, 40);
}

std::vector<std::pair<QPointF, QPointF>> dashes(const QPointF& from, const QPointF& to) {
  std::vector<std::pair<QPointF, QPointF>> pieces;
  const QPointF d = to - from;
  const int k = dashCount(std::hypot(d.x(), d.y()));
  // Each dash fills the first half of its share and leaves the rest as the gap, so a line of 70
  // has dashes of 3.5. A zero length gives k = 0, and the loop never divides by it.
  for (int j = 0; j < k; ++j) pieces.emplace_back(from + d * (double(j) / k), from + d * ((j + 0.5) / k));
  return pieces;
}

// The current month comes last, after the two before it; a day in January gives Nov, Dec, Jan.
std::vector<QString> curveMonths(const QDate& today) {
  const QLocale english(QLocale::English);
  const QDate first(today.year(), today.month(), 1);
  return {english.toString(first.addMonths(-2), QStringLiteral("MMM")),
          english.toString(first.addMonths(-1), QStringLiteral("MMM")), english.toString(first, QStringLiteral("MMM"))};
}

std::vector<QPointF> sampledQuadratic(const QPointF& from, const QPointF& control, const QPointF& to, int steps) {
  std::vector<QPointF> line;
  steps = std::max(1, steps);
  // Includes both ends, so the result has steps + 1 points.
  for (int s = 0; s <= steps; ++s) {
    const double t = double(s) / steps, u = 1 - t;
    line.push_back(u * u * from + 2 * u * t * control + t * t * to);
  }
  return line;
}

}  // namespace zelk::sales_chart
