#pragma once

#include "widgets/chip.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <map>

namespace zelk::test {

// What a form shows, input by input: the text, choice, tick or tab of each, and whether it is
// shown. Inputs are keyed by object name, unnamed ones by their class and their place among the
// unnamed ones of that class, so two builds of one form give the same keys.
struct FormValue {
  QString value;
  bool shown = false;
  bool choice = false;  // an input the user sets, not a fixed button
  bool operator==(const FormValue& other) const { return value == other.value && shown == other.shown; }
};
using FormValues = std::map<QString, FormValue>;

inline FormValues formValues(QWidget& form) {
  FormValues values;
  std::map<QString, int> unnamed;
  for (QWidget* w : form.findChildren<QWidget*>()) {
    FormValue v;
    v.choice = true;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // A spin box's or an editable choice's own line is read through its owner.
      if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
      v.value = edit->text();
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
      v.value = area->toPlainText();
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      v.value = box->currentText();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
      v.value = spin->text();
    } else if (auto* chip = qobject_cast<Chip*>(w)) {
      v.value = chip->isSelected() ? QStringLiteral("selected") : QString();
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      v.value = QString::number(tabs->currentIndex());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // A button with a menu shows what was picked from it.
      const auto* push = qobject_cast<QPushButton*>(button);
      v.choice = button->isCheckable() || (push && push->menu());
      v.value = button->isCheckable() ? QString::number(button->isChecked()) : button->text();
    } else {
      continue;
    }
    v.shown = w->isVisibleTo(&form);
    QString key = w->objectName();
    if (key.isEmpty()) {
      const QString kind = QString::fromLatin1(w->metaObject()->className());
      key = kind + QLatin1Char('#') + QString::number(unnamed[kind]++);
    }
    values[key] = v;
  }
  return values;
}

}  // namespace zelk::test
