#include "core/utils/clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace zelk {
namespace {

class SystemClock final : public Clock {
 public:
  SystemClock() { steady_.start(); }
  std::int64_t nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
  std::int64_t steadyMs() const override { return steady_.elapsed(); }

 private:
  QElapsedTimer steady_;
};

class QtTimerHandle final : public TimerHandle {
 public:
  QtTimerHandle(int ms, bool repeat, std::function<void()> callback) : timer_(new QTimer) {
    timer_->setSingleShot(!repeat);
    timer_->setInterval(ms);
    QObject::connect(timer_, &QTimer::timeout, timer_, [cb = std::move(callback)] { cb(); });
    timer_->start();
  }
  ~QtTimerHandle() override {
    // The callback may be the one destroying this handle; let the timer go once it returns.
    // Stop it first: a repeating timer would otherwise fire again before the deferred delete
    // and call into an owner that no longer exists.
    if (timer_) {
      timer_->stop();
      QObject::disconnect(timer_, &QTimer::timeout, nullptr, nullptr);
      timer_->deleteLater();
    }
  }
  void cancel() override {
    if (timer_) timer_->stop();
  }
  bool isActive() const override { return timer_ && timer_->isActive(); }

 private:
  QPointer<QTimer> timer_;
};

class QtTimers final : public TimerSource {
 public:
  std::unique_ptr<TimerHandle> singleShot(int delayMs, std::function<void()> callback) override {
    return std::make_unique<QtTimerHandle>(delayMs, false, std::move(callback));
  }
  std::unique_ptr<TimerHandle> repeating(int intervalMs, std::function<void()> callback) override {
    return std::make_unique<QtTimerHandle>(intervalMs, true, std::move(callback));
  }
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

TimerSource& systemTimers() {
  static QtTimers timers;
  return timers;
}

}  // namespace zelk
