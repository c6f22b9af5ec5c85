/*
 * Asks for the PIN and has it compared with the stored record without blocking the window.
 * `submit` starts the comparison and `checked` receives the answer, reports it to the passcode
 * guard, and then accepts the dialog or leaves it open with an error. Both share `checking_`,
 * which lets one comparison run at a time.
 */
#include "screens/shared/pin_prompt_dialog.h"

#include "core/utils/debug_log.h"
#include "core/utils/pin_record.h"
#include "core/utils/settings_access.h"
#include "providers/app_provider.h"
#include "screens/shared/pin_dialog_frame.h"
#include "widgets/digit_fields.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

// `settings_` has to stay declared before `guard_`: members are built in that order, and the guard
// is handed `settings_`.
PinPromptDialog::PinPromptDialog(AppProvider& state, const QString& actionText, Clock& clock, QWidget* parent)
    : QDialog(parent), state_(state), settings_(state), guard_(settings_, clock) {
  auto* layout = pinDialogFrame(*this, QStringLiteral("pinPromptDialog"), QStringLiteral("Enter Passcode PIN"), Symbol::lock);
  auto* intro = new QLabel(actionText);
  intro->setObjectName(QStringLiteral("pinPromptAction"));
  intro->setWordWrap(true);
  intro->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  layout->addWidget(intro);
  pin_ = new QLineEdit;
  pin_->setObjectName(QStringLiteral("pinPromptField"));
  pin_->setPlaceholderText(QStringLiteral("••••"));
  pin_->setAccessibleName(QStringLiteral("Passcode PIN"));
  pin_->setEchoMode(QLineEdit::Password);
  pin_->setMaxLength(4);
  pin_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  acceptDigitsOnly(pin_);
  pin_->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px; font-size: 16px; letter-spacing: 4px; }"));
  layout->addWidget(pin_);
  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("pinPromptError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme::kDanger.name()));
  error_->hide();
  layout->addWidget(error_);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("pinPromptCancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  confirm_ = new QPushButton(QStringLiteral("Confirm"));
  confirm_->setObjectName(QStringLiteral("pinPromptConfirm"));
  confirm_->setDefault(true);
  connect(confirm_, &QPushButton::clicked, this, &PinPromptDialog::submit);
  // Enter in the field can lead to `submit` from here and through the default button; `checking_`
  // turns away a second call while the first is being checked.
  connect(pin_, &QLineEdit::returnPressed, this, &PinPromptDialog::submit);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm_);
  layout->addLayout(buttons);
}

QString PinPromptDialog::errorText() const { return error_->text(); }

void PinPromptDialog::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

void PinPromptDialog::submit() {
  if (checking_) return;
  // Asked again at each attempt, before the comparison, so a PIN entered during a lock-out is
  // neither compared nor counted as a failure.
  if (const int seconds = guard_.remainingLockoutSeconds(); seconds > 0) {
    setError(QStringLiteral("Too many attempts. Try again in %1s").arg(seconds));
    return;
  }
  checking_ = true;
  confirm_->setEnabled(false);
  // The prompt can be closed while the comparison runs. The weak pointer is null once the dialog
  // is destroyed, and the late answer is then dropped.
  QPointer<PinPromptDialog> self(this);
  PinRecord::matchesAsync(state_.getSetting(QString::fromLatin1(settings_keys::kPasscodePin)), pin_->text().trimmed(),
                          this, [self](bool matched) {
                            if (self) self->checked(matched);
                          });
}

void PinPromptDialog::checked(bool matched) {
  // Reset ahead of both outcomes, since after a wrong PIN the same dialog has to take another
  // attempt.
  checking_ = false;
  confirm_->setEnabled(true);
  if (!matched) {
    // The guard's answer picks the message: with `lockoutSeconds` at 30 the user reads "Try again
    // in 30s", with 0 the plain "Incorrect PIN!" text.
    const PasscodeGuard::Failure failure = guard_.noteFailure();
    pin_->clear();
    setError(failure.lockoutSeconds > 0 ? QStringLiteral("Too many attempts. Try again in %1s").arg(failure.lockoutSeconds)
                                        : QStringLiteral("Incorrect PIN! Please try again."));
    return;
  }
  guard_.noteSuccess();
  accept();
}

}  // namespace zelk

#include "moc_pin_prompt_dialog.cpp"
