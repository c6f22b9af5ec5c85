/*
 * Builds the step where the user types the code sent to a phone number, and keeps its buttons in
 * line with the state it is given. The constructor creates the widgets and ends in `refresh`,
 * which derives the look of the field and of the verify and resend buttons from the field's text,
 * `busy_`, `status_` and `countdown_`. Typing, `setBusy` and `setResendCountdown` run it again
 * after changing one of these. Clicks and edits leave as signals; the form runs no timer of its
 * own, so its owner has to feed it the progress and the remaining seconds.
 */
#include "screens/auth/otp_form.h"

#include "screens/auth/welcome_parts.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

using namespace welcome_parts;

OtpForm::OtpForm(const QString& phone, const QString& code, bool wide, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("otpForm"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  const QString linkStyle = QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-weight: 700;"
                                           " padding: 0; text-align: left; }")
                                .arg(theme::kPrimary.name());
  // The wide layout adds this link on top of the "Change" link below; both emit the same signal,
  // so a listener need not tell them apart.
  if (wide) {
    auto* back = new QPushButton(symbolIcon(Symbol::arrowLeft, theme::kPrimary, 16), QStringLiteral("Change Mobile Number"));
    back->setObjectName(QStringLiteral("otpChangeMobile"));
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(linkStyle);
    connect(back, &QPushButton::clicked, this, &OtpForm::changeNumberRequested);
    layout->addWidget(back, 0, Qt::AlignLeft);
  }
  layout->addWidget(text(QStringLiteral("Verify OTP Code"), 24, theme::kText, 800));
  auto* sentRow = new QHBoxLayout;
  auto* sent = text(QStringLiteral("Sent to WhatsApp (+91 %1)").arg(phone.trimmed()), 13, theme::kSuccess, 600);
  sent->setObjectName(QStringLiteral("otpSentLine"));
  sentRow->addWidget(sent);
  auto* change = new QPushButton(QStringLiteral("Change"));
  change->setObjectName(QStringLiteral("otpChange"));
  change->setCursor(Qt::PointingHandCursor);
  change->setStyleSheet(linkStyle);
  connect(change, &QPushButton::clicked, this, &OtpForm::changeNumberRequested);
  sentRow->addWidget(change);
  sentRow->addStretch(1);
  layout->addLayout(sentRow);
  layout->addWidget(text(QStringLiteral("Enter 6-Digit OTP *"), 12, theme::kMutedText, 700));

  // The prefilled code is cut to the field's limit and set before the connect below, so it emits
  // no `codeEdited`.
  field_ = new QLineEdit(code.left(6));
  field_->setObjectName(QStringLiteral("otpField"));
  field_->setPlaceholderText(QStringLiteral("••••••"));
  field_->setMaxLength(6);
  field_->setAlignment(Qt::AlignCenter);
  field_->setInputMethodHints(Qt::ImhDigitsOnly);
  field_->setMinimumHeight(56);
  // `refresh` runs first, so the verify button already fits the new text when the listeners of
  // `codeEdited` run. It uses `verify_` and `resend_`, created further down: the text must not
  // change before they exist.
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& value) {
    refresh();
    emit codeEdited(value);
  });
  layout->addWidget(field_);

  verify_ = new QPushButton;
  verify_->setObjectName(QStringLiteral("verifyOtpButton"));
  verify_->setMinimumHeight(48);
  verify_->setCursor(Qt::PointingHandCursor);
  connect(verify_, &QPushButton::clicked, this, &OtpForm::verifyRequested);
  layout->addWidget(verify_);

  resend_ = new QPushButton;
  resend_->setObjectName(QStringLiteral("resendOtpButton"));
  resend_->setCursor(Qt::PointingHandCursor);
  connect(resend_, &QPushButton::clicked, this, &OtpForm::resendRequested);
  layout->addWidget(resend_, 0, Qt::AlignHCenter);

  auto* footer = new QHBoxLayout;
  footer->addStretch(1);
  footer->addWidget(icon(Symbol::lock, theme::kMutedText, 13));
  footer->addWidget(text(QStringLiteral("The code is used once, only to confirm this number."), 11, theme::kMutedText));
  footer->addStretch(1);
  layout->addLayout(footer);
  // The two buttons were created without label or colours; this gives them their first state.
  refresh();
}

QString OtpForm::code() const { return field_->text(); }

// The text matters only while busy: an empty one shows as "Verifying...", and with `busy` false it
// is kept but not shown.
void OtpForm::setBusy(bool busy, const QString& status) {
  busy_ = busy;
  status_ = status;
  refresh();
}

// Shows the number as given, so it has to be called again for each step of the countdown. Zero or
// less opens the resend button, unless the form is busy.
void OtpForm::setResendCountdown(int seconds) {
  countdown_ = seconds;
  refresh();
}

void OtpForm::refresh() {
  const bool complete = isCodeComplete(field_->text());
  field_->setStyleSheet(QStringLiteral("QLineEdit { font-size: 26px; font-weight: 800; letter-spacing: 10px; background: white;"
                                       " border: %1px solid %2; border-radius: 12px; }")
                            .arg(complete ? 2 : 1)
                            .arg(complete ? theme::kStaffAccent.name() : theme::kBorder.name()));
  verify_->setEnabled(complete && !busy_);
  // A single `&` in a button's text would mark a shortcut key; the doubled one is drawn as a plain
  // "&".
  verify_->setText(busy_ ? (status_.isEmpty() ? QStringLiteral("Verifying...") : status_) : QStringLiteral("Verify && Continue"));
  verify_->setIcon(busy_ ? QIcon() : symbolIcon(Symbol::check, Qt::white, 18));
  // Reads the enabled flag set above, so it must come after it. A busy button is disabled but
  // keeps the accent colour; the grey is left for an incomplete code.
  verify_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                        " font-weight: 700; font-size: 14px; }")
                             .arg(verify_->isEnabled() || busy_ ? theme::kStaffAccent.name() : theme::kSidebarText.name()));
  const bool waiting = countdown_ > 0;
  resend_->setEnabled(!waiting && !busy_);
  resend_->setText(waiting ? QStringLiteral("Resend OTP in %1s").arg(countdown_) : QStringLiteral("Resend OTP on WhatsApp"));
  resend_->setIcon(symbolIcon(waiting ? Symbol::timer : Symbol::refresh, waiting ? theme::kMutedText : theme::kStaffAccent, 16));
  resend_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 16px;"
                                        " padding: 7px 16px; font-weight: 700; }")
                             .arg(theme::kBackground.name(), waiting ? theme::kMutedText.name() : theme::kStaffAccent.name()));
}

}  // namespace zelk

#include "moc_otp_form.cpp"
