#include "widgets/message_window.h"

#include <QApplication>
#include <QWidget>

namespace zelk {

QWidget* windowToTell(QObject* near) {
  // The object concerned may be a widget's helper (a timer, an action, a model); its own
  // window is the best place, else whichever window the user is in.
  for (QObject* o = near; o; o = o->parent()) {
    if (auto* widget = qobject_cast<QWidget*>(o); widget && widget->window()->isVisible()) return widget->window();
  }
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->isWindow()) return top;
  }
  return nullptr;
}

}  // namespace zelk
