#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace zelk::test {

// The dialog the user faces now: the modal one, else the innermost visible dialog (one that
// closes on a click beside it is shown without Qt's modal block).
inline QWidget* shownDialog() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QDialog* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (!dialog || !dialog->isVisible()) continue;
    // An outer dialog gives way to one opened over it.
    if (found && dialog->isAncestorOf(found)) continue;
    found = dialog;
  }
  return found;
}

// A click at `at` of the window as the window system delivers it: to the widget on top there.
inline void clickAt(QWidget* window, QPoint at) {
  QWidget* target = window->childAt(at);
  if (!target) target = window;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
}

// A click on the window of `page` in its corner, beside any dialog shown over it.
inline void clickBeside(QWidget* page) {
  QWidget* window = page->window();
  clickAt(window, QPoint(3, window->height() - 3));
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace zelk::test
