#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <memory>

namespace zelk {

// Wall-clock time, injected so that snoozes and time stamps can be tested without waiting.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 UTC.
  virtual std::int64_t nowMs() const = 0;
  // A steady count of milliseconds for measuring durations; never goes backwards.
  virtual std::int64_t steadyMs() const = 0;
};

// A started timer; destroying or cancelling it stops it, so a timer never outlives its owner.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
  virtual void cancel() = 0;
  virtual bool isActive() const = 0;
};

// Timers on the UI thread. Callbacks always run on the thread that owns the event loop, never
// inside start().
class TimerSource {
 public:
  virtual ~TimerSource() = default;
  virtual std::unique_ptr<TimerHandle> singleShot(int delayMs, std::function<void()> callback) = 0;
  virtual std::unique_ptr<TimerHandle> repeating(int intervalMs, std::function<void()> callback) = 0;
};

// The real clock and Qt's timers.
Clock& systemClock();
TimerSource& systemTimers();

}  // namespace zelk
