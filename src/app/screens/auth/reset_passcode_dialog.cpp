/*
 * Runs a two-step form that trades a confirmed code for a new stored PIN. The main button sends a
 * code while codeSent_ is false and verifies once it is true; sending_, verifying_ and countdown_
 * hold the rest of the progress, and refresh() turns these fields into what the widgets show, so
 * it has to follow a change to them. The services answer through callbacks that may arrive after
 * the dialog is gone. A confirmed code leads to the PIN record being built, then saved, then to
 * acceptance, which the opener at the end answers by unlocking.
 */
#include "screens/auth/reset_passcode_dialog.h"

#include "core/utils/debug_log.h"
#include "core/utils/owner_verification.h"
#include "core/utils/security_helper.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/auth/sign_in_decision.h"
#include "screens/shared/pin_dialog_frame.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <stdexcept>

namespace zelk {
namespace {

// The edit is returned without a parent; the layout it is added to gives it one. maxLength only
// caps the input, so the handlers still have to reject text that is too short.
QLineEdit* field(const QString& objectName, const QString& placeholder, int maxLength, bool hidden) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  edit->setPlaceholderText(placeholder);
  edit->setMaxLength(maxLength);
  if (hidden) edit->setEchoMode(QLineEdit::Password);
  // The echo mode masks what is drawn; these hints ask input methods not to store or predict what
  // is typed.
  if (hidden) edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  // The number, the code and the PIN are digits alone.
  acceptDigitsOnly(edit);
  edit->setMinimumHeight(36);
  return edit;
}

QLabel* fieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(theme::kMutedText.name()));
  return label;
}

// QChar::isDigit() also accepts the digits of other scripts, so the bound of 128 narrows the
// result to 0 to 9. For example, "12345 67890" gives "1234567890".
QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c.isDigit() && c.unicode() < 128) digits.append(c);
  }
  return digits;
}

}  // namespace

QString ResetPasscodeDialog::registeredNumber(AppProvider& state) {
  // signInDigits() keeps the last ten digits, so "+91 12345 67890" is read as 1234567890. A stored
  // value with fewer digits comes back short and counts as no number.
  const QString stored = signInDigits(state.getSetting(QStringLiteral("user_phone")));
  if (stored.size() != 10) return {};
  // A number that started on this PC without a code was never proved: a code sent to it
  // proves nothing about who owns the books.
  if (!isVerifiedAccount(state.getSetting(QString::fromLatin1(settings_keys::kOwnerVerified)), stored)) return {};
  return stored;
}

ResetPasscodeDialog::ResetPasscodeDialog(AppProvider& state, ResetPasscodeServices services, QWidget* parent)
    : QDialog(parent), state_(state), services_(std::move(services)) {
  // startCooldown() uses this pointer without a check, so a missing timer source is filled in
  // here.
  if (!services_.timers) services_.timers = &systemTimers();
  auto* layout = pinDialogFrame(*this, QStringLiteral("resetPasscodeDialog"), QStringLiteral("Reset Passcode"), Symbol::refresh);

  intro_ = new QLabel;
  intro_->setObjectName(QStringLiteral("resetIntro"));
  intro_->setWordWrap(true);
  layout->addWidget(intro_);

  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("resetError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 8px;")
                            .arg(theme::tint(theme::kDanger, 0.1).name(), theme::kDanger.name()));
  error_->hide();
  layout->addWidget(error_);

  layout->addWidget(fieldLabel(QStringLiteral("Registered Mobile Number")));
  auto* phoneRow = new QHBoxLayout;
  // The prefix is display only: handleSendOtp() passes on the ten digits without it.
  auto* prefix = new QLabel(QStringLiteral("+91 "));
  phoneRow->addWidget(prefix);
  phone_ = field(QStringLiteral("resetPhone"), QStringLiteral("Enter 10-digit mobile number"), 10, false);
  phoneRow->addWidget(phone_, 1);
  layout->addLayout(phoneRow);

  // One container holds the code, both PIN fields and the change button, so refresh() shows or
  // hides the whole second step with one call.
  codePart_ = new QWidget;
  auto* codeLayout = new QVBoxLayout(codePart_);
  codeLayout->setContentsMargins(0, 0, 0, 0);
  codeLayout->addWidget(fieldLabel(QStringLiteral("6-Digit OTP")));
  auto* codeRow = new QHBoxLayout;
  code_ = field(QStringLiteral("resetCode"), QStringLiteral("Enter OTP"), 6, false);
  codeRow->addWidget(code_, 1);
  resend_ = new QPushButton(QStringLiteral("Resend"));
  resend_->setObjectName(QStringLiteral("resetResend"));
  resend_->setFlat(true);
  // A resend takes the same path as the first send, including the comparison with the registered
  // number.
  connect(resend_, &QPushButton::clicked, this, &ResetPasscodeDialog::handleSendOtp);
  codeRow->addWidget(resend_);
  countdownLabel_ = new QLabel;
  countdownLabel_->setObjectName(QStringLiteral("resetCountdown"));
  codeRow->addWidget(countdownLabel_);
  codeLayout->addLayout(codeRow);
  codeLayout->addWidget(fieldLabel(QStringLiteral("New 4-Digit PIN")));
  pin_ = field(QStringLiteral("resetNewPin"), QStringLiteral("••••"), 4, true);
  codeLayout->addWidget(pin_);
  codeLayout->addWidget(fieldLabel(QStringLiteral("Confirm New PIN")));
  confirm_ = field(QStringLiteral("resetConfirmPin"), QStringLiteral("••••"), 4, true);
  codeLayout->addWidget(confirm_);
  auto* change = new QPushButton(QStringLiteral("Change Mobile Number"));
  change->setObjectName(QStringLiteral("resetChangeNumber"));
  change->setFlat(true);
  connect(change, &QPushButton::clicked, this, &ResetPasscodeDialog::changeNumber);
  codeLayout->addWidget(change, 0, Qt::AlignLeft);
  layout->addWidget(codePart_);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("resetCancel"));
  // Each tick of the countdown refreshes this dialog, so the timer is stopped before closing.
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (timer_) timer_->cancel();
    reject();
  });
  actions->addWidget(cancel);
  main_ = new QPushButton;
  main_->setObjectName(QStringLiteral("resetMain"));
  theme::setRole(main_, "primary");
  // The step is looked up at click time, so a single connection serves both steps.
  connect(main_, &QPushButton::clicked, this, [this] { codeSent_ ? handleVerifyAndReset() : handleSendOtp(); });
  actions->addWidget(main_);
  layout->addLayout(actions);
  // intro_ and main_ were created without text; this first call fills them in and hides the second
  // step.
  refresh();
}

