/*
 * Drives time by hand, so that code with timers runs without waiting. ManualTimers keeps due times
 * on the steady time of a ManualClock it only refers to, so the clock must outlive it. Its own
 * advance walks that clock from one due time to the next and runs the callbacks; moving the clock
 * directly fires nothing by itself.
 */
#pragma once

#include "core/utils/clock.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zelk::test {

// A clock that moves only when told, and timers that fire only when that clock passes them.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 1'700'000'000'000) : now_(startMs) {}
  std::int64_t nowMs() const override { return now_; }
  std::int64_t steadyMs() const override { return steady_; }
  void advance(std::int64_t ms) {
    now_ += ms;
    steady_ += ms;
  }
  // Changes wall time alone; steady time, on which the timers run, stays as it was.
  void set(std::int64_t nowMs) { now_ = nowMs; }

 private:
  std::int64_t now_;
  std::int64_t steady_ = 0;
};

class ManualTimers final : public TimerSource {
 public:
  explicit ManualTimers(ManualClock& clock) : clock_(clock) {}

  std::unique_ptr<TimerHandle> singleShot(int delayMs, std::function<void()> callback) override {
    return add(delayMs, false, std::move(callback));
  }
  std::unique_ptr<TimerHandle> repeating(int intervalMs, std::function<void()> callback) override {
    return add(intervalMs, true, std::move(callback));
  }

  // Moves the clock forward in steps, firing every timer that falls due, in time order.
  void advance(std::int64_t ms) {
    const std::int64_t end = clock_.steadyMs() + ms;
    while (true) {
      std::shared_ptr<Entry> next;
      for (auto& e : entries_) {
        // The strict comparison lets timers due at the same moment fire in the order they were
        // added.
        if (e->active && e->due <= end && (!next || e->due < next->due)) next = e;
      }
      if (!next) break;
      clock_.advance(next->due - clock_.steadyMs());
      if (next->repeat) {
        // Counts from the due time, so repeats don't drift: an interval of 40 fires at 40 and 80
        // within advance(100) and is next due at 120. The minimum of 1 keeps an interval of 0 from
        // looping forever.
        next->due += std::max(1, next->interval);
      } else {
        next->active = false;
      }
      // The callback may add timers: the search starts afresh each round, so one due by `end`
      // still fires in this call.
      auto callback = next->callback;
      callback();
      std::erase_if(entries_, [](const auto& e) { return !e->active; });
    }
    clock_.advance(end - clock_.steadyMs());
  }
  int activeCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->active; }));
  }

 private:
  struct Entry {
    std::int64_t due = 0;
    int interval = 0;
    bool repeat = false;
    bool active = true;
    std::function<void()> callback;
  };
  // Shares the entry with the timer source. Destroying the handle cancels the timer, so the caller
  // must hold it for as long as the timer should fire.
  class Handle final : public TimerHandle {
   public:
    explicit Handle(std::shared_ptr<Entry> e) : entry_(std::move(e)) {}
    ~Handle() override { cancel(); }
    void cancel() override { entry_->active = false; }
    bool isActive() const override { return entry_->active; }

   private:
    std::shared_ptr<Entry> entry_;
  };
  std::unique_ptr<TimerHandle> add(int ms, bool repeat, std::function<void()> callback) {
    auto e = std::make_shared<Entry>();
    e->due = clock_.steadyMs() + ms;
    e->interval = ms;
    e->repeat = repeat;
    e->callback = std::move(callback);
    entries_.push_back(e);
    return std::make_unique<Handle>(e);
  }
  ManualClock& clock_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace zelk::test
