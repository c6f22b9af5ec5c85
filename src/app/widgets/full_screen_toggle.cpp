#include "widgets/full_screen_toggle.h"

#include <QEvent>
#include <QToolButton>
#include <QWidget>

namespace zelk {

FullScreenToggle::FullScreenToggle(QWidget* page, QToolButton* button) : QObject(page), page_(page) {
  page->installEventFilter(this);
  setButton(button);
}

void FullScreenToggle::setButton(QToolButton* button) {
  button_ = button;
  watchedButton_ = button;
  if (!button_) return;
  connect(button_, &QToolButton::clicked, this, &FullScreenToggle::toggle);
  // The window can leave full screen by other ways (the window manager, a resize).
  button_->installEventFilter(this);
  showState();
}

bool FullScreenToggle::isOn() const { return page_ && page_->window()->isFullScreen(); }

void FullScreenToggle::toggle() {
  if (!page_) return;
  QWidget* window = page_->window();
  const bool on = !window->isFullScreen();
  window->setWindowState(on ? window->windowState() | Qt::WindowFullScreen
                            : window->windowState() & ~Qt::WindowFullScreen);
  entered_ = on ? window : nullptr;
  showState();
}

bool FullScreenToggle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedButton_ && event->type() == QEvent::ToolTip) showState();
  // A page is hidden as it closes (and with its window); a minimised window's hide is the
  // system's own and leaves the state alone.
  if (watched == page_ && event->type() == QEvent::Hide && !event->spontaneous() && entered_) {
    if (entered_->isFullScreen()) entered_->setWindowState(entered_->windowState() & ~Qt::WindowFullScreen);
    entered_ = nullptr;
    showState();
  }
  return QObject::eventFilter(watched, event);
}

void FullScreenToggle::showState() {
  if (button_) button_->setToolTip(isOn() ? QStringLiteral("Exit Fullscreen") : QStringLiteral("Fullscreen"));
}

}  // namespace zelk
