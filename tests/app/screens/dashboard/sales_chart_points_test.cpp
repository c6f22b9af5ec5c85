/*
 * Checks the calculations behind the sales chart without opening a window. They build on one
 * another: invoices become daily points, the largest value sets the axis top, and that top with
 * the plot area turns points into positions, which the curve, labels and dashes then use. Most
 * tests walk a table of inputs and expected results.
 */
#include "screens/dashboard/sales_chart_points.h"

#include "utils/money_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

using namespace sales_chart;

// Fixed, because day keys and the filled-in points depend on the current day.
const QDate kToday(2026, 12, 14);

Invoice sale(const QString& date, double total, InvoiceType type = InvoiceType::sale) {
  Invoice invoice;
  invoice.type = type;
  invoice.date = date;
  invoice.grandTotal = total;
  return invoice;
}

// The pointers refer into the caller's vector, which must outlive them and must not grow
// meanwhile.
std::vector<const Invoice*> pointers(const std::vector<Invoice>& documents) {
  std::vector<const Invoice*> out;
  for (const Invoice& d : documents) out.push_back(&d);
  return out;
}

std::vector<ChartPoint> valued(std::initializer_list<double> values) {
  std::vector<ChartPoint> points;
  // The label is the index, since the size is read before the point is added.
  for (double v : values) points.push_back({QString::number(points.size()), v});
  return points;
}

TEST(SalesChartPoints, DayKeysReadBothDateFormsAndKeepOtherTexts) {
  struct Case {
    const char* text;
    const char* key;
  };
  // Blanks and a time of day are cut off. A text with only day and month falls back to today,
  // while words and impossible dates such as 32/07/2024 come back unchanged.
  for (const Case& c : {Case{"15/08/2025", "2025-08-15"}, Case{" 2025-08-15 ", "2025-08-15"},
                        Case{"2025-08-15T18:30:00", "2025-08-15"}, Case{"15/08", "2026-12-14"},
                        Case{"later", "later"}, Case{"aa/08/2025", "aa/08/2025"}, Case{"32/07/2024", "32/07/2024"}}) {
    EXPECT_EQ(dayKey(QString::fromLatin1(c.text), kToday), QString::fromLatin1(c.key)) << c.text;
  }
}

