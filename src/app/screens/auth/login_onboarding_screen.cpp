/*
 * Runs sign-in as a sequence of steps: welcome slides, mobile number, code, first company.
 * rebuildView() creates the widgets of the current step, while the number, code, countdown and
 * busy state live in the screen and outlast them. A confirmed code leads through
 * proceedAfterOtpVerified() either to a team user's entry or to a cloud pull, which ends in
 * completeSignIn() or the company form. flowRunning_ is set while such a flow writes data, and
 * finishFlow() clears it and emits flowFinished. Slow answers come back through callbacks that
 * first check that the screen still exists.
 */
#include "screens/auth/login_onboarding_screen.h"

#include "core/database/placeholder_company.h"
#include "core/utils/debug_log.h"
#include "core/utils/owner_verification.h"
#include "core/utils/security_helper.h"
#include "core/utils/settings_access.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/auth/brand_showcase.h"
#include "screens/auth/company_profile.h"
#include "screens/auth/company_profile_form.h"
#include "screens/auth/legal_sheet.h"
#include "screens/auth/otp_form.h"
#include "screens/auth/passcode_offer_dialog.h"
#include "screens/auth/phone_form.h"
#include "screens/auth/sign_in_decision.h"
#include "screens/auth/welcome_carousel.h"
#include "screens/shared/setup_pin_dialog.h"
#include "services/file_download_service.h"
#include "services/sync_service.h"
#include "widgets/message_bar.h"
#include "widgets/snack_bar.h"
#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QLineEdit>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace zelk {
namespace {

// Digits 0 to 9 only, with no country code, spaces or dashes: "9876543210" passes and
// "+919876543210" does not. Callers trim the text first.
bool isTenDigits(const QString& text) {
  static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
  return tenDigits.match(text).hasMatch();
}

// `first`, then `then` in its order; a key of `then` moves to its place there.
LoginOnboardingScreen::SettingList followedBy(LoginOnboardingScreen::SettingList first,
                                              LoginOnboardingScreen::SettingList then) {
  for (auto& pair : then) {
    // The old entry is erased before the new one is appended, so the key moves to the end instead
    // of keeping its place. {a=1, b=2} followed by {a=3} gives {b=2, a=3}: the later value wins
    // and the order of `then` is kept.
    const auto same = std::find_if(first.begin(), first.end(), [&](const auto& v) { return v.first == pair.first; });
    if (same != first.end()) first.erase(same);
    first.push_back(std::move(pair));
  }
  return first;
}

// A white rounded card centred in a scrollable column at most `maxWidth` wide.
QWidget* centredCard(QWidget* inner, int maxWidth, const QString& objectName, int radius) {
  auto* card = new QFrame;
  card->setObjectName(objectName);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: %3px; }")
                          .arg(objectName, theme::kBorder.name())
                          .arg(radius));
  card->setMaximumWidth(maxWidth);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(28, 28, 28, 24);
  cardLayout->addWidget(inner);
  auto* holder = new QWidget;
  auto* holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(16, 20, 16, 20);
  holderLayout->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // With stretches of 1, 100 and 1 the card takes nearly the whole row until it reaches its
  // maximum width; after that the two sides share the rest and keep it centred.
  row->addWidget(card, 100);
  row->addStretch(1);
  holderLayout->addLayout(row);
  holderLayout->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(holder);
  // The second selector reaches through the viewport to the holder. All three layers must be
  // transparent for the page behind the card to show.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  return scroll;
}

}  // namespace

LoginOnboardingScreen::LoginOnboardingScreen(AppProvider& state, Services services, QWidget* parent)
    : SignInScreen(parent), state_(state), services_(std::move(services)) {
  // Unset services fall back to the system ones. This has to come first: the default backup path
  // below captures the clock pointer, and the timers are used before the constructor ends.
  if (!services_.clock) services_.clock = &systemClock();
  if (!services_.timers) services_.timers = &systemTimers();
  if (!services_.backupPath) {
    // The name carries the local time down to the second, taken when the backup is made and not
    // when the screen is built.
    services_.backupPath = [clock = services_.clock] {
      return QDir(FileDownloadService::exportFolder())
          .filePath(QStringLiteral("ZelkBooks_Backup_") +
                    QDateTime::fromMSecsSinceEpoch(clock->nowMs()).toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                    QStringLiteral(".bkp"));
    };
  }
  // The number this PC remembers is offered, never signed in: the code still has to confirm it.
  if (services_.rememberedPhone) phone_ = services_.rememberedPhone();
  setObjectName(QStringLiteral("loginOnboardingScreen"));
  setAttribute(Qt::WA_StyledBackground);
  theme::setRole(this, "page");
  // rebuildView() adds its view to this layout, so the layout must exist before the first call.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  restartAutoSlide();
  rebuildView();
}

LoginOnboardingScreen::~LoginOnboardingScreen() = default;

// These return null unless the widget belongs to the view now shown. rebuildView() replaces the
// widgets, so a pointer must not be kept across a change of step or layout.
WelcomeCarousel* LoginOnboardingScreen::carousel() const { return carousel_; }
PhoneForm* LoginOnboardingScreen::phoneForm() const { return phoneForm_; }
OtpForm* LoginOnboardingScreen::otpForm() const { return otpForm_; }
CompanyProfileForm* LoginOnboardingScreen::profileForm() const { return profileForm_; }

