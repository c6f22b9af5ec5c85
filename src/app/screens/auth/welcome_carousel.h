#pragma once

#include "widgets/motion.h"

#include <QWidget>

#include <memory>

class QToolButton;

namespace zelk {

class SlidePager;

// Step 0 on narrow windows: four slides that present the product, with arrows, dots, "Skip"
// and the button that starts sign-in. The slides can be swiped; the screen owns the 4-second
// auto-slide. Slides and dots move on the clock and timers given.
class WelcomeCarousel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSlides = 4;
  static constexpr int kAutoSlideMoveMs = 600;
  static constexpr int kUserMoveMs = 350;
  static constexpr int kDotMs = 250;
  static constexpr int kDotWide = 24;
  static constexpr int kDotShort = 7;

  WelcomeCarousel(int page, const Clock& clock, TimerSource& timers, QWidget* parent = nullptr);
  ~WelcomeCarousel() override;
  int page() const { return page_; }
  SlidePager* pager() const { return pager_; }
  // The arrows and the dots: a short ease-in-out slide.
  void setPage(int page);
  void next() { setPage((page_ + 1) % kSlides); }
  void previous() {
    if (page_ > 0) setPage(page_ - 1);
  }
  // The auto-slide's step: the next slide, more slowly, on a cubic ease-in-out.
  void advance();

 signals:
  // Every page change, by the user or by the auto-slide.
  void pageChanged(int page);
  // "Skip" or the primary button: on to the number.
  void startRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refreshNavigation();
  void paintDots(double progress);

  int page_ = 0;
  SlidePager* pager_ = nullptr;
  QToolButton* previous_ = nullptr;
  QList<QToolButton*> dots_;
  // The dots' widths when their last change began, and the motion towards the new ones.
  QList<int> dotsFrom_;
  std::unique_ptr<Motion> dotMotion_;
  QPixmap background_;
};

}  // namespace zelk
