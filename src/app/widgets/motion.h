#pragma once

#include "core/utils/clock.h"

#include <QEasingCurve>

#include <functional>
#include <memory>

namespace zelk {

// A figure carried from one value to another over a set time along an eased curve. It steps on
// the timers it is given and reads the time from their clock, so a test moves a manual clock
// and sees where the figure stands and when it arrives.
class Motion {
 public:
  static constexpr int kStepMs = 16;

  Motion(const Clock& clock, TimerSource& timers) : clock_(clock), timers_(timers) {}

  // Starts from `from`, calling `step` with each new value, the last one exactly `to`; `done`
  // runs after it. A motion under way gives way to the new one without arriving.
  void start(double from, double to, int durationMs, QEasingCurve curve, std::function<void(double)> step,
             std::function<void()> done = {});
  // Leaves the figure where it stands.
  void stop();
  bool running() const { return tick_ != nullptr; }
  int durationMs() const { return durationMs_; }
  double target() const { return to_; }

  // The curve the carousel and the pages call "ease-in-out": slow at both ends.
  static QEasingCurve easeInOut();

 private:
  void advance();

  const Clock& clock_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> tick_;
  // Arrives on time whatever the steps' rhythm.
  std::unique_ptr<TimerHandle> end_;
  QEasingCurve curve_;
  std::function<void(double)> step_;
  std::function<void()> done_;
  std::int64_t startMs_ = 0;
  int durationMs_ = 0;
  double from_ = 0;
  double to_ = 0;
};

}  // namespace zelk