// The company form has no wide variant, so the last step is laid out the same way at any width.
bool LoginOnboardingScreen::isWideLayout() const { return width() >= kWideWidth && step_ < kProfile; }

// Needs a cloud address that is not blank and both code services. It is worked out on each call,
// so a changed setting counts at the next click, though a phone form already built keeps the
// answer it was given.
bool LoginOnboardingScreen::canSendCodes() const {
  return !state_.getSetting(QString::fromLatin1(settings_keys::kApiBaseUrl)).trimmed().isEmpty() && services_.sendOtp &&
         services_.verifyOtp;
}

// Out-of-range steps are clamped to the first or last one. Setting the current step again leaves
// the existing widgets alone, because rebuildView() sees the same key.
void LoginOnboardingScreen::setStep(int step) {
  step_ = std::clamp(step, int(kWelcome), int(kProfile));
  rebuildView();
}

// Called for each size change while the window is dragged. rebuildView() returns early unless the
// width crossed the limit between narrow and wide, so typed text and focus survive ordinary
// resizing.
void LoginOnboardingScreen::resizeEvent(QResizeEvent* event) {
  SignInScreen::resizeEvent(event);
  rebuildView();
}

void LoginOnboardingScreen::showEvent(QShowEvent* event) {
  SignInScreen::showEvent(event);
  rebuildView();
}

void LoginOnboardingScreen::rebuildView() {
  const bool wide = isWideLayout();
  // Step and layout packed into one number: a step of value 2 gives 4 when narrow and 5 when wide.
  // The view is rebuilt only when this number changes.
  const int key = step_ * 2 + (wide ? 1 : 0);
  if (content_ && key == builtKey_) return;
  builtKey_ = key;
  if (content_) {
    // The call may come from a signal of a button inside the old view, so that view must not be
    // deleted on the spot. Until the event loop deletes it, hiding keeps it off the screen.
    content_->hide();
    content_->deleteLater();
  }
  // Cleared before the new view is built: the old widgets are about to go, and setBusy() and the
  // timers treat a non-null pointer as a live form.
  carousel_ = nullptr;
  phoneForm_ = nullptr;
  otpForm_ = nullptr;
  profileForm_ = nullptr;

  QWidget* view = nullptr;
  if (wide) {
    view = buildWideLayout();
  } else if (step_ == kWelcome) {
    carousel_ = new WelcomeCarousel(carouselPage_, *services_.clock, *services_.timers);
    connect(carousel_, &WelcomeCarousel::pageChanged, this, [this](int page) {
      // The page is remembered so that a rebuilt carousel opens where the last one was. Restarting
      // the timer gives the new slide its full time.
      carouselPage_ = page;
      restartAutoSlide();
    });
    connect(carousel_, &WelcomeCarousel::startRequested, this, [this] { setStep(kPhone); });
    view = carousel_;
  } else if (step_ == kPhone || step_ == kCode) {
    view = buildNarrowEntry(step_ == kCode);
  } else {
    const std::optional<Business>& company = state_.currentBusiness();
    // Books already on this PC are kept: the form edits their company instead of a new one.
    const bool holdsBooks = company && (!placeholder::hasPlaceholderName(company->name) || !state_.parties().empty() ||
                                        !state_.items().empty() || !state_.invoices().empty());
    // ownerPhone_, not phone_, goes into the form: it is the number the flow accepted, set just
    // before the move to this step, and later edits of the phone field do not touch it.
    const CompanyProfile initial =
        holdsBooks ? company_profile::of(*company, ownerPhone_) : company_profile::blank(ownerPhone_);
    profileForm_ = new CompanyProfileForm(initial);
    connect(profileForm_, &CompanyProfileForm::saveRequested, this, &LoginOnboardingScreen::handleCompleteOnboarding);
    connect(profileForm_, &CompanyProfileForm::pickLogoRequested, this, &LoginOnboardingScreen::pickLogo);
    profileForm_->setBusy(busy_);
    view = profileForm_;
  }
  content_ = view;
  layout()->addWidget(view);
  view->show();
}

// There are no slides in this layout: the brand panel takes their place, and the welcome step
// shows the phone form at once. The widths are shared 52 to 48.
QWidget* LoginOnboardingScreen::buildWideLayout() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("wideAuthLayout"));
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(new BrandShowcase, 52);
  // The casts give both branches of the conditional a common type; OtpForm and PhoneForm have none
  // by themselves.
  QWidget* form = step_ == kCode ? static_cast<QWidget*>(makeOtpForm(true)) : static_cast<QWidget*>(makePhoneForm(true));
  row->addWidget(centredCard(form, 460, QStringLiteral("authCard"), 24), 48);
  return page;
}

