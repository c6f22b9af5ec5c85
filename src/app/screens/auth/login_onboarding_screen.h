#pragma once

#include "core/utils/clock.h"
#include "core/utils/pin_record.h"
#include "models/sync_user.h"
#include "screens/auth/sign_in_screen.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppProvider;

namespace zelk {

class CompanyProfileForm;
class OtpForm;
class PhoneForm;
struct SignInFacts;
struct CompanyProfile;
class WelcomeCarousel;

// The way into the application while no owner is registered: the welcome carousel (narrow) or
// the two-panel layout (wide), the owner's number, the one-time code when codes can be sent,
// the first company, the passcode offer and the first PIN.
//
// Without a code service (no cloud address) the number starts the books on this PC: it is
// recorded as the owner's, unverified, when the first company is saved. The books this PC
// already holds are kept: their active company is what the form edits.
class LoginOnboardingScreen : public SignInScreen {
  Q_OBJECT
 public:
  using SettingList = std::vector<std::pair<QString, QString>>;
  struct CodeResult {
    CodeResult() = default;
    CodeResult(bool ok, QString text = {}, SettingList session = {})
        : success(ok), message(std::move(text)), sessionSettings(std::move(session)) {}
    bool success = false;
    // The service's own words; empty for the screen's default.
    QString message;
    // A confirmed code's sign-in settings, written only once the sign-in has succeeded.
    SettingList sessionSettings;
  };
  struct Services {
    Clock* clock = nullptr;
    TimerSource* timers = nullptr;
    // The chosen file's bytes, or none when the pick was cancelled. Throws when it fails.
    std::function<std::optional<QByteArray>()> pickImage;
    // The one-time code service. Unset while this build has none: the number step then offers
    // to start on this PC instead.
    std::function<void(const QString& phone, std::function<void(CodeResult)> done)> sendOtp;
    std::function<void(const QString& code, std::function<void(CodeResult)> done)> verifyOtp;
    int pinIterations = PinRecord::kIterations;
    // Where "Save a backup file first" writes; throws when it cannot.
    std::function<QString()> backupPath;
    // The number this PC's owner identity remembers (empty for none): offered in the number
    // field, never signed in without a code.
    std::function<QString()> rememberedPhone;
  };

  static constexpr int kWideWidth = 900;
  static constexpr int kAutoSlideMs = 4000;
  static constexpr int kResendSeconds = 60;
  // How long a confirmed code may carry a sign-in that stopped (the cloud unreachable) into a
  // retry without a new code.
  static constexpr int kConfirmedCodeHoldS = 300;
  enum Step { kWelcome = 0, kPhone = 1, kCode = 2, kProfile = 3 };

  LoginOnboardingScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~LoginOnboardingScreen() override;

  bool isFlowRunning() const override { return flowRunning_; }
  int step() const { return step_; }
  void setStep(int step);
  bool isWideLayout() const;
  bool canSendCodes() const;
  bool isBusy() const { return busy_; }
  int carouselPage() const { return carouselPage_; }
  int resendCountdown() const { return resendCountdown_; }
  QString phoneText() const { return phone_; }
  // The step's views; null when the step does not show them.
  WelcomeCarousel* carousel() const;
  PhoneForm* phoneForm() const;
  OtpForm* otpForm() const;
  CompanyProfileForm* profileForm() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuildView();
  QWidget* buildWideLayout();
  QWidget* buildNarrowEntry(bool codeStep);
  PhoneForm* makePhoneForm(bool wide);
  OtpForm* makeOtpForm(bool wide);
  void restartAutoSlide();
  void autoSlideTick();

  void handleGetOtp();
  void startOtpCooldown();
  void handleVerifyOtpOnly();
  void proceedAfterOtpVerified(const QString& phone);
  // An owner's number is registered on this PC (a team user may have just left it).
  bool ownerIsSignedIn() const;
  void enterAsTeamUser(const SyncUser& user, const QString& phone);
  void confirmClearingBooks(const SignInFacts& facts);
  void pullCloudBooks(const SignInFacts& facts);
  void completeSignIn(const QString& phone, const QString& welcome);
  void stopOnCodeStep(const QString& message);
  // The confirmed code's settings and the flow's registration, in the order they are written.
  SettingList signInSettings(const QString& phone) const;
  bool holdsConfirmedCode(const QString& phone) const;
  void handleStartOnThisPc();
  void handleGoogleSignIn();
  void pickLogo();
  void handleCompleteOnboarding();
  void saveFirstCompany(const CompanyProfile& profile);
  void showPasscodeOffer();
  void showSetupPinDialog();
  void finishFlow();
  void setBusy(bool busy, const QString& status = {});

  AppProvider& state_;
  Services services_;
  int step_ = kWelcome;
  int builtKey_ = -1;
  bool busy_ = false;
  bool flowRunning_ = false;
  QString status_;
  QString phone_;
  QString code_;
  // The number the profile is saved for, and its verified form ("+91…"; empty when it was
  // never confirmed by a code).
  QString ownerPhone_;
  QString verifiedPhone_;
  // A code confirmed for `phone` whose sign-in has not ended yet.
  struct ConfirmedCode {
    QString phone;
    SettingList settings;
    std::int64_t atMs = 0;
  };
  std::optional<ConfirmedCode> confirmed_;
  int carouselPage_ = 0;
  int resendCountdown_ = 0;
  std::unique_ptr<TimerHandle> autoSlide_;
  std::unique_ptr<TimerHandle> resendTimer_;

  QPointer<QWidget> content_;
  QPointer<WelcomeCarousel> carousel_;
  QPointer<PhoneForm> phoneForm_;
  QPointer<OtpForm> otpForm_;
  QPointer<CompanyProfileForm> profileForm_;
};

}  // namespace zelk
