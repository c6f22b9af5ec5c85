#pragma once

#include <QObject>
#include <QPoint>
#include <QStyledItemDelegate>

#include <functional>

class QFont;
class QListView;
class QMouseEvent;
class QPainter;
class QRect;
class QWidget;

namespace zelk {

// A sideways drag read from the mouse on one widget, which stands for a swipe of the finger.
// A press let go without wandering is a tap; a drag that goes mostly sideways, the way the
// gesture allows, is followed while it moves and counts as a swipe when let go past its
// threshold. A drag let go short of it, or one that went another way, is neither.
class SwipeGesture : public QObject {
  Q_OBJECT
 public:
  // Towards the leading edge only (left in a left-to-right layout), or either way.
  enum class Way { towardsStart, eitherWay };
  static constexpr int kTolerance = 8;  // px a press may wander and still be a tap

  SwipeGesture(QWidget* surface, Way way);

  // Whether a press at a point of the surface may begin a swipe; anywhere by default.
  std::function<bool(QPoint)> mayStart;
  // How far a drag begun at a point must travel, when let go, to count; a third of the
  // surface's width by default.
  std::function<int(QPoint)> threshold;

  bool pressed() const { return pressed_; }
  bool swiping() const { return swiping_; }
  QPoint pressedAt() const { return pressedAt_; }
  // Ends the gesture under way: its release is then no tap and no swipe (a long press took it).
  void abandon();

 signals:
  void pressedDown(QPoint at);
  // The press left its tolerance: whatever follows is no tap.
  void wandered();
  // A swipe under way; `travel` is signed, positive towards the trailing edge.
  void dragged(int travel);
  // Let go past the threshold; `direction` -1 towards the leading edge, +1 towards the trailing one.
  void swiped(QPoint pressedAt, int direction);
  // Let go without a swipe while one was under way: the surface goes back to rest.
  void dropped();
  void tapped(QPoint at);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int travelOf(QMouseEvent* event) const;

  QWidget* surface_;
  Way way_;
  bool pressed_ = false;
  bool wandered_ = false;
  bool swiping_ = false;
  QPoint pressedAt_;
  QPoint pressedGlobal_;
};

// What shows behind a card being swiped away: a red band with "Delete" and a bin at the
// trailing end (item cards), or a light red one with the bin alone (notices).
enum class SwipeBand { labelled, light };
void paintSwipeBand(QPainter& painter, const QRect& rect, const QFont& font, SwipeBand band, int radius);

// A delegate of cards that one at a time may be dragged aside: `paint` draws the band and
// hands back the card's rectangle moved by the drag.
class SwipeCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The card being dragged and how far towards the leading edge; -1 for none.
  void setSwipe(int card, int offset);
  int swipedCard() const { return swipeCard_; }

 protected:
  QRect swipedRect(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, QRect card) const;

 private:
  int swipeCard_ = -1;
  int swipeOffset_ = 0;
};

// Swipe-to-remove on a list of cards: a drag begun on the trailing half of a card towards the
// leading edge carries the card over the band, and one let go past a third of its width takes
// it away. Taps are reported with the card under them.
class CardSwipe : public QObject {
  Q_OBJECT
 public:
  CardSwipe(QListView* list, SwipeCardDelegate* delegate);
  SwipeGesture* gesture() const { return gesture_; }
  // The card under the press under way; -1 for none.
  int pressedCard() const { return pressedCard_; }

 signals:
  void pressedOn(int card);
  void swipedAway(int card);
  // `at` is in the list's viewport.
  void tapped(int card, QPoint at);

 private:
  void rest();

  QListView* list_;
  SwipeCardDelegate* delegate_;
  SwipeGesture* gesture_;
  int pressedCard_ = -1;
};

}  // namespace zelk