TEST(SalesChartPoints, PointsAreDailyTotalsInDayOrder) {
  struct Case {
    const char* name;
    std::vector<Invoice> documents;
    double total;
    std::vector<ChartPoint> points;
  };
  // A single day gets a zero point before it, so there are two points to join. The passed total
  // matters when no invoice is kept: 400 then lands on today. In the sorted case 15 Aug comes
  // first because it belongs to 2025, though the label hides the year; the -5 sale is dropped,
  // leaving 20 + 10 + 300 = 330.
  const std::vector<Case> cases{
      {"one day gets the day before at zero", {sale("2026-12-05", 100), sale("05/12/2026", 50)}, 150,
       {{"4 Dec", 0}, {"5 Dec", 150}}},
      {"one unreadable key starts at Start", {sale("later", 70)}, 70, {{"Start", 0}, {"later", 70}}},
      {"nothing kept but a total", {sale("2026-12-05", 0), sale("2026-12-06", 90, InvoiceType::estimate)}, 400,
       {{"13 Dec", 0}, {"14 Dec", 400}}},
      {"several days sorted, other kinds and zero totals left out",
       {sale("2026-12-09", 300), sale("15/08/2025", 20), sale("2026-12-01", 10), sale("2026-12-03", -5)},
       330,
       {{"15 Aug", 20}, {"1 Dec", 10}, {"9 Dec", 300}}},
      {"no sales and no total: nothing to draw", {}, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(chartPoints(pointers(c.documents), c.total, kToday), c.points) << c.name;
}

TEST(SalesChartPoints, AxisTopAndGridLabels) {
  struct Case {
    double maximum;
    double top;
    const char* topLabel;
  };
  // The headroom is not a fixed share: 123457 gets a top only 3 higher, 150000 one that is 30000
  // higher. A maximum of 0 still gives 1000, so the scale never has zero height.
  for (const Case& c : {Case{70000, 100000, "1.0L"}, Case{123457, 123460, "1.2L"}, Case{150000, 180000, "1.8L"},
                        Case{0, 1000, "1.0k"}, Case{300, 500, "500"}}) {
    EXPECT_DOUBLE_EQ(axisTop(c.maximum), c.top) << c.maximum;
    EXPECT_EQ(gridLabels(axisTop(c.maximum)).back(), QString::fromLatin1(c.topLabel)) << c.maximum;
  }
  EXPECT_EQ(gridLabels(500), (std::vector<QString>{"0", "125", "250", "375", "500"}));
  EXPECT_DOUBLE_EQ(largestValue({}), 1000);
}

TEST(SalesChartPoints, ShortAmounts) {
  // The last digits are cut, not rounded: 99.9 gives 99.
  for (const auto& [value, text] : std::vector<std::pair<double, QString>>{
           {150000, "1.5L"}, {100000, "1.0L"}, {2500, "2.5k"}, {99.9, "99"}, {0, "0"}}) {
    EXPECT_EQ(formatChartAmount(value), text) << value;
  }
}

TEST(SalesChartPoints, LabelledPointsAndDots) {
  const auto range = [](int from, int to, int step) {
    std::vector<int> out;
    for (int i = from; i <= to; i += step) out.push_back(i);
    return out;
  };
  EXPECT_EQ(dateLabelIndices(31), range(0, 30, 6));
  // Every second point is labelled, and the last one, 11, is added although it is off the step.
  EXPECT_EQ(dateLabelIndices(12), (std::vector<int>{0, 2, 4, 6, 8, 10, 11}));
  EXPECT_EQ(dateLabelIndices(2), (std::vector<int>{0, 1}));
  EXPECT_DOUBLE_EQ(dotRadius(31), 2.5);
  EXPECT_DOUBLE_EQ(dotRadius(30), 4);
  EXPECT_DOUBLE_EQ(dotRadius(12), 4);
}

TEST(SalesChartPoints, ValueLabels) {
  struct Case {
    const char* name;
    std::vector<ChartPoint> points;
    std::vector<int> labelled;
  };
  // Above ten points, labels go to the maximum, to local peaks of at least 35 % of it, and to a
  // last value above zero. With a maximum of 1000, 300 is left out and 400 stays; the closing 20
  // is labelled for being last, despite being 4 % of 500.
  const std::vector<Case> cases{
      {"up to ten points: every value above zero", valued({0, 120, 0, 300, 0, 0, 50, 0}), {1, 3, 6}},
      {"the maximum twice beside each other, the last above zero", valued({0, 500, 500, 10, 0, 0, 0, 0, 0, 0, 20}),
       {1, 2, 10}},
      {"a local peak below 35 % of the maximum is not labelled", valued({0, 1000, 0, 300, 0, 400, 0, 0, 0, 0, 0}),
       {1, 5}},
      {"a last point at zero is not labelled", valued({0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(valueLabelIndices(c.points), c.labelled) << c.name;
  const auto eight = valued({0, 120, 0, 300, 0, 0, 50, 0});
  EXPECT_DOUBLE_EQ(axisTop(largestValue(eight)), 500);
}

TEST(SalesChartPoints, PositionsOnThePlot) {
  const Plot plot = plotArea(660, 240);
  EXPECT_DOUBLE_EQ(plot.width, 600);
  EXPECT_DOUBLE_EQ(plot.bottom(), 215);
  const auto at = pointPositions(valued({0, 250, 900}), plot, 500);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0], QPointF(45, 215));
  // Halfway across: 45 + 600 / 2 = 345. The plot is 200 high, so 250 of 500 lies 100 above the
  // bottom: 215 - 100 = 115.
  EXPECT_EQ(at[1], QPointF(345, 115));
  EXPECT_EQ(at[2], QPointF(645, 15));  // held at the top
  // A lone point has no span to spread over and sits in the middle.
  EXPECT_EQ(pointPositions(valued({10}), plot, 100)[0].x(), 345);
  // Labels stay inside the plot at both ends.
  EXPECT_DOUBLE_EQ(labelLeft(50, 40, 660), 45);
  // Centred, the label would run from 630 to 670; it is moved left until it ends at 660, the full
  // chart width.
  EXPECT_DOUBLE_EQ(labelLeft(650, 40, 660), 620);
  EXPECT_DOUBLE_EQ(labelLeft(300, 40, 660), 280);
}

TEST(SalesChartPoints, CurveSegmentsBendAtTheMiddle) {
  const QPointF a(45, 200), b(145, 100);
  const auto [c1, c2] = controlPoints(a, b);
  EXPECT_EQ(c1, QPointF(95, 200));
  EXPECT_EQ(c2, QPointF(95, 100));
  EXPECT_EQ(bezierAt(a, b, 0), a);
  EXPECT_EQ(bezierAt(a, b, 1), b);
  EXPECT_EQ(bezierAt(a, b, 0.5), QPointF(95, 150));
  const auto line = sampledLine({a, b, QPointF(245, 150)}, 8);
  // Two segments of 8 steps share their joint: 2 × 8 + 1 = 17 points.
  EXPECT_EQ(line.size(), 17u);
  EXPECT_EQ(line.back(), QPointF(245, 150));
}

TEST(SalesChartPoints, Dashes) {
  struct Case {
    double length;
    int dashes;
  };
  // One dash per 7 units, at least 2 and at most 40: 70 / 7 = 10, while 3 is raised to 2 and 1000
  // is held at 40. A line without length gets none.
  for (const Case& c : {Case{3, 2}, Case{1000, 40}, Case{70, 10}, Case{0, 0}})
    EXPECT_EQ(dashCount(c.length), c.dashes) << c.length;
  const auto pieces = dashes(QPointF(0, 0), QPointF(70, 0));
  ASSERT_EQ(pieces.size(), 10u);
  EXPECT_EQ(pieces[1].first, QPointF(7, 0));
  // Half of each 7 unit step is drawn, half is gap.
  EXPECT_EQ(pieces[1].second, QPointF(10.5, 0));
  EXPECT_TRUE(dashes(QPointF(5, 5), QPointF(5, 5)).empty());
}

TEST(SalesChartPoints, CurveMonthsCrossTheYear) {
  EXPECT_EQ(curveMonths(QDate(2026, 12, 14)), (std::vector<QString>{"Oct", "Nov", "Dec"}));
  // Stepping back from the 31st must not skip November, which has no such day.
  EXPECT_EQ(curveMonths(QDate(2027, 1, 31)), (std::vector<QString>{"Nov", "Dec", "Jan"}));
}

}  // namespace
}  // namespace zelk::test
