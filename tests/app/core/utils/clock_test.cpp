#include "core/utils/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

void spinEventLoop(int ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// An owner that drops its repeating timer from inside another timer's callback (as a
// splash does when its time is up) must never be called back afterwards.
TEST(SystemTimers, ADroppedRepeatingTimerNeverFiresAgain) {
  auto& timers = zelk::systemTimers();
  int ticks = 0;
  std::unique_ptr<zelk::TimerHandle> frame = timers.repeating(1, [&] { ++ticks; });
  std::unique_ptr<zelk::TimerHandle> done;
  done = timers.singleShot(20, [&] { frame.reset(); });
  spinEventLoop(60);
  ASSERT_FALSE(frame);
  const int ticksWhenDropped = ticks;
  spinEventLoop(60);
  EXPECT_EQ(ticks, ticksWhenDropped);
}

TEST(SystemTimers, AHandleMayDropItselfFromItsOwnCallback) {
  int calls = 0;
  std::unique_ptr<zelk::TimerHandle> self;
  self = zelk::systemTimers().repeating(1, [&] {
    ++calls;
    self.reset();
  });
  spinEventLoop(50);
  EXPECT_EQ(calls, 1);
}

}  // namespace
