#pragma once

#include "widgets/motion.h"

#include <QWidget>

#include <vector>

namespace zelk {

class SwipeGesture;

// Pages side by side, one filling the view: a sideways drag carries them with the pointer and,
// let go past a quarter of the width, moves on to the neighbour; a move to a page slides there
// along the curve given. The page is reported when a move towards it begins.
class SlidePager : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSwipeMs = 350;

  SlidePager(const Clock& clock, TimerSource& timers, QWidget* parent = nullptr);

  void addPage(QWidget* page);
  int count() const { return static_cast<int>(pages_.size()); }
  int page() const { return page_; }
  // Where the view stands, in pages: 1.5 is half-way from the second to the third.
  double position() const { return position_; }
  bool moving() const { return motion_.running(); }
  int moveDurationMs() const { return motion_.durationMs(); }
  SwipeGesture* gesture() const { return gesture_; }

  // Slides to `page` over `durationMs` (at once with 0).
  void moveTo(int page, int durationMs = kSwipeMs, const QEasingCurve& curve = Motion::easeInOut());
  // As large as the largest page.
  QSize sizeHint() const override;

 signals:
  void pageChanged(int page);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place(double position);

  Motion motion_;
  SwipeGesture* gesture_;
  std::vector<QWidget*> pages_;
  int page_ = 0;
  double position_ = 0;
  double dragFrom_ = 0;
};

}  // namespace zelk
