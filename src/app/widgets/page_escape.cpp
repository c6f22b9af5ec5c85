#include "widgets/page_escape.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>

namespace zelk {

namespace {

// Qt matches a page's shortcut before an open list over the page sees the key, so Escape meant
// for a choice list, a search's suggestions or an open cell editor would leave the page. While a list is open over
// the page the key is the list's: it is claimed ahead of every widget and the list is closed
// here, not sent the key, because a cell editor's field behind a completer's list would take
// the key as the end of its edit.
class OpenListTakesEscape : public QObject {
 public:
  OpenListTakesEscape(QWidget* page, QObject* owner) : QObject(owner), page_(page) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    if (override && cellEditorInPage()) {
      // The key goes on to the editor, whose delegate ends the edit and puts the cell back.
      key->accept();
      return false;
    }
    QWidget* popup = openListOverPage();
    if (!popup) return false;
    if (override) {
      key->accept();
      return false;
    }
    if (auto* box = qobject_cast<QComboBox*>(popup->parentWidget())) box->hidePopup();
    else popup->hide();
    return true;
  }

 private:
  QWidget* openListOverPage() const {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !popup->isVisible() || !page_ || !page_->isVisible()) return nullptr;
    return page_->window()->isActiveWindow() ? popup : nullptr;
  }

  // A table's cell editor has the focus in the page: a child of the view's viewport.
  bool cellEditorInPage() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !page_ || !page_->isAncestorOf(focus)) return false;
    for (QWidget* w = focus; w && w != page_; w = w->parentWidget()) {
      auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
      if (view && w->parentWidget() == view->viewport()) return true;
    }
    return false;
  }

  QPointer<QWidget> page_;
};

}  // namespace

void leaveOnEscape(QWidget* page, std::function<void()> leave) {
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
  new OpenListTakesEscape(page, escape);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(escape, &QShortcut::activated, page, [page, leave = std::move(leave)] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != page->window()) return;
    leave();
  });
}

}  // namespace zelk
