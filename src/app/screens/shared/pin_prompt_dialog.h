#pragma once

#include "core/utils/passcode_guard.h"
#include "screens/shared/state_settings.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// "Enter Passcode PIN" before a guarded action: accepted once the typed PIN matches the stored
// record; a wrong PIN counts towards the lock-out and keeps the prompt open.
class PinPromptDialog : public QDialog {
  Q_OBJECT
 public:
  PinPromptDialog(AppProvider& state, const QString& actionText, Clock& clock, QWidget* parent = nullptr);

  QLineEdit* pinField() const { return pin_; }
  QPushButton* confirmButton() const { return confirm_; }
  QString errorText() const;
  bool isChecking() const { return checking_; }

  void submit();

 private:
  void checked(bool matched);
  void setError(const QString& text);

  AppProvider& state_;
  StateSettings settings_;
  PasscodeGuard guard_;
  bool checking_ = false;
  QLineEdit* pin_;
  QLabel* error_;
  QPushButton* confirm_;
};

}  // namespace zelk
