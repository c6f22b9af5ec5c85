#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace zelk {

class Clock;
class TimerSource;
class TimerHandle;

// The Indian flag filling `area` (3:2 is its own shape): saffron, white and green bands with the
// navy wheel of 24 spokes in the middle. Drawn, so no font needs a flag.
void paintIndiaFlag(QPainter& painter, const QRectF& area);

// The start-up view: logo, name and a progress bar that runs once over `durationMs`, then
// calls `onFinished` (once, and only while the view exists).
class PremiumSplashView : public QWidget {
  Q_OBJECT
 public:
  PremiumSplashView(int durationMs, std::function<void()> onFinished, Clock& clock, TimerSource& timers,
                    QWidget* parent = nullptr);
  ~PremiumSplashView() override;

  int durationMs() const { return durationMs_; }
  // Eased progress, 0 … 1.
  double progress() const;
  QString statusText() const;
  bool hasLogo() const { return !logo_.isNull(); }

  static double easeInOutCubic(double t);
  static QString statusFor(double progress);
  static constexpr int kLoopMs = 2200;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double elapsedFraction() const;
  double loopPhase() const;
  void tick();

  int durationMs_;
  std::function<void()> onFinished_;
  Clock& clock_;
  std::int64_t startedMs_;
  bool finished_ = false;
  QImage logo_;
  std::unique_ptr<TimerHandle> frameTimer_;
  std::unique_ptr<TimerHandle> doneTimer_;
};

}  // namespace zelk
