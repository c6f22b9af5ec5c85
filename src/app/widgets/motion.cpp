/*
 * Turns elapsed clock time into eased values handed to a callback. A repeating timer and a single
 * shot at the end both lead to the same step, which works out the value from the start time, so
 * late or missed ticks do not slow the motion.
 */
#include "widgets/motion.h"

#include <QPointF>

#include <algorithm>

namespace zelk {

void Motion::start(double from, double to, int durationMs, QEasingCurve curve, std::function<void(double)> step,
                   std::function<void()> done) {
  stop();
  from_ = from;
  to_ = to;
  durationMs_ = std::max(0, durationMs);
  curve_ = std::move(curve);
  step_ = std::move(step);
  done_ = std::move(done);
  startMs_ = clock_.steadyMs();
  if (durationMs_ == 0) {
    advance();
    return;
  }
  tick_ = timers_.repeating(kStepMs, [this] { advance(); });
  end_ = timers_.singleShot(durationMs_, [this] { advance(); });
}

void Motion::stop() {
  if (tick_) tick_->cancel();
  if (end_) end_->cancel();
  tick_.reset();
  end_.reset();
}

void Motion::advance() {
  const double t =
      durationMs_ == 0 ? 1.0 : std::clamp(static_cast<double>(clock_.steadyMs() - startMs_) / durationMs_, 0.0, 1.0);
  // From 0 to 100 over 200 ms with easeInOut, the step at 100 ms has t = 0.5 and gives 50.
  const double value = t >= 1.0 ? to_ : from_ + (to_ - from_) * curve_.valueForProgress(t);
  // The step may start another motion; what ends here is only this one.
  auto step = step_;
  if (t >= 1.0) {
    // Stopped before the callbacks run, so timers they start are not cancelled here.
    stop();
    auto done = std::move(done_);
    done_ = {};
    if (step) step(value);
    if (done) done();
    return;
  }
  if (step) step(value);
}

QEasingCurve Motion::easeInOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  return curve;
}

}  // namespace zelk
