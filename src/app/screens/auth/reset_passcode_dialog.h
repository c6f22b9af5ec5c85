#pragma once

#include "core/utils/clock.h"
#include "core/utils/pin_record.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class AppProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zelk {

// What the PIN reset talks to. The code is confirmed without signing anybody in.
struct ResetPasscodeServices {
  struct CodeResult {
    bool success = false;
    QString message;  // the service's words; empty for the dialog's default
  };
  using Done = std::function<void(CodeResult)>;
  std::function<void(const QString& phone, Done done)> sendOtp;
  std::function<void(const QString& code, Done done)> confirmOtp;
  TimerSource* timers = nullptr;
  int pinIterations = PinRecord::kIterations;
};

// "Reset Passcode": a code goes to the signed-in number only (`user_phone`, confirmed by a code
// at sign-in), and a confirmed code stores a new PIN, switches the passcode on and unlocks.
class ResetPasscodeDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kResendSeconds = 60;

  ResetPasscodeDialog(AppProvider& state, ResetPasscodeServices services, QWidget* parent = nullptr);
  ~ResetPasscodeDialog() override;

  // The signed-in number's ten digits, or empty when this PC has no number confirmed by a code.
  static QString registeredNumber(AppProvider& state);

  bool codeSent() const { return codeSent_; }
  QString errorText() const;
  int resendCountdown() const { return countdown_; }

 signals:
  // After the new PIN is stored; the dialog is accepted right after.
  void resetDone();

 private:
  void handleSendOtp();
  void handleVerifyAndReset();
  void changeNumber();
  void startCooldown();
  void setError(const QString& text);
  void refresh();

  AppProvider& state_;
  ResetPasscodeServices services_;
  bool codeSent_ = false;
  bool sending_ = false;
  bool verifying_ = false;
  int countdown_ = 0;
  QString shownNumber_;
  std::unique_ptr<TimerHandle> timer_;

  QLabel* intro_;
  QLabel* error_;
  QLineEdit* phone_;
  QWidget* codePart_;
  QLineEdit* code_;
  QPushButton* resend_;
  QLabel* countdownLabel_;
  QLineEdit* pin_;
  QLineEdit* confirm_;
  QPushButton* main_;
};

// Opens the reset over `context`; `afterReset` runs once, after a successful reset, when the
// dialog has closed. Used by the passcode lock and the settings page.
void showResetPasscodeOtpDialog(QWidget* context, AppProvider& state, ResetPasscodeServices services,
                                std::function<void()> afterReset);

}  // namespace zelk
