#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <optional>

namespace zelk::test {

// One mouse event as the window system would send it, the left button held between press and
// release. `screenAt` is where the pointer stands on the screen when the widget has moved under
// it since the press; by default it is `at` as the widget stands now.
inline void mouse(QWidget* target, QEvent::Type type, QPoint at, std::optional<QPoint> screenAt = std::nullopt) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  const QPoint global = screenAt.value_or(target->mapToGlobal(at));
  QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A press at `from`, moves in even steps to `to`, and, with `release`, the button let go there:
// a finger's swipe as the mouse stands for it. The points are taken where the widget stood at the
// press, as a finger keeps its place on the screen while the widget under it follows. Returns
// that place of the widget's origin on the screen, for a later release.
inline QPoint drag(QWidget* target, QPoint from, QPoint to, bool release = true, int steps = 4) {
  const QPoint origin = target->mapToGlobal(QPoint(0, 0));
  mouse(target, QEvent::MouseButtonPress, from, origin + from);
  for (int i = 1; i <= steps; ++i) {
    const QPoint at = from + (to - from) * i / steps;
    mouse(target, QEvent::MouseMove, at, origin + at);
  }
  if (release) mouse(target, QEvent::MouseButtonRelease, to, origin + to);
  return origin;
}

}  // namespace zelk::test
