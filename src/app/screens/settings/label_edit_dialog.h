#pragma once

#include <QDialog>

class QLineEdit;

namespace zelk {

// Asks for one display text (a column, field or label name): the title, the prompt, one
// field that holds the current text and has the focus, "Cancel" and "Save". It stores
// nothing itself; the opener takes enteredText() when it is accepted.
class LabelEditDialog : public QDialog {
  Q_OBJECT
 public:
  LabelEditDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& prompt,
                  const QString& current);

  // The field's text without surrounding white space; empty means keep the old text.
  QString enteredText() const;
  QLineEdit* field() const { return field_; }

 private:
  QLineEdit* field_;
};

}  // namespace zelk