QWidget* LoginOnboardingScreen::buildNarrowEntry(bool codeStep) {
  auto* page = new QWidget;
  page->setObjectName(codeStep ? QStringLiteral("narrowOtpScreen") : QStringLiteral("narrowPhoneScreen"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QFrame;
  bar->setFixedHeight(52);
  bar->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(8, 0, 8, 0);
  auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("authBack"));
  // Goes back exactly one step. codeStep is captured by value, so the button keeps the target that
  // fits the view it was built for.
  connect(back, &QToolButton::clicked, this, [this, codeStep] { setStep(codeStep ? kPhone : kWelcome); });
  barLayout->addWidget(back);
  if (codeStep) {
    auto* title = new QLabel(QStringLiteral("Verify Mobile Number"));
    theme::setRole(title, "heading");
    barLayout->addWidget(title);
  }
  barLayout->addStretch(1);
  column->addWidget(bar);
  QWidget* form = codeStep ? static_cast<QWidget*>(makeOtpForm(false)) : static_cast<QWidget*>(makePhoneForm(false));
  column->addWidget(centredCard(form, 480, QStringLiteral("authCard"), 18), 1);
  return page;
}

// Builds the form from the screen's own state, so a rebuild in mid-request shows the same number
// and the same busy look. The caller places the returned widget in a layout, which then owns it.
PhoneForm* LoginOnboardingScreen::makePhoneForm(bool wide) {
  PhoneForm::Options options;
  options.wide = wide;
  // The wide layout shows this form on the welcome step too, where there is nothing to go back to.
  options.showBackLink = step_ > kWelcome;
  options.canSendCodes = canSendCodes();
  phoneForm_ = new PhoneForm(phone_, options);
  phoneForm_->setBusy(busy_);
  connect(phoneForm_, &PhoneForm::phoneEdited, this, [this](const QString& text) {
    // Stored on each edit, as the number has to survive the replacement of this widget.
    phone_ = text;
    // A code confirmed for one number never signs in another.
    if (confirmed_ && confirmed_->phone != signInDigits(text)) confirmed_.reset();
  });
  connect(phoneForm_, &PhoneForm::getOtpRequested, this, &LoginOnboardingScreen::handleGetOtp);
  connect(phoneForm_, &PhoneForm::startOnThisPcRequested, this, &LoginOnboardingScreen::handleStartOnThisPc);
  connect(phoneForm_, &PhoneForm::googleRequested, this, &LoginOnboardingScreen::handleGoogleSignIn);
  connect(phoneForm_, &PhoneForm::legalRequested, this, [this](bool privacy) { showLegalSheet(this, privacy); });
  connect(phoneForm_, &PhoneForm::backRequested, this, [this] { setStep(kWelcome); });
  return phoneForm_;
}

// Restores the typed code, the status text and the running countdown, so that crossing the width
// limit while waiting for a code loses nothing.
OtpForm* LoginOnboardingScreen::makeOtpForm(bool wide) {
  otpForm_ = new OtpForm(phone_, code_, wide);
  otpForm_->setBusy(busy_, status_);
  otpForm_->setResendCountdown(resendCountdown_);
  connect(otpForm_, &OtpForm::codeEdited, this, [this](const QString& text) { code_ = text; });
  connect(otpForm_, &OtpForm::verifyRequested, this, &LoginOnboardingScreen::handleVerifyOtpOnly);
  // Resending is the same request as the first one. On success the step does not change, so this
  // form stays and just gets a new countdown.
  connect(otpForm_, &OtpForm::resendRequested, this, &LoginOnboardingScreen::handleGetOtp);
  connect(otpForm_, &OtpForm::changeNumberRequested, this, [this] { setStep(kPhone); });
  return otpForm_;
}

// ---- Carousel auto-slide -------------------------------------------------------------------

void LoginOnboardingScreen::restartAutoSlide() {
  autoSlide_ = services_.timers->repeating(kAutoSlideMs, [this] { autoSlideTick(); });
}

void LoginOnboardingScreen::autoSlideTick() {
  // Runs for the screen's whole life; it moves the slides only while they are shown.
  if (step_ != kWelcome || !carousel_) return;
  carousel_->advance();
}

// ---- Number and code -----------------------------------------------------------------------

void LoginOnboardingScreen::setBusy(bool busy, const QString& status) {
  // Kept in members as well as passed to the forms, for two reasons: a form built later starts in
  // the right state, and the handlers test busy_ to ignore a second request while one is running.
  busy_ = busy;
  status_ = status;
  if (phoneForm_) phoneForm_->setBusy(busy);
  if (otpForm_) otpForm_->setBusy(busy, status);
  if (profileForm_) profileForm_->setBusy(busy);
}

// Asks for a code for the typed number and moves to the code step once the sender reports success.
// On failure the step stays as it is and the service's own message is preferred over the general
// one.
void LoginOnboardingScreen::handleGetOtp() {
  const QString phone = phone_.trimmed();
  if (phone.size() != 10) {
    showMessageBar(this, QStringLiteral("Please enter a valid 10-digit mobile number"), MessageKind::Error);
    return;
  }
  if (!canSendCodes() || busy_) return;
  setBusy(true);
  // The answer may arrive after the screen has been destroyed. The guarded pointer then reads as
  // null, and the callback leaves without touching anything.
  QPointer<LoginOnboardingScreen> self(this);
  try {
    services_.sendOtp(phone, [self, phone](CodeResult result) {
      if (!self) return;
      // Released before the result is looked at, so that both outcomes leave the form usable.
      self->setBusy(false);
      if (result.success) {
        // A new code replaces whatever an earlier one had confirmed.
        self->confirmed_.reset();
        self->setStep(kCode);
        self->startOtpCooldown();
        showMessageBar(self, QStringLiteral("Verification OTP sent to your WhatsApp (+91 %1)").arg(phone), MessageKind::Success);
      } else {
        showMessageBar(self,
                       result.message.isEmpty() ? QStringLiteral("Failed to send OTP to WhatsApp. Please try again.")
                                                : result.message,
                       MessageKind::Error);
      }
    });
  } catch (const std::exception& e) {
    // Reached when the request throws instead of answering; without the reset the form would stay
    // locked.
    setBusy(false);
    showMessageBar(this, QStringLiteral("Error sending OTP: ") + QString::fromUtf8(e.what()), MessageKind::Error);
  }
}

void LoginOnboardingScreen::startOtpCooldown() {
  resendCountdown_ = kResendSeconds;
  if (otpForm_) otpForm_->setResendCountdown(resendCountdown_);
  resendTimer_ = services_.timers->repeating(1000, [this] {
    // A countdown of 2 shows 1 after the first tick; the second tick takes the other branch, stops
    // the timer and shows 0. The count lives in the screen, so it goes on while no code form is
    // shown.
    if (resendCountdown_ > 1) {
      --resendCountdown_;
    } else {
      resendTimer_->cancel();
      resendCountdown_ = 0;
    }
    if (otpForm_) otpForm_->setResendCountdown(resendCountdown_);
  });
}

bool LoginOnboardingScreen::holdsConfirmedCode(const QString& phone) const {
  // True while the confirmation is for the same number and not too old; the limit itself still
  // counts. A hold of 300 seconds would be 300000 ms: valid at exactly 300000 and expired at
  // 300001. The widening to 64 bits comes before the multiplication, so the product cannot
  // overflow an int.
  return confirmed_ && confirmed_->phone == signInDigits(phone) &&
         services_.clock->nowMs() - confirmed_->atMs <= std::int64_t(kConfirmedCodeHoldS) * 1000;
}

// Checks the code and hands over to proceedAfterOtpVerified(). busy_ stays set on success, because
// the sign-in that follows is part of the same wait.
void LoginOnboardingScreen::handleVerifyOtpOnly() {
  const QString code = code_.trimmed();
  if (code.size() != 6) {
    showMessageBar(this, QStringLiteral("Please enter the 6-digit OTP"), MessageKind::Error);
    return;
  }
  if (!canSendCodes() || busy_) return;
  const QString phone = phone_.trimmed();
  // The code was used by a sign-in that stopped before it changed anything: trying again
  // needs no new code while the confirmation is fresh.
  if (holdsConfirmedCode(phone)) {
    setBusy(true, QStringLiteral("OTP Verified! Syncing..."));
    proceedAfterOtpVerified(phone);
    return;
  }
  // Whatever was held is stale or belongs to another number. It is dropped before the request, so
  // a failed check cannot leave it behind.
  confirmed_.reset();
  setBusy(true, QStringLiteral("Verifying OTP..."));
  QPointer<LoginOnboardingScreen> self(this);
  try {
    // The number is captured as it was when the check began, and the flow goes on with that copy
    // even if phone_ changes before the answer.
    services_.verifyOtp(code, [self, phone](CodeResult result) {
      if (!self) return;
      if (result.success) {
        // Stored before the flow goes on, because signInSettings() and saveFirstCompany() take the
        // session settings from here. The time is that of the answer, from which the hold is
        // counted.
        self->confirmed_ = ConfirmedCode{signInDigits(phone), result.sessionSettings, self->services_.clock->nowMs()};
        self->setBusy(true, QStringLiteral("OTP Verified! Syncing..."));
        self->proceedAfterOtpVerified(phone);
      } else {
        self->setBusy(false);
        showMessageBar(self,
                       result.message.isEmpty() ? QStringLiteral("Incorrect OTP code entered. Please try again.")
                                                : result.message,
                       MessageKind::Error);
      }
    });
  } catch (const std::exception& e) {
    setBusy(false);
    showMessageBar(this, QStringLiteral("Verification error: ") + QString::fromUtf8(e.what()), MessageKind::Error);
  }
}

void LoginOnboardingScreen::proceedAfterOtpVerified(const QString& phone) {
  // From here the flow decides when the screen goes; the root leaves it in place meanwhile.
  flowRunning_ = true;
  // Gathers what is known about the number and the books on this PC, lets signInFirstStep()
  // choose, and then carries out the choice. Nothing is changed while the facts are collected, so
  // stopping here leaves the books as they were.
  SignInFacts facts;
  facts.target = phone;
  facts.storedPhone = state_.getSetting(QString::fromLatin1(settings_keys::kUserPhone));
  if (const std::optional<Business>& company = state_.currentBusiness()) {
    facts.companyPhone = company->phone;
    facts.ownerPhone = company->ownerPhone.value_or(QString());
  }
  // One party, item or invoice is enough; a company record alone does not count as books.
  facts.booksHeld = !state_.parties().empty() || !state_.items().empty() || !state_.invoices().empty();
  std::optional<SyncUser> teamUser;
  try {
    teamUser = state_.teamUserByPhone(phone);
  } catch (const std::exception& e) {
    // Unknown whether the number is a team user: nothing may be cleared on a guess.
    debugLog(QStringLiteral("LoginOnboarding: team user look-up error: "), e);
    stopOnCodeStep(QStringLiteral("Verification error: ") + QString::fromUtf8(e.what()));
    return;
  }
  facts.teamUser = teamUser.has_value();
  facts.ownerSignedIn = ownerIsSignedIn();
  switch (signInFirstStep(facts)) {
    // The dereference relies on signInFirstStep() giving this answer only when facts.teamUser is
    // true.
    case SignInFirstStep::enterTeamUser: enterAsTeamUser(*teamUser, phone); return;
    case SignInFirstStep::ownerOnly:
      // This refusal uses up the code, so another attempt needs a new one. The failed look-up
      // above keeps it, and can be repeated while the confirmation is fresh.
      confirmed_.reset();
      stopOnCodeStep(QStringLiteral("The books on this PC belong to its owner. Only the owner's own logout hands "
                                    "this PC to another mobile number."));
      return;
    case SignInFirstStep::confirmClear: confirmClearingBooks(facts); return;
    case SignInFirstStep::pullCloud: pullCloudBooks(facts); return;
  }
}

LoginOnboardingScreen::SettingList LoginOnboardingScreen::signInSettings(const QString& phone) const {
  // The session settings of the confirmed code come first and the values below override them on
  // equal keys. is_registered is the last entry, after the identity it vouches for.
  return followedBy(confirmed_ ? confirmed_->settings : SettingList{},
                    {{QStringLiteral("user_logged_out"), QStringLiteral("false")},
                     {QStringLiteral("user_phone"), phone},
                     {QStringLiteral("app_login_phone"), phone},
                     {QStringLiteral("verified_phone"), QStringLiteral("+91") + phone},
                     {QString::fromLatin1(settings_keys::kOwnerVerified), signInDigits(phone)},
                     {QStringLiteral("is_registered"), QStringLiteral("true")}});
}

bool LoginOnboardingScreen::ownerIsSignedIn() const {
  // Both parts are needed: a stored number without the registered mark, as after a set-up that
  // broke off, does not count as an owner.
  return !state_.getSetting(QString::fromLatin1(settings_keys::kUserPhone)).trimmed().isEmpty() &&
         state_.getSetting(QString::fromLatin1(settings_keys::kIsRegistered)) == QLatin1String("true");
}

void LoginOnboardingScreen::enterAsTeamUser(const SyncUser& user, const QString& phone) {
  // A team user works in the owner's books: the owner must be signed in on this PC, and the
  // team user's own code and number never take the owner's place.
  if (!ownerIsSignedIn()) {
    confirmed_.reset();
    stopOnCodeStep(QStringLiteral("The owner of these books has not signed in on this PC yet. The owner signs in "
                                  "first; then team users can sign in."));
    return;
  }
  try {
    // Comes before the code is dropped: if it throws, the confirmation is still held and the user
    // can try again without a new code.
    const SyncUser joined = state_.enterAsTeamUser(user);
    confirmed_.reset();
    debugLog(QStringLiteral("LoginOnboarding: team user signed in for ") + SecurityHelper::maskPhone(phone));
    setBusy(false);
    showMessageBar(this,
                   QStringLiteral("Welcome, %1! Logged in as %2.").arg(joined.name, joined.role),
                   MessageKind::Success);
    finishFlow();
  } catch (const std::exception& e) {
    stopOnCodeStep(QStringLiteral("Verification error: ") + QString::fromUtf8(e.what()));
  }
}

// Asks before another number's books are removed. The choices are a backup followed by the cloud
// pull, or cancelling; there is no button that goes on without a backup. busy_ stays set while the
// box is open.
void LoginOnboardingScreen::confirmClearingBooks(const SignInFacts& facts) {
  QStringList names;
  for (const Business& company : state_.businesses()) names << company.name;
  debugLog(QStringLiteral("LoginOnboarding: %1 is not the owner of these books (stored %2, company %3)")
               .arg(SecurityHelper::maskPhone(facts.target), SecurityHelper::maskPhone(facts.storedPhone),
                    SecurityHelper::maskPhone(facts.companyPhone)));
  // Both placeholders are filled in one call, so a company name that happens to contain "%1" is
  // not substituted again.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Books of another number"),
                              QStringLiteral("The books on this PC belong to another mobile number. Signing in with "
                                             "+91 %1 removes them from this PC: %2.\n\nSave a backup file first to "
                                             "keep a copy.")
                                  .arg(facts.target, names.join(QStringLiteral(", "))),
                              QMessageBox::NoButton, this);
  box->setObjectName(QStringLiteral("confirmClearBooks"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* backup = box->addButton(QStringLiteral("Save a backup file first"), QMessageBox::AcceptRole);
  backup->setObjectName(QStringLiteral("confirmClearBackup"));
  QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  cancel->setObjectName(QStringLiteral("confirmClearCancel"));
  QPointer<LoginOnboardingScreen> self(this);
  // The pressed button is recognised by comparing pointers. The facts are copied into the
  // callback, since the caller's object is gone by the time the user answers.
  connect(box, &QMessageBox::buttonClicked, this, [self, backup, facts](QAbstractButton* clicked) {
    if (!self) return;
    if (clicked != backup) {
      // Cancelling gives up the confirmed code, unlocks the form without a message and returns to
      // the number, with the books untouched.
      self->confirmed_.reset();
      self->stopOnCodeStep({});
      self->setStep(kPhone);
      return;
    }
    try {
      // The backup has to succeed before the pull may start. If it throws, the books stay, and the
      // confirmed code is kept so that the user can try again.
      const QString path = self->services_.backupPath();
      self->state_.saveBackupFile(path);
      showMessageBar(self, QStringLiteral("Backup saved: ") + path, MessageKind::Success);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("LoginOnboarding: backup before clearing error: "), e);
      self->stopOnCodeStep(QStringLiteral("The backup could not be saved, so the books stay on this PC."));
      return;
    }
    // The books go only once the cloud has answered what replaces them.
    self->pullCloudBooks(facts);
  });
  // open() returns at once and does not wait for an answer; the rest of the flow runs from the
  // connection above.
  box->open();
}

// Fetches the cloud copy for the number and acts on the plan made from the outcome. Up to the
// answer nothing local has changed, which is why a failed connection can stop here without harm.
void LoginOnboardingScreen::pullCloudBooks(const SignInFacts& facts) {
  setBusy(true, QStringLiteral("Restoring business data..."));
  const QString phone = facts.target;
  QPointer<LoginOnboardingScreen> self(this);
  state_.fetchCloudSnapshot(phone, std::nullopt, [self, facts, phone](SyncService::PullOutcome outcome, RowMap data) {
    if (!self) return;
    const SignInAfterPullPlan plan = signInAfterPull(facts, outcome);
    try {
      switch (plan.action) {
        case SignInAfterPull::openRestored:
          // Clearing comes before the restore, so that the old books do not mix with the restored
          // ones. It waits for the snapshot to have arrived, so an unanswered request never
          // empties the PC.
          if (plan.clearFirst) self->state_.clearBooksForNewUser();
          if (!self->state_.restoreCloudSnapshot(data)) {
            self->stopOnCodeStep(QStringLiteral(
                "The cloud copy of your books could not be restored. Please try again."));
            return;
          }
          self->completeSignIn(phone, QStringLiteral("Welcome back! Your business data has been restored."));
          return;
        case SignInAfterPull::keepBooks:
          self->completeSignIn(phone, QStringLiteral("Welcome back! Your books on this PC are kept."));
          return;
        case SignInAfterPull::profileStep:
          if (plan.clearFirst) self->state_.clearBooksForNewUser();
          // Set before setStep(), because building the company form reads it. A verifiedPhone_
          // that is not empty later tells the save that a code proved this number.
          self->ownerPhone_ = phone;
          self->verifiedPhone_ = QStringLiteral("+91") + phone;
          // The flow pauses here: the form waits for the user, and pressing Save starts it again.
          // confirmed_ is kept, because its session settings are written together with the
          // company.
          self->flowRunning_ = false;
          self->setBusy(false);
          self->setStep(kProfile);
          return;
        case SignInAfterPull::stopWithMessage:
          self->stopOnCodeStep(QStringLiteral(
              "The cloud service could not be reached, so nothing was changed on this PC. Please check the "
              "connection and try again."));
          return;
      }
    } catch (const std::exception& e) {
      // Also catches the exception completeSignIn() throws when the settings cannot be saved.
      self->stopOnCodeStep(QStringLiteral("Verification error: ") + QString::fromUtf8(e.what()));
    }
  });
}

void LoginOnboardingScreen::completeSignIn(const QString& phone, const QString& welcome) {
  // Throws on failure, so callers must catch; both call sites do. As the first write it stops the
  // rest: no identity is saved and no success is shown. signInSettings() reads confirmed_, which
  // is why the code is dropped only further down.
  if (!state_.updateSettings(signInSettings(phone))) throw std::runtime_error("the sign-in settings could not be saved");
  state_.saveOwnerIdentity(phone);
  // The owner's code ends the hold a team user's leaving put on the PC.
  if (state_.requiresSignIn()) state_.ownerSignedIn();
  confirmed_.reset();
  setBusy(false);
  showMessageBar(this, welcome, MessageKind::Success);
  finishFlow();
}

// Ends the running flow and unlocks the form, but stays on the current step and keeps any
// confirmed code. Callers that want the code gone reset it themselves. The company step uses this
// too, and an empty message stops silently.
void LoginOnboardingScreen::stopOnCodeStep(const QString& message) {
  flowRunning_ = false;
  setBusy(false);
  if (!message.isEmpty()) showMessageBar(this, message, MessageKind::Error);
}

// Starts without a code, for a PC where none can be sent. The checks run in order: a full number,
// no owner yet, and no way to send a code. Nothing is stored until the company form is saved.
void LoginOnboardingScreen::handleStartOnThisPc() {
  const QString phone = phone_.trimmed();
  if (!isTenDigits(phone)) {
    showMessageBar(this, QStringLiteral("Please enter a valid 10-digit mobile number"), MessageKind::Error);
    return;
  }
  // Without a code nobody proves a number: a PC that already has an owner (a team user has
  // just left it) is not handed to whoever types one.
  if (ownerIsSignedIn()) {
    showMessageBar(this,
                   QStringLiteral("This PC already has an owner. The owner unlocks it with the passcode, or signs in "
                                  "with a code on WhatsApp once a cloud address is set."),
                   MessageKind::Error);
    return;
  }
  // Where a code can confirm the number, one must.
  if (canSendCodes()) {
    showMessageBar(this, QStringLiteral("Please verify your number with the code sent on WhatsApp (Get OTP)."),
                   MessageKind::Error);
    return;
  }
  debugLog(QStringLiteral("LoginOnboarding: starting on this PC for ") + SecurityHelper::maskPhone(phone));
  ownerPhone_ = phone;
  // Empty marks the number as typed but not proven. The save then requires an e-mail address, does
  // not ask the cloud first and records no owner identity.
  verifiedPhone_.clear();
  setStep(kProfile);
}

void LoginOnboardingScreen::handleGoogleSignIn() {
  // Starts no Google sign-in. It only shows a hint that sends the user to the mobile number and
  // the Get OTP button.
  showSnackBar(this,
               QStringLiteral("Desktop App par apna Mobile No. daal kar \"Get OTP\" dabayein. Mobile ka poora data turant "
                              "sync ho jayega!"),
               theme::kStaffAccent, 4000);
}

// ---- First company ---------------------------------------------------------------------------

void LoginOnboardingScreen::pickLogo() {
  if (!services_.pickImage || !profileForm_) return;
  try {
    const std::optional<QByteArray> bytes = services_.pickImage();
    // A cancelled choice or an empty file leaves the present logo as it is. The file's bytes are
    // encoded unchanged, with no scaling or conversion.
    if (bytes && !bytes->isEmpty()) profileForm_->setLogo(QString::fromLatin1(bytes->toBase64()));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error picking logo: "), e);
  }
}

// Checks the form and saves it, directly for a typed number and after one more cloud request for a
// verified one. The checks come before busy_ is set, so a refused form stays editable.
void LoginOnboardingScreen::handleCompleteOnboarding() {
  if (!profileForm_ || busy_) return;
  // Read once, here. The cloud callback gets a copy, so edits made while waiting do not change
  // what is saved.
  const CompanyProfile profile = profileForm_->profile();
  const QString phone = profile.phone.trimmed();
  if (phone.isEmpty()) {
    showMessageBar(this, QStringLiteral("Please enter your mobile number to continue"), MessageKind::Error);
    return;
  }
  // A returned text is the reason for refusing the number and is shown as it is. The cast holds
  // because the form creates "gstin" as a line edit.
  if (const std::optional<QString> problem = refusedGstin(static_cast<QLineEdit*>(profileForm_->field(QStringLiteral("gstin"))))) {
    showMessageBar(this, *problem, MessageKind::Error);
    return;
  }
  const QString email = profile.email.trimmed();
  // With a verified number a missing e-mail is let through for now, since the cloud may hold the
  // company already and the form would then not be used.
  if (verifiedPhone_.isEmpty() && email.isEmpty()) {
    showMessageBar(this, QStringLiteral("Business Email is required"), MessageKind::Error);
    return;
  }
  setBusy(true);
  // From the first write on, the root leaves this screen in place until the flow has ended.
  flowRunning_ = true;
  if (verifiedPhone_.isEmpty()) {
    saveFirstCompany(profile);
    return;
  }
  // A verified number asks the cloud once more, and the new company is written only when the
  // cloud clearly holds nothing: its push must never replace a copy this PC failed to reach.
  // The e-mail is needed only then.
  QPointer<LoginOnboardingScreen> self(this);
  state_.fetchCloudSnapshot(
      phone, email.isEmpty() ? std::nullopt : std::optional<QString>(email),
      [self, phone, email, profile](SyncService::PullOutcome outcome, RowMap data) {
        if (!self) return;
        // The one outcome that allows a new company to be written. `found` and `restored` lead to
        // a normal sign-in below, and anything else stops without saving.
        if (outcome == SyncService::PullOutcome::noSnapshot) {
          if (email.isEmpty()) {
            self->stopOnCodeStep(QStringLiteral("Business Email is required"));
            return;
          }
          self->saveFirstCompany(profile);
          return;
        }
        if (outcome != SyncService::PullOutcome::found && outcome != SyncService::PullOutcome::restored) {
          self->stopOnCodeStep(QStringLiteral(
              "The cloud service could not be reached, so the company was not saved yet. Please check the connection "
              "and save again."));
          return;
        }
        try {
          // Only `found` brings data that still has to be restored; `restored` goes straight on to
          // the sign-in.
          if (outcome == SyncService::PullOutcome::found && !self->state_.restoreCloudSnapshot(data)) {
            self->stopOnCodeStep(QStringLiteral("The cloud copy of your books could not be restored. Please try again."));
            return;
          }
          self->completeSignIn(phone, QStringLiteral("Welcome back! Your old data has been restored."));
        } catch (const std::exception& e) {
          self->stopOnCodeStep(QStringLiteral("Setup error: ") + QString::fromUtf8(e.what()));
        }
      });
}

void LoginOnboardingScreen::saveFirstCompany(const CompanyProfile& profile) {
  const QString phone = profile.phone.trimmed();
  try {
    // Without a current company the base is a default Business with no id, and that missing id is
    // what selects adding over updating below.
    const Business base = state_.currentBusiness().value_or(Business{});
    const Business company = company_profile::toBusiness(profile, base);
    // The first company is written once, here: the company this PC already has is updated
    // in place, so none of its books go.
    if (company.id) {
      state_.updateBusiness(company);
    } else {
      state_.addBusiness(company);
    }
    SettingList values = {
        {QStringLiteral("user_logged_out"), QStringLiteral("false")},
        {QStringLiteral("user_phone"), phone},
        {QStringLiteral("app_login_phone"), phone},
        {QStringLiteral("verified_phone"), verifiedPhone_},
        // Only a code confirms a number; one typed on this PC stays unverified.
        {QString::fromLatin1(settings_keys::kOwnerVerified), signInDigits(verifiedPhone_)},
        {QStringLiteral("user_email"), company.email.value_or(QString())},
        {QStringLiteral("business_name"), company.name},
        {QStringLiteral("business_state"), company.state},
        {QStringLiteral("last_cloud_sync"), QDateTime::fromMSecsSinceEpoch(services_.clock->nowMs()).toString(Qt::ISODateWithMs)},
    };
    // Without a chosen logo neither key is in the list, so this save does not overwrite a logo
    // setting stored earlier.
    if (profile.logoBase64 && !profile.logoBase64->isEmpty()) {
      values.emplace_back(QStringLiteral("company_logo_base64"), *profile.logoBase64);
      values.emplace_back(QStringLiteral("print_company_logo"), QStringLiteral("true"));
    }
    // The confirmed code's keys first; registered last, once everything else is stored, so a
    // failed write leaves the PC unregistered and the form can be saved again.
    SettingList ordered =
        followedBy(verifiedPhone_.isEmpty() || !confirmed_ ? SettingList{} : confirmed_->settings, std::move(values));
    ordered.emplace_back(QStringLiteral("is_registered"), QStringLiteral("true"));
    if (!state_.updateSettings(ordered)) throw std::runtime_error("the sign-in settings could not be saved");
    // The state is current after its operations: no reload, so no splash cuts the flow short.
    debugLog(QStringLiteral("LoginOnboarding: company saved for ") + SecurityHelper::maskPhone(phone));
    // Recorded only for a number that a code has proven, and only after the settings were stored.
    if (!verifiedPhone_.isEmpty()) state_.saveOwnerIdentity(phone);
    confirmed_.reset();
    // Forced: the state's own push sends nothing for books without documents, and the cloud
    // must hold the new company at once. Its answer does not concern this screen. A number no
    // code confirmed sends nothing.
    if (isOwnerVerified(state_)) state_.pushToCloudNow(true);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("LoginOnboarding: setup error: "), e);
    // Lets the user correct the form and save again. If the failure came before confirmed_ was
    // reset, its session settings are still there for the next attempt.
    flowRunning_ = false;
    setBusy(false);
    showMessageBar(this, QStringLiteral("Setup error: ") + QString::fromUtf8(e.what()), MessageKind::Error);
    return;
  }
  // The form is released, but flowRunning_ stays set: the flow ends only when the passcode dialogs
  // are done and finishFlow() runs.
  setBusy(false);
  showPasscodeOffer();
}

