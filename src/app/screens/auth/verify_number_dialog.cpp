/*
 * Confirms the number already stored on this PC by sending it a code and recording the result.
 * Sending unlocks the code field, confirming writes the verified mark, and only after that write
 * is the dialog accepted. codeSent_ and busy_ carry the progress between the two handlers, and
 * refresh() maps them to the enabled state of the widgets. The opener at the end checks the
 * preconditions first and reports success on the page behind.
 */
#include "screens/auth/verify_number_dialog.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

// number_ is read once here, so the intro, the send and the final mark all use the same number
// even if the stored one changes while the dialog is open.
VerifyNumberDialog::VerifyNumberDialog(AppProvider& state, ResetPasscodeServices services, QWidget* parent)
    : QDialog(parent), state_(state), services_(std::move(services)), number_(state.ownerAccountPhone()) {
  setObjectName(QStringLiteral("verifyNumberDialog"));
  setWindowTitle(QString::fromLatin1(kVerifyToSyncText));
  setModal(true);
  setFixedWidth(340);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 16);
  layout->setSpacing(10);
  auto* title = new QLabel(QString::fromLatin1(kVerifyToSyncText));
  theme::setRole(title, "heading");
  layout->addWidget(title);
  auto* intro = new QLabel(QStringLiteral("A code is sent on WhatsApp to +91 %1. Once it is confirmed, your books are "
                                          "kept in the cloud under this number.")
                               .arg(number_));
  intro->setObjectName(QStringLiteral("verifyNumberIntro"));
  intro->setWordWrap(true);
  layout->addWidget(intro);
  code_ = new QLineEdit;
  code_->setObjectName(QStringLiteral("verifyNumberCode"));
  code_->setPlaceholderText(QStringLiteral("6-digit code"));
  code_->setMaxLength(6);
  code_->setInputMethodHints(Qt::ImhDigitsOnly);
  code_->setMinimumHeight(36);
  layout->addWidget(code_);
  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("verifyNumberError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme::kDanger.name()));
  layout->addWidget(error_);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("verifyNumberCancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  send_ = new QPushButton(QStringLiteral("Send Code"));
  send_->setObjectName(QStringLiteral("verifyNumberSend"));
  connect(send_, &QPushButton::clicked, this, &VerifyNumberDialog::sendCode);
  confirm_ = new QPushButton(QStringLiteral("Verify"));
  confirm_->setObjectName(QStringLiteral("verifyNumberConfirm"));
  confirm_->setDefault(true);
  connect(confirm_, &QPushButton::clicked, this, &VerifyNumberDialog::confirmCode);
  // Return in the field can reach confirmCode() twice, through this signal and through the default
  // button; busy_ turns the second call away while a check is running.
  connect(code_, &QLineEdit::returnPressed, this, &VerifyNumberDialog::confirmCode);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  buttons->addWidget(send_);
  buttons->addWidget(confirm_);
  layout->addLayout(buttons);
  refresh();
}

QString VerifyNumberDialog::errorText() const { return error_->text(); }

void VerifyNumberDialog::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

// One busy_ flag covers both requests, so a resend and a confirmation cannot be started over each
// other. The code field and the Verify button also wait for the first successful send.
void VerifyNumberDialog::refresh() {
  send_->setEnabled(!busy_);
  send_->setText(codeSent_ ? QStringLiteral("Resend Code") : QStringLiteral("Send Code"));
  code_->setEnabled(codeSent_ && !busy_);
  confirm_->setEnabled(codeSent_ && !busy_);
  error_->setVisible(!error_->text().isEmpty());
}

void VerifyNumberDialog::sendCode() {
  if (busy_) return;
  // The number cannot be edited here, so a wrong length gets the same general failure message as a
  // missing service.
  if (number_.size() != 10 || !services_.sendOtp) return setError(QStringLiteral("Failed to send OTP. Please try again."));
  busy_ = true;
  setError({});
  refresh();
  // The user may close the dialog while the request is out; the guarded pointer is then null and
  // the answer is dropped.
  QPointer<VerifyNumberDialog> self(this);
  try {
    services_.sendOtp(number_, [self](ResetPasscodeServices::CodeResult result) {
      if (!self) return;
      self->busy_ = false;
      if (result.success) {
        // Never set back to false in this file, so after a failed resend an earlier code can still
        // be entered.
        self->codeSent_ = true;
        self->code_->setFocus();
      } else {
        self->setError(result.message.isEmpty() ? QStringLiteral("Failed to send OTP. Please try again.") : result.message);
      }
      self->refresh();
    });
  } catch (const std::exception& e) {
    // Handles a throw from the send call itself; without the reset the buttons would stay
    // disabled.
    busy_ = false;
    setError(QStringLiteral("Error sending OTP: ") + QString::fromUtf8(e.what()));
    refresh();
  }
}

void VerifyNumberDialog::confirmCode() {
  if (busy_ || !codeSent_) return;
  const QString code = code_->text().trimmed();
  // Stricter than the passcode reset, which lets four characters through: here a code of five is
  // refused before the service is asked.
  if (code.size() != 6) return setError(QStringLiteral("Please enter the 6-digit OTP"));
  if (!services_.confirmOtp) return setError(QStringLiteral("Invalid OTP code. Please try again."));
  busy_ = true;
  setError({});
  refresh();
  QPointer<VerifyNumberDialog> self(this);
  try {
    services_.confirmOtp(code, [self](ResetPasscodeServices::CodeResult result) {
      if (!self) return;
      // Cleared before the result is looked at, so each failure path below only has to call
      // refresh() to make the form usable again.
      self->busy_ = false;
      if (!result.success) {
        self->setError(result.message.isEmpty() ? QStringLiteral("Invalid OTP code. Please try again.") : result.message);
        self->refresh();
        return;
      }
      // The mark is the whole purpose of this dialog, so a failed write keeps it open with an
      // error, whereas the passcode reset only logs it and carries on.
      try {
        markOwnerVerified(self->state_, self->number_);
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("Number verification: "), e);
        self->setError(QStringLiteral("The confirmation could not be saved. Please try again."));
        self->refresh();
        return;
      }
      // Closes the dialog and fires accepted, on which the opener shows its success message.
      self->accept();
    });
  } catch (const std::exception& e) {
    busy_ = false;
    setError(QStringLiteral("Verification error: ") + QString::fromUtf8(e.what()));
    refresh();
  }
}

void showVerifyNumberDialog(QWidget* context, AppProvider& state, ResetPasscodeServices services) {
  // Both checks come before the dialog is built, so the user learns why no code can be sent
  // instead of meeting a form that cannot work.
  if (!hasCloudAddress(state)) {
    showMessageBar(context,
                   QString::fromLatin1(kVerifyToSyncText) +
                       QStringLiteral(": no cloud address is set on this PC yet, so no code can be sent."),
                   MessageKind::Error);
    return;
  }
  if (state.ownerAccountPhone().size() != 10) {
    showMessageBar(context, QStringLiteral("There is no mobile number on this PC to verify."), MessageKind::Error);
    return;
  }
  auto* dialog = new VerifyNumberDialog(state, std::move(services), context);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QWidget> page(context);
  // Tied to accepted, so cancelling shows no message. With context as the receiver, Qt drops the
  // connection if that widget is destroyed.
  QObject::connect(dialog, &QDialog::accepted, context, [page] {
    if (page) showMessageBar(page, QStringLiteral("✓ Number verified. Your books now sync to the cloud."), MessageKind::Success);
  });
  dialog->open();
}

}  // namespace zelk

#include "moc_verify_number_dialog.cpp"
