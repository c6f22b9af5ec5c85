/*
 * Styles a 16 pixel high label in a given colour and shortens counts for it.
 */
#include "widgets/badge.h"

#include "widgets/theme.h"

namespace zelk {

Badge::Badge(const QString& text, const QColor& background, QWidget* parent) : QLabel(text, parent) {
  theme::setRole(this, "badge");
  // name() gives "#rrggbb", so any transparency in the colour is dropped.
  setStyleSheet(QStringLiteral("background: %1;").arg(background.name()));
  setAlignment(Qt::AlignCenter);
  setMinimumWidth(16);
  setFixedHeight(16);
}

QString Badge::countText(int count) {
  // Negative counts give empty text as well.
  if (count <= 0) return {};
  return count >= 10 ? QStringLiteral("9+") : QString::number(count);
}

}  // namespace zelk

#include "moc_badge.cpp"
