/*
 * Lays pages out side by side and moves them by one fractional position, which a drag sets
 * directly and motion_ animates. Both go through place, which stores the position and sets each
 * page's geometry, so a resize or a new page simply repeats it. page_ is the target and changes
 * when a move starts, while position_ catches up as the motion runs.
 */
#include "widgets/slide_pager.h"

#include "widgets/swipe_gesture.h"

#include <algorithm>
#include <cmath>

namespace zelk {

SlidePager::SlidePager(const Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent), motion_(clock, timers), gesture_(new SwipeGesture(this, SwipeGesture::Way::eitherWay)) {
  gesture_->threshold = [this](QPoint) { return width() / 4; };
  connect(gesture_, &SwipeGesture::pressedDown, this, [this] {
    // A press catches the pages where they stand.
    motion_.stop();
    dragFrom_ = position_;
  });
  connect(gesture_, &SwipeGesture::dragged, this, [this](int travel) {
    if (width() <= 0) return;
    // place mirrors the pages in right-to-left layouts, so the travel changes its sign to match.
    const double forward = layoutDirection() == Qt::RightToLeft ? -travel : travel;
    // In a view 400 wide, a travel of -100 from position 1 gives 1.25. The clamp stops the drag at
    // the first and last page.
    place(std::clamp(dragFrom_ - forward / width(), 0.0, static_cast<double>(std::max(0, count() - 1))));
  });
  connect(gesture_, &SwipeGesture::swiped, this, [this](QPoint, int direction) {
    // Towards the leading edge brings the next page in.
    const int from = static_cast<int>(std::lround(dragFrom_));
    moveTo(std::clamp(direction < 0 ? from + 1 : from - 1, 0, std::max(0, count() - 1)));
  });
  // A drag leaves page_ alone, so this slides back to the page shown before it.
  connect(gesture_, &SwipeGesture::dropped, this, [this] { moveTo(page_); });
  connect(gesture_, &SwipeGesture::tapped, this, [this] {
    // A press that caught a move half-way lets it finish.
    if (std::abs(position_ - page_) > 1e-9) moveTo(page_);
  });
}

void SlidePager::addPage(QWidget* page) {
  // Setting the parent hides the widget, hence the show() once it has its place.
  page->setParent(this);
  pages_.push_back(page);
  place(position_);
  page->show();
}

void SlidePager::moveTo(int page, int durationMs, const QEasingCurve& curve) {
  if (pages_.empty()) return;
  page = std::clamp(page, 0, count() - 1);
  // Compared before page_ is overwritten, so sliding back to the same page emits nothing.
  const bool other = page != page_;
  page_ = page;
  // Starting from position_ rather than from a whole page avoids a jump when a slide is
  // interrupted.
  motion_.start(position_, page, durationMs, curve, [this](double at) { place(at); });
  if (other) emit pageChanged(page_);
}

QSize SlidePager::sizeHint() const {
  QSize size(0, 0);
  for (QWidget* page : pages_) size = size.expandedTo(page->sizeHint());
  return size;
}

void SlidePager::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place(position_);
}

void SlidePager::place(double position) {
  position_ = position;
  const int w = width();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int i = 0; i < count(); ++i) {
    // At position 1.25 and width 400, page 1 stands at -100 and page 2 at 300.
    const int x = static_cast<int>(std::lround((i - position) * w));
    pages_[static_cast<std::size_t>(i)]->setGeometry(rtl ? -x : x, 0, w, height());
  }
}

}  // namespace zelk

#include "moc_slide_pager.cpp"
