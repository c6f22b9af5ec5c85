#pragma once

#include "widgets/elided_label.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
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

// A widget named by the nearest names up its parents, so an unnamed one can be found.
inline QString widgetPath(QWidget* widget, QWidget* top) {
  QStringList path;
  for (QWidget* up = widget; up && up != top && path.size() < 3; up = up->parentWidget())
    if (!up->objectName().isEmpty()) path << up->objectName();
  return path.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : path.join(" < ");
}

// The widest line of `text` in `metrics`.
inline int widestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// Labels and push buttons whose text runs past their box without an ellipsis: what the user
// sees as a name with its end (or both ends) missing.
inline QStringList clippedTexts(QWidget* page) {
  QStringList found;
  for (auto* label : page->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) continue;
    if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text())) continue;
    const int room = label->contentsRect().width() - 2 * std::max(label->margin(), 0) - std::max(label->indent(), 0);
    if (widestLine(label->fontMetrics(), label->text()) > room + 1)
      found << widgetPath(label, page) + ": " + label->text();
  }
  for (auto* button : page->findChildren<QPushButton*>()) {
    if (!button->isVisible() || button->text().isEmpty() || button->layout()) continue;
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
    const QString shown = QString(button->text()).replace(QLatin1String("&&"), QLatin1String("&"));
    if (widestLine(button->fontMetrics(), shown) > room + 2) found << widgetPath(button, page) + ": " + shown;
  }
  return found;
}

// True when `text` holds an "&" that Qt reads as the mark of a shortcut key in a button, box
// title, tab or menu entry: it underlines the next letter instead of showing.
inline bool hasShortcutMark(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) ++i;
    else return true;
  }
  return false;
}

// Every text under `root` that Qt shows with a letter underlined in place of its "&".
inline QStringList shortcutMarks(QWidget* root) {
  QStringList found;
  const auto check = [&](QWidget* where, const QString& text) {
    if (hasShortcutMark(text)) found << widgetPath(where, root) + ": " + text;
  };
  for (auto* button : root->findChildren<QAbstractButton*>())
    if (button->isVisible()) check(button, button->text());
  for (auto* box : root->findChildren<QGroupBox*>())
    if (box->isVisible()) check(box, box->title());
  for (auto* tabs : root->findChildren<QTabBar*>())
    if (tabs->isVisible())
      for (int i = 0; i < tabs->count(); ++i) check(tabs, tabs->tabText(i));
  for (auto* label : root->findChildren<QLabel*>())
    if (label->isVisible() && label->buddy()) check(label, label->text());
  for (auto* menu : root->findChildren<QMenu*>())
    for (QAction* action : menu->actions()) check(menu, action->text());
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
