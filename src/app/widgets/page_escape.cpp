#include "widgets/page_escape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>

namespace zelk {

void leaveOnEscape(QWidget* page, std::function<void()> leave) {
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
  // The shortcut also fires from a popup window whose owner is inside the page, when the popup
  // does not claim the key itself (a completer's list does not), so the popup is served here.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(escape, &QShortcut::activated, page, [page, leave = std::move(leave)] {
    if (QPointer<QWidget> popup = QApplication::activePopupWidget()) {
      QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup.data();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      // A popup that ignores the key still closes: Escape never reaches the page through it.
      if (popup && popup == QApplication::activePopupWidget() && popup->isVisible()) popup->close();
      return;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != page->window()) return;
    leave();
  });
}

}  // namespace zelk
