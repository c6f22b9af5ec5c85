#include "widgets/page_escape.h"

#include <QApplication>
#include <QComboBox>
#include <QShortcut>

namespace zelk {

void leaveOnEscape(QWidget* page, std::function<void()> leave) {
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
  // The shortcut also fires from a popup window whose owner is inside the page, when the popup
  // does not claim the key itself (a completer's list does not), so the popup is closed here.
  // It is closed, not sent the key: a cell editor's field behind a completer would take the
  // key as the end of its edit.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(escape, &QShortcut::activated, page, [page, leave = std::move(leave)] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      if (auto* box = qobject_cast<QComboBox*>(popup->parentWidget())) box->hidePopup();
      else popup->hide();
      return;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != page->window()) return;
    leave();
  });
}

}  // namespace zelk
