/*
 * Turns left-button mouse events on one widget into taps and sideways swipes, and builds
 * swipe-to-remove for list cards on top of that. SwipeGesture filters the surface's events and
 * reports by signals. CardSwipe remembers the row under the press, hands the drag to the delegate
 * and repaints the viewport; while painting, the delegate draws the band and returns the card's
 * shifted rectangle. After pressedDown a gesture ends in at most one of tapped, swiped or dropped.
 */
#include "widgets/swipe_gesture.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace zelk {

SwipeGesture::SwipeGesture(QWidget* surface, Way way) : QObject(surface), surface_(surface), way_(way) {
  surface_->installEventFilter(this);
}

// The flags are cleared before the signal, so a slot already finds the gesture over. Later moves
// and the release then reach the surface unhandled.
void SwipeGesture::abandon() {
  const bool wasSwiping = swiping_;
  pressed_ = wandered_ = swiping_ = false;
  if (wasSwiping) emit dropped();
}

// Mirrored in a right-to-left layout, so that negative means towards the leading edge in both: 30
// px to the right gives 30, or -30 when mirrored.
int SwipeGesture::travelOf(QMouseEvent* event) const {
  const int dx = event->globalPosition().toPoint().x() - pressedGlobal_.x();
  return surface_->layoutDirection() == Qt::RightToLeft ? -dx : dx;
}

bool SwipeGesture::eventFilter(QObject* watched, QEvent* event) {
  if (watched != surface_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      pressed_ = true;
      wandered_ = swiping_ = false;
      pressedAt_ = e->position().toPoint();
      pressedGlobal_ = e->globalPosition().toPoint();
      emit pressedDown(pressedAt_);
      return true;
    }
    case QEvent::MouseMove: {
      if (!pressed_) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint delta = e->globalPosition().toPoint() - pressedGlobal_;
      // Manhattan length adds both axes: 5 px across and 4 px down make 9, past the tolerance of
      // 8. Once set, the flag stays even if the pointer comes back.
      if (!wandered_ && delta.manhattanLength() > kTolerance) {
        wandered_ = true;
        emit wandered();
        if (!pressed_) return true;  // the notice ended the gesture
      }
      const int travel = travelOf(e);
      const bool allowed = way_ == Way::eitherWay || travel < 0;
      // Tested again on each move until it holds, so a drag of 20 px across and 25 px down does
      // not start a swipe but may still become one.
      if (!swiping_ && allowed && std::abs(travel) > kTolerance && std::abs(travel) > std::abs(delta.y()) &&
          (!mayStart || mayStart(pressedAt_)))
        swiping_ = true;
      // Pulled back beyond where it began, a one-way drag reports 0 rather than a travel the other
      // way.
      if (swiping_) emit dragged(way_ == Way::towardsStart ? std::min(0, travel) : travel);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton || !pressed_) return false;
      pressed_ = false;
      if (swiping_) {
        swiping_ = false;
        const int travel = travelOf(e);
        // The default on a surface 300 px wide is 100 px, and exactly 100 counts as a swipe.
        const int needed = threshold ? threshold(pressedAt_) : surface_->width() / 3;
        const bool allowed = way_ == Way::eitherWay || travel < 0;
        if (allowed && std::abs(travel) >= needed) {
          emit swiped(pressedAt_, travel < 0 ? -1 : 1);
        } else {
          emit dropped();
        }
        return true;
      }
      if (!wandered_) emit tapped(pressedAt_);
      return true;
    }
    default: return false;
  }
}

void SwipeCardDelegate::setSwipe(int card, int offset) {
  swipeCard_ = card;
  swipeOffset_ = std::max(0, offset);
}

QRect SwipeCardDelegate::swipedRect(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                    QRect card) const {
  // The band fills the card's resting place before the caller paints the card at the returned
  // rectangle. An offset of 40 uncovers a strip 40 px wide.
  if (index.row() != swipeCard_ || swipeOffset_ <= 0) return card;
  paintSwipeBand(painter, card, option.font, SwipeBand::labelled, theme::kRadiusSmall);
  return card.translated(option.direction == Qt::RightToLeft ? swipeOffset_ : -swipeOffset_, 0);
}

CardSwipe::CardSwipe(QListView* list, SwipeCardDelegate* delegate)
    : QObject(list), list_(list), delegate_(delegate), gesture_(new SwipeGesture(list->viewport(), SwipeGesture::Way::towardsStart)) {
  gesture_->mayStart = [this](QPoint at) {
    const QModelIndex index = list_->indexAt(at);
    if (!index.isValid()) return false;
    const QRect card = list_->visualRect(index);
    return list_->layoutDirection() == Qt::RightToLeft ? at.x() <= card.center().x() : at.x() >= card.center().x();
  };
  gesture_->threshold = [this](QPoint at) { return list_->visualRect(list_->indexAt(at)).width() / 3; };
  connect(gesture_, &SwipeGesture::pressedDown, this, [this](QPoint at) {
    const QModelIndex index = list_->indexAt(at);
    // A press on empty space stores -1, which keeps the handlers below from reporting a card.
    pressedCard_ = index.isValid() ? index.row() : -1;
    if (pressedCard_ >= 0) emit pressedOn(pressedCard_);
  });
  connect(gesture_, &SwipeGesture::dragged, this, [this](int travel) {
    if (pressedCard_ < 0) return;
    delegate_->setSwipe(pressedCard_, -travel);
    list_->viewport()->update();
  });
  connect(gesture_, &SwipeGesture::dropped, this, &CardSwipe::rest);
  connect(gesture_, &SwipeGesture::swiped, this, [this](QPoint, int) {
    // Copied first because rest() resets pressedCard_. Resting before the signal means a receiver
    // that removes the row leaves no offset on the row that takes its place.
    const int card = pressedCard_;
    rest();
    if (card >= 0) emit swipedAway(card);
  });
  connect(gesture_, &SwipeGesture::tapped, this, [this](QPoint at) {
    const int card = pressedCard_;
    pressedCard_ = -1;
    if (card >= 0) emit tapped(card, at);
  });
}

void CardSwipe::rest() {
  pressedCard_ = -1;
  delegate_->setSwipe(-1, 0);
  list_->viewport()->update();
}

void paintSwipeBand(QPainter& painter, const QRect& rect, const QFont& font, SwipeBand band, int radius) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const bool labelled = band == SwipeBand::labelled;
  painter.setBrush(labelled ? theme::kDanger : theme::tint(theme::kDanger, 0.14));
  painter.drawRoundedRect(rect, radius, radius);
  const QColor ink = labelled ? QColor(Qt::white) : theme::kDanger;
  // With rect.right() at 299 the light band's bin starts at x 265. The labelled one starts at 225,
  // 4 px before the word's box.
  int binRight = rect.right() - 16;
  if (labelled) {
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(ink);
    const QRect word(rect.right() - 70, rect.top(), 60, rect.height());
    painter.drawText(word, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Delete"));
    binRight = word.left() - 4 + 18;
  }
  symbolIcon(Symbol::trash, ink, 20).paint(&painter, QRect(binRight - 18, rect.center().y() - 10, 20, 20));
  painter.restore();
}

}  // namespace zelk

#include "moc_swipe_gesture.cpp"
