#pragma once

#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <type_traits>

namespace zelk {

// A field is given its text only when the text differs: setting an equal text moves the
// cursor to the end and drops the selection while the user is typing in it. A single-line
// field the user is not typing in shows the start of a text longer than itself, as it is read.
template <class Widget>
void setTextIfChanged(Widget* widget, const QString& text) {
  if (widget->text() == text) return;
  widget->setText(text);
  if constexpr (std::is_base_of_v<QLineEdit, Widget>) {
    if (!widget->hasFocus()) widget->setCursorPosition(0);
  }
}

// Multi-line notes are written quietly: the draft already holds what the field shows.
inline void setTextIfChanged(QTextEdit* field, const QString& text) {
  if (field->toPlainText() != text) {
    const QSignalBlocker quiet(field);
    field->setPlainText(text);
  }
}

// Setting a style sheet restyles the widget and its children even when it is the same one.
inline void setStyleSheetIfChanged(QWidget* widget, const QString& sheet) {
  if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

}  // namespace zelk
