#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace zelk {

// The one-field dialog of the print page: a company detail override, a copy watermark or the
// signature designation. The field has the focus at once and starts with `text`.
class PrintTextDialog : public QDialog {
  Q_OBJECT
 public:
  struct Form {
    QString title;
    QString fieldLabel;
    QString text;
    QString hint;        // shown while the field is empty
    int lines = 1;       // more than one: a multi-line field that far tall
  };

  PrintTextDialog(const Form& form, QWidget* parent = nullptr);

  // The field's text, trimmed.
  QString enteredText() const;

  // Runs the dialog; the trimmed text on "Save" (possibly empty), none on "Cancel".
  static std::optional<QString> ask(QWidget* parent, const Form& form);

 private:
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
};

}  // namespace zelk