void LoginOnboardingScreen::showPasscodeOffer() {
  // Tells the dialog whether a code could reset the passcode later, which takes both a cloud
  // address and a number that a code has confirmed.
  const bool codeReset = !state_.getSetting(QStringLiteral("api_base_url")).trimmed().isEmpty() && !verifiedPhone_.isEmpty();
  auto* offer = new PasscodeOfferDialog(codeReset, this);
  offer->setAttribute(Qt::WA_DeleteOnClose);
  // finished covers every way of closing the dialog. Anything but accepting ends the flow without
  // a passcode, so declining cannot leave the screen stuck.
  connect(offer, &QDialog::finished, this, [this](int result) {
    if (result == QDialog::Accepted) {
      showSetupPinDialog();
    } else {
      finishFlow();
    }
  });
  offer->open();
}

void LoginOnboardingScreen::showSetupPinDialog() {
  auto* dialog = new SetupPinDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &SetupPinDialog::pinChosen, this, [this, dialog](const QString& pin) {
    dialog->setSaving(true);
    // The record is made asynchronously from the PIN, and the dialog shows its saving state until
    // the callback runs. An empty result means that no record could be made.
    PinRecord::makeAsync(
        pin, dialog,
        [this, dialog](std::optional<QString> record) {
          dialog->setSaving(false);
          // Unlocked first, so that the new settings never show the lock in this run.
          if (record) state_.unlockPasscode();
          // The record and the switch that enables it go into one update. On failure the dialog
          // stays open with an error, so the user can try again or close it.
          if (!record || !state_.updateSettings({{QStringLiteral("passcode_pin"), *record},
                                                 {QStringLiteral("enable_passcode"), QStringLiteral("true")}})) {
            dialog->showError(QStringLiteral("The passcode could not be saved. Please try again."));
            return;
          }
          dialog->accept();
          showMessageBar(this, QStringLiteral("✓ Passcode enabled! Your app & features are now protected."),
                         MessageKind::Success);
        },
        services_.pinIterations);
  });
  // Runs after a saved passcode and after a cancelled dialog alike: the company is already stored,
  // so the sign-in completes either way.
  connect(dialog, &QDialog::finished, this, [this] { finishFlow(); });
  dialog->open();
}

// Emits flowFinished at most once per flow. The flag is cleared before the signal, so a listener
// that leads back here, or a second dialog signal, finds nothing left to finish.
void LoginOnboardingScreen::finishFlow() {
  if (!flowRunning_) return;
  flowRunning_ = false;
  emit flowFinished();
}

}  // namespace zelk

#include "moc_login_onboarding_screen.cpp"
