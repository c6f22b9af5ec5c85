#include "widgets/message_bar.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace zelk {

namespace {

QColor backgroundOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Success: return theme::kSuccess;
    case MessageKind::Error:
    case MessageKind::Blocking: return theme::kDanger;
    case MessageKind::Warning: return theme::kWarning;
    case MessageKind::Info: break;
  }
  return theme::kText;
}

}  // namespace

QPoint messagePlace(const QWidget* window, const QSize& size, int bottom) {
  constexpr int kGap = 8;
  const int x = (window->width() - size.width()) / 2;
  // The buttons as they show: the parts of them that their scrolling areas leave in view.
  std::vector<QRect> buttons;
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->window() != window || !button->isVisible()) continue;
    const QRect shown = button->visibleRegion().boundingRect();
    if (shown.isEmpty()) continue;
    buttons.push_back(shown.translated(button->mapTo(window, QPoint(0, 0))).adjusted(-kGap, -kGap, kGap, kGap));
  }
  auto free = [&](int top) {
    const QRect place(x, top, size.width(), size.height());
    return std::none_of(buttons.begin(), buttons.end(), [&](const QRect& b) { return b.intersects(place); });
  };
  // The lowest free place is at the bottom or just above some button.
  std::vector<int> tops{bottom - size.height()};
  for (const QRect& b : buttons)
    if (b.top() - size.height() < tops.front()) tops.push_back(b.top() - size.height());
  std::sort(tops.begin(), tops.end(), std::greater<>());
  for (int top : tops)
    if (top >= kGap && free(top)) return {x, top};
  return {x, bottom - size.height()};
}

void showMessageBar(QWidget* anchor, const QString& text, MessageKind kind, int durationMs) {
  if (!anchor) return;
  QWidget* window = anchor->window();
  // One bar at a time: a new message replaces the one still showing.
  if (auto* old = window->findChild<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly)) old->deleteLater();
  auto* bar = new QLabel(text, window);
  bar->setObjectName(QStringLiteral("messageBar"));
  bar->setProperty("kind", static_cast<int>(kind));
  const bool blocking = kind == MessageKind::Blocking;
  // The block symbol sits in the bar's left padding, so the bar's text stays the message alone.
  bar->setStyleSheet(QStringLiteral("QLabel#messageBar { background: %1; color: white; padding: 12px 18px 12px %2px;"
                                    " border-radius: 8px; font-weight: 600;%3 }")
                         .arg(backgroundOf(kind).name())
                         .arg(blocking ? 48 : 18)
                         .arg(blocking ? QStringLiteral(" font-size: 12.5pt;") : QString()));
  bar->setTextFormat(Qt::PlainText);
  bar->setWordWrap(true);
  const int width = std::min(window->width() - 32, 560);
  bar->setFixedWidth(std::max(width, 120));
  bar->adjustSize();
  if (blocking) {
    auto* icon = new QLabel(bar);
    icon->setObjectName(QStringLiteral("messageBarIcon"));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    icon->setPixmap(symbolPixmap(Symbol::block, Qt::white, 20, bar->devicePixelRatioF()));
    icon->setGeometry(16, (bar->height() - 20) / 2, 20, 20);
  }
  int bottom = window->height() - 24;
  // A note naming where a download went stays readable below the action's outcome.
  if (auto* saved = window->findChild<QWidget*>(QStringLiteral("savedFileBar"), Qt::FindDirectChildrenOnly))
    bottom = saved->y() - 8;
  // The message must not hide the button the user is about to press (a form's Save).
  bar->move(messagePlace(window, bar->size(), bottom));
  bar->show();
  bar->raise();
  QTimer::singleShot(durationMs, bar, [guard = QPointer<QLabel>(bar)] {
    if (guard) guard->deleteLater();
  });
}

QString accessDeniedMessage(const QString& action) {
  return QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"") + action + QStringLiteral("\".");
}

}  // namespace zelk
