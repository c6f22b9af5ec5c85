/*
 * Lays a styled label over the window that holds the host widget and deletes it after the given
 * time. No pointer to it is kept: a later call finds the former label by its object name among the
 * window's direct children.
 */
#include "widgets/snack_bar.h"

#include "widgets/message_bar.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {
const char* const kObjectName = "snack_bar";
}

void showSnackBar(QWidget* host, const QString& text, const QColor& background, int durationMs) {
  if (!host) return;
  QWidget* window = host->window();
  if (auto* old = window->findChild<QLabel*>(kObjectName, Qt::FindDirectChildrenOnly)) old->deleteLater();

  auto* bar = new QLabel(text, window);
  // Text that looks like markup is shown as written.
  bar->setTextFormat(Qt::PlainText);
  bar->setObjectName(kObjectName);
  bar->setWordWrap(true);
  bar->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px;"
                                    " padding: 12px 16px; font-size: 14px; }")
                         .arg(background.name()));
  const int margin = 16;
  // A window 400 wide gives 368 and one 1000 wide gives 560; the next line keeps at least 120 in a
  // very narrow window.
  const int width = qMin(window->width() - 2 * margin, 560);
  bar->setFixedWidth(qMax(width, 120));
  // The wrapped text's height depends on the fixed width, and messagePlace needs the final size,
  // so these steps keep this order.
  bar->adjustSize();
  bar->move(zelk::messagePlace(window, bar->size(), window->height() - margin));
  bar->show();
  bar->raise();

  // The label is the timer's context, so a bar already replaced takes its timer with it.
  QTimer::singleShot(durationMs, bar, &QObject::deleteLater);
}
