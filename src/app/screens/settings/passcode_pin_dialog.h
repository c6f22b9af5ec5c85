#pragma once

#include "core/utils/passcode_guard.h"
#include "screens/settings/settings_services.h"
#include "screens/shared/state_settings.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

class SettingsSession;

// "Set Passcode PIN", "Change Passcode PIN" and "Disable Passcode". A wrong current PIN counts
// towards the lock screen's lock-out, and no PIN is tried while a lock-out runs. Nothing is
// reported as done before both passcode settings were stored.
class PasscodePinDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { set, change, disable };

  PasscodePinDialog(Mode mode, SettingsSession& session, PasscodeServices services, QWidget* parent = nullptr);

  Mode mode() const { return mode_; }
  // The PIN fields in order: set (new, confirm), change (old, new, confirm), disable (current).
  QLineEdit* field(int index) const;
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* forgotLink() const { return forgot_; }
  QString errorText() const;
  bool isChecking() const { return checking_; }

  // The confirming button's action.
  void submit();

 signals:
  // After the PIN settings were stored, with the message the page shows; the dialog closes.
  void succeeded(const QString& message);
  // "Forgot Current PIN?": the dialog has closed; the page runs the reset.
  void forgotRequested();

 private:
  void setError(const QString& text);
  void setChecking(bool checking);
  // Stores a new record for `pin`, then reports `message`.
  void storeNewPin(const QString& pin, const QString& message);
  void onCurrentChecked(bool matched);
  // False (and the lock-out said) while one runs.
  bool lockoutAllowsTry();

  Mode mode_;
  SettingsSession& session_;
  PasscodeServices services_;
  StateSettings settings_;
  PasscodeGuard guard_;
  bool checking_ = false;
  QList<QLineEdit*> fields_;
  QLabel* error_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* forgot_ = nullptr;
};

}  // namespace zelk
