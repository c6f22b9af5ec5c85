#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// "Create 4-Digit Passcode": takes the PIN twice. A valid pair is handed out by `pinChosen`;
// the caller stores it and closes the dialog, or reports a failure with `showError`.
class SetupPinDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SetupPinDialog(QWidget* parent = nullptr);

  // The message for a PIN and its confirmation (both trimmed first), empty when they are fine.
  static QString validate(const QString& pin, const QString& confirm);

  void showError(const QString& text);
  // While the PIN is being stored the buttons wait.
  void setSaving(bool saving);
  QString errorText() const;

 signals:
  void pinChosen(const QString& pin);

 private:
  void save();

  QLineEdit* pin_;
  QLineEdit* confirm_;
  QLabel* error_;
  QPushButton* saveButton_;
  QPushButton* cancelButton_;
};

}  // namespace zelk
