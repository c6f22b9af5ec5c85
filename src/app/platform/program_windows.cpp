/*
 * Walks Qt's top-level widgets, skipping hidden or parented ones, and stops once a close() returns
 * false.
 */
#include "platform/program_windows.h"

#include <QApplication>
#include <QWidget>

namespace zelk {

void closeTheProgramsWindows() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && !window->parentWidget() && !window->close()) return;
  }
}

}  // namespace zelk