ResetPasscodeDialog::~ResetPasscodeDialog() = default;

QString ResetPasscodeDialog::errorText() const { return error_->text(); }

// An empty text hides the red box, which is how the handlers clear an old message before a new
// try.
void ResetPasscodeDialog::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

void ResetPasscodeDialog::refresh() {
  intro_->setText(codeSent_ ? QStringLiteral("Verification OTP sent to +91 %1. Enter the code and your new 4-digit PIN:")
                                  .arg(shownNumber_)
                            : QStringLiteral("Enter your registered business phone number to receive an OTP on WhatsApp:"));
  // The number stays locked from the send onwards, so the field keeps showing the number the code
  // was sent to until changeNumber() unlocks it.
  phone_->setReadOnly(codeSent_ || sending_);
  codePart_->setVisible(codeSent_);
  // The button and the seconds label take turns: at 0 the button shows, above 0 the label does.
  // Both sit inside codePart_, so neither appears before a code has been sent.
  resend_->setVisible(countdown_ == 0);
  resend_->setEnabled(!sending_);
  countdownLabel_->setVisible(countdown_ > 0);
  countdownLabel_->setText(QString::number(countdown_) + QStringLiteral("s"));
  // The doubled ampersand draws as a single one; a lone one would be taken as a shortcut marker.
  main_->setText(codeSent_ ? (verifying_ ? QStringLiteral("Verifying...") : QStringLiteral("Verify && Reset PIN"))
                           : (sending_ ? QStringLiteral("Sending...") : QStringLiteral("Send OTP")));
  main_->setEnabled(!(codeSent_ ? verifying_ : sending_));
  // Showing or hiding the second step and the error changes the height needed, so the window is
  // fitted again.
  adjustSize();
}

void ResetPasscodeDialog::handleSendOtp() {
  if (sending_) return;
  QString digits = digitsOf(phone_->text());
  if (digits.size() < 10) return setError(QStringLiteral("Please enter a valid 10-digit mobile number"));
  digits = digits.right(10);
  const QString registered = registeredNumber(state_);
  // A PC without a confirmed number and a number that differs get the same message, and no code is
  // sent in either case.
  if (registered.isEmpty() || registered != digits) {
    return setError(QStringLiteral("Phone number does not match registered business owner!"));
  }
  if (!services_.sendOtp) return setError(QStringLiteral("Failed to send OTP. Please try again."));
  // Set before the call, so a service that answers at once inside sendOtp() has its callback clear
  // the flag last.
  sending_ = true;
  setError({});
  refresh();
  // Becomes null when the dialog is destroyed, which lets a late answer return without touching
  // it.
  QPointer<ResetPasscodeDialog> self(this);
  try {
    services_.sendOtp(digits, [self, digits](ResetPasscodeServices::CodeResult result) {
      if (!self) return;
      self->sending_ = false;
      if (result.success) {
        self->codeSent_ = true;
        self->setError({});
        self->shownNumber_ = SecurityHelper::maskPhone(digits);
        // Only a successful send starts the wait. After a failed resend codeSent_ stays true and
        // the button is usable again at once.
        self->startCooldown();
      } else {
        self->setError(result.message.isEmpty() ? QStringLiteral("Failed to send OTP. Please try again.") : result.message);
      }
      self->refresh();
    });
  } catch (const std::exception& e) {
    // If sendOtp() throws, its callback may not come, so the flag is cleared here or the button
    // would stay disabled.
    sending_ = false;
    setError(QStringLiteral("Error sending OTP: ") + QString::fromUtf8(e.what()));
    refresh();
  }
}

