#pragma once

#include <QSignalBlocker>
#include <QString>
#include <QTextEdit>
#include <QWidget>

namespace zelk {

// A field is given its text only when the text differs: setting an equal text moves the
// cursor to the end and drops the selection while the user is typing in it.
template <class Widget>
void setTextIfChanged(Widget* widget, const QString& text) {
  if (widget->text() != text) widget->setText(text);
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
