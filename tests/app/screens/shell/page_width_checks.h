#pragma once

#include "widgets/elided_label.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace zelk::test {

// The scroll bars that move a page itself sideways. A list scrolls inside its own view, and
// so does a row strip (chips, tabs, figure tiles: an area that never scrolls up and down);
// neither counts.
inline QStringList pageScrollBars(QWidget* page) {
  QStringList found;
  for (auto* bar : page->findChildren<QScrollBar*>()) {
    if (bar->orientation() != Qt::Horizontal || !bar->isVisible() || bar->maximum() == 0) continue;
    bool ownView = false;
    for (QWidget* up = bar->parentWidget(); up && up != page; up = up->parentWidget()) {
      if (qobject_cast<QAbstractItemView*>(up)) ownView = true;
      if (auto* area = qobject_cast<QScrollArea*>(up); area && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        ownView = true;
    }
    if (!ownView) found << bar->parentWidget()->objectName();
  }
  return found;
}

// Labels that show less than their text without an ellipsis.
inline QStringList cutTexts(QWidget* page) {
  QStringList found;
  for (auto* label : page->findChildren<ElidedLabel*>()) {
    if (!label->isVisible()) continue;
    const bool whole = label->text() == label->fullText();
    if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width() ||
        (!whole && !label->text().endsWith(QChar(0x2026))))
      found << label->objectName() + ": " + label->text();
  }
  return found;
}

// The innermost widgets that ask for more than `width`: where a page that holds its window
// wide gets its width from.
inline QStringList widerThan(QWidget* page, int width) {
  QStringList found;
  for (auto* child : page->findChildren<QWidget*>()) {
    if (child->isHidden() || child->minimumSizeHint().width() <= width) continue;
    bool innermost = true;
    for (auto* inner : child->findChildren<QWidget*>())
      if (!inner->isHidden() && inner->minimumSizeHint().width() > width) innermost = false;
    if (!innermost) continue;
    // Named by the nearest names up its parents, so an unnamed holder can be found.
    QStringList path;
    for (QWidget* up = child; up && up != page && path.size() < 4; up = up->parentWidget())
      path << (up->objectName().isEmpty() ? QString::fromLatin1(up->metaObject()->className()) : up->objectName());
    QStringList inside;
    for (auto* inner : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!inner->isHidden()) inside << QStringLiteral("%1 %2").arg(inner->objectName()).arg(inner->minimumSizeHint().width());
    found << QStringLiteral("%1 (%2 px; holds %3)").arg(path.join(" < ")).arg(child->minimumSizeHint().width()).arg(inside.join(", "));
  }
  return found;
}

// Controls that stand partly beyond the right edge of what shows of them, with no scroll bar
// to bring them in: cut at the right.
inline QStringList cutAtTheRight(QWidget* page) {
  QStringList found;
  for (auto* child : page->findChildren<QWidget*>()) {
    if (!child->isVisible() || child->width() <= 0) continue;
    if (!qobject_cast<QAbstractButton*>(child) && !qobject_cast<QComboBox*>(child) && !qobject_cast<QLabel*>(child) &&
        !child->inherits("zelk::RegisterFigureCard"))
      continue;
    int shownRight = page->width();
    bool scrollable = false;
    for (QWidget* up = child->parentWidget(); up && up != page; up = up->parentWidget()) {
      shownRight = std::min(shownRight, up->mapTo(page, QPoint(up->width(), 0)).x());
      // A row that scrolls sideways, its bar shown or not, holds more than is in view on purpose.
      if (auto* area = qobject_cast<QAbstractScrollArea*>(up); area && area->horizontalScrollBar()->maximum() > 0)
        scrollable = true;
    }
    const int right = child->mapTo(page, QPoint(child->width(), 0)).x();
    const int left = child->mapTo(page, QPoint(0, 0)).x();
    // Beyond the edge altogether is a page of its own out of view, not a cut.
    if (!scrollable && right > shownRight + 1 && left < shownRight)
      found << (child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className()) : child->objectName()) +
                   QStringLiteral(" (%1 of %2 px shown)").arg(shownRight - left).arg(child->width());
  }
  return found;
}

}  // namespace zelk::test