// Starts at 60 and loses one per second: 59 ticks bring it to 1, and the 60th stops the timer and
// sets 0, which brings the resend button back. Assigning timer_ drops the handle of an earlier
// countdown.
void ResetPasscodeDialog::startCooldown() {
  countdown_ = kResendSeconds;
  timer_ = services_.timers->repeating(1000, [this] {
    if (countdown_ > 1) {
      --countdown_;
    } else {
      timer_->cancel();
      countdown_ = 0;
    }
    refresh();
  });
}

// Goes back to the first step. The code and both PINs are wiped, while the typed number is kept
// for editing; the countdown ends too, so another send need not wait.
void ResetPasscodeDialog::changeNumber() {
  if (timer_) timer_->cancel();
  codeSent_ = false;
  countdown_ = 0;
  code_->clear();
  pin_->clear();
  confirm_->clear();
  setError({});
  refresh();
}

void ResetPasscodeDialog::handleVerifyAndReset() {
  if (verifying_) return;
  static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
  const QString code = code_->text().trimmed();
  const QString pin = pin_->text().trimmed();
  // Only codes shorter than four characters are refused here; whether a longer one is right is for
  // confirmOtp() to say.
  if (code.size() < 4) return setError(QStringLiteral("Please enter the verification OTP"));
  if (!fourDigits.match(pin).hasMatch()) return setError(QStringLiteral("New PIN must be exactly 4 digits"));
  if (confirm_->text().trimmed() != pin) return setError(QStringLiteral("New PIN and Confirm PIN do not match!"));
  if (!services_.confirmOtp) return setError(QStringLiteral("Invalid OTP code. Please try again."));
  verifying_ = true;
  setError({});
  refresh();
  QPointer<ResetPasscodeDialog> self(this);
  try {
    // The checked PIN is captured by value, so later edits to the fields cannot change what gets
    // stored.
    services_.confirmOtp(code, [self, pin](ResetPasscodeServices::CodeResult result) {
      if (!self) return;
      if (!result.success) {
        self->verifying_ = false;
        self->setError(result.message.isEmpty() ? QStringLiteral("Invalid OTP code. Please try again.") : result.message);
        self->refresh();
        return;
      }
      try {
        markOwnerVerified(self->state_, registeredNumber(self->state_));
      } catch (const std::exception& e) {
        // The PIN is what the owner asked for; the confirmation is written at the next code.
        debugLog(QStringLiteral("Passcode reset: the confirmed number could not be kept: "), e);
      }
      if (self->timer_) self->timer_->cancel();
      // verifying_ stays true while the record is made, so another click on the main button does
      // nothing until the outcome is known.
      PinRecord::makeAsync(
          pin, self,
          [self](std::optional<QString> record) {
            if (!self) return;
            // A missing record stops the test before any setting is written. Otherwise the PIN and
            // its switch go in with one call, and a false result keeps the dialog open for another
            // try.
            if (!record || !self->state_.updateSettings({{QStringLiteral("passcode_pin"), *record},
                                                         {QStringLiteral("enable_passcode"), QStringLiteral("true")}})) {
              self->verifying_ = false;
              self->setError(QStringLiteral("Error verifying OTP: the new PIN could not be saved"));
              self->refresh();
              return;
            }
            self->verifying_ = false;
            emit self->resetDone();
            self->accept();
          },
          self->services_.pinIterations);
    });
  } catch (const std::exception& e) {
    verifying_ = false;
    setError(QStringLiteral("Error verifying OTP: ") + QString::fromUtf8(e.what()));
    refresh();
  }
}

// context must be a live widget: it is the dialog's parent and the receiver of the connection. The
// call returns as soon as the dialog is open, and state is used again when it finishes, so it must
// outlive the dialog.
void showResetPasscodeOtpDialog(QWidget* context, AppProvider& state, ResetPasscodeServices services,
                                std::function<void()> afterReset) {
  auto* dialog = new ResetPasscodeDialog(state, std::move(services), context);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QWidget> page(context);
  AppProvider* provider = &state;
  QObject::connect(dialog, &QDialog::finished, context, [page, provider, afterReset](int result) {
    // finished also fires on cancel, which must not unlock anything.
    if (result != QDialog::Accepted) return;
    if (afterReset) afterReset();
    provider->unlockPasscode();
    // Checked this late because the two calls before it may have removed the page.
    if (page) showMessageBar(page, QStringLiteral("✓ Passcode reset successfully! PIN updated."), MessageKind::Success);
  });
  dialog->open();
}

}  // namespace zelk

#include "moc_reset_passcode_dialog.cpp"
