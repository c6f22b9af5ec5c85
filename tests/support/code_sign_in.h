#pragma once

// Walks the sign-in screen as a person signing in with a code does: the number, "Get OTP",
// the code, "Verify". The services the screen was made with answer the code.

#include "screens/auth/login_onboarding_screen.h"
#include "screens/auth/otp_form.h"
#include "screens/auth/phone_form.h"

#include <QLineEdit>
#include <QPushButton>

namespace zelk::test {

inline void signInWithCode(LoginOnboardingScreen& screen, const QString& number) {
  screen.resize(1366, 860);
  screen.show();
  screen.setStep(LoginOnboardingScreen::kPhone);
  screen.phoneForm()->findChild<QLineEdit*>("phoneField")->setText(number);
  screen.phoneForm()->findChild<QPushButton*>("getOtpButton")->click();
  screen.otpForm()->findChild<QLineEdit*>("otpField")->setText("123456");
  screen.otpForm()->findChild<QPushButton*>("verifyOtpButton")->click();
}

}  // namespace zelk::test
