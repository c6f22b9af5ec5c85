/*
 * Checks an animation that reports eased values step by step and signals its arrival once. Time
 * comes from a clock moved by hand, so a test can stop a millisecond before the end; advancing the
 * timers runs the steps, which land in `seen` and `arrivals`.
 */
#include "widgets/motion.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::test {
namespace {

class MotionTest : public ::testing::Test {
 protected:
  ManualClock clock;
  ManualTimers timers{clock};
  // Built from the two members above, so it must stay declared after them.
  Motion motion{clock, timers};
  std::vector<double> seen;
  int arrivals = 0;
  void start(double from, double to, int ms, QEasingCurve curve = QEasingCurve(QEasingCurve::Linear)) {
    motion.start(from, to, ms, curve, [this](double v) { seen.push_back(v); }, [this] { ++arrivals; });
  }
};

TEST_F(MotionTest, ArrivesExactlyOnTimeAlongItsCurve) {
  const std::pair<QEasingCurve, int> cases[] = {{QEasingCurve(QEasingCurve::Linear), 200},
                                                {QEasingCurve(QEasingCurve::InOutCubic), 600},
                                                {Motion::easeInOut(), 350},
                                                {QEasingCurve(QEasingCurve::InCubic), 450}};
  for (const auto& [curve, ms] : cases) {
    seen.clear();
    arrivals = 0;
    start(0, 100, ms, curve);
    EXPECT_TRUE(motion.running());
    EXPECT_EQ(motion.durationMs(), ms);
    // Rounds half the duration down to a whole step, so that a step falls exactly on the probed
    // time. With a step of 16, 200 ms would give 16 * (100 / 16) = 96.
    const int probe = Motion::kStepMs * (ms / 2 / Motion::kStepMs);
    timers.advance(probe);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 100 * curve.valueForProgress(double(probe) / ms), 1e-9) << ms;
    timers.advance(ms - probe - 1);
    EXPECT_EQ(arrivals, 0) << "not there a millisecond early";
    EXPECT_LT(seen.back(), 100);
    timers.advance(1);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(motion.running());
    timers.advance(1000);
    EXPECT_EQ(arrivals, 1) << "arrives once";
  }
  // The pages' ease-in-out is slow at both ends and even in the middle.
  const QEasingCurve easeInOut = Motion::easeInOut();
  EXPECT_NEAR(easeInOut.valueForProgress(0.5), 0.5, 1e-3);
  EXPECT_LT(easeInOut.valueForProgress(0.1), 0.05);
  EXPECT_GT(easeInOut.valueForProgress(0.9), 0.95);
}

TEST_F(MotionTest, ANewMoveGivesWayWithoutArrivingAndNoTimeArrivesAtOnce) {
  start(0, 100, 200);
  timers.advance(100);
  start(seen.back(), 0, 200);
  // Runs past the end of both moves, so an arrival of the replaced one would be counted.
  timers.advance(400);
  EXPECT_EQ(arrivals, 1) << "only the second arrives";
  EXPECT_EQ(seen.back(), 0);
  seen.clear();
  // With no duration, the end value and the arrival come from within start(), without advancing
  // the clock.
  start(3, 7, 0);
  EXPECT_EQ(seen, std::vector<double>{7});
  EXPECT_EQ(arrivals, 2);
  start(0, 1, 300);
  motion.stop();
  timers.advance(600);
  EXPECT_EQ(arrivals, 2) << "stopped where it stood";
}

}  // namespace
}  // namespace zelk::test
