#include "widgets/message_bar.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zelk {

void showMessageBar(QWidget* anchor, const QString& text, MessageKind kind, int durationMs) {
  if (!anchor) return;
  QWidget* window = anchor->window();
  // One bar at a time: a new message replaces the one still showing.
  if (auto* old = window->findChild<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly)) old->deleteLater();
  auto* bar = new QLabel(text, window);
  bar->setObjectName(QStringLiteral("messageBar"));
  const char* background = kind == MessageKind::Success ? "#16A34A"
                           : kind == MessageKind::Error ? "#DC2626"
                           : kind == MessageKind::Warning ? "#EA580C"
                                                          : "#0F172A";
  bar->setStyleSheet(QStringLiteral("QLabel#messageBar { background: %1; color: white; padding: 12px 18px;"
                                    " border-radius: 8px; font-weight: 600; }")
                         .arg(QLatin1String(background)));
  bar->setTextFormat(Qt::PlainText);
  bar->setWordWrap(true);
  const int width = std::min(window->width() - 32, 560);
  bar->setFixedWidth(std::max(width, 120));
  bar->adjustSize();
  bar->move((window->width() - bar->width()) / 2, window->height() - bar->height() - 24);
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
