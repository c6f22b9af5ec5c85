#pragma once

#include "core/utils/clock.h"
#include "core/utils/passcode_guard.h"
#include "screens/shared/state_settings.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AppProvider;
class QLabel;
class QPushButton;
class QGraphicsOpacityEffect;

namespace zelk {

class PinDots;

// Guards the application with the four-digit PIN. A correct PIN unlocks the state (the root
// then shows the shell); wrong ones count towards the lock-out of `PasscodeGuard`.
class PasscodeLockScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    Clock* clock = nullptr;
    TimerSource* timers = nullptr;
    // Opens the PIN reset by a one-time code and runs the callback after a successful reset.
    // Unset while codes cannot be sent: the button then says why and the lock stays.
    std::function<void(QWidget* page, std::function<void()> afterReset)> resetPasscode;
  };

  static constexpr int kShakeMs = 400;

  PasscodeLockScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~PasscodeLockScreen() override;

  // The keypad and keyboard actions; all are ignored during a lock-out.
  void pressDigit(QChar digit);
  void clearEntry();
  void backspace();

  QString entry() const { return entry_; }
  bool isVerifying() const { return verifying_; }
  bool hasError() const { return error_; }
  int lockoutSeconds() const { return lockoutSeconds_; }
  QString message() const;
  QString statusText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void verifyPin();
  void onChecked(bool matched);
  void startLockoutCountdown(int seconds);
  void tickLockout();
  void startShake(std::function<void()> then);
  void stepShake();
  void forgotPasscode();
  void refresh();

  AppProvider& state_;
  Services services_;
  StateSettings settings_;
  PasscodeGuard guard_;
  QString entry_;
  bool error_ = false;
  bool verifying_ = false;
  QString message_;
  int lockoutSeconds_ = 0;
  std::unique_ptr<TimerHandle> lockoutTimer_;
  std::unique_ptr<TimerHandle> shakeTimer_;
  std::int64_t shakeStartMs_ = 0;
  std::function<void()> afterShake_;
  bool focusTaken_ = false;

  QLabel* statusIcon_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* messageLabel_ = nullptr;
  PinDots* dots_ = nullptr;
  QWidget* keypad_ = nullptr;
  QGraphicsOpacityEffect* keypadFade_ = nullptr;
};

}  // namespace zelk
